// Moving the own material: export, then import into an empty program folder
// gives the same material; what was there already, what cannot be taken and
// damaged or newer files are reported, and nothing is half stored.
#include "content/OwnMaterialTransfer.h"
#include "common/PgTestServer.h"
#include "common/TempDir.h"
#include "common/WaveFixture.h"
#include "content/COwnMaterial.h"
#include "content/CWords.h"
#include "content/ContentScramble.h"
#include "content/OwnVoices.h"
#include "content/PhotoSizes.h"
#include "platform/CDbBackend.h"
#include "platform/CDbConnection.h"
#include "platform/DatabaseSchema.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

using T = OwnMaterialTransfer::SPatient;

// Each recording pairs a shipped sound path with a seed for its wave. "Data/ps/p007" is the
// opening sound of proverb 7 and "Data/ws/KOT" belongs to the shipped word KOT, so both name
// sounds the shipped material has. The different seeds let a test tell which recording ended up
// stored.
const std::pair<const char*, int> kRecordings[] = {{"Data/ps/p007", 11}, {"Data/ws/KOT", 12}};

// Returns an empty array when the file cannot be opened, so two missing files compare equal.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// `from` holds the material to export: BUREK, personal to patient 4, with a riddle and a red
// picture; RZEKA for patient -1 with no picture; and two own recordings. `to` starts empty.
// `shipped` decides which recording paths an import accepts.
class Transfer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both stores must be open before `Add` saves into `from` and before any import writes
        // into `to`.
        ASSERT_TRUE(from.Open());
        ASSERT_TRUE(to.Open());
        // The shipped material: the sounds a recording may stand in for.
        const QString content = shippedDir.file("sdrow.qp");
        ASSERT_TRUE(CreateContentDatabase(content));
        {
            CDbConnection db;
            db.Connect(content);
            // The shipped words and proverb 7 give the sound paths p007, k007 and KOT that
            // recordings may replace. PIES is also shipped, but later tests send it bad data.
            db.Execute("INSERT INTO Slowa (Nazwa, Slowo, BCIndex, Grupy, Opis, Jest) VALUES "
                       "('KOT', 'kot', 0, 'Z', '', 1), ('PIES', 'pies', 1, 'Z', '', 1)");
            db.Execute("INSERT INTO Przyslowia (ID, Pocz, Kon, Grupy, Jest) VALUES "
                       "(7, 'Gdzie kucharek sześć', 'tam nie ma co jeść', 'Z', 1)");
        }
        // The inner block has already closed its connection before `shipped` loads the file.
        ASSERT_TRUE(shipped.Open(content));
        // Only BUREK has a patient, a riddle and a picture, so it tests patient mapping, riddle
        // voices and pictures. RZEKA covers the bare case.
        Add("BUREK", 0x2, 4, "Nasz pies.", QColor(200, 20, 20));
        Add("RZEKA", 0x100, -1, "", QColor());
        // Own recordings of the shipped material beside the words.
        for (const auto& [path, seed] : kRecordings)
            ASSERT_TRUE(SaveOwnVoiceIn(from.VoicesFolderPath(), path, Recording(seed)));
    }
    // The same seed always gives the same bytes, so a test can rebuild the expected recording and
    // compare it after unscrambling.
    static QByteArray Recording(int seed) { return MakeWave(22050, 1, 16, 3000, seed); }
    // A transfer file of that version with the contents `body` writes.
    static QByteArray FileOf(quint32 version, const std::function<void(QDataStream&)>& body)
    {
        QByteArray file;
        QDataStream out(&file, QIODevice::WriteOnly);
        // Pinning the stream version keeps the bytes in the layout the import reads, whatever Qt's
        // default is.
        out.setVersion(QDataStream::Qt_6_0);
        out << QByteArrayLiteral("LOQUENA-WLASNE") << version;
        body(out);
        // The SHA-256 covers every byte before it and is appended as a trailer. A file written
        // here therefore passes the integrity check and reaches the version and contents checks.
        file += QCryptographicHash::hash(file, QCryptographicHash::Sha256);
        return file;
    }
    void Add(const QString& name, int groups, int patient, const QString& riddle, QColor colour)
    {
        COwnWord word;
        word.Nazwa = name;
        word.Grupy = groups;
        word.Pacjent = patient;
        word.Opis = riddle;
        COwnMaterial::SMedia media;
        if (colour.isValid()) {
            // A picture is stored at two sizes: the large one at PhotoSize1280 and a small one
            // scaled from it to PhotoSize1024.
            media.Large = QImage(PhotoSize1280, QImage::Format_RGB888);
            media.Large.fill(colour);
            media.Small = media.Large.scaled(PhotoSize1024);
        }
        media.Voice = MakeWave(22050, 1, 16, 5000, name.size());
        if (!riddle.isEmpty())
            media.RiddleVoice = MakeWave(22050, 1, 16, 7000, 9);
        ASSERT_TRUE(from.Save(word, media)) << from.LastError().toStdString();
    }

    TempDir fromDir, toDir, shippedDir;
    CWords shipped;
    COwnMaterial from{fromDir.path()};
    COwnMaterial to{toDir.path()};
    // Nowak Anna is number 4 at the source and number 17 at the target. An import that matched by
    // name would turn patient 4 into 17, which the first test expects.
    const QList<T> fromPatients{{4, "Nowak Anna"}};
    const QList<T> toPatients{{1, "Adamska Ewa"}, {17, "Nowak Anna"}};
};

