#include "content/OwnPictureFile.h"

#include "app/JpegDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

namespace {

const QString kUnreadable =
    QStringLiteral("Tego pliku nie można odczytać jako obrazka. Program przyjmuje obrazki "
                   "JPEG, PNG, WebP, BMP i SVG.");
const QString kTooLarge =
    QStringLiteral("Ten obrazek jest za duży (%1 × %2 punktów). Program przyjmuje obrazki do "
                   "%3 milionów punktów: zmniejsz go w programie do zdjęć.");
const QString kFileTooLarge =
    QStringLiteral("Plik \"%1\" jest za duży na obrazek (%2 MB, najwyżej %3 MB).");

constexpr qint64 kMegabyte = 1024 * 1024;

// Turns the picture as the EXIF orientation asks: a mirror or flip first,
// then a quarter turn clockwise (or three quarters).
QImage Upright(QImage image, QImageIOHandler::Transformations t)
{
    if (t == QImageIOHandler::TransformationNone)
        return image;
    if (t == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    image = std::move(image).mirrored(t & QImageIOHandler::TransformationMirror,
                                      t & QImageIOHandler::TransformationFlip);
    if (t & QImageIOHandler::TransformationRotate90)
        image = image.transformed(QTransform().rotate(90));
    return image;
}

// The size at which to draw a drawing of `natural` size so that it covers
// `atLeast` with its proportions kept.
QSize DrawingSize(QSize natural, QSize atLeast)
{
    if (natural.isEmpty())
        return atLeast;
    return natural.scaled(atLeast, Qt::KeepAspectRatioByExpanding);
}

} // namespace

QString OwnPictureFile::FileFilter()
{
    return QStringLiteral("Obrazki (*.jpg *.jpeg *.png *.webp *.bmp *.svg);;Wszystkie pliki (*)");
}

bool OwnPictureFile::Load(const QString& path, QSize atLeast, QImage* out, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error =
            QStringLiteral("Nie można otworzyć pliku \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    // Measured before it is read: the whole file is held while decoding.
    if (file.size() > MaxFileBytes) {
        *error = kFileTooLarge.arg(path)
                     .arg((file.size() + kMegabyte - 1) / kMegabyte)
                     .arg(MaxFileBytes / kMegabyte);
        return false;
    }
    return LoadData(file.readAll(), atLeast, out, error);
}

bool OwnPictureFile::LoadData(const QByteArray& data, QSize atLeast, QImage* out, QString* error)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QByteArray format = reader.format();
    const QImageIOHandler::Transformations turn = reader.transformation();
    const bool quarter = turn & QImageIOHandler::TransformationRotate90;
    const bool drawing = format == "svg" || format == "svgz";
    // Decoded the other way round when it is to be turned a quarter.
    const QSize need = quarter ? atLeast.transposed() : atLeast;
    // The size the file claims, read from its header before any decoding.
    const QSize natural = reader.size();
    const qint64 pixels = natural.isValid() ? qint64(natural.width()) * natural.height() : 0;
    if (!drawing && natural.isValid() &&
        (natural.width() > JpegDecoder::MaxSide || natural.height() > JpegDecoder::MaxSide ||
         (pixels > MaxPixels && format != "jpeg"))) {
        *error = kTooLarge.arg(natural.width()).arg(natural.height()).arg(MaxPixels / 1000000);
        return false;
    }
    QImage image;
    if (format == "jpeg") {
        if (!JpegDecoder::DecodeScaled(data, need, &image))
            image = QImage(); // CMYK and the like: Qt's reader below
    } else if (drawing) {
        reader.setScaledSize(DrawingSize(natural, atLeast));
    }
    if (image.isNull() && !format.isEmpty()) {
        buffer.seek(0);
        QImageReader again(&buffer, format);
        again.setAutoTransform(false);
        // Qt refuses images of more than 128 MB: a scan of an A4 page at
        // 600 dpi is one. It is read reduced (to what covers `need`) where
        // the reader can, else whole with the limit raised for this read
        // (up to MaxPixels).
        const int limit = QImageReader::allocationLimit();
        const qint64 needed = pixels * 4 / kMegabyte + 1;
        const QSize cover = natural.scaled(need, Qt::KeepAspectRatioByExpanding);
        if (drawing)
            again.setScaledSize(reader.scaledSize());
        else if (limit > 0 && needed > limit && need.isValid() && cover.width() < natural.width() &&
                 again.supportsOption(QImageIOHandler::ScaledSize))
            again.setScaledSize(cover);
        else if (limit > 0 && needed > limit)
            QImageReader::setAllocationLimit(int(needed));
        again.read(&image);
        QImageReader::setAllocationLimit(limit);
    }
    if (image.isNull() || image.width() < 2 || image.height() < 2) {
        *error = kUnreadable;
        return false;
    }
    if (image.hasAlphaChannel()) {
        // Transparent parts of a drawing are shown on white, as on paper.
        QImage flat(image.size(), QImage::Format_RGB888);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = std::move(flat);
    }
    *out = Upright(std::move(image), turn);
    return true;
}
