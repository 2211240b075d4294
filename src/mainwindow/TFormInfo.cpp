/*
 * Fills the information window with a version line and its shadow, centred notice lines, and two
 * columns of credits, all placed on the full-screen frame's text block. Each line's text, top,
 * left offset, font height and weight come from a table designed at 1280 x 960. The constructor
 * makes one label per table row in a fixed order, then LayOutLabels sets every font and position
 * once, from the block's scaled place.
 */
#include "mainwindow/TFormInfo.h"

#include "app/DisplayMode.h"
#include "app/ProgramVersion.h"

#include <QLabel>

namespace {

// The values follow SSkin's field order: the text block at 1280, the close point at 1280 and at
// 1024, then the background images for 1280 and 1024.
const TFormFullScreen::SSkin InfoSkin = {QRect(260, 326, 640, 450), QPoint(855, 765),
                                         QPoint(670, 598), 40, 39};

// One line of text as designed for 1280 x 960: its top, its left (for the
// credits: from the text block's left edge), its font height, its weight.
struct SLine
{
    const char* text;
    int top;
    int left;
    int fontPixels;
    bool bold;
};

// Each row becomes a label named Label1, Label2 and so on, in row order. The tops grow down the
// block from the first row, which sets the block's top.
const SLine NoticeLines[TFormInfo::NoticeCount] = {
    {"Loquena Cz. I – program wspomagający terapię afazji", 330, 0, 21, true},
    {"Właściciel programu: Varentis. Wszelkie prawa zastrzeżone.", 360, 0, 17, false},
    {"Program jest chroniony prawem autorskim. Kopiowanie,", 383, 0, 17, false},
    {"rozpowszechnianie i odsprzedaż programu lub jego części", 406, 0, 17, false},
    {"bez pisemnej zgody właściciela są zabronione.", 429, 0, 17, false},
    {"Program jest narzędziem pomocniczym dla terapeuty.", 452, 0, 17, false},
    {"Kontakt", 484, 0, 17, true},
    {"Pytania, uwagi i zgłoszenia błędów prosimy kierować", 507, 0, 17, false},
    {"do dystrybutora programu, firmy Varentis.", 530, 0, 17, false},
};

// The role headings form the left column, 40 design pixels in from the block's left edge. Each
// heading from the second one on shares its top with a name row.
const SLine RoleLines[TFormInfo::RoleCount] = {
    {"W programie wykorzystano:", 566, 40, 17, true},
    {"Obrazki:", 592, 40, 16, true},
    {"Filmy:", 613, 40, 16, true},
    {"Mowa:", 634, 40, 16, true},
    {"Okna:", 655, 40, 16, true},
    {"Dźwięk i filmy:", 676, 40, 16, true},
    {"Bazy danych:", 697, 40, 16, true},
    {"Obrazy JPEG:", 718, 40, 16, true},
    {"Czcionka:", 739, 40, 16, true},
};

// The names column starts 170 design pixels in. Each row's top matches the role heading beside it,
// while the first heading stands alone.
const SLine NameLines[TFormInfo::NameCount] = {
    {"Fluent UI Emoji © Microsoft Corporation (licencja MIT)", 592, 170, 16, false},
    {"animacje z obrazków Fluent UI Emoji", 613, 170, 16, false},
    {"syntezator mowy eSpeak NG, głos polski (licencja GPL 3)", 634, 170, 16, false},
    {"biblioteka Qt 6 (licencja LGPL 3)", 655, 170, 16, false},
    {"SDL 2 (licencja zlib), FFmpeg (licencja LGPL 2.1)", 676, 170, 16, false},
    {"SQLite (domena publiczna)", 697, 170, 16, false},
    {"libjpeg-turbo (licencje IJG i BSD)", 718, 170, 16, false},
    {"Liberation Sans (licencja SIL Open Font 1.1)", 739, 170, 16, false},
};

const QColor VersionColour(75, 1, 175);
const QColor VersionShadowColour(160, 160, 160);
const QColor NoticeColour(20, 30, 90);
const QColor CreditColour(40, 50, 80);

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text, const QColor& colour)
{
    // The label is parented to the window, which owns it and deletes it.
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Translucent, so the skin background painted by the frame shows through around the text.
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

void SetFont(QLabel* label, int pixels, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    // Qt's setPixelSize needs a positive size, so a scaled height that rounds to 0 becomes 1.
    font.setPixelSize(std::max(1, pixels));
    font.setBold(bold);
    label->setFont(font);
    // Resizes the label to fit its text in the new font; LayOutLabels reads the notice labels'
    // height from this.
    label->adjustSize();
}

int Scale(int value)
{
    // Every design number in this file is in 1280 x 960 terms, hence DM_1280 as the mode the value
    // is given in.
    return ScaleValue(value, DM_1280);
}

} // namespace

