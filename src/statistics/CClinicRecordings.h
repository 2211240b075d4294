#pragma once
#include "statistics/CKeptRecordings.h"
#include "statistics/CRecordingStore.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

class CDbConnection;

// The recordings of a clinic database: one row of Nagrania per recording
// (therapy id, kind "W" or "K", the WAVE file's bytes), so that every
// workstation plays what another one recorded. Therapy ids are unique in the
// whole database, so they name the patient too. The recorder works on a
// private folder of this workstation (removed when the store ends): a file is
// filled from its row before it is played and stored in its row, in one
// statement, after it was recorded. One recorded while the server is away is
// kept on the workstation (CKeptRecordings) until the server takes it.
class CClinicRecordings : public CRecordingStore
{
public:
    // More than twice what the recorder makes at most (five minutes): a
    // larger value is refused both ways, never read whole into memory.
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    explicit CClinicRecordings(CDbConnection& connection);

    // The stored recording, or a null array when there is none. Throws when
    // it is larger than kMaxBytes.
    static QByteArray Get(CDbConnection& connection, qint64 idStat, QChar kind);
    // Stores `bytes` as the recording, replacing one stored before. Throws
    // when it is larger than kMaxBytes.
    static void Put(CDbConnection& connection, qint64 idStat, QChar kind, const QByteArray& bytes);

    // After Keep failed with the server away: keeps the recorder's file in
    // `folder` until StoreKept; false when it could not be kept either.
    bool KeepAside(int patientId, int idStat, QChar kind, const QString& folder);
    struct SKeptOutcome
    {
        int stored = 0;
        QStringList rejected; // their therapy is gone: where they were put
    };
    // Stores the recordings kept in `folder` for this database, each
    // removed from there once stored; those left wait for the next time.
    SKeptOutcome StoreKept(const QString& folder);

    bool OnClinic() const override { return true; }
    QString Folder() const override { return m_folder.path(); }
    bool Has(int patientId, int idStat, QChar kind) const override;
    bool Fetch(int patientId, int idStat, QChar kind) override;
    bool Keep(int patientId, int idStat, QChar kind) override;
    void Remove(int patientId, int idStat, QChar kind) override;

    CDbConnection& Connection() const { return m_connection; }

private:
    // Whether a kept recording is this database's, judged as kept therapies
    // are (however the connection string is spelled).
    CKeptRecordings::IsDatabase IsThisDatabase() const;

    CDbConnection& m_connection;
    QTemporaryDir m_folder;
    QString m_keptFolder; // where recordings were kept aside, once known
};
