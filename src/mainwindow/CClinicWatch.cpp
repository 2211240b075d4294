/*
 * Watches a clinic database connection from a timer. Each tick, Check asks whether the store is
 * reachable, tells the therapist once when it is lost, tries to reconnect, and after a
 * reconnection stores what was kept on the workstation through StoreKept. The timer starts only
 * when the connection is a clinic one. m_away, m_keptStored and m_toldRefusal limit each message
 * to one telling per event, and m_checking stops a Check from starting while another is still
 * waiting on a message window. Every message goes through the Inform callback.
 */
#include "mainwindow/CClinicWatch.h"

#include "mainwindow/TFormMessage.h"
#include "patients/CPatient.h"
#include "platform/CDbConnection.h"
#include "statistics/CStatistics.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace {

// The first of `therapies`, and how many others there are.
QString Listed(const QStringList& therapies)
{
    // therapies must not be empty. For example, three names give the first name followed by "
    // (oraz innych: 2)".
    return therapies.front() + (therapies.size() > 1
                                    ? QStringLiteral(" (oraz innych: %1)").arg(therapies.size() - 1)
                                    : QString());
}

} // namespace

CClinicWatch::CClinicWatch(CPatient* patient, CStatistics* statistics, Inform inform,
                           QObject* parent)
    : QObject(parent), m_patient(patient), m_statistics(statistics), m_inform(std::move(inform))
{
    // The timer is always connected but started only for a clinic connection.
    m_timer.setInterval(kTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Check(); });
    if (m_patient->Connection()->IsClinic())
        m_timer.start();
}

void CClinicWatch::Tell(int kind, const QStringList& rows)
{
    // With no callback set, messages are dropped.
    if (m_inform)
        m_inform(kind, rows);
}

void CClinicWatch::Check()
{
    // The message window waits for the therapist while the timer goes on.
    if (m_checking || (Quiet && Quiet()))
        return;
    m_checking = true;
    // The guard resets m_checking on every return and also if an exception leaves Check.
    const auto done = qScopeGuard([this] { m_checking = false; });
    if (m_patient->StoreReachable()) {
        m_away = false;
        // What the last run kept is stored as soon as the program shows;
        // a connection without TLS is told of at every start.
        if (!m_keptStored) {
            m_keptStored = true;
            const QString unprotected = m_patient->StoreUnprotected();
            if (!unprotected.isEmpty())
                Tell(TFormMessage::KindWarning, Rows(unprotected));
            StoreKept();
        }
        return;
    }
    if (!m_away) {
        // The loss is told once, and stays told until a reconnection clears m_away.
        m_away = true;
        Tell(TFormMessage::KindWarning,
             {QStringLiteral("Połączenie z serwerem bazy kliniki zostało przerwane."),
              QStringLiteral("Wszystko, co zapisano wcześniej, jest bezpieczne."),
              QStringLiteral("Program połączy się ponownie sam, gdy serwer będzie dostępny."),
              QStringLiteral("Terapie zakończone w tym czasie zostaną przechowane tutaj.")});
    }
    bool back = false;
    try {
        back = m_patient->Reconnect();
    } catch (...) {
        // Lost again at once: the next look tries anew.
    }
    // Reconnecting is not enough: if the store is still not reachable, for example because of a
    // refusal, the workstation stays away.
    if (!back || !m_patient->StoreReachable()) {
        TellRefusal();
        return;
    }
    m_away = false;
    // Clearing it lets the same refusal be told again after a later loss.
    m_toldRefusal.clear();
    if (OnReconnected)
        OnReconnected();
    bool deleted = false;
    // The patient open here may have been taken over or deleted elsewhere meanwhile. The message
    // wording depends on which one happened.
    const QString lost = m_patient->TakeLostPatient(&deleted);
    if (!lost.isEmpty())
        Tell(TFormMessage::KindWarning,
             {QStringLiteral("Połączenie z serwerem bazy kliniki zostało przywrócone."),
              (deleted ? QStringLiteral("Pacjent \u201e%1\u201d został w tym czasie usunięty")
                       : QStringLiteral("Pacjent \u201e%1\u201d został w tym czasie otwarty"))
                  .arg(lost),
              QStringLiteral("na innym stanowisku; zmiany wprowadzone tu po przerwaniu"),
              QStringLiteral("połączenia nie zostały zapisane.")});
    else
        Tell(TFormMessage::KindInformation,
             {QStringLiteral("Połączenie z serwerem bazy kliniki zostało przywrócone.")});
    // Set so that the reachable path does not store the kept items again on the next tick.
    m_keptStored = true;
    StoreKept();
}