TFormInfo::TFormInfo(CBitmapsContainer* windows, CBitmapsContainer* buttons)
    : TFormFullScreen("FormInfo", InfoSkin, windows, buttons)
{
    // Both labels get the same text, so the shadow lines up under the version exactly.
    const QString version = QStringLiteral("wersja ") + ProgramShortVersion();
    // The shadow first, so that the version is drawn over it.
    m_lbVer2 = NewLabel(this, QStringLiteral("lbVer2"), version, VersionShadowColour);
    m_lbVer = NewLabel(this, QStringLiteral("lbVer"), version, VersionColour);
    for (int i = 0; i < NoticeCount; ++i) {
        m_notice[i] = NewLabel(this, QStringLiteral("Label%1").arg(i + 1),
                               QString::fromUtf8(NoticeLines[i].text), NoticeColour);
        // Centred across the block width that LayOutLabels gives each notice label.
        m_notice[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    for (int i = 0; i < RoleCount; ++i)
        m_roles[i] = NewLabel(this, QStringLiteral("L%1").arg(i + 1),
                              QString::fromUtf8(RoleLines[i].text), NoticeColour);
    for (int i = 0; i < NameCount; ++i)
        m_names[i] = NewLabel(this, QStringLiteral("A%1").arg(i + 1),
                              QString::fromUtf8(NameLines[i].text), CreditColour);
    // Laid out once at construction; nothing lays the labels out again while the window lives.
    LayOutLabels();
}

TFormInfo::~TFormInfo() = default;

// Positions designed for 1280 x 960, scaled to the display mode and hung
// from the text block, whose top the first notice line takes.
void TFormInfo::LayOutLabels()
{
    // TextBlock moves the layout cursor to the text block entry, which exists here because
    // InfoSkin's rect is not empty.
    CDynamicPlace& block = TextBlock();
    const int left = block.Get_CLeft();
    const int top = block.Get_CTop();
    const int width = block.Get_CWidth();

    for (QLabel* label : {m_lbVer, m_lbVer2})
        SetFont(label, 19, false);
    // The version line is placed from the window's corner rather than the text block.
    m_lbVer->move(Scale(36) + OffsetX, Scale(40) + OffsetY);
    // The shadow sits one pixel right and one pixel down from the version.
    m_lbVer2->move(m_lbVer->x() + 1, m_lbVer->y() + 1);

    // The shift that puts the first notice line on the block's top. At design size, the second
    // line (top 360) then lands 360 - 330 = 30 pixels below the block's top, and a credit at 592
    // lands 262 pixels below.
    const int a = top - Scale(NoticeLines[0].top);
    for (int i = 0; i < NoticeCount; ++i) {
        SetFont(m_notice[i], Scale(NoticeLines[i].fontPixels), NoticeLines[i].bold);
        // Each notice label spans the whole block width, so the centred alignment centres its text
        // in the block. The height comes from adjustSize in SetFont.
        m_notice[i]->setGeometry(left, a + Scale(NoticeLines[i].top), width, m_notice[i]->height());
    }
    auto place = [&](QLabel* label, const SLine& line) {
        SetFont(label, Scale(line.fontPixels), line.bold);
        // Credit labels keep their fitted width and are only moved: left-aligned at the block's
        // left edge plus the scaled offset.
        label->move(left + Scale(line.left), a + Scale(line.top));
    };
    for (int i = 0; i < RoleCount; ++i)
        place(m_roles[i], RoleLines[i]);
    for (int i = 0; i < NameCount; ++i)
        place(m_names[i], NameLines[i]);
}
