/*
 * Puts either of two engines behind one connection: a SQLite file backend or a PostgreSQL clinic
 * backend, chosen in Connect by the form of the target string. Most calls pass through Backend,
 * which throws when nothing is connected. Clinic-only features (locks, notices, reconnecting,
 * refusal) find the clinic backend with a dynamic_cast; on a file they give a neutral answer: a
 * lock is granted, there are no holders, the socket is -1 and the store counts as alive. Path and
 * identity are cleared on each connect and disconnect; the identity is read at Connect and again
 * whenever DatabaseIdentity finds the server alive.
 */
#include "platform/CDbConnection.h"

#include "app/CError.h"
#include "platform/CPgBackend.h"
#include "platform/CSqliteBackend.h"

#include <QRegularExpression>
#include <QSysInfo>

CDbConnection::CDbConnection() = default;

CDbConnection::~CDbConnection()
{
    Disconnect();
}

bool CDbConnection::IsClinicAddress(const QString& target)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(postgres(ql)?://|[A-Za-z_]+\\s*=)"));
    return form.match(target).hasMatch();
}

void CDbConnection::ConnectForReading(const QString& path)
{
    Disconnect();
    m_backend = std::make_unique<CSqliteBackend>(path, CSqliteBackend::EAccess::Read);
    m_path = path;
    // A file's identity is its path, which DatabaseIdentity returns directly, so no identity is
    // stored here.
    m_identity.clear();
}

void CDbConnection::Connect(const QString& target)
{
    Disconnect();
    if (IsClinicAddress(target))
        m_backend = std::make_unique<CPgBackend>(target, Workstation());
    else
        m_backend = std::make_unique<CSqliteBackend>(target);
    m_path = target;
    m_identity.clear();
    // The identity is read now so that IsDatabase can still compare against it if the connection
    // is lost later; the returned value is not needed here.
    DatabaseIdentity();
}

QString CDbConnection::DatabaseIdentity()
{
    auto* clinic = dynamic_cast<CPgBackend*>(m_backend.get());
    if (!clinic)
        return m_path;
    // While the server is away, or when the query throws, the value read before stands; if the
    // read at Connect failed, it stays empty.
    if (clinic->Alive()) {
        try {
            m_identity = clinic->ServerIdentity("CDbConnection::DatabaseIdentity");
        } catch (const CError&) {
            // Lost meanwhile: the last one read stands.
        }
    }
    return m_identity;
}

bool CDbConnection::IsDatabase(const QString& database) const
{
    const auto* clinic = dynamic_cast<const CPgBackend*>(m_backend.get());
    if (!clinic)
        return database == m_path;
    // A string in identity form is compared only with the last identity read. Anything else is
    // taken as a connection string: it matches verbatim, or through SameAddress when host,
    // hostaddr, port, dbname and user agree.
    if (database.startsWith(CPgBackend::kIdentityPrefix))
        return database == m_identity;
    return database == m_path || clinic->SameAddress(database);
}

QString CDbConnection::Workstation() const
{
    return m_workstation.isEmpty() ? QSysInfo::machineHostName() : m_workstation;
}

void CDbConnection::Disconnect()
{
    m_backend.reset();
    m_path.clear();
    m_identity.clear();
}

bool CDbConnection::IsClinic() const
{
    return dynamic_cast<const CPgBackend*>(m_backend.get()) != nullptr;
}

CDbBackend& CDbConnection::Backend(const char* where) const
{
    // `where` names the calling operation, so the message says which one found no connection.
    if (!m_backend)
        throw CError(QString::fromUtf8(where) + " - Brak połączenia z bazą danych");
    return *m_backend;
}

sqlite3* CDbConnection::Handle(const char* where) const
{
    // Backend throws first when nothing is connected, so this second message is only reached on a
    // clinic connection.
    auto* file = dynamic_cast<CSqliteBackend*>(&Backend(where));
    if (!file)
        throw CError(QString::fromUtf8(where) + " - To nie jest plik bazy danych");
    return file->Handle();
}

void CDbConnection::Execute(const QString& sql, const QVariantList& params)
{
    Backend("CDbConnection::Execute").Execute(sql, params, "CDbConnection::Execute");
}

void CDbConnection::CheckWhole()
{
    Backend("CDbConnection::CheckWhole").CheckWhole();
}

void CDbConnection::BeginTransaction()
{
    Backend("CDbConnection::BeginTransaction").Begin();
}

