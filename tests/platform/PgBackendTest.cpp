// The clinic database's own behaviour, on the test server: the schema's
// version, the people the server refuses, and a server that is not there.
#include "app/CError.h"
#include "common/PatientDbFixture.h"
#include "platform/CDbConnection.h"
#include "platform/CDbTable.h"
#include "platform/CPgBackend.h"
#include "platform/ClinicSchema.h"

#include "common/PgImpostor.h"

#include <QFile>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <optional>

namespace {

template <class F> QString ErrorOf(F&& work)
{
    try {
        work();
    } catch (const CError& error) {
        return error.Message().isEmpty() ? QString("?") : error.Message();
    }
    return QString();
}

// An environment variable set for one test and restored after it.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// Every table of the database, whatever version made them.
const char* const kDropAllTables =
    "DO $$DECLARE t text; BEGIN FOR t IN SELECT tablename FROM pg_tables WHERE schemaname = "
    "'public' LOOP EXECUTE 'DROP TABLE IF EXISTS ' || quote_ident(t) || ' CASCADE'; END LOOP; "
    "END$$";

class ClinicDb : public PatientDbTest
{
protected:
    QString DatabaseName() const { return path.mid(path.indexOf("dbname=") + 7); }
    // The same database over TCP as `user`, with the password file `passwords`.
    QString OverTcp(const QString& user) const
    {
        return QString("host=127.0.0.1 port=%1 user=%2 dbname=%3")
            .arg(PgTestServer::Instance().Port())
            .arg(user, DatabaseName());
    }
    QString PasswordFile(const QString& password)
    {
        const QString name = dir.file("pgpass");
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString("*:*:*:terapeuta:%1\n").arg(password).toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return name;
    }
};

INSTANTIATE_ON_CLINIC_STORE(ClinicDb);

} // namespace

TEST(ClinicAddress, ConnectionStringsAndFilePathsAreToldApart)
{
    EXPECT_TRUE(CDbConnection::IsClinicAddress("postgresql://serwer/klinika"));
    EXPECT_TRUE(CDbConnection::IsClinicAddress("postgres://serwer/klinika?sslmode=require"));
    EXPECT_TRUE(CDbConnection::IsClinicAddress("host=serwer dbname=klinika"));
    EXPECT_TRUE(CDbConnection::IsClinicAddress(" dbname = klinika"));
    EXPECT_FALSE(CDbConnection::IsClinicAddress("pacmem.qp"));
    EXPECT_FALSE(CDbConnection::IsClinicAddress("/home/ewa/Loquena/pacmem.qp"));
    EXPECT_FALSE(CDbConnection::IsClinicAddress("dane/pacjenci=stare.qp"));
}

TEST(ClinicAddress, QuestionMarksBecomeNumberedOutsideQuotedText)
{
    EXPECT_EQ(CPgBackend::NumberedParams("SELECT * FROM t WHERE a=? AND b=?"),
              "SELECT * FROM t WHERE a=$1 AND b=$2");
    EXPECT_EQ(CPgBackend::NumberedParams("SELECT '?', \"a?\" FROM t WHERE c=?"),
              "SELECT '?', \"a?\" FROM t WHERE c=$1");
    EXPECT_EQ(CPgBackend::NumberedParams("SELECT 1"), "SELECT 1");
}

TEST_P(ClinicDb, AnotherVersionsSchemaIsRefusedAndLeftAsItIs)
{
    const PgTestServer& server = PgTestServer::Instance();
    ASSERT_EQ(server.Admin("UPDATE loquena_schemat SET wersja = 7", DatabaseName()), "");
    CDbConnection connection;
    const QString message = ErrorOf([&] { connection.Connect(path); });
    EXPECT_TRUE(message.contains("wersji 7")) << message.toStdString();
    EXPECT_FALSE(connection.IsConnected());
    // Nothing was made or changed: the version stays, Pacjenci stays empty.
    ASSERT_EQ(server.Admin("DO $$BEGIN IF (SELECT wersja FROM loquena_schemat) <> 7 OR "
                           "(SELECT count(*) FROM Pacjenci) <> 0 THEN RAISE 'zmieniona'; "
                           "END IF; END$$",
                           DatabaseName()),
              "");

    // Tables of the right names without a version are not taken over either.
    ASSERT_EQ(server.Admin("DROP TABLE loquena_schemat", DatabaseName()), "");
    const QString unversioned = ErrorOf([&] { connection.Connect(path); });
    EXPECT_TRUE(unversioned.contains("bez numeru wersji")) << unversioned.toStdString();
    EXPECT_EQ(server.Admin("SELECT 1 FROM loquena_schemat", DatabaseName()).isEmpty(), false);
}

