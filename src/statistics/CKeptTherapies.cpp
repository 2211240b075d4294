/*
 * Keeps a JSON list of therapies waiting to be saved. Change serialises each update: it takes a
 * lock on a separate .lock file, reads the whole list, lets the caller edit it, and writes it back
 * through QSaveFile. Add is one such change that skips a therapy already kept. Read takes no lock
 * and reports whether the file parsed, and a list that did not parse is never written over.
 */
#include "statistics/CKeptTherapies.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Same order as ExerciseField's pointers, so index i pairs a JSON key with its field.
const char* const kExerciseKeys[] = {"Cw", "LZ", "Rozw", "Blad", "Pomoc", "Czas"};

int* ExerciseField(SKeptTherapy::SExercise& e, int i)
{
    int* fields[] = {&e.cw, &e.lz, &e.rozw, &e.blad, &e.pomoc, &e.czas};
    return fields[i];
}

QJsonObject ToJson(const SKeptTherapy& therapy)
{
    QJsonArray exercises;
    // Copied by value because ExerciseField needs a non-const exercise.
    for (SKeptTherapy::SExercise e : therapy.exercises) {
        QJsonObject row;
        for (int i = 0; i < int(std::size(kExerciseKeys)); ++i)
            row.insert(QLatin1String(kExerciseKeys[i]), *ExerciseField(e, i));
        exercises.append(row);
    }
    // The date keeps its milliseconds, so Same still matches a kept therapy after it has been read
    // back.
    return {{"baza", therapy.database},
            {"klucz", therapy.key},
            {"idPac", therapy.patientId},
            {"pacjent", therapy.patientName},
            {"data", therapy.date.toString(Qt::ISODateWithMs)},
            {"CwWybrane", therapy.chosenMask},
            {"cwiczenia", exercises}};
}

SKeptTherapy FromJson(const QJsonObject& object)
{
    SKeptTherapy therapy;
    therapy.database = object.value("baza").toString();
    therapy.key = object.value("klucz").toString();
    // A missing patient id becomes -1, which Read drops; missing exercise values become 0.
    therapy.patientId = object.value("idPac").toInt(-1);
    therapy.patientName = object.value("pacjent").toString();
    therapy.date = QDateTime::fromString(object.value("data").toString(), Qt::ISODateWithMs);
    therapy.chosenMask = object.value("CwWybrane").toInt();
    for (const QJsonValue value : object.value("cwiczenia").toArray()) {
        SKeptTherapy::SExercise e;
        for (int i = 0; i < int(std::size(kExerciseKeys)); ++i)
            *ExerciseField(e, i) = value.toObject().value(QLatin1String(kExerciseKeys[i])).toInt();
        therapy.exercises.push_back(e);
    }
    return therapy;
}

// Takes an open-file lock on the list's lock file, waiting up to `waitMs`;
// the file's descriptor, which lets go of the lock when closed, or -1. Such
// a lock is the open file's, not the process's: two lists of one file in one
// program exclude each other too.
int TakeLock(const QString& listPath, int waitMs)
{
    // The lock file is kept apart from the list because writing the list renames a new file over
    // it, and a lock on the old file would no longer guard it.
    const QString path = listPath + QStringLiteral(".lock");
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // A zeroed range (start 0, length 0) covers the whole file.
        struct flock range
        {
        };
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_SETLK, &range) == 0)
            return fd;
        // Only a lock held elsewhere is waited for, retrying every 20 ms; any other error fails at
        // once.
        if ((errno != EAGAIN && errno != EACCES) || clock.elapsed() >= waitMs) {
            ::close(fd);
            return -1;
        }
        QThread::msleep(20);
    }
}

} // namespace

bool SKeptTherapy::Same(const SKeptTherapy& other) const
{
    // With a key on either side, only the keys decide; two keyless therapies match on database,
    // patient and date.
    if (!key.isEmpty() || !other.key.isEmpty())
        return key == other.key;
    return database == other.database && patientId == other.patientId && date == other.date;
}

CKeptTherapies::CKeptTherapies(QString path) : m_path(std::move(path)) {}

QString CKeptTherapies::DefaultPath()
{
    // Named as the program's settings are (Varentis/Loquena.czI).
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Varentis/Loquena.czI/terapie-do-zapisania.json");
}

std::vector<SKeptTherapy> CKeptTherapies::Read(bool* readable) const
{
    std::vector<SKeptTherapy> therapies;
    if (readable)
        *readable = true;
    QFile file(m_path);
    // A missing file reads as an empty, readable list.
    if (!file.exists())
        return therapies;
    QJsonParseError error{};
    const QJsonDocument document = file.open(QIODevice::ReadOnly)
                                       ? QJsonDocument::fromJson(file.readAll(), &error)
                                       : QJsonDocument();
    // A file that cannot be opened and broken JSON both count as unreadable.
    if (!document.isArray()) {
        if (readable)
            *readable = false;
        return therapies;
    }
    for (const QJsonValue value : document.array()) {
        SKeptTherapy therapy = FromJson(value.toObject());
        // Entries without a patient id or a valid date are left out of the list.
        if (therapy.patientId >= 0 && therapy.date.isValid())
            therapies.push_back(std::move(therapy));
    }
    return therapies;
}

bool CKeptTherapies::Add(const SKeptTherapy& therapy)
{
    return Change([&](std::vector<SKeptTherapy>& therapies) {
               // A therapy already kept is not added again, yet the unchanged list is still
               // written, so Add reports true.
               for (const SKeptTherapy& kept : therapies)
                   if (kept.Same(therapy))
                       return;
               therapies.push_back(therapy);
           }) == EChange::Written;
}

CKeptTherapies::EChange
CKeptTherapies::Change(const std::function<void(std::vector<SKeptTherapy>&)>& change, int waitMs)
{
    // The folder must exist before the lock file can be created beside the list.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return EChange::NotWritten;
    const int lock = TakeLock(m_path, waitMs);
    if (lock < 0)
        return EChange::Busy;
    // Runs on every return below, closing the descriptor and so releasing the lock.
    const auto unlock = qScopeGuard([lock] { ::close(lock); });
    bool readable = true;
    std::vector<SKeptTherapy> therapies = Read(&readable);
    // A file that cannot be read is never written over: it may hold therapies.
    if (!readable)
        return EChange::Unreadable;
    change(therapies);
    return Write(therapies) ? EChange::Written : EChange::NotWritten;
}

bool CKeptTherapies::Write(const std::vector<SKeptTherapy>& therapies) const
{
    // An empty list removes the file instead of writing [].
    if (therapies.empty())
        return !QFile::exists(m_path) || QFile::remove(m_path);
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QJsonArray list;
    for (const SKeptTherapy& therapy : therapies)
        list.append(ToJson(therapy));
    // Results of patients: for the user's eyes only.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // A failed write makes commit fail, which leaves the old list in place.
    file.write(QJsonDocument(list).toJson(QJsonDocument::Indented));
    return file.commit();
}
