#pragma once
#include <QByteArray>
#include <QChar>
#include <QString>
#include <functional>
#include <vector>

// The recordings made on this workstation while the clinic's server was
// away, kept until the server takes them: one WAVE file each in a folder of
// the user's data folder (0700), readable by the user only, written whole to
// a temporary file first and then renamed, named after the clinic database
// (as its server names it, see CDbConnection::DatabaseIdentity, written out
// in hexadecimal so that any name makes a file name), the therapy and the
// kind ("W" or "K").
class CKeptRecordings
{
public:
    explicit CKeptRecordings(QString folder);
    const QString& Folder() const { return m_folder; }

    struct SKept
    {
        QString database;
        qint64 idStat = 0;
        QChar kind;
        QString path;
    };
    // Keeps `bytes` as the recording, replacing one kept before; false when
    // it could not be written (or no database is named).
    bool Add(const QString& database, qint64 idStat, QChar kind, const QByteArray& bytes) const;
    // Tells whether a kept recording's database is the one in use (see
    // CDbConnection::IsDatabase).
    using IsDatabase = std::function<bool(const QString& database)>;
    // The recordings kept for the database `isDatabase` accepts.
    std::vector<SKept> Of(const IsDatabase& isDatabase) const;
    void Remove(const IsDatabase& isDatabase, qint64 idStat, QChar kind) const;
    // Moves a kept recording whose therapy is gone to the subfolder
    // "odrzucone", for the therapist to rescue; its new path, empty on failure.
    QString Reject(const SKept& kept) const;

private:
    QString m_folder;
};