TEST_P(ClinicDb, RefusalsNameWhatIsWrong)
{
    const PgTestServer& server = PgTestServer::Instance();
    struct Case
    {
        const char* what;
        QString target;
        QByteArray passwords; // the password file's password for terapeuta
        const char* expected;
    };
    const Case cases[] = {
        {"password in the address", path + " password=tajne", "", "nie może zawierać hasła"},
        // libpq cannot read it, and would quote it in its error.
        {"unreadable address",
         QString("postgresql://terapeuta:ta%zzjne@127.0.0.1:%1/%2")
             .arg(server.Port())
             .arg(DatabaseName()),
         "", "nie da się odczytać"},
        {"unreadable options", "host=127.0.0.1 password='tajne", "", "nie da się odczytać"},
        {"wrong password", OverTcp("terapeuta"), "zle-haslo", "odrzucił hasło"},
        {"no password", OverTcp("terapeuta"), "", "wymaga hasła"},
        {"no such database", path + "_brak", "", "Nie ma takiej bazy"},
        {"no server", QString("host=127.0.0.1 port=%1 dbname=x").arg(server.Port() == 1 ? 2 : 1),
         "", "Nie można połączyć się z serwerem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnv file("PGPASSFILE", c.passwords.isEmpty()
                                               ? dir.file("brak").toUtf8()
                                               : PasswordFile(c.passwords).toUtf8());
        CDbConnection connection;
        const QString message = ErrorOf([&] { connection.Connect(c.target); });
        EXPECT_TRUE(message.contains(c.expected)) << message.toStdString();
        EXPECT_FALSE(message.contains("tajne")) << message.toStdString();
        EXPECT_FALSE(message.contains("zzjne")) << message.toStdString();
    }

    // The right password from the password file: connected.
    const ScopedEnv file("PGPASSFILE", PasswordFile("haslo-terapeuty").toUtf8());
    CDbConnection connection;
    // The user may log in but has no right on the tables yet; the message
    // names the table.
    const QString denied = ErrorOf([&] {
        connection.Connect(OverTcp("terapeuta"));
        CDbTable table(&connection);
        table.SetTableName("Pacjenci");
        table.Open();
    });
    EXPECT_TRUE(denied.contains("Brak uprawnień")) << denied.toStdString();
    EXPECT_TRUE(denied.contains("permission denied for table")) << denied.toStdString();
    ASSERT_EQ(server.Admin("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public "
                           "TO terapeuta",
                           DatabaseName()),
              "");
    EXPECT_EQ(ErrorOf([&] {
                  connection.Connect(OverTcp("terapeuta"));
                  CDbTable table(&connection);
                  table.SetTableName("Pacjenci");
                  table.Open();
              }),
              "");
}

