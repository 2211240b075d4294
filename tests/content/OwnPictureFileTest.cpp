// Reading the therapist's pictures: every format, every EXIF orientation,
// big JPEGs decoded at a reduced size, and files that are no pictures.
#include "content/OwnPictureFile.h"
#include "common/TempDir.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSet>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Four quarters in four colours: any turn or mirror shows.
QImage Quarters(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::yellow);
    return image;
}

QByteArray Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (QByteArray(format) == "webp")
        writer.setQuality(100);
    EXPECT_TRUE(writer.write(image)) << format << writer.errorString().toStdString();
    return bytes;
}

// The colour names of the four quarters' middles, left to right, top down.
QStringList QuarterColours(const QImage& image)
{
    QStringList names;
    const int w = image.width(), h = image.height();
    for (const QPoint& at : {QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4),
                             QPoint(w / 4, 3 * h / 4), QPoint(3 * w / 4, 3 * h / 4)}) {
        const QColor c = image.pixelColor(at);
        names << QString("%1%2%3").arg(c.red() > 128).arg(c.green() > 128).arg(c.blue() > 128);
    }
    return names;
}

TEST(OwnPictureFile, EveryFormatIsReadUpright)
{
    const QImage upright = Quarters(400, 300);
    const QStringList expected = QuarterColours(upright);
    for (const char* format : {"jpeg", "png", "bmp", "webp"}) {
        QImage read;
        QString error;
        ASSERT_TRUE(
            OwnPictureFile::LoadData(Encode(upright, format), QSize(400, 300), &read, &error))
            << format << ": " << error.toStdString();
        EXPECT_EQ(read.size(), QSize(400, 300)) << format;
        EXPECT_EQ(QuarterColours(read), expected) << format;
    }
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30">
        <rect x="0" y="0" width="20" height="15" fill="#f00"/>
        <rect x="20" y="0" width="20" height="15" fill="#0f0"/>
        <rect x="0" y="15" width="20" height="15" fill="#00f"/>
        <rect x="20" y="15" width="20" height="15" fill="#ff0"/></svg>)";
    QImage drawn;
    QString error;
    ASSERT_TRUE(OwnPictureFile::LoadData(svg, QSize(616, 462), &drawn, &error))
        << error.toStdString();
    // A drawing is drawn at the size it is needed, not at its own.
    EXPECT_GE(drawn.width(), 616);
    EXPECT_GE(drawn.height(), 462);
    EXPECT_EQ(QuarterColours(drawn), expected);
}

// A JPEG with an EXIF block that holds only the orientation (1 to 8), as
// cameras write it.
QByteArray WithOrientation(const QByteArray& jpeg, int orientation)
{
    const unsigned char exif[] = {0xFF,
                                  0xE1,
                                  0x00,
                                  0x22,
                                  'E',
                                  'x',
                                  'i',
                                  'f',
                                  0,
                                  0, // APP1, 34 bytes
                                  'I',
                                  'I',
                                  0x2A,
                                  0x00,
                                  0x08,
                                  0x00,
                                  0x00,
                                  0x00, // TIFF, little-endian
                                  0x01,
                                  0x00, // one entry
                                  0x12,
                                  0x01,
                                  0x03,
                                  0x00,
                                  0x01,
                                  0x00,
                                  0x00,
                                  0x00, // Orientation, SHORT, 1
                                  (unsigned char)orientation,
                                  0x00,
                                  0x00,
                                  0x00,
                                  0x00,
                                  0x00,
                                  0x00,
                                  0x00};
    return jpeg.left(2) + QByteArray(reinterpret_cast<const char*>(exif), sizeof exif) +
           jpeg.mid(2);
}

// The eight EXIF orientations of a photograph: the result is the picture as
// the camera meant it, as Qt's own reader turns it.
TEST(OwnPictureFile, EveryExifOrientationIsHonoured)
{
    const QByteArray plain = Encode(Quarters(400, 300), "jpeg");
    QSet<QString> seen;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QByteArray jpeg = WithOrientation(plain, orientation);
        QBuffer buffer;
        buffer.setData(jpeg);
        QImageReader reference(&buffer);
        reference.setAutoTransform(true);
        const QImage expected = reference.read();
        ASSERT_FALSE(expected.isNull());

        QImage read;
        QString error;
        ASSERT_TRUE(OwnPictureFile::LoadData(jpeg, QSize(400, 400), &read, &error));
        EXPECT_EQ(read.size(), expected.size());
        EXPECT_EQ(QuarterColours(read), QuarterColours(expected));
        seen.insert(QuarterColours(read).join(" "));
    }
    EXPECT_EQ(seen.size(), 8) << "each orientation turns the picture its own way";
}

TEST(OwnPictureFile, BigJpegIsDecodedReducedButNoSmallerThanNeeded)
{
    const QByteArray jpeg = Encode(Quarters(4000, 3000), "jpeg");
    QImage read;
    QString error;
    ASSERT_TRUE(OwnPictureFile::LoadData(jpeg, QSize(616, 462), &read, &error));
    EXPECT_EQ(read.size(), QSize(1000, 750)); // a quarter: an eighth would be too small
    EXPECT_EQ(QuarterColours(read), QuarterColours(Quarters(4, 3)));

    // Turned a quarter, the need is measured on the turned picture.
    const QByteArray tall = WithOrientation(Encode(Quarters(4000, 3000), "jpeg"), 6);
    ASSERT_TRUE(OwnPictureFile::LoadData(tall, QSize(616, 462), &read, &error));
    EXPECT_EQ(read.size(), QSize(750, 1000));
}

