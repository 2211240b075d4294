#pragma once
#include "platform/CDbBackend.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPair>
#include <QSet>
#include <memory>

struct pg_conn;
struct pg_result;
struct SHostLookup;

// A clinic's PostgreSQL database, reached with libpq, shared by several
// workstations. The connection string names the server, database and user;
// the password comes from ~/.pgpass or the libpq environment and is never
// held by the program. The tables of the patient store are created on the
// first connection to an empty database; a database made by another version
// of the program is refused untouched (see ClinicSchema).
//
// Over TCP the connection is safe by default: TLS is required and the
// password is never sent in clear (only SCRAM bound to the TLS channel is
// accepted), so a host that answers on the server's address learns nothing;
// with a root certificate (sslrootcert) the server's name is verified too.
// A connection string that asks for less (sslmode=disable) is obeyed, and
// Unprotected() then says so.
//
// No call waits for the server longer than a few seconds: connecting gives up
// after kConnectSeconds (host names are looked up aside, never on the
// caller's thread), a statement is sent without blocking and one the server
// stays silent on for kAnswerSeconds counts as a lost connection, and the
// server ends its statements after kStatementSeconds (a schema upgrade's
// after kUpgradeMinutes, see STimeLimits). The server itself notices a dead
// workstation within seconds (TCP keepalives and tcp_user_timeout of the
// session). A lost connection is made again with PollReconnect (without
// waiting) or Reconnect; the session's locks and LISTENs are then taken
// again, from this workstation's own lost session too when the server still
// keeps it. A transaction cut by the loss is over: until the caller has rolled
// it back, nothing runs and nothing reconnects, so the rest of it can never
// land on the new connection on its own.
class CPgBackend : public CDbBackend
{
public:
    static constexpr int kConnectSeconds = 5;
    static constexpr int kStatementSeconds = 10;
    static constexpr int kAnswerSeconds = 12;
    static constexpr int kUpgradeMinutes = 30;

    // How long the server works on a statement before it ends it, for the
    // day's work and for the owner's schema upgrade (which may take long on
    // a large database: foreign keys checked, rows moved); the client waits
    // `graceMs` longer for an answer before it counts the connection as lost,
    // so that the server's own error comes first. The tests shorten them.
    struct STimeLimits
    {
        int statementMs = kStatementSeconds * 1000;
        int upgradeMs = kUpgradeMinutes * 60 * 1000;
        int graceMs = (kAnswerSeconds - kStatementSeconds) * 1000;
    };
    static STimeLimits TimeLimits();
    // For connections made after the call.
    static void SetTimeLimits(const STimeLimits& limits);
    // Inside the open transaction, until it ends: each statement may take up
    // to the upgrade's limit, on the server (SET LOCAL) and on the client.
    void AllowUpgradeTime(const QString& where);

    // Connects as workstation `workstation`; throws CError naming what is
    // wrong (server unreachable, wrong password, missing permission, another
    // version's schema).
    CPgBackend(const QString& conninfo, const QString& workstation);
    ~CPgBackend() override;
    CPgBackend(const CPgBackend&) = delete;
    CPgBackend& operator=(const CPgBackend&) = delete;

    pg_conn* Handle() const { return m_conn; }
    // False once the server has gone away.
    bool Alive() const;
    // Why the connection is not protected (TCP without TLS, as the connection
    // string asked), as a message for the therapist; empty when it is.
    QString Unprotected() const;

    enum class EReconnect
    {
        Connected,
        Waiting,
        Failed
    };
    // One step of making the lost connection again, never waiting: Connected
    // once the session is back (locks and LISTENs taken again), Waiting
    // while the server is being reached, Failed when this attempt gave up
    // (the next call starts another). Connected at once when alive.
    EReconnect PollReconnect();
    // Makes the lost connection again, waiting up to `milliseconds`.
    bool Reconnect(int milliseconds);
    // Why the database the server came back with is refused (its tables are
    // another version's, or gone), as the error's message; empty otherwise.
    // While refused the connection counts as lost and runs no statement.
    const QString& Refusal() const { return m_refusal; }
    // The locks this session held that another session took while the
    // connection was lost; cleared by the call.
    QList<QPair<int, int>> TakeLostLocks();

