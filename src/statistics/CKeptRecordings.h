#pragma once
#include <QByteArray>
#include <QChar>
#include <QString>
#include <vector>

// The recordings made on this workstation while the clinic's server was
// away, kept until the server takes them: one WAVE file each in a folder of
// the user's data folder (0700), readable by the user only, written whole to
// a temporary file first and then renamed, named after the clinic database,
// the therapy and the kind ("W" or "K").
class CKeptRecordings
{
public:
    explicit CKeptRecordings(QString folder);
    const QString& Folder() const { return m_folder; }

    struct SKept
    {
        qint64 idStat = 0;
        QChar kind;
        QString path;
    };
    // Keeps `bytes` as the recording, replacing one kept before; false when
    // it could not be written.
    bool Add(const QString& database, qint64 idStat, QChar kind, const QByteArray& bytes) const;
    void Remove(const QString& database, qint64 idStat, QChar kind) const;
    // The recordings kept for `database`.
    std::vector<SKept> Of(const QString& database) const;
    // Moves a kept recording whose therapy is gone to the subfolder
    // "odrzucone", for the therapist to rescue; its new path, empty on failure.
    QString Reject(const SKept& kept) const;

private:
    QString Name(const QString& database, qint64 idStat, QChar kind) const;

    QString m_folder;
};
