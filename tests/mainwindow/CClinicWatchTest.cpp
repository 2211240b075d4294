// The watch over a clinic's server that went away and came back, on the test
// server: the connection is ended by the server as a restart would.
#include "mainwindow/CClinicWatch.h"
#include "app/CError.h"
#include "common/PgTestServer.h"
#include "common/TempDir.h"
#include "mainwindow/TFormMessage.h"
#include "patients/CPatient.h"
#include "platform/ClinicSchema.h"
#include "statistics/CClinicRecordings.h"
#include "statistics/CKeptTherapies.h"
#include "statistics/CNagrywanie.h"
#include "statistics/CStatistics.h"

#include <QThread>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class ClinicWatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PgTestServer& server = PgTestServer::Instance();
        QString problem;
        conninfo = server.NewDatabase(&problem);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        database = conninfo.mid(conninfo.indexOf("dbname=") + 7);
        patient.SetWorkstation("Sala 1");
        ASSERT_TRUE(patient.Open(conninfo)) << patient.LastError().toStdString();
        statistics.SetKeptFile(dir.file("terapie.json"));
        watch = std::make_unique<CClinicWatch>(
            &patient, &statistics, [this](int kind, const QStringList& rows) {
                told << QString::number(kind) + ": " + rows.join(" | ");
            });
    }

    QString Admin(const QString& sql) { return PgTestServer::Instance().Admin(sql, database); }

    // The server ends the workstation's connection, as a restart would.
    void Restart()
    {
        ASSERT_EQ(PgTestServer::Instance().Admin(
                      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                      database + "' AND pid <> pg_backend_pid()"),
                  "");
        // The workstation finds the loss with its next statement.
        try {
            patient.Save();
        } catch (const CError&) {
        }
        ASSERT_FALSE(patient.StoreReachable());
    }

    // Looks at the connection every few milliseconds, as the timer does.
    void Watch(int times)
    {
        for (int i = 0; i < times; ++i) {
            watch->Check();
            QThread::msleep(20);
        }
    }

    TempDir dir;
    QString conninfo;
    QString database;
    CPatient patient;
    CStatistics statistics{&patient};
    std::unique_ptr<CClinicWatch> watch;
    QStringList told;
};

} // namespace

TEST_F(ClinicWatch, AServerBackWithAnotherVersionsTablesIsToldOnceAndNothingIsWritten)
{
    patient.Add();
    patient.SetName("Nowak Jan");
    Restart();
    ASSERT_EQ(
        Admin(QString("UPDATE loquena_schemat SET wersja = %1").arg(kClinicSchemaVersion + 1)), "");
    patient.SetName("Kowalski Adam");
    Watch(10);
    ASSERT_EQ(told.size(), 2) << told.join("\n").toStdString();
    EXPECT_TRUE(told[0].contains("przerwane")) << told[0].toStdString();
    EXPECT_TRUE(told[1].startsWith(QString::number(TFormMessage::KindError) + ": "));
    EXPECT_TRUE(told[1].contains(QString("wersji %1, a ten program zna tylko wersję %2")
                                     .arg(kClinicSchemaVersion + 1)
                                     .arg(kClinicSchemaVersion)))
        << told[1].toStdString();
    EXPECT_FALSE(patient.StoreReachable());
    EXPECT_EQ(Admin("DO $$BEGIN IF EXISTS (SELECT 1 FROM Pacjenci WHERE NazwiskoImie = "
                    "'Kowalski Adam') THEN RAISE 'zapisany'; END IF; END$$"),
              "");

    // The right tables back: the work goes on and the edit is stored.
    ASSERT_EQ(Admin(QString("UPDATE loquena_schemat SET wersja = %1").arg(kClinicSchemaVersion)),
              "");
    Watch(10);
    EXPECT_TRUE(patient.StoreReachable());
    ASSERT_EQ(told.size(), 3) << told.join("\n").toStdString();
    EXPECT_TRUE(told[2].contains("przywrócone")) << told[2].toStdString();
    EXPECT_EQ(Admin("DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM Pacjenci WHERE NazwiskoImie = "
                    "'Kowalski Adam') THEN RAISE 'brak'; END IF; END$$"),
              "");
}