    // Session advisory locks (see CDbConnection::TryLock).
    bool TryLock(int space, int id);
    void Unlock(int space, int id);
    QString LockHolder(int space, int id);
    QHash<int, QString> LockHolders(int space);
    void Listen(const QString& channel);
    void Notify(const QString& channel, const QString& payload);
    QStringList TakeNotices();
    int Socket() const;
    // The one bytea column of the first row `sql` selects, fetched as it is
    // (not as text); a null array when there is no row or the value is null.
    // Throws when it is larger than `limit` bytes, before any of it crosses
    // the network.
    QByteArray SelectBytes(const QString& sql, const QVariantList& params, qint64 limit,
                           const QString& where);

    QString Target() const override { return m_target; }
    SDbRows Select(const QString& sql, const QVariantList& params, const QString& where) override;
    void Execute(const QString& sql, const QVariantList& params, const QString& where) override;
    qint64 Insert(const QString& table, const QString& key, const QStringList& columns,
                  const QVariantList& values, const QString& where) override;
    QString Quote(const QString& identifier) const override;
    QString RowKey(const QString& table, bool anyRow, const QString& where) override;
    void CheckWhole() override;
    void Begin() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override;
    bool BeginChange(const QString& where) override;
    void EndChange(bool outermost, const QString& where) override;
    void AbortChange(bool outermost) noexcept override;

    // The database as the server names it: kIdentityPrefix, the cluster's
    // system identifier, "/" and the database's name. Throws when it cannot
    // be read.
    static inline const QString kIdentityPrefix = QStringLiteral("pg:");
    QString ServerIdentity(const QString& where);
    // Whether the connection string `conninfo` names the same server, port,
    // database and user as this connection's, however else it is spelled.
    bool SameAddress(const QString& conninfo) const;

    // "?" marks turned into "$1", "$2"... outside quoted text.
    static QString NumberedParams(const QString& sql);

private:
    // Runs `sql` and returns its result (owned by the caller); throws with
    // the server's message on failure. `binary`: the result's values in the
    // server's binary form.
    pg_result* Run(const QString& sql, const QVariantList& params, const QString& where,
                   bool binary = false);
    // The result of what was sent; null when the server stayed silent for
    // m_answerMs (the connection then counts as lost).
    pg_result* Await();
    // Runs `sql` when linked, ignoring the outcome (ending a transaction).
    void RunQuietly(const char* sql) noexcept;
    [[noreturn]] void Fail(pg_result* result, const QString& where);
    QPair<QString, QString> ColumnOrigin(unsigned int table, int column, const QString& where);

    // The connection is up (its session may still be being restored).
    bool Linked() const;
    // One step of making the connection, never waiting (see PollReconnect).
    EReconnect StepConnect();
    // Starts connecting, with libpq's options `addresses` after the
    // connection string's (the host names looked up).
    bool StartLink(const QList<QPair<QByteArray, QByteArray>>& addresses);
    EReconnect GiveUp(const QString& problem);
    // The session's settings (time limits, keepalives); its identity goes to
    // m_session.
    void SetUpSession(const QString& where);
    void RestoreSession();
    // Ends this workstation's own earlier session when the server still keeps
    // it holding lock (space, id); true when it was ended.
    bool EndOwnGhost(int space, int id);
    // A transaction's end ends its longer time limit too.
    void MarkTransaction(bool open);

    // The session on the server: its process and when it started.
    struct SSession
    {
        qint64 pid = 0;
        QString start;
    };

    pg_conn* m_conn = nullptr;
    QString m_target;
    // libpq's keywords and values: the defaults, then the connection string.
    QList<QByteArray> m_keywords;
    QList<QByteArray> m_values;
    QList<QByteArray> m_hosts; // host names to look up before each reconnect
    QList<QByteArray> m_ports;
    std::shared_ptr<SHostLookup> m_lookup;
    QString m_problem;           // why the last attempt to connect failed
    bool m_plainAllowed = false; // the connection string asked for no TLS
    SSession m_session;
    bool m_inTransaction = false;
    int m_answerMs = kAnswerSeconds * 1000; // how long the server may stay silent
    bool m_connecting = false;
    bool m_broken = false; // lost, though libpq has not seen it yet
    bool m_restorePending = false;
    int m_connectWants = 0; // what connecting waits for (PostgresPollingStatusType)
    QElapsedTimer m_connectClock;
    QSet<QPair<int, int>> m_locks;
    QStringList m_channels;
    QList<QPair<int, int>> m_lostLocks;
    QString m_refusal;
    QHash<QPair<unsigned int, int>, QPair<QString, QString>> m_origins;
    QHash<QString, QString> m_keys;
};
