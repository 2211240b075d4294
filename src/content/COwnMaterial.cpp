/*
 * Keeps the therapist's own words: rows of the Wlasne table, each naming a picture stored in two
 * sizes and up to two voice recordings kept as files in a folder. Without a clinic connection it
 * uses a database file and a media folder beside the program. After UseClinic it uses the clinic's
 * database, where the media bytes are held in WlasneMedia and copied into a private temporary
 * folder. Open and Refresh fill m_words. Save writes the new media files first and then the row,
 * and removes those files again if the row fails. Remove and ReleasePatient change the database
 * first, then the list and the files. Failing calls return false and leave the message in
 * m_lastError.
 */
#include "content/COwnMaterial.h"

#include "app/CError.h"
#include "app/JpegDecoder.h"
#include "content/ContentScramble.h"
#include "content/OwnFiles.h"
#include "content/OwnSpeech.h"
#include "content/OwnVoices.h"
#include "content/OwnWordName.h"
#include "platform/CDbBackend.h"
#include "platform/CDbConnection.h"
#include "platform/CDbQuery.h"
#include "platform/DatabaseSchema.h"
#include "platform/ProcessFolders.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// Filled with the database path and the error text; used only in local mode, while clinic reads
// use kClinicUnread.
const QString kDamaged = QStringLiteral(
    "Nie można odczytać bazy własnych materiałów (%1): %2\n\n"
    "Program działa dalej z materiałem dostarczonym; własne słowa nie będą dostępne, "
    "dopóki plik nie zostanie naprawiony albo usunięty.");
const QString kClinicUnread =
    QStringLiteral("Nie można odczytać własnych materiałów z bazy kliniki: %1\n\n"
                   "Program działa dalej z materiałem dostarczonym; własne słowa będą dostępne "
                   "po ponownym otwarciu okna materiałów, gdy baza kliniki odpowie.");
const char* const kClinicWhere = "COwnMaterial";

// A picture stem always has both files: the large "-5.jpg" and the small "-3.jpg".
QString LargeSuffix(bool large)
{
    return large ? QStringLiteral("-5.jpg") : QStringLiteral("-3.jpg");
}

// Converted to RGB888 because JPEG cannot hold transparency; quality 90. An empty result means
// failure, which WriteMedia checks before writing anything.
QByteArray EncodeJpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPG", 90))
        return {};
    return bytes;
}

// More than 44 bytes (the size of a plain WAV header) with the RIFF tag at offset 0 and WAVE at
// offset 8; the content after that is not checked.
bool IsWave(const QByteArray& wave)
{
    return wave.size() > 44 && wave.startsWith("RIFF") && wave.mid(8, 4) == "WAVE";
}

// A step of a change that failed: its message for the therapist.
struct SChangeError
{
    // Shown to the therapist as it is; thrown from WriteMedia and WriteClinicRow and caught only
    // in Save.
    QString message;
};

} // namespace

// Local-mode paths; UseClinic later replaces the folder and the database path.
COwnMaterial::COwnMaterial(const QString& programFolder)
    : m_databasePath(QDir(programFolder).filePath(DatabaseName)),
      m_folderPath(QDir(programFolder).filePath(FolderName)),
      m_voicesFolderPath(QDir(programFolder).filePath(OwnVoicesFolder))
{
}

COwnMaterial::~COwnMaterial() = default;

