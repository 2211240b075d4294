/*
 * Runs the program's main window: it opens the patient store and the skin containers, builds the
 * page stack, the skinned buttons and the bookmarks, and dispatches the buttons' actions. Skin
 * positions and colours live in three CDynamicPlace tables (bookmarks, window, buttons). The
 * tables are filled once and read again each time the colour mode flips. Starting a therapy checks
 * the active patient, the chosen exercises and their material, saves the patient, runs the therapy
 * through a callback set from outside, then stores the results on the statistics page. While a
 * therapy runs, an application-wide event filter lets the window hide under any window that covers
 * it, and the window comes back when the therapy ends.
 */
#include "mainwindow/TFormMain.h"

#include "app/AppMessage.h"
#include "app/CError.h"
#include "app/DisplayMode.h"
#include "app/ScreenPainter.h"
#include "app/ScreenWatch.h"
#include "app/TFormSplash.h"
#include "content/ContentSound.h"
#include "graphics/CTransButton.h"
#include "mainwindow/BookmarkLayout.h"
#include "mainwindow/CKompBookmarks.h"
#include "mainwindow/COwnVoicesButton.h"
#include "mainwindow/CPatientsPage.h"
#include "mainwindow/CSettingsPages.h"
#include "mainwindow/CStatisticsPage.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/TFormInfo.h"
#include "mainwindow/TFormMessage.h"
#include "mainwindow/TFormPomoc.h"
#include "patients/CPatient.h"
#include "patients/PatientStoreTarget.h"
#include "platform/CDbConnection.h"
#include "statistics/CNagrywanie.h"
#include "statistics/CStatistics.h"
#include "statistics/ExerciseTitles.h"
#include "statistics/TFormStat.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