TEST_P(ClinicDb, AnEmptyDatabaseGetsItsTablesOnceAndAUserWithoutRightsIsToldSo)
{
    const PgTestServer& server = PgTestServer::Instance();
    QString problem;
    const QString fresh = PgTestServer::Instance().NewDatabase(&problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    const QString name = fresh.mid(fresh.indexOf("dbname=") + 7);
    ASSERT_EQ(server.Admin("REVOKE CREATE ON SCHEMA public FROM PUBLIC", name), "");
    const ScopedEnv file("PGPASSFILE", PasswordFile("haslo-terapeuty").toUtf8());
    CDbConnection connection;
    const QString message = ErrorOf([&] {
        connection.Connect(QString("host=127.0.0.1 port=%1 user=terapeuta dbname=%2")
                               .arg(server.Port())
                               .arg(name));
    });
    EXPECT_TRUE(message.contains("Brak uprawnień")) << message.toStdString();
    // Two connections of the owner: the second finds the tables made.
    CDbConnection first;
    first.Connect(fresh);
    CDbConnection second;
    second.Connect(fresh);
    CDbTable ust(&second);
    ust.SetTableName("Ust");
    ust.Open();
    EXPECT_EQ(ust.RecordCount(), 1);
    first.Disconnect();
    second.Disconnect();
    PgTestServer::Instance().DropDatabase(fresh);
}

TEST_P(ClinicDb, AServerGoneAwayIsReportedPlainlyAndAtOnce)
{
    CDbConnection connection;
    connection.Connect(path);
    CDbTable table(&connection);
    table.SetTableName("Pacjenci");
    table.Open();
    // The server ends this connection, as a restart or a cut cable would.
    ASSERT_EQ(PgTestServer::Instance().Admin(
                  "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                  DatabaseName() + "' AND pid <> pg_backend_pid()"),
              "");
    table.Append();
    table.FieldByName("NazwiskoImie").SetString("Nowak Jan");
    const QString message = ErrorOf([&] { table.Post(); });
    EXPECT_TRUE(message.contains("Połączenie z serwerem bazy kliniki zostało przerwane"))
        << message.toStdString();
    // Nothing half-stored: the row is not there for a new connection.
    CDbConnection again;
    again.Connect(path);
    CDbTable check(&again);
    check.SetTableName("Pacjenci");
    check.Open();
    EXPECT_EQ(check.RecordCount(), 0);
}

TEST_P(ClinicDb, AServerBackWithAnotherVersionsTablesIsRefusedUntilTheRightOnesAreBack)
{
    struct SCase
    {
        const char* name;
        QString change; // what the server came back with
        QString undo;   // empty: not undone
        QString told;
    };
    const QString current = QString::number(kClinicSchemaVersion);
    const QString restore = "UPDATE loquena_schemat SET wersja = " + current;
    const SCase cases[] = {
        {"unknown", "UPDATE loquena_schemat SET wersja = 0", restore, "wersji 0"},
        // An older version is upgraded at a start only, never under a running program.
        {"older",
         "UPDATE loquena_schemat SET wersja = " + QString::number(kClinicSchemaVersion - 1),
         restore, "starszej wersji " + QString::number(kClinicSchemaVersion - 1)},
        {"newer",
         "UPDATE loquena_schemat SET wersja = " + QString::number(kClinicSchemaVersion + 1),
         restore, "wersji " + QString::number(kClinicSchemaVersion + 1)},
        {"no version", "DROP TABLE loquena_schemat",
         "CREATE TABLE loquena_schemat (wersja integer NOT NULL); "
         "INSERT INTO loquena_schemat VALUES (" +
             current + ")",
         "bez numeru wersji"},
        {"no tables", kDropAllTables, "", "nie zawiera tabel"},
    };
    const PgTestServer& server = PgTestServer::Instance();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CDbConnection connection;
        connection.Connect(path);
        ASSERT_EQ(server.Admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                               "datname = '" +
                               DatabaseName() + "' AND pid <> pg_backend_pid()"),
                  "");
        ASSERT_EQ(server.Admin(c.change, DatabaseName()), "");
        EXPECT_FALSE(ErrorOf([&] { connection.Execute("SELECT 1"); }).isEmpty());

        EXPECT_FALSE(connection.Reconnect(300));
        EXPECT_FALSE(connection.IsAlive());
        EXPECT_TRUE(connection.Refusal().contains(c.told)) << connection.Refusal().toStdString();
        // Nothing is written meanwhile, whatever the caller tries.
        const QString write =
            ErrorOf([&] { connection.Execute("CREATE TABLE zapisane (x integer)"); });
        EXPECT_TRUE(write.contains(c.told)) << write.toStdString();
        EXPECT_FALSE(server.Admin("SELECT 1 FROM zapisane", DatabaseName()).isEmpty());
        if (c.undo.isEmpty())
            continue;
        ASSERT_EQ(server.Admin(c.undo, DatabaseName()), "");
        EXPECT_TRUE(connection.Reconnect(5000));
        EXPECT_TRUE(connection.IsAlive());
        EXPECT_TRUE(connection.Refusal().isEmpty());
    }
}