void CDbConnection::Commit()
{
    Backend("CDbConnection::Commit").Commit();
}

void CDbConnection::Rollback()
{
    // Unlike Commit, this does nothing when unconnected, so cleanup paths may call it at any time.
    if (m_backend)
        m_backend->Rollback();
}

bool CDbConnection::InTransaction() const
{
    return m_backend && m_backend->InTransaction();
}

CPgBackend* CDbConnection::Clinic(const char* where) const
{
    // This goes through Backend and throws when unconnected. Callers that must tolerate a missing
    // connection test m_backend first, as TakeNotices, PollReconnect, Reconnect and TakeLostLocks
    // do.
    return dynamic_cast<CPgBackend*>(&Backend(where));
}

bool CDbConnection::TryLock(int space, int id)
{
    CPgBackend* clinic = Clinic("CDbConnection::TryLock");
    // On a file, the lock is always granted.
    return !clinic || clinic->TryLock(space, id);
}

void CDbConnection::Unlock(int space, int id)
{
    if (CPgBackend* clinic = Clinic("CDbConnection::Unlock"))
        clinic->Unlock(space, id);
}

QString CDbConnection::LockHolder(int space, int id)
{
    CPgBackend* clinic = Clinic("CDbConnection::LockHolder");
    return clinic ? clinic->LockHolder(space, id) : QString();
}

QHash<int, QString> CDbConnection::LockHolders(int space)
{
    CPgBackend* clinic = Clinic("CDbConnection::LockHolders");
    return clinic ? clinic->LockHolders(space) : QHash<int, QString>();
}

void CDbConnection::Listen(const QString& channel)
{
    if (CPgBackend* clinic = Clinic("CDbConnection::Listen"))
        clinic->Listen(channel);
}

void CDbConnection::Notify(const QString& channel, const QString& payload)
{
    if (CPgBackend* clinic = Clinic("CDbConnection::Notify"))
        clinic->Notify(channel, payload);
}

QStringList CDbConnection::TakeNotices()
{
    CPgBackend* clinic = m_backend ? Clinic("CDbConnection::TakeNotices") : nullptr;
    return clinic ? clinic->TakeNotices() : QStringList();
}

int CDbConnection::NoticeSocket() const
{
    const auto* clinic = dynamic_cast<const CPgBackend*>(m_backend.get());
    return clinic ? clinic->Socket() : -1;
}

bool CDbConnection::IsAlive() const
{
    const auto* clinic = dynamic_cast<const CPgBackend*>(m_backend.get());
    // An unconnected store is not alive; a connected file always is.
    return m_backend && (!clinic || clinic->Alive());
}

bool CDbConnection::PollReconnect()
{
    CPgBackend* clinic = m_backend ? Clinic("CDbConnection::PollReconnect") : nullptr;
    // A file, or no connection at all, counts as already reconnected.
    return !clinic || clinic->PollReconnect() == CPgBackend::EReconnect::Connected;
}

bool CDbConnection::Reconnect(int milliseconds)
{
    CPgBackend* clinic = m_backend ? Clinic("CDbConnection::Reconnect") : nullptr;
    return !clinic || clinic->Reconnect(milliseconds);
}

QString CDbConnection::Refusal() const
{
    const auto* clinic = dynamic_cast<const CPgBackend*>(m_backend.get());
    return clinic ? clinic->Refusal() : QString();
}

QByteArray CDbConnection::SelectBytes(const QString& sql, const QVariantList& params, qint64 limit)
{
    CPgBackend* clinic = Clinic("CDbConnection::SelectBytes");
    if (!clinic)
        throw CError("CDbConnection::SelectBytes - To nie jest baza kliniki");
    return clinic->SelectBytes(sql, params, limit, "CDbConnection::SelectBytes");
}

QString CDbConnection::Unprotected() const
{
    const auto* clinic = dynamic_cast<const CPgBackend*>(m_backend.get());
    return clinic ? clinic->Unprotected() : QString();
}

QList<int> CDbConnection::TakeLostLocks(int space)
{
    QList<int> ids;
    CPgBackend* clinic = m_backend ? Clinic("CDbConnection::TakeLostLocks") : nullptr;
    if (!clinic)
        return ids;
    // Taking the locks empties the backend's whole list for every space at once; only the ids of
    // `space` are returned.
    for (const auto& lock : clinic->TakeLostLocks()) {
        if (lock.first == space)
            ids << lock.second;
    }
    return ids;
}
