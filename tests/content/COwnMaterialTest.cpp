// The own-material store: its files, the words and their media, the names it
// refuses, and failures that leave what is stored as it was.
#include "content/COwnMaterial.h"
#include "app/CError.h"
#include "common/PgTestServer.h"
#include "common/TempDir.h"
#include "common/WaveFixture.h"
#include "content/CWords.h"
#include "content/ContentScramble.h"
#include "platform/CDbBackend.h"
#include "platform/CDbConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int Mode(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage Filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

COwnMaterial::SMedia Media(int seed = 0)
{
    COwnMaterial::SMedia media;
    media.Large = Filled(616, 462, QColor(200, 30, 30));
    media.Small = Filled(490, 368, QColor(200, 30, 30));
    media.Voice = MakeWave(22050, 1, 16, 8000, seed);
    return media;
}

COwnWord Word(const QString& name, int groups = 1, int patient = COwnWord::Everyone)
{
    COwnWord word;
    word.Nazwa = name;
    word.Grupy = groups;
    word.Pacjent = patient;
    return word;
}

class OwnMaterial : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(store.Open()) << store.LastError().toStdString(); }
    QStringList Files() const
    {
        return QDir(store.FolderPath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    TempDir dir;
    COwnMaterial store{dir.path()};
};

TEST_F(OwnMaterial, IsCreatedWhenMissingForTheUserAlone)
{
    EXPECT_TRUE(QFileInfo(dir.file("wlasne.qp")).isFile());
    EXPECT_EQ(Mode(dir.file("wlasne.qp")), 0600);
    EXPECT_EQ(Mode(dir.file("Wlasne")), 0700);
    EXPECT_TRUE(store.Words().empty());
}

TEST_F(OwnMaterial, WordWithItsMediaIsStoredAndReadAgain)
{
    COwnWord word = Word("burek", 0x2, 7);
    word.Opis = "Nasz pies, który szczeka na listonosza.";
    COwnMaterial::SMedia media = Media();
    media.RiddleVoice = MakeWave(22050, 1, 16, 9000, 3);
    ASSERT_TRUE(store.Save(word, media)) << store.LastError().toStdString();
    EXPECT_GT(word.Id, 0);
    EXPECT_EQ(word.Nazwa, "BUREK"); // typed in any case, stored in capitals

    COwnMaterial again(dir.path());
    ASSERT_TRUE(again.Open());
    ASSERT_EQ(again.Words().size(), 1u);
    const COwnWord& read = again.Words()[0];
    EXPECT_EQ(read.Nazwa, "BUREK");
    EXPECT_EQ(read.Grupy, 0x2);
    EXPECT_EQ(read.Pacjent, 7);
    EXPECT_EQ(read.Opis, word.Opis);
    EXPECT_EQ(UnscrambleWv(ReadAll(again.VoicePath(read) + ".wv")), media.Voice);
    EXPECT_EQ(UnscrambleWv(ReadAll(again.RiddleVoicePath(read) + ".wv")), media.RiddleVoice);
    for (bool large : {true, false}) {
        QImage picture;
        ASSERT_TRUE(again.LoadPicture(read.Id, large, &picture));
        EXPECT_EQ(picture.size(), large ? QSize(616, 462) : QSize(490, 368));
        EXPECT_EQ(Mode(again.PicturePath(read, large)), 0600);
    }
    EXPECT_EQ(Mode(again.VoicePath(read) + ".wv"), 0600);
}

TEST_F(OwnMaterial, WordWithoutVoiceIsSpokenBySynthesizer)
{
    COwnWord word = Word("Mruczek");
    word.Opis = "Nasz kot.";
    COwnMaterial::SMedia media = Media();
    media.Voice.clear();
    ASSERT_TRUE(store.Save(word, media)) << store.LastError().toStdString();
    for (const QString& path : {store.VoicePath(word), store.RiddleVoicePath(word)}) {
        ASSERT_FALSE(path.isEmpty());
        const QByteArray wave = UnscrambleWv(ReadAll(path + ".wv"));
        ASSERT_GT(wave.size(), 44 + 2 * 2205) << "at least 0.05 s of speech";
        EXPECT_TRUE(wave.startsWith("RIFF"));
        EXPECT_EQ(wave.mid(8, 4), "WAVE");
    }
    // The two are known as the synthesizer's; a recording given later is not.
    EXPECT_TRUE(COwnMaterial::IsSynthetic(word.Glos));
    EXPECT_TRUE(COwnMaterial::IsSynthetic(word.GlosOpisu));
    media.Voice = MakeWave(22050, 1, 16, 8000, 3);
    ASSERT_TRUE(store.Save(word, media)) << store.LastError().toStdString();
    EXPECT_FALSE(COwnMaterial::IsSynthetic(word.Glos));
    EXPECT_TRUE(COwnMaterial::IsSynthetic(word.GlosOpisu));
}

TEST_F(OwnMaterial, RefusesNamesWithTheReason)
{
    struct Case
    {
        const char* typed;
        const char* reason; // a part of the message
    };
    const Case cases[] = {
        {"", "Wpisz nazwę"},
        {"  ", "Wpisz nazwę"},
        {"kot 2", "tylko litery"},
        {"KOT-KA", "tylko litery"},
        {"QUIZ", "tylko litery"}, // Q is not a letter of the alphabet
        {"KONSTANTYNOPOLITAŃCZYK", "najwyżej 16"},
    };
    for (const Case& c : cases) {
        COwnWord word = Word(QString::fromUtf8(c.typed));
        EXPECT_FALSE(store.Save(word, Media())) << c.typed;
        EXPECT_TRUE(store.LastError().contains(QString::fromUtf8(c.reason)))
            << c.typed << ": " << store.LastError().toStdString();
    }
    EXPECT_TRUE(store.Words().empty());
    EXPECT_TRUE(Files().isEmpty()) << Files().join(", ").toStdString();

    COwnWord longest = Word("źdźbłożółćgęśjaź"); // 16 letters, lower case
    EXPECT_TRUE(store.Save(longest, Media())) << store.LastError().toStdString();
    COwnWord same = Word("ŹDŹBŁOŻÓŁĆGĘŚJAŹ");
    EXPECT_FALSE(store.Save(same, Media()));
    EXPECT_TRUE(store.LastError().contains("już")) << store.LastError().toStdString();

    // A riddle longer than the riddle task shows is refused too.
    COwnWord riddle = Word("LAS");
    riddle.Opis = QString(COwnWord::MaxRiddleLength + 1, QChar(u'w'));
    EXPECT_FALSE(store.Save(riddle, Media()));
    EXPECT_EQ(store.LastError(), "Zagadka może mieć najwyżej 110 znaków (ma 111).");
    riddle.Opis.chop(1);
    EXPECT_TRUE(store.Save(riddle, Media())) << store.LastError().toStdString();
}

TEST_F(OwnMaterial, EditReplacesMediaAndRemoveLeavesNothing)
{
    COwnWord word = Word("DOM");
    ASSERT_TRUE(store.Save(word, Media(1)));
    const QStringList first = Files();
    ASSERT_EQ(first.size(), 3); // two pictures, one voice

    word.Nazwa = "DOMEK";
    word.Grupy = 0x3;
    ASSERT_TRUE(store.Save(word, Media(2))) << store.LastError().toStdString();
    const QStringList second = Files();
    EXPECT_EQ(second.size(), 3);
    for (const QString& name : first)
        EXPECT_FALSE(second.contains(name)) << name.toStdString();
    ASSERT_EQ(store.Words().size(), 1u);
    EXPECT_EQ(store.Words()[0].Nazwa, "DOMEK");

    // Only the categories change: the media stay.
    word.Grupy = 0x1;
    ASSERT_TRUE(store.Save(word, {}));
    EXPECT_EQ(Files(), second);

    ASSERT_TRUE(store.Remove(word.Id));
    EXPECT_TRUE(store.Words().empty());
    EXPECT_TRUE(Files().isEmpty());
    COwnMaterial again(dir.path());
    ASSERT_TRUE(again.Open());
    EXPECT_TRUE(again.Words().empty());
}

// A deleted patient's personal words go with their files, or become
// everyone's; the others' words are untouched, on disk as in memory.
TEST_F(OwnMaterial, ADeletedPatientsWordsAreRemovedOrGivenToEveryone)
{
    for (const bool toEveryone : {false, true}) {
        SCOPED_TRACE(toEveryone);
        TempDir folder;
        COwnMaterial own(folder.path());
        ASSERT_TRUE(own.Open());
        COwnWord kot = Word("KOT", 1, 5), pies = Word("PIES", 1, 5), las = Word("LAS", 1, 6),
                 dom = Word("DOM");
        for (COwnWord* word : {&kot, &pies, &las, &dom})
            ASSERT_TRUE(own.Save(*word, Media(word->Nazwa.size())));
        EXPECT_EQ(own.PatientWords(5), QStringList({"KOT", "PIES"}));
        EXPECT_TRUE(own.PatientWords(COwnWord::Everyone).isEmpty());
        const QString kotPicture = own.PicturePath(*own.FindName("KOT"), true);

        ASSERT_TRUE(own.ReleasePatient(5, toEveryone)) << own.LastError().toStdString();
        COwnMaterial again(folder.path());
        ASSERT_TRUE(again.Open());
        for (const COwnMaterial* store : {&own, &again}) {
            EXPECT_TRUE(store->PatientWords(5).isEmpty());
            EXPECT_EQ(store->Words().size(), toEveryone ? 4u : 2u);
            EXPECT_EQ(store->FindName("LAS")->Pacjent, 6);
            EXPECT_EQ(store->FindName("DOM")->Pacjent, COwnWord::Everyone);
            if (toEveryone) {
                EXPECT_EQ(store->FindName("KOT")->Pacjent, COwnWord::Everyone);
            } else {
                EXPECT_EQ(store->FindName("KOT"), nullptr);
            }
        }
        EXPECT_EQ(QFile::exists(kotPicture), toEveryone);
        EXPECT_EQ(QDir(own.FolderPath()).entryList(QDir::Files).size(), toEveryone ? 12 : 6);
    }
}

// A change refused by the database (here another copy of the program stored
// the same name meanwhile) takes back the files it had written.
TEST_F(OwnMaterial, FailedChangeLeavesStoredMaterialAsItWas)
{
    COwnMaterial other(dir.path());
    ASSERT_TRUE(other.Open());
    COwnWord first = Word("KOT");
    ASSERT_TRUE(store.Save(first, Media(1)));
    const QStringList before = Files();

    COwnWord second = Word("KOT");
    EXPECT_FALSE(other.Save(second, Media(2)));
    EXPECT_TRUE(other.LastError().contains("Nie można zapisać")) << other.LastError().toStdString();
    EXPECT_EQ(Files(), before);
    EXPECT_TRUE(other.Words().empty());
    COwnMaterial again(dir.path());
    ASSERT_TRUE(again.Open());
    ASSERT_EQ(again.Words().size(), 1u);
    EXPECT_EQ(UnscrambleWv(ReadAll(again.VoicePath(again.Words()[0]) + ".wv")), Media(1).Voice);
}

TEST(OwnMaterialDamaged, DamagedOrNewerDatabaseIsReportedAndLeftAlone)
{
    TempDir dir;
    {
        COwnMaterial store(dir.path());
        ASSERT_TRUE(store.Open());
    }
    CDbConnection db;
    db.Connect(dir.file("wlasne.qp"));
    db.Execute("UPDATE Wersja SET Numer = 99");
    db.Disconnect();
    COwnMaterial newer(dir.path());
    EXPECT_FALSE(newer.Open());
    EXPECT_TRUE(newer.LastError().contains("nowszej wersji")) << newer.LastError().toStdString();
    COwnWord word = Word("KOT");
    EXPECT_FALSE(newer.Save(word, Media()));

    QFile file(dir.file("wlasne.qp"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    for (qsizetype i = 100; i < bytes.size(); i += 7)
        bytes[i] = char(0xA5);
    file.seek(0);
    file.write(bytes);
    file.close();
    COwnMaterial damaged(dir.path());
    EXPECT_FALSE(damaged.Open());
    EXPECT_TRUE(damaged.LastError().contains("wlasne.qp")) << damaged.LastError().toStdString();
    EXPECT_TRUE(damaged.LastError().contains("dostarczonym"));
    EXPECT_EQ(ReadAll(dir.file("wlasne.qp")), bytes);
}

// Two workstations on one clinic database, each with the own material of
// the clinic (and a program folder of its own, where nothing is written).
class OwnMaterialOnClinic : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString problem;
        conninfo = PgTestServer::Instance().NewDatabase(&problem);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        for (CDbConnection* connection : {&room1, &room2})
            connection->Connect(conninfo); // the first makes the tables
        nowak = AddPatient("Nowak Jan");
        kowalska = AddPatient("Kowalska Anna");
        for (COwnMaterial* own : {&own1, &own2}) {
            own->UseClinic(own == &own1 ? room1 : room2);
            ASSERT_TRUE(own->Open()) << own->LastError().toStdString();
        }
    }
    void TearDown() override
    {
        room1.Disconnect();
        room2.Disconnect();
        PgTestServer::Instance().DropDatabase(conninfo);
    }

    int AddPatient(const QString& name)
    {
        return int(
            room1.Backend("test").Insert("Pacjenci", "idPac", {"NazwiskoImie"}, {name}, "test"));
    }
    QVariant Scalar(const QString& sql, const QVariantList& params = {})
    {
        const SDbRows rows = room1.Backend("test").Select(sql, params, "test");
        return rows.rows.empty() ? QVariant() : rows.rows.front().value(0);
    }

    TempDir folder1, folder2;
    QString conninfo;
    CDbConnection room1, room2;
    COwnMaterial own1{folder1.path()}, own2{folder2.path()};
    int nowak = -1, kowalska = -1;
};

// A word stored, changed and removed on one workstation is what the other
// reads, media and all; the media copies are private and go with the word.
TEST_F(OwnMaterialOnClinic, AWordChangedOnOneWorkstationIsSeenOnAnother)
{
    COwnWord word = Word("Burek", 0x2);
    word.Opis = "Nasz pies.";
    COwnMaterial::SMedia media = Media(1);
    media.RiddleVoice = MakeWave(22050, 1, 16, 9000, 3);
    ASSERT_TRUE(own1.Save(word, media)) << own1.LastError().toStdString();
    EXPECT_EQ(Scalar("SELECT count(*) FROM WlasneMedia WHERE ID = ?", {word.Id}).toInt(), 4);

    ASSERT_TRUE(own2.Refresh()) << own2.LastError().toStdString();
    ASSERT_EQ(own2.Words().size(), 1u);
    const COwnWord seen = own2.Words()[0];
    EXPECT_EQ(seen.Id, word.Id);
    EXPECT_EQ(seen.Nazwa, "BUREK");
    EXPECT_EQ(seen.Opis, "Nasz pies.");
    EXPECT_EQ(seen.Pacjent, COwnWord::Everyone);
    EXPECT_EQ(UnscrambleWv(ReadAll(own2.VoicePath(seen) + ".wv")), media.Voice);
    EXPECT_EQ(UnscrambleWv(ReadAll(own2.RiddleVoicePath(seen) + ".wv")), media.RiddleVoice);
    QImage picture;
    ASSERT_TRUE(own2.LoadPicture(seen.Id, true, &picture));
    EXPECT_EQ(picture.size(), QSize(616, 462));
    EXPECT_EQ(Mode(own2.FolderPath()), 0700);
    EXPECT_EQ(Mode(own2.PicturePath(seen, false)), 0600);

    // A new picture and riddle on the second; the first reads them.
    COwnWord edited = seen;
    edited.Opis = "Pies sąsiada.";
    COwnMaterial::SMedia picture2;
    picture2.Large = Filled(616, 462, QColor(20, 30, 200));
    picture2.Small = Filled(490, 368, QColor(20, 30, 200));
    ASSERT_TRUE(own2.Save(edited, picture2)) << own2.LastError().toStdString();
    ASSERT_TRUE(own1.Refresh());
    const COwnWord* changed = own1.FindName("BUREK");
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->Opis, "Pies sąsiada.");
    EXPECT_EQ(changed->Glos, seen.Glos); // the voice kept
    ASSERT_TRUE(own1.LoadPicture(changed->Id, true, &picture));
    EXPECT_GT(qBlue(picture.pixel(10, 10)), 150);
    EXPECT_EQ(UnscrambleWv(ReadAll(own1.VoicePath(*changed) + ".wv")), media.Voice);
    // Each kind stored once: the old picture and riddle voice replaced.
    EXPECT_EQ(Scalar("SELECT count(*) FROM WlasneMedia WHERE ID = ?", {word.Id}).toInt(), 4);

    ASSERT_TRUE(own2.Remove(edited.Id));
    EXPECT_EQ(Scalar("SELECT count(*) FROM WlasneMedia").toInt(), 0);
    ASSERT_TRUE(own1.Refresh());
    EXPECT_TRUE(own1.Words().empty());
    EXPECT_TRUE(QDir(own1.FolderPath()).entryList(QDir::Files).isEmpty());
    // Neither program folder got a material of its own.
    for (const TempDir* folder : {&folder1, &folder2})
        EXPECT_TRUE(
            QDir(folder->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// A personal word belongs to the clinic's patient: it is stored with their
// key (a word for everyone with none) and counted for them alone.
TEST_F(OwnMaterialOnClinic, APersonalWordIsTheClinicPatientsAlone)
{
    COwnWord kot = Word("KOT", 1, nowak), dom = Word("DOM", 1);
    ASSERT_TRUE(own1.Save(kot, Media(1))) << own1.LastError().toStdString();
    ASSERT_TRUE(own1.Save(dom, Media(2))) << own1.LastError().toStdString();
    EXPECT_EQ(Scalar("SELECT Pacjent FROM Wlasne WHERE Nazwa = 'KOT'").toInt(), nowak);
    EXPECT_TRUE(Scalar("SELECT Pacjent FROM Wlasne WHERE Nazwa = 'DOM'").isNull());

    ASSERT_TRUE(own2.Refresh());
    EXPECT_EQ(own2.PatientWords(nowak), QStringList{"KOT"});
    EXPECT_TRUE(own2.PatientWords(kowalska).isEmpty());
    CWords words;
    words.SetOwnWords(own2);
    const struct
    {
        int patient;
        int count;
    } cases[] = {{nowak, 2}, {kowalska, 1}, {-1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patient);
        words.SetPatient(c.patient);
        EXPECT_EQ(words.CountWords(CWords::OwnCategory), c.count);
    }
    // A word for a patient who is not in the clinic database is refused.
    COwnWord stray = Word("LAS", 1, kowalska + 100);
    EXPECT_FALSE(own2.Save(stray, Media(3)));
    EXPECT_EQ(own2.FindName("LAS"), nullptr);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Wlasne").toInt(), 2);
}

// A patient's deletion: the personal words go with them (the foreign key),
// or are given to everyone first, as the therapist chose; everyone's words
// and another patient's stay.
TEST_F(OwnMaterialOnClinic, ADeletedPatientsWordsGoWithThemOrToEveryone)
{
    for (const bool toEveryone : {false, true}) {
        SCOPED_TRACE(toEveryone);
        const int patient = AddPatient("Bąk Tomasz");
        COwnWord kot = Word(toEveryone ? "KOT" : "PIES", 1, patient),
                 las = Word(toEveryone ? "LAS" : "DOM", 1, nowak);
        ASSERT_TRUE(own1.Save(kot, Media(1)));
        ASSERT_TRUE(own1.Save(las, Media(2)));
        ASSERT_TRUE(own2.Refresh());
        if (toEveryone) {
            ASSERT_TRUE(own2.ReleasePatient(patient, true)) << own2.LastError().toStdString();
        }
        room2.Execute("DELETE FROM Pacjenci WHERE idPac = ?", {patient});
        ASSERT_TRUE(own2.ReleasePatient(patient, toEveryone)) << own2.LastError().toStdString();
        ASSERT_TRUE(own1.Refresh());
        for (const COwnMaterial* own : {&own1, &own2}) {
            EXPECT_TRUE(own->PatientWords(patient).isEmpty());
            EXPECT_EQ(own->FindName(las.Nazwa)->Pacjent, nowak);
            const COwnWord* left = own->FindName(kot.Nazwa);
            EXPECT_EQ(left != nullptr, toEveryone);
            if (left) {
                EXPECT_EQ(left->Pacjent, COwnWord::Everyone);
            }
        }
        EXPECT_EQ(Scalar("SELECT count(*) FROM WlasneMedia WHERE ID = ?", {kot.Id}).toInt(),
                  toEveryone ? 3 : 0);
    }
}

// A word removed on one workstation while the other edits it is not written
// again by the edit, and the edit's new files are taken back.
TEST_F(OwnMaterialOnClinic, AnEditOfAWordRemovedElsewhereIsRefused)
{
    COwnWord word = Word("KOT");
    ASSERT_TRUE(own1.Save(word, Media(1)));
    ASSERT_TRUE(own2.Refresh());
    ASSERT_TRUE(own1.Remove(word.Id));
    COwnWord edited = *own2.FindName("KOT");
    edited.Grupy = 3;
    const QStringList before = QDir(own2.FolderPath()).entryList(QDir::Files);
    EXPECT_FALSE(own2.Save(edited, Media(4)));
    EXPECT_EQ(own2.LastError(), "Tego słowa nie ma już w bazie własnych materiałów.");
    EXPECT_EQ(QDir(own2.FolderPath()).entryList(QDir::Files), before);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Wlasne").toInt(), 0);
    EXPECT_EQ(Scalar("SELECT count(*) FROM WlasneMedia").toInt(), 0);
}

// A medium larger than any the program stores is never fetched: the reading
// is refused with the reason, and the words read before stay.
TEST_F(OwnMaterialOnClinic, AMediumOverTheCapIsRefusedAndTheWordsReadBeforeStay)
{
    COwnWord kot = Word("KOT");
    ASSERT_TRUE(own1.Save(kot, Media(1)));
    ASSERT_TRUE(own2.Refresh());
    COwnWord pies = Word("PIES");
    ASSERT_TRUE(own1.Save(pies, Media(2)));
    room1.Execute(QString("UPDATE WlasneMedia SET Dane = convert_to(repeat('a', %1), 'UTF8') "
                          "WHERE ID = ? AND Rodzaj = 'G'")
                      .arg(COwnMaterial::MaxMediaBytes + 1),
                  {pies.Id});
    EXPECT_FALSE(own2.Refresh());
    EXPECT_TRUE(own2.LastError().contains("za duża")) << own2.LastError().toStdString();
    ASSERT_EQ(own2.Words().size(), 1u);
    EXPECT_EQ(own2.Words()[0].Nazwa, "KOT");
    EXPECT_TRUE(QFileInfo::exists(own2.VoicePath(own2.Words()[0]) + ".wv"));
}

// Two workstations storing one name: the second is told the name is taken,
// as when it sees the word itself, and its files are taken back.
TEST_F(OwnMaterialOnClinic, ANameStoredElsewhereMeanwhileIsRefusedByName)
{
    COwnWord first = Word("KOT", 1), second = Word("Kot", 2);
    ASSERT_TRUE(own1.Save(first, Media(1)));
    EXPECT_FALSE(own2.Save(second, Media(2)));
    EXPECT_EQ(own2.LastError(), "Słowo KOT jest już wśród własnych materiałów.");
    EXPECT_TRUE(QDir(own2.FolderPath()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(second.Id, 0);
    EXPECT_EQ(Scalar("SELECT Grupy FROM Wlasne").toInt(), 1);
}

// The media copies of a workstation that was killed (and never removed its
// folder) are removed by the next start; a running one's stay.
TEST_F(OwnMaterialOnClinic, AKilledWorkstationsCopiesAreRemovedAtTheNextStart)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const QString left =
        QDir(QDir::tempPath()).filePath(QString("loquena-wlasne-%1-a1B2c3").arg(child));
    ASSERT_TRUE(QDir().mkpath(left));
    ASSERT_TRUE(QFile(left + "/1a2b3c4d-5.jpg").open(QIODevice::WriteOnly));
    COwnMaterial next(folder1.path());
    next.UseClinic(room1);
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(own1.FolderPath()));
    EXPECT_TRUE(
        QFileInfo(next.FolderPath())
            .fileName()
            .startsWith(QString("loquena-wlasne-%1-").arg(QCoreApplication::applicationPid())));
}

} // namespace
