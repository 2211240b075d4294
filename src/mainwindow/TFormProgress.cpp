/*
 * Shows one patient's progress in a frameless, skinned dialog. There are charts of one exercise, a
 * table comparing each exercise's first and last therapies, and a row of buttons that write a PDF
 * report, print it, or export CSV for this patient or for all patients. The constructor builds and
 * connects the widgets, then fills the exercise list and the table, sets the report dates to the
 * first and last therapy, and shows the first exercise. The fields m_exercise, m_measure and
 * m_first carry the chart state that UpdateChart reads. m_wholeFrom and m_wholeTo keep the
 * starting dates for PeriodNarrowed. Notices go through Inform, and file names come from AskFile.
 */
#include "mainwindow/TFormProgress.h"

#include "app/DisplayMode.h"
#include "graphics/CDynamicPlace.h"
#include "mainwindow/CDialogFrame.h"
#include "mainwindow/TFormMessage.h"
#include "reports/CProgressChartView.h"
#include "reports/CProgressCsv.h"
#include "reports/CProgressReport.h"
#include "reports/CReportTarget.h"
#include "statistics/ExerciseTitles.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using M = CExerciseFigures;

// Bold unless told otherwise; the size is in pixels, not points, so it does not depend on screen
// DPI.
QFont Font(int pixels, bool bold = true)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The low byte is red, so 0xF0C080 gives red 0x80, green 0xC0 and blue 0xF0.
QColor Colour(uint32_t colour) // 0x00BBGGRR, grey in monochrome
{
    if (ColorMode == CM_MONO)
        MonoColor(colour);
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// "50,0 → 75,0 (+25,0)": the first and the last therapies of an exercise.
QString Change(std::optional<double> before, std::optional<double> after)
{
    // The sign is added only for zero or growth, because a negative change already carries its
    // minus. For example, 50 and 75 give "(+25,0)", while 75 and 50 give "(-25,0)". With either
    // side missing, only the two figures are shown.
    QString text = M::Text(before, 1) + QStringLiteral(" → ") + M::Text(after, 1);
    if (before && after) {
        const double change = *after - *before;
        text += QStringLiteral(" (") + (change >= 0 ? QStringLiteral("+") : QString()) +
                M::Text(change, 1) + QLatin1Char(')');
    }
    return text;
}

} // namespace

// The order matters. The dates must be set before m_wholeFrom and m_wholeTo are read, and the
// exercise list must be filled before ShowExercise picks its first item.
TFormProgress::TFormProgress(const CTherapyHistory::SPatient& patient, CTherapyHistory history,
                             CDbConnection* connection, TFormMessage* message, QWidget* parent,
                             CBitmapsContainer* windows)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_patient(patient),
      m_history(std::move(history)), m_connection(connection), m_message(message),
      m_frame(new CDialogFrame(this, windows))
{
    setObjectName(QStringLiteral("TFormProgress"));
    setWindowTitle(QStringLiteral("Postępy – ") + patient.Name);
    BuildLayout();
    // Exercise e is listed when bit e of the history's mask is set. The item data holds e itself,
    // so the combo row and the exercise index may differ.
    for (int e = 0; e < CStatEx::FirstUnscored + 4; ++e)
        if (m_history.ExerciseMask() & (1 << e))
            cbCwiczenie->addItem(ExerciseTitle(e), e);
    FillComparison();
    const auto& t = m_history.Therapies();
    if (!t.empty()) {
        deOd->setDate(t.front().Day);
        deDo->setDate(t.back().Day);
    }
    // With no therapies, the date edits keep their initial dates, and those become the whole
    // period.
    m_wholeFrom = deOd->date();
    m_wholeTo = deDo->date();
    // Printers are checked only once, at opening; PrintReport checks them again before printing.
    btDrukuj->setEnabled(!QPrinterInfo::availablePrinterNames().isEmpty());
    if (cbCwiczenie->count() > 0)
        ShowExercise(cbCwiczenie->itemData(0).toInt());
    else
        UpdateChart();
}

TFormProgress::~TFormProgress() = default;

const QImage& TFormProgress::Frame() const
{
    return m_frame->Face();
}

bool TFormProgress::Grey() const
{
    return ColorMode == CM_MONO;
}

