#include "platform/CPgBackend.h"

#include "app/CError.h"
#include "platform/ClinicSchema.h"
#include "platform/DbDateText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <libpq-fe.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

// A lookup of the server's host names, made on a thread of its own so that a
// slow name server never holds the screen; the thread may outlive the
// connection, the state is shared.
struct SHostLookup
{
    std::mutex mutex;
    bool done = false;
    // libpq's options naming the addresses; empty when a name was not found.
    QList<QPair<QByteArray, QByteArray>> options;
};

namespace {

// Type numbers of the server's built-in types (pg_type.oid).
constexpr Oid kBool = 16;
constexpr Oid kBytea = 17;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kOid = 26;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kNumeric = 1700;

struct SResultFree
{
    void operator()(PGresult* result) const { PQclear(result); }
};
using ResultPtr = std::unique_ptr<PGresult, SResultFree>;

const QString kApplicationPrefix = QStringLiteral("Loquena: ");

QString Trimmed(const char* text)
{
    return QString::fromUtf8(text).trimmed();
}

// What went wrong while connecting, said plainly; libpq's own words follow.
QString ConnectProblem(const QString& message)
{
    if (message.contains("password authentication failed"))
        return QStringLiteral(
            "Serwer bazy kliniki odrzucił hasło (sprawdź wpis w pliku ~/.pgpass)");
    if (message.contains("no password supplied") || message.contains("fe_sendauth"))
        return QStringLiteral("Serwer bazy kliniki wymaga hasła, a nie ma go w pliku ~/.pgpass "
                              "ani w zmiennej PGPASSWORD");
    if (message.contains("permission denied") || message.contains("not permitted to log in") ||
        message.contains("no pg_hba.conf entry"))
        return QStringLiteral("Brak uprawnień do bazy kliniki");
    if (message.contains("channel binding") || message.contains("SCRAM"))
        return QStringLiteral("Serwer bazy kliniki nie zalogował stanowiska bezpiecznie (SCRAM "
                              "z powiązaniem z kanałem TLS); hasło nie zostało wysłane");
    if (message.contains("SSL") || message.contains("certificate"))
        return QStringLiteral("Nie udało się nawiązać szyfrowanego połączenia z serwerem bazy "
                              "kliniki");
    // After TLS: a missing certificate file "does not exist" too.
    if (message.contains("does not exist"))
        return QStringLiteral("Nie ma takiej bazy danych albo takiego użytkownika na serwerze "
                              "bazy kliniki");
    return QStringLiteral("Nie można połączyć się z serwerem bazy kliniki");
}

bool IsSocketPath(const QByteArray& host)
{
    return host.startsWith('/') || host.startsWith('@');
}

bool IsNumericAddress(const QByteArray& host)
{
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.constData(), address) == 1 ||
           inet_pton(AF_INET6, host.constData(), address) == 1;
}

// The connection string's options as libpq reads them: what the string
// says, else the environment's (PGHOST...). Throws when libpq cannot read
// the string, without quoting it or libpq's words: they may hold a
// password.
QHash<QByteArray, QByteArray> ReadOptions(const QByteArray& conninfo)
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.constData(), &error);
    PQfreemem(error);
    if (!options)
        throw CError("CDbConnection::Connect - Adresu bazy kliniki nie da się odczytać (błędny "
                     "zapis). Adres nie może zawierać hasła; hasło należy zapisać w pliku "
                     "~/.pgpass");
    QHash<QByteArray, QByteArray> values;
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        QByteArray value = option->val ? QByteArray(option->val) : QByteArray();
        if (value.isEmpty() && option->envvar)
            value = qgetenv(option->envvar);
        if (!value.isEmpty())
            values.insert(option->keyword, value);
    }
    PQconninfoFree(options);
    return values;
}

// Looks up every host name of `hosts` (socket paths and addresses stay as
// they are): libpq's host, hostaddr and port lists, each host repeated for
// every address it has (so that libpq tries them in turn, as its own lookup
// would), the ports along when there is one per host. Empty when a name was
// not found.
QList<QPair<QByteArray, QByteArray>> LookUp(const QList<QByteArray>& hosts,
                                            const QList<QByteArray>& ports)
{
    const bool portEach = ports.size() == hosts.size() && hosts.size() > 1;
    QList<QByteArray> names;
    QList<QByteArray> addresses;
    QList<QByteArray> portList;
    for (int i = 0; i < hosts.size(); ++i) {
        const QByteArray& host = hosts[i];
        QList<QByteArray> found;
        if (host.isEmpty() || IsSocketPath(host)) {
            found << QByteArray();
        } else if (IsNumericAddress(host)) {
            found << host;
        } else {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* list = nullptr;
            if (getaddrinfo(host.constData(), nullptr, &hints, &list) != 0)
                return {};
            for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
                char text[NI_MAXHOST] = {};
                if (getnameinfo(entry->ai_addr, entry->ai_addrlen, text, sizeof text, nullptr, 0,
                                NI_NUMERICHOST) == 0 &&
                    !found.contains(text))
                    found << QByteArray(text);
            }
            freeaddrinfo(list);
            if (found.isEmpty())
                return {};
        }
        for (const QByteArray& address : std::as_const(found)) {
            names << host;
            addresses << address;
            if (portEach)
                portList << ports[i];
        }
    }
    QList<QPair<QByteArray, QByteArray>> options{{"host", names.join(',')},
                                                 {"hostaddr", addresses.join(',')}};
    if (portEach)
        options.append({"port", portList.join(',')});
    return options;
}

