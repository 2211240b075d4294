/*
 * Keeps the results of one therapy in progress, per exercise, and moves them between memory, the
 * patient database and an on-screen tree list of the patient's therapies. Saving writes one
 * Statystyki row and one Cwiczenia row per chosen exercise through the bound query; when a
 * clinic's server fails mid-save, the therapy goes to a CKeptTherapies file, and StoreKept later
 * stores it under that file's lock. A patient who no longer exists sends the therapy to a rejected
 * file instead. Utterance ('W') and comment ('K') recordings live in a store chosen from the
 * connection, and their flags sit on the therapy row.
 */
#include "statistics/CStatistics.h"

#include "app/CError.h"
#include "app/Universalfn.h"
#include "patients/CListBulkUpdate.h"
#include "patients/CPatient.h"
#include "patients/CTherapySettings.h"
#include "platform/CDbConnection.h"
#include "platform/CDbQuery.h"
#include "platform/DbDateText.h"
#include "statistics/CClinicRecordings.h"
#include "statistics/CKeptTherapies.h"
#include "statistics/CRecordingFiles.h"

#include <QFileInfo>
#include <QTreeWidget>
#include <QUuid>

namespace {

// Exercises from 0 to this index are scored; the rest are only timed.
constexpr int kLastScored = CStatEx::FirstUnscored - 1;

// Shown in the utterance and comment columns of a therapy that has that recording; empty text
// means none.
const QString kMark = QStringLiteral("@");

// Positions of the columns a data set must have; throws `message` when one
// is missing.
template <std::size_t N>
void LookUp(CDbDataSet& dataSet, const char* const (&names)[N], int (&columns)[N],
            const char* message)
{
    // Names and columns pair by index, e.g. names[2] "Data" gives columns[2]; callers then read
    // fields by these positions, so the order of the name array fixes what t[i] or e[i] means.
    for (std::size_t i = 0; i < N; ++i) {
        columns[i] = dataSet.FieldIndex(QString::fromLatin1(names[i]));
        if (columns[i] < 0)
            throw CError(QString::fromUtf8(message));
    }
}

// Exercise 0 goes to column 1, exercise 5 to column 6.
int ExerciseColumn(int cw)
{
    return 1 + cw;
}

} // namespace

// Cw is set only here; Reset leaves it alone, so each record keeps its own index for life.
CStatistics::CStatistics(const CPatient* patient) : m_patient(patient)
{
    for (int i = 0; i < ExerciseCount; ++i)
        m_statEx[i].Cw = i;
    // Without a patient, nothing is bound and methods that check m_query do nothing until Bind is
    // called.
    Reset();
    if (patient)
        Bind(patient->Connection());
}

CStatistics::~CStatistics() = default;

void CStatistics::Bind(CDbConnection* connection)
{
    // The recording store depends on the connection, so it is chosen again on next use.
    m_query = std::make_unique<CDbQuery>(connection);
    m_recordings.reset();
}

void CStatistics::SetRecordingFolder(const QString& folder)
{
    m_folder = folder;
    m_recordings.reset();
}

// Chosen when first needed, as the connection is opened after binding.
CRecordingStore& CStatistics::Recordings() const
{
    // The cached store is reused only while it matches both whether a clinic server is connected
    // and, for a clinic, the very same connection; otherwise a clinic store or a folder store
    // replaces it.
    CDbConnection* connection = m_query ? m_query->Connection() : nullptr;
    const bool clinic = connection && connection->IsConnected() && connection->IsClinic();
    if (m_recordings && m_recordings->OnClinic() == clinic &&
        (!clinic || &static_cast<CClinicRecordings&>(*m_recordings).Connection() == connection))
        return *m_recordings;
    if (clinic)
        m_recordings = std::make_unique<CClinicRecordings>(*connection);
    else
        m_recordings = std::make_unique<CRecordingFiles>(m_folder);
    return *m_recordings;
}

int CStatistics::PatientId() const
{
    return m_patient ? m_patient->ActiveId() : -1;
}

void CStatistics::OpenQuery(const QString& sql, const QVariantList& params)
{
    // Closing first lets the one query serve every statement in turn.
    m_query->Close();
    m_query->SetSQL(sql, params);
    m_query->Open();
}

// ---- the therapy in progress