void TFormProgress::BuildLayout()
{
    // The main window's size less a margin, in every display mode.
    resize(DesignWidth - 60, DesignHeight - 60);
    // The contents inside the skinned frame's border.
    setContentsMargins(14, 10, 14, 10);
    // The plain background where no skin covers it.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Colour(0xF0C080));
    palette.setColor(QPalette::Base, Colour(0xFAE4C9));
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    // Every label and button font below is derived from this size, so this call must come before
    // them.
    setFont(Font(DisplayMode == DM_800 ? 12 : 14, false));

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Postępy: ") + m_patient.Name, this);
    title->setObjectName(QStringLiteral("lbTytul"));
    title->setFont(Font(DisplayMode == DM_800 ? 20 : 26));
    QPalette navy = title->palette();
    navy.setColor(QPalette::WindowText, Grey() ? QColor(Qt::black) : QColor(0, 0, 128));
    title->setPalette(navy);
    title->setWordWrap(true);
    layout->addWidget(title);

    auto* choice = new QHBoxLayout;
    // Labels use the dialog's own pixel size from the font set above, but in bold.
    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setFont(Font(font().pixelSize()));
        return l;
    };
    choice->addWidget(label(QStringLiteral("Ćwiczenie:")));
    cbCwiczenie = new QComboBox(this);
    cbCwiczenie->setObjectName(QStringLiteral("cbCwiczenie"));
    choice->addWidget(cbCwiczenie, 2);
    choice->addWidget(label(QStringLiteral("Wykres:")));
    cbWykres = new QComboBox(this);
    cbWykres->setObjectName(QStringLiteral("cbWykres"));
    // Item data -1 means all measures at once, and UpdateChart treats any negative m_measure that
    // way. The other items carry their measure index.
    cbWykres->addItem(QStringLiteral("Wszystkie trzy"), -1);
    for (int m = 0; m < M::MeasureCount; ++m)
        cbWykres->addItem(M::MeasureName(M::EMeasure(m)), m);
    choice->addWidget(cbWykres, 2);
    btWczesniej = new QPushButton(QStringLiteral("◀ Wcześniejsze"), this);
    btPozniej = new QPushButton(QStringLiteral("Późniejsze ▶"), this);
    lbZakres = new QLabel(this);
    lbZakres->setObjectName(QStringLiteral("lbZakres"));
    choice->addWidget(btWczesniej);
    choice->addWidget(lbZakres);
    choice->addWidget(btPozniej);
    layout->addLayout(choice);

    pbWykres = new CProgressChartView(this);
    pbWykres->setObjectName(QStringLiteral("pbWykres"));
    layout->addWidget(pbWykres, 3);

    // The caption states the rule that FillComparison applies: Compared therapies each side, or
    // half of them when there are fewer than twice Compared.
    layout->addWidget(label(
        QStringLiteral(
            "Pierwsze i ostatnie terapie (po %1; gdy jest ich mniej niż %2 – po połowie) – zmiana")
            .arg(Compared)
            .arg(2 * Compared)));
    twPorownanie = new QTableWidget(this);
    twPorownanie->setObjectName(QStringLiteral("twPorownanie"));
    twPorownanie->setColumnCount(1 + M::MeasureCount);
    QStringList header{QStringLiteral("Ćwiczenie")};
    for (int m = 0; m < M::MeasureCount; ++m)
        header << M::MeasureName(M::EMeasure(m)) + QStringLiteral(" (") +
                      M::MeasureUnit(M::EMeasure(m)) + QLatin1Char(')');
    twPorownanie->setHorizontalHeaderLabels(header);
    twPorownanie->verticalHeader()->hide();
    twPorownanie->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    twPorownanie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    twPorownanie->setSelectionMode(QAbstractItemView::NoSelection);
    // The row height set here is what FillComparison adds up to cap the table's height.
    twPorownanie->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    layout->addWidget(twPorownanie, 2);
    lbPominiete = new QLabel(this);
    lbPominiete->setObjectName(QStringLiteral("lbPominiete"));
    lbPominiete->setWordWrap(true);
    layout->addWidget(lbPominiete);

    auto* report = new QHBoxLayout;
    report->addWidget(label(QStringLiteral("Raport od:")));
    deOd = new QDateEdit(this);
    deDo = new QDateEdit(this);
    for (QDateEdit* d : {deOd, deDo}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
    }
    report->addWidget(deOd);
    report->addWidget(label(QStringLiteral("do:")));
    report->addWidget(deDo);
    report->addStretch(1);
    // Captures report by reference and takes the member pointer by reference, so each call both
    // creates the button and stores it in its field.
    auto button = [&](QPushButton*& b, const QString& text, const char* name) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setFont(Font(font().pixelSize()));
        report->addWidget(b);
    };
    button(btRaport, QStringLiteral("Raport PDF"), "btRaport");
    button(btDrukuj, QStringLiteral("Drukuj"), "btDrukuj");
    button(btCsv, QStringLiteral("Eksport CSV"), "btCsv");
    button(btCsvWszyscy, QStringLiteral("CSV wszystkich"), "btCsvWszyscy");
    btCsvWszyscy->setToolTip(QStringLiteral("Eksport CSV wszystkich pacjentów"));
    button(btZamknij, QStringLiteral("Zamknij"), "btZamknij");
    layout->addLayout(report);

    // activated fires only on a choice made by the user, so the setCurrentIndex calls in
    // ShowExercise and ShowMeasure do not start a loop.
    connect(cbCwiczenie, &QComboBox::activated, this,
            [this](int i) { ShowExercise(cbCwiczenie->itemData(i).toInt()); });
    connect(cbWykres, &QComboBox::activated, this,
            [this](int i) { ShowMeasure(cbWykres->itemData(i).toInt()); });
    connect(btWczesniej, &QPushButton::clicked, this, [this] { ShowEarlier(); });
    connect(btPozniej, &QPushButton::clicked, this, [this] { ShowLater(); });
    connect(btRaport, &QPushButton::clicked, this, [this] { SaveReport(); });
    connect(btDrukuj, &QPushButton::clicked, this, [this] { PrintReport(); });
    connect(btCsv, &QPushButton::clicked, this, [this] { ExportCsv(); });
    connect(btCsvWszyscy, &QPushButton::clicked, this, [this] { ExportAllCsv(); });
    connect(btZamknij, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormProgress::FillComparison()
{
    const int mask = m_history.ExerciseMask();
    twPorownanie->setRowCount(0);
    for (int e = 0; e < CStatEx::FirstUnscored + 4; ++e) {
        if (!(mask & (1 << e)))
            continue;
        // The first and the last therapies apart, never the same ones: up to
        // five each, half of them when there are fewer than ten; a single
        // therapy compares nothing.
        const int count = m_history.CountOf(e);
        // For example, with 7 therapies and Compared at least 3, each is 3. The first group is
        // therapies 0–2, the last is 4–6, and therapy 3 is left out. With 1 therapy, each is 0.
        const int each = std::min(Compared, count / 2);
        const CExerciseSummary first = m_history.Summary(e, 0, each);
        const CExerciseSummary last = m_history.Summary(e, count - each, each);
        // When each is 0, there is nothing to compare, so every measure cell shows the no-figure
        // text instead of a change.
        auto change = [each](std::optional<double> before, std::optional<double> after) {
            return each > 0 ? Change(before, after) : M::NoFigure();
        };
        const int row = twPorownanie->rowCount();
        twPorownanie->insertRow(row);
        const QString cells[] = {ExerciseTitle(e),
                                 change(first.FaultlessShare(), last.FaultlessShare()),
                                 change(first.HintPercent(), last.HintPercent()),
                                 change(first.SecondsPerSolved(), last.SecondsPerSolved())};
        for (int c = 0; c < int(std::size(cells)); ++c)
            twPorownanie->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    // No taller than its rows: the rest is the charts'.
    int height = twPorownanie->horizontalHeader()->sizeHint().height() + 4;
    for (int r = 0; r < twPorownanie->rowCount(); ++r)
        height += twPorownanie->rowHeight(r);
    // Capping the height leaves the stretch space to the chart, which has the larger layout
    // factor.
    twPorownanie->setMaximumHeight(height);
    lbPominiete->setText(CProgressReport::LeftOutText(m_history));
    // The note is shown only when the report has something left out to mention.
    lbPominiete->setVisible(!lbPominiete->text().isEmpty());
}

void TFormProgress::ShowExercise(int exercise)
{
    m_exercise = exercise;
    // If the exercise is not listed, findData returns -1, which is clamped to the first row.
    cbCwiczenie->setCurrentIndex(std::max(0, cbCwiczenie->findData(exercise)));
    // Starts at the latest Window therapies. For example, with 23 therapies and a Window of 10,
    // m_first is 13 and therapies 14–23 are shown. With fewer than Window, it starts at 0.
    m_first = std::max(0, m_history.CountOf(exercise) - Window);
    UpdateChart();
}

void TFormProgress::ShowMeasure(int measure)
{
    m_measure = measure;
    cbWykres->setCurrentIndex(std::max(0, cbWykres->findData(measure)));
    UpdateChart();
}

void TFormProgress::ShowEarlier()
{
    // Steps back a whole window, clamped to the start. With a Window of 10, the start goes 13 → 3
    // → 0.
    m_first = std::max(0, m_first - Window);
    UpdateChart();
}

void TFormProgress::ShowLater()
{
    // Steps forward, but never past the last full window. From 3, with 23 therapies and a Window
    // of 10, min(13, 13) gives 13. The outer max keeps 0 when there are fewer therapies than
    // Window.
    m_first = std::max(0, std::min(m_first + Window, m_history.CountOf(m_exercise) - Window));
    UpdateChart();
}

void TFormProgress::UpdateChart()
{
    const int count = m_history.CountOf(m_exercise);
    // last is one past the final shown therapy, so the label is 1-based: m_first 13 with 23
    // therapies reads "14–23 z 23".
    const int last = std::min(count, m_first + Window);
    lbZakres->setText(count == 0
                          ? QString()
                          : QStringLiteral("%1–%2 z %3").arg(m_first + 1).arg(last).arg(count));
    btWczesniej->setEnabled(m_first > 0);
    btPozniej->setEnabled(last < count);
    if (count == 0) {
        pbWykres->SetNotice(QStringLiteral("Żadne ćwiczenie nie ma jeszcze wykonanego zadania."));
        return;
    }
    // A single chosen measure that the exercise lacks gets a notice instead of an empty chart.
    if (m_measure >= 0 && !M::Applies(m_exercise, M::EMeasure(m_measure))) {
        pbWykres->SetNotice(QStringLiteral("Ćwiczenie powtarzania ma tylko wykres czasu."));
        return;
    }
    std::vector<CProgressChart> charts;
    for (int m = 0; m < M::MeasureCount; ++m) {
        // Charts only the chosen measure, or every applicable one when m_measure is negative.
        if ((m_measure >= 0 && m != m_measure) || !M::Applies(m_exercise, M::EMeasure(m)))
            continue;
        auto points = m_history.Series(m_exercise, M::EMeasure(m));
        // Keeps the slice [m_first, last) of the series. This relies on the series having one
        // point per therapy counted by CountOf.
        points =
            std::vector<CTherapyHistory::SPoint>(points.begin() + m_first, points.begin() + last);
        CProgressChart chart(std::move(points), M::EMeasure(m));
        chart.SetGrey(Grey());
        charts.push_back(std::move(chart));
    }
    pbWykres->SetCharts(std::move(charts));
}

void TFormProgress::Inform(int kind, const QString& row1, const QString& row2)
{
    // Without a message window, notices are dropped silently.
    if (m_message)
        m_message->Inform(kind, row1, row2);
}

QString TFormProgress::AskFile(const QString& caption, const QString& path, const QString& filter)
{
    // A set m_ask replaces the save dialog. An empty result means the user gave up, and every
    // caller then returns false.
    if (m_ask)
        return m_ask(caption, path, filter);
    return QFileDialog::getSaveFileName(this, caption, path, filter);
}

QString TFormProgress::SuggestedPath(const QString& stem, const QString& extension) const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the system has no Documents folder or it does not exist.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // The stem and the day in yyyy-MM-dd form pass through SafeFileName before the extension is
    // added.
    const QString name = CReportTarget::SafeFileName(
        stem + QLatin1Char(' ') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    return QDir(folder).filePath(name + QLatin1Char('.') + extension);
}

bool TFormProgress::SaveReport()
{
    // The report covers the dates in the two date edits, and an empty period is reported before
    // any file is asked for.
    CProgressReport report(m_patient, m_history, deOd->date(), deDo->date());
    if (report.Empty()) {
        Inform(TFormMessage::KindInformation,
               QStringLiteral("W wybranym okresie pacjent nie ma żadnej terapii."),
               QStringLiteral("Raport nie został utworzony."));
        return false;
    }
    report.SetGrey(Grey());
    const QString path = AskFile(QStringLiteral("Zapisz raport PDF"),
                                 SuggestedPath(m_patient.Name, QStringLiteral("pdf")),
                                 QStringLiteral("Raport PDF (*.pdf)"));
    if (path.isEmpty())
        return false;
    QString error;
    // Any failure from SavePdf ends in the same error notice, which carries its error text.
    if (!report.SavePdf(path, &error)) {
        TellNotWritten(error);
        return false;
    }
    return true;
}

void TFormProgress::TellNotWritten(const QString& error)
{
    Inform(TFormMessage::KindError, error,
           QStringLiteral("Sprawdź, czy folder istnieje, czy wolno w nim zapisywać i czy "
                          "jest miejsce na dysku."));
}

bool TFormProgress::PrintReport()
{
    CProgressReport report(m_patient, m_history, deOd->date(), deDo->date());
    if (report.Empty()) {
        Inform(TFormMessage::KindInformation,
               QStringLiteral("W wybranym okresie pacjent nie ma żadnej terapii."),
               QStringLiteral("Nie ma czego drukować."));
        return false;
    }
    // Printers may have gone since the window opened, so they are checked again here.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        Inform(TFormMessage::KindWarning, QStringLiteral("Nie znaleziono żadnej drukarki."),
               QStringLiteral("Zapisz raport jako PDF i wydrukuj go później."));
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The margins are left, top, right and bottom in millimetres, with a slightly smaller bottom
    // margin.
    printer.setPageMargins(QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
    printer.setDocName(QStringLiteral("Raport postępów: ") + m_patient.Name);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Drukuj raport"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    report.SetGrey(Grey());
    // Counts as printed only when Render reports more than zero.
    return report.Render(&printer) > 0;
}

bool TFormProgress::PeriodNarrowed() const
{
    // The dates start at the patient's first and last therapy. Left so (or
    // widened), the files hold everything: another patient's therapies
    // outside this patient's dates, and therapies of a damaged date, which
    // no period holds.
    return deOd->date() > m_wholeFrom || deDo->date() < m_wholeTo;
}

bool TFormProgress::ExportCsv()
{
    // The therapies of the period chosen for the report, as the PDF has them.
    CTherapyHistory period =
        PeriodNarrowed() ? m_history.Between(deOd->date(), deDo->date()) : m_history;
    if (period.Empty()) {
        Inform(TFormMessage::KindInformation,
               QStringLiteral("W wybranym okresie pacjent nie ma żadnej terapii."),
               QStringLiteral("Plik CSV nie został utworzony."));
        return false;
    }
    const QString path =
        AskFile(QStringLiteral("Eksport CSV"), SuggestedPath(m_patient.Name, QStringLiteral("csv")),
                QStringLiteral("Plik CSV (*.csv)"));
    if (path.isEmpty())
        return false;
    CProgressCsv csv;
    // period is moved in, as it is not used afterwards.
    csv.AddPatient(m_patient, std::move(period));
    QString error;
    if (!csv.Save(path, &error)) {
        TellNotWritten(error);
        return false;
    }
    return true;
}

bool TFormProgress::ExportAllCsv()
{
    // The file is asked for before the database is read, so cancelling costs no database work.
    const QString path =
        AskFile(QStringLiteral("Eksport CSV wszystkich pacjentów"),
                SuggestedPath(QStringLiteral("Wszyscy pacjenci"), QStringLiteral("csv")),
                QStringLiteral("Plik CSV (*.csv)"));
    if (path.isEmpty())
        return false;
    CProgressCsv csv;
    try {
        // Narrowed dates filter every patient's therapies. Otherwise the whole database is
        // exported, so therapies outside this patient's dates are kept.
        if (PeriodNarrowed())
            csv.AddAllPatients(m_connection, deOd->date(), deDo->date());
        else
            csv.AddAllPatients(m_connection);
    } catch (...) {
        Inform(TFormMessage::KindError,
               QStringLiteral("Nie udało się odczytać terapii z bazy pacjentów."));
        return false;
    }
    QString error;
    if (!csv.Save(path, &error)) {
        TellNotWritten(error);
        return false;
    }
    return true;
}
