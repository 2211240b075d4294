/*
 * Builds, fills and drives the therapy settings pages, one per exercise, on page widgets handed in
 * by the caller, and keeps each page's controls in step with the active patient's settings block
 * (ExeSet) for that exercise. The constructor builds each page's groups, check boxes, radio
 * buttons and scroll bars, then connects their signals to handlers that write flag bits, task
 * counts and paging times back into the block. ShowSettings copies the blocks into the controls.
 * The updating counter, optionally shared with the caller, is raised whenever the code sets
 * controls itself, so that the handlers leave the blocks alone. AdjustForDisplayMode shrinks and
 * rearranges every page for the 800 x 600 mode.
 */
#include "mainwindow/CSettingsPages.h"

#include "app/CError.h"
#include "app/DisplayMode.h"
#include "content/CWords.h"
#include "patients/CPatient.h"
#include "statistics/ExerciseTitles.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>

using TS = CTherapySettings;

namespace {

// Indexed by exercise number, so their order follows the exercise numbering; they prefix every
// object name through Name and the title lookup.
const char* const kCodes[CSettingsPages::PageCount] = {"WY", "UK",  "WP", "ZO",  "PWP", "PWY",
                                                       "DC", "WYL", "PP", "PNO", "PNC"};
// Given to a page widget only when it arrives without an object name.
const char* const kPageNames[CSettingsPages::PageCount] = {
    "tshWybieranieNazwy",         "tshUkladanieNazwy",
    "tshWpisywanieNazwy",         "tshZadaniaOpisowe",
    "tshPrzyslowiaWpisywanie",    "tshPrzyslowiaWybieranie",
    "tshDopasowanieCzynnosci",    "tshWyliczanki",
    "tshPowtarzaniePrzyslow",     "tshPowtarzanieNazwObrazkow",
    "tshPowtarzanieNazwCzynnosci"};

// Index t of each category table is both the check box's "Tag" and the flag bit it sets in the
// exercise's block; names and captions are parallel arrays.
const char* const kPictureNames[] = {"cbDom",       "cbZwierzeta", "cbOwoce",
                                     "cbTransport", "cbOsoby",     "cbJedzenie",
                                     "cbOgrod",     "cbBiuro",     "cbInne"};
const char* const kPictureCaptions[] = {
    "Dom i mieszkanie", "Zwierzęta", "Owoce i warzywa", "Transport", "Osoby",
    "Jedzenie",         "Ogród",     "Biuro",           "Inne"};
const char* const kProverbNames[] = {"cbZnane", "cbLudowe", "cbOBogu", "cbTrudne"};
const char* const kProverbCaptions[] = {"Znane", "Ludowe", "O Bogu", "Trudne"};
const char* const kActionNames[] = {"cbH", "cbO", "cbG", "cbS", "cbP", "cbR", "cbB", "cbU", "cbI"};
const char* const kActionCaptions[] = {
    "Higiena osobista", "Prace w ogrodzie", "Gospodarstwo domowe", "Sport", "Posiłki",
    "Rozrywka",         "Prace biurowe",    "Poruszanie się",      "Inne"};

// Used to centre a created title and as the page width while the page widget still reports zero.
constexpr int kDesignPageWidth = 574;
constexpr int kWszystkie = -1;
// The placement tables' factor from the 1024 x 768 design to 800 x 600.
constexpr int kSmallNumerator = 25;
// 25/32 is 800/1024 and also 600/768, so one factor serves both axes.
constexpr int kSmallDenominator = 32;
// Room kept between a control and the right edge of its group.
constexpr int kGroupMargin = 4;

// Pixel sizes keep the fonts the same size in pixels whatever the screen's resolution.
QFont ArialBold(int pixels)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// For example, the WY exercise and "gbLZ" give "WY_gbLZ".
QString Name(int exercise, const char* suffix)
{
    return QLatin1String(kCodes[exercise]) + QLatin1Char('_') + QLatin1String(suffix);
}

// The widget is parented, so Qt deletes it with its parent. Scroll bars and frames take no
// caption; group boxes show it as a title, others as text.
template <class W> W* Make(QWidget* parent, const QString& name, const QString& caption = {})
{
    auto* w = new W(parent);
    w->setObjectName(name);
    if constexpr (!std::is_same_v<W, QScrollBar> && !std::is_same_v<W, QFrame>) {
        if constexpr (std::is_same_v<W, QGroupBox>)
            w->setTitle(caption);
        else
            w->setText(caption);
    }
    return w;
}

// Every radio button is 20 px high; only the width varies.
QRadioButton* Radio(QWidget* parent, const QString& name, const char* caption, int x, int y,
                    int width = 200)
{
    auto* rb = Make<QRadioButton>(parent, name, QString::fromUtf8(caption));
    rb->setGeometry(x, y, width, 20);
    return rb;
}

QScrollBar* HorizontalBar(QWidget* parent, const QString& name, QRect place, int pageStep)
{
    auto* sb = Make<QScrollBar>(parent, name);
    sb->setOrientation(Qt::Horizontal);
    sb->setGeometry(place);
    sb->setPageStep(pageStep);
    return sb;
}

// The low `count` bits set: 9 categories give 0x1FF and 4 give 0xF.
int FullMask(int count)
{
    return (1 << count) - 1;
}

// These are the exercises whose pages get the paging group in Build, so AdjustSmall can rely on
// gbPrzewijanie and sbAutoTime there.
bool IsPaging(int exercise)
{
    return exercise == TS::WYL || exercise == TS::PP || exercise == TS::PNO || exercise == TS::PNC;
}

// Integer division truncates: Small(104) is 2600 / 32 = 81.
int Small(int value)
{
    return value * kSmallNumerator / kSmallDenominator;
}

// A control and everything on it in the 800 x 600 size: places as the
// placement tables derive them, fonts rounded to the nearest pixel.
void ScaleDown(QWidget* w)
{
    // Each widget is scaled relative to its parent, and recursion covers each level once. Only
    // fonts set on the widget itself are scaled; inherited ones follow the parent. Rounding
    // example: 16 px becomes (400 + 16) / 32 = 13, and 29 px becomes 741 / 32 = 23.
    const QRect g = w->geometry();
    w->setGeometry(Small(g.x()), Small(g.y()), Small(g.width()), Small(g.height()));
    if (w->testAttribute(Qt::WA_SetFont)) {
        QFont font = w->font();
        font.setPixelSize((font.pixelSize() * kSmallNumerator + kSmallDenominator / 2) /
                          kSmallDenominator);
        w->setFont(font);
    }
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        ScaleDown(child);
}

// A check box or radio button as large as its caption needs, as far as its
// group leaves room: the design sizes were made for another font.
void FitToCaption(QAbstractButton* b)
{
    // The width never shrinks and is capped by the room left in the group, though never below the
    // current width. Example: at x 40, width 200, in a 265 px group the room is 221; a hint of 230
    // gives 221.
    int width = std::max(b->width(), b->sizeHint().width());
    if (QWidget* group = b->parentWidget())
        width = std::min(width, std::max(b->width(), group->width() - b->x() - kGroupMargin));
    b->resize(width, std::max(b->height(), b->fontMetrics().height()));
}

// A group as wide as its widest caption needs, up to the page's right edge.
void FitToCaptions(QGroupBox* g, int pageWidth)
{
    // Only direct-child buttons count, and the group never shrinks: it grows to its widest
    // button's hint plus the margin, but stops at the page's right edge.
    int width = g->width();
    for (QAbstractButton* b : g->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        width = std::max(width, b->x() + b->sizeHint().width() + kGroupMargin);
    g->resize(std::min(width, std::max(g->width(), pageWidth - g->x())), g->height());
}

// The lowest value of the automatic paging bar; the highest is 240 for every exercise.
int MinAutoTime(int exercise)
{
    switch (exercise) {
    case TS::PP:
        return 6;
    case TS::PNC:
        return 12;
    default:
        return 2;
    }
}

} // namespace

// Raises the updating counter for the life of a scope.
class CSettingsPages::CUpdating
{
public:
    // A counter, not a flag, so nested scopes stack and the handlers stay silent until the
    // outermost scope ends.
    explicit CUpdating(int* counter) : m_counter(counter) { ++*m_counter; }
    ~CUpdating() { --*m_counter; }
    CUpdating(const CUpdating&) = delete;
    CUpdating& operator=(const CUpdating&) = delete;

private:
    int* m_counter;
};

const QString CSettingsPages::NoMaterialText =
    QStringLiteral("Wybrane kategorie nie mają materiału: to ćwiczenie zostanie pominięte w "
                   "terapii.");

// Without a counter from the caller the object counts on its own; with one, the caller and these
// pages see each other's updating scopes. The counter stays raised for the whole of building and
// connecting.
CSettingsPages::CSettingsPages(const std::array<QWidget*, PageCount>& pages, CPatient* patient,
                               const CWords* words, int* updatingCount)
    : m_patient(patient), m_words(words), m_updating(updatingCount ? updatingCount : &m_ownUpdating)
{
    CUpdating updating(m_updating);
    for (int i = 0; i < PageCount; ++i) {
        Build(i, pages[i]);
        Connect(m_pages[i]);
    }
}

CSettingsPages::~CSettingsPages() = default;

// -1 stands for no patient when there is no patient store.
int CSettingsPages::ActivePatient() const
{
    return m_patient ? m_patient->ActiveId() : -1;
}

// Dereferences m_patient unconditionally, so filling the pages and every handler need a patient
// store.
ExeSet& CSettingsPages::Block(int exercise)
{
    return m_patient->Settings().Get_ExeSet(exercise);
}

const ExeSet& CSettingsPages::Block(int exercise) const
{
    return m_patient->Settings().Get_ExeSet(exercise);
}

// Anything not listed, WYL included, counts as pictures; HasMaterial and FillPage never ask WYL
// for its count.
int CSettingsPages::ContentKind(int exercise)
{
    switch (exercise) {
    case TS::ZO:
        return CK_DESCRIBED;
    case TS::PWP:
    case TS::PWY:
    case TS::PP:
        return CK_PROVERBS;
    case TS::DC:
    case TS::PNC:
        return CK_ACTIONS;
    default:
        return CK_PICTURES;
    }
}

// ---- building

void CSettingsPages::BuildCategories(SPage& p, const char* group, const char* caption, QRect place,
                                     const char* const* names, const char* const* captions,
                                     int count, int left, int top, int step, int wszystkieTop)
{
    // Check box t sits at top + step * t with the group width minus `left` minus 8. For pictures
    // that puts the nine boxes at 31 through 207 and "Wszystkie" at 229.
    const int e = p.Exercise;
    p.gbKat = Make<QGroupBox>(p.tsh, Name(e, group), QString::fromUtf8(caption));
    p.gbKat->setGeometry(place);
    p.KatCount = count;
    const int width = place.width() - left - 8;
    for (int t = 0; t < count; ++t) {
        p.cbKat[t] = Make<QCheckBox>(p.gbKat, Name(e, names[t]), QString::fromUtf8(captions[t]));
        p.cbKat[t]->setGeometry(left, top + step * t, width, 18);
        p.cbKat[t]->setProperty("Tag", t);
    }
    p.cbWszystkie = Make<QCheckBox>(p.gbKat, Name(e, "cbWszystkie"), QStringLiteral("Wszystkie"));
    p.cbWszystkie->setGeometry(left, wszystkieTop, width, 18);
}

void CSettingsPages::Build(int e, QWidget* tsh)
{
    // The page slot is filled here; Connect and FillPage later read only the members that were
    // created for this exercise.
    SPage& p = m_pages[e];
    p.Exercise = e;
    p.tsh = tsh;
    // A name the page widget already has is kept.
    if (tsh->objectName().isEmpty())
        tsh->setObjectName(QLatin1String(kPageNames[e]));
    // The page's own font; the labels created below without a font of their own inherit it.
    tsh->setFont(ArialBold(16));

    // A page of the window's page control may bring its title and rule.
    p.lbTitle = tsh->findChild<QLabel*>(QStringLiteral("lb%1_Title").arg(kCodes[e]));
    p.bevTitle = tsh->findChild<QFrame*>(QStringLiteral("bev%1_Title").arg(kCodes[e]));
    // Without a title from the window, one is made in navy 35 px and centred on the design width:
    // x = 287 minus half its width.
    if (!p.lbTitle) {
        p.lbTitle =
            Make<QLabel>(tsh, QStringLiteral("lb%1_Title").arg(kCodes[e]), ExerciseTitle(e));
        p.lbTitle->setFont(ArialBold(35));
        QPalette navy = p.lbTitle->palette();
        navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
        p.lbTitle->setPalette(navy);
        p.lbTitle->adjustSize();
        p.lbTitle->move(kDesignPageWidth / 2 - p.lbTitle->width() / 2, 0);
    }
    // Without a rule from the window, one is made 537 x 3 px at y 48 and filled with a black
    // diagonal cross pattern.
    if (!p.bevTitle) {
        p.bevTitle = Make<QFrame>(tsh, QStringLiteral("bev%1_Title").arg(kCodes[e]));
        p.bevTitle->setGeometry(16, 48, 537, 3);
        p.bevTitle->setAutoFillBackground(true);
        QPalette rule = p.bevTitle->palette();
        rule.setBrush(QPalette::Window, QBrush(Qt::black, Qt::DiagCrossPattern));
        p.bevTitle->setPalette(rule);
    }

    // The task count group shows the number in the large label and changes it with the bar, which
    // moves 5 per page step.
    p.gbLZ = Make<QGroupBox>(tsh, Name(e, "gbLZ"), QStringLiteral("Liczba zadań:"));
    p.gbLZ->setGeometry(32, 104, 185, 121);
    p.lbLZ = Make<QLabel>(p.gbLZ, Name(e, "lbLZ"));
    p.lbLZ->setFont(ArialBold(29));
    p.lbLZ->setGeometry(76, 38, 90, 34);
    p.sbLZ = HorizontalBar(p.gbLZ, Name(e, "sbLZ"), QRect(16, 88, 153, 17), 5);
    p.sbLZ->setRange(1, MaxTaskCount);

    // The actions category group is 233 px wide from x 32, ending at 265, so the right column
    // starts at 288 instead of 256 on activity pages.
    const bool activity = e == TS::DC || e == TS::PNC;
    const int rightLeft = activity ? 288 : 256;
    auto rightGroup = [&](const char* name, const char* caption, int top = 104) {
        auto* gb = Make<QGroupBox>(tsh, Name(e, name), QString::fromUtf8(caption));
        gb->setGeometry(rightLeft, top, 265, 121);
        return gb;
    };
    auto choices = [&](const char* caption) {
        p.gbNazwyDoWyboru = rightGroup("gbNazwyDoWyboru", caption);
        p.rbDwa = Radio(p.gbNazwyDoWyboru, Name(e, "rbDwa"), "Dwa", 40, 32);
        p.rbTrzy = Radio(p.gbNazwyDoWyboru, Name(e, "rbTrzy"), "Trzy", 40, 56);
        p.rbCztery = Radio(p.gbNazwyDoWyboru, Name(e, "rbCztery"), "Cztery", 40, 80);
    };
    auto hint = [&] {
        p.gbPodpowiedz = rightGroup("gbPodpowiedz", "Auto podpowiedź:");
        p.rbPodpowiedzTak = Radio(p.gbPodpowiedz, Name(e, "rbPodpowiedzTak"), "Tak", 40, 40);
        p.rbPodpowiedzNie = Radio(p.gbPodpowiedz, Name(e, "rbPodpowiedzNie"), "Nie", 40, 72);
    };
    // The automatic caption starts at 240 s; FillPage replaces it with the stored time.
    auto paging = [&] {
        p.gbPrzewijanie = rightGroup("gbPrzewijanie", "Przewijanie:");
        p.rbReczne = Radio(p.gbPrzewijanie, Name(e, "rbReczne"), "Ręczne", 32, 32);
        p.rbAuto =
            Radio(p.gbPrzewijanie, Name(e, "rbAuto"), "Automatyczne co 240 sek.", 32, 64, 225);
        p.sbAutoTime =
            HorizontalBar(p.gbPrzewijanie, Name(e, "sbAutoTime"), QRect(32, 88, 209, 17), 10);
        p.sbAutoTime->setRange(MinAutoTime(e), 240);
    };
    auto naming = [&] {
        // PNC's naming group bears PNO's prefix on the form.
        const int owner = e == TS::PNC ? int(TS::PNO) : e;
        p.gbSposobNazwania = Make<QGroupBox>(tsh, Name(owner, "gbSposobNazwania"),
                                             QStringLiteral("Sposób nazwania czynności:"));
        p.gbSposobNazwania->setGeometry(288, 247, 265, 122);
        p.rbCoPrzedstawia =
            Radio(p.gbSposobNazwania, Name(owner, "rbCoPrzedstawia"), "Co przedstawia?", 24, 40);
        p.rbCoRobi = Radio(p.gbSposobNazwania, Name(owner, "rbCoRobi"), "Co robi?", 24, 72);
    };
    auto pictures = [&] {
        // The nine shipped categories close up to make room for "Własne"
        // under "Wszystkie", which it is not part of.
        BuildCategories(p, "gbKatObr", "Kategorie obrazków:", QRect(32, 247, 185, 289),
                        kPictureNames, kPictureCaptions, 9, 16, 31, 22, 229);
        // "Własne" sits at 257, under "Wszystkie" at 229, and is outside the category mask that
        // "Wszystkie" sets.
        p.cbWlasne = Make<QCheckBox>(p.gbKat, Name(e, "cbWlasne"), QStringLiteral("Własne"));
        p.cbWlasne->setGeometry(16, 257, p.cbWszystkie->width(), 18);
    };
    auto proverbs = [&] {
        BuildCategories(p, "gbKatPrzyslow", "Kategorie przysłów:", QRect(32, 248, 185, 225),
                        kProverbNames, kProverbCaptions, 4, 32, 39, 32, 183);
    };
    auto actions = [&] {
        BuildCategories(p, "gbKatCzynnosci", "Kategorie czynności:", QRect(32, 248, 233, 289),
                        kActionNames, kActionCaptions, 9, 16, 31, 24, 255);
    };

    // Every exercise gets the task count group and the warning label; this choice adds its
    // right-hand groups and its categories or sequence types.
    switch (e) {
    case TS::WY:
        choices("Nazwy do wyboru:");
        pictures();
        break;
    case TS::UK:
        hint();
        p.gbDodLitery = rightGroup("gbDodLitery", "Dodatkowe litery:", 248);
        p.rbDodLiteryTak = Radio(p.gbDodLitery, Name(e, "rbDodLiteryTak"), "Tak", 40, 40);
        p.rbDodLiteryNie = Radio(p.gbDodLitery, Name(e, "rbDodLiteryNie"), "Nie", 40, 72);
        pictures();
        break;
    case TS::WP:
    case TS::ZO:
        hint();
        pictures();
        break;
    case TS::PWP:
        proverbs();
        hint();
        break;
    case TS::PWY:
        proverbs();
        choices("Zdania do wyboru:");
        break;
    case TS::DC:
        actions();
        naming();
        choices("Nazwy do wyboru:");
        break;
    case TS::WYL:
        // The sequences' task count cannot be set here; the label still shows the count kept in
        // the block.
        p.sbLZ->hide();
        paging();
        p.gbTypyWyliczanek =
            Make<QGroupBox>(tsh, Name(e, "gbTypyWyliczanek"), QStringLiteral("Typy ciągów:"));
        p.gbTypyWyliczanek->setGeometry(32, 248, 185, 153);
        p.cbDni =
            Make<QCheckBox>(p.gbTypyWyliczanek, Name(e, "cbDni"), QStringLiteral("Dni tygodnia"));
        p.cbMiesiace =
            Make<QCheckBox>(p.gbTypyWyliczanek, Name(e, "cbMiesiace"), QStringLiteral("Miesiące"));
        p.cbCyfry =
            Make<QCheckBox>(p.gbTypyWyliczanek, Name(e, "cbCyfry"), QStringLiteral("Cyfry"));
        p.cbDni->setGeometry(32, 39, 145, 18);
        p.cbMiesiace->setGeometry(32, 71, 145, 18);
        p.cbCyfry->setGeometry(32, 103, 145, 18);
        p.gbKolejnosc = rightGroup("gbKolejnosc", "Ułożenie kart:", 248);
        p.rbKolejno = Radio(p.gbKolejnosc, Name(e, "rbKolejno"), "Według kolejności", 32, 40, 225);
        p.rbLosowo = Radio(p.gbKolejnosc, Name(e, "rbLosowo"), "Losowo", 32, 72);
        break;
    case TS::PP:
        proverbs();
        paging();
        break;
    case TS::PNO:
        paging();
        pictures();
        break;
    case TS::PNC:
        paging();
        naming();
        actions();
        break;
    }
    // Under the right-hand groups, where every page has room.
    p.lbBrakMaterialu = Make<QLabel>(tsh, Name(e, "lbBrakMaterialu"), NoMaterialText);
    // 392 px down, below the lowest right-hand group, which ends at 369.
    p.lbBrakMaterialu->setGeometry(rightLeft, 392, 265, 96);
    p.lbBrakMaterialu->setWordWrap(true);
    p.lbBrakMaterialu->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    p.lbBrakMaterialu->setFont(ArialBold(16));
    QPalette warning = p.lbBrakMaterialu->palette();
    warning.setColor(QPalette::WindowText, QColor(176, 0, 0));
    p.lbBrakMaterialu->setPalette(warning);
    // Hidden until UpdateLimits finds that the chosen categories have no material.
    p.lbBrakMaterialu->hide();
    // Group boxes and their controls in Arial 16 px bold, whatever the
    // window's own font.
    const QFont font = ArialBold(16);
    // The search is recursive, so nested buttons are included; labels are not, and keep their 29
    // and 35 px.
    for (QWidget* w : tsh->findChildren<QWidget*>())
        if (qobject_cast<QGroupBox*>(w) || qobject_cast<QAbstractButton*>(w))
            w->setFont(font);
    // Must come after the fonts are set, because the size hints depend on them.
    FitCaptions(p);
}

void CSettingsPages::FitCaptions(SPage& p)
{
    // The automatic paging caption sized at its longest.
    const QString shown = p.rbAuto ? p.rbAuto->text() : QString();
    // 240 is the bar's highest value, so the caption is measured with the most digits it can show,
    // then restored.
    if (p.rbAuto)
        ShowAutoTime(p.rbAuto, 240);
    // Falls back to the design width while the page has not been laid out yet.
    const int pageWidth = p.tsh->width() > 0 ? p.tsh->width() : kDesignPageWidth;
    // Groups are widened first, so the buttons then fit into the room their groups now have.
    for (QGroupBox* g : p.tsh->findChildren<QGroupBox*>())
        FitToCaptions(g, pageWidth);
    for (QAbstractButton* b : p.tsh->findChildren<QAbstractButton*>())
        FitToCaption(b);
    if (p.rbAuto)
        p.rbAuto->setText(shown);
}

void CSettingsPages::Connect(SPage& p)
{
    // Each handler captures the exercise index, so one set of handlers serves all pages.
    const int e = p.Exercise;
    QObject::connect(p.sbLZ, &QScrollBar::valueChanged, this,
                     [this, e](int v) { sbLZScroll(e, v); });
    for (int t = 0; t < p.KatCount; ++t)
        QObject::connect(p.cbKat[t], &QCheckBox::toggled, this,
                         [this, e, t](bool on) { cbKatClick(e, t, on); });
    if (p.cbWszystkie)
        QObject::connect(p.cbWszystkie, &QCheckBox::toggled, this,
                         [this, e](bool on) { cbWszystkieClick(e, on); });
    if (p.cbWlasne)
        QObject::connect(p.cbWlasne, &QCheckBox::toggled, this,
                         [this, e](bool on) { cbWlasneClick(e, on); });
    // The three buttons select 2, 3 and 4 choices; only the button turning on reports.
    if (p.rbDwa) {
        int n = 2;
        for (QRadioButton* rb : {p.rbDwa, p.rbTrzy, p.rbCztery}) {
            QObject::connect(rb, &QRadioButton::toggled, this, [this, e, n](bool on) {
                if (on)
                    rbChoicesClick(e, n);
            });
            ++n;
        }
    }
    // A pair of radio buttons sets one bit: set when `setter` is selected.
    auto pair = [this, e](QRadioButton* setter, QRadioButton* other, int bit, int block) {
        // Both buttons report, but the bit always follows the setter's state, so either toggle
        // leaves the bit right. Every call passes -1, so the bit goes to the page's own exercise.
        for (QRadioButton* rb : {setter, other})
            QObject::connect(rb, &QRadioButton::toggled, this, [this, e, setter, bit, block] {
                if (Updating() == 0)
                    SetFlagBit(block < 0 ? e : block, bit, setter->isChecked());
            });
    };
    if (p.rbPodpowiedzTak)
        pair(p.rbPodpowiedzTak, p.rbPodpowiedzNie, TS::AutoHintBit, -1);
    if (p.rbDodLiteryTak)
        pair(p.rbDodLiteryTak, p.rbDodLiteryNie, TS::ExtraLettersBit, -1);
    if (p.rbReczne)
        pair(p.rbReczne, p.rbAuto, TS::ManualPagingBit, -1);
    if (p.rbLosowo)
        pair(p.rbLosowo, p.rbKolejno, TS::WylRandomBit, -1);
    // On both the DC and PNC pages the naming buttons write to the PNC block through
    // rbNamingClick.
    if (p.rbCoRobi)
        for (QRadioButton* rb : {p.rbCoRobi, p.rbCoPrzedstawia})
            QObject::connect(rb, &QRadioButton::toggled, this,
                             [this, robi = p.rbCoRobi] { rbNamingClick(robi->isChecked()); });
    if (p.sbAutoTime)
        QObject::connect(p.sbAutoTime, &QScrollBar::valueChanged, this,
                         [this, e](int v) { sbAutoTimeScroll(e, v); });
    if (p.cbDni) {
        const std::pair<QCheckBox*, int> types[] = {{p.cbDni, TS::WylDaysBit},
                                                    {p.cbMiesiace, TS::WylMonthsBit},
                                                    {p.cbCyfry, TS::WylDigitsBit}};
        for (auto [cb, bit] : types)
            QObject::connect(cb, &QCheckBox::toggled, this,
                             [this, bit](bool on) { WylTypeClick(bit, on); });
    }
}

// ---- limits and captions

void CSettingsPages::SetTaskCountControls(QLabel* label, QScrollBar* bar, int count)
{
    // The range is reset before the value, so a stored count outside 1..MaxTaskCount is clamped by
    // the bar.
    label->setText(QString::number(count));
    bar->setRange(1, MaxTaskCount);
    bar->setValue(count);
}

void CSettingsPages::SetMinMax_LZ(QScrollBar* bar, QLabel* label, int contentKind, int wanted,
                                  ExeSet& block)
{
    // The counter keeps the bar's own changes, including clamping by setRange, from reaching
    // sbLZScroll, which would overwrite the wanted count.
    CUpdating updating(m_updating);
    const int old = bar->value();
    // With no material the range is 0..0, so the value and the stored count become 0. Example:
    // wanted 10 and 6 items available gives range 1..6 and a count of 6; if later 15 are
    // available, 6 < 10 raises the count back to 10.
    const int n = std::min(AvailableItems(contentKind, block), MaxTaskCount);
    if (n > 0)
        bar->setRange(1, n);
    else
        bar->setRange(0, 0);
    if (old < wanted)
        bar->setValue(wanted);
    // The block and the label change only when the bar's value moved.
    if (bar->value() != old) {
        block.LZ = bar->value();
        label->setText(QString::number(block.LZ));
    }
}

int CSettingsPages::AvailableItems(int contentKind, const ExeSet& block) const
{
    // Without a word store there is nothing to count, so the full task count is allowed.
    if (!m_words)
        return MaxTaskCount;
    switch (contentKind) {
    case CK_PICTURES:
        // Only the low bits of the flags are passed as categories; the active patient's id goes
        // with them.
        return m_words->CountWordsFor(block.Flags & 0xFFF, ActivePatient());
    case CK_DESCRIBED:
        return m_words->CountDescribedWordsFor(block.Flags & 0xFFF, ActivePatient());
    case CK_PROVERBS:
        return m_words->CountProverbs(block.Flags & 0xFF);
    case CK_ACTIONS:
        return m_words->CountActions(block.Flags & 0xFFF);
    default:
        // Reached only for a content kind ContentKind never returns.
        throw CError("SetMinMax_LZ: Nieprawidłowa akcja!");
    }
}

bool CSettingsPages::HasMaterial(int exercise) const
{
    // The sequences are the program's own; their types are checked apart.
    return exercise == TS::WYL || AvailableItems(ContentKind(exercise), Block(exercise)) > 0;
}

void CSettingsPages::ShowAutoTime(QRadioButton* radio, int seconds)
{
    radio->setText(QStringLiteral("Automatycznie co ") + QString::number(seconds) +
                   QStringLiteral(" sek."));
}

void CSettingsPages::UpdateLimits(SPage& p)
{
    // The wanted count is the therapist's last choice, so the bar can return to it when more
    // material appears.
    SetMinMax_LZ(p.sbLZ, p.lbLZ, ContentKind(p.Exercise), m_wantedLZ[p.Exercise],
                 Block(p.Exercise));
    p.lbBrakMaterialu->setVisible(!HasMaterial(p.Exercise));
}

// ---- filling

void CSettingsPages::ShowSettings()
{
    // Setting the controls below would otherwise run the handlers and write back into the blocks.
    CUpdating updating(m_updating);
    for (SPage& p : m_pages)
        FillPage(p);
}

void CSettingsPages::FillPage(SPage& p)
{
    const int e = p.Exercise;
    ExeSet& block = Block(e);
    if (e == TS::WYL) {
        // The sequences have types instead of categories and no availability limit.
        SetTaskCountControls(p.lbLZ, p.sbLZ, block.LZ);
        p.cbDni->setChecked(block.Flags & TS::WylDaysBit);
        p.cbMiesiace->setChecked(block.Flags & TS::WylMonthsBit);
        p.cbCyfry->setChecked(block.Flags & TS::WylDigitsBit);
        p.rbKolejno->setChecked(!(block.Flags & TS::WylRandomBit));
        p.rbLosowo->setChecked(block.Flags & TS::WylRandomBit);
    } else {
        // Reset to the stored count each time the settings are shown, before the limits are
        // applied.
        m_wantedLZ[e] = block.LZ;
        SetTaskCountControls(p.lbLZ, p.sbLZ, block.LZ);
        const int full = FullMask(p.KatCount);
        for (int t = 0; t < p.KatCount; ++t)
            p.cbKat[t]->setChecked(block.Flags & (1 << t));
        // Checked only when every category bit of this page is set.
        p.cbWszystkie->setChecked((block.Flags & full) == full);
        if (p.cbWlasne)
            p.cbWlasne->setChecked(block.Flags & CWords::OwnCategory);
        // Comes after the category boxes are set, so the count limit and the warning reflect the
        // stored categories.
        UpdateLimits(p);
    }
    if (p.sbAutoTime) {
        // A stored time outside the bar's range is corrected to it.
        p.sbAutoTime->setValue(block.AutoTime);
        // The clamped value is written back so the block and the caption agree.
        block.AutoTime = p.sbAutoTime->value();
        ShowAutoTime(p.rbAuto, block.AutoTime);
        const bool manual = block.Flags & TS::ManualPagingBit;
        p.rbAuto->setChecked(!manual);
        p.rbReczne->setChecked(manual);
    }
    if (p.rbDwa) {
        // 0 selects two, 1 selects three, and any other value four.
        const int choices = (block.Flags & TS::ChoicesMask) >> TS::ChoicesShift;
        (choices == 0 ? p.rbDwa : choices == 1 ? p.rbTrzy : p.rbCztery)->setChecked(true);
    }
    if (p.rbPodpowiedzTak) {
        const bool on = block.Flags & TS::AutoHintBit;
        (on ? p.rbPodpowiedzTak : p.rbPodpowiedzNie)->setChecked(true);
    }
    if (p.rbDodLiteryTak) {
        const bool on = block.Flags & TS::ExtraLettersBit;
        (on ? p.rbDodLiteryTak : p.rbDodLiteryNie)->setChecked(true);
    }
    if (p.rbCoRobi) {
        // Both activity pages read the naming from PNC's block.
        const bool robi = Block(TS::PNC).Flags & TS::ActionWhatDoesBit;
        (robi ? p.rbCoRobi : p.rbCoPrzedstawia)->setChecked(true);
    }
}

// ---- handlers

void CSettingsPages::sbLZScroll(int e, int position)
{
    if (Updating() > 0)
        return;
    Block(e).LZ = position;
    m_pages[e].lbLZ->setText(QString::number(position));
    // The sequences' count is not remembered as a wanted count; their page never applies limits.
    if (e != TS::WYL)
        m_wantedLZ[e] = position;
}

void CSettingsPages::cbKatClick(int e, int tag, bool checked)
{
    if (Updating() > 0)
        return;
    SPage& p = m_pages[e];
    ExeSet& block = Block(e);
    // The tag is the bit index: category 3 sets or clears 0x8.
    if (checked)
        block.Flags |= 1 << tag;
    else
        block.Flags &= ~(1 << tag);
    // Under the counter, so syncing "Wszystkie" does not run its handler; unticking one of nine
    // boxes would otherwise clear all nine bits.
    CUpdating updating(m_updating);
    const int full = FullMask(p.KatCount);
    p.cbWszystkie->setChecked((block.Flags & full) == full);
    UpdateLimits(p);
}

void CSettingsPages::cbWszystkieClick(int e, bool checked)
{
    if (Updating() > 0)
        return;
    SPage& p = m_pages[e];
    ExeSet& block = Block(e);
    const int full = FullMask(p.KatCount);
    // Only the category mask changes; "Własne" keeps its bit.
    if (checked)
        block.Flags |= full;
    else
        block.Flags &= ~full;
    CUpdating updating(m_updating);
    // Under the counter, so the boxes do not each re-enter cbKatClick and recount the limits.
    for (int t = 0; t < p.KatCount; ++t)
        p.cbKat[t]->setChecked(checked);
    UpdateLimits(p);
}

void CSettingsPages::cbWlasneClick(int e, bool checked)
{
    if (Updating() > 0)
        return;
    // The own category changes which words can be counted, so the limits are recomputed.
    SetFlagBit(e, CWords::OwnCategory, checked);
    CUpdating updating(m_updating);
    UpdateLimits(m_pages[e]);
}

void CSettingsPages::rbChoicesClick(int e, int choices)
{
    if (Updating() > 0)
        return;
    TS::SetChoices(Block(e), choices);
}

// Checks no counter; every caller checks it first.
void CSettingsPages::SetFlagBit(int e, int bit, bool on)
{
    ExeSet& block = Block(e);
    if (on)
        block.Flags |= bit;
    else
        block.Flags &= ~bit;
}

// Naming is one setting of both activity exercises, kept in PNC's block: both
// pages show it.
void CSettingsPages::rbNamingClick(bool coRobi)
{
    if (Updating() > 0)
        return;
    SetFlagBit(TS::PNC, TS::ActionWhatDoesBit, coRobi);
    // Both pages are set to the same choice under the counter, so the mirrored toggles write
    // nothing.
    CUpdating updating(m_updating);
    for (int e : {int(TS::DC), int(TS::PNC)})
        (coRobi ? m_pages[e].rbCoRobi : m_pages[e].rbCoPrzedstawia)->setChecked(true);
}

void CSettingsPages::WylTypeClick(int bit, bool on)
{
    if (Updating() > 0)
        return;
    // The sequence types go through the settings' setters, and the count label is refreshed from
    // the block afterwards.
    TS& settings = m_patient->Settings();
    if (bit == TS::WylDaysBit)
        settings.SetWylDays(on);
    else if (bit == TS::WylMonthsBit)
        settings.SetWylMonths(on);
    else
        settings.SetWylDigits(on);
    m_pages[TS::WYL].lbLZ->setText(QString::number(Block(TS::WYL).LZ));
}

// Moving the time bar selects automatic paging.
void CSettingsPages::sbAutoTimeScroll(int e, int position)
{
    if (Updating() > 0)
        return;
    SPage& p = m_pages[e];
    Block(e).AutoTime = position;
    ShowAutoTime(p.rbAuto, position);
    // Updating is 0 here, so this toggle runs the pair handler, which clears the manual paging
    // bit.
    p.rbAuto->setChecked(true);
}

// ---- layout

void CSettingsPages::AdjustForDisplayMode()
{
    // Only the 800 x 600 mode changes anything. Each call shrinks the pages again, so it is meant
    // to run once.
    if (DisplayMode != DM_800)
        return;
    for (SPage& p : m_pages)
        AdjustSmall(p);
}

// In 800 x 600 the page is smaller by the placement tables' factor: its
// controls and fonts shrink with it (the title and rule are the window's).
// Then the task count goes up under the title, the categories (or sequence
// types) under it, and the paging group beside it; the other right-hand
// groups keep their design alignment with the left-hand column.
void CSettingsPages::AdjustSmall(SPage& p)
{
    // The window's title and rule are left at their size; every other direct child shrinks with
    // its contents.
    for (QWidget* w : p.tsh->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != p.lbTitle && w != p.bevTitle)
            ScaleDown(w);
    // WYL's sequence types take the place of the categories under the task count.
    QGroupBox* below = p.gbKat ? p.gbKat : p.gbTypyWyliczanek;
    // Right-hand groups above this line belong to the upper row.
    const int rows = (p.gbLZ->y() + below->y()) / 2;
    // The task count goes 10 px below the rule.
    p.gbLZ->move(p.gbLZ->x(), p.bevTitle->y() + 10);
    below->move(below->x(), p.gbLZ->y() + p.gbLZ->height());
    for (QGroupBox* g : {p.gbNazwyDoWyboru, p.gbPodpowiedz, p.gbPrzewijanie, p.gbDodLitery,
                         p.gbSposobNazwania, p.gbKolejnosc})
        if (g)
            g->move(g->x(), g->y() < rows ? p.gbLZ->y() : below->y());
    // The paging group takes all the width right of the task count group, one pixel from it.
    if (IsPaging(p.Exercise)) {
        const int left = p.gbLZ->x() + p.gbLZ->width() + 1;
        // Without a page width the scaled design width is used: Small(574) is 448.
        const int pageWidth = p.tsh->width() > 0 ? p.tsh->width() : Small(kDesignPageWidth);
        const int width = std::max(0, pageWidth - left);
        // How much the paging group grows; the time bar grows by the same amount.
        const int grow = width - p.gbPrzewijanie->width();
        p.gbPrzewijanie->setGeometry(left, p.gbLZ->y(), width, p.gbPrzewijanie->height());
        // The time bar keeps its distance to both edges.
        p.sbAutoTime->resize(std::max(0, p.sbAutoTime->width() + grow), p.sbAutoTime->height());
    }
    // The fonts have shrunk, so the captions are fitted again.
    FitCaptions(p);
}