// Switches to clinic mode. m_open is set to false so that the next Refresh does a full Open. The
// copied media go into a new temporary folder readable only by the owner. If that folder could not
// be made, isValid is false and ReadClinicWords fails with its error text.
void COwnMaterial::UseClinic(CDbConnection& connection)
{
    m_clinic = &connection;
    m_open = false;
    m_words.clear();
    // The copies are the clinic's material, patients' photos and voices
    // among it: for this user's eyes only, and gone when the program ends.
    // Killed workstations never removed theirs.
    const QString prefix = QStringLiteral("loquena-wlasne-");
    RemoveLeftProcessFolders(QDir::tempPath(), prefix);
    m_cache = std::make_unique<QTemporaryDir>(ProcessFolderTemplate(QDir::tempPath(), prefix));
    if (m_cache->isValid())
        QFile::setPermissions(m_cache->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_folderPath = m_cache->path();
    m_databasePath = connection.Path();
}

bool COwnMaterial::Fail(const QString& message)
{
    m_lastError = message;
    return false;
}

// Starts from an empty list in every case, and empties it again on failure, so a half-read list is
// never used. The message depends on the mode.
bool COwnMaterial::Open()
{
    m_open = false;
    m_words.clear();
    m_lastError.clear();
    try {
        if (m_clinic) {
            ReadClinicWords();
        } else {
            CreateMissing();
            ReadWords();
        }
    } catch (const CError& error) {
        m_words.clear();
        if (m_clinic)
            return Fail(kClinicUnread.arg(error.Message()));
        return Fail(kDamaged.arg(QDir::toNativeSeparators(m_databasePath), error.Message()));
    }
    m_open = true;
    return true;
}

// In local mode there is nothing to refresh. In clinic mode the words are read again. Because
// ReadClinicWords assigns m_words only at its end, a failed refresh keeps the previous list while
// still reporting the error.
bool COwnMaterial::Refresh()
{
    if (!m_clinic)
        return true;
    if (!m_open)
        return Open();
    m_lastError.clear();
    try {
        ReadClinicWords();
    } catch (const CError& error) {
        return Fail(kClinicUnread.arg(error.Message()));
    }
    return true;
}

// Makes the media folder and, only when the file does not exist, an empty database at
// SchemaVersion; an existing file is never recreated.
void COwnMaterial::CreateMissing()
{
    QString error;
    if (!OwnFiles::MakeFolder(m_folderPath, &error))
        throw CError(error);
    if (!QFileInfo::exists(m_databasePath))
        CreateOwnMaterialDatabase(m_databasePath, SchemaVersion);
}

void COwnMaterial::ReadWords()
{
    CDbConnection connection;
    connection.Connect(m_databasePath);
    connection.CheckWhole();
    CDbQuery version(&connection);
    version.SetSQL(QStringLiteral("SELECT Numer FROM Wersja"));
    version.Open();
    // Anything other than exactly one version row fails, as does a newer number; an older number
    // is read as it is.
    if (version.RecordCount() != 1 || version.FieldByName("Numer").AsInteger() > SchemaVersion)
        throw CError(QStringLiteral("baza pochodzi z nowszej wersji programu"));
    version.Close();
    CDbQuery query(&connection);
    query.SetSQL(QStringLiteral("SELECT ID, Nazwa, Grupy, Opis, Pacjent, Obraz, Glos, GlosOpisu "
                                "FROM Wlasne ORDER BY Nazwa"));
    query.Open();
    m_words.reserve(size_t(query.RecordCount()));
    for (query.First(); !query.Eof(); query.Next()) {
        COwnWord word;
        word.Id = query.FieldByName("ID").AsInteger();
        word.Nazwa = query.FieldByName("Nazwa").AsString();
        // Only the low nine bits are kept as group flags, in both modes.
        word.Grupy = query.FieldByName("Grupy").AsInteger() & 0x1FF;
        word.Opis = query.FieldByName("Opis").AsString();
        word.Pacjent = query.FieldByName("Pacjent").AsInteger();
        word.Obraz = query.FieldByName("Obraz").AsString();
        word.Glos = query.FieldByName("Glos").AsString();
        word.GlosOpisu = query.FieldByName("GlosOpisu").AsString();
        m_words.push_back(std::move(word));
    }
    query.Close();
    connection.Disconnect();
}

void COwnMaterial::ReadClinicWords()
{
    // Without a usable temporary folder no media can be copied, so reading stops before any query.
    if (!m_cache || !m_cache->isValid())
        throw CError(QStringLiteral("nie można utworzyć folderu tymczasowego: ") +
                     (m_cache ? m_cache->errorString() : QString()));
    CDbBackend& db = m_clinic->Backend(kClinicWhere);
    const SDbRows rows = db.Select("SELECT ID, Nazwa, Grupy, Opis, Pacjent, Obraz, Glos, "
                                   "GlosOpisu FROM Wlasne ORDER BY Nazwa",
                                   {}, kClinicWhere);
    std::vector<COwnWord> words;
    words.reserve(rows.rows.size());
    for (const QVariantList& row : rows.rows) {
        COwnWord word;
        word.Id = int(row.value(0).toLongLong());
        word.Nazwa = row.value(1).toString();
        word.Grupy = int(row.value(2).toLongLong()) & 0x1FF;
        word.Opis = row.value(3).toString();
        // The clinic marks a word for everyone with NULL, while the list uses COwnWord::Everyone;
        // PatientValue converts the other way when writing.
        word.Pacjent = row.value(4).isNull() ? COwnWord::Everyone : int(row.value(4).toLongLong());
        word.Obraz = row.value(5).toString();
        word.Glos = row.value(6).toString();
        word.GlosOpisu = row.value(7).toString();
        FetchMedia(word);
        words.push_back(std::move(word));
    }
    // The copies of words gone or changed elsewhere are not needed any more.
    QStringList kept;
    for (const COwnWord& word : words)
        kept << FileNames(word);
    for (const QString& name : QDir(m_folderPath).entryList(QDir::Files))
        if (!kept.contains(name))
            QFile::remove(QDir(m_folderPath).filePath(name));
    m_words = std::move(words);
}

// Copies the word's media that are not in the folder yet from WlasneMedia;
// a medium the row names but the clinic has no bytes of is dropped from the
// word, as a missing file is in a folder of one's own.
void COwnMaterial::FetchMedia(COwnWord& word)
{
    // Each new medium gets a new random stem (see WriteMedia), so a file already in the folder
    // under a name still holds the bytes for that name and is not fetched again.
    for (const auto& [kind, name] : MediaFiles(word)) {
        const QString path = QDir(m_folderPath).filePath(name);
        if (QFileInfo::exists(path))
            continue;
        const QByteArray bytes =
            m_clinic->SelectBytes("SELECT Dane FROM WlasneMedia WHERE ID = ? AND Rodzaj = ?",
                                  {word.Id, kind}, MaxMediaBytes);
        // Both picture kinds clear the same Obraz field, so a missing small or large picture drops
        // the whole picture from the word.
        if (bytes.isNull()) {
            (kind == "D" || kind == "M" ? word.Obraz
             : kind == "G"              ? word.Glos
                                        : word.GlosOpisu)
                .clear();
            continue;
        }
        QString error;
        if (!OwnFiles::WriteWhole(path, bytes, &error))
            throw CError(error);
    }
}

// Linear search. The returned pointer points into m_words and is valid only until the vector
// changes.
const COwnWord* COwnMaterial::Find(int id) const
{
    for (const COwnWord& word : m_words)
        if (word.Id == id)
            return &word;
    return nullptr;
}

const COwnWord* COwnMaterial::FindName(const QString& nazwa) const
{
    for (const COwnWord& word : m_words)
        if (word.Nazwa == nazwa)
            return &word;
    return nullptr;
}

QString COwnMaterial::NewStem() const
{
    for (;;) {
        // Setting bit 28 always gives eight hex digits, e.g. 0xabc becomes "10000abc", so stems
        // never start with 's' and IsSynthetic can tell spoken ones apart. It loops until neither
        // a picture nor a voice file has the name.
        const QString stem =
            QString::number(QRandomGenerator::global()->generate() | 0x10000000u, 16);
        if (!QFileInfo::exists(QDir(m_folderPath).filePath(stem + LargeSuffix(true))) &&
            !QFileInfo::exists(QDir(m_folderPath).filePath(stem + ".wv")))
            return stem;
    }
}

// Pairs of kind letter and file name, in the order D, M, G, O. The kind letters are the Rodzaj
// keys of WlasneMedia.
std::vector<std::pair<QString, QString>> COwnMaterial::MediaFiles(const COwnWord& word)
{
    std::vector<std::pair<QString, QString>> files;
    if (!word.Obraz.isEmpty()) {
        files.emplace_back(QStringLiteral("D"), word.Obraz + LargeSuffix(true));
        files.emplace_back(QStringLiteral("M"), word.Obraz + LargeSuffix(false));
    }
    if (!word.Glos.isEmpty())
        files.emplace_back(QStringLiteral("G"), word.Glos + ".wv");
    if (!word.GlosOpisu.isEmpty())
        files.emplace_back(QStringLiteral("O"), word.GlosOpisu + ".wv");
    return files;
}

QStringList COwnMaterial::FileNames(const COwnWord& word)
{
    QStringList names;
    for (const auto& file : MediaFiles(word))
        names << file.second;
    return names;
}

void COwnMaterial::RemoveFiles(const QStringList& names) const
{
    for (const QString& name : names)
        QFile::remove(QDir(m_folderPath).filePath(name));
}

// Writes the new media under new names into `word`; returns the names
// written, so that a failure later can take them back.
QStringList COwnMaterial::WriteMedia(COwnWord& word, const SMedia& media)
{
    QStringList written;
    // Each failed write removes everything this call already wrote before throwing, so the folder
    // holds no half set.
    auto write = [&](const QString& name, const QByteArray& data) {
        QString error;
        if (!OwnFiles::WriteWhole(QDir(m_folderPath).filePath(name), data, &error)) {
            RemoveFiles(written);
            throw SChangeError{QStringLiteral("Nie można zapisać pliku \"%1\": %2")
                                   .arg(QDir::toNativeSeparators(name), error)};
        }
        written << name;
    };
    auto sound = [&](QString& field, QByteArray wave, const QString& text) {
        // No new recording and a voice already present keeps the old one. No new recording and no
        // voice makes synthesized speech from the text and gives it an "s" stem.
        if (wave.isEmpty() && !field.isEmpty())
            return;
        const bool spoken = wave.isEmpty();
        if (spoken) {
            QString error;
            wave = OwnSpeech::Speak(text, &error);
            if (wave.isEmpty()) {
                RemoveFiles(written);
                throw SChangeError{error};
            }
        }
        if (!IsWave(wave)) {
            RemoveFiles(written);
            throw SChangeError{QStringLiteral("Nagranie nie jest dźwiękiem w formacie WAVE.")};
        }
        const QString stem = (spoken ? QStringLiteral("s") : QString()) + NewStem();
        // Stored scrambled; the ".wv" name is not a playable WAVE file as it stands.
        write(stem + ".wv", ScrambleWv(wave));
        field = stem;
    };
    // A picture is replaced only when both sizes are given; otherwise the word keeps its current
    // Obraz.
    if (!media.Large.isNull() && !media.Small.isNull()) {
        const QByteArray large = EncodeJpeg(media.Large);
        const QByteArray small = EncodeJpeg(media.Small);
        if (large.isEmpty() || small.isEmpty())
            throw SChangeError{QStringLiteral("Nie można zakodować obrazka.")};
        const QString stem = NewStem();
        write(stem + LargeSuffix(true), large);
        write(stem + LargeSuffix(false), small);
        word.Obraz = stem;
    }
    sound(word.Glos, media.Voice, word.Nazwa);
    // The riddle gets a voice only when it has text or when a recording was supplied.
    if (!word.Opis.isEmpty() || !media.RiddleVoice.isEmpty())
        sound(word.GlosOpisu, media.RiddleVoice, word.Opis);
    return written;
}

QVariant COwnMaterial::PatientValue(int patient) const
{
    // The clinic's key points at a patient: a word for everyone points at none.
    return m_clinic && patient == COwnWord::Everyone ? QVariant() : QVariant(patient);
}

// One transaction: the row, and the media whose names changed (a medium the
// word no longer has leaves with its name). A word deleted on another
// workstation meanwhile is not written again.
void COwnMaterial::WriteClinicRow(COwnWord& word, const COwnWord* old)
{
    CDbBackend& db = m_clinic->Backend(kClinicWhere);
    // The same seven values serve the insert and the update, which appends the ID.
    const QVariantList values{word.Nazwa, word.Grupy, word.Opis,     PatientValue(word.Pacjent),
                              word.Obraz, word.Glos,  word.GlosOpisu};
    db.Begin();
    try {
        if (word.Id == 0) {
            word.Id = int(db.Insert(
                "Wlasne", "ID", {"Nazwa", "Grupy", "Opis", "Pacjent", "Obraz", "Glos", "GlosOpisu"},
                values, kClinicWhere));
        } else {
            // FOR UPDATE locks the row for this transaction, so a concurrent delete either has
            // already happened (and is reported) or waits until the commit.
            if (db.Select("SELECT ID FROM Wlasne WHERE ID = ? FOR UPDATE", {word.Id}, kClinicWhere)
                    .rows.empty())
                throw SChangeError{
                    QStringLiteral("Tego słowa nie ma już w bazie własnych materiałów.")};
            db.Execute("UPDATE Wlasne SET Nazwa = ?, Grupy = ?, Opis = ?, Pacjent = ?, Obraz = ?, "
                       "Glos = ?, GlosOpisu = ? WHERE ID = ?",
                       QVariantList(values) << word.Id, kClinicWhere);
        }
        QHash<QString, QString> before;
        if (old)
            for (const auto& [kind, name] : MediaFiles(*old))
                before.insert(kind, name);
        const auto now = MediaFiles(word);
        for (const auto& [kind, name] : now) {
            // take removes each kind that is still in use from before, so what is left in it
            // afterwards are the kinds the word dropped. A kind whose name is unchanged is not
            // uploaded again.
            if (before.take(kind) == name)
                continue;
            QFile file(QDir(m_folderPath).filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                throw CError(QStringLiteral("Nie można odczytać pliku ") + file.fileName());
            const QByteArray bytes = file.readAll();
            db.Execute("INSERT INTO WlasneMedia (ID, Rodzaj, Dane) VALUES (?, ?, ?) ON CONFLICT "
                       "(ID, Rodzaj) DO UPDATE SET Dane = EXCLUDED.Dane",
                       {word.Id, kind, bytes.isNull() ? QByteArray("") : bytes}, kClinicWhere);
        }
        for (auto gone = before.cbegin(); gone != before.cend(); ++gone)
            db.Execute("DELETE FROM WlasneMedia WHERE ID = ? AND Rodzaj = ?", {word.Id, gone.key()},
                       kClinicWhere);
        db.Commit();
    } catch (...) {
        db.Rollback();
        // A new word gets its ID back to 0, so the caller's copy still counts as not stored and a
        // later Save inserts it again.
        if (!old)
            word.Id = 0;
        throw;
    }
}

bool COwnMaterial::NameTakenElsewhere(const COwnWord& word) const
{
    try {
        const SDbRows rows =
            m_clinic->Backend(kClinicWhere)
                .Select("SELECT ID FROM Wlasne WHERE Nazwa = ?", {word.Nazwa}, kClinicWhere);
        // True only when a different word holds the name; a read error gives false, and Save then
        // reports the original database error.
        return !rows.rows.empty() && rows.rows.front().value(0).toLongLong() != word.Id;
    } catch (const CError&) {
        return false; // the server's own message says more then
    }
}

void COwnMaterial::WriteRow(COwnWord& word, const COwnWord* old)
{
    if (m_clinic) {
        WriteClinicRow(word, old);
        return;
    }
    CDbConnection connection;
    connection.Connect(m_databasePath);
    try {
        const QVariantList values{word.Nazwa, word.Grupy, word.Opis,     word.Pacjent,
                                  word.Obraz, word.Glos,  word.GlosOpisu};
        connection.BeginTransaction();
        // The new ID is read back by name inside the same transaction; Save has already refused
        // names that the list holds under another ID.
        if (word.Id == 0) {
            connection.Execute(QStringLiteral("INSERT INTO Wlasne (Nazwa, Grupy, Opis, Pacjent, "
                                              "Obraz, Glos, GlosOpisu) VALUES (?,?,?,?,?,?,?)"),
                               values);
            CDbQuery id(&connection);
            id.SetSQL(QStringLiteral("SELECT ID FROM Wlasne WHERE Nazwa = ?"), {word.Nazwa});
            id.Open();
            word.Id = id.FieldByName("ID").AsInteger();
            id.Close();
        } else {
            connection.Execute(QStringLiteral("UPDATE Wlasne SET Nazwa = ?, Grupy = ?, Opis = ?, "
                                              "Pacjent = ?, Obraz = ?, Glos = ?, GlosOpisu = ? "
                                              "WHERE ID = ?"),
                               QVariantList(values) << word.Id);
        }
        connection.Commit();
    } catch (...) {
        if (connection.InTransaction())
            connection.Rollback();
        throw;
    }
    connection.Disconnect();
}

// Works on a copy, changed, so the caller's word is replaced only after both the files and the row
// are written. Checks run in order: normalized name, riddle text, a name held by another word,
// and, for an existing ID, that the word is still in the list.
bool COwnMaterial::Save(COwnWord& word, const SMedia& media)
{
    m_lastError.clear();
    if (!m_open)
        return Fail(QStringLiteral("Baza własnych materiałów jest niedostępna."));
    word.Nazwa = OwnWordName::Normalize(word.Nazwa);
    QString problem = OwnWordName::Problem(word.Nazwa);
    if (problem.isEmpty())
        problem = COwnWord::RiddleProblem(word.Opis);
    if (!problem.isEmpty())
        return Fail(problem);
    const COwnWord* same = FindName(word.Nazwa);
    const QString taken = QStringLiteral("Słowo %1 jest już wśród własnych materiałów.");
    if (same && same->Id != word.Id)
        return Fail(taken.arg(word.Nazwa));
    const COwnWord* old = word.Id != 0 ? Find(word.Id) : nullptr;
    if (word.Id != 0 && !old)
        return Fail(QStringLiteral("Tego słowa nie ma już w bazie własnych materiałów."));
    COwnWord changed = word;
    changed.Grupy &= 0x1FF;
    // E.g. changing the riddle text without a new recording clears GlosOpisu, so WriteMedia
    // synthesizes speech for the new text.
    if (old && old->Opis != changed.Opis && media.RiddleVoice.isEmpty())
        changed.GlosOpisu.clear(); // the old riddle's voice says the old riddle
    // The same for a renamed word: "kot" renamed to "pies" with no new recording gets a spoken
    // "pies" with an "s" stem.
    if (old && old->Nazwa != changed.Nazwa && media.Voice.isEmpty())
        changed.Glos.clear();
    if (changed.Opis.isEmpty())
        changed.GlosOpisu.clear();
    QStringList written;
    try {
        written = WriteMedia(changed, media);
        WriteRow(changed, old);
    } catch (const SChangeError& error) {
        RemoveFiles(written);
        return Fail(error.message);
    } catch (const CError& error) {
        RemoveFiles(written);
        // Another workstation stored the name meanwhile (the clinic's key
        // refused it): said as when it is seen here.
        if (m_clinic && NameTakenElsewhere(changed))
            return Fail(taken.arg(word.Nazwa));
        return Fail(QStringLiteral("Nie można zapisać słowa w bazie własnych materiałów: %1")
                        .arg(error.Message()));
    }
    // Only files of the old version that the new one no longer names are removed, e.g. the old
    // picture pair after a new picture. The list entry is then overwritten in place.
    if (old) {
        QStringList stale = FileNames(*old);
        for (const QString& name : FileNames(changed))
            stale.removeAll(name);
        RemoveFiles(stale);
        *const_cast<COwnWord*>(old) = changed;
    } else {
        m_words.push_back(changed);
    }
    word = changed;
    return true;
}

bool COwnMaterial::Remove(int id)
{
    m_lastError.clear();
    const COwnWord* word = Find(id);
    // Only words in the list can be removed, and only while the material is open.
    if (!m_open || !word)
        return Fail(QStringLiteral("Tego słowa nie ma w bazie własnych materiałów."));
    try {
        // On the clinic's, the media rows go with the word (the foreign key).
        Execute(QStringLiteral("DELETE FROM Wlasne WHERE ID = ?"), {id});
    } catch (const CError& error) {
        return Fail(QStringLiteral("Nie można usunąć słowa z bazy własnych materiałów: %1")
                        .arg(error.Message()));
    }
    RemoveFiles(FileNames(*word));
    // The index is found from the pointer's offset in m_words; the pointer is still valid because
    // nothing changed the vector since Find.
    m_words.erase(m_words.begin() + (word - m_words.data()));
    return true;
}

// In local mode each call opens its own connection to the file and closes it again.
void COwnMaterial::Execute(const QString& sql, const QVariantList& params)
{
    if (m_clinic) {
        m_clinic->Execute(sql, params);
        return;
    }
    CDbConnection connection;
    connection.Connect(m_databasePath);
    connection.Execute(sql, params);
    connection.Disconnect();
}

bool COwnMaterial::IsSynthetic(const QString& stem)
{
    return stem.startsWith(QLatin1Char('s'));
}

QStringList COwnMaterial::PatientWords(int patient) const
{
    QStringList names;
    // Words for everyone are not tied to a patient, so asking for Everyone gives an empty list.
    if (patient != COwnWord::Everyone)
        for (const COwnWord& word : m_words)
            if (word.Pacjent == patient)
                names << word.Nazwa;
    return names;
}

bool COwnMaterial::ReleasePatient(int patient, bool toEveryone)
{
    m_lastError.clear();
    if (!m_open)
        return Fail(QStringLiteral("Baza własnych materiałów jest niedostępna."));
    // Asking to release Everyone changes nothing and counts as success.
    if (patient == COwnWord::Everyone)
        return true;
    try {
        if (toEveryone)
            Execute(QStringLiteral("UPDATE Wlasne SET Pacjent = ? WHERE Pacjent = ?"),
                    {PatientValue(COwnWord::Everyone), patient});
        else
            Execute(QStringLiteral("DELETE FROM Wlasne WHERE Pacjent = ?"), {patient});
    } catch (const CError& error) {
        return Fail(
            QStringLiteral("Nie można zmienić własnych słów pacjenta: %1").arg(error.Message()));
    }
    QStringList files;
    // Mirrors the database change in memory: reassigned words stay in the list with Everyone,
    // while deleted ones leave it, and their files are collected for removal.
    std::erase_if(m_words, [&](COwnWord& word) {
        if (word.Pacjent != patient)
            return false;
        if (toEveryone) {
            word.Pacjent = COwnWord::Everyone;
            return false;
        }
        files << FileNames(word);
        return true;
    });
    RemoveFiles(files);
    return true;
}

QString COwnMaterial::PicturePath(const COwnWord& word, bool large) const
{
    return word.Obraz.isEmpty() ? QString()
                                : QDir(m_folderPath).filePath(word.Obraz + LargeSuffix(large));
}

QString COwnMaterial::VoicePath(const COwnWord& word) const
{
    return word.Glos.isEmpty() ? QString() : QDir(m_folderPath).filePath(word.Glos);
}

QString COwnMaterial::RiddleVoicePath(const COwnWord& word) const
{
    return word.GlosOpisu.isEmpty() ? QString() : QDir(m_folderPath).filePath(word.GlosOpisu);
}

bool COwnMaterial::ReadPicture(int id, bool large, QSize atLeast, QImage* out) const
{
    const COwnWord* word = Find(id);
    // False when the word is not in the list, has no picture, or its file cannot be opened;
    // decoding and scaling are left to JpegDecoder.
    if (!word || word->Obraz.isEmpty())
        return false;
    QFile file(PicturePath(*word, large));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return JpegDecoder::DecodeScaled(file.readAll(), atLeast, out);
}

bool COwnMaterial::LoadPicture(int id, bool large, QImage* out) const
{
    return ReadPicture(id, large, QSize(), out);
}

bool COwnMaterial::LoadThumbnail(int id, QSize atLeast, QImage* out) const
{
    // Thumbnails always come from the small picture.
    return ReadPicture(id, false, atLeast, out);
}