void CStatistics::Reset(const CTherapySettings* settings)
{
    // Without settings no exercise is chosen and each LZ is 1.
    m_chosenMask = settings ? settings->Selected() : 0;
    for (int i = 0; i < ExerciseCount; ++i) {
        CStatEx& record = m_statEx[i];
        record.Running = false;
        record.Czas = 0;
        record.PomocMax = 999;
        record.Rozw = 0;
        record.Blad = 0;
        record.Pomoc = 0;
        record.LZ = settings ? settings->Get_ExeSet(i).LZ : 1;
    }
    // An m_idStat of -1 marks a therapy not stored, so recording calls below do nothing for it.
    m_current = -1;
    m_date = QDateTime::currentDateTime();
    m_wypowiedz = 0;
    m_komentarz = 0;
    m_idStat = -1;
}

CStatEx* CStatistics::Get_P_StatEx(int i)
{
    // Any index outside 0..ExerciseCount-1 throws instead of reading past the array.
    if (i < 0 || i >= ExerciseCount)
        throw CError("CStatistics::Get_P_StatEx - Przekroczony zakres indeksu");
    return &m_statEx[i];
}

const CStatEx& CStatistics::StatEx(int i) const
{
    // Goes through the non-const accessor to share its range check.
    return *const_cast<CStatistics*>(this)->Get_P_StatEx(i);
}

void CStatistics::PauseAll()
{
    // Stops every running exercise; the highest-numbered one that was running becomes the one
    // ResumeCurrent restarts, and -1 when none ran.
    m_current = -1;
    for (int i = 0; i < ExerciseCount; ++i) {
        if (m_statEx[i].Running) {
            m_statEx[i].StopTiming();
            m_current = i;
        }
    }
}

void CStatistics::ResumeCurrent()
{
    if (m_current >= 0)
        m_statEx[m_current].StartTiming();
}

// ---- totals

template <class F> int CStatistics::SumScored(F&& value) const
{
    // Only chosen exercises up to kLastScored count; timed-only exercises never add to these
    // totals.
    int sum = 0;
    for (int i = 0; i <= kLastScored; ++i)
        if (Chosen(i))
            sum += value(m_statEx[i]);
    return sum;
}

int CStatistics::TotalLZ() const
{
    return SumScored([](const CStatEx& r) { return r.LZ; });
}

int CStatistics::TotalRozw() const
{
    return SumScored([](const CStatEx& r) { return r.Rozw; });
}

int CStatistics::TotalBlad() const
{
    return SumScored([](const CStatEx& r) { return r.Blad; });
}

int CStatistics::TotalUnsolved() const
{
    return SumScored([](const CStatEx& r) { return r.LZ - r.Rozw; });
}

int CStatistics::TotalFaultless() const
{
    return SumScored([](const CStatEx& r) { return r.Faultless(); });
}

int CStatistics::AverageCorrectness() const
{
    // Integer division truncates: two chosen exercises at 100 and 51 give 151 / 2 = 75.
    const int count = SumScored([](const CStatEx&) { return 1; });
    if (count == 0)
        return 0;
    return SumScored([](const CStatEx& r) { return r.Correctness(); }) / count;
}

int CStatistics::AveragePomoc() const
{
    const int count = SumScored([](const CStatEx&) { return 1; });
    if (count == 0)
        return 0;
    return SumScored([](const CStatEx& r) { return r.PomocPercent(); }) / count;
}

int CStatistics::TotalSeconds() const
{
    // Each exercise is truncated to whole seconds before adding, so 15 and 15 tenths give 1 + 1 =
    // 2, not 3; unscored exercises count here too.
    int sum = 0;
    for (int i = 0; i < ExerciseCount; ++i)
        if (Chosen(i))
            sum += m_statEx[i].Czas / 10;
    return sum;
}

// ---- stored therapies