TEST(OwnPictureFile, TransparencyIsShownOnWhiteAndNonPicturesAreRefused)
{
    QImage clear(40, 30, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QImage read;
    QString error;
    ASSERT_TRUE(OwnPictureFile::LoadData(Encode(clear, "png"), QSize(4, 3), &read, &error));
    EXPECT_EQ(read.pixelColor(10, 10), QColor(Qt::white));

    for (const QByteArray& junk : {QByteArray(), QByteArray("to nie jest obrazek"),
                                   Encode(Quarters(40, 30), "png").left(60)}) {
        error.clear();
        EXPECT_FALSE(OwnPictureFile::LoadData(junk, QSize(4, 3), &read, &error));
        EXPECT_TRUE(error.contains("JPEG, PNG, WebP, BMP i SVG")) << error.toStdString();
    }
    EXPECT_FALSE(OwnPictureFile::Load("/nie/ma/takiego/pliku.jpg", QSize(4, 3), &read, &error));
    EXPECT_TRUE(error.contains("Nie można otworzyć")) << error.toStdString();
}

// A PNG that is its header alone: a picture of that size as far as any
// reader can tell before decoding.
QByteArray PngHeader(quint32 width, quint32 height)
{
    auto crc32 = [](const QByteArray& bytes) {
        quint32 crc = 0xFFFFFFFFu;
        for (const char c : bytes) {
            crc ^= quint8(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        char length[4], crc[4];
        qToBigEndian(quint32(data.size()), length);
        qToBigEndian(crc32(type + data), crc);
        return QByteArray(length, 4) + type + data + QByteArray(crc, 4);
    };
    char numbers[8];
    qToBigEndian(width, numbers);
    qToBigEndian(height, numbers + 4);
    const QByteArray header = QByteArray(numbers, 8) + QByteArray("\x08\x02\x00\x00\x00", 5);
    // 8-bit RGB; an empty data chunk and the end, as a reader looks for them.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", {}) +
           chunk("IEND", {});
}

// A BMP header of that size, without its rows.
QByteArray BmpHeader(qint32 width, qint32 height)
{
    QByteArray bmp(54 + 64, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian(quint32(bmp.size()), bmp.data() + 2);
    qToLittleEndian(quint32(54), bmp.data() + 10);
    qToLittleEndian(quint32(40), bmp.data() + 14);
    qToLittleEndian(width, bmp.data() + 18);
    qToLittleEndian(height, bmp.data() + 22);
    qToLittleEndian(quint16(1), bmp.data() + 26);
    qToLittleEndian(quint16(24), bmp.data() + 28);
    return bmp;
}

// Pictures too big to take are refused as too large, before anything is
// decoded; files too big are refused before they are read.
TEST(OwnPictureFile, HugePicturesAndFilesAreRefusedAsTooLarge)
{
    const struct
    {
        const char* name;
        QByteArray data;
        const char* size;
    } cases[] = {
        {"png", PngHeader(20000, 20000), "20000 × 20000"},
        {"bmp", BmpHeader(12000, 9000), "12000 × 9000"},
        {"wide png", PngHeader(40000, 100), "40000 × 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage read;
        QString error;
        EXPECT_FALSE(OwnPictureFile::LoadData(c.data, QSize(1232, 924), &read, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("za duży (%1 punktów)").arg(c.size)))
            << error.toStdString();
    }
    TempDir dir;
    QFile big(dir.file("skan.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(PngHeader(100, 100));
    ASSERT_TRUE(big.resize(OwnPictureFile::MaxFileBytes + 1)); // sparse: no disk taken
    big.close();
    QImage read;
    QString error;
    EXPECT_FALSE(OwnPictureFile::Load(big.fileName(), QSize(1232, 924), &read, &error));
    EXPECT_TRUE(error.contains("jest za duży na obrazek (257 MB, najwyżej 256 MB)"))
        << error.toStdString();
}

// A scan of an A4 page at 600 dpi is more than Qt takes by default (128 MB
// decoded); it is read all the same.
TEST(OwnPictureFile, AnA4ScanAt600DpiIsRead)
{
    QByteArray png;
    {
        QImage scan(4960, 7016, QImage::Format_RGB888);
        scan.fill(QColor(250, 250, 240));
        QPainter(&scan).fillRect(0, 0, 2480, 3508, Qt::blue);
        png = Encode(scan, "png");
    }
    QImage read;
    QString error;
    ASSERT_TRUE(OwnPictureFile::LoadData(png, QSize(1232, 924), &read, &error))
        << error.toStdString();
    // Reduced as it is read, to what covers the size asked for.
    EXPECT_EQ(read.size(), QSize(1232, 1742));
    EXPECT_GT(read.pixelColor(100, 100).blue(), 200);
    EXPECT_LT(read.pixelColor(100, 100).red(), 50);
    EXPECT_EQ(QImageReader::allocationLimit(), 128) << "the limit is Qt's again";
}

} // namespace
