/*
 * Lays out one patient's progress report on the pages of a paged device: a heading block with the
 * patient, the period and the description, then a per-exercise summary table, then a row of charts
 * per exercise, then the list of therapies. The constructor narrows the given history to the
 * chosen period and keeps both bounds; later methods read only that narrowed history. Render
 * drives a CReportPage from top to bottom, and the page's destructor draws the last footer and
 * ends the painter. SavePdf points Render at a QPdfWriter on a CReportTarget and commits the file
 * only after the writer is gone.
 */
#include "reports/CProgressReport.h"

#include "reports/CProgressChart.h"
#include "reports/CReportPage.h"
#include "reports/CReportTarget.h"
#include "statistics/ExerciseTitles.h"

#include <QPdfWriter>

namespace {

using M = CExerciseFigures;

// An invalid date, such as an open bound with no therapies, shows the measure's no-figure text
// instead of a date.
QString DateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : M::NoFigure();
}

// One decimal place, so a share of 0.456 becomes the figure text for 45.6 (in the figures' own
// decimal form) followed by " %"; a missing share becomes the no-figure text.
QString Percent(std::optional<double> value)
{
    return value ? M::Text(value, 1) + QStringLiteral(" %") : M::NoFigure();
}

QString Seconds(std::optional<double> value)
{
    return value ? M::Text(value, 1) + QStringLiteral(" s") : M::NoFigure();
}

// Lists only the exercises whose bit is set in the history's mask, bits 0 to 10. Shading
// alternates over the rows actually written, not over the exercise index.
void SummaryTable(CReportPage& page, const CTherapyHistory& history)
{
    page.Paragraph(QStringLiteral("Podsumowanie ćwiczeń"), page.Font(13, true), 4);
    const QString leftOut = CProgressReport::LeftOutText(history);
    if (!leftOut.isEmpty())
        page.Paragraph(leftOut, page.Font(10), 4);
    // The seven column shares add up to 1.00, so the columns fill the page width exactly.
    page.BeginTable({0.31, 0.09, 0.09, 0.12, 0.13, 0.11, 0.15},
                    {QStringLiteral("Ćwiczenie"), QStringLiteral("Terapie"),
                     QStringLiteral("Zadania"), QStringLiteral("Rozwiązane"),
                     QStringLiteral("Bez błędów"), QStringLiteral("Pomoc"),
                     QStringLiteral("Czas na zadanie")},
                    page.Font(9), page.Font(9, true));
    const int mask = history.ExerciseMask();
    bool shaded = false;
    for (int e = 0; e < 11; ++e) {
        if (!(mask & (1 << e)))
            continue;
        const CExerciseSummary s = history.Summary(e);
        page.Row({ExerciseTitle(e), QString::number(s.Therapies()), QString::number(s.Tasks()),
                  Percent(s.SolvedShare()), Percent(s.FaultlessShare()), Percent(s.HintPercent()),
                  Seconds(s.SecondsPerTask())},
                 shaded);
        shaded = !shaded;
    }
    page.EndTable();
}

// Each exercise in the mask gets one Block of its title plus its charts, so Ensure moves all of
// them to a new page together; the chart height is tied to the page width.
void Charts(CReportPage& page, const CTherapyHistory& history, bool grey)
{
    page.Paragraph(QStringLiteral("Wykresy postępów"), page.Font(13, true), 4);
    const int mask = history.ExerciseMask();
    for (int e = 0; e < 11; ++e) {
        if (!(mask & (1 << e)))
            continue;
        // The title stays with its charts.
        const qreal chartHeight = page.Width() * 0.27;
        const QFont titleFont = page.Font(10, true);
        // The lambda captures by reference; this is sound because Block calls it at once, before
        // any captured local goes out of scope.
        page.Block(QFontMetricsF(titleFont).height() * 1.3 + chartHeight,
                   [&](QPainter& painter, const QRectF& area) {
                       painter.setFont(titleFont);
                       painter.setPen(Qt::black);
                       const qreal titleHeight = QFontMetricsF(titleFont).height() * 1.3;
                       painter.drawText(QRectF(area.left(), area.top(), area.width(), titleHeight),
                                        Qt::AlignLeft | Qt::AlignVCenter,
                                        ExerciseCode(e) + QStringLiteral(" – ") + ExerciseTitle(e));
                       // A repetition exercise has only its time to chart.
                       const qreal width = area.width() / M::MeasureCount;
                       int place = 0;
                       // `place` advances only for applicable measures, so the charts that are
                       // drawn sit side by side from the left with no holes.
                       for (int m = 0; m < M::MeasureCount; ++m) {
                           if (!M::Applies(e, M::EMeasure(m)))
                               continue;
                           CProgressChart chart(history.Series(e, M::EMeasure(m)), M::EMeasure(m));
                           chart.SetGrey(grey);
                           chart.Paint(painter,
                                       QRectF(area.left() + place++ * width,
                                              area.top() + titleHeight, width, chartHeight),
                                       page.Unit() * 0.75);
                       }
                   });
        page.Space(4);
    }
    page.Space(6);
}