// The server keeps only printable ASCII of a session's name (the rest turns
// into "?"): other letters travel percent-encoded, cut whole to the 63 bytes
// the server keeps.
QByteArray ApplicationName(const QString& workstation)
{
    QByteArray name = kApplicationPrefix.toLatin1();
    for (const QChar c : workstation) {
        const QByteArray encoded = QString(c).toUtf8().toPercentEncoding(
            QByteArrayLiteral(" !\"#$&'()*+,/:;<=>?@[]^`{|}"));
        if (name.size() + encoded.size() > 63)
            break;
        name += encoded;
    }
    return name;
}

QVariant ValueOf(const PGresult* result, int row, int column)
{
    if (PQgetisnull(result, row, column))
        return QVariant();
    const char* text = PQgetvalue(result, row, column);
    switch (PQftype(result, column)) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return QVariant(QByteArray(text).toLongLong());
    case kBool:
        return QVariant(qint64(text[0] == 't' ? 1 : 0));
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QVariant(QByteArray(text).toDouble());
    case kBytea: {
        size_t length = 0;
        unsigned char* bytes =
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return QVariant(data);
    }
    default:
        return QVariant(QString::fromUtf8(text, PQgetlength(result, row, column)));
    }
}

// Parameters in the server's text form; binary data goes as it is.
struct SParams
{
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;

    SParams(const QVariantList& params, const QString& where)
    {
        values.reserve(params.size());
        for (const QVariant& value : params)
            Add(value, where);
        for (std::size_t i = 0; i < values.size(); ++i)
            pointers.push_back(params[int(i)].isNull() ? nullptr : values[i].constData());
    }

    void Add(const QVariant& value, const QString& where)
    {
        Oid type = 0;
        int format = 0;
        QByteArray text;
        if (!value.isNull()) {
            switch (value.typeId()) {
            case QMetaType::Bool:
                text = value.toBool() ? "1" : "0";
                break;
            case QMetaType::QDateTime:
            case QMetaType::QDate:
                text = DateTimeToDbText(value.toDateTime()).toUtf8();
                break;
            case QMetaType::QByteArray:
                text = value.toByteArray();
                type = kBytea;
                format = 1;
                break;
            default:
                if (!value.canConvert<QString>())
                    throw CError(where + " - Nieobsługiwany typ parametru");
                text = value.toString().toUtf8();
                break;
            }
        }
        values.push_back(text);
        lengths.push_back(int(text.size()));
        formats.push_back(format);
        types.push_back(type);
    }
};

} // namespace

