// A clinic connection whose server goes away during work and comes back: on
// a server of the test's own, stopped at once as in a crash and started again.
#include "app/CError.h"
#include "common/PgOwnServerFixture.h"
#include "common/TcpProxy.h"
#include "platform/CPgBackend.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class PgReconnect : public PgOwnServerFixture
{
protected:
    // Stops the server and starts it again, `backend` finding the loss.
    static void Restart(CPgBackend& backend)
    {
        ASSERT_TRUE(server->Halt());
        EXPECT_THROW(backend.Select("SELECT 1", {}, "test"), CError);
        EXPECT_FALSE(backend.Alive());
        ASSERT_TRUE(server->Resume());
    }

    static qint64 Count(CPgBackend& backend, const QString& sql)
    {
        return backend.Select(sql, {}, "test").rows.front().value(0).toLongLong();
    }

    // The test's database over TCP (TLS) as the owner, through port `port`
    // of this computer, by its name: the name is looked up at every
    // connection.
    QString OverTcp(int port) const
    {
        return QString("host=localhost port=%1 user=loquena dbname=%2")
            .arg(port)
            .arg(conninfo.mid(conninfo.indexOf("dbname=") + 7));
    }

    void SetUp() override
    {
        PgOwnServerFixture::SetUp();
        qputenv("PGPASSFILE", server->PasswordFile().toUtf8());
    }
    void TearDown() override { qunsetenv("PGPASSFILE"); }
};

} // namespace

TEST_F(PgReconnect, ComesBackWithItsLocksAndChannelsAndNeverWaitsWhileTheServerIsAway)
{
    CPgBackend room1(conninfo, "Sala 1");
    ASSERT_TRUE(room1.TryLock(7, 42));
    room1.Listen("zmiany");
    ASSERT_TRUE(server->Halt());
    EXPECT_THROW(room1.Select("SELECT 1", {}, "test"), CError);
    // While the server is away, each step gives up at once.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(room1.PollReconnect(), CPgBackend::EReconnect::Connected);
    EXPECT_FALSE(room1.Reconnect(300));
    ASSERT_TRUE(server->Resume());
    ASSERT_TRUE(room1.Reconnect(10000));
    EXPECT_TRUE(room1.Alive());
    EXPECT_TRUE(room1.TakeLostLocks().isEmpty());

    CPgBackend room3(conninfo, "Sala 3");
    EXPECT_FALSE(room3.TryLock(7, 42)) << "the lock was not taken again";
    EXPECT_EQ(room3.LockHolder(7, 42), "Sala 1");
    room3.Notify("zmiany", "dodany 5");
    QStringList notices;
    for (int i = 0; i < 250 && notices.isEmpty(); ++i) {
        QThread::msleep(20);
        notices = room1.TakeNotices();
    }
    EXPECT_EQ(notices, QStringList{"dodany 5"}) << "LISTEN was not taken again";
    room1.Unlock(7, 42);
    EXPECT_TRUE(room3.TryLock(7, 42));
}

TEST_F(PgReconnect, ALockAnotherTookMeanwhileIsReportedLost)
{
    CPgBackend room1(conninfo, "Sala 1");
    ASSERT_TRUE(room1.TryLock(7, 42));
    ASSERT_TRUE(room1.TryLock(7, 43));
    Restart(room1);
    CPgBackend room3(conninfo, "Sala 3");
    ASSERT_TRUE(room3.TryLock(7, 42));
    ASSERT_TRUE(room1.Reconnect(10000));
    const QList<QPair<int, int>> lost = room1.TakeLostLocks();
    EXPECT_EQ(lost, (QList<QPair<int, int>>{{7, 42}}));
    EXPECT_TRUE(room1.TakeLostLocks().isEmpty());
    EXPECT_EQ(room3.LockHolder(7, 43), "Sala 1");
    EXPECT_EQ(room1.LockHolder(7, 42), "Sala 3");
}