CStatistics::ESaved CStatistics::SaveTherapy(int patientId, QTreeWidget* list)
{
    // Without a bound query or a patient nothing is written and the list is untouched.
    if (!m_query || patientId == -1)
        return ESaved::NotStored;
    // The time tells a patient's therapies apart (see StoreOnce): never the
    // same twice, even for therapies ended within one millisecond.
    m_date = QDateTime::currentDateTime();
    // E.g. last saved at 10:00:00.005 and the clock still reads that: this therapy gets
    // 10:00:00.006.
    if (m_lastSaved.isValid() && m_date <= m_lastSaved)
        m_date = m_lastSaved.addMSecs(1);
    m_lastSaved = m_date;
    // Tells this therapy apart on the clinic's server should it be kept on
    // the workstation after all (its answer lost with the connection).
    m_key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The therapy row and its exercise rows go in as one change, so that a
    // therapy is never found half stored.
    CDbConnection* connection = m_query->Connection();
    // A transaction already open belongs to the caller and is left to it; one that cannot be
    // started is skipped and the rows are written without it.
    bool began = false;
    try {
        if (connection && connection->IsConnected() && !connection->InTransaction()) {
            connection->BeginTransaction();
            began = true;
        }
    } catch (...) {
    }
    // Set by StoreTherapy once the list row is added, so the failure paths below can remove that
    // row again.
    QTreeWidgetItem* item = nullptr;
    bool failed = false;
    try {
        StoreTherapy(patientId, list, item);
    } catch (...) {
        // What was written stays; the listing shows what is stored.
        failed = true;
    }
    // The commit is attempted even after a failed StoreTherapy, so rows already posted stay when
    // it succeeds.
    m_query->Close();
    if (began) {
        try {
            connection->Commit();
        } catch (...) {
            try {
                connection->Rollback();
            } catch (...) {
            }
            // Nothing was stored: the list must not show the therapy.
            failed = true;
            delete std::exchange(item, nullptr);
            m_idStat = -1;
        }
    }
    if (!failed)
        return ESaved::Stored;
    // Only a clinic's server has a fallback; a failure on any other database is simply NotStored.
    if (!connection || !connection->IsClinic())
        return ESaved::NotStored;
    // A live server that still refused the rows is asked whether the patient still exists; a
    // failed check counts as not gone.
    if (connection->IsAlive()) {
        // Its patient deleted on another workstation meanwhile: nothing to
        // store it with, as with a kept therapy of a gone patient.
        if (!m_kept || !PatientGone(patientId))
            return ESaved::NotStored;
        delete item;
        m_idStat = -1;
        SKeptOutcome outcome;
        return Reject(Kept(patientId), outcome) ? ESaved::Rejected : ESaved::NotStored;
    }
    // A clinic's server that went away has none of it: the therapy waits on
    // this workstation instead.
    delete item;
    m_idStat = -1;
    // NotStored when no kept file is set or it could not be written, e.g. locked by another
    // program past kLockWaitMs.
    return m_kept && m_kept->Add(Kept(patientId)) ? ESaved::Kept : ESaved::NotStored;
}

bool CStatistics::PatientGone(int patientId)
{
    try {
        // Any CError from the count leaves the patient counted as present, so the therapy is not
        // rejected on a failed check.
        OpenQuery("SELECT count(*) FROM Pacjenci WHERE idPac=?", {patientId});
        const bool gone = m_query->Fields(0).AsInteger() == 0;
        m_query->Close();
        return gone;
    } catch (const CError&) {
        m_query->Close();
        return false;
    }
}

QString CStatistics::RejectedFile() const
{
    if (!m_kept)
        return {};
    QString path = m_kept->Path();
    // E.g. ".../kept.json" becomes ".../kept-odrzucone.json"; empty when no kept file is set.
    return path.replace(QStringLiteral(".json"), QStringLiteral("-odrzucone.json"));
}

void CStatistics::SetKeptFile(const QString& path)
{
    // An empty path turns keeping off: SaveTherapy then returns NotStored instead of Kept.
    m_kept = path.isEmpty() ? nullptr : std::make_unique<CKeptTherapies>(path);
}

SKeptTherapy CStatistics::Kept(int patientId) const
{
    SKeptTherapy therapy;
    // Needs a bound query with a connection; the identity recorded here is what StoreKept later
    // matches with IsDatabase.
    therapy.database = m_query->Connection()->DatabaseIdentity();
    therapy.key = m_key;
    therapy.patientId = patientId;
    // The name is taken only when the bound patient is the one being kept; otherwise it stays
    // empty and Reject labels the therapy by its number.
    if (m_patient && m_patient->ActiveId() == patientId)
        therapy.patientName = m_patient->Name();
    therapy.date = m_date;
    therapy.chosenMask = m_chosenMask;
    for (int i = 0; i < ExerciseCount; ++i) {
        if (!Chosen(i))
            continue;
        const CStatEx& r = m_statEx[i];
        // Only chosen exercises are kept, with help as a percent, so Restore can rebuild the
        // records from these alone.
        therapy.exercises.push_back({r.Cw, r.LZ, r.Rozw, r.Blad, r.PomocPercent(), r.Czas});
    }
    return therapy;
}