CPgBackend::CPgBackend(const QString& conninfo, const QString& workstation) : m_target(conninfo)
{
    const QByteArray info = conninfo.toUtf8();
    const QHash<QByteArray, QByteArray> options = ReadOptions(info);
    if (options.contains("password"))
        throw CError("CDbConnection::Connect - Adres bazy kliniki nie może zawierać hasła; "
                     "hasło należy zapisać w pliku ~/.pgpass");
    // Over TCP (a host that is not a socket's folder, or an address) TLS is
    // required and only SCRAM bound to it may prove the password; verified
    // against the root certificate when there is one.
    const QList<QByteArray> hosts = options.value("host").split(',');
    bool tcp = options.contains("hostaddr");
    for (const QByteArray& host : hosts)
        tcp = tcp || (!host.isEmpty() && !IsSocketPath(host));
    const QByteArray sslmode = options.value("sslmode");
    m_plainAllowed = sslmode == "disable" || sslmode == "allow" || sslmode == "prefer";
    const QByteArray timeout = QByteArray::number(kConnectSeconds);
    // Defaults first: what the connection string says wins over them, except
    // the text encoding, which the program relies on.
    m_keywords = {"connect_timeout",  "keepalives",       "keepalives_idle", "keepalives_interval",
                  "keepalives_count", "tcp_user_timeout", "application_name"};
    m_values = {timeout, "1", "5", "2", "2", "5000", ApplicationName(workstation)};
    // Only where neither the string nor the environment (PGSSLMODE...) chose:
    // a default given here would win over the environment's choice.
    if (tcp && !options.contains("sslmode")) {
        m_keywords << "sslmode";
        // libpq's own root certificate file counts as given too.
        const bool rootCert = options.contains("sslrootcert") ||
                              QFile::exists(QDir::homePath() + "/.postgresql/root.crt");
        m_values << (rootCert ? "verify-full" : "require");
    }
    if (tcp && !m_plainAllowed && !options.contains("channel_binding")) {
        m_keywords << "channel_binding";
        m_values << "require";
    }
    m_keywords << "dbname"
               << "client_encoding";
    m_values << info << "UTF8";
    // Host names are looked up aside (see StepConnect); addresses given need
    // no lookup.
    if (!options.contains("hostaddr") &&
        std::any_of(hosts.cbegin(), hosts.cend(), [](const QByteArray& host) {
            return !host.isEmpty() && !IsSocketPath(host) && !IsNumericAddress(host);
        })) {
        m_hosts = hosts;
        m_ports = options.value("port").split(',');
    }

    EReconnect step = StepConnect();
    while (step == EReconnect::Waiting) {
        pollfd socket{Socket(), short(m_connectWants == PGRES_POLLING_READING ? POLLIN : POLLOUT),
                      0};
        if (socket.fd < 0 || m_lookup)
            QThread::msleep(10);
        else
            ::poll(&socket, 1, 50);
        step = StepConnect();
    }
    if (step != EReconnect::Connected) {
        PQfinish(m_conn);
        m_conn = nullptr;
        throw CError("CDbConnection::Connect - " + ConnectProblem(m_problem) + ": " + m_problem);
    }
    try {
        // A server reached over TCP without TLS that the string did not allow
        // (a service file's host, say) is left at once.
        if (!m_plainAllowed && !Unprotected().isEmpty())
            throw CError("CDbConnection::Connect - " +
                         ConnectProblem(QStringLiteral("SSL not in use")));
        SetUpSession("CDbConnection::Connect");
        PrepareClinicSchema(*this);
    } catch (...) {
        PQfinish(m_conn);
        m_conn = nullptr;
        throw;
    }
}

CPgBackend::~CPgBackend()
{
    PQfinish(m_conn);
}

bool CPgBackend::Alive() const
{
    return Linked() && !m_restorePending;
}

bool CPgBackend::Linked() const
{
    return m_conn && !m_connecting && !m_broken && PQstatus(m_conn) == CONNECTION_OK;
}

QString CPgBackend::Unprotected() const
{
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK || PQsslInUse(m_conn))
        return {};
    const QByteArray host = PQhost(m_conn);
    if (host.isEmpty() || IsSocketPath(host))
        return {};
    return QStringLiteral("Połączenie z bazą kliniki nie jest szyfrowane (bez TLS). Hasło i "
                          "dane pacjentów mogą zostać podsłuchane w sieci; należy włączyć TLS na "
                          "serwerze i usunąć sslmode z adresu.");
}

// The session's time limits: a lock another workstation holds, and any
// statement, are given up after a few seconds. The server's side of TCP
// notices a dead workstation (a cut cable) within seconds, instead of
// keeping its session and its locks for hours.
void CPgBackend::SetUpSession(const QString& where)
{
    const STimeLimits limits = TimeLimits();
    m_answerMs = limits.statementMs + limits.graceMs;
    const SDbRows session =
        Select(QStringLiteral("SELECT set_config('lock_timeout', '5s', false), "
                              "set_config('statement_timeout', '%1ms', false), "
                              "set_config('tcp_keepalives_idle', '5', false), "
                              "set_config('tcp_keepalives_interval', '2', false), "
                              "set_config('tcp_keepalives_count', '2', false), "
                              "set_config('tcp_user_timeout', '5000', false), pg_backend_pid(), "
                              "(SELECT backend_start::text FROM pg_stat_activity WHERE pid = "
                              "pg_backend_pid())")
                   .arg(limits.statementMs),
               {}, where);
    m_session = {session.rows.front().value(6).toLongLong(),
                 session.rows.front().value(7).toString()};
}

namespace {

CPgBackend::STimeLimits g_timeLimits;

} // namespace

CPgBackend::STimeLimits CPgBackend::TimeLimits()
{
    return g_timeLimits;
}

void CPgBackend::SetTimeLimits(const STimeLimits& limits)
{
    g_timeLimits = limits;
}

