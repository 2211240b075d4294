#include "statistics/CKeptRecordings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// The database's part of a file name: its connection string hashed (it may
// hold anything a file name cannot).
QString DatabaseTag(const QString& database)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(database.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

bool MakePrivateFolder(const QString& folder)
{
    return QDir().mkpath(folder) &&
           QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

CKeptRecordings::CKeptRecordings(QString folder) : m_folder(std::move(folder)) {}

QString CKeptRecordings::Name(const QString& database, qint64 idStat, QChar kind) const
{
    return QStringLiteral("%1_%2_%3.wav").arg(DatabaseTag(database)).arg(idStat).arg(kind);
}

bool CKeptRecordings::Add(const QString& database, qint64 idStat, QChar kind,
                          const QByteArray& bytes) const
{
    if (!MakePrivateFolder(m_folder))
        return false;
    // A patient's voice: for the user's eyes only.
    QSaveFile file(m_folder + QLatin1Char('/') + Name(database, idStat, kind));
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    return file.write(bytes) == bytes.size() && file.commit();
}

void CKeptRecordings::Remove(const QString& database, qint64 idStat, QChar kind) const
{
    QFile::remove(m_folder + QLatin1Char('/') + Name(database, idStat, kind));
}

std::vector<CKeptRecordings::SKept> CKeptRecordings::Of(const QString& database) const
{
    std::vector<SKept> kept;
    const QString tag = DatabaseTag(database);
    const QStringList names =
        QDir(m_folder).entryList({tag + QStringLiteral("_*.wav")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QStringList parts = name.chopped(4).split(QLatin1Char('_'));
        bool number = false;
        const qint64 idStat = parts.value(1).toLongLong(&number);
        const QString kind = parts.value(2);
        if (parts.size() != 3 || !number ||
            (kind != QLatin1String("W") && kind != QLatin1String("K")))
            continue;
        kept.push_back({idStat, kind.front(), m_folder + QLatin1Char('/') + name});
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
