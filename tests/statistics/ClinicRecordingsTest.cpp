// The recordings of a clinic database: fetched as they are stored, with a
// cap on their size, and kept on the workstation while the server is away.
#include "app/CError.h"
#include "common/PatientDbFixture.h"
#include "common/PgOwnServerFixture.h"
#include "patients/CPatient.h"
#include "platform/CDbConnection.h"
#include "statistics/CClinicRecordings.h"
#include "statistics/CNagrywanie.h"
#include "statistics/CStatistics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class ClinicRecordingSize : public PatientDbTest
{
};

INSTANTIATE_ON_CLINIC_STORE(ClinicRecordingSize);

QByteArray Wave(int samples)
{
    QByteArray bytes = CNagrywanie::EmptyWave();
    for (int i = 0; i < samples; ++i)
        bytes.append(char(i * 37 % 256));
    return bytes;
}

mode_t Mode(const QString& path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}

} // namespace

// A value larger than any recording the program makes is refused both ways;
// one stored by other means never crosses the network whole.
TEST_P(ClinicRecordingSize, ARecordingIsFetchedAsStoredAndOneOverTheCapIsRefused)
{
    CDbConnection connection;
    connection.Connect(path);
    // A recording belongs to a therapy.
    const QString database = path.mid(path.indexOf("dbname=") + 7);
    ASSERT_EQ(PgTestServer::Instance().Admin("INSERT INTO Pacjenci (idPac) VALUES (1)", database),
              "");
    ASSERT_EQ(PgTestServer::Instance().Admin("INSERT INTO Statystyki (idStat, idPac, Data) VALUES "
                                             "(5, 1, 'x'), (6, 1, 'x'), (7, 1, 'x')",
                                             database),
              "");
    const QByteArray wave = Wave(70000);
    CClinicRecordings::Put(connection, 5, 'W', wave);
    EXPECT_EQ(CClinicRecordings::Get(connection, 5, 'W'), wave);
    CClinicRecordings::Put(connection, 5, 'K', QByteArray(""));
    const QByteArray empty = CClinicRecordings::Get(connection, 5, 'K');
    EXPECT_FALSE(empty.isNull()) << "an empty recording is still one";
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(CClinicRecordings::Get(connection, 6, 'W').isNull());

    const qint64 over = CClinicRecordings::kMaxBytes + 1;
    EXPECT_THROW(CClinicRecordings::Put(connection, 6, 'W', QByteArray(over, 'a')), CError);
    ASSERT_EQ(PgTestServer::Instance().Admin(
                  QString("INSERT INTO Nagrania (idStat, Rodzaj, Dane) VALUES (7, 'W', "
                          "convert_to(repeat('a', %1), 'UTF8'))")
                      .arg(over),
                  database),
              "");
    try {
        CClinicRecordings::Get(connection, 7, 'W');
        ADD_FAILURE() << "a recording over the cap was fetched";
    } catch (const CError& error) {
        EXPECT_TRUE(error.Message().contains("za duża")) << error.Message().toStdString();
    }
    EXPECT_TRUE(connection.IsAlive());
}

namespace {

class ClinicRecordingAway : public PgOwnServerFixture
{
protected:
    // A therapy stored, then its utterance `wave` recorded with the server
    // stopped: kept aside on the workstation. The therapy's id.
    int RecordWhileAway(const QByteArray& wave)
    {
        CPatient room;
        room.SetWorkstation("Sala 1");
        EXPECT_TRUE(room.Open(conninfo)) << room.LastError().toStdString();
        room.Add();
        CStatistics stats(&room);
        stats.SetKeptFile(keptFile);
        QTreeWidget rows;
        rows.setColumnCount(14);
        stats.Reset();
        stats.SaveTherapy(room.ActiveId(), &rows);
        EXPECT_GT(stats.IdStat(), 0);
        EXPECT_TRUE(CNagrywanie::WriteWholeFile(stats.UtteranceFileName(), wave));
        EXPECT_TRUE(server->Halt());
        EXPECT_FALSE(stats.KeepRecording('W'));
        EXPECT_TRUE(stats.KeepRecordingAside('W'));
        return stats.IdStat();
    }

    TempDir dir;
    const QString keptFile = dir.file("dane/terapie.json");
    const QString folder = dir.file("dane/nagrania-do-zapisania");
};

} // namespace

// Recorded while the server is away: kept on the workstation (0600 in a 0700
// folder), not lost when the program ends, and stored once the server is back
// at the next start.
TEST_F(ClinicRecordingAway, ARecordingMadeWhileTheServerIsAwayIsKeptAndStoredLater)
{
    const QByteArray wave = Wave(3000);
    const int idStat = RecordWhileAway(wave);
    ASSERT_FALSE(HasFailure());
    const QStringList kept = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(Mode(folder + "/" + kept.front()), 0600u);

    ASSERT_TRUE(server->Resume());
    CPatient room;
    room.SetWorkstation("Sala 1");
    ASSERT_TRUE(room.Open(conninfo)) << room.LastError().toStdString();
    CStatistics stats(&room);
    stats.SetKeptFile(keptFile);
    QStringList rejected;
    EXPECT_EQ(stats.StoreKeptRecordings(&rejected), 1);
    EXPECT_TRUE(rejected.isEmpty());
    EXPECT_EQ(CClinicRecordings::Get(*room.Connection(), idStat, 'W'), wave);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(stats.StoreKeptRecordings(&rejected), 0) << "stored twice";
}

// A recording kept for the database as its server names it: the next start
// with the connection string spelled otherwise (sslmode added, as the README
// advises) stores it; one kept for another server's database stays kept.
TEST_F(ClinicRecordingAway, ARecordingKeptUnderOneSpellingOfTheConnectionStringIsStoredUnderAnother)
{
    const QByteArray wave = Wave(2000);
    const int idStat = RecordWhileAway(wave);
    ASSERT_FALSE(HasFailure());
    const QString otherServer =
        folder + QString("/%1_%2_W.wav")
                     .arg(QString::fromLatin1(QByteArray("pg:1/klinika").toHex()))
                     .arg(idStat);
    ASSERT_TRUE(CNagrywanie::WriteWholeFile(otherServer, Wave(10)));

    ASSERT_TRUE(server->Resume());
    CPatient room;
    room.SetWorkstation("Sala 2");
    ASSERT_TRUE(room.Open(Respelled("sslmode=prefer"))) << room.LastError().toStdString();
    CStatistics stats(&room);
    stats.SetKeptFile(keptFile);
    QStringList rejected;
    EXPECT_EQ(stats.StoreKeptRecordings(&rejected), 1);
    EXPECT_TRUE(rejected.isEmpty());
    EXPECT_EQ(CClinicRecordings::Get(*room.Connection(), idStat, 'W'), wave);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(otherServer).fileName()});
}