namespace {

const QString kCaption = QStringLiteral("Loquena Cz. I");
const QString kReinstall =
    QStringLiteral("\n\n Jeśli ten błąd się powtarza, to proszę zainstalować program ponownie.");

// Packs red into the low byte, the order ToColor unpacks. For example, Rgb(128, 192, 240) gives
// 0xF0C080.
constexpr int Rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

// Positions of the window layout's entries, in the order they are read.
enum EWindowEntry
{
    // Starts at 1 to match the table's entry numbering, which ApplyButtonLayout's cursor also
    // starts from. The order must follow the Add calls in BuildLayouts exactly.
    WE_BACKGROUND = 1,
    WE_WINDOW_COLOUR,
    WE_LIST_COLOUR,
    WE_PAGE_CONTROL,
    WE_NAME,
    WE_NAME_COLOUR,
    WE_NAME_CAPTION,
    WE_NAME_CAPTION_COLOUR,
    WE_TITLE_COLOUR,
    WE_TITLE,
    WE_RULE,
    WE_WAIT,
};

// An x1280 of -1 leaves the 1280 point unset. The rows of kButtons must keep the order of the
// actions and button pointers in CreateButtons and of the list in ApplyButtonLayout, because all
// of them are matched by position.
struct SButtonSkin
{
    const char* name;
    int x1280, y1280, x1024, y1024;
    int images[3][3]; // (colour, monochrome, mask) per state
    bool allModes;    // images drawn for every display mode
};

// Main buttons first, then the three patient buttons (which stand at their
// markers: their point is not used).
const SButtonSkin kButtons[] = {
    {"tbInfo", -1, -1, 920, 102, {{6, 38, 7}, {8, 37, 9}, {10, 36, 11}}, false},
    {"tbPomoc", -1, -1, 920, 178, {{18, 41, 19}, {20, 40, 21}, {22, 39, 23}}, false},
    {"tbStart", 1148, 435, 914, 349, {{0, 44, 1}, {2, 43, 3}, {4, 42, 5}}, false},
    {"tbMonoKolor", -1, -1, 920, 570, {{24, 30, 25}, {26, 32, 27}, {28, 34, 29}}, false},
    {"tbWyjscie", -1, -1, 920, 646, {{12, 47, 13}, {14, 46, 15}, {16, 45, 17}}, false},
    {"tbDodaj", -1, -1, 0, 0, {{72, -1, 73}, {74, -1, 75}, {76, -1, 77}}, true},
    {"tbEdytuj", -1, -1, 0, 0, {{78, -1, 79}, {80, -1, 81}, {82, -1, 83}}, true},
    {"tbUsun", -1, -1, 0, 0, {{84, -1, 85}, {86, -1, 87}, {88, -1, 89}}, true},
};

const QString kNoCategoryPictures = QStringLiteral("Nie wybrano żadnej kategorii obrazków!");
const QString kNoCategoryProverbs = QStringLiteral("Nie wybrano żadnej kategorii przysłów!");
const QString kNoCategoryActions = QStringLiteral("Nie wybrano żadnej kategorii czynności!");

QColor ToColor(uint32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void SetTextColour(QLabel* label, uint32_t colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ToColor(colour));
    label->setPalette(p);
}

QFont ArialPixels(int pixels, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(std::max(1, pixels));
    f.setBold(bold);
    return f;
}

// Runs a nested event loop that ignores clicks and keys but keeps painting and timers running, for
// at least ms milliseconds. Zero or less returns at once.
void Pause(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TFormMain::TFormMain() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormMain"));
    setAttribute(Qt::WA_OpaquePaintEvent); // the background covers the window
    CreateComponents();
    CreateActions();

    m_buttonsContainer = std::make_unique<CBitmapsContainer>();
    m_windowsContainer = std::make_unique<CBitmapsContainer>();
    m_bookmarks = std::make_unique<CKompBookmarks>(pbBookmarks);
    m_patient = std::make_unique<CPatient>();
    m_statistics = std::make_unique<CStatistics>(m_patient.get());
    // The recorder's two sound-end callbacks both report to the statistics page that its sound has
    // ended.
    m_recorder = new CNagrywanie(
        this, [this] { StopRecorderSound(); }, [this] { StopRecorderSound(); });

    // A second start finds the running program by this title.
    setWindowTitle(kCaption);

    // The store and the workstation come from the command line. A store that cannot be opened ends
    // construction with a CError, before any window appears.
    const QString store = PatientStoreTarget(QCoreApplication::arguments());
    m_patient->SetWorkstation(PatientStoreWorkstation(QCoreApplication::arguments()));
    if (!m_patient->Open(store))
        throw CError(PatientStoreFailure(store, m_patient->LastError()));
    // Told on the screen by the clinic's watch, and here for the logs.
    if (const QString unprotected = m_patient->StoreUnprotected(); !unprotected.isEmpty())
        std::fprintf(stderr, "%s\n", qUtf8Printable(unprotected));
    // The statistics use the same connection as the patients, so results go to the store the
    // patients came from.
    m_statistics->Bind(m_patient->Connection());
    m_tshPacjent->Bind(m_patient.get(), m_statistics.get());
    m_tshPacjent->OnActivePatientChanged = [this] { ShowActivePatient(); };
    m_tshPacjent->OnNameChanged = [this](const QString& name) { lbImieNazwisko->setText(name); };
    m_tshPacjent->OnShowPage = [this] { m_bookmarks->SetCurrent(MainPages::Patients); };
    StartClinicWatch();
    // Throws if either container file fails to open. It also publishes both containers in the
    // globals that windows built after this one read.
    LoadContainers();
    setGeometry(ScreenRect());
    new ScreenWatch(
        ScreenRect(), [this] { TellScreenChanged(); }, this);

    CreateButtons();
    // The tables must be filled before the Apply calls and the bookmark setup read them.
    BuildLayouts();
    m_bookmarkLayout.Set_iCurrent(m_bookmarkFirst);
    m_bookmarks->Setup(m_bookmarkLayout);
    m_bookmarks->OnChange = [this](int o, int n) { BookmarkChanged(o, n); };
    m_bookmarks->OnTick = [this](int i, bool s) { ExerciseChoiceChanged(i, s); };
    ApplyWindowLayout();
    ApplyButtonLayout();
    m_bookmarks->SetCurrent(MainPages::Patients);
    // The settings pages are built last, once the pages exist. Until then, ShowActivePatient skips
    // them because m_settingsPages is still null.
    AttachPages();
}

// The settings pages and the statistics page work on the active patient's
// settings and therapies; the statistics page drives the recorder.
void TFormMain::AttachPages()
{
    // The exercise pages are PageCount consecutive pages starting at FirstExercise, and exercise i
    // sits at FirstExercise + i.
    std::array<QWidget*, CSettingsPages::PageCount> settings{};
    for (int i = 0; i < CSettingsPages::PageCount; ++i)
        settings[i] = Page(MainPages::FirstExercise + i);
    m_settingsPages =
        std::make_unique<CSettingsPages>(settings, m_patient.get(), nullptr, &m_updatingCount);
    m_settingsPages->AdjustForDisplayMode();
    m_tshStatystyka->Bind(m_patient.get(), m_statistics.get(), m_recorder, m_message);
    m_tshStatystyka->AdjustForDisplayMode();
}

TFormMain::~TFormMain()
{
    // Nothing may leave a destructor: a step that fails at exit is reported
    // and the rest of the shutdown still runs.
    AtExit([this] { StopSound(); });
    AtExit([this] { m_patient->Save(); });
    // A global is cleared only while it still points at this window's container, so it never
    // outlives the container it points to.
    if (WindowsContainer == m_windowsContainer.get())
        WindowsContainer = nullptr;
    if (ButtonsContainer == m_buttonsContainer.get())
        ButtonsContainer = nullptr;
}

// Any exception from the step is caught and reported, so one failing step cannot skip the steps
// after it.
void TFormMain::AtExit(const std::function<void()>& step) noexcept
{
    try {
        step();
    } catch (...) {
        ReportExitError(std::current_exception());
    }
}

// Prints the message to the error output before showing it, so the message survives even when no
// window can be shown. Whatever fails while reporting is swallowed, keeping the function noexcept.
void TFormMain::ReportExitError(const std::exception_ptr& error) noexcept
{
    try {
        const QString detail = CError::TextOf(error);
        const QString text = QStringLiteral("Nie udało się zapisać danych pacjenta!\n\n") +
                             QStringLiteral("Ostatnie zmiany mogły nie zostać zachowane.") +
                             (detail.isEmpty() ? QString() : QStringLiteral("\n\n") + detail);
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        ShowAppMessage(QMessageBox::Critical, kCaption, text);
    } catch (...) {
        // Even telling failed; the program still ends.
    }
}

void TFormMain::CreateComponents()
{
    pbBookmarks = new QWidget(this);
    pbBookmarks->setObjectName(QStringLiteral("pbBookmarks"));
    pcMainPageControl = new QStackedWidget(this);
    pcMainPageControl->setObjectName(QStringLiteral("pcMainPageControl"));
    // The index of a page in the stack is its MainPages index, which Page relies on.
    for (int i = 0; i < MainPages::Count; ++i)
        pcMainPageControl->addWidget(MainPages::Create(i, pcMainPageControl));
    // The casts hold only while MainPages::Create builds these types at these indexes.
    m_tshPacjent = static_cast<CPatientsPage*>(Page(MainPages::Patients));
    m_tshStatystyka = static_cast<CStatisticsPage*>(Page(MainPages::Statistics));

    lbOpisImieNazwisko = new QLabel(QStringLiteral("Bieżący pacjent:"), this);
    lbOpisImieNazwisko->setObjectName(QStringLiteral("lbOpisImieNazwisko"));
    lbImieNazwisko = new QLabel(this);
    lbImieNazwisko->setObjectName(QStringLiteral("lbImieNazwisko"));
}

QAction* TFormMain::AddAction(const char* name, void (TFormMain::*handler)())
{
    auto* action = new QAction(this);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void TFormMain::CreateActions()
{
    actWyjscie = AddAction("actWyjscie", &TFormMain::actWyjscieExecute);
    actMonoKolor = AddAction("actMonoKolor", &TFormMain::actMonoKolorExecute);
    actStart = AddAction("actStart", &TFormMain::actStartExecute);
    actInfo = AddAction("actInfo", &TFormMain::actInfoExecute);
    actPomoc = AddAction("actPomoc", &TFormMain::actPomocExecute);
    actPacDodaj = AddAction("actPacDodaj", &TFormMain::actPacDodajExecute);
    actPacEdytuj = AddAction("actPacEdytuj", &TFormMain::actPacEdytujExecute);
    actPacUsun = AddAction("actPacUsun", &TFormMain::actPacUsunExecute);
}

void TFormMain::LoadContainers()
{
    if (m_windowsContainer->OpenComplete(QStringLiteral("Data/grwin.bc")) !=
        CBitmapsContainer::BC_OK)
        throw CError(QStringLiteral("#01: Błąd podczas ładowania zasobów!") + kReinstall);
    if (m_buttonsContainer->OpenComplete(QStringLiteral("Data/bttofa.bc")) !=
        CBitmapsContainer::BC_OK)
        throw CError(QStringLiteral("#02: Błąd podczas ładowania zasobów!") + kReinstall);
    WindowsContainer = m_windowsContainer.get();
    ButtonsContainer = m_buttonsContainer.get();
}

void TFormMain::CreateButtons()
{
    QAction* actions[] = {actInfo,    actPomoc,    actStart,     actMonoKolor,
                          actWyjscie, actPacDodaj, actPacEdytuj, actPacUsun};
    CTransButton** buttons[] = {&tbInfo,    &tbPomoc, &tbStart,  &tbMonoKolor,
                                &tbWyjscie, &tbDodaj, &tbEdytuj, &tbUsun};
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        // The patient buttons belong to the patients page so they move and hide with it, while the
        // other buttons belong to the window itself.
        QWidget* parent = kButtons[i].allModes ? static_cast<QWidget*>(m_tshPacjent)
                                               : static_cast<QWidget*>(this);
        // Each button draws over the window background through the address of m_backgroundPtr,
        // which ApplyWindowLayout fills.
        auto* b = new CTransButton(parent, 0, actions[i], &m_backgroundPtr);
        b->setObjectName(QLatin1String(kButtons[i].name));
        *buttons[i] = b;
    }
    m_ownVoices = new COwnVoicesButton(this);
}

CTransButton* TFormMain::Button(const char* name) const
{
    // findChild searches all descendants, so it also finds the patient buttons on the patients
    // page. It returns null for an unknown name.
    return findChild<CTransButton*>(QLatin1String(name));
}

CMainPage* TFormMain::Page(int index) const
{
    return static_cast<CMainPage*>(pcMainPageControl->widget(index));
}

void TFormMain::BuildLayouts()
{
    m_bookmarkLayout.Container = m_windowsContainer.get();
    m_bookmarkFirst = AddBookmarkLayout(m_bookmarkLayout);

    CDynamicPlace& w = m_windowLayout;
    w.Container = m_windowsContainer.get();
    w.Add(PT_BITMAP, 0);
    w.SetBitmap(DM_1280, 5, -1, -1);
    w.SetBitmap(DM_1024, 4, -1, -1);
    w.Add(PT_COLOR, 0);
    w.SetColor(DM_1280, Rgb(129, 194, 243), -1);
    w.SetColor(DM_1024, Rgb(128, 192, 240), -1);
    w.SetColor(DM_800, Rgb(128, 192, 240), -1);
    w.Add(PT_COLOR, 0);
    w.SetColor(DM_1024, Rgb(201, 228, 250), -1);
    w.Add(PT_PLACE | PF_CENTERED, 0);
    w.SetPlace(DM_1024, 250, 100, 582, 554, -1);
    w.Add(PT_PLACE | PF_CENTERED, 0);
    w.SetPlace(DM_1024, 357, 28, 514, 22, -1);
    w.Add(PT_COLOR, 0);
    w.SetColor(DM_1024, Rgb(6, 97, 169), -1);
    w.Add(PT_POINT | PF_CENTERED, 0);
    // The third value is the caption's font size, read through Get_CSize in ApplyWindowLayout.
    w.SetPoint(DM_1024, 214, 26, 21);
    w.Add(PT_COLOR, 0);
    w.SetColor(DM_1024, Rgb(7, 107, 165), -1);
    w.Add(PT_COLOR, 0);
    w.SetColor(DM_1024, Rgb(0, 0, 128), -1);
    w.Add(PT_POINT, 0); // title: left set at run time, top, font size
    w.SetPoint(DM_1024, 0, 0, 35);
    w.Add(PT_PLACE, 0); // the rule under each title
    w.SetPlace(DM_1024, 16, 48, 537, 3, -1);
    w.Add(PT_BITMAP | PT_TRANSBITMAP, 0);
    for (int mode : {DM_800, DM_1024, DM_1280})
        w.SetBitmap(mode, 37, -1, 38);

    CDynamicPlace& b = m_buttonLayout;
    b.Container = m_buttonsContainer.get();
    for (const SButtonSkin& s : kButtons) {
        b.Add(PT_POINT | PF_CENTERED, 0);
        // The main buttons without a 1280 point get only their 1024 point.
        if (s.x1280 >= 0)
            b.SetPoint(DM_1280, s.x1280, s.y1280, -1);
        b.SetPoint(DM_1024, s.x1024, s.y1024, -1);
        for (const auto& state : s.images) {
            b.Add(PT_BITMAP | PT_TRANSBITMAP, 0);
            b.SetBitmap(DM_1024, state[0], state[1], state[2]);
            // Only the patient buttons get images for every display mode.
            if (s.allModes) {
                b.SetBitmap(DM_1280, state[0], state[1], state[2]);
                b.SetBitmap(DM_800, state[0], state[1], state[2]);
            }
        }
    }
}

void TFormMain::ApplyWindowLayout()
{
    CDynamicPlace& w = m_windowLayout;
    w.Set_iCurrent(WE_BACKGROUND);
    // The background is loaded again from the table, which follows the current colour mode.
    m_background = w.GetBackground();
    m_backgroundPtr = m_background.get();
    w.Set_iCurrent(WE_WINDOW_COLOUR);
    QPalette p = palette();
    p.setColor(QPalette::Window, ToColor(w.Get_CColor()));
    setPalette(p);
    w.Set_iCurrent(WE_LIST_COLOUR);
    m_tshPacjent->SetListColour(w.Get_CColor());
    m_tshStatystyka->SetListColour(w.Get_CColor());
    // The selection's colour goes grey with everything else.
    uint32_t highlight = Rgb(48, 140, 198);
    // MonoColor may change the value in place for monochrome mode, so the highlight is set only
    // after it.
    MonoColor(highlight);
    for (QWidget* list : {static_cast<QWidget*>(m_tshPacjent->lvPacjeci),
                          static_cast<QWidget*>(m_tshStatystyka->lvStatystyka)}) {
        QPalette lp = list->palette();
        lp.setColor(QPalette::Highlight, ToColor(highlight));
        list->setPalette(lp);
    }
    w.Set_iCurrent(WE_PAGE_CONTROL);
    w.PlaceComponent(pcMainPageControl);

    w.Set_iCurrent(WE_NAME);
    w.PlaceComponent(lbImieNazwisko);
    // The name's font height equals the label's height as placed from the table.
    lbImieNazwisko->setFont(ArialPixels(lbImieNazwisko->height(), true));
    w.Set_iCurrent(WE_NAME_COLOUR);
    SetTextColour(lbImieNazwisko, w.Get_CColor());
    w.Set_iCurrent(WE_NAME_CAPTION);
    lbOpisImieNazwisko->setFont(ArialPixels(w.Get_CSize(), false));
    lbOpisImieNazwisko->adjustSize();
    // The caption ends before the name's box, whatever the font's width.
    const QPoint caption = w.Get_CPotint();
    // For example, with the caption's point at x 214, the name box at 357 and a caption 150 pixels
    // wide, the caption moves left to 357 - 150 - 12 = 195, keeping a 12 pixel gap.
    lbOpisImieNazwisko->move(
        std::min(caption.x(), lbImieNazwisko->x() - lbOpisImieNazwisko->width() - 12), caption.y());
    w.Set_iCurrent(WE_NAME_CAPTION_COLOUR);
    SetTextColour(lbOpisImieNazwisko, w.Get_CColor());

    w.Set_iCurrent(WE_TITLE_COLOUR);
    const uint32_t titleColour = w.Get_CColor();
    w.Set_iCurrent(WE_TITLE);
    const int titleTop = w.Get_CY();
    const int titleSize = w.Get_CSize();
    w.Set_iCurrent(WE_RULE);
    const int ruleTop = w.Get_CTop();
    const int ruleWidth = w.Get_CWidth();
    for (int i = 0; i < MainPages::Count; ++i) {
        CMainPage* page = Page(i);
        page->resize(pcMainPageControl->size());
        // Every page gets the same title style and the same rule under its title.
        page->PlaceTitle(titleTop, titleSize, ruleTop, ruleWidth, titleColour);
    }
    w.Set_iCurrent(WE_WAIT);
    w.GetTransBitmap(m_waitPicture);
}

void TFormMain::ApplyButtonLayout()
{
    // The cursor is not reset between buttons, so each PlaceFromTable must leave it on the next
    // button's point. That only works while each button's row is one point followed by three
    // images.
    m_buttonLayout.Set_iCurrent(1);
    for (CTransButton* b :
         {tbInfo, tbPomoc, tbStart, tbMonoKolor, tbWyjscie, tbDodaj, tbEdytuj, tbUsun}) {
        b->PlaceFromTable(m_buttonLayout);
        b->show();
    }
    PlaceSmallButtons();
}

void TFormMain::PlaceSmallButtons()
{
    // The patient buttons compose over the window's background under them.
    const QPoint origin = m_tshPacjent->mapTo(this, QPoint(0, 0));
    const std::pair<CTransButton*, QWidget*> pairs[] = {{tbDodaj, m_tshPacjent->btPacjentDodaj},
                                                        {tbEdytuj, m_tshPacjent->btPacjentEdytuj},
                                                        {tbUsun, m_tshPacjent->btPacjentUsun}};
    for (const auto& [button, marker] : pairs) {
        // The offsets make the button sample the window background at its own place. With the page
        // at (250, 100) and a marker at (10, 20), the button reads the background at (260, 120).
        button->BgOffsetX = -origin.x();
        button->BgOffsetY = -origin.y();
        button->MoveTo(marker->x(), marker->y(), true);
        button->show(); // moving keeps a button hidden that was placed before the first show
        button->Refresh();
    }
    m_tshStatystyka->PlaceButtons();
    m_ownVoices->Place(tbPomoc->geometry(), tbStart->geometry());
}

void TFormMain::SetMessageForm(TFormMessage* form)
{
    m_message = form;
    m_tshStatystyka->SetMessage(form);
    m_tshPacjent->SetMessage(form);
    m_ownVoices->SetMessage(form);
    // The recorder reports through Inform rather than the form directly, so its messages are
    // dropped while no form is set.
    m_recorder->SetInform([this](int kind, const QString& r1, const QString& r2, const QString& r3,
                                 const QString& r4,
                                 bool compact) { Inform(kind, r1, r2, r3, r4, compact); });
}

void TFormMain::Inform(int kind, const QString& r1, const QString& r2, const QString& r3,
                       const QString& r4, bool compact)
{
    // Before SetMessageForm runs, messages are silently dropped.
    if (m_message)
        m_message->Inform(kind, r1, r2, r3, r4, compact);
}

bool TFormMain::Ask(const QString& r1, const QString& r2, const QString& r3, const QString& r4)
{
    // Gives false when there is no form, so a question such as the exit question counts as
    // declined.
    return m_message && m_message->Ask(r1, r2, r3, r4);
}

// ---- window events

void TFormMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Back from under a cover, everything is as it was left.
    if (event->spontaneous() || m_screenGivenUp)
        return;
    // The first real show frees the splash screen and refreshes everything against the finished
    // layout.
    FormSplash.reset();
    ShowActivePatient();
    PlaceSmallButtons();
    if (m_screenChangeUntold)
        QTimer::singleShot(0, this, [this] { TellScreenChanged(); });
}

void TFormMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFormMain::FormActivate()
{
    // On the patients page, activating the window puts keyboard focus back on the patient list.
    if (pcMainPageControl->currentIndex() == MainPages::Patients)
        m_tshPacjent->lvPacjeci->setFocus();
    // The patient buttons draw over the background, so they are redrawn on every activation.
    for (CTransButton* b : {tbDodaj, tbEdytuj, tbUsun})
        b->Refresh();
    // Never over a message or another window shown modally from here.
    if (!QApplication::activeModalWidget())
        raise();
}

void TFormMain::paintEvent(QPaintEvent*)
{
    ScreenPainter p(this);
    if (!m_background) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    if (m_waitShown && m_waitPicture.Image()) {
        QImage canvas = *m_background;
        const QImage* img = m_waitPicture.Image();
        // Centres the picture on a copy of the background, leaving the background itself
        // untouched. For example, in a 1024-wide window a 200-wide picture is drawn at x = 512 -
        // 100 = 412.
        m_waitPicture.Draw(canvas, width() / 2 - img->width() / 2, height() / 2 - img->height() / 2,
                           255, true);
        p.drawImage(0, 0, canvas);
    } else {
        p.drawImage(0, 0, *m_background);
    }
    if (!m_firstPaintReported) {
        m_firstPaintReported = true;
        // For measuring the start: the wall-clock time of the first paint,
        // then the program ends.
        if (qEnvironmentVariableIsSet("LOQUENA_FIRST_PAINT_EXIT")) {
            std::printf("first-paint-ms %lld\n",
                        static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            std::fflush(stdout);
            // Closing is queued so this paint event finishes first.
            QTimer::singleShot(0, this, &QWidget::close);
        }
    }
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    // Stops any sound still playing on the statistics page before the window closes.
    StopSound();
    QWidget::closeEvent(event);
}

// ---- the active patient

void TFormMain::ShowActivePatient()
{
    // The counter is raised for the whole refresh. The settings pages hold its address, so they
    // can tell when values are being set from here.
    ++m_updatingCount;
    lbImieNazwisko->setText(m_patient->Name());
    m_tshPacjent->ShowDescription();
    m_tshStatystyka->ShowTherapies();
    if (m_settingsPages)
        m_settingsPages->ShowSettings();
    // The bookmark ticks show the new patient's chosen exercises.
    m_bookmarks->SetTickMask(m_patient->Settings().Selected());
    m_bookmarks->Redraw();
    --m_updatingCount;
}

bool TFormMain::SoundBusy() const
{
    return m_tshStatystyka->SoundBusy();
}

void TFormMain::StopSound()
{
    m_tshStatystyka->StopSound();
}

void TFormMain::StopRecorderSound()
{
    m_tshStatystyka->SoundEnded();
}

void TFormMain::BookmarkChanged(int, int newIndex)
{
    StopSound();
    // Indexes outside the page stack are ignored, with the sound stopped all the same.
    if (newIndex >= 0 && newIndex < MainPages::Count)
        pcMainPageControl->setCurrentIndex(newIndex);
}

void TFormMain::ExerciseChoiceChanged(int, bool)
{
    StopSound();
    // The patient's choice is rebuilt from every tick at once, not just the tick that changed.
    m_patient->Settings().SetSelectedMask(m_bookmarks->GetTickMask());
}

// ---- the patients page

void TFormMain::actPacDodajExecute()
{
    StopSound();
    m_tshPacjent->AddPatient();
}

void TFormMain::actPacEdytujExecute()
{
    StopSound();
    m_tshPacjent->EditPatient();
}

void TFormMain::actPacUsunExecute()
{
    StopSound();
    m_tshPacjent->DeletePatient();
}

// ---- main buttons

void TFormMain::actWyjscieExecute()
{
    StopSound();
    // Closes only on an explicit yes. With no message form, Ask gives false and the program stays
    // open.
    if (Ask(QStringLiteral("Czy na pewno chcesz wyjść z programu?")))
        close();
}

void TFormMain::actInfoExecute()
{
    StopSound();
    // The info and help windows are set from outside, so a window not yet set is skipped.
    if (m_info)
        m_info->ShowModal();
}

void TFormMain::actPomocExecute()
{
    StopSound();
    if (m_pomoc)
        m_pomoc->ShowModal();
}

void TFormMain::ShowWaitPicture()
{
    m_waitShown = true;
    // repaint draws at once, so the wait picture is on screen before the pause and the work that
    // follows.
    repaint();
    Pause(m_waitPauseMs);
}

void TFormMain::HideWaitPicture()
{
    m_waitShown = false;
    update();
}

void TFormMain::GiveUpScreenWhileCovered(const QWidget* cover)
{
    // The screen is given up only during a therapy, while both this window and the cover are still
    // visible.
    if (!m_therapyRunning || !isVisible() || !cover->isVisible())
        return;
    m_screenGivenUp = true;
    hide();
    // destroy frees the native window and its buffer. The show in ComeBackFromCover happens while
    // m_screenGivenUp is still set, so showEvent leaves the page state alone.
    destroy();
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    // Watched over a therapy only: the window that shows over the whole of
    // this one covers it until the therapy is over.
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        auto* cover = static_cast<QWidget*>(watched);
        // A cover is any top-level window whose geometry contains the whole of this window.
        if (cover->isWindow() && cover->geometry().contains(geometry())) {
            // Once its show has been handled, so that it is up first.
            const QPointer<QWidget> up(cover);
            QTimer::singleShot(0, this, [this, up] {
                // QPointer goes null if the cover was deleted before the queued call, and the call
                // is then skipped.
                if (up)
                    GiveUpScreenWhileCovered(up);
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormMain::TellScreenChanged()
{
    // Not over a therapy nor before the window is up: told when it is.
    m_screenChangeUntold = m_therapyRunning || !isVisible();
    // The flag stays set, so showEvent or the end of the therapy tells the change later.
    if (m_screenChangeUntold)
        return;
    Inform(TFormMessage::KindWarning, QStringLiteral("Ekran zmienił się od uruchomienia programu."),
           QStringLiteral("Zakończ program i uruchom go ponownie,"),
           QStringLiteral("aby okna pasowały do ekranu."));
}

void TFormMain::ComeBackFromCover()
{
    if (!m_screenGivenUp)
        return;
    show();
    activateWindow();
    // Cleared only after show, so the showEvent raised by that show returns early.
    m_screenGivenUp = false;
}

void TFormMain::actMonoKolorExecute()
{
    // While a sound plays, the button only stops the sound.
    if (SoundBusy()) {
        StopSound();
        return;
    }
    ShowWaitPicture();
    // The guard hides the wait picture however the function leaves, an exception included.
    const auto hideWait = qScopeGuard([this] { HideWaitPicture(); });
    ColorMode = ColorMode == CM_COLOR ? CM_MONO : CM_COLOR;
    // Films are read from a folder per colour mode.
    FilmDir = ColorMode == CM_MONO ? QStringLiteral("Data/asmgr/") : QStringLiteral("Data/asm/");
    m_bookmarkLayout.Set_iCurrent(m_bookmarkFirst);
    m_bookmarks->Setup(m_bookmarkLayout);
    m_bookmarks->Redraw();
    ApplyWindowLayout();
    ApplyButtonLayout();
    m_tshStatystyka->ReloadSkins();
    if (m_stat)
        m_stat->ReloadSkins();
    if (m_message)
        m_message->ReloadSkins();
    // Hiding and showing the page stack makes its pages repaint with the new skin.
    pcMainPageControl->hide();
    pcMainPageControl->show();
    PlaceSmallButtons();
}

bool TFormMain::CheckCategories()
{
    const CTherapySettings& settings = m_patient->Settings();
    for (int i = 0; i < CTherapySettings::ExerciseCount; ++i) {
        // Bit i of the mask marks exercise i as chosen, so exercise 2 counts when bit 4 is set.
        if (!(settings.Selected() & (1 << i)))
            continue;
        const ExeSet& block = settings.Get_ExeSet(i);
        QString message;
        switch (i) {
        case CTherapySettings::WY:
        case CTherapySettings::UK:
        case CTherapySettings::WP:
        case CTherapySettings::ZO:
        case CTherapySettings::PNO:
            // None of the exercise's own category bits is set.
            if ((block.Flags & CTherapySettings::CategoryBits(i)) == 0)
                message = kNoCategoryPictures;
            break;
        case CTherapySettings::PWP:
        case CTherapySettings::PWY:
        case CTherapySettings::PP:
            if ((block.Flags & CTherapySettings::CategoryBits(i)) == 0)
                message = kNoCategoryProverbs;
            break;
        case CTherapySettings::DC:
        case CTherapySettings::PNC:
            if ((block.Flags & CTherapySettings::CategoryBits(i)) == 0)
                message = kNoCategoryActions;
            break;
        case CTherapySettings::WYL:
            // This exercise checks its LZ value instead of category flags.
            if (block.LZ == 0)
                message = QStringLiteral("Nie wybrano żadnego typu ciągów!");
            break;
        }
        if (!message.isEmpty()) {
            // Only the first failing exercise is reported; its page is opened so the user can fix
            // it there.
            m_bookmarks->SetCurrent(MainPages::FirstExercise + i);
            Inform(TFormMessage::KindWarning, message);
            return false;
        }
    }
    return true;
}

void TFormMain::actStartExecute()
{
    if (SoundBusy()) {
        StopSound();
        return;
    }
    // Starting needs an active patient on the patients page.
    if (!m_tshPacjent->ActiveItem()) {
        Inform(TFormMessage::KindWarning, QStringLiteral("Brak aktywnego pacjenta!"), QString(),
               QStringLiteral("Dodaj pacjenta do listy, kliknij przycisk dodaj"),
               QStringLiteral("a następnie wpisz nazwisko i imię."));
        m_bookmarks->SetCurrent(MainPages::Patients);
        return;
    }
    if (m_patient->Settings().SelectedCount() == 0) {
        Inform(TFormMessage::KindWarning,
               QStringLiteral("Musisz wybrać ćwiczenia aby rozpocząć terapię."),
               QStringLiteral("Klikaj w miejscu małych kwadracików, aby wybrać"),
               QStringLiteral("ćwiczenie albo kliknij pomoc aby dowiedzieć"),
               QStringLiteral("się więcej o tym, jak używać programu."), true);
        return;
    }
    int leftOut = 0;
    // Material is checked only once every chosen exercise has a category.
    if (!CheckCategories() || !CheckMaterial(&leftOut))
        return;
    // The name and settings the therapy runs with are stored before it, so a
    // therapy that never ends in order (power cut, crash) cannot take them.
    m_patient->Save();
    {
        // The wait picture goes however the therapy ends, an error included.
        ShowWaitPicture();
        // Scope guards end in reverse order: the filter guard, then the settings restore, then
        // hiding the wait picture. All of them run before StoreTherapy.
        const auto hideWait = qScopeGuard([this] { HideWaitPicture(); });
        // Exercises without material are left out of this therapy alone (no
        // empty tasks, no row of nothing done); the patient's choice stays.
        const CTherapySettings chosen = m_patient->Settings();
        // The patient's full choice comes back when the block ends, even when the therapy throws.
        // The statistics were still reset with the reduced settings.
        const auto restore = qScopeGuard([this, &chosen] { m_patient->Settings() = chosen; });
        for (int i = 0; i < CTherapySettings::ExerciseCount; ++i)
            if (leftOut & (1 << i))
                m_patient->Settings().SetSelected(i, false);
        m_statistics->Reset(&m_patient->Settings());
        // This return skips StoreTherapy, while the guards above still restore the settings and
        // hide the picture.
        if (!m_runTherapy) // no therapy window: nothing to store
            return;
        m_therapyRunning = true;
        // Installed on the whole application only for the therapy's length, so the filter sees
        // every window shown during it.
        qApp->installEventFilter(this);
        // Removes the filter first, then brings the window back if it was given up, then tells any
        // screen change held back during the therapy.
        const auto ended = qScopeGuard([this] {
            qApp->removeEventFilter(this);
            m_therapyRunning = false;
            ComeBackFromCover();
            if (m_screenChangeUntold)
                TellScreenChanged();
        });
        // Blocks until the therapy ends.
        m_runTherapy(*m_patient, *m_statistics);
    }
    // Runs after the settings are restored, so the patient's row reflects the full choice.
    StoreTherapy();
}

bool TFormMain::CheckMaterial(int* leftOut)
{
    *leftOut = 0;
    QStringList names;
    int first = -1;
    // Walks the chosen exercises in the patient's order, so the names read in that order and first
    // is the earliest one. For example, if only exercise 4 of three chosen lacks material, leftOut
    // becomes 16 and the start goes on.
    for (int i : m_patient->Settings().Order())
        if (!m_settingsPages->HasMaterial(i)) {
            *leftOut |= 1 << i;
            names << ExerciseTitle(i);
            if (first < 0)
                first = i;
        }
    if (names.isEmpty())
        return true;
    // When every chosen exercise lacks material, nothing would be left to run, so the start is
    // refused and the first such exercise's page is opened.
    if (names.size() == m_patient->Settings().SelectedCount()) {
        m_bookmarks->SetCurrent(MainPages::FirstExercise + first);
        Inform(TFormMessage::KindWarning, QStringLiteral("Wybrane ćwiczenia nie mają materiału:"),
               names.join(QStringLiteral(", ")), QString(),
               QStringLiteral("Wybierz inne kategorie albo dodaj własne słowa."));
        return false;
    }
    // The start goes on after this note.
    Inform(TFormMessage::KindInformation,
           QStringLiteral("Te ćwiczenia nie mają materiału i zostaną pominięte:"),
           names.join(QStringLiteral(", ")));
    return true;
}

void TFormMain::StoreTherapy()
{
    // The results go first: a patient's date that cannot be written must not
    // take the therapy with it.
    m_bookmarks->SetCurrent(MainPages::Statistics);
    // The results are written before the patient's last-therapy date.
    const CStatistics::ESaved saved =
        m_statistics->SaveTherapy(m_patient->ActiveId(), m_tshStatystyka->lvStatystyka);
    // A rejected therapy stops here, so neither the list row nor the patient's date changes.
    if (saved == CStatistics::ESaved::Rejected) {
        ReportRejectedTherapy();
        return;
    }
    // On a clinic store, a therapy that was not stored is reported and the date is left unchanged.
    // On other stores it goes on as stored.
    if (saved != CStatistics::ESaved::Stored && m_patient->Connection()->IsClinic()) {
        ReportKeptTherapy(saved == CStatistics::ESaved::Kept);
        return;
    }
    m_tshStatystyka->MarkLastRow();
    if (pcMainPageControl->currentIndex() == MainPages::Statistics)
        m_tshStatystyka->lvStatystyka->setFocus();
    m_tshStatystyka->lvStatystyka->update();

    m_patient->MarkTherapyToday();
    if (QTreeWidgetItem* item = m_tshPacjent->ActiveItem())
        item->setText(2, m_patient->LastDateText());
    m_tshPacjent->lvPacjeci->update();
    update();
}
