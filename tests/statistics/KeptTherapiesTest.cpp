// Therapies finished while the clinic's server is away: kept in a file on the
// workstation and stored, each exactly once, when the server is back. On a
// server of the test's own, stopped at once as in a crash and started again.
#include "common/PgOwnServerFixture.h"
#include "common/TempDir.h"
#include "patients/CPatient.h"
#include "patients/CTherapySettings.h"
#include "platform/CDbConnection.h"
#include "platform/CDbQuery.h"
#include "statistics/CKeptTherapies.h"
#include "statistics/CStatistics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTreeWidget>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

// A kept therapy for a database other than the test server's; the date has milliseconds, and the
// mask has bits 0 and 8 set to match its two exercise rows, whose fields the tests read back as
// rozw 8 and pomoc 50 in the first row and czas 40 in the second.
SKeptTherapy Sample(int patientId, const QString& name)
{
    SKeptTherapy therapy;
    therapy.database = "host=/tmp/x port=5 dbname=klinika";
    therapy.patientId = patientId;
    therapy.patientName = name;
    therapy.date = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53, 589));
    therapy.chosenMask = 0b100000001;
    therapy.exercises = {{0, 10, 8, 3, 50, 6595}, {8, 1, 0, 0, 0, 40}};
    return therapy;
}

} // namespace

