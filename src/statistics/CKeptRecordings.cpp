#include "statistics/CKeptRecordings.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// The database's part of a file name: its name in hexadecimal (it may hold
// anything a file name cannot, and a folder shared with a system that folds
// letters' case keeps it apart). The server's name of a database is short
// (the cluster's number and a name of at most 63 bytes): with the rest the
// file name stays well under the system's 255 bytes.
QString DatabaseTag(const QString& database)
{
    return QString::fromLatin1(database.toUtf8().toHex());
}

constexpr int kMaxTagLength = 200;

QString Name(const QString& database, qint64 idStat, QChar kind)
{
    return QStringLiteral("%1_%2_%3.wav").arg(DatabaseTag(database)).arg(idStat).arg(kind);
}

bool MakePrivateFolder(const QString& folder)
{
    return QDir().mkpath(folder) &&
           QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

CKeptRecordings::CKeptRecordings(QString folder) : m_folder(std::move(folder)) {}

bool CKeptRecordings::Add(const QString& database, qint64 idStat, QChar kind,
                          const QByteArray& bytes) const
{
    if (database.isEmpty() || DatabaseTag(database).size() > kMaxTagLength ||
        !MakePrivateFolder(m_folder))
        return false;
    // A patient's voice: for the user's eyes only.
    QSaveFile file(m_folder + QLatin1Char('/') + Name(database, idStat, kind));
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    return file.write(bytes) == bytes.size() && file.commit();
}

void CKeptRecordings::Remove(const IsDatabase& isDatabase, qint64 idStat, QChar kind) const
{
    for (const SKept& kept : Of(isDatabase))
        if (kept.idStat == idStat && kept.kind == kind)
            QFile::remove(kept.path);
}

std::vector<CKeptRecordings::SKept> CKeptRecordings::Of(const IsDatabase& isDatabase) const
{
    std::vector<SKept> kept;
    const QStringList names =
        QDir(m_folder).entryList({QStringLiteral("*_*_*.wav")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString stem = name.chopped(4);
        const QByteArray tag = stem.section(QLatin1Char('_'), 0, -3).toLatin1();
        bool number = false;
        const qint64 idStat = stem.section(QLatin1Char('_'), -2, -2).toLongLong(&number);
        const QString kind = stem.section(QLatin1Char('_'), -1);
        const auto decoded = QByteArray::fromHex(tag);
        // Files of another form (or of a person) are left alone.
        if (!number || (kind != QLatin1String("W") && kind != QLatin1String("K")) ||
            tag.isEmpty() || decoded.toHex() != tag)
            continue;
        const QString database = QString::fromUtf8(decoded);
        if (isDatabase(database))
            kept.push_back({database, idStat, kind.front(), m_folder + QLatin1Char('/') + name});
    }
    return kept;
}

QString CKeptRecordings::Reject(const SKept& kept) const
{
    const QString folder = m_folder + QStringLiteral("/odrzucone");
    if (!MakePrivateFolder(folder))
        return {};
    const QString path = folder + QLatin1Char('/') + kept.path.section(QLatin1Char('/'), -1);
    QFile::remove(path);
    return QFile::rename(kept.path, path) ? path : QString();
}