namespace {

// The tables as the first version left them, with what such a database may
// hold: two patients, a therapy with its rows and recording, and rows of
// nobody (a therapy stored while its patient was being deleted, an exercise
// row of no therapy).
class ClinicDbOfVersionOne : public ClinicDb
{
protected:
    void SetUp() override
    {
        ClinicDb::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Admin(kDropAllTables), "");
        for (const QString& statement : ClinicSchemaStatements(1))
            ASSERT_EQ(Admin(statement), "") << statement.toStdString();
        for (const char* statement :
             {"INSERT INTO Pacjenci (idPac, NazwiskoImie) VALUES (1, 'Nowak Jan'), (2, 'Lis Ewa')",
              "INSERT INTO Statystyki (idStat, idPac, Data) VALUES (10, 1, '2026-01-05 "
              "10:00:00.000'), (11, 99, '2026-01-06 10:00:00.000')",
              "INSERT INTO Cwiczenia (idStat, Cw, Rozw) VALUES (10, 0, 8), (10, 8, 0), (11, 0, 3), "
              "(NULL, 1, 1)",
              "INSERT INTO Nagrania VALUES (10, 'W', '\\x0102'), (11, 'K', '\\x0304')",
              "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO terapeuta"})
            ASSERT_EQ(Admin(statement), "") << statement;
    }

    QString Admin(const QString& sql) const
    {
        return PgTestServer::Instance().Admin(sql, DatabaseName());
    }
    // Empty when `condition` holds in the database, as the owner sees it.
    std::string Holds(const QString& condition) const
    {
        return Admin("DO $$BEGIN IF NOT (" + condition + ") THEN RAISE 'nie'; END IF; END$$")
            .toStdString();
    }
};

INSTANTIATE_ON_CLINIC_STORE(ClinicDbOfVersionOne);

} // namespace

TEST_P(ClinicDbOfVersionOne, IsUpgradedWholeByItsOwnerAndRowsOfNobodyAreSetAside)
{
    // A workstation's role may not change the tables: refused, nothing changed.
    {
        const ScopedEnv file("PGPASSFILE", PasswordFile("haslo-terapeuty").toUtf8());
        CDbConnection workstation;
        const QString refused = ErrorOf([&] { workstation.Connect(OverTcp("terapeuta")); });
        EXPECT_TRUE(refused.contains("starszej wersji 1")) << refused.toStdString();
        EXPECT_TRUE(refused.contains("(loquena)")) << refused.toStdString();
        EXPECT_EQ(Holds("(SELECT wersja FROM loquena_schemat) = 1 AND to_regclass('osierocone') "
                        "IS NULL AND (SELECT count(*) FROM Statystyki) = 2"),
                  "");
    }

    CDbConnection owner;
    ASSERT_EQ(ErrorOf([&] { owner.Connect(path); }), "");
    EXPECT_EQ(Holds(QString("(SELECT wersja FROM loquena_schemat) = %1").arg(kClinicSchemaVersion)),
              "");
    // What belongs to somebody is as it was; the rest is kept aside whole.
    EXPECT_EQ(Holds("(SELECT count(*) FROM Pacjenci) = 2 AND (SELECT array_agg(idStat) FROM "
                    "Statystyki) = '{10}' AND (SELECT count(*) FROM Cwiczenia) = 2 AND (SELECT "
                    "array_agg(idStat) FROM Nagrania) = '{10}'"),
              "");
    EXPECT_EQ(Holds("(SELECT string_agg(Tabela || ':' || coalesce(Wiersz->>'idstat', '-'), ' ' "
                    "ORDER BY Tabela, Wiersz->>'idstat') FROM Osierocone) = 'Cwiczenia:11 "
                    "Cwiczenia:- Nagrania:11 Statystyki:11'"),
              "");
    // Nothing of nobody can be stored any more, and a patient goes with all of his.
    EXPECT_TRUE(ErrorOf([&] {
                    owner.Execute("INSERT INTO Statystyki (idPac, Data) VALUES (99, 'x')");
                }).contains("foreign key"));
    EXPECT_FALSE(
        ErrorOf([&] { owner.Execute("INSERT INTO Cwiczenia (Cw) VALUES (1)"); }).isEmpty());
    owner.Execute("DELETE FROM Pacjenci WHERE idPac = 1");
    EXPECT_EQ(Holds("NOT EXISTS (SELECT 1 FROM Statystyki) AND NOT EXISTS (SELECT 1 FROM "
                    "Cwiczenia) AND NOT EXISTS (SELECT 1 FROM Nagrania)"),
              "");
    // The workstations' role works on the upgraded tables once granted again.
    ASSERT_EQ(Admin("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO "
                    "terapeuta"),
              "");
    const ScopedEnv file("PGPASSFILE", PasswordFile("haslo-terapeuty").toUtf8());
    CDbConnection workstation;
    EXPECT_EQ(ErrorOf([&] { workstation.Connect(OverTcp("terapeuta")); }), "");
}

