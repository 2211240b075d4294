#pragma once
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

// A therapy that the clinic's server could not take when it ended, as it is
// kept on the workstation until the server takes it.
struct SKeptTherapy
{
    struct SExercise
    {
        int cw = 0;
        int lz = 0;
        int rozw = 0;
        int blad = 0;
        int pomoc = 0; // percent
        int czas = 0;  // tenths of a second
    };

    // The clinic database as its server names it (see
    // CDbConnection::DatabaseIdentity); the connection string in files
    // written before.
    QString database;
    // Tells the therapy apart wherever it is stored (Statystyki.Klucz): it
    // is stored once, however many programs try. Empty in files written
    // before; the patient and the date tell it apart then.
    QString key;
    int patientId = -1;
    QString patientName; // for telling the therapist about it
    QDateTime date;      // when it ended: with the patient, what tells it apart
    int chosenMask = 0;
    std::vector<SExercise> exercises;

    // Whether `other` is the same therapy (by its key, or without one by
    // its database, patient and date).
    bool Same(const SKeptTherapy& other) const;
};

// The therapies finished on this workstation while the clinic's server was
// away: a small file in the user's data folder, readable by the user only,
// always written whole to a temporary file first and then renamed over the
// old one, so that a crash leaves either the old list or the new one.
//
// Two programs may share the file (a home folder shared by two computers):
// every change reads, changes and writes it under a lock on a file beside it
// (an open-file lock, which the system lets go when the program ends,
// however it ends), so that neither loses what the other wrote.
class CKeptTherapies
{
public:
    explicit CKeptTherapies(QString path);
    // The file in the user's data folder.
    static QString DefaultPath();
    const QString& Path() const { return m_path; }

    // All kept therapies, oldest first; none when there is no file. A file
    // that cannot be read is left as it is, for the therapist to rescue.
    std::vector<SKeptTherapy> Read(bool* readable = nullptr) const;
    // Adds one, unless the same therapy is kept already; false when the file
    // could not be written (or is damaged, or stayed locked too long).
    bool Add(const SKeptTherapy& therapy);
    // Writes `therapies` in place of the old list; no file for none.
    bool Write(const std::vector<SKeptTherapy>& therapies) const;

    // How long a change waits for another program's at most.
    static constexpr int kLockWaitMs = 5000;
    enum class EChange
    {
        Written,
        Unreadable, // damaged: left as it is, `change` not called
        Busy,       // another program held the lock too long
        NotWritten  // changed, but the file could not be written
    };
    // Under the lock (waiting for it up to `waitMs`): reads the list, lets
    // `change` turn it into what stays kept, and writes that.
    EChange Change(const std::function<void(std::vector<SKeptTherapy>&)>& change,
                   int waitMs = kLockWaitMs);

private:
    QString m_path;
};