void CPgBackend::AllowUpgradeTime(const QString& where)
{
    const STimeLimits limits = TimeLimits();
    // Still a limit: a stalled upgrade ends, rolled back whole.
    Execute(QStringLiteral("SET LOCAL statement_timeout = %1").arg(limits.upgradeMs), {}, where);
    m_answerMs = limits.upgradeMs + limits.graceMs;
}

void CPgBackend::MarkTransaction(bool open)
{
    m_inTransaction = open;
    if (!open)
        m_answerMs = TimeLimits().statementMs + TimeLimits().graceMs;
}

CPgBackend::EReconnect CPgBackend::PollReconnect()
{
    if (Linked() && m_restorePending) {
        try {
            RestoreSession();
        } catch (const CError&) {
            return EReconnect::Failed;
        }
    }
    if (Alive())
        return EReconnect::Connected;
    // The caller rolls back what the loss cut short first.
    if (m_inTransaction)
        return EReconnect::Failed;
    const EReconnect step = StepConnect();
    if (step != EReconnect::Connected)
        return step;
    m_restorePending = true;
    return PollReconnect();
}

CPgBackend::EReconnect CPgBackend::GiveUp(const QString& problem)
{
    m_problem = problem;
    m_connecting = false;
    m_lookup.reset();
    return EReconnect::Failed;
}