TEST_P(ClinicDbOfVersionOne, AnUpgradeThatFailsLeavesTheOldTablesAsTheyWere)
{
    // A table of the new version's name made by hand stops the upgrade half way.
    ASSERT_EQ(Admin("CREATE TABLE Przeniesienia (x integer)"), "");
    CDbConnection owner;
    EXPECT_TRUE(ErrorOf([&] { owner.Connect(path); }).contains("already exists"));
    EXPECT_FALSE(owner.IsConnected());
    EXPECT_EQ(Holds("(SELECT wersja FROM loquena_schemat) = 1 AND to_regclass('osierocone') IS "
                    "NULL AND (SELECT count(*) FROM Statystyki) = 2 AND (SELECT count(*) FROM "
                    "Cwiczenia) = 4 AND NOT EXISTS (SELECT 1 FROM information_schema.columns "
                    "WHERE column_name = 'klucz')"),
              "");
}

namespace {

// The statements' time limits shortened for one test, so that a statement
// outlasting the day's limit takes a second or two.
class ScopedTimeLimits
{
public:
    explicit ScopedTimeLimits(const CPgBackend::STimeLimits& limits)
        : m_previous(CPgBackend::TimeLimits())
    {
        CPgBackend::SetTimeLimits(limits);
    }
    ~ScopedTimeLimits() { CPgBackend::SetTimeLimits(m_previous); }
    ScopedTimeLimits(const ScopedTimeLimits&) = delete;
    ScopedTimeLimits& operator=(const ScopedTimeLimits&) = delete;

private:
    CPgBackend::STimeLimits m_previous;
};

} // namespace

// The upgrade of a large database may take longer than a statement of the
// day's work may, on the server and on the client, for its transaction only;
// and yet not for ever: one that outlasts its own limit is rolled back whole.
// A trigger that sleeps while the upgrade sets a therapy of nobody aside
// stands for a slow statement of a large database.
TEST_P(ClinicDbOfVersionOne, AnUpgradeMayOutlastTheDaysStatementLimitButNotItsOwn)
{
    ASSERT_EQ(Admin("CREATE OR REPLACE FUNCTION powoli() RETURNS trigger LANGUAGE plpgsql AS "
                    "$$BEGIN PERFORM pg_sleep(2); RETURN OLD; END$$"),
              "");
    ASSERT_EQ(Admin("CREATE TRIGGER powoli BEFORE DELETE ON Statystyki FOR EACH ROW EXECUTE "
                    "FUNCTION powoli()"),
              "");
    const struct
    {
        int upgradeMs;
        bool upgraded;
    } cases[] = {{1000, false}, {8000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upgradeMs);
        const ScopedTimeLimits limits(
            {.statementMs = 500, .upgradeMs = c.upgradeMs, .graceMs = 500});
        CDbConnection owner;
        const QString error = ErrorOf([&] { owner.Connect(path); });
        EXPECT_EQ(error.isEmpty(), c.upgraded) << error.toStdString();
        EXPECT_EQ(Holds(QString("(SELECT wersja FROM loquena_schemat) = %1")
                            .arg(c.upgraded ? kClinicSchemaVersion : 1)),
                  "");
        if (!c.upgraded) {
            EXPECT_TRUE(error.contains("statement timeout")) << error.toStdString();
            continue;
        }
        // The day's work has the day's limit again, on a sound connection.
        EXPECT_TRUE(
            ErrorOf([&] { owner.Execute("SELECT pg_sleep(1)"); }).contains("statement timeout"));
        EXPECT_TRUE(owner.IsAlive());
    }
}

