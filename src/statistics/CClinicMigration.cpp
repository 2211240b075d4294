/*
 * Copies a practice folder's patient file (pacmem.qp), its recordings and the therapist's own
 * words into the clinic database inside one transaction, then checks the result against the source
 * before committing. ReadStore loads both sides in the same shape. CCopy matches each file patient
 * to a clinic patient, first through earlier moves and then by name and start, and matches
 * therapies by date; it copies only what has no match and records every file patient's clinic ids
 * in `mapping`. CopyOwn then uses that mapping for personal words. Check reads the clinic back,
 * builds one SHA-256 digest per side and throws when they differ, so Run rolls everything back.
 */
#include "statistics/CClinicMigration.h"

#include "app/CError.h"
#include "content/COwnMaterial.h"
#include "platform/CDbBackend.h"
#include "platform/CDbConnection.h"
#include "statistics/CClinicRecordings.h"
#include "statistics/CRecordingStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVariantMap>
#include <algorithm>
#include <map>
#include <vector>

namespace {

// Passed with each query, and put before " - " in the messages Run throws, which Reason later cuts
// off.
const char* const kWhere = "CClinicMigration";
// Data comes first: the matching and hashing code reads a therapy's date as fields.value(0).
const QStringList kTherapyColumns = {"Data", "CwWybrane", "Wypowiedz", "Komentarz"};
// CopyTherapy inserts a row's values in this order, right after its idStat.
const QStringList kRowColumns = {"Cw", "LZ", "Rozw", "Blad", "Pomoc", "Czas"};
// Feed takes exactly two sums per therapy, so these two kinds and that count go together.
const QChar kKinds[] = {QLatin1Char('W'), QLatin1Char('K')};

// One Statystyki row together with its Cwiczenia rows.
struct STherapy
{
    qint64 id = -1;
    QVariantList fields;            // kTherapyColumns
    std::vector<QVariantList> rows; // kRowColumns, in stored order by Cw
    // Set when this run inserted the therapy; Feed then hashes every field instead of only the
    // date.
    bool copied = false;
};

struct SPatient
{
    qint64 id = -1;
    QVariantMap fields; // by lower-case column name, without the key
    std::vector<STherapy> therapies;
    // Set when this run inserted the patient; Feed then hashes every copied column, not just the
    // identity.
    bool copied = false;
};

struct SStore
{
    QStringList columns; // of Pacjenci, as spelled, without the key
    std::vector<SPatient> patients;
    // Therapies whose idPac matches no patient; they are never copied and are reported as skipped.
    int orphans = 0;
};

// One store read whole with the same SQL on both engines.
SStore ReadStore(CDbBackend& db)
{
    SStore store;
    // Key order here is what later pairs patients with the same identity in order.
    const SDbRows patients = db.Select("SELECT * FROM Pacjenci ORDER BY idPac", {}, kWhere);
    int key = -1;
    for (int c = 0; c < patients.names.size() && key < 0; ++c)
        if (patients.names[c].compare(QLatin1String("idPac"), Qt::CaseInsensitive) == 0)
            key = c;
    // The key column is located by name, ignoring case, because engines may report it in a
    // different case.
    if (key < 0)
        throw CError(QStringLiteral("Nazwy kol. w bazie pac.!"));
    for (int c = 0; c < patients.names.size(); ++c)
        if (c != key)
            store.columns << patients.names[c];
    QHash<qint64, std::size_t> byId;
    for (const QVariantList& row : patients.rows) {
        SPatient patient;
        patient.id = row.value(key).toLongLong();
        for (int c = 0; c < patients.names.size(); ++c)
            if (c != key)
                patient.fields.insert(patients.names[c].toLower(), row.value(c));
        // The index is stored rather than a pointer because later push_backs may move the vector's
        // elements.
        byId.insert(patient.id, store.patients.size());
        store.patients.push_back(patient);
    }
    // Sorted by patient, then date, then id, so same-date therapies of one patient keep a fixed
    // order for pairing in CopyPatient.
    const SDbRows therapies = db.Select("SELECT idStat, idPac, " + kTherapyColumns.join(", ") +
                                            " FROM Statystyki ORDER BY idPac, Data, idStat",
                                        {}, kWhere);
    std::map<qint64, STherapy*> byStat;
    for (const QVariantList& row : therapies.rows) {
        const auto owner = byId.constFind(row.value(1).toLongLong());
        if (owner == byId.constEnd()) {
            ++store.orphans;
            continue;
        }
        STherapy therapy;
        therapy.id = row.value(0).toLongLong();
        // Dropping idStat and idPac leaves the values in kTherapyColumns order.
        therapy.fields = row.mid(2);
        store.patients[*owner].therapies.push_back(therapy);
    }
    // Pointers are taken only after every therapies vector is complete; taking them during the
    // pushes could leave them dangling once a vector grows.
    for (SPatient& patient : store.patients)
        for (STherapy& therapy : patient.therapies)
            byStat[therapy.id] = &therapy;
    QStringList rowColumns;
    for (const QString& column : kRowColumns)
        rowColumns << "c." + column;
    // The join drops exercise rows whose therapy does not exist; rows of orphan therapies are
    // dropped below because those therapies are not in byStat.
    const SDbRows rows = db.Select("SELECT c.idStat, " + rowColumns.join(", ") +
                                       " FROM Cwiczenia AS c, Statystyki AS s WHERE "
                                       "c.idStat = s.idStat ORDER BY c.idStat, c.Cw, c.idCw",
                                   {}, kWhere);
    for (const QVariantList& row : rows.rows) {
        const auto therapy = byStat.find(row.value(0).toLongLong());
        if (therapy != byStat.end())
            therapy->second->rows.push_back(row.mid(1));
    }
    return store;
}

QString Text(const QVariant& value)
{
    // A null becomes the two characters \N, so a null and an empty text hash differently: null
    // gives "\N", "" gives "".
    return value.isNull() ? QStringLiteral("\\N") : value.toString();
}

QString Identity(const SPatient& patient)
{
    // Name and start date, joined by the unit separator 0x1F; a patient with no start date gives
    // the name, 0x1F, then \N.
    return Text(patient.fields.value("nazwiskoimie")) + QLatin1Char('\x1f') +
           Text(patient.fields.value("poczatek"));
}

QByteArray Md5(const QByteArray& bytes)
{
    // Lower-case hex, the same form as PostgreSQL's md5(), so sums from a file and from the
    // database compare as text.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

// The MD5 sums of a clinic database's recordings, by therapy and kind.
QHash<QString, QByteArray> ClinicSums(CDbBackend& db)
{
    QHash<QString, QByteArray> sums;
    // The database computes the MD5 itself, so recording data is never fetched. Therapy 42, kind W
    // is stored under "42W".
    const SDbRows rows = db.Select("SELECT idStat, Rodzaj, md5(Dane) FROM Nagrania", {}, kWhere);
    for (const QVariantList& row : rows.rows)
        sums.insert(row.value(0).toString() + row.value(1).toString(),
                    row.value(2).toString().toLatin1());
    return sums;
}

QString SumKey(qint64 idStat, QChar kind)
{
    // Builds the same key ClinicSums stores under, for example 42 and 'K' give "42K".
    return QString::number(idStat) + kind;
}

// Feeds one patient's copied data into `hash`: all of it when the patient
// was copied now, else what recognised it; of each therapy its date and
// rows, and the rest when it was copied now; the recordings in `sums`.
void Feed(QCryptographicHash& hash, const QString& identity, const SPatient& patient,
          const QStringList& columns, const std::vector<const STherapy*>& therapies,
          const std::vector<QByteArray>& sums)
{
    // `sums` must hold two entries per therapy in `therapies` order, matching the two kinds; Check
    // builds both lists that way.
    QStringList text;
    text << identity;
    if (patient.copied)
        for (const QString& column : columns)
            text << Text(patient.fields.value(column.toLower()));
    // The single cursor into `sums` advances two places per therapy.
    std::size_t sum = 0;
    for (const STherapy* therapy : therapies) {
        text << QStringLiteral("T") << Text(therapy->fields.value(0));
        if (therapy->copied)
            for (const QVariant& value : therapy->fields)
                text << Text(value);
        // Exercise rows are hashed even for a therapy that was found, so a found therapy whose
        // rows differ makes the digests differ.
        for (const QVariantList& row : therapy->rows)
            for (const QVariant& value : row)
                text << Text(value);
        for (int k = 0; k < 2; ++k)
            text << QString::fromLatin1(sums.at(sum++));
    }
    // Values are joined by 0x1E and each patient ends with 0x1D, so a value cannot shift into its
    // neighbour without changing the hashed text.
    hash.addData((text.join(QLatin1Char('\x1e')) + QLatin1Char('\x1d')).toUtf8());
}

// A file patient as the moves remember it: as it is called in its file, and
// its key there.
QString MoveKey(const QString& identity, qint64 id)
{
    // For example, an identity followed by 0x1F and "17" for file key 17; matches the Zrodlo and
    // idPacPliku stored in Przeniesienia.
    return identity + QLatin1Char('\x1f') + QString::number(id);
}

class CCopy
{
public:
    CCopy(const QString& folder, CDbBackend& clinic, CClinicMigration::SReport& report)
        : m_folder(folder), m_db(clinic), m_report(report)
    {
    }

    void Run(CDbConnection& connection, SStore& file)
    {
        // The clinic is read inside the caller's transaction, so it includes only what is
        // committed or written by this run.
        SStore clinic = ReadStore(m_db);
        // Keeps the file's spelling and order for the columns both stores share; values are then
        // looked up lower-cased on both sides.
        for (const QString& column : file.columns)
            if (clinic.columns.contains(column, Qt::CaseInsensitive))
                m_columns << column;
        QHash<qint64, SPatient*> byId;
        for (SPatient& patient : clinic.patients)
            byId.insert(patient.id, &patient);
        // Where the file patients moved before went, whatever either is
        // called now; the patients there are nobody else's.
        QHash<QString, qint64> moved;
        const SDbRows earlier =
            m_db.Select("SELECT Zrodlo, idPacPliku, idPac FROM Przeniesienia", {}, kWhere);
        for (const QVariantList& row : earlier.rows) {
            moved.insert(MoveKey(row.value(0).toString(), row.value(1).toLongLong()),
                         row.value(2).toLongLong());
            // A clinic patient recorded as a move target is removed from byId, so no other file
            // patient can claim it by name.
            byId.remove(row.value(2).toLongLong());
        }
        // The others by what recognises them, in the order of their keys (a
        // file moved before the moves were remembered).
        std::map<QString, std::vector<SPatient*>> known;
        // Candidates are in key order because ReadStore sorted patients by idPac.
        for (SPatient& patient : clinic.patients)
            if (byId.contains(patient.id))
                known[Identity(patient)].push_back(&patient);
        std::map<QString, std::size_t> taken;
        m_report.therapiesSkipped = file.orphans;
        for (SPatient& patient : file.patients) {
            const QString identity = Identity(patient);
            SPatient* target = nullptr;
            if (const auto there = moved.constFind(MoveKey(identity, patient.id));
                there != moved.constEnd()) {
                // If the remembered clinic patient is no longer there, target stays null and the
                // patient is copied anew.
                for (SPatient& candidate : clinic.patients)
                    if (candidate.id == *there)
                        target = &candidate;
            } else {
                // Example: two file patients and two clinic patients share one identity; the first
                // goes to the lower clinic key, the second to the next one, and a third file
                // patient gets null and is copied.
                std::vector<SPatient*>& candidates = known[identity];
                std::size_t& next = taken[identity];
                target = next < candidates.size() ? candidates[next++] : nullptr;
            }
            CopyPatient(connection, patient, target);
            // The move is recorded, or overwritten, for every file patient, so a repeated run
            // finds it again even after a rename. mapping.back() is the entry CopyPatient just
            // added.
            m_db.Execute("INSERT INTO Przeniesienia (Zrodlo, idPacPliku, idPac) VALUES (?, ?, ?) "
                         "ON CONFLICT (Zrodlo, idPacPliku) DO UPDATE SET idPac = EXCLUDED.idPac",
                         {identity, patient.id, mapping.back().first}, kWhere);
        }
    }

    // The ids of the clinic's patient and therapies of each file patient.
    std::vector<std::pair<qint64, std::vector<qint64>>> mapping;
    // The columns of Pacjenci that are copied: those both stores have.
    QStringList m_columns;

private:
    // Finds or creates the clinic patient, then does the same for each therapy. It adds exactly
    // one mapping entry per call, with therapy ids in the file's order, which Check relies on.
    void CopyPatient(CDbConnection& connection, SPatient& patient, SPatient* target)
    {
        qint64 id = 0;
        std::map<QString, std::vector<const STherapy*>> therapiesThere;
        if (target) {
            id = target->id;
            ++m_report.patientsFound;
            for (const STherapy& therapy : target->therapies)
                therapiesThere[Text(therapy.fields.value(0))].push_back(&therapy);
        } else {
            QVariantList values;
            for (const QString& column : m_columns)
                values << patient.fields.value(column.toLower());
            id = m_db.Insert("Pacjenci", "idPac", m_columns, values, kWhere);
            patient.copied = true;
            ++m_report.patientsCopied;
        }
        std::vector<qint64> stats;
        std::map<QString, std::size_t> taken;
        for (STherapy& therapy : patient.therapies) {
            const QString date = Text(therapy.fields.value(0));
            // Same-date therapies pair in order, like patients; an unknown date creates an empty
            // list, so the therapy is copied.
            std::vector<const STherapy*>& candidates = therapiesThere[date];
            std::size_t& next = taken[date];
            qint64 idStat = 0;
            if (next < candidates.size()) {
                idStat = candidates[next++]->id;
                ++m_report.therapiesFound;
            } else {
                idStat = CopyTherapy(id, therapy);
            }
            // Recordings are tried for found therapies too, so a recording missing from the clinic
            // is added to an existing therapy.
            for (QChar kind : kKinds)
                CopyRecording(connection, patient.id, therapy.id, idStat, kind);
            stats.push_back(idStat);
        }
        mapping.emplace_back(id, stats);
    }

    qint64 CopyTherapy(qint64 patientId, STherapy& therapy)
    {
        // `patientId` is the clinic's key, not the file's.
        const qint64 idStat =
            m_db.Insert("Statystyki", "idStat", QStringList("idPac") + kTherapyColumns,
                        QVariantList{patientId} + therapy.fields, kWhere);
        for (const QVariantList& row : therapy.rows) {
            m_db.Insert("Cwiczenia", "idCw", QStringList("idStat") + kRowColumns,
                        QVariantList{idStat} + row, kWhere);
            ++m_report.rowsCopied;
        }
        therapy.copied = true;
        ++m_report.therapiesCopied;
        return idStat;
    }

    void CopyRecording(CDbConnection& connection, qint64 patientId, qint64 fileStat, qint64 idStat,
                       QChar kind)
    {
        // The recording file is named by the file's patient and therapy keys, not the clinic's.
        QFile file(m_folder + "/Nagrane/" +
                   CRecordingStore::FileName(int(patientId), int(fileStat), kind));
        if (!file.exists())
            return;
        // An existing clinic recording is left alone and counted as found; if its content differs,
        // Check's sums differ and the run rolls back.
        if (!CClinicRecordings::Get(connection, idStat, kind).isNull()) {
            ++m_report.recordingsFound;
            return;
        }
        if (!file.open(QIODevice::ReadOnly))
            throw CError(QStringLiteral("Nie można odczytać nagrania ") + file.fileName());
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw CError(QStringLiteral("Nie można odczytać nagrania ") + file.fileName());
        // A zero-length file is passed as an empty, non-null array, so it is not the null that the
        // test above reads as no recording.
        CClinicRecordings::Put(connection, idStat, kind, bytes.isNull() ? QByteArray("") : bytes);
        ++m_report.recordingsCopied;
        m_report.recordingBytes += bytes.size();
    }

    QString m_folder;
    CDbBackend& m_db;
    CClinicMigration::SReport& m_report;
};

// The therapist's own words of the folder (wlasne.qp and Wlasne/), with the
// bytes of their media files by kind (see ClinicSchema).
struct SOwnWord
{
    // The word as read from the file store.
    COwnWord word;
    // Pairs of kind and file bytes; only media files that exist are kept.
    std::vector<std::pair<QString, QByteArray>> media;
    qint64 clinicId = -1; // once copied or found
    QVariant patient;     // the clinic's patient; null for everyone
    bool copied = false;
};

std::vector<SOwnWord> ReadOwn(const QString& folder)
{
    std::vector<SOwnWord> words;
    // A folder without the own-words database gives an empty list.
    if (!QFileInfo::exists(folder + QLatin1Char('/') + COwnMaterial::DatabaseName))
        return words;
    COwnMaterial material(folder);
    if (!material.Open())
        throw CError(material.LastError());
    for (const COwnWord& word : material.Words()) {
        SOwnWord own;
        own.word = word;
        for (const auto& [kind, name] : COwnMaterial::MediaFiles(word)) {
            // A file gone from the folder is gone for the word there too.
            const QString path = QDir(material.FolderPath()).filePath(name);
            QFile file(path);
            if (!file.exists())
                continue;
            if (!file.open(QIODevice::ReadOnly))
                throw CError(QStringLiteral("Nie można odczytać pliku ") + path);
            QByteArray bytes = file.readAll();
            if (file.error() != QFileDevice::NoError)
                throw CError(QStringLiteral("Nie można odczytać pliku ") + path);
            own.media.emplace_back(kind, bytes.isNull() ? QByteArray("") : bytes);
        }
        words.push_back(std::move(own));
    }
    return words;
}

// Copies the own words whose patient came along (`patients`: the file's id
// -> the clinic's) and are not there yet. A personal word whose patient is
// gone from the file stays behind: it is never made everyone's.
void CopyOwn(CDbBackend& db, std::vector<SOwnWord>& words, const QHash<qint64, qint64>& patients,
             CClinicMigration::SReport& report)
{
    // Clinic words by name, each with its ID and owner (null for everyone).
    QHash<QString, std::pair<qint64, QVariant>> there;
    for (const QVariantList& row :
         db.Select("SELECT Nazwa, ID, Pacjent FROM Wlasne", {}, kWhere).rows)
        there.insert(row.value(0).toString(), {row.value(1).toLongLong(), row.value(2)});
    for (SOwnWord& own : words) {
        const COwnWord& word = own.word;
        // A personal word comes along only if its patient is in the file; its owner becomes the
        // clinic patient's key.
        if (word.Pacjent != COwnWord::Everyone) {
            if (!patients.contains(word.Pacjent)) {
                ++report.ownSkipped;
                continue;
            }
            own.patient = patients.value(word.Pacjent);
        }
        if (const auto found = there.constFind(word.Nazwa); found != there.constEnd()) {
            // Same name with a different owner (a personal word against an everyone word, or
            // another patient's) is a conflict and is skipped; same name and same owner counts as
            // found.
            if (found->second.isNull() != own.patient.isNull() ||
                found->second.toLongLong() != own.patient.toLongLong()) {
                report.ownConflicts << word.Nazwa;
                continue;
            }
            own.clinicId = found->first;
            ++report.ownFound;
            continue;
        }
        // own.patient is still null for an everyone word, so it is stored with no owner.
        own.clinicId = db.Insert(
            "Wlasne", "ID", {"Nazwa", "Grupy", "Opis", "Pacjent", "Obraz", "Glos", "GlosOpisu"},
            {word.Nazwa, word.Grupy, word.Opis, own.patient, word.Obraz, word.Glos, word.GlosOpisu},
            kWhere);
        for (const auto& [kind, bytes] : own.media) {
            db.Execute("INSERT INTO WlasneMedia (ID, Rodzaj, Dane) VALUES (?, ?, ?)",
                       {own.clinicId, kind, bytes}, kWhere);
            report.ownBytes += bytes.size();
        }
        own.copied = true;
        ++report.ownCopied;
    }
}

// Feeds the own words copied or found into the two digests: as the file
// has them and as the clinic database holds them now; of a word found there,
// what recognised it.
void FeedOwn(QCryptographicHash& fileHash, QCryptographicHash& clinicHash, CDbBackend& db,
             const std::vector<SOwnWord>& words)
{
    // Per clinic word: Nazwa, Pacjent, Grupy, Opis, Obraz, Glos, GlosOpisu, then one kind plus MD5
    // per media row in kind order, the same order the file side is built in below.
    QHash<qint64, QStringList> stored;
    for (const QVariantList& row : db.Select("SELECT ID, Nazwa, Pacjent, Grupy, Opis, Obraz, "
                                             "Glos, GlosOpisu FROM Wlasne",
                                             {}, kWhere)
                                       .rows) {
        QStringList& text = stored[row.value(0).toLongLong()];
        for (int c = 1; c < row.size(); ++c)
            text << Text(row.value(c));
    }
    for (const QVariantList& row :
         db.Select("SELECT ID, Rodzaj, md5(Dane) FROM WlasneMedia ORDER BY ID, Rodzaj", {}, kWhere)
             .rows)
        stored[row.value(0).toLongLong()] << row.value(1).toString() + row.value(2).toString();
    for (const SOwnWord& own : words) {
        // Skipped and conflicting words have no clinic ID and are left out of both digests.
        if (own.clinicId < 0)
            continue;
        const COwnWord& word = own.word;
        QStringList text = {word.Nazwa, Text(own.patient)};
        // A word found in the clinic is compared only on name and owner.
        QStringList back = stored.value(own.clinicId).mid(0, 2);
        if (own.copied) {
            text << QString::number(word.Grupy) << word.Opis << word.Obraz << word.Glos
                 << word.GlosOpisu;
            std::vector<std::pair<QString, QByteArray>> media = own.media;
            // Sorting by kind matches the ORDER BY Rodzaj above.
            std::sort(media.begin(), media.end());
            for (const auto& [kind, bytes] : media)
                text << kind + QString::fromLatin1(Md5(bytes));
            back = stored.value(own.clinicId);
        }
        fileHash.addData((text.join(QLatin1Char('\x1e')) + QLatin1Char('\x1d')).toUtf8());
        clinicHash.addData((back.join(QLatin1Char('\x1e')) + QLatin1Char('\x1d')).toUtf8());
    }
}

} // namespace

namespace {

// The reason of an error without where it arose ("Class::Operation - ").

QByteArray FileSum(const QString& name)
{
    // An unreadable or missing recording gives an empty sum.
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return Md5(file.readAll());
}

// The two digests: the file's data as read from it, and the same data as the
// clinic database holds it now (read back inside the transaction).
void Check(const QString& folder, const SStore& file, CDbBackend& db, const CCopy& copy,
           const std::vector<SOwnWord>& own, CClinicMigration::SReport& report)
{
    // Reads the data back inside the transaction, so the digest covers what Commit would store.
    SStore clinic = ReadStore(db);
    const QHash<QString, QByteArray> sums = ClinicSums(db);
    QHash<qint64, SPatient*> patients;
    QHash<qint64, STherapy*> therapies;
    for (SPatient& patient : clinic.patients) {
        patients.insert(patient.id, &patient);
        for (STherapy& therapy : patient.therapies)
            therapies.insert(therapy.id, &therapy);
    }
    QCryptographicHash fileHash(QCryptographicHash::Sha256);
    QCryptographicHash clinicHash(QCryptographicHash::Sha256);
    for (std::size_t p = 0; p < file.patients.size(); ++p) {
        const SPatient& source = file.patients[p];
        const auto& [patientId, stats] = copy.mapping.at(p);
        SPatient* target = patients.value(patientId);
        if (!target)
            throw CError(QStringLiteral("Pacjent nie został zapisany w bazie kliniki."));
        // Copies the copied flags onto the clinic records so Feed hashes the same fields on both
        // sides.
        target->copied = source.copied;
        std::vector<const STherapy*> sourceTherapies;
        std::vector<const STherapy*> targetTherapies;
        std::vector<QByteArray> sourceSums;
        std::vector<QByteArray> targetSums;
        for (std::size_t t = 0; t < source.therapies.size(); ++t) {
            const STherapy& therapy = source.therapies[t];
            STherapy* stored = therapies.value(stats.at(t));
            if (!stored)
                throw CError(QStringLiteral("Terapia nie została zapisana w bazie kliniki."));
            stored->copied = therapy.copied;
            sourceTherapies.push_back(&therapy);
            targetTherapies.push_back(stored);
            for (QChar kind : kKinds) {
                const QByteArray sum =
                    FileSum(folder + "/Nagrane/" +
                            CRecordingStore::FileName(int(source.id), int(therapy.id), kind));
                sourceSums.push_back(sum);
                targetSums.push_back(sum.isEmpty() ? QByteArray()
                                                   : sums.value(SumKey(stored->id, kind)));
            }
        }
        // A patient found here may have been renamed since it was moved: the
        // name is compared only for one copied now.
        Feed(fileHash, Identity(source), source, copy.m_columns, sourceTherapies, sourceSums);
        // A found patient is hashed under the file's identity on both sides, so a later rename in
        // the clinic does not fail the check.
        Feed(clinicHash, Identity(target->copied ? *target : source), *target, copy.m_columns,
             targetTherapies, targetSums);
    }
    FeedOwn(fileHash, clinicHash, db, own);
    report.fileDigest = fileHash.result().toHex();
    report.clinicDigest = clinicHash.result().toHex();
    // Throwing here makes Run roll back the whole transfer.
    if (report.fileDigest != report.clinicDigest)
        throw CError(QStringLiteral("Dane w bazie kliniki różnią się od danych z pliku (sumy "
                                    "kontrolne SHA-256 są różne)."));
}

} // namespace

QString CClinicMigration::Reason(const CError& error)
{
    // Keeps the text after the first " - " and ends it with a full stop: "X::Y - no file" gives
    // "no file.".
    const QString text = error.Message();
    const int cut = text.indexOf(QLatin1String(" - "));
    QString reason = (cut >= 0 ? text.mid(cut + 3) : text).trimmed();
    if (!reason.endsWith(QLatin1Char('.')) && !reason.endsWith(QLatin1Char('!')))
        reason += QLatin1Char('.');
    return reason;
}

CClinicMigration::CClinicMigration(const QString& folder, CDbConnection& clinic)
    : m_folder(folder), m_clinic(clinic)
{
}

CClinicMigration::SReport CClinicMigration::Run()
{
    const QString path = m_folder + QStringLiteral("/pacmem.qp");
    const QString nothing = QStringLiteral(" Nic nie zostało przeniesione.");
    // The source file is opened and fully read before the clinic transaction starts, so a bad file
    // never touches the clinic.
    CDbConnection file;
    SStore source;
    try {
        file.Connect(path);
        file.CheckWhole();
        source = ReadStore(file.Backend(kWhere));
    } catch (const CError& error) {
        throw CError(QString("%1 - Nie można odczytać pliku pacjentów %2: %3%4")
                         .arg(kWhere, path, Reason(error), nothing));
    }
    std::vector<SOwnWord> own;
    try {
        own = ReadOwn(m_folder);
    } catch (const CError& error) {
        throw CError(QString("%1 - Nie można odczytać materiału własnego w %2: %3%4")
                         .arg(kWhere, m_folder, Reason(error), nothing));
    }
    SReport report;
    // Everything from here to Commit is one transaction; any CError in between rolls it all back.
    m_clinic.BeginTransaction();
    try {
        CDbBackend& db = m_clinic.Backend(kWhere);
        // Two runs at once would each copy what the other does not see yet.
        if (db.Select("SELECT pg_try_advisory_xact_lock(?)", {kRunLockKey}, kWhere)
                .rows.front()
                .value(0)
                .toLongLong() == 0)
            throw CError(QStringLiteral("Do tej bazy kliniki trwa właśnie inne przenoszenie; "
                                        "można je powtórzyć, gdy się skończy."));
        // CCopy::Run must come first: CopyOwn and Check both read its mapping, which is indexed in
        // the same order as source.patients.
        CCopy copy(m_folder, db, report);
        copy.Run(m_clinic, source);
        QHash<qint64, qint64> patients;
        // Maps file patient keys to clinic keys for the personal own words.
        for (std::size_t p = 0; p < source.patients.size(); ++p)
            patients.insert(source.patients[p].id, copy.mapping.at(p).first);
        CopyOwn(db, own, patients, report);
        Check(m_folder, source, db, copy, own, report);
        // The other workstations bring their patient lists up to date.
        if (report.patientsCopied > 0)
            m_clinic.Notify(QStringLiteral("loquena_pacjenci"), QStringLiteral("dodany -1"));
        // Commit happens only after Check found both digests equal.
        m_clinic.Commit();
    } catch (const CError& error) {
        // Rolling back also undoes the Przeniesienia rows, so a failed run leaves no trace in the
        // clinic.
        m_clinic.Rollback();
        throw CError(QString("%1 - Przenoszenie do bazy kliniki nie powiodło się: %2%3")
                         .arg(kWhere, Reason(error), nothing));
    }
    return report;
}

QString CClinicMigration::ReportText(const SReport& report)
{
    QStringList lines;
    lines << QString("Pacjenci: przeniesieni %1, już w bazie kliniki %2")
                 .arg(report.patientsCopied)
                 .arg(report.patientsFound)
          << QString("Terapie: przeniesione %1 (wiersze ćwiczeń: %2), już w bazie kliniki %3")
                 .arg(report.therapiesCopied)
                 .arg(report.rowsCopied)
                 .arg(report.therapiesFound)
          << QString("Nagrania: przeniesione %1 (%2 bajtów), już w bazie kliniki %3")
                 .arg(report.recordingsCopied)
                 .arg(report.recordingBytes)
                 .arg(report.recordingsFound);
    // The lines for skipped therapies, skipped words and conflicts appear only when there is
    // something to report.
    if (report.therapiesSkipped > 0)
        lines << QString("Pominięte terapie bez pacjenta: %1").arg(report.therapiesSkipped);
    lines << QString("Słowa własne: przeniesione %1 (pliki: %2 bajtów), już w bazie kliniki %3")
                 .arg(report.ownCopied)
                 .arg(report.ownBytes)
                 .arg(report.ownFound);
    if (report.ownSkipped > 0)
        lines << QString("Pominięte słowa osobiste pacjenta, którego nie ma w pliku: %1")
                     .arg(report.ownSkipped);
    if (!report.ownConflicts.isEmpty())
        lines << QString("Pominięte słowa własne, bo słowo o tej nazwie jest już w bazie kliniki "
                         "dla kogo innego: %1")
                     .arg(report.ownConflicts.join(QStringLiteral(", ")));
    lines << QString("Suma kontrolna SHA-256 danych z pliku:        %1")
                 .arg(QString::fromLatin1(report.fileDigest))
          << QString("Suma kontrolna SHA-256 danych w bazie kliniki: %1")
                 .arg(QString::fromLatin1(report.clinicDigest));
    // Lines are joined with newlines, and the text ends with one.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