bool CPgBackend::StartLink(const QList<QPair<QByteArray, QByteArray>>& addresses)
{
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (int i = 0; i < m_keywords.size(); ++i) {
        keywords.push_back(m_keywords[i].constData());
        values.push_back(m_values[i].constData());
    }
    // After the connection string: the addresses looked up for its names.
    for (const auto& option : addresses) {
        keywords.push_back(option.first.constData());
        values.push_back(option.second.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PQfinish(m_conn);
    m_conn = PQconnectStartParams(keywords.data(), values.data(), 1);
    m_connectWants = PGRES_POLLING_WRITING;
    return m_conn && PQstatus(m_conn) != CONNECTION_BAD;
}

CPgBackend::EReconnect CPgBackend::StepConnect()
{
    if (!m_connecting) {
        m_broken = false;
        m_connecting = true;
        m_connectClock.start();
        if (!m_hosts.isEmpty()) {
            m_lookup = std::make_shared<SHostLookup>();
            std::thread([lookup = m_lookup, hosts = m_hosts, ports = m_ports] {
                auto options = LookUp(hosts, ports);
                const std::lock_guard<std::mutex> guard(lookup->mutex);
                lookup->options = std::move(options);
                lookup->done = true;
            }).detach();
        } else if (!StartLink({})) {
            return GiveUp(m_conn ? Trimmed(PQerrorMessage(m_conn))
                                 : QStringLiteral("out of memory"));
        }
    }
    const bool late = m_connectClock.elapsed() > kConnectSeconds * 1000;
    if (m_lookup) {
        QList<QPair<QByteArray, QByteArray>> addresses;
        {
            const std::lock_guard<std::mutex> guard(m_lookup->mutex);
            if (!m_lookup->done)
                return late ? GiveUp(QStringLiteral("could not translate host name: timeout"))
                            : EReconnect::Waiting;
            addresses = m_lookup->options;
        }
        m_lookup.reset();
        if (addresses.isEmpty())
            return GiveUp(QStringLiteral("could not translate host name"));
        if (!StartLink(addresses))
            return GiveUp(m_conn ? Trimmed(PQerrorMessage(m_conn))
                                 : QStringLiteral("out of memory"));
    }
    for (;;) {
        pollfd socket{PQsocket(m_conn),
                      short(m_connectWants == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = socket.fd < 0 ? 1 : ::poll(&socket, 1, 0);
        if (ready <= 0) {
            if (!late)
                return EReconnect::Waiting;
            return GiveUp(QStringLiteral("timeout expired"));
        }
        m_connectWants = int(PQconnectPoll(m_conn));
        if (m_connectWants == PGRES_POLLING_FAILED)
            return GiveUp(Trimmed(PQerrorMessage(m_conn)));
        if (m_connectWants == PGRES_POLLING_OK) {
            m_connecting = false;
            // A large value sent to a stalled network must not block either:
            // Await sends it as the socket takes it.
            if (PQsetnonblocking(m_conn, 1) != 0)
                return GiveUp(Trimmed(PQerrorMessage(m_conn)));
            return EReconnect::Connected;
        }
    }
}

bool CPgBackend::Reconnect(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (PollReconnect() == EReconnect::Connected)
            return true;
        if (clock.elapsed() > milliseconds)
            return false;
        QThread::msleep(20);
    }
}

// What the session had on the lost connection: its settings, its channels
// and its locks; a lock another session took meanwhile is reported lost.
void CPgBackend::RestoreSession()
{
    m_origins.clear();
    // The server may have come back with a restored copy of another
    // version's tables: nothing is written into them, and the check is made
    // again at every step until the right tables are back. The last refusal
    // goes first, or it would refuse the check's own queries.
    m_refusal.clear();
    m_refusal = ClinicSchemaRefusal(*this, "CDbConnection::Reconnect");
    if (!m_refusal.isEmpty())
        throw CError(m_refusal);
    // The lost session stays known until its locks are back.
    const SSession lost = m_session;
    SetUpSession("CDbConnection::Reconnect");
    const SSession current = std::exchange(m_session, lost);
    for (const QString& channel : std::as_const(m_channels))
        Execute("LISTEN " + Quote(channel), {}, "CDbConnection::Reconnect");
    const QSet<QPair<int, int>> held = m_locks;
    for (const auto& lock : held) {
        if (TryLock(lock.first, lock.second))
            continue;
        if (EndOwnGhost(lock.first, lock.second) && TryLock(lock.first, lock.second))
            continue;
        m_locks.remove(lock);
        m_lostLocks << lock;
    }
    m_session = current;
    m_restorePending = false;
}

// A connection cut on the way (a cable pulled, a network that stalled)
// leaves the server a session that looks alive until its keepalives give up;
// it still holds this workstation's locks. It is this workstation's own when
// its process and start time are those of the session lost.
bool CPgBackend::EndOwnGhost(int space, int id)
{
    if (m_session.pid == 0)
        return false;
    const SDbRows holders =
        Select("SELECT l.pid, a.backend_start::text FROM pg_locks l JOIN pg_stat_activity a ON "
               "a.pid = l.pid WHERE l.locktype = 'advisory' AND l.granted AND l.classid = "
               "?::int::oid AND l.objid = ?::int::oid AND l.objsubid = 2",
               {space, id}, "CDbConnection::Reconnect");
    for (const auto& row : holders.rows) {
        if (row.value(0).toLongLong() != m_session.pid ||
            row.value(1).toString() != m_session.start)
            continue;
        const SDbRows ended = Select("SELECT pg_terminate_backend(?::int, 3000)", {m_session.pid},
                                     "CDbConnection::Reconnect");
        return ended.rows.front().value(0).toLongLong() != 0;
    }
    return false;
}

QList<QPair<int, int>> CPgBackend::TakeLostLocks()
{
    return std::exchange(m_lostLocks, {});
}

QString CPgBackend::NumberedParams(const QString& sql)
{
    QString text;
    text.reserve(sql.size() + 8);
    QChar quote;
    int number = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            text += QLatin1Char('$') + QString::number(++number);
            continue;
        }
        text += c;
    }
    return text;
}

void CPgBackend::Fail(PGresult* result, const QString& where)
{
    const QString message = Trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn));
    const QString state =
        result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    PQclear(result);
    // 57P01-57P03: the server is shutting down or starting; an error without
    // a state is libpq's own (the server's socket closed under it, which
    // libpq may not yet count as a lost connection). Lost all the same.
    // 08P01 is the server refusing a statement's parameters, on a sound
    // connection.
    const bool lost =
        state.isEmpty() || (state.startsWith("08") && state != "08P01") || state.startsWith("57P0");
    if (!Linked() || lost) {
        m_broken = true;
        throw CError(where + " - Połączenie z serwerem bazy kliniki zostało przerwane: " + message);
    }
    if (state == "42501")
        throw CError(where + " - Brak uprawnień w bazie kliniki: " + message);
    if (state == "55P03" || state == "40P01")
        throw CError(where + " - Dane są właśnie zmieniane na innym stanowisku: " + message);
    throw CError(where + " - Błąd bazy danych: " + message);
}

PGresult* CPgBackend::Run(const QString& sql, const QVariantList& params, const QString& where,
                          bool binary)
{
    if (!m_conn)
        throw CError(where + " - Brak połączenia z bazą danych");
    // A lost connection is made again by PollReconnect only, never here: a
    // statement must not wait for a server that may be gone for long, nor
    // run outside the transaction its caller began.
    if (!Linked())
        throw CError(where + " - Połączenie z serwerem bazy kliniki zostało przerwane: " +
                     Trimmed(PQerrorMessage(m_conn)));
    if (!m_refusal.isEmpty())
        throw CError(where + " - " + m_refusal.mid(m_refusal.indexOf(" - ") + 3));
    const QByteArray text = NumberedParams(sql).toUtf8();
    const SParams bound(params, where);
    if (!PQsendQueryParams(m_conn, text.constData(), int(params.size()), bound.types.data(),
                           bound.pointers.data(), bound.lengths.data(), bound.formats.data(),
                           binary ? 1 : 0))
        Fail(nullptr, where);
    PGresult* result = Await();
    if (!result && m_broken)
        throw CError(where + " - Połączenie z serwerem bazy kliniki zostało przerwane: serwer "
                             "nie odpowiada");
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        Fail(result, where);
    return result;
}

