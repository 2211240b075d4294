#pragma once
#include "content/COwnWord.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

class CDbConnection;
class QTemporaryDir;

// The therapist's own material: a database of its own ("wlasne.qp") and a
// folder of its own ("Wlasne/") in the program folder, beside the patient
// database. They are the user's data: the data build and the install never
// write them. Both are created when missing (the file 0600, the folder 0700).
//
// The words are read whole by Open and kept in memory; each change is one
// transaction on the database. Media files are written under new names
// (through a temporary file and a rename) before the row that names them is
// committed, and the files a change replaced are removed only after it, so a
// failure at any point leaves the stored material as it was.
//
// On a clinic store (UseClinic) the material is the clinic database's, one
// for every workstation: the words are rows of Wlasne (a personal word names
// the clinic's patient and goes with them) and their media rows of
// WlasneMedia. The media are copied into a private folder of this
// workstation (0700, removed when the material ends), so that the exercises,
// the sound player and the windows read files either way; Open reads the
// words again and fetches only the files not copied yet (a changed medium
// always gets a new name).
class COwnMaterial
{
public:
    static constexpr const char* DatabaseName = "wlasne.qp";
    static constexpr const char* FolderName = "Wlasne";
    // The schema this program writes; a newer database is not touched.
    static constexpr int SchemaVersion = 1;
    // The largest medium read from a clinic database, far above a picture at
    // the archive size or a voice the window records: a larger value is
    // refused (with the whole reading), never fetched into memory.
    static constexpr qint64 MaxMediaBytes = 16 * 1024 * 1024;

    // New media of a word; what is left empty keeps what the word has.
    struct SMedia
    {
        QImage Large;           // the picture framed at the large archive size
        QImage Small;           // the same at the small one
        QByteArray Voice;       // WAVE image of the name
        QByteArray RiddleVoice; // WAVE image of the riddle
    };

    explicit COwnMaterial(const QString& programFolder = QStringLiteral("."));
    ~COwnMaterial();
    COwnMaterial(const COwnMaterial&) = delete;
    COwnMaterial& operator=(const COwnMaterial&) = delete;

    // The material is the clinic database's on `connection` (the patient
    // store's, which outlives this) from the next Open on.
    void UseClinic(CDbConnection& connection);
    bool OnClinic() const { return m_clinic != nullptr; }

    // Creates what is missing and reads the words (on a clinic store, again:
    // what other workstations changed meanwhile); false with LastError when
    // the database cannot be read (the program then goes on without it).
    bool Open();
    // On a clinic store, reads the words again (what other workstations
    // changed); false with LastError when the server does not answer, the
    // words read before staying. Nothing to do on a folder of one's own.
    bool Refresh();
    bool IsOpen() const { return m_open; }
    const QString& LastError() const { return m_lastError; }

    const std::vector<COwnWord>& Words() const { return m_words; }
    const COwnWord* Find(int id) const;
    const COwnWord* FindName(const QString& nazwa) const;

    // Stores `word` (a new one when its Id is 0, which then gets its Id) with
    // `media`. A word without a voice gets one spoken by the synthesizer, and
    // so does its riddle. False with LastError when nothing was changed.
    bool Save(COwnWord& word, const SMedia& media);
    // Removes the word and its files.
    bool Remove(int id);

    // The names of the words that belong to `patient` alone.
    QStringList PatientWords(int patient) const;
    // A patient is being deleted: their words go with them (their files
    // too), or with `toEveryone` become every patient's. One transaction;
    // false with LastError when nothing was changed.
    bool ReleasePatient(int patient, bool toEveryone);

    // Paths of the media files; empty when the word has none. Sounds are
    // given without ".wv", as the sound player takes them.
    QString PicturePath(const COwnWord& word, bool large) const;
    QString VoicePath(const COwnWord& word) const;
    QString RiddleVoicePath(const COwnWord& word) const;
    // Whether a stored voice (Glos or GlosOpisu) is the synthesizer's: those
    // are stored under names beginning with "s", recordings under hex digits
    // only. (Voices stored before the distinction count as recorded.)
    static bool IsSynthetic(const QString& stem);
    // The word's media files (their names in the folder) by the kind the
    // clinic's WlasneMedia stores them under: D and M the large and small
    // picture, G the name's voice, O the riddle's. Only those it has.
    static std::vector<std::pair<QString, QString>> MediaFiles(const COwnWord& word);
    // The word's picture decoded; false when it has none or it cannot be read.
    bool LoadPicture(int id, bool large, QImage* out) const;
    // The small picture decoded at a reduced size no smaller than `atLeast`
    // (quick enough for a list of hundreds).
    bool LoadThumbnail(int id, QSize atLeast, QImage* out) const;

    const QString& DatabasePath() const { return m_databasePath; }
    const QString& FolderPath() const { return m_folderPath; }
    // The own recordings of the shipped material in the same program folder
    // (OwnVoices.h).
    const QString& VoicesFolderPath() const { return m_voicesFolderPath; }

private:
    bool Fail(const QString& message);
    void CreateMissing();
    void ReadWords();
    void ReadClinicWords();
    void FetchMedia(COwnWord& word);
    void WriteClinicRow(COwnWord& word, const COwnWord* old);
    bool NameTakenElsewhere(const COwnWord& word) const;
    QVariant PatientValue(int patient) const;
    // One statement on the material's database, in a transaction of its own.
    void Execute(const QString& sql, const QVariantList& params);
    QString NewStem() const;
    QStringList WriteMedia(COwnWord& word, const SMedia& media);
    void WriteRow(COwnWord& word, const COwnWord* old);
    void RemoveFiles(const QStringList& names) const;
    static QStringList FileNames(const COwnWord& word);
    bool ReadPicture(int id, bool large, QSize atLeast, QImage* out) const;

    QString m_databasePath;
    QString m_folderPath;
    QString m_voicesFolderPath;
    CDbConnection* m_clinic = nullptr;
    std::unique_ptr<QTemporaryDir> m_cache; // the clinic's media, copied
    std::vector<COwnWord> m_words;
    bool m_open = false;
    QString m_lastError;
};