TEST(KeptTherapies, KeptWholeForTheUserOnlyAndADamagedFileIsNeverWrittenOver)
{
    TempDir dir;
    CKeptTherapies kept(dir.file("dane/terapie.json"));
    // A file not yet written reads as no therapies.
    EXPECT_TRUE(kept.Read().empty());
    ASSERT_TRUE(kept.Add(Sample(3, "Żółć Łucja")));
    ASSERT_TRUE(kept.Add(Sample(4, "Nowak Jan")));
    const std::vector<SKeptTherapy> back = kept.Read();
    ASSERT_EQ(back.size(), 2u);
    const SKeptTherapy& first = back.front();
    EXPECT_EQ(first.database, Sample(3, "").database);
    EXPECT_EQ(first.patientId, 3);
    EXPECT_EQ(first.patientName, "Żółć Łucja");
    EXPECT_EQ(first.date, Sample(3, "").date); // to the millisecond: it tells the therapy apart
    EXPECT_EQ(first.chosenMask, 0b100000001);
    ASSERT_EQ(first.exercises.size(), 2u);
    EXPECT_EQ(first.exercises[0].rozw, 8);
    EXPECT_EQ(first.exercises[0].pomoc, 50);
    EXPECT_EQ(first.exercises[1].czas, 40);
    // The kept file must be readable and writable by its owner only.
    struct stat status
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(kept.Path()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Beside it only the lock that two programs sharing the file take.
    EXPECT_EQ(QDir(dir.file("dane")).entryList(QDir::Files),
              (QStringList{"terapie.json", "terapie.json.lock"}));

    QFile file(kept.Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A cut-off JSON text stands for a damaged file.
    file.write("[{\"idPac\": 3, \"da");
    file.close();
    bool readable = true;
    // Read reports through the flag that the file could not be read, and returns nothing.
    EXPECT_TRUE(kept.Read(&readable).empty());
    EXPECT_FALSE(readable);
    // Adding to a damaged file fails and leaves its bytes exactly as they were, so what is in it
    // can still be recovered by hand.
    EXPECT_FALSE(kept.Add(Sample(5, "")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[{\"idPac\": 3, \"da");

    // Writing an empty list removes the file instead of leaving an empty one.
    EXPECT_TRUE(kept.Write({}));
    EXPECT_FALSE(QFile::exists(kept.Path()));
}

TEST(KeptTherapies, TwoProgramsAddingToOneFileAtOnceLoseNothing)
{
    TempDir dir;
    const QString path = dir.file("terapie.json");
    constexpr int kEach = 40;
    // Each thread adds 40 therapies with its own ids and keys; with the lock beside the file, an
    // update lost between the two would show as fewer than 80 entries.
    auto add = [&](int first) {
        // Each its own list of the file, as two programs have.
        CKeptTherapies kept(path);
        for (int i = 0; i < kEach; ++i) {
            SKeptTherapy therapy = Sample(first + i, "");
            therapy.key = QString::number(first + i);
            EXPECT_TRUE(kept.Add(therapy));
        }
    };
    std::thread other(add, 1000);
    add(0);
    other.join();
    EXPECT_EQ(CKeptTherapies(path).Read().size(), std::size_t(2 * kEach));
    // The same therapy twice is kept once.
    SKeptTherapy again = Sample(0, "");
    again.key = "0";
    EXPECT_TRUE(CKeptTherapies(path).Add(again));
    EXPECT_EQ(CKeptTherapies(path).Read().size(), std::size_t(2 * kEach));
}

namespace {

// Runs on a server of the test's own that can be halted and resumed; one saved patient is active,
// and kept and rejected files go in the temporary folder.
class KeptOnClinic : public PgOwnServerFixture
{
protected:
    void SetUp() override
    {
        PgOwnServerFixture::SetUp();
        // Without the server from the base fixture there is nothing to open.
        if (HasFatalFailure())
            return;
        patient.SetWorkstation("Sala 2");
        ASSERT_TRUE(patient.Open(conninfo)) << patient.LastError().toStdString();
        patient.Add();
        patient.SetName("Źdźbło Ścibor");
        patient.Save();
        statistics.SetKeptFile(dir.file("terapie.json"));
        list.setColumnCount(14);
    }

    // Finishes a therapy of WY and PP for the active patient.
    CStatistics::ESaved Finish(int solved = 8)
    {
        CTherapySettings settings;
        settings.SetSelected(0, true);
        settings.SetSelected(8, true);
        statistics.Reset(&settings);
        statistics.Get_P_StatEx(0)->Rozw = solved;
        statistics.Get_P_StatEx(8)->Czas = 40;
        return statistics.SaveTherapy(patient.ActiveId(), &list);
    }

    void Reconnect()
    {
        // Up to 500 tries, 20 ms apart, about ten seconds for the resumed server to take
        // connections.
        for (int i = 0; i < 500 && !patient.Reconnect(); ++i)
            QThread::msleep(20);
        ASSERT_TRUE(patient.StoreReachable());
    }

    qint64 Count(const QString& sql)
    {
        // The first column of the first result row, as an integer.
        CDbQuery query(patient.Connection());
        query.SetSQL(sql);
        query.Open();
        return query.Fields(0).AsInteger();
    }

    // Every stored therapy has both its exercise rows, none is half there.
    void ExpectWhole(qint64 therapies)
    {
        EXPECT_EQ(Count("SELECT count(*) FROM Statystyki"), therapies);
        EXPECT_EQ(Count("SELECT count(*) FROM Cwiczenia"), 2 * therapies);
        EXPECT_EQ(Count("SELECT count(*) FROM Statystyki s WHERE (SELECT count(*) FROM "
                        "Cwiczenia c WHERE c.idStat = s.idStat) <> 2"),
                  0);
    }

    // `statistics` is declared after `patient`, so it is built after it and destroyed before it.
    TempDir dir;
    CPatient patient;
    CStatistics statistics{&patient};
    QTreeWidget list;
};

} // namespace

TEST_F(KeptOnClinic, ATherapyFinishedWhileTheServerIsAwayIsStoredOnceWhenItComesBack)
{
    // The first therapy is stored and listed; the second, finished with the server halted, is kept
    // in the file and not listed.
    ASSERT_EQ(Finish(), CStatistics::ESaved::Stored);
    ASSERT_TRUE(server->Halt());
    EXPECT_EQ(Finish(7), CStatistics::ESaved::Kept);
    EXPECT_EQ(list.topLevelItemCount(), 1) << "a therapy not stored is listed";
    EXPECT_EQ(CKeptTherapies(dir.file("terapie.json")).Read().size(), 1u);
    // Nothing can be stored while the server is away; the therapy waits.
    EXPECT_EQ(statistics.StoreKept().stored, 0);

    ASSERT_TRUE(server->Resume());
    Reconnect();
    // The reconnection has not lost the active patient.
    EXPECT_EQ(patient.TakeLostPatient(), QString());
    const CStatistics::SKeptOutcome outcome = statistics.StoreKept();
    EXPECT_EQ(outcome.stored, 1);
    EXPECT_EQ(outcome.waiting, 0);
    EXPECT_TRUE(outcome.lost.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.file("terapie.json")));
    ExpectWhole(2);
    EXPECT_EQ(Count("SELECT count(*) FROM Cwiczenia WHERE Cw = 0 AND Rozw = 7"), 1);
    // Storing again finds nothing left and adds no rows.
    EXPECT_EQ(statistics.StoreKept().stored, 0);
    ExpectWhole(2);
}

TEST_F(KeptOnClinic, OneThatReachedTheDatabaseBeforeIsNotStoredAgainAndOneOfAGonePatientIsTold)
{
    ASSERT_EQ(Finish(), CStatistics::ESaved::Stored);
    CDbQuery stored(patient.Connection());
    stored.SetSQL("SELECT Data FROM Statystyki");
    stored.Open();
    // As if the server had stored it and the answer was lost with the line.
    SKeptTherapy twice = Sample(patient.ActiveId(), "Źdźbło Ścibor");
    twice.database = conninfo;
    twice.date = stored.Fields(0).AsDateTime();
    // A patient id the database lacks: given up, named in `lost` by name, day and minute, and
    // moved to the rejected file.
    SKeptTherapy orphan = Sample(patient.ActiveId() + 100, "Żak Łukasz");
    orphan.database = conninfo;
    // Keeps Sample's database string, not this server's, so it is left in the kept file.
    SKeptTherapy elsewhere = Sample(patient.ActiveId(), "Źdźbło Ścibor");
    CKeptTherapies kept(dir.file("terapie.json"));
    ASSERT_TRUE(kept.Write({twice, orphan, elsewhere}));

    const CStatistics::SKeptOutcome outcome = statistics.StoreKept();
    EXPECT_EQ(outcome.stored, 1);
    EXPECT_EQ(outcome.waiting, 0);
    EXPECT_EQ(outcome.lost, QStringList{"Żak Łukasz, 14.03.2026 09:26"});
    ExpectWhole(1);
    // Given up, but its results are not thrown away.
    const std::vector<SKeptTherapy> rejected = CKeptTherapies(outcome.rejectedFile).Read();
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected.front().patientName, "Żak Łukasz");
    // Another clinic database's therapy waits for it.
    const std::vector<SKeptTherapy> left = kept.Read();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().database, elsewhere.database);
}

TEST_F(KeptOnClinic, AServerStoppedDuringSavesLeavesEveryTherapyWholeOnceOrKept)
{
    std::atomic<bool> halted{false};
    // The halt comes while the loop below is saving, so some saves meet a server going away
    // mid-save.
    std::thread stopper([&] {
        QThread::msleep(300);
        halted = server->Halt();
    });
    int stored = 0;
    int keptCount = 0;
    // Saves go on until the server is halted and at least two therapies were kept, up to 2000
    // times.
    for (int i = 0; i < 2000 && (!halted || keptCount < 2); ++i) {
        const CStatistics::ESaved saved = Finish(i % 10);
        stored += saved == CStatistics::ESaved::Stored;
        keptCount += saved == CStatistics::ESaved::Kept;
        // Every save is either stored or kept; none is reported as not stored.
        ASSERT_NE(saved, CStatistics::ESaved::NotStored);
    }
    stopper.join();
    ASSERT_TRUE(halted);
    EXPECT_EQ(list.topLevelItemCount(), stored);
    ASSERT_TRUE(server->Resume());
    Reconnect();
    const CStatistics::SKeptOutcome outcome = statistics.StoreKept();
    // Every kept therapy counts as stored, whether it is written now or found already there.
    EXPECT_EQ(outcome.stored, keptCount);
    // A therapy whose answer was lost may be found stored already: once.
    ExpectWhole(stored + keptCount);
}

TEST_F(KeptOnClinic, OneWhosePatientIsBeingDeletedIsRejectedNeverStoredAsRowsOfNobody)
{
    CDbConnection other;
    other.Connect(conninfo);
    // The patient is added through a second connection, which also deletes it below.
    other.Execute("INSERT INTO Pacjenci (NazwiskoImie) VALUES ('Żak Łukasz')");
    const int gone = int(Count("SELECT max(idPac) FROM Pacjenci"));
    SKeptTherapy therapy = Sample(gone, "Żak Łukasz");
    therapy.database = conninfo;
    ASSERT_TRUE(CKeptTherapies(dir.file("terapie.json")).Write({therapy}));

    // Another workstation deletes the patient while the therapy is stored.
    other.BeginTransaction();
    other.Execute("DELETE FROM Pacjenci WHERE idPac=?", {gone});
    CStatistics::SKeptOutcome outcome;
    std::thread storing([&] { outcome = statistics.StoreKept(); });
    QThread::msleep(500);
    other.Commit();
    storing.join();

    // The therapy goes to the rejected file only: no rows without a patient, and the kept file is
    // emptied.
    EXPECT_EQ(outcome.stored, 0);
    EXPECT_EQ(outcome.lost, QStringList{"Żak Łukasz, 14.03.2026 09:26"});
    EXPECT_EQ(Count("SELECT count(*) FROM Statystyki"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM Cwiczenia"), 0);
    EXPECT_EQ(CKeptTherapies(outcome.rejectedFile).Read().size(), 1u);
    EXPECT_TRUE(CKeptTherapies(dir.file("terapie.json")).Read().empty());
}

TEST_F(KeptOnClinic, OneOfAGonePatientStaysKeptWhenTheRejectedFileCannotTakeIt)
{
    struct SCase
    {
        const char* what;
        std::function<void(const QString& rejected)> spoil;
    };
    // A damaged rejected file, and a folder standing at its path.
    const SCase cases[] = {
        {"damaged",
         [](const QString& rejected) {
             QFile file(rejected);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("[{\"idPac\": 3, \"da");
         }},
        {"not writable", [](const QString& rejected) { ASSERT_TRUE(QDir().mkpath(rejected)); }},
    };
    SKeptTherapy orphan = Sample(patient.ActiveId() + 100, "Żak Łukasz");
    orphan.database = conninfo;
    const QString rejected = dir.file("terapie-odrzucone.json");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the file and the folder form of the previous case are cleared first.
        QFile::remove(rejected);
        QDir(rejected).removeRecursively();
        c.spoil(rejected);
        CKeptTherapies kept(dir.file("terapie.json"));
        ASSERT_TRUE(kept.Write({orphan}));
        const CStatistics::SKeptOutcome outcome = statistics.StoreKept();
        EXPECT_TRUE(outcome.lost.isEmpty());
        // Not listed as lost: reported as not moved, and still in the kept file.
        EXPECT_EQ(outcome.unrejected, QStringList{"Żak Łukasz, 14.03.2026 09:26"});
        ASSERT_EQ(kept.Read().size(), 1u) << "dropped";
        EXPECT_EQ(kept.Read().front().patientName, "Żak Łukasz");
    }
    // Once the rejected file takes it, it leaves the kept file.
    QDir(rejected).removeRecursively();
    // With the folder gone the rejected file takes the therapy, which then leaves the kept file.
    const CStatistics::SKeptOutcome outcome = statistics.StoreKept();
    EXPECT_EQ(outcome.lost.size(), 1);
    EXPECT_TRUE(outcome.unrejected.isEmpty());
    EXPECT_TRUE(CKeptTherapies(dir.file("terapie.json")).Read().empty());
    EXPECT_EQ(CKeptTherapies(rejected).Read().size(), 1u);
}

TEST_F(KeptOnClinic, TwoProgramsSharingTheKeptFileStoreEachTherapyOnce)
{
    constexpr int kKept = 30;
    std::vector<SKeptTherapy> therapies;
    // Distinct keys and dates one second apart make 30 different therapies.
    for (int i = 0; i < kKept; ++i) {
        SKeptTherapy therapy = Sample(patient.ActiveId(), "Źdźbło Ścibor");
        therapy.database = conninfo;
        therapy.key = QString("klucz-%1").arg(i);
        therapy.date = therapy.date.addSecs(i);
        therapies.push_back(therapy);
    }
    ASSERT_TRUE(CKeptTherapies(dir.file("terapie.json")).Write(therapies));
    // The second program on another computer, with the same home folder.
    CPatient second;
    second.SetWorkstation("Sala 3");
    ASSERT_TRUE(second.Open(conninfo)) << second.LastError().toStdString();
    CStatistics secondStatistics{&second};
    secondStatistics.SetKeptFile(dir.file("terapie.json"));

    CStatistics::SKeptOutcome outcomes[2];
    // Both programs store from the same kept file at once; together they store each therapy once,
    // and nothing is left.
    std::thread other([&] { outcomes[1] = secondStatistics.StoreKept(); });
    outcomes[0] = statistics.StoreKept();
    other.join();
    EXPECT_EQ(outcomes[0].stored + outcomes[1].stored, kKept);
    ExpectWhole(kKept);
    EXPECT_TRUE(CKeptTherapies(dir.file("terapie.json")).Read().empty());
}

TEST_F(KeptOnClinic, AKeptTherapyIsStoredHoweverTheConnectionStringIsSpelled)
{
    ASSERT_TRUE(server->Halt());
    ASSERT_EQ(Finish(7), CStatistics::ESaved::Kept);
    ASSERT_TRUE(server->Resume());
    CKeptTherapies kept(dir.file("terapie.json"));
    std::vector<SKeptTherapy> therapies = kept.Read();
    ASSERT_EQ(therapies.size(), 1u);
    // Kept before the database was named by its server: its connection
    // string with sslmode added since, and another database's.
    SKeptTherapy before = Sample(patient.ActiveId(), "Źdźbło Ścibor");
    // The same database spelled with sslmode added; it is stored together with the therapy kept
    // just above.
    before.database = conninfo + " sslmode=disable";
    SKeptTherapy elsewhere = before;
    // Another database name: left in the kept file, as is the one of another server.
    elsewhere.database = conninfo + "_inna";
    elsewhere.date = elsewhere.date.addSecs(1);
    SKeptTherapy otherServer = before;
    otherServer.database = "pg:1/klinika";
    otherServer.key = "z-innego-serwera";
    therapies.insert(therapies.end(), {before, elsewhere, otherServer});
    ASSERT_TRUE(kept.Write(therapies));

    // The next start names the same database in other words.
    CPatient next;
    next.SetWorkstation("Sala 2");
    // The next start connects with application_name added; that spelling too names the same
    // database.
    ASSERT_TRUE(next.Open(Respelled("application_name=inny"))) << next.LastError().toStdString();
    CStatistics nextStatistics{&next};
    nextStatistics.SetKeptFile(dir.file("terapie.json"));
    const CStatistics::SKeptOutcome outcome = nextStatistics.StoreKept();
    EXPECT_EQ(outcome.stored, 2);
    EXPECT_EQ(outcome.waiting, 0);
    const std::vector<SKeptTherapy> left = kept.Read();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].database, elsewhere.database);
    EXPECT_EQ(left[1].database, otherServer.database);
    // `patient` lost its connection when the server was halted and needs it again to count the
    // rows.
    Reconnect();
    ExpectWhole(2);
}

// A therapy ended just after another workstation deleted its patient, on a
// sound connection: its results go to the rejected file, as those of a kept
// therapy of a gone patient do, never as rows of nobody, and the workstation
// is left without the patient. When that file cannot take them nothing says
// they were kept.
TEST_F(KeptOnClinic, ATherapyWhosePatientWasJustDeletedElsewhereGoesToTheRejectedFile)
{
    // ForgetDeletedActive returns false for a patient still in the database, and the active
    // patient stays.
    EXPECT_FALSE(patient.ForgetDeletedActive()) << "a patient still there is kept";
    EXPECT_NE(patient.ActiveId(), -1);
    const struct
    {
        const char* what;
        bool writable;
        CStatistics::ESaved saved;
    } cases[] = {{"the rejected file takes it", true, CStatistics::ESaved::Rejected},
                 {"it cannot", false, CStatistics::ESaved::NotStored}};
    // The rejected file lies beside the kept file.
    const QString rejected = statistics.RejectedFile();
    ASSERT_EQ(rejected, dir.file("terapie-odrzucone.json"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(rejected);
        // A folder at the rejected file's path makes it impossible to write, which must yield
        // NotStored.
        if (!c.writable) {
            ASSERT_TRUE(QDir().mkpath(rejected));
        }
        patient.Add();
        patient.SetName("Żak Łukasz");
        patient.Save();
        const int gone = patient.ActiveId();
        CDbConnection other;
        other.Connect(conninfo);
        // The active patient is deleted through another connection, so the next save finds it gone
        // on a working connection.
        other.Execute("DELETE FROM Pacjenci WHERE idPac=?", {gone});
        const int listed = list.topLevelItemCount();

        EXPECT_EQ(Finish(), c.saved);
        // Neither case lists the therapy, stores a row or writes the kept file.
        EXPECT_EQ(list.topLevelItemCount(), listed);
        EXPECT_EQ(Count("SELECT count(*) FROM Statystyki"), 0);
        EXPECT_FALSE(QFile::exists(dir.file("terapie.json")));
        if (c.writable) {
            const std::vector<SKeptTherapy> therapies = CKeptTherapies(rejected).Read();
            ASSERT_EQ(therapies.size(), 1u);
            EXPECT_EQ(therapies.front().patientName, "Żak Łukasz");
            EXPECT_EQ(therapies.front().patientId, gone);
        }
        // Only after the failed save does ForgetDeletedActive drop the patient and report it lost
        // as deleted.
        EXPECT_TRUE(patient.ForgetDeletedActive());
        EXPECT_EQ(patient.ActiveId(), -1);
        bool deleted = false;
        EXPECT_EQ(patient.TakeLostPatient(&deleted), "Żak Łukasz");
        EXPECT_TRUE(deleted);
        QDir(rejected).removeRecursively();
    }
    // With the server away nothing is forgotten, nor thrown.
    patient.Add();
    ASSERT_TRUE(server->Halt());
    // With the server unreachable a missing patient cannot be told from a deleted one, so the
    // active patient stays.
    EXPECT_FALSE(patient.ForgetDeletedActive());
    EXPECT_NE(patient.ActiveId(), -1);
    ASSERT_TRUE(server->Resume());
}