TEST_F(ClinicWatch, AKeptTherapyOfAGonePatientIsToldWhereItsResultsReallyAre)
{
    struct SCase
    {
        const char* what;
        QByteArray rejected; // what the rejected file holds before; empty: none
        QString told;
    };
    const QString kept = dir.file("terapie.json");
    const QString rejected = dir.file("terapie-odrzucone.json");
    const SCase cases[] = {
        {"damaged rejected file", "[{\"idPac\": 3, \"da", "Wyniki pozostają w pliku: " + kept},
        {"rejected file taken", "", "Wyniki zachowano w pliku: | " + rejected},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(rejected);
        if (!c.rejected.isEmpty()) {
            QFile file(rejected);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.rejected);
        }
        SKeptTherapy therapy;
        therapy.database = conninfo;
        therapy.patientId = 999;
        therapy.patientName = "Żak Łukasz";
        therapy.date = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
        ASSERT_TRUE(CKeptTherapies(kept).Write({therapy}));
        told.clear();
        // A start: the kept therapies are stored once the program shows.
        watch = std::make_unique<CClinicWatch>(
            &patient, &statistics,
            [this](int, const QStringList& rows) { told << rows.join(" | "); });
        watch->Check();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains("Żak Łukasz, 14.03.2026 09:26")) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(c.told)) << told[0].toStdString();
    }
    EXPECT_TRUE(CKeptTherapies(kept).Read().empty());
}

// The active patient deleted on another workstation while this one was cut
// off: like a patient another workstation took, it is no longer active, the
// therapist is told, and the work goes on.
TEST_F(ClinicWatch, AnActivePatientDeletedElsewhereDuringTheOutageIsLetGoAndTheWorkGoesOn)
{
    patient.Add();
    patient.SetName("Nowak Jan");
    patient.Save();
    const int id = patient.ActiveId();
    Restart();
    ASSERT_EQ(Admin(QString("DELETE FROM Pacjenci WHERE idPac = %1").arg(id)), "");
    patient.SetDescription("zmiana po przerwaniu");
    Watch(10);
    ASSERT_EQ(told.size(), 2) << told.join("\n").toStdString();
    EXPECT_TRUE(told[1].contains("\u201eNowak Jan\u201d został w tym czasie usunięty"))
        << told[1].toStdString();
    EXPECT_TRUE(patient.StoreReachable());
    EXPECT_EQ(patient.ActiveId(), -1);
    patient.Add();
    patient.SetName("Kowalska Anna");
    EXPECT_NO_THROW(patient.Save());
    EXPECT_EQ(Admin("DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM Pacjenci WHERE NazwiskoImie = "
                    "'Kowalska Anna') THEN RAISE 'brak'; END IF; END$$"),
              "");
}

// A connection string that turns TLS off is obeyed, and the therapist is told
// at the start that the connection is not protected.
TEST_F(ClinicWatch, AConnectionWithoutTlsIsToldOfAtTheStart)
{
    qputenv("PGPASSFILE", PgTestServer::Instance().PasswordFile().toUtf8());
    CPatient plain;
    plain.SetWorkstation("Sala 2");
    const bool opened =
        plain.Open(QString("host=127.0.0.1 port=%1 user=loquena dbname=%2 sslmode=disable")
                       .arg(PgTestServer::Instance().Port())
                       .arg(database));
    qunsetenv("PGPASSFILE");
    ASSERT_TRUE(opened) << plain.LastError().toStdString();
    CStatistics plainStatistics(&plain);
    plainStatistics.SetKeptFile(dir.file("inne.json"));
    QStringList plainTold;
    CClinicWatch plainWatch(&plain, &plainStatistics, [&](int kind, const QStringList& rows) {
        plainTold << QString::number(kind) + ": " + rows.join(" | ");
    });
    plainWatch.Check();
    ASSERT_EQ(plainTold.size(), 1);
    EXPECT_TRUE(plainTold[0].contains("nie jest szyfrowane")) << plainTold[0].toStdString();
    // The connection the tests use (the server's socket) is not told of.
    watch->Check();
    EXPECT_TRUE(told.isEmpty()) << told.join("\n").toStdString();
}

// A recording made while the server is away is kept here and stored once it
// is back, and the therapist is told.
TEST_F(ClinicWatch, ARecordingKeptDuringTheOutageIsStoredWhenTheServerIsBack)
{
    patient.Add();
    QTreeWidget rows;
    rows.setColumnCount(14);
    statistics.Reset();
    statistics.SaveTherapy(patient.ActiveId(), &rows);
    const int idStat = statistics.IdStat();
    ASSERT_GT(idStat, 0);
    const QByteArray wave = CNagrywanie::EmptyWave() + QByteArray(500, 'x');
    ASSERT_TRUE(CNagrywanie::WriteWholeFile(statistics.UtteranceFileName(), wave));
    Restart();
    EXPECT_FALSE(statistics.KeepRecording('W'));
    ASSERT_TRUE(statistics.KeepRecordingAside('W'));
    Watch(10);
    ASSERT_EQ(told.size(), 3) << told.join("\n").toStdString();
    EXPECT_TRUE(told[2].contains("Nagrania przechowane na tym stanowisku"))
        << told[2].toStdString();
    EXPECT_TRUE(told[2].contains("(liczba: 1)")) << told[2].toStdString();
    EXPECT_EQ(CClinicRecordings::Get(*patient.Connection(), idStat, 'W'), wave);
}