void CStatistics::Restore(const SKeptTherapy& therapy)
{
    // Clears everything first, so exercises missing from the kept therapy end unchosen with LZ 1
    // and both recording flags 0.
    Reset();
    m_date = therapy.date;
    m_key = therapy.key;
    m_chosenMask = therapy.chosenMask;
    for (const SKeptTherapy::SExercise& e : therapy.exercises) {
        // Entries with an exercise number outside the array are dropped rather than written out of
        // range.
        if (e.cw < 0 || e.cw >= ExerciseCount)
            continue;
        CStatEx& r = m_statEx[e.cw];
        r.LZ = e.lz;
        r.Rozw = e.rozw;
        r.Blad = e.blad;
        r.SetPomocPercent(e.pomoc);
        r.Czas = e.czas;
    }
}

CStatistics::EKeptStore CStatistics::StoreOnce(const SKeptTherapy& therapy)
{
    CDbConnection* connection = m_query->Connection();
    // Every path ends the transaction: NoPatient rolls back, success commits, any exception rolls
    // back and rethrows.
    connection->BeginTransaction();
    try {
        // The patient's row is locked first: a deletion under way elsewhere
        // is waited for, and none can start until this therapy is stored
        // (nor can it be stored as rows of nobody).
        OpenQuery("SELECT idPac FROM Pacjenci WHERE idPac=? FOR NO KEY UPDATE",
                  {therapy.patientId});
        // Within this transaction the locked row keeps the patient from being deleted until the
        // therapy's rows are committed.
        const bool patient = m_query->RecordCount() > 0;
        m_query->Close();
        if (!patient) {
            connection->Rollback();
            return EKeptStore::NoPatient;
        }
        // One stored before (its answer lost with the connection) has its
        // key; one kept before keys were given has its time, as a patient's
        // therapies never end in the same millisecond.
        OpenQuery("SELECT idStat FROM Statystyki WHERE Klucz=? OR (idPac=? AND Data=?)",
                  {therapy.key.isEmpty() ? QVariant() : QVariant(therapy.key), therapy.patientId,
                   DateTimeToDbText(therapy.date)});
        // An empty key is passed as NULL, and Klucz=NULL is never true in SQL, so only the patient
        // and time match then.
        const bool stored = m_query->RecordCount() > 0;
        m_query->Close();
        if (!stored) {
            // Restore overwrites this object's therapy; StoreKept calls this on a separate writer
            // for that reason.
            Restore(therapy);
            QTreeWidgetItem* none = nullptr;
            StoreTherapy(therapy.patientId, nullptr, none);
            m_query->Close();
            // The patient's last therapy date follows, unless a later one is
            // stored already.
            const QString day = DateTimeToDbText(QDateTime(therapy.date.date(), QTime(0, 0)));
            // Midnight of the therapy's day, so a stored later day is never moved back.
            connection->Execute("UPDATE Pacjenci SET Ostatnia=? WHERE idPac=? AND (Ostatnia IS "
                                "NULL OR Ostatnia<?)",
                                {day, therapy.patientId, day});
        }
        connection->Commit();
        return stored ? EKeptStore::Already : EKeptStore::Stored;
    } catch (...) {
        m_query->Close();
        connection->Rollback();
        throw;
    }
}

