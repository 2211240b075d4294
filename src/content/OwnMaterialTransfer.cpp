/*
 * Writes and reads a single transfer file of own material: a header (magic text and format
 * version) written with QDataStream at the Qt 6.0 format, a payload of word entries and own
 * recordings, and a SHA-256 of every byte before it. ExportData collects the store's words, swaps
 * patient numbers for patient names, and reads the picture files and the unscrambled voices.
 * ImportData checks the hash, the header and the whole stream before it stores anything. It then
 * checks each entry against the naming rules, the shipped names and the patient list, and saves it
 * through COwnMaterial::Save. The recordings come after the words, each through ImportVoice.
 * Export and Import add the file handling around these two.
 */
#include "content/OwnMaterialTransfer.h"

#include "app/JpegDecoder.h"
#include "content/COwnMaterial.h"
#include "content/COwnVoiceItems.h"
#include "content/CWords.h"
#include "content/ContentScramble.h"
#include "content/OwnFiles.h"
#include "content/OwnVoices.h"
#include "content/OwnWordName.h"
#include "content/PhotoSizes.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QIODevice>

namespace {

const QByteArray kMagic = QByteArrayLiteral("LOQUENA-WLASNE");
// The length of a SHA-256 digest; ImportData takes the last kHashSize bytes of the data as the
// hash.
constexpr int kHashSize = 32;
// The read loops stop at these caps, and a declared count above them refuses the file, so a forged
// count cannot make the lists grow without bound.
constexpr quint32 kMaxWords = 100000;
constexpr quint32 kMaxVoices = 100000;
constexpr qint64 kMegabyte = 1024 * 1024;

const QString kDamaged =
    QStringLiteral("Plik jest uszkodzony albo nie jest plikiem własnych materiałów.");

// Gives an empty array when the file cannot be opened, so a missing voice file exports an empty
// Voice, which IsWave refuses on import.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One word as the file holds it.
struct SEntry
{
    QString Nazwa;
    qint32 Grupy = 0;
    QString Opis;
    QString Patient; // empty: for everyone
    QByteArray Large, Small, Voice, RiddleVoice;
};

// The field order here and in operator>> must match; the version written in the header is the only
// way to tell layouts apart.
QDataStream& operator<<(QDataStream& out, const SEntry& e)
{
    return out << e.Nazwa << e.Grupy << e.Opis << e.Patient << e.Large << e.Small << e.Voice
               << e.RiddleVoice;
}

QDataStream& operator>>(QDataStream& in, SEntry& e)
{
    return in >> e.Nazwa >> e.Grupy >> e.Opis >> e.Patient >> e.Large >> e.Small >> e.Voice >>
           e.RiddleVoice;
}

// Gives an empty name for an unknown id, and ExportData treats an empty result as unknown, so a
// patient whose name is empty counts as missing too.
QString PatientName(const QList<OwnMaterialTransfer::SPatient>& patients, int id)
{
    for (const auto& p : patients)
        if (p.Id == id)
            return p.Name;
    return {};
}

// A null `shipped` has no names. Otherwise the shipped words are scanned one by one on each call.
bool IsShipped(const CWords* shipped, const QString& name)
{
    if (shipped)
        for (const CRecWord& word : shipped->Words())
            if (word.Nazwa == name)
                return true;
    return false;
}

// Decodes a stored picture and brings it to the archive size: a bigger one
// (not written by this program) is decoded reduced, never whole.
QImage Picture(const QByteArray& jpeg, QSize size)
{
    QImage image;
    if (!JpegDecoder::DecodeScaled(jpeg, size, &image))
        return {};
    return image.size() == size
               ? image
               : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Needs more than 44 bytes, the size of a plain WAV header, so a header with no samples is
// refused. Bytes 8 to 11 hold the RIFF form type.
bool IsWave(const QByteArray& wave)
{
    return wave.size() > 44 && wave.startsWith("RIFF") && wave.mid(8, 4) == "WAVE";
}

// Why an entry cannot be stored; empty when it can. Fills `word` and
// `media` as it goes.
QString Check(const SEntry& e, const CWords* shipped,
              const QList<OwnMaterialTransfer::SPatient>& patients, COwnWord& word,
              COwnMaterial::SMedia& media)
{
    // The name is normalized before the checks, so the shipped-name test compares the stored form.
    // The first problem found is returned, and `word` and `media` may then be partly filled.
    word.Nazwa = OwnWordName::Normalize(e.Nazwa);
    const QString problem = OwnWordName::Problem(word.Nazwa);
    if (!problem.isEmpty())
        return problem;
    if (IsShipped(shipped, word.Nazwa))
        return QStringLiteral("takie słowo jest już w materiale programu");
    // Keeps only the nine shipped bits, e.g. 0x3FF (with OwnCategory) becomes 0x1FF.
    word.Grupy = e.Grupy & CWords::AllWordCategories;
    word.Opis = e.Opis;
    const QString riddle = COwnWord::RiddleProblem(word.Opis);
    if (!riddle.isEmpty())
        return riddle;
    // An empty name means everyone, and word.Pacjent is left as COwnWord constructs it.
    if (!e.Patient.isEmpty()) {
        int found = 0;
        for (const auto& p : patients)
            if (p.Name == e.Patient) {
                word.Pacjent = p.Id;
                ++found;
            }
        if (found == 0)
            return QStringLiteral("nie ma tu pacjenta \"%1\"").arg(e.Patient);
        // Namesakes: the word is nobody's to guess.
        if (found > 1)
            return QStringLiteral("jest tu kilku pacjentów \"%1\"; nie wiadomo, do którego należy")
                .arg(e.Patient);
    }
    // Pictures are optional, but when either is present both must decode, so an entry with only
    // Large is refused because Small comes out null.
    if (!e.Large.isEmpty() || !e.Small.isEmpty()) {
        media.Large = Picture(e.Large, PhotoSize1280);
        media.Small = Picture(e.Small, PhotoSize1024);
        if (media.Large.isNull() || media.Small.isNull())
            return QStringLiteral("jego obrazek jest uszkodzony");
    }
    // The main voice is required; the riddle voice is checked only when present.
    if (!IsWave(e.Voice) || (!e.RiddleVoice.isEmpty() && !IsWave(e.RiddleVoice)))
        return QStringLiteral("jego nagranie jest uszkodzone");
    media.Voice = e.Voice;
    media.RiddleVoice = e.RiddleVoice;
    return {};
}

// An own recording as the file holds it.
struct SVoice
{
    QString SoundPath; // the shipped sound it stands in for ("Data/ws/KOT")
    QByteArray Wave;
};

// Stores a recording unless the program folder has its own for that sound.
// Only the sounds the own-voice windows list are taken: a recording of any
// other path would lie where no window shows it or can remove it.
void ImportVoice(const QString& voicesFolder, const COwnVoiceItems& known, const SVoice& v,
                 OwnMaterialTransfer::SReport* report)
{
    const QString file = OwnVoiceFileIn(voicesFolder, v.SoundPath);
    // The order of the checks matters: a recording already in the folder is kept and reported as
    // present even when the file's copy is damaged.
    if (file.isEmpty() || !known.Has(v.SoundPath))
        report->VoicesRefused << QStringLiteral("%1: to nie jest dźwięk programu").arg(v.SoundPath);
    else if (QFile::exists(file))
        report->VoicesPresent << v.SoundPath;
    else if (!IsWave(v.Wave))
        report->VoicesRefused << QStringLiteral("%1: nagranie jest uszkodzone").arg(v.SoundPath);
    else if (!SaveOwnVoiceIn(voicesFolder, v.SoundPath, v.Wave))
        report->VoicesRefused << QStringLiteral("%1: nie można go zapisać").arg(v.SoundPath);
    else
        report->VoicesAdded << v.SoundPath;
}

} // namespace

QByteArray OwnMaterialTransfer::ExportData(const COwnMaterial& store,
                                           const QList<SPatient>& patients, QStringList* leftOut)
{
    // The kept words are collected first, so the count written equals the entries that follow.
    std::vector<const COwnWord*> words;
    for (const COwnWord& word : store.Words()) {
        if (word.Pacjent != COwnWord::Everyone && PatientName(patients, word.Pacjent).isEmpty()) {
            if (leftOut)
                *leftOut << word.Nazwa;
            continue;
        }
        words.push_back(&word);
    }
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // The stream version is pinned, so files read the same across Qt versions; ImportData sets the
    // same version.
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(words.size());
    for (const COwnWord* own : words) {
        const COwnWord& word = *own;
        SEntry e;
        e.Nazwa = word.Nazwa;
        e.Grupy = word.Grupy;
        e.Opis = word.Opis;
        if (word.Pacjent != COwnWord::Everyone)
            e.Patient = PatientName(patients, word.Pacjent);
        if (!word.Obraz.isEmpty()) {
            e.Large = ReadFile(store.PicturePath(word, true));
            e.Small = ReadFile(store.PicturePath(word, false));
        }
        // The voice files on disk hold scrambled data, while the export carries plain WAV, which
        // IsWave checks on import.
        e.Voice = UnscrambleWv(ReadFile(store.VoicePath(word) + ".wv"));
        if (!word.GlosOpisu.isEmpty())
            e.RiddleVoice = UnscrambleWv(ReadFile(store.RiddleVoicePath(word) + ".wv"));
        out << e;
    }
    const QStringList voices = OwnVoicePathsIn(store.VoicesFolderPath());
    out << quint32(voices.size());
    for (const QString& soundPath : voices)
        out << soundPath
            << UnscrambleWv(ReadFile(OwnVoiceFileIn(store.VoicesFolderPath(), soundPath)));
    // The header goes into its own buffer with the payload appended, so the hash covers the header
    // and the payload together.
    QByteArray file;
    QDataStream head(&file, QIODevice::WriteOnly);
    head.setVersion(QDataStream::Qt_6_0);
    head << kMagic << quint32(FormatVersion);
    file += payload;
    file += QCryptographicHash::hash(file, QCryptographicHash::Sha256);
    return file;
}

bool OwnMaterialTransfer::Export(const COwnMaterial& store, const QList<SPatient>& patients,
                                 const QString& path, QString* error, QStringList* leftOut)
{
    QString why;
    // *leftOut is filled even when the write fails.
    if (!OwnFiles::WriteWhole(path, ExportData(store, patients, leftOut), &why)) {
        *error = QStringLiteral("Nie można zapisać pliku \"%1\": %2").arg(path, why);
        return false;
    }
    return true;
}

bool OwnMaterialTransfer::ImportData(COwnMaterial& store, const CWords* shipped,
                                     const QList<SPatient>& patients, const QByteArray& data,
                                     SReport* report, QString* error)
{
    *report = {};
    // The hash is checked before any parsing, so data shorter than 32 bytes, or with a hash that
    // does not match, is refused whole.
    if (data.size() < kHashSize ||
        QCryptographicHash::hash(data.left(data.size() - kHashSize), QCryptographicHash::Sha256) !=
            data.right(kHashSize)) {
        *error = kDamaged;
        return false;
    }
    // Wraps the bytes without copying them; `data` outlives `payload` within this call.
    const QByteArray payload = QByteArray::fromRawData(data.constData(), data.size() - kHashSize);
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    QByteArray magic;
    quint32 version = 0, count = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic) {
        *error = kDamaged;
        return false;
    }
    // Older versions are accepted: version 1 has no recordings section, so voiceCount stays 0.
    if (version > quint32(FormatVersion)) {
        *error = QStringLiteral("Plik pochodzi z nowszej wersji programu; zainstaluj ją, "
                                "żeby go wczytać.");
        return false;
    }
    in >> count;
    QList<SEntry> entries;
    // Stops on a stream error or at the cap; in either case the check after the reads refuses the
    // file and drops what was read.
    for (quint32 i = 0; i < count && i < kMaxWords && in.status() == QDataStream::Ok; ++i) {
        SEntry e;
        in >> e;
        entries << e;
    }
    QList<SVoice> voices;
    quint32 voiceCount = 0;
    if (version >= 2)
        in >> voiceCount;
    for (quint32 i = 0; i < voiceCount && i < kMaxVoices && in.status() == QDataStream::Ok; ++i) {
        SVoice v;
        in >> v.SoundPath >> v.Wave;
        voices << v;
    }
    // !in.atEnd() refuses trailing bytes. Every parse error is caught here, before anything is
    // stored.
    if (in.status() != QDataStream::Ok || count > kMaxWords || voiceCount > kMaxVoices ||
        !in.atEnd()) {
        *error = kDamaged;
        return false;
    }
    for (const SEntry& e : entries) {
        COwnWord word;
        COwnMaterial::SMedia media;
        // A name already in the store is reported as Present without further checks, even if the
        // entry would otherwise be refused.
        const QString name = OwnWordName::Normalize(e.Nazwa);
        if (store.FindName(name)) {
            report->Present << name;
            continue;
        }
        QString why = Check(e, shipped, patients, word, media);
        if (why.isEmpty() && !store.Save(word, media))
            why = store.LastError();
        if (why.isEmpty())
            report->Added << word.Nazwa;
        else
            report->Refused << QStringLiteral("%1: %2").arg(name.isEmpty() ? e.Nazwa : name, why);
    }
    COwnVoiceItems known;
    if (shipped)
        known.Load(*shipped);
    // ImportVoice reports problems instead of failing, so from here on ImportData returns true
    // even when every word and recording is refused.
    for (const SVoice& v : voices)
        ImportVoice(store.VoicesFolderPath(), known, v, report);
    return true;
}

bool OwnMaterialTransfer::Import(COwnMaterial& store, const CWords* shipped,
                                 const QList<SPatient>& patients, const QString& path,
                                 SReport* report, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error =
            QStringLiteral("Nie można otworzyć pliku \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    // Measured before it is read: the whole file is held while it is checked.
    if (file.size() > MaxFileBytes) {
        *error = QStringLiteral("Plik \"%1\" jest za duży na plik własnych materiałów "
                                "(%2 MB, najwyżej %3 MB).")
                     .arg(path)
                     .arg((file.size() + kMegabyte - 1) / kMegabyte)
                     .arg(MaxFileBytes / kMegabyte);
        return false;
    }
    // Only files of at most MaxFileBytes get here. The message above rounds the size up, so a file
    // of MaxFileBytes plus one byte shows as 1025 MB against a limit of 1024 MB.
    return ImportData(store, shipped, patients, file.readAll(), report, error);
}
