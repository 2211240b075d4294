/*
 * Keeps each recording of a clinic database in a Nagrania row keyed by therapy id and kind, and
 * uses a private temporary folder of this workstation as the recorder's working copy. Fetch fills
 * a file there from its row before playing, Keep stores the file back in one upsert, and Remove
 * deletes both. When Keep fails with the server away, KeepAside parks the file with
 * CKeptRecordings and remembers the folder. StoreKept later moves parked files into their rows,
 * and a later successful Keep deletes the parked copy so that the older bytes never overwrite the
 * newer.
 */
#include "statistics/CClinicRecordings.h"

#include "app/CError.h"
#include "platform/CDbBackend.h"
#include "platform/CDbConnection.h"
#include "statistics/CKeptRecordings.h"
#include "statistics/CNagrywanie.h"
#include "statistics/RecordingFolders.h"

#include <QDir>
#include <QFile>

namespace {

const char* const kWhere = "CClinicRecordings";

// Binds the kind as a one-character string, e.g. "W", to match the Rodzaj column.
QString Kind(QChar kind)
{
    return QString(kind);
}

} // namespace

CClinicRecordings::CClinicRecordings(CDbConnection& connection)
    : m_connection(connection), m_folder(RecordingFolderTemplate(QDir::tempPath()))
{
    // Killed workstations never removed theirs.
    RemoveLeftRecordingFolders(QDir::tempPath());
    // The working copies are patients' voices: for this user's eyes only.
    if (m_folder.isValid())
        QFile::setPermissions(m_folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray CClinicRecordings::Get(CDbConnection& connection, qint64 idStat, QChar kind)
{
    // The limit goes with the query, so an oversized row is refused rather than read whole; no row
    // gives the null array that Fetch treats as no recording.
    return connection.SelectBytes("SELECT Dane FROM Nagrania WHERE idStat=? AND Rodzaj=?",
                                  {idStat, Kind(kind)}, kMaxBytes);
}

void CClinicRecordings::Put(CDbConnection& connection, qint64 idStat, QChar kind,
                            const QByteArray& bytes)
{
    // Checked before any statement, so a refused recording leaves the stored row as it was.
    if (bytes.size() > kMaxBytes)
        throw CError(QStringLiteral("%1 - Nagranie jest za duże (bajtów: %2)")
                         .arg(QLatin1String(kWhere))
                         .arg(bytes.size()));
    // The upsert makes a second Keep of the same therapy and kind replace the earlier bytes
    // instead of failing on the unique pair.
    connection.Execute("INSERT INTO Nagrania (idStat, Rodzaj, Dane) VALUES (?, ?, ?) "
                       "ON CONFLICT (idStat, Rodzaj) DO UPDATE SET Dane = EXCLUDED.Dane",
                       {idStat, Kind(kind), bytes});
}

bool CClinicRecordings::Has(int, int idStat, QChar kind) const
{
    // The patient id is ignored because idStat alone selects the row; an empty result counts as no
    // recording.
    const SDbRows rows = m_connection.Backend(kWhere).Select(
        "SELECT count(*) FROM Nagrania WHERE idStat=? AND Rodzaj=?", {idStat, Kind(kind)}, kWhere);
    return !rows.rows.empty() && rows.rows.front().value(0).toLongLong() > 0;
}

bool CClinicRecordings::Fetch(int patientId, int idStat, QChar kind)
{
    if (!m_folder.isValid())
        return false;
    const QByteArray bytes = Get(m_connection, idStat, kind);
    // False when there is no working folder, no row, or the file could not be written.
    return !bytes.isNull() && CNagrywanie::WriteWholeFile(Path(patientId, idStat, kind), bytes);
}

bool CClinicRecordings::Keep(int patientId, int idStat, QChar kind)
{
    QFile file(Path(patientId, idStat, kind));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    try {
        // A file with no bytes reads as a null array; an empty one is stored in its place, so a
        // null from Get keeps meaning no row. A CError from Put turns into false, leaving
        // KeepAside to the caller.
        Put(m_connection, idStat, kind, bytes.isNull() ? QByteArray("") : bytes);
    } catch (const CError&) {
        return false;
    }
    // What an earlier outage kept is older than this.
    if (!m_keptFolder.isEmpty())
        CKeptRecordings(m_keptFolder).Remove(IsThisDatabase(), idStat, kind);
    return true;
}

bool CClinicRecordings::KeepAside(int patientId, int idStat, QChar kind, const QString& folder)
{
    // Parks nothing while the connection is alive.
    if (folder.isEmpty() || m_connection.IsAlive())
        return false;
    QFile file(Path(patientId, idStat, kind));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // Bytes over kMaxBytes are not parked, since Put would refuse them later anyway.
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxBytes)
        return false;
    // Remembered so that a later successful Keep of the same recording removes this parked copy.
    m_keptFolder = folder;
    // The database as the server named it when it was last there.
    return CKeptRecordings(folder).Add(m_connection.DatabaseIdentity(), idStat, kind, bytes);
}

CClinicRecordings::SKeptOutcome CClinicRecordings::StoreKept(const QString& folder)
{
    SKeptOutcome outcome;
    if (folder.isEmpty())
        return outcome;
    m_keptFolder = folder;
    const CKeptRecordings kept(folder);
    try {
        // Which database the server has now (it may have come back as another).
        m_connection.DatabaseIdentity();
        for (const CKeptRecordings::SKept& recording : kept.Of(IsThisDatabase())) {
            // Each kept file is stored and removed on its own, so whatever remains after a dropped
            // connection waits for the next call.
            if (!m_connection.IsAlive())
                break;
            const SDbRows therapy = m_connection.Backend(kWhere).Select(
                "SELECT count(*) FROM Statystyki WHERE idStat=?", {recording.idStat}, kWhere);
            if (therapy.rows.front().value(0).toLongLong() == 0) {
                // Its patient was deleted meanwhile: nothing to store it with.
                outcome.rejected << kept.Reject(recording);
                continue;
            }
            QFile file(recording.path);
            // A file that cannot be read is skipped and left in place for the next time.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            if (file.error() != QFileDevice::NoError)
                continue;
            Put(m_connection, recording.idStat, recording.kind,
                bytes.isNull() ? QByteArray("") : bytes);
            // The kept file goes only after Put succeeded, since a throw from Put jumps straight
            // to the catch.
            file.close();
            QFile::remove(recording.path);
            ++outcome.stored;
        }
    } catch (const CError&) {
        // The server went away again: the rest waits for the next time.
    }
    return outcome;
}

CKeptRecordings::IsDatabase CClinicRecordings::IsThisDatabase() const
{
    return [this](const QString& database) { return m_connection.IsDatabase(database); };
}

void CClinicRecordings::Remove(int patientId, int idStat, QChar kind)
{
    QFile::remove(Path(patientId, idStat, kind));
    m_connection.Execute("DELETE FROM Nagrania WHERE idStat=? AND Rodzaj=?", {idStat, Kind(kind)});
}