TEST_F(PgReconnect, ATransactionCutByTheLossIsNeverContinuedOnTheNewConnection)
{
    CPgBackend room1(conninfo, "Sala 1");
    room1.Execute("CREATE TABLE t (a int)", {}, "test");
    for (const bool change : {false, true}) {
        // A transaction of the caller's, and one change with a savepoint.
        const bool outermost = change ? room1.BeginChange("test") : (room1.Begin(), true);
        room1.Execute("INSERT INTO t VALUES (1)", {}, "test");
        Restart(room1);
        EXPECT_TRUE(room1.InTransaction());
        // Nothing reconnects before the caller has ended it...
        EXPECT_EQ(room1.PollReconnect(), CPgBackend::EReconnect::Failed);
        EXPECT_THROW(room1.Execute("INSERT INTO t VALUES (2)", {}, "test"), CError);
        if (change)
            room1.AbortChange(outermost);
        else
            EXPECT_THROW(room1.Commit(), CError);
        room1.Rollback();
        EXPECT_FALSE(room1.InTransaction());
        // ...and then nothing of it is there.
        ASSERT_TRUE(room1.Reconnect(10000));
        EXPECT_EQ(Count(room1, "SELECT count(*) FROM t"), 0);
    }
}

// A server that stops answering (frozen, or the network stalls while the
// connection stays open): the statement fails within a bound, as a lost
// connection, whether the server has its question (a small one) or the
// network cannot take it (a recording's worth), and the work goes on once
// the server answers again.
TEST_F(PgReconnect, AStalledServerFailsTheCallWithinABoundAndTheConnectionIsMadeAgain)
{
    TcpProxy proxy(server->Port());
    ASSERT_NE(proxy.Port(), 0);
    CPgBackend room1(OverTcp(proxy.Port()), "Sala 1");
    room1.Execute("CREATE TABLE t (a bytea)", {}, "test");
    for (const int size : {1, 12 * 1024 * 1024}) {
        SCOPED_TRACE(size);
        room1.Begin();
        proxy.Stall();
        const QString message = [&] {
            try {
                room1.Execute("INSERT INTO t VALUES (?)", {QByteArray(size, 'a')}, "test");
            } catch (const CError& error) {
                return error.Message();
            }
            return QString();
        }();
        EXPECT_FALSE(proxy.GaveUp()) << "the call waited as long as the network stalled";
        // The server silent, or the network's own timeout for what it
        // cannot deliver.
        EXPECT_TRUE(message.contains(size == 1 ? "nie odpowiada" : "zostało przerwane"))
            << message.toStdString();
        EXPECT_FALSE(room1.Alive());
        room1.Rollback();
        // New connections pass: the workstation is back at once.
        ASSERT_TRUE(room1.Reconnect(10000));
        EXPECT_EQ(Count(room1, "SELECT count(*) FROM t"), 0);
    }
}

// A cut cable: the server keeps the workstation's session, with its patient's
// lock, until its keepalives give up, which the session asks to be within
// seconds; a workstation back before that takes its lock back from its own
// lost session (another workstation's lock stays lost, as above).
TEST_F(PgReconnect, TheServerDropsADeadWorkstationSoonAndItsOwnLostSessionGivesBackItsLock)
{
    TcpProxy proxy(server->Port());
    ASSERT_NE(proxy.Port(), 0);
    CPgBackend room1(OverTcp(proxy.Port()), "Sala 1");
    const SDbRows settings = room1.Select(
        "SELECT current_setting('tcp_keepalives_idle'), current_setting('tcp_keepalives_count'), "
        "current_setting('tcp_user_timeout')",
        {}, "test");
    QStringList values;
    for (const QVariant& value : settings.rows.front())
        values << value.toString();
    EXPECT_EQ(values, (QStringList{"5", "2", "5000"}));
    ASSERT_TRUE(room1.TryLock(7, 42));
    proxy.Stall();
    EXPECT_THROW(room1.Select("SELECT 1", {}, "test"), CError);
    CPgBackend room3(conninfo, "Sala 3");
    EXPECT_EQ(room3.LockHolder(7, 42), "Sala 1") << "the server let the lost session go";
    ASSERT_TRUE(room1.Reconnect(10000));
    EXPECT_TRUE(room1.TakeLostLocks().isEmpty());
    EXPECT_FALSE(room3.TryLock(7, 42));
    EXPECT_EQ(room3.LockHolder(7, 42), "Sala 1");
}