// A therapy whose patient is gone can never be stored; its results go to a
// file of their own beside the kept ones, so that nothing is thrown away.
// False when that file could not take them: they stay kept then.
bool CStatistics::Reject(const SKeptTherapy& therapy, SKeptOutcome& outcome) const
{
    outcome.rejectedFile = RejectedFile();
    // The rejected file has its own lock and duplicate check, so rejecting the same therapy twice
    // keeps it once.
    const bool written = CKeptTherapies(outcome.rejectedFile).Add(therapy);
    (written ? outcome.lost : outcome.unrejected) << QStringLiteral("%1, %2").arg(
        therapy.patientName.isEmpty() ? QStringLiteral("pacjent nr %1").arg(therapy.patientId)
                                      : therapy.patientName,
        therapy.date.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    return written;
}

CStatistics::SKeptOutcome CStatistics::StoreKept()
{
    // Returned empty when keeping is off or no live clinic server is bound; nothing in the file
    // changes then.
    SKeptOutcome outcome;
    CDbConnection* connection = m_query ? m_query->Connection() : nullptr;
    if (!m_kept || !connection || !connection->IsClinic() || !connection->IsAlive())
        return outcome;
    outcome.file = m_kept->Path();
    // Which database the server has now (it may have come back as another).
    connection->DatabaseIdentity();
    // The therapy on hand is not disturbed by the kept ones passing through.
    CStatistics writer;
    writer.Bind(connection);
    // Under the file's lock throughout: another program sharing the file
    // neither stores the same therapies meanwhile nor loses one it adds.
    // Never waited for: the program holding it is storing them.
    const CKeptTherapies::EChange change = m_kept->Change(
        [&](std::vector<SKeptTherapy>& therapies) {
            std::vector<SKeptTherapy> left;
            for (const SKeptTherapy& therapy : therapies) {
                // A therapy of another database, or any left after the connection drops midway,
                // stays kept untouched.
                if (!connection->IsAlive() || !connection->IsDatabase(therapy.database)) {
                    left.push_back(therapy);
                    continue;
                }
                // Only a therapy whose patient is gone is given up; any other
                // failure leaves it kept for the next time.
                EKeptStore result = EKeptStore::Failed;
                try {
                    result = writer.StoreOnce(therapy);
                } catch (const CError&) {
                }
                // Failed or unrejectable therapies stay; a rejected one leaves the file without
                // being counted; Stored and Already both count as stored. E.g. three kept: one
                // stored, one of a gone patient rejected, one failing gives stored 1, one lost
                // entry and waiting 1.
                if (result == EKeptStore::Failed ||
                    (result == EKeptStore::NoPatient && !Reject(therapy, outcome)))
                    left.push_back(therapy);
                else if (result != EKeptStore::NoPatient)
                    ++outcome.stored;
            }
            // Counts only the remaining therapies of the current database, the ones the next call
            // could store.
            outcome.waiting =
                int(std::count_if(left.begin(), left.end(), [&](const SKeptTherapy& t) {
                    return connection->IsDatabase(t.database);
                }));
            therapies = std::move(left);
        },
        0);
    // Busy means another program holds the lock; with a wait of 0 this call gives up at once.
    outcome.unreadable = change == CKeptTherapies::EChange::Unreadable;
    outcome.busy = change == CKeptTherapies::EChange::Busy;
    return outcome;
}

void CStatistics::StoreTherapy(int patientId, QTreeWidget* list, QTreeWidgetItem*& item)
{
    static const char* const therapyNames[] = {"idStat",    "idPac",     "Data",
                                               "CwWybrane", "Wypowiedz", "Komentarz"};
    // t[0] idStat, t[1] idPac, t[2] Data, t[3] CwWybrane, t[4] Wypowiedz, t[5] Komentarz, as
    // LookUp fills them in name order.
    int t[std::size(therapyNames)];
    // Only the columns are needed to add a row, not the rows stored before:
    // a clinic holds the therapies of years.
    OpenQuery("SELECT * FROM Statystyki WHERE idStat=-1");
    LookUp(*m_query, therapyNames, t, "Nazwy kol. w bazie pac. (Statystyki)!");
    // Throws on any database error; SaveTherapy and StoreOnce decide what then happens to rows
    // already posted.
    m_query->Insert();
    m_query->Fields(t[1]).SetInteger(patientId);
    m_query->Fields(t[2]).SetDateTime(m_date);
    m_query->Fields(t[3]).SetInteger(m_chosenMask);
    m_query->Fields(t[4]).SetInteger(m_wypowiedz);
    m_query->Fields(t[5]).SetInteger(m_komentarz);
    // Only a clinic database keeps the key.
    if (const int key = m_query->FieldIndex(QStringLiteral("Klucz")); key >= 0 && !m_key.isEmpty())
        m_query->Fields(key).SetString(m_key);
    m_query->Post();
    // The id is read after Post, once the database has given it.
    m_idStat = m_query->Fields(t[0]).AsInteger();

    // Without a list the row is made all the same and dropped at the end.
    auto owned = std::make_unique<QTreeWidgetItem>();
    QTreeWidgetItem* row = owned.get();
    // Given a list, the row passes into the list's ownership and the caller's item points at it;
    // otherwise unique_ptr frees it on return.
    if (list) {
        list->addTopLevelItem(owned.release());
        item = row;
    }
    row->setText(DateColumn, DateToText(m_date.date()));
    // The row carries the therapy id, which LoadTherapy and the recording calls take as idStat.
    row->setData(DateColumn, Qt::UserRole, m_idStat);

    static const char* const exerciseNames[] = {"idCw", "idStat", "Cw",    "LZ",
                                                "Rozw", "Blad",   "Pomoc", "Czas"};
    int e[std::size(exerciseNames)];
    // Like the therapy query: no rows, only the columns, for appending rows.
    OpenQuery("SELECT * FROM Cwiczenia WHERE idCw=-1");
    LookUp(*m_query, exerciseNames, e, "Nazwy kol. w bazie pac. (Cwiczenia)!");
    for (int i = 0; i < ExerciseCount; ++i) {
        if (!Chosen(i)) {
            // Unchosen exercises get no Cwiczenia row and an empty cell.
            row->setText(ExerciseColumn(i), QString());
            continue;
        }
        const CStatEx& record = m_statEx[i];
        m_query->Insert();
        m_query->Fields(e[1]).SetInteger(m_idStat);
        m_query->Fields(e[2]).SetInteger(record.Cw);
        m_query->Fields(e[3]).SetInteger(record.LZ);
        m_query->Fields(e[4]).SetInteger(record.Rozw);
        m_query->Fields(e[5]).SetInteger(record.Blad);
        m_query->Fields(e[6]).SetInteger(record.PomocPercent());
        m_query->Fields(e[7]).SetInteger(record.Czas);
        m_query->Post();
        row->setText(ExerciseColumn(i), record.ScoreText());
        // Each exercise cell carries its own Cwiczenia id.
        row->setData(ExerciseColumn(i), Qt::UserRole, m_query->Fields(e[0]).AsInteger());
    }
    row->setText(UtteranceColumn, QString());
    row->setText(CommentColumn, QString());
}

void CStatistics::ListTherapies(int patientId, QTreeWidget* list)
{
    if (!m_query)
        return;
    // Keeps the list from redrawing on each row until this returns.
    CListBulkUpdate bulk(list);
    list->clear();
    if (patientId == -1)
        return;
    static const char* const names[] = {"idStat", "Data", "Wypowiedz", "Komentarz", "idCw",
                                        "Cw",     "LZ",   "Rozw",      "Blad"};
    int c[std::size(names)];
    try {
        // Therapies stored within the same millisecond keep their rows
        // together: the id breaks the tie.
        OpenQuery("SELECT s.Data, s.Wypowiedz, s.Komentarz, s.idStat, c.idCw, c.Cw, c.LZ, c.Rozw, "
                  "c.Blad FROM Statystyki AS s, Cwiczenia AS c WHERE s.idStat=c.idStat AND "
                  "s.idPac=? ORDER BY Data, s.idStat",
                  {patientId});
        LookUp(*m_query, names, c, "Nazwy kol. w bazie pac.!");
        QTreeWidgetItem* item = nullptr;
        int runId = 0;
        // Rows come one per exercise, ordered by therapy; a new list row starts whenever idStat
        // changes. A therapy with no Cwiczenia rows has no match in the join and is not listed.
        for (m_query->First(); !m_query->Eof(); m_query->Next()) {
            const int idStat = m_query->Fields(c[0]).AsInteger();
            // The null item check makes the first row start a list row whatever its idStat.
            if (!item || idStat != runId) {
                runId = idStat;
                item = new QTreeWidgetItem(list);
                item->setData(DateColumn, Qt::UserRole, idStat);
                item->setText(DateColumn, DateToText(m_query->Fields(c[1]).AsDateTime().date()));
                for (int i = 0; i < ExerciseCount; ++i)
                    item->setText(ExerciseColumn(i), QString());
                item->setText(UtteranceColumn,
                              m_query->Fields(c[2]).AsInteger() > 0 ? kMark : QString());
                item->setText(CommentColumn,
                              m_query->Fields(c[3]).AsInteger() > 0 ? kMark : QString());
            }
            CStatEx record;
            record.Cw = m_query->Fields(c[5]).AsInteger();
            // An exercise number outside the array leaves its cell empty while the therapy row
            // stays.
            if (record.Cw < 0 || record.Cw >= ExerciseCount)
                continue;
            record.LZ = m_query->Fields(c[6]).AsInteger();
            record.Rozw = m_query->Fields(c[7]).AsInteger();
            record.Blad = m_query->Fields(c[8]).AsInteger();
            item->setText(ExerciseColumn(record.Cw), record.ScoreText());
            item->setData(ExerciseColumn(record.Cw), Qt::UserRole,
                          m_query->Fields(c[4]).AsInteger());
        }
    } catch (...) {
        // A damaged row ends the listing; what was read stays.
    }
    m_query->Close();
}

void CStatistics::LoadTherapy(int patientId, int idStat)
{
    // Reset first: a missing therapy or a failure before the end leaves m_idStat at -1, so
    // recording calls do nothing.
    Reset();
    if (!m_query || patientId == -1 || idStat == -1)
        return;
    try {
        OpenQuery("SELECT * FROM Statystyki AS s, Cwiczenia AS c WHERE s.idStat=c.idStat AND "
                  "s.idPac=? AND s.idStat=?",
                  {patientId, idStat});
        if (m_query->RecordCount() == 0) {
            m_query->Close();
            return;
        }
        m_query->First();
        // The join repeats the therapy's fields on every exercise row; they are read once from the
        // first.
        m_date = m_query->FieldByName("Data").AsDateTime();
        m_chosenMask = m_query->FieldByName("CwWybrane").AsInteger();
        m_wypowiedz = m_query->FieldByName("Wypowiedz").AsInteger();
        m_komentarz = m_query->FieldByName("Komentarz").AsInteger();
        for (; !m_query->Eof(); m_query->Next()) {
            const int cw = m_query->FieldByName("Cw").AsInteger();
            if (cw < 0 || cw >= ExerciseCount)
                continue;
            CStatEx& record = m_statEx[cw];
            record.LZ = m_query->FieldByName("LZ").AsInteger();
            record.Rozw = m_query->FieldByName("Rozw").AsInteger();
            record.Blad = m_query->FieldByName("Blad").AsInteger();
            record.SetPomocPercent(m_query->FieldByName("Pomoc").AsInteger());
            record.Czas = m_query->FieldByName("Czas").AsInteger();
        }
        // Set only once every exercise row was read, so recording calls then work on this therapy.
        m_idStat = idStat;
    } catch (...) {
        // The records keep what was read.
    }
    m_query->Close();
}

bool CStatistics::SelectRow(int idStat)
{
    if (!m_query)
        return false;
    const QString sql = QStringLiteral("SELECT * FROM Statystyki WHERE idStat=?");
    const QVariantList params = {idStat};
    // An open query already holding this statement is kept, so the row Edit or Delete work on is
    // the one selected.
    if (!m_query->Active() || !m_query->Holds(sql, params))
        OpenQuery(sql, params);
    return m_query->RecordCount() > 0;
}

// ---- recordings

QString CStatistics::RecordingFileName(int patientId, int idStat, QChar kind) const
{
    return Recordings().Path(patientId, idStat, kind);
}

QString CStatistics::UtteranceFileName() const
{
    // Without a patient the name is empty; an unstored therapy asks the store with idStat -1.
    return HasPatient() ? RecordingFileName(PatientId(), m_idStat, QLatin1Char('W')) : QString();
}

QString CStatistics::CommentFileName() const
{
    return HasPatient() ? RecordingFileName(PatientId(), m_idStat, QLatin1Char('K')) : QString();
}

bool CStatistics::HasUtteranceFile() const
{
    return HasPatient() && HasRecording(PatientId(), m_idStat, QLatin1Char('W'));
}

bool CStatistics::HasCommentFile() const
{
    return HasPatient() && HasRecording(PatientId(), m_idStat, QLatin1Char('K'));
}

bool CStatistics::HasRecording(int patientId, int idStat, QChar kind) const
{
    return Recordings().Has(patientId, idStat, kind);
}

bool CStatistics::FetchRecording(QChar kind)
{
    return HasPatient() && m_idStat != -1 && Recordings().Fetch(PatientId(), m_idStat, kind);
}

namespace {

// Beside the kept therapies' file.
QString KeptRecordingsFolder(const CKeptTherapies* kept)
{
    // E.g. kept file ".../kept.json" gives ".../nagrania-do-zapisania"; empty when keeping is off.
    return kept ? QFileInfo(kept->Path()).absolutePath() + QStringLiteral("/nagrania-do-zapisania")
                : QString();
}

} // namespace

bool CStatistics::KeepRecordingAside(QChar kind)
{
    // Only a clinic store can set recordings aside; for a folder store this is false.
    if (!HasPatient() || m_idStat == -1 || !Recordings().OnClinic())
        return false;
    return static_cast<CClinicRecordings&>(Recordings())
        .KeepAside(PatientId(), m_idStat, kind, KeptRecordingsFolder(m_kept.get()));
}

int CStatistics::StoreKeptRecordings(QStringList* rejected)
{
    // A folder store has nothing kept to send: 0 stored and rejected untouched.
    if (!Recordings().OnClinic())
        return 0;
    const CClinicRecordings::SKeptOutcome outcome =
        static_cast<CClinicRecordings&>(Recordings()).StoreKept(KeptRecordingsFolder(m_kept.get()));
    // The names are those the clinic store reports in outcome.rejected.
    if (rejected)
        *rejected = outcome.rejected;
    return outcome.stored;
}

bool CStatistics::KeepRecording(QChar kind)
{
    return HasPatient() && m_idStat != -1 && Recordings().Keep(PatientId(), m_idStat, kind);
}

void CStatistics::RemoveRecording(QChar kind)
{
    Recordings().Remove(PatientId(), m_idStat, kind);
}

bool CStatistics::RefreshRecordingMarks(QTreeWidget* list, int column)
{
    const bool w = HasUtteranceFile();
    const bool k = HasCommentFile();
    QTreeWidgetItem* item = nullptr;
    if (list) {
        // Marks go on the first selected row only, in columns column and column + 1, for utterance
        // and comment.
        const QList<QTreeWidgetItem*> selected = list->selectedItems();
        item = selected.isEmpty() ? nullptr : selected.first();
    }
    if (item) {
        item->setText(column, w ? kMark : QString());
        item->setText(column + 1, k ? kMark : QString());
    }
    // The database is written only when a flag changed; true then even if that write failed.
    if (w == (m_wypowiedz > 0) && k == (m_komentarz > 0))
        return false;
    m_wypowiedz = w ? 1 : 0;
    m_komentarz = k ? 1 : 0;
    SaveRecordingFlags();
    return true;
}

bool CStatistics::SaveRecordingFlags()
{
    // An unstored therapy has no row to update.
    if (m_idStat == -1)
        return false;
    try {
        if (!SelectRow(m_idStat))
            return false;
        m_query->First();
        m_query->Edit();
        m_query->FieldByName("Wypowiedz").SetInteger(m_wypowiedz);
        m_query->FieldByName("Komentarz").SetInteger(m_komentarz);
        m_query->Post();
        return true;
    } catch (...) {
        // Cancel drops a half-made edit so the query is not left editing.
        if (m_query)
            m_query->Cancel();
        return false;
    }
}

void CStatistics::DeleteUtterance()
{
    // Each of these removes the file or stored recording first, then clears its flag on the
    // therapy row.
    if (!HasPatient() || m_idStat == -1)
        return;
    RemoveRecording(QLatin1Char('W'));
    m_wypowiedz = 0;
    SaveRecordingFlags();
}

void CStatistics::DeleteComment()
{
    if (!HasPatient() || m_idStat == -1)
        return;
    RemoveRecording(QLatin1Char('K'));
    m_komentarz = 0;
    SaveRecordingFlags();
}

void CStatistics::DeleteTherapy()
{
    // A therapy whose row is gone is left alone, recordings included.
    if (!SelectRow(m_idStat))
        return;
    DeleteUtterance();
    DeleteComment();
    // The flags were stored through the same query; it still holds the row.
    if (!SelectRow(m_idStat))
        return;
    m_query->First();
    CDbConnection* connection = m_query->Connection();
    // As in SaveTherapy, a transaction opened by the caller is left to it.
    const bool began = !connection->InTransaction();
    if (began)
        connection->BeginTransaction();
    try {
        // Exercise rows go before the therapy row, in one transaction when this call began it; any
        // failure rolls that back and rethrows.
        connection->Execute(QStringLiteral("DELETE FROM Cwiczenia WHERE idStat=?"), {m_idStat});
        m_query->Delete();
        if (began)
            connection->Commit();
    } catch (...) {
        if (began)
            connection->Rollback();
        m_query->Close();
        throw;
    }
}

bool CStatistics::HasRecordings()
{
    if (!HasPatient() || !m_query)
        return false;
    // One row per therapy with either flag set; only whether any exists is used.
    OpenQuery("SELECT idStat FROM Statystyki WHERE idPac=? AND ((Wypowiedz > 0) OR "
              "(Komentarz > 0))",
              {PatientId()});
    const int count = m_query->RecordCount();
    m_query->Close();
    return count > 0;
}

void CStatistics::DeleteRecordingFiles(int patientId) const
{
    // Removes every recording of the patient in the current store, whatever the flags say.
    Recordings().RemoveFilesOf(patientId);
}

void CStatistics::DeleteAllRecordings()
{
    if (!HasPatient() || !m_query)
        return;
    const int patientId = PatientId();
    // A failure stops the pass: recordings already removed stay removed, the rest stay.
    try {
        OpenQuery("SELECT idStat,Wypowiedz,Komentarz FROM Statystyki WHERE idPac=? AND "
                  "((Wypowiedz > 0) OR (Komentarz > 0))",
                  {patientId});
        for (m_query->First(); !m_query->Eof(); m_query->Next()) {
            const int idStat = m_query->FieldByName("idStat").AsInteger();
            if (m_query->FieldByName("Wypowiedz").AsInteger() > 0)
                Recordings().Remove(patientId, idStat, QLatin1Char('W'));
            if (m_query->FieldByName("Komentarz").AsInteger() > 0)
                Recordings().Remove(patientId, idStat, QLatin1Char('K'));
        }
    } catch (...) {
    }
    m_query->Close();
}