TEST_F(Transfer, ExportThenImportIntoAnEmptyFolderGivesTheSameMaterial)
{
    const QString file = fromDir.file("materialy.lqw");
    QString error;
    ASSERT_TRUE(OwnMaterialTransfer::Export(from, fromPatients, file, &error));
    OwnMaterialTransfer::SReport report;
    // `shipped` is passed so the import can check recording paths against the shipped sounds.
    ASSERT_TRUE(OwnMaterialTransfer::Import(to, &shipped, toPatients, file, &report, &error))
        << error.toStdString();
    EXPECT_EQ(report.Added, QStringList({"BUREK", "RZEKA"}));
    EXPECT_TRUE(report.Present.isEmpty());
    EXPECT_TRUE(report.Refused.isEmpty()) << report.Refused.join("; ").toStdString();

    COwnMaterial again(toDir.path());
    ASSERT_TRUE(again.Open());
    ASSERT_EQ(again.Words().size(), from.Words().size());
    for (const COwnWord& a : from.Words()) {
        const COwnWord* b = again.FindName(a.Nazwa);
        ASSERT_NE(b, nullptr) << a.Nazwa.toStdString();
        EXPECT_EQ(b->Grupy, a.Grupy);
        EXPECT_EQ(b->Opis, a.Opis);
        // The patient is matched by name: 4 (Nowak Anna) becomes 17. RZEKA keeps -1.
        EXPECT_EQ(b->Pacjent, a.Pacjent == 4 ? 17 : -1); // the same patient, by name
        // Voice files are compared as stored bytes, so the import must store the voice exactly as
        // exported.
        EXPECT_EQ(ReadAll(again.VoicePath(*b) + ".wv"), ReadAll(from.VoicePath(a) + ".wv"));
        EXPECT_EQ(again.RiddleVoicePath(*b).isEmpty(), a.GlosOpisu.isEmpty());
        EXPECT_EQ(b->Obraz.isEmpty(), a.Obraz.isEmpty());
        QImage pa, pb;
        if (!a.Obraz.isEmpty()) {
            ASSERT_TRUE(from.LoadPicture(a.Id, true, &pa));
            ASSERT_TRUE(again.LoadPicture(b->Id, true, &pb));
            EXPECT_EQ(pb.size(), PhotoSize1280);
            // Colours are compared with a tolerance of 6 rather than exactly, sampling one pixel
            // of the uniformly filled picture.
            EXPECT_NEAR(pb.pixelColor(300, 200).red(), pa.pixelColor(300, 200).red(), 6);
        }
    }

    // The own recordings came along, each standing in for the same sound.
    EXPECT_EQ(report.VoicesAdded, QStringList({"Data/ps/p007", "Data/ws/KOT"}));
    EXPECT_TRUE(report.VoicesRefused.isEmpty()) << report.VoicesRefused.join("; ").toStdString();
    EXPECT_EQ(OwnVoicePathsIn(again.VoicesFolderPath()), OwnVoicePathsIn(from.VoicesFolderPath()));
    for (const auto& [path, seed] : kRecordings) {
        const QString file = OwnVoiceFileIn(again.VoicesFolderPath(), path);
        EXPECT_EQ(ReadAll(file), ReadAll(OwnVoiceFileIn(from.VoicesFolderPath(), path))) << path;
        EXPECT_EQ(UnscrambleWv(ReadAll(file)), Recording(seed)) << path;
        // The mask 0x0077 covers the group and other read, write and execute bits, so only owner
        // bits may be set.
        EXPECT_EQ(QFile::permissions(file) & 0x0077, 0) << "readable by the user alone";
    }

    // Once more: everything is there already.
    ASSERT_TRUE(OwnMaterialTransfer::Import(to, &shipped, toPatients, file, &report, &error));
    EXPECT_TRUE(report.Added.isEmpty());
    EXPECT_EQ(report.Present, QStringList({"BUREK", "RZEKA"}));
    EXPECT_TRUE(report.VoicesAdded.isEmpty());
    EXPECT_EQ(report.VoicesPresent, QStringList({"Data/ps/p007", "Data/ws/KOT"}));
}