// Over TCP the password reaches only the server that proves, over TLS, that
// it knows it (SCRAM bound to the channel): a host that declines TLS, or asks
// for the password in clear text, gets nothing; with a root certificate the
// server's name is checked too. Only a connection string that says so goes
// without TLS, and the program then says that the connection is unprotected.
TEST_P(ClinicDb, OverTcpThePasswordGoesOnlyOverTlsAndOnlyToAServerThatProvesIt)
{
    const PgTestServer& server = PgTestServer::Instance();
    const ScopedEnv passwords("PGPASSFILE", server.PasswordFile().toUtf8());
    // The server's tables are made by the owner; the others may use them.
    ASSERT_EQ(server.Admin("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public "
                           "TO jawne, terapeuta",
                           DatabaseName()),
              "");
    {
        SCOPED_TRACE("an impostor declining TLS");
        PgImpostor impostor;
        ASSERT_NE(impostor.Port(), 0);
        const QString message = ErrorOf([&] {
            CPgBackend(QString("host=127.0.0.1 port=%1 user=terapeuta dbname=%2")
                           .arg(impostor.Port())
                           .arg(DatabaseName()),
                       "Sala 1");
        });
        EXPECT_TRUE(message.contains("szyfrowanego")) << message.toStdString();
        EXPECT_EQ(impostor.Password(), "") << "the password went to the impostor";
    }
    struct SCase
    {
        const char* what;
        QString target;
        const char* refused; // empty: connected
        bool tls;
        QByteArray sslmode = {}; // PGSSLMODE
    };
    const QString tcp = OverTcp("terapeuta");
    const QString rootCert = " sslrootcert=" + server.RootCert();
    const SCase cases[] = {
        {"plain", tcp, "", true},
        {"a server asking for the password in clear text", OverTcp("jawne"), "hasło nie zostało",
         true},
        {"a verified server", tcp + rootCert, "", true},
        {"a server whose name is not on its certificate",
         tcp + rootCert + " host=inny-serwer hostaddr=127.0.0.1", "szyfrowanego", true},
        {"TLS turned off by the address", tcp + " sslmode=disable", "", false},
        // The environment's choice stands: here one that cannot be met.
        {"the environment asks for a verified server without a root certificate", tcp,
         "szyfrowanego", true, "verify-full"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<ScopedEnv> sslmode;
        if (!c.sslmode.isEmpty())
            sslmode.emplace("PGSSLMODE", c.sslmode);
        std::unique_ptr<CPgBackend> backend;
        const QString message =
            ErrorOf([&] { backend = std::make_unique<CPgBackend>(c.target, "Sala 1"); });
        if (*c.refused) {
            EXPECT_TRUE(message.contains(c.refused)) << message.toStdString();
            continue;
        }
        ASSERT_EQ(message, "");
        EXPECT_EQ(PQsslInUse(backend->Handle()) != 0, c.tls);
        EXPECT_EQ(backend->Unprotected().isEmpty(), c.tls) << backend->Unprotected().toStdString();
    }
}

// The server keeps a session's name in printable ASCII only; the others still
// see the workstation's own name, cut whole when it is too long.
TEST_P(ClinicDb, AWorkstationNameWithPolishLettersReachesTheOthersIntact)
{
    CPgBackend other(path, "Sala 3");
    const QString longName(40, QChar(0x0141));
    for (const QString& name :
         {QString("Gabinet Łódź – pokój 2"), QString("Sala 100% zajęta"), longName}) {
        SCOPED_TRACE(name.toStdString());
        CPgBackend room(path, name);
        ASSERT_TRUE(room.TryLock(7, 42));
        const QString seen = other.LockHolder(7, 42);
        if (name == longName) {
            EXPECT_FALSE(seen.isEmpty());
            EXPECT_TRUE(name.startsWith(seen)) << seen.toStdString();
        } else {
            EXPECT_EQ(seen, name);
        }
    }
}