// Each therapy gives one table row per exercise row. The date and the recordings appear only on
// its first row, and shading alternates per therapy, so all of a therapy's rows share one shade.
void TherapyList(CReportPage& page, const CTherapyHistory& history)
{
    page.Paragraph(QStringLiteral("Terapie"), page.Font(13, true), 4);
    // A therapy is stored when it ends: its date and time are its end.
    page.BeginTable({0.19, 0.07, 0.09, 0.08, 0.11, 0.09, 0.11, 0.12, 0.14},
                    {QStringLiteral("Zakończenie"), QStringLiteral("Ćw."),
                     QStringLiteral("Zadania"), QStringLiteral("Rozw."),
                     QStringLiteral("Z błędami"), QStringLiteral("Pomoc"), QStringLiteral("Czas"),
                     QStringLiteral("Poprawność"), QStringLiteral("Nagrania")},
                    page.Font(8), page.Font(8, true));
    bool shaded = false;
    for (const CTherapyHistory::STherapy& t : history.Therapies()) {
        QStringList recordings;
        if (t.Utterance)
            recordings << QStringLiteral("wypowiedź");
        if (t.Comment)
            recordings << QStringLiteral("komentarz");
        const QString when =
            DateText(t.Day) + QLatin1Char(' ') + t.Time.toString(QStringLiteral("HH:mm"));
        bool first = true;
        for (const CStatEx& r : t.Rows) {
            const M figures(r);
            // "x" and "–" are no percentages.
            const QString score = figures.ScoreText();
            // The " %" is added only to a scored, plausible row; other score texts are shown as
            // they come.
            const bool percent = figures.Scored() && r.Plausible();
            // A row carried to a new page gets its therapy's date again.
            page.Row(
                {first ? when : QString(), ExerciseCode(r.Cw), QString::number(r.LZ),
                 QString::number(r.Rozw), QString::number(r.Blad),
                 QString::number(r.Pomoc) + QStringLiteral(" %"),
                 figures.Seconds() ? figures.SecondsText() + QStringLiteral(" s") : M::NoFigure(),
                 percent ? score + QStringLiteral(" %") : score,
                 first ? recordings.join(QStringLiteral(", ")) : QString()},
                shaded, when);
            first = false;
        }
        shaded = !shaded;
    }
    page.EndTable();
}

} // namespace

// The history is narrowed here once, and every later call uses the narrowed copy. The raw bounds
// are kept only so that PeriodText can tell a given bound from an open one.
CProgressReport::CProgressReport(const CTherapyHistory::SPatient& patient,
                                 const CTherapyHistory& history, const QDate& from, const QDate& to)
    : m_patient(patient), m_history(history.Between(from, to)), m_from(from), m_to(to)
{
}

QString CProgressReport::LeftOutText(const CTherapyHistory& history)
{
    const int count = history.LeftOut();
    if (count == 0)
        return QString();
    return QStringLiteral("Pominięto ćwiczenia bez wykonanego zadania (nierozpoczęte lub przerwane "
                          "od razu): %1.")
        .arg(count);
}

// An open (invalid) bound is replaced by the first or last therapy's day within the period. With
// no therapies, both sides fall back to the no-figure text.
QString CProgressReport::PeriodText() const
{
    const auto& t = m_history.Therapies();
    const QDate from = m_from.isValid() ? m_from : (t.empty() ? QDate() : t.front().Day);
    const QDate to = m_to.isValid() ? m_to : (t.empty() ? QDate() : t.back().Day);
    return DateText(from) + QStringLiteral(" – ") + DateText(to);
}

// Returns 0 without drawing anything when the painter cannot begin on the device; SavePdf treats 0
// as failure.
int CProgressReport::Render(QPagedPaintDevice* device) const
{
    CReportPage page(device, QStringLiteral("Loquena – raport postępów: ") + m_patient.Name);
    if (!page.Active())
        return 0;
    page.Paragraph(QStringLiteral("Raport postępów terapii"), page.Font(18, true), 6);
    page.Paragraph(QStringLiteral("Pacjent: ") + m_patient.Name, page.Font(13, true), 2);
    page.Paragraph(QStringLiteral("Okres terapii: ") + PeriodText() +
                       QStringLiteral(" (terapie: %1)").arg(m_history.Therapies().size()),
                   page.Font(11), 2);
    if (!m_patient.Description.trimmed().isEmpty())
        page.Paragraph(QStringLiteral("Opis: ") + m_patient.Description, page.Font(10), 2);
    page.Space(8);
    SummaryTable(page, m_history);
    Charts(page, m_history, m_grey);
    TherapyList(page, m_history);
    return page.Pages();
}

bool CProgressReport::SavePdf(const QString& path, QString* error) const
{
    CReportTarget target(path);
    bool written = target.Open();
    if (written) {
        QPdfWriter writer(target.Device());
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("Raport postępów terapii: ") + m_patient.Name);
        writer.setCreator(QStringLiteral("Loquena"));
        // The writer is scoped to this block, so it is destroyed before the Commit below.
        written = Render(&writer) > 0;
    }
    // QPdfWriter finishes the file when it goes; only then is it whole.
    if (written && target.Commit())
        return true;
    // When the target itself reported no error, such as when Render drew no page, a general
    // message is given instead.
    if (error)
        *error = target.Error().isEmpty() ? QStringLiteral("Nie można utworzyć raportu.")
                                          : target.Error();
    return false;
}