PGresult* CPgBackend::Await()
{
    QElapsedTimer quiet;
    quiet.start();
    PGresult* last = nullptr;
    for (;;) {
        const int unsent = PQflush(m_conn);
        if (unsent == 0 && !PQisBusy(m_conn)) {
            PGresult* next = PQgetResult(m_conn);
            if (!next)
                return last;
            // The first error is the one that tells.
            if (last && PQresultStatus(last) == PGRES_FATAL_ERROR) {
                PQclear(next);
            } else {
                PQclear(last);
                last = next;
            }
            continue;
        }
        const qint64 left = m_answerMs - quiet.elapsed();
        if (unsent < 0 || left <= 0 || PQsocket(m_conn) < 0)
            break;
        pollfd socket{PQsocket(m_conn), short(POLLIN | (unsent > 0 ? POLLOUT : 0)), 0};
        const int ready = ::poll(&socket, 1, int(std::min<qint64>(left, 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        // Anything moving counts: a large value takes its time.
        quiet.restart();
        if ((socket.revents & (POLLIN | POLLERR | POLLHUP)) && !PQconsumeInput(m_conn)) {
            // libpq has the connection's end: its error result follows.
            if (PGresult* next = PQgetResult(m_conn)) {
                PQclear(last);
                last = next;
            }
            while (PGresult* more = PQgetResult(m_conn))
                PQclear(more);
            if (last)
                return last;
            break;
        }
    }
    // The server is silent (stopped, or the network stalls): lost, and the
    // reconnect starts over on a new socket.
    PQclear(last);
    m_broken = true;
    return nullptr;
}

void CPgBackend::RunQuietly(const char* sql) noexcept
{
    if (Linked() && PQsendQuery(m_conn, sql))
        PQclear(Await());
}

SDbRows CPgBackend::Select(const QString& sql, const QVariantList& params, const QString& where)
{
    static const QRegularExpression query(QStringLiteral("^\\s*(SELECT|VALUES)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!query.match(sql).hasMatch())
        throw CError(where + " - Polecenie SQL nie jest zapytaniem");
    const ResultPtr result(Run(sql, params, where));
    const PGresult* r = result.get();
    SDbRows rows;
    const int columns = PQnfields(r);
    for (int i = 0; i < columns; ++i) {
        rows.names << ProgramSpelling(QString::fromUtf8(PQfname(r, i)));
        const auto origin = ColumnOrigin(PQftable(r, i), PQftablecol(r, i), where);
        rows.tables << origin.first;
        rows.origins << origin.second;
    }
    const int count = PQntuples(r);
    rows.rows.reserve(count);
    for (int row = 0; row < count; ++row) {
        QVariantList values;
        values.reserve(columns);
        for (int i = 0; i < columns; ++i)
            values << ValueOf(r, row, i);
        rows.rows.push_back(std::move(values));
    }
    return rows;
}

QPair<QString, QString> CPgBackend::ColumnOrigin(unsigned int table, int column,
                                                 const QString& where)
{
    if (table == InvalidOid || column <= 0)
        return {};
    const auto key = qMakePair(table, column);
    const auto found = m_origins.constFind(key);
    if (found != m_origins.constEnd())
        return *found;
    const ResultPtr result(Run("SELECT c.relname, a.attname FROM pg_class c JOIN pg_attribute a "
                               "ON a.attrelid = c.oid WHERE c.oid = ? AND a.attnum = ?",
                               {qint64(table), column}, where));
    QPair<QString, QString> origin;
    if (PQntuples(result.get()) == 1)
        origin = {QString::fromUtf8(PQgetvalue(result.get(), 0, 0)),
                  QString::fromUtf8(PQgetvalue(result.get(), 0, 1))};
    m_origins.insert(key, origin);
    return origin;
}

void CPgBackend::Execute(const QString& sql, const QVariantList& params, const QString& where)
{
    PQclear(Run(sql, params, where));
}

qint64 CPgBackend::Insert(const QString& table, const QString& key, const QStringList& columns,
                          const QVariantList& values, const QString& where)
{
    QStringList quoted;
    QStringList marks;
    for (const QString& column : columns) {
        quoted << Quote(column);
        marks << "?";
    }
    const QString returning = " RETURNING " + Quote(key);
    const QString sql = columns.isEmpty()
                            ? "INSERT INTO " + Quote(table) + " DEFAULT VALUES" + returning
                            : "INSERT INTO " + Quote(table) + " (" + quoted.join(", ") +
                                  ") VALUES (" + marks.join(", ") + ")" + returning;
    const ResultPtr result(Run(sql, values, where));
    if (PQntuples(result.get()) != 1)
        throw CError(where + " - Serwer nie podał klucza nowego wiersza");
    return QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong();
}

// The clinic database's names are all in lower case, as the server folds the
// unquoted names of the program's SQL texts.
QString CPgBackend::Quote(const QString& identifier) const
{
    QString text = identifier.toLower();
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString CPgBackend::RowKey(const QString& table, bool /*anyRow*/, const QString& where)
{
    const QString name = table.toLower();
    const auto found = m_keys.constFind(name);
    if (found != m_keys.constEnd())
        return *found;
    const ResultPtr result(
        Run("SELECT a.attname, a.atttypid FROM pg_index i JOIN pg_attribute a ON a.attrelid = "
            "i.indrelid AND a.attnum = ANY(i.indkey) WHERE i.indrelid = to_regclass(?) AND "
            "i.indisprimary",
            {Quote(table)}, where));
    QString key;
    if (PQntuples(result.get()) == 1) {
        const Oid type = Oid(QByteArray(PQgetvalue(result.get(), 0, 1)).toUInt());
        if (type == kInt2 || type == kInt4 || type == kInt8)
            key = QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
    }
    m_keys.insert(name, key);
    return key;
}

void CPgBackend::CheckWhole()
{
    // The server checks its own pages; what the program must know (the
    // schema's version) was checked when connecting.
    if (!Alive())
        throw CError("CDbConnection::CheckWhole - Połączenie z serwerem bazy kliniki zostało "
                     "przerwane");
}

void CPgBackend::Begin()
{
    Execute("BEGIN", {}, "CDbConnection::BeginTransaction");
    MarkTransaction(true);
}

void CPgBackend::Commit()
{
    // Whether it succeeds or not, the transaction is over.
    const auto ended = qScopeGuard([this] { MarkTransaction(false); });
    const ResultPtr result(Run("COMMIT", {}, "CDbConnection::Commit"));
    // A transaction that failed earlier ends as ROLLBACK, not as an error.
    if (qstrcmp(PQcmdStatus(result.get()), "COMMIT") != 0)
        throw CError("CDbConnection::Commit - Zmiany zostały wycofane przez serwer bazy kliniki");
}

void CPgBackend::Rollback()
{
    if (InTransaction())
        RunQuietly("ROLLBACK");
    MarkTransaction(false);
}

// Also while the connection is lost: the caller's transaction stays open
// until the caller ends it.
bool CPgBackend::InTransaction() const
{
    if (m_inTransaction)
        return true;
    if (!Linked())
        return false;
    const PGTransactionStatusType status = PQtransactionStatus(m_conn);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

bool CPgBackend::BeginChange(const QString& where)
{
    const bool outermost = !InTransaction();
    Execute(outermost ? "BEGIN" : "SAVEPOINT loquena_post", {}, where);
    if (outermost)
        MarkTransaction(true);
    return outermost;
}

void CPgBackend::EndChange(bool outermost, const QString& where)
{
    if (!outermost) {
        Execute("RELEASE SAVEPOINT loquena_post", {}, where);
        return;
    }
    const auto ended = qScopeGuard([this] { MarkTransaction(false); });
    const ResultPtr result(Run("COMMIT", {}, where));
    if (qstrcmp(PQcmdStatus(result.get()), "COMMIT") != 0)
        throw CError(where + " - Zmiana została wycofana przez serwer bazy kliniki");
}

void CPgBackend::AbortChange(bool outermost) noexcept
{
    if (outermost)
        MarkTransaction(false);
    if (outermost) {
        RunQuietly("ROLLBACK");
    } else {
        RunQuietly("ROLLBACK TO SAVEPOINT loquena_post");
        RunQuietly("RELEASE SAVEPOINT loquena_post");
    }
}

bool CPgBackend::TryLock(int space, int id)
{
    const SDbRows answer =
        Select("SELECT pg_try_advisory_lock(?, ?)", {space, id}, "CDbConnection::TryLock");
    const bool taken = answer.rows.front().value(0).toLongLong() != 0;
    if (taken)
        m_locks.insert(qMakePair(space, id));
    return taken;
}

void CPgBackend::Unlock(int space, int id)
{
    m_locks.remove(qMakePair(space, id));
    // A lost connection has let go of it already.
    if (Linked())
        Select("SELECT pg_advisory_unlock(?, ?)", {space, id}, "CDbConnection::Unlock");
}

namespace {

// The workstation's name as the server shows it; a holder whose name the
// server does not show is still a holder.
QString HolderName(const QString& application)
{
    QString name = application;
    if (name.startsWith(kApplicationPrefix))
        name = QString::fromUtf8(
            QByteArray::fromPercentEncoding(name.mid(kApplicationPrefix.size()).toLatin1()));
    return name.isEmpty() ? QStringLiteral("?") : name;
}

const char* const kHeldLocks =
    "SELECT l.objid::bigint, a.application_name FROM pg_locks l JOIN pg_stat_activity a ON "
    "a.pid = l.pid WHERE l.locktype = 'advisory' AND l.granted AND l.classid = ?::int::oid AND "
    "l.objsubid = 2 AND l.database = (SELECT oid FROM pg_database WHERE datname = "
    "current_database()) AND l.pid <> pg_backend_pid()";

} // namespace

QString CPgBackend::LockHolder(int space, int id)
{
    const SDbRows answer =
        Select(QString::fromLatin1(kHeldLocks) + " AND l.objid = ?::int::oid LIMIT 1", {space, id},
               "CDbConnection::LockHolder");
    if (answer.rows.empty())
        return {};
    return HolderName(answer.rows.front().value(1).toString());
}

QHash<int, QString> CPgBackend::LockHolders(int space)
{
    const SDbRows answer =
        Select(QString::fromLatin1(kHeldLocks), {space}, "CDbConnection::LockHolders");
    QHash<int, QString> holders;
    for (const auto& row : answer.rows)
        holders.insert(row.value(0).toInt(), HolderName(row.value(1).toString()));
    return holders;
}

void CPgBackend::Listen(const QString& channel)
{
    Execute("LISTEN " + Quote(channel), {}, "CDbConnection::Listen");
    if (!m_channels.contains(channel))
        m_channels << channel;
}

void CPgBackend::Notify(const QString& channel, const QString& payload)
{
    Select("SELECT pg_notify(?, ?)", {channel.toLower(), payload}, "CDbConnection::Notify");
}

QStringList CPgBackend::TakeNotices()
{
    QStringList notices;
    if (!Alive())
        return notices;
    PQconsumeInput(m_conn);
    while (PGnotify* notice = PQnotifies(m_conn)) {
        // Our own notices come back too; the others' are what counts.
        if (notice->be_pid != PQbackendPID(m_conn))
            notices << QString::fromUtf8(notice->extra);
        PQfreemem(notice);
    }
    return notices;
}

int CPgBackend::Socket() const
{
    return m_conn ? PQsocket(m_conn) : -1;
}

QString CPgBackend::ServerIdentity(const QString& where)
{
    // The system identifier is made when the cluster is; a server that
    // keeps it from the roles (a hosted one, perhaps) still gives the name.
    const SDbRows answer = Select(
        "SELECT CASE WHEN has_function_privilege('pg_control_system()', 'EXECUTE') THEN (SELECT "
        "system_identifier::text FROM pg_control_system()) ELSE '?' END, current_database()",
        {}, where);
    return kIdentityPrefix + answer.rows.front().value(0).toString() + QLatin1Char('/') +
           answer.rows.front().value(1).toString();
}

namespace {

// What a connection string says of where it goes; none when it cannot be
// read.
std::optional<QHash<QString, QString>> Address(const QString& conninfo)
{
    QHash<QString, QString> address;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    PQfreemem(error);
    if (!options)
        return std::nullopt;
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        const QString keyword = QString::fromLatin1(option->keyword);
        if (option->val && *option->val &&
            QStringList({"host", "hostaddr", "port", "dbname", "user"}).contains(keyword))
            address.insert(keyword, QString::fromUtf8(option->val));
    }
    PQconninfoFree(options);
    return address;
}

} // namespace

bool CPgBackend::SameAddress(const QString& conninfo) const
{
    const auto other = Address(conninfo);
    return other && other == Address(m_target);
}

QByteArray CPgBackend::SelectBytes(const QString& sql, const QVariantList& params, qint64 limit,
                                   const QString& where)
{
    // The size is asked first, in the same statement: a value over the
    // limit never leaves the server. Binary: no text form twice the size.
    const ResultPtr result(Run("SELECT CASE WHEN octet_length(v) <= ? THEN v END, "
                               "octet_length(v)::bigint FROM (" +
                                   sql + ") AS q(v) LIMIT 1",
                               QVariantList{limit} + params, where, true));
    const PGresult* r = result.get();
    if (PQntuples(r) == 0 || PQgetisnull(r, 0, 1))
        return QByteArray();
    if (PQgetisnull(r, 0, 0))
        throw CError(where + " - Wartość w bazie kliniki jest za duża (bajtów: " +
                     QString::number(qFromBigEndian<qint64>(PQgetvalue(r, 0, 1))) + ")");
    const int length = PQgetlength(r, 0, 0);
    QByteArray bytes(PQgetvalue(r, 0, 0), length);
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}