// The server came back with a database of another version's tables (a
// restored copy): the therapist is told why once, with the words of the
// start-up's refusal; nothing is written until the right tables are back.
void CClinicWatch::TellRefusal()
{
    const QString refusal = m_patient->StoreRefusal();
    // A refusal already told is not repeated on each tick.
    if (refusal.isEmpty() || refusal == m_toldRefusal)
        return;
    m_toldRefusal = refusal;
    // Only the text after the first " - " is shown. For example, "X - A. B." becomes "A. B.".
    const QString reason = refusal.mid(refusal.indexOf(QLatin1String(" - ")) + 3);
    // One row is left free for the closing sentence.
    QStringList rows = Rows(reason).mid(0, TFormMessage::RowCount - 1);
    rows << QStringLiteral("Do tego czasu nic nie jest zapisywane w bazie kliniki.");
    Tell(TFormMessage::KindError, rows);
}

// A message's sentences, a row each, for the message window.
QStringList CClinicWatch::Rows(const QString& text)
{
    // The split falls on the space after a period or semicolon, which keeps the mark with its
    // sentence. For example, "A. B; C" gives "A.", "B;" and "C". Rows beyond RowCount are dropped.
    static const QRegularExpression sentenceEnd(QStringLiteral("(?<=[.;]) "));
    return text.split(sentenceEnd).mid(0, TFormMessage::RowCount);
}

void CClinicWatch::StoreKept()
{
    QStringList rejected;
    // Recordings are stored before therapies.
    const int recordings = m_statistics->StoreKeptRecordings(&rejected);
    if (recordings > 0)
        Tell(TFormMessage::KindInformation,
             {QStringLiteral("Nagrania przechowane na tym stanowisku"),
              QStringLiteral("zostały zapisane w bazie kliniki (liczba: %1).").arg(recordings)});
    if (!rejected.isEmpty())
        Tell(TFormMessage::KindError,
             {QStringLiteral("Nie można zapisać w bazie kliniki nagrania przechowanego tutaj"),
              QStringLiteral("(liczba: %1): terapię usunięto z bazy kliniki.").arg(rejected.size()),
              QStringLiteral("Nagrania zachowano w folderze:"),
              rejected.front().section(QLatin1Char('/'), 0, -2)});
    const CStatistics::SKeptOutcome outcome = m_statistics->StoreKept();
    // Another program sharing the file is storing them: looked at again
    // at the next tick.
    if (outcome.busy)
        m_keptStored = false;
    if (outcome.stored > 0)
        Tell(
            TFormMessage::KindInformation,
            {QStringLiteral("Terapie przechowane na tym stanowisku"),
             QStringLiteral("zostały zapisane w bazie kliniki (liczba: %1).").arg(outcome.stored)});
    if (!outcome.lost.isEmpty())
        Tell(TFormMessage::KindError,
             {QStringLiteral("Nie można zapisać w bazie kliniki terapii przechowanej tutaj:"),
              Listed(outcome.lost),
              QStringLiteral("Pacjenta usunięto z bazy kliniki. Wyniki zachowano w pliku:"),
              outcome.rejectedFile});
    if (!outcome.unrejected.isEmpty())
        Tell(TFormMessage::KindError,
             {QStringLiteral("Pacjenta usunięto z bazy kliniki, więc terapii przechowanej tutaj:"),
              Listed(outcome.unrejected),
              QStringLiteral("nie można zapisać, a pliku odrzuconych nie udało się zapisać."),
              QStringLiteral("Wyniki pozostają w pliku: %1").arg(outcome.file)});
    if (outcome.unreadable)
        Tell(TFormMessage::KindError,
             {QStringLiteral("Nie można odczytać pliku z terapiami przechowanymi"),
              QStringLiteral("na tym stanowisku. Plik pozostawiono bez zmian:"), outcome.file});
}