// Into and out of a clinic store: a personal word goes to the clinic's patient
// of that name (whatever their number there), every workstation gets it, and
// an export from the clinic names the patient again.
TEST_F(Transfer, ThroughAClinicStoreAPersonalWordFollowsItsPatient)
{
    QString problem;
    // Each test gets its own database; a non-empty `problem` means the server could not provide
    // one.
    const QString conninfo = PgTestServer::Instance().NewDatabase(&problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    {
        CDbConnection room1, room2;
        room1.Connect(conninfo);
        room2.Connect(conninfo);
        QList<T> clinicPatients;
        // Patient numbers come from the inserts, so Nowak Anna's clinic number is whatever the
        // database assigns.
        for (const char* name : {"Adamska Ewa", "Bąk Tomasz", "Nowak Anna"})
            clinicPatients << T{int(room1.Backend("test").Insert("Pacjenci", "idPac",
                                                                 {"NazwiskoImie"}, {name}, "test")),
                                QString::fromUtf8(name)};
        const int nowak = clinicPatients.back().Id;
        // Nowak Anna's clinic number must differ from 4, or a copied number could not be told
        // apart from a name match.
        ASSERT_NE(nowak, 4);
        TempDir folder1, folder2;
        COwnMaterial clinic1(folder1.path()), clinic2(folder2.path());
        // Two stores in separate folders share one database through separate connections, standing
        // for two workstations.
        clinic1.UseClinic(room1);
        clinic2.UseClinic(room2);
        ASSERT_TRUE(clinic1.Open());
        ASSERT_TRUE(clinic2.Open());

        OwnMaterialTransfer::SReport report;
        QString error;
        ASSERT_TRUE(OwnMaterialTransfer::ImportData(
            clinic1, &shipped, clinicPatients, OwnMaterialTransfer::ExportData(from, fromPatients),
            &report, &error))
            << error.toStdString();
        EXPECT_EQ(report.Added, QStringList({"BUREK", "RZEKA"}));
        // `clinic2` sees BUREK only after `Refresh`, which shows the import went into the shared
        // database and not into `clinic1`'s folder.
        ASSERT_TRUE(clinic2.Refresh());
        ASSERT_NE(clinic2.FindName("BUREK"), nullptr);
        EXPECT_EQ(clinic2.FindName("BUREK")->Pacjent, nowak);
        EXPECT_EQ(clinic2.FindName("RZEKA")->Pacjent, COwnWord::Everyone);
        QImage picture;
        EXPECT_TRUE(clinic2.LoadPicture(clinic2.FindName("BUREK")->Id, true, &picture));

        // Exporting from the clinic with the clinic's patient list names Nowak Anna again, so the
        // second import maps her to 17 at the target.
        ASSERT_TRUE(OwnMaterialTransfer::ImportData(
            to, &shipped, toPatients, OwnMaterialTransfer::ExportData(clinic2, clinicPatients),
            &report, &error))
            << error.toStdString();
        ASSERT_NE(to.FindName("BUREK"), nullptr);
        EXPECT_EQ(to.FindName("BUREK")->Pacjent, 17);
        // The voice goes through two exports and two imports and must arrive byte for byte as
        // saved at the source.
        EXPECT_EQ(ReadAll(to.VoicePath(*to.FindName("BUREK")) + ".wv"),
                  ReadAll(from.VoicePath(*from.FindName("BUREK")) + ".wv"));
    }
    // Dropped after the block ends, when `room1` and `room2` have been destroyed and their
    // connections are closed.
    PgTestServer::Instance().DropDatabase(conninfo);
}

// A recording the program folder has already stays as it is; one that
// names no shipped sound or is not a sound is refused with the reason.
TEST_F(Transfer, RecordingsThereAlreadyStayAndBadOnesAreRefused)
{
    ASSERT_TRUE(SaveOwnVoiceIn(to.VoicesFolderPath(), "Data/ws/KOT", Recording(99)));
    const QByteArray data = FileOf(2, [](QDataStream& out) {
        // A count of 0 words and 6 recordings, each written as a path followed by its data. This
        // follows the version-2 layout, where recordings come after the words.
        out << quint32(0) << quint32(6);
        out << QStringLiteral("Data/ws/KOT") << Recording(1);
        out << QStringLiteral("Data/../pacmem.qp") << Recording(2);
        out << QStringLiteral("Data/ws/PIES") << QByteArray("to nie jest dźwięk");
        // Paths of no shipped sound would lie where no window shows them.
        out << QStringLiteral("Data/ws/LAS") << Recording(3);
        out << QStringLiteral("Data/grwin.bc") << Recording(4);
        // The closing sound of proverb 7, the only recording here that is both new and valid.
        out << QStringLiteral("Data/ps/k007") << Recording(5);
    });
    OwnMaterialTransfer::SReport report;
    QString error;
    ASSERT_TRUE(OwnMaterialTransfer::ImportData(to, &shipped, toPatients, data, &report, &error))
        << error.toStdString();
    EXPECT_EQ(report.VoicesAdded, QStringList{"Data/ps/k007"});
    EXPECT_EQ(report.VoicesPresent, QStringList{"Data/ws/KOT"});
    // Refusals are listed in file order, each as "path: reason". The existing KOT counts as
    // present, not refused.
    EXPECT_EQ(report.VoicesRefused, QStringList({"Data/../pacmem.qp: to nie jest dźwięk programu",
                                                 "Data/ws/PIES: nagranie jest uszkodzone",
                                                 "Data/ws/LAS: to nie jest dźwięk programu",
                                                 "Data/grwin.bc: to nie jest dźwięk programu"}));
    EXPECT_EQ(UnscrambleWv(ReadAll(OwnVoiceFileIn(to.VoicesFolderPath(), "Data/ws/KOT"))),
              Recording(99));
    EXPECT_EQ(OwnVoicePathsIn(to.VoicesFolderPath()), QStringList({"Data/ps/k007", "Data/ws/KOT"}));
    EXPECT_FALSE(QFile::exists(toDir.file("pacmem.qp.wv")));
}

// A file of the first version (words only, no recordings) is still read.
TEST_F(Transfer, AFileOfTheFirstVersionIsStillRead)
{
    const QByteArray voice = MakeWave(22050, 1, 16, 4000, 5);
    const QByteArray data = FileOf(1, [&voice](QDataStream& out) {
        out << quint32(1) << QStringLiteral("LAS") << qint32(0x40) << QStringLiteral("Drzewa.")
            << QString() << QByteArray() << QByteArray() << voice << QByteArray();
    });
    OwnMaterialTransfer::SReport report;
    QString error;
    ASSERT_TRUE(OwnMaterialTransfer::ImportData(to, &shipped, toPatients, data, &report, &error))
        << error.toStdString();
    EXPECT_EQ(report.Added, QStringList{"LAS"});
    ASSERT_NE(to.FindName("LAS"), nullptr);
    EXPECT_EQ(to.FindName("LAS")->Grupy, 0x40);
    EXPECT_EQ(UnscrambleWv(ReadAll(to.VoicePath(*to.FindName("LAS")) + ".wv")), voice);
    EXPECT_TRUE(report.VoicesAdded.isEmpty());
}

TEST_F(Transfer, WordsThatCannotBeTakenAreRefusedWithTheReason)
{
    const QByteArray data = OwnMaterialTransfer::ExportData(from, fromPatients);
    OwnMaterialTransfer::SReport report;
    QString error;
    // No patient of that name here: the personal word is not made public.
    ASSERT_TRUE(OwnMaterialTransfer::ImportData(to, &shipped, {{2, "Kowalski Jan"}}, data, &report,
                                                &error));
    EXPECT_EQ(report.Added, QStringList({"RZEKA"}));
    ASSERT_EQ(report.Refused.size(), 1);
    EXPECT_EQ(report.Refused[0], "BUREK: nie ma tu pacjenta \"Nowak Anna\"");
    EXPECT_EQ(to.Words().size(), 1u);
}

// A personal word is never made everyone's on the way: not when its patient
// is gone (it is left out of the file), not when the patient's name is borne
// by two patients here (it is refused).
TEST_F(Transfer, PersonalWordsOfAMissingPatientOrOfNamesakesAreNotWidened)
{
    QStringList leftOut;
    // With no patient list, BUREK's patient 4 cannot be named, so the export leaves BUREK out and
    // reports it in `leftOut` instead.
    const QByteArray withoutPatient = OwnMaterialTransfer::ExportData(from, {}, &leftOut);
    EXPECT_EQ(leftOut, QStringList{"BUREK"});
    struct Case
    {
        const char* name;
        QByteArray data;
        QList<T> patients;
        QStringList refused;
    };
    // In each case RZEKA alone is added. BUREK is left out of the file in the first case and
    // refused in the second.
    const Case cases[] = {
        {"patient gone", withoutPatient, toPatients, {}},
        {"namesakes",
         OwnMaterialTransfer::ExportData(from, fromPatients),
         {{1, "Nowak Anna"}, {17, "Nowak Anna"}},
         {"BUREK: jest tu kilku pacjentów \"Nowak Anna\"; nie wiadomo, do którego należy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        COwnMaterial target(dir.path());
        ASSERT_TRUE(target.Open());
        OwnMaterialTransfer::SReport report;
        QString error;
        ASSERT_TRUE(
            OwnMaterialTransfer::ImportData(target, &shipped, c.patients, c.data, &report, &error));
        EXPECT_EQ(report.Added, QStringList{"RZEKA"});
        EXPECT_EQ(report.Refused, c.refused);
        EXPECT_EQ(target.FindName("BUREK"), nullptr);
    }
}

TEST_F(Transfer, AFileTooLargeIsRefusedBeforeItIsRead)
{
    QFile big(toDir.file("ogromny.lqw"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the limit is enough to show the size check runs before any reading.
    ASSERT_TRUE(big.resize(OwnMaterialTransfer::MaxFileBytes + 1)); // sparse: no disk taken
    big.close();
    OwnMaterialTransfer::SReport report;
    QString error;
    EXPECT_FALSE(
        OwnMaterialTransfer::Import(to, &shipped, toPatients, big.fileName(), &report, &error));
    EXPECT_TRUE(
        error.contains("jest za duży na plik własnych materiałów (1025 MB, najwyżej 1024 MB)"))
        << error.toStdString();
}

// A picture of the file bigger than the archive size (not made by this
// program) is taken at the archive size, decoded reduced.
TEST_F(Transfer, APictureBiggerThanTheArchiveIsTakenAtItsSize)
{
    QImage big(4928, 3696, QImage::Format_RGB888);
    big.fill(QColor(20, 160, 40));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(big.save(&buffer, "JPG", 80));
    }
    const QByteArray voice = MakeWave(22050, 1, 16, 4000, 5);
    const QByteArray data = FileOf(2, [&](QDataStream& out) {
        // The version-2 word layout: count, name, groups, two strings, the large and small
        // pictures, the voice, the riddle voice, and then a recordings count of 0.
        out << quint32(1) << QStringLiteral("LAS") << qint32(0x40) << QString() << QString() << jpeg
            << jpeg << voice << QByteArray() << quint32(0);
    });
    OwnMaterialTransfer::SReport report;
    QString error;
    ASSERT_TRUE(OwnMaterialTransfer::ImportData(to, &shipped, toPatients, data, &report, &error))
        << error.toStdString();
    ASSERT_EQ(report.Added, QStringList{"LAS"});
    for (const bool large : {true, false}) {
        QImage stored;
        ASSERT_TRUE(to.LoadPicture(to.FindName("LAS")->Id, large, &stored));
        EXPECT_EQ(stored.size(), large ? PhotoSize1280 : PhotoSize1024);
        EXPECT_GT(stored.pixelColor(100, 100).green(), 130);
    }
}

TEST_F(Transfer, DamagedOrNewerFilesAreRefusedWhole)
{
    const QByteArray good = OwnMaterialTransfer::ExportData(from, fromPatients);
    QByteArray damaged = good;
    // Flipping one bit in the middle leaves the length unchanged but breaks the SHA-256 trailer.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x40);
    // A newer version with a right hash: read as far as its version only.
    QByteArray newer;
    {
        QDataStream out(&newer, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << QByteArrayLiteral("LOQUENA-WLASNE")
            << quint32(OwnMaterialTransfer::FormatVersion + 1) << quint32(0);
        // With a valid trailer, the only reason left to refuse the file is its version, which the
        // "nowszej wersji" message checks.
        newer += QCryptographicHash::hash(newer, QCryptographicHash::Sha256);
    }
    struct Case
    {
        QByteArray data;
        const char* message;
    };
    const Case cases[] = {
        {damaged, "uszkodzony"},      {good.left(good.size() - 100), "uszkodzony"},
        {QByteArray(), "uszkodzony"}, {QByteArray("to nie jest plik"), "uszkodzony"},
        {newer, "nowszej wersji"},
    };
    for (const Case& c : cases) {
        OwnMaterialTransfer::SReport report;
        QString error;
        EXPECT_FALSE(
            OwnMaterialTransfer::ImportData(to, &shipped, toPatients, c.data, &report, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
        EXPECT_TRUE(report.Added.isEmpty());
    }
    // After every refused file, the target must have no words, no files in its folder and no
    // recordings, so a refusal stores nothing at all.
    EXPECT_TRUE(to.Words().empty());
    EXPECT_TRUE(QDir(to.FolderPath()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(OwnVoicePathsIn(to.VoicesFolderPath()).isEmpty());
}

} // namespace
