/*
 * Paints the skin pictures that the data build packs into the containers: each function returns
 * either a single BGR888 picture or an ImagePair of a picture and a Grayscale8 mask. Everything is
 * drawn with QPainter on an RGB32 canvas and converted to BGR888 at the end. Most full-window
 * pictures take a scale factor s, where 1.0 gives the 1024 x 768 design and 1.25 gives 1280 x 960,
 * and every coordinate is multiplied by it. The only shared state is the static list from
 * HelpSections(), which HelpBackground lays out in boxes of HelpTextSize().
 */
#include "SkinPictures.h"

#include "SkinMap.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

using namespace SkinArt;

namespace {
// Starts every picture as an RGB32 image because QPainter draws into that format. The canvas is
// filled at once, since a new QImage holds uninitialised pixels.
QImage Canvas(QSize size, const QColor& fill)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}
// Gives each picture here its final BGR888 format. The conversion returns a new image, so the
// canvas it came from can be dropped.
QImage Bgr(const QImage& canvas)
{
    return canvas.convertToFormat(QImage::Format_BGR888);
}

// Paints on a BGR888 image through an RGB32 copy.
QImage PaintOver(const QImage& bgr, const std::function<void(QPainter&)>& paint)
{
    // The painter works on an RGB32 copy, and the result is converted back so the caller still
    // gets a BGR888 picture.
    QImage canvas = bgr.convertToFormat(QImage::Format_RGB32);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        paint(p);
    }
    return Bgr(canvas);
}

// Sets the same two render hints as PaintOver, for the functions that open their own painter.
void Begin(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// Draws a rounded panel. When shadow is positive, a faint translucent copy is drawn first, offset
// down and right by that many pixels, so the face covers all of it except the lower-right rim. A
// shadow of 0 draws no shadow.
void Panel(QPainter& p, const QRectF& r, qreal radius, const QColor& face, const QColor& border,
           qreal width, qreal shadow)
{
    if (shadow > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 40, 70, 40));
        p.drawRoundedRect(r.translated(shadow, shadow), radius, radius);
    }
    p.setBrush(face);
    p.setPen(QPen(border, width));
    p.drawRoundedRect(r, radius, radius);
}
} // namespace

// Paints the top menu bar, which has a vertical gradient and a 2*s border line along its bottom
// edge. At s = 1.25 the name field lands at (33.75, 26.25) with a size of 355 x 38.75.
QImage MenuStrip(QSize size, double s)
{
    QImage c = Canvas(size, Ink::WindowBg);
    QPainter p(&c);
    Begin(p);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(240, 245, 251));
    g.setColorAt(1, QColor(210, 222, 236));
    p.fillRect(QRect(QPoint(0, 0), size), g);
    p.fillRect(QRectF(0, size.height() - 2 * s, size.width(), 2 * s), Ink::Border);
    // the patient's name field (the name itself is a label of the window)
    Panel(p, QRectF(27 * s, 21 * s, 284 * s, 31 * s), 6 * s, Qt::white, QColor(150, 170, 200), 1.5,
          0);
    DrawFittedText(p, QRect(int(30 * s), int(3 * s), int(200 * s), int(17 * s)),
                   "Pacjent:", int(15 * s), Qt::AlignLeft | Qt::AlignVCenter, QColor(80, 90, 110));
    return Bgr(c);
}

// Adds a drop-down look to a card. The right part of the card, 0.8 of its height wide, is split
// off by a line covering the middle 60% of the height and holds a downward triangle. For a card 40
// high, the zone is 32 wide and the arrow's half-width is 7.04. Titles drawn into the box must
// stay left of this zone.
ImagePair ComboBox(QSize size, Look look)
{
    ImagePair pair = Card(size, look);
    const QRectF r = CardRect(size, look);
    pair.image = PaintOver(pair.image, [&](QPainter& p) {
        const qreal zone = r.height() * 0.8;
        const qreal x = r.right() - zone;
        p.setPen(QPen(QColor(150, 170, 200), 1.5));
        p.drawLine(QPointF(x, r.top() + r.height() * 0.2),
                   QPointF(x, r.bottom() - r.height() * 0.2));
        QPainterPath arrow;
        const QPointF c(x + zone / 2, r.center().y());
        const qreal a = zone * 0.22;
        arrow.moveTo(c.x() - a, c.y() - a * 0.6);
        arrow.lineTo(c.x() + a, c.y() - a * 0.6);
        arrow.lineTo(c.x(), c.y() + a * 0.7);
        arrow.closeSubpath();
        p.fillPath(arrow, Ink::Border);
    });
    return pair;
}

// Builds the top or bottom end of a drop-down menu. A rounded rectangle twice the picture's height
// is placed so that only its top corners (top = true) or bottom corners fall inside the picture,
// and the rest is cut away. The corner radius is capped at 10 and at 0.6 of the height, so for h =
// 12 it is 7.2.
ImagePair MenuEdge(QSize size, bool top)
{
    const qreal w = size.width(), h = size.height();
    const qreal rad = std::min<qreal>(10, h * 0.6);
    QPainterPath shape;
    QPainterPath rounded = RoundedPath(
        top ? QRectF(0.5, 0.5, w - 1, 2 * h) : QRectF(0.5, -h, w - 1, 2 * h - 0.5), rad);
    QPainterPath clip;
    clip.addRect(0, 0, w, h);
    shape = rounded.intersected(clip);
    return Shaped(size, shape, 0, 0, 0, [&](QPainter& p) {
        p.fillPath(shape, Qt::white);
        // The 2-pixel outline is drawn on a rectangle inset by 1, so the stroke stays inside. The
        // clip removes the part of the stroke that belongs to the half lying outside the picture.
        p.setClipRect(QRectF(0, 0, w, h));
        p.setPen(QPen(Ink::Border, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(
            RoundedPath(top ? QRectF(1, 1, w - 2, 2 * h) : QRectF(1, -h, w - 2, 2 * h - 1), rad));
    });
}

// Paints a menu row with 2-pixel border columns at both sides, so rows stacked under MenuEdge
// continue its outline. A highlighted row also gets a 5-pixel accent bar at x 2 to 6.
QImage MenuItemBack(QSize size, bool highlighted)
{
    QImage c = Canvas(size, highlighted ? Ink::Hot : QColor(Qt::white));
    QPainter p(&c);
    p.fillRect(QRect(0, 0, 2, size.height()), Ink::Border);
    p.fillRect(QRect(size.width() - 2, 0, 2, size.height()), Ink::Border);
    if (highlighted)
        p.fillRect(QRect(2, 0, 5, size.height()), Ink::HotBorder);
    return Bgr(c);
}

// The text's shape lives only in the mask, drawn white on black, while the picture itself is a
// flat fill of ink. The text's pixel size is 78% of the height, so a 40-pixel label gets 31.
ImagePair TextPicture(QSize size, const QString& text, const QColor& ink)
{
    QImage m = Canvas(size, Qt::black);
    {
        QPainter p(&m);
        Begin(p);
        DrawFittedText(p, QRect(QPoint(0, 0), size), text, int(size.height() * 0.78),
                       Qt::AlignLeft | Qt::AlignVCenter, Qt::white);
    }
    return {NewImage(size, ink), m.convertToFormat(QImage::Format_Grayscale8)};
}

// The frame is the photo size plus margins: the light inner area sits at (5, 4) and has the
// photo's size, so a frame of photo + (10, 8) leaves 5 pixels at the left and right and 4 at the
// top and bottom.
ImagePair PhotoFrame(QSize frame, QSize photo)
{
    const QRectF outer(0.5, 0.5, frame.width() - 1, frame.height() - 1);
    return Shaped(frame, RoundedPath(outer, 10), 0, 0, 0, [&](QPainter& p) {
        QLinearGradient g(outer.topLeft(), outer.bottomRight());
        g.setColorAt(0, QColor(78, 104, 146));
        g.setColorAt(1, QColor(44, 66, 104));
        p.fillPath(RoundedPath(outer, 10), g);
        const QRectF inner(5, 4, photo.width(), photo.height());
        p.fillPath(RoundedPath(inner, 8), QColor(232, 236, 242));
    });
}

// The 0.5 inset puts the rounded outline on pixel centres, so the edge pixels come out partly
// covered.
QImage PhotoMask(QSize size)
{
    return ShapeMask(size, RoundedPath(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 8),
                     1);
}

// Stands in for a missing photo. The circle's diameter is 56% of the height, centred in the
// picture; its pen is at least 3 pixels wide and grows as d/40 once d passes 120. The question
// mark is 66% of the diameter.
QImage Placeholder(QSize size)
{
    QImage c = Canvas(size, Qt::white);
    QPainter p(&c);
    Begin(p);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(238, 243, 250));
    g.setColorAt(1, QColor(208, 222, 240));
    p.fillRect(QRect(QPoint(0, 0), size), g);
    const qreal d = size.height() * 0.56;
    const QRectF circle(size.width() / 2.0 - d / 2, size.height() / 2.0 - d / 2, d, d);
    p.setPen(QPen(Ink::Border, std::max<qreal>(3, d / 40)));
    p.setBrush(Qt::white);
    p.drawEllipse(circle);
    p.setFont(Font(int(d * 0.66)));
    p.setPen(Ink::Navy);
    p.drawText(circle, Qt::AlignCenter, "?");
    return Bgr(c);
}

// The clock face is inset 1.5 pixels at the top and left and 3.5 at the right and bottom. One hand
// points up to 20% below the top, the other points right and slightly down, and a 3-pixel dot
// covers the point where they meet.
ImagePair TimerPicture(QSize size)
{
    const QRectF r(1.5, 1.5, size.width() - 5, size.height() - 5);
    QPainterPath circle;
    circle.addEllipse(r);
    return Shaped(size, circle, 2, 2, 1, [&](QPainter& p) {
        p.setBrush(Qt::white);
        p.setPen(QPen(Ink::Border, 3));
        p.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
        const QPointF c = r.center();
        p.setPen(QPen(Ink::Navy, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, QPointF(c.x(), r.top() + r.height() * 0.2));
        p.drawLine(c, QPointF(c.x() + r.width() * 0.22, c.y() + r.height() * 0.08));
        p.setBrush(QColor(214, 132, 52));
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, 3, 3);
    });
}

// The mask is one uniform value of 200 with no shape, so the whole grey picture is applied evenly
// rather than only in an outline.
ImagePair DimOverlay(QSize size)
{
    QImage image = NewImage(size, QColor(214, 218, 226));
    QImage mask = NewMask(size);
    mask.fill(200);
    return {image, mask};
}

// The canvas starts in the border colour, and the face is painted inset by 2.5 pixels, so that
// strip remains as the tile's border. The corner radius is 14% of the width and the letter 64% of
// the height.
QImage LetterTile(QSize size, const QString& letter)
{
    QImage c = Canvas(size, Ink::Border);
    QPainter p(&c);
    Begin(p);
    const QRectF inner(2.5, 2.5, size.width() - 5, size.height() - 5);
    QLinearGradient g(inner.topLeft(), inner.bottomLeft());
    g.setColorAt(0, QColor(255, 252, 242));
    g.setColorAt(1, QColor(236, 226, 198));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(inner, size.width() * 0.14, size.width() * 0.14);
    DrawFittedText(p, inner.adjusted(2, 1, -2, -1).toRect(), letter, int(size.height() * 0.64),
                   Qt::AlignCenter, Ink::Text);
    return Bgr(c);
}

// The shadow-like offset sh scales with the card: it is min(w, h)/18 but at least 3, so a 180 x
// 240 card gets 10. The coloured band is the top 10% of the card, clipped to its rounded shape,
// and the body starts at 12% so its text clears the band.
ImagePair SequenceCard(QSize size, CardKind kind, const QString& text, int number,
                       const QColor& band)
{
    const QRectF r = CardRect(size, Look::Normal);
    const int sh = std::max(3, std::min(size.width(), size.height()) / 18);
    return Shaped(size, RoundedPath(r, 18), sh, sh, sh / 2, [&](QPainter& p) {
        p.fillPath(RoundedPath(r, 18), QColor(253, 253, 250));
        QPainterPath top;
        top.addRect(r.left(), r.top(), r.width(), r.height() * 0.1);
        p.fillPath(RoundedPath(r, 18).intersected(top), band);
        p.setPen(QPen(Ink::Border, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 17, 17);
        const QRectF body = r.adjusted(12, r.height() * 0.12, -12, -12);
        switch (kind) {
        case CardKind::Word:
            DrawFittedText(p, body.toRect(), text, int(size.height() * 0.16), Qt::AlignCenter,
                           Ink::Text);
            break;
        case CardKind::Numeral:
            DrawFittedText(p, body.toRect(), QString::number(number), int(size.height() * 0.5),
                           Qt::AlignCenter, Ink::Text);
            break;
        // Dots are set in two columns, with rows = (number + 1)/2. When the count is odd, the last
        // dot is centred alone: for 5, dots 0 and 1 fill row 0, dots 2 and 3 fill row 1, and dot 4
        // sits centred in row 2. The cell is capped at height/5.4 so that up to five rows fit the
        // body.
        case CardKind::Dots: {
            const int rows = (number + 1) / 2;
            const qreal cell = std::min(body.width() / 2.4, body.height() / 5.4);
            const qreal d = cell * 0.72;
            const qreal top0 = body.center().y() - rows * cell / 2;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(200, 70, 40));
            for (int i = 0; i < number; ++i) {
                const int row = i / 2;
                const bool alone = (i == number - 1) && (number % 2 == 1);
                const qreal cx =
                    alone ? body.center().x()
                          : body.center().x() + (i % 2 == 0 ? -cell / 2 - 4 : cell / 2 + 4);
                p.drawEllipse(QPointF(cx, top0 + row * cell + cell / 2), d / 2, d / 2);
            }
            break;
        }
        }
    });
}

// Follows the TextPicture pattern: the check shape is in the mask and the picture is plain green.
ImagePair TickMark(QSize size)
{
    QImage m = Canvas(size, Qt::black);
    {
        QPainter p(&m);
        Begin(p);
        Icon::Check(p, QRectF(QPointF(0, 0), size), Qt::white);
    }
    return {NewImage(size, QColor(20, 120, 40)), m.convertToFormat(QImage::Format_Grayscale8)};
}

// Paints the main window's background at 1024 x 768 times s. A factor above 1.1 selects the 1280
// panel colour, so 1.25 takes Panel1280 and 1.0 takes Panel1024.
QImage MainBackground(double s)
{
    const QSize size(int(1024 * s), int(768 * s));
    QImage c = Canvas(size, Ink::WindowBg);
    QPainter p(&c);
    Begin(p);
    QLinearGradient head(0, 0, 0, 70 * s);
    head.setColorAt(0, QColor(238, 245, 252));
    head.setColorAt(1, Ink::WindowBg);
    p.fillRect(QRectF(0, 0, size.width(), 70 * s), head);
    DrawFittedText(p, QRect(int(21 * s), int(12 * s), int(190 * s), int(48 * s)), "Loquena",
                   int(36 * s), Qt::AlignLeft | Qt::AlignVCenter, Ink::Navy);
    // the active patient's name field
    Panel(p, QRectF(349 * s, 22 * s, 530 * s, 34 * s), 8 * s, Qt::white, QColor(150, 170, 200), 1.5,
          0);
    // the pages (patients, statistics, settings)
    Panel(p, QRectF(242 * s, 92 * s, 598 * s, 570 * s), 12 * s,
          s > 1.1 ? Ink::Panel1280 : Ink::Panel1024, Ink::Border, 2, 4 * s);
    // the column of main buttons
    Panel(p, QRectF(908 * s, 90 * s, 110 * s, 638 * s), 12 * s, QColor(206, 222, 240), Ink::Border,
          1.5, 3 * s);
    return Bgr(c);
}

// Every window a therapist opens, in the order of a first session: two
// columns of five.
const std::vector<HelpSection>& HelpSections()
{
    // This function-local static is built once, on the first call, and the returned reference
    // stays valid for the rest of the run. The ten sections fill two columns of five in
    // HelpBackground. Titles and texts are UTF-8 bytes, which callers read with QString::fromUtf8.
    static const std::vector<HelpSection> sections = {
        {"Pacjenci",
         "Na zakładce „Pacjenci” dodaj pacjenta przyciskiem z plusem i wpisz jego nazwisko i imię. "
         "Kliknij nazwisko na liście, aby wybrać pacjenta."},
        {"Wybór ćwiczeń",
         "Po lewej stronie są zakładki ćwiczeń. Kliknij mały kwadracik przy ćwiczeniu, aby je "
         "wybrać lub odznaczyć. Ćwiczenia odbędą się w kolejności zaznaczania."},
        {"Ustawienia",
         "Kliknij nazwę ćwiczenia, aby otworzyć jego ustawienia: liczbę zadań, kategorie obrazków, "
         "przysłów lub czynności oraz sposób przewijania."},
        {"Start",
         "Przycisk „Start” po prawej stronie rozpoczyna terapię. Strzałki przechodzą do następnego "
         "lub poprzedniego zadania, a przycisk „Stop” pokazuje wyniki."},
        {"Statystyka",
         "Wyniki każdej terapii zapisują się na zakładce „Statystyka”. Kliknij datę terapii, aby "
         "zobaczyć wyniki, albo numer ćwiczenia, aby zobaczyć szczegóły."},
        {"Nagrania terapii",
         "Na zakładce „Statystyka” nagrasz wypowiedź pacjenta i swój komentarz do terapii, a potem "
         "odsłuchasz je lub usuniesz."},
        {"Własne materiały",
         "Przycisk „Własne materiały…” na zakładce „Pacjenci” otwiera własne słowa: nazwa, "
         "kategorie, zagadka, obrazek i głos, dla wszystkich lub jednego pacjenta. „Eksportuj…” "
         "i „Importuj…” przenoszą je w pliku .lqw."},
        {"Własne nagrania",
         "Przycisk „Własne nagrania” po prawej stronie otwiera listę słów, zagadek, przysłów, "
         "czynności i zwrotów. Nagraj swój głos zamiast syntetycznego; „Przywróć głos "
         "syntetyczny” go usuwa."},
        {"Postępy",
         "Przycisk „Postępy” na zakładce „Statystyka” rysuje dla każdego ćwiczenia zadania bez "
         "błędu, używaną pomoc i czas na rozwiązane zadanie oraz porównuje pierwsze i ostatnie "
         "terapie."},
        {"Raporty",
         "W oknie „Postępy” wybierz okres i zapisz „Raport PDF”, wydrukuj go („Drukuj”) albo "
         "zapisz wyniki w pliku CSV do arkusza kalkulacyjnego, także wszystkich pacjentów."},
    };
    return sections;
}

// Gives the box for one section's body text: 454 x 80 at s = 1.0 and 567 x 100 at s = 1.25, where
// int() drops the .5.
QSize HelpTextSize(double s)
{
    return QSize(int(454 * s), int(80 * s));
}

QImage HelpBackground(double s)
{
    const QSize size(int(1024 * s), int(768 * s));
    QImage c = Canvas(size, Ink::WindowBg);
    QPainter p(&c);
    Begin(p);
    DrawFittedText(p, QRect(int(40 * s), int(14 * s), int(944 * s), int(56 * s)),
                   "Pomoc – jak korzystać z programu", int(40 * s), Qt::AlignCenter, Ink::Navy);
    // The panel ends above the close button (936, 684 at 1024 x 768).
    Panel(p, QRectF(24 * s, 78 * s, 976 * s, 600 * s), 14 * s, QColor(252, 253, 255), Ink::Border,
          2, 4 * s);
    const std::vector<HelpSection>& help = HelpSections();
    // Rounds up, so an odd count puts the extra section in the first column. For ten sections,
    // rows is 5.
    const int rows = (int(help.size()) + 1) / 2;
    const QSize text = HelpTextSize(s);
    // Section i goes to column i / rows and row i % rows, with columns 484 apart and rows 118
    // apart. At s = 1.0, section 7 starts at (528, 324). The last row's body ends at 88 + 4*118 +
    // 34 + 80 = 674, inside the panel, which ends at 678.
    for (int i = 0; i < int(help.size()); ++i) {
        const qreal x = (44 + (i / rows) * 484) * s;
        const qreal y = (88 + (i % rows) * 118) * s;
        p.setPen(Qt::NoPen);
        p.setBrush(Ink::Panel1024);
        p.drawEllipse(QPointF(x + 15 * s, y + 16 * s), 14 * s, 14 * s);
        DrawFittedText(p, QRect(int(x), int(y + 2 * s), int(30 * s), int(28 * s)),
                       QString::number(i + 1), int(19 * s), Qt::AlignCenter, Ink::Navy);
        // The title starts 38*s to the right, past the numbered badge, and is narrowed by the same
        // amount so it ends where the body text ends.
        DrawFittedText(p, QRect(int(x + 38 * s), int(y), text.width() - int(38 * s), int(32 * s)),
                       QString::fromUtf8(help[i].title), int(23 * s),
                       Qt::AlignLeft | Qt::AlignVCenter, Ink::Navy);
        DrawFittedText(p, QRect(QPoint(int(x), int(y + 34 * s)), text),
                       QString::fromUtf8(help[i].text), int(HelpTextPx * s),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Ink::Text, false);
    }
    return Bgr(c);
}

// Paints the info window. The titles are 704 wide starting at 112, and the panel is 544 wide
// starting at 192. Both are centred on x = 464, the middle of the text block from 208 to 720, and
// all of it is multiplied by s.
QImage InfoBackground(double s)
{
    const QSize size(int(1024 * s), int(768 * s));
    QImage c = Canvas(size, Ink::WindowBg);
    QPainter p(&c);
    Begin(p);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(236, 244, 252));
    g.setColorAt(1, QColor(206, 222, 240));
    p.fillRect(QRect(QPoint(0, 0), size), g);
    // The titles are centred over the panel, which surrounds the window's
    // text block (208..720 at 1024 x 768) rather than the screen's middle.
    DrawFittedText(p, QRect(int(112 * s), int(70 * s), int(704 * s), int(100 * s)), "Loquena",
                   int(88 * s), Qt::AlignCenter, Ink::Navy);
    DrawFittedText(p, QRect(int(112 * s), int(170 * s), int(704 * s), int(44 * s)),
                   "Część I – program do terapii mowy", int(28 * s), Qt::AlignCenter,
                   QColor(60, 70, 110));
    // the block of the notice and credits lines
    Panel(p, QRectF(192 * s, 245 * s, 544 * s, 392 * s), 14 * s, QColor(252, 253, 255), Ink::Border,
          2, 4 * s);
    return Bgr(c);
}

// Paints the bookmark column with 13 marks. Marks 0 and 1 are icon tabs, and marks 2 to 12 are
// exercise bookmarks, each with a tick square. The raised mark is drawn last so it overlaps its
// neighbours; a negative raised draws none raised. The titles list must hold at least 13 entries.
QImage BookmarkStrip(bool big, int raised, const QStringList& titles)
{
    const double f = big ? 1.0 : 0.8;
    const QSize size = big ? QSize(260, 796) : QSize(210, 638);
    // The mark boundaries are in 1280 units and are multiplied by f = 0.8 for the small strip. The
    // tick squares' tops are absolute per size, one for each of marks 2 to 12.
    static const int bounds[12] = {157, 222, 283, 341, 395, 452, 510, 565, 623, 678, 734, 788};
    static const int sq1280[11] = {177, 238, 298, 353, 410, 466, 521, 576, 636, 691, 746};
    static const int sq1024[11] = {142, 192, 239, 283, 329, 374, 418, 462, 510, 554, 599};
    const int tick = big ? 26 : 20;
    QImage c = Canvas(size, Ink::WindowBg);
    QPainter p(&c);
    Begin(p);
    auto drawMark = [&](int i) {
        int left = 18, top = 0, bottom = 0;
        if (i == 0) {
            left = 0, top = 3, bottom = 81;
        } else if (i == 1) {
            top = 81, bottom = 153;
        } else {
            top = bounds[i - 2], bottom = bounds[i - 1];
        }
        const bool up = i == raised;
        // Each mark extends 20 pixels past the right edge, so its right corners are cut off and
        // the tab looks open toward the page. For i = 2 in the big strip, it spans y 158.5 to
        // 220.5.
        QRectF r(left * f + 1, top * f + 1.5, size.width() - left * f + 20, (bottom - top) * f - 3);
        // The raised mark grows 8*f to the left, but never past x = 0.5, and 1 pixel up and down.
        if (up)
            r.adjust(-std::min<qreal>(8 * f, r.left() - 0.5), -1, 0, 1);
        const qreal rad = 10 * f;
        if (up) {
            p.setPen(QPen(Ink::Navy, 2.5));
            p.setBrush(big ? Ink::Panel1280 : Ink::Panel1024);
        } else {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, QColor(248, 251, 254));
            g.setColorAt(1, QColor(224, 234, 246));
            p.setPen(QPen(Ink::Border, 1.5));
            p.setBrush(g);
        }
        p.drawRoundedRect(r, rad, rad);
        const QColor ink = up ? Ink::Text : Ink::Navy;
        if (i < 2) {
            const qreal icon = std::min<qreal>(40 * f, r.height() * 0.6);
            const QRectF ib(r.left() + 12 * f, r.center().y() - icon / 2, icon, icon);
            if (i == 0)
                Icon::People(p, ib, ink);
            else
                Icon::Chart(p, ib, ink);
            DrawFittedText(p,
                           QRect(int(ib.right() + 10 * f), int(r.top()),
                                 int(size.width() - ib.right() - 16 * f), int(r.height())),
                           titles[i], int(26 * f), Qt::AlignLeft | Qt::AlignVCenter, ink);
            return;
        }
        const int e = i - 2;
        // The tick square's x is fixed per size, with the second exercise mark set 2 pixels (big)
        // or 1 pixel (small) further right. The title text starts 8*f after the square.
        const int sx = big ? (e == 1 ? 56 : 54) : (e == 1 ? 45 : 44);
        const int sy = big ? sq1280[e] : sq1024[e];
        p.setPen(QPen(Ink::Border, 2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(sx + 1, sy + 1, tick - 2, tick - 2));
        const QRect tr(int(sx + tick + 8 * f), int(r.top() + 2),
                       int(size.width() - sx - tick - 14 * f), int(r.height() - 4));
        DrawFittedText(p, tr, titles[i], int(21 * f),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, ink);
    };
    for (int i = 0; i < 13; ++i)
        if (i != raised)
            drawMark(i);
    if (raised >= 0)
        drawMark(raised);
    return Bgr(c);
}

// Builds the window frame source: a light face with a 36-pixel header band and a 2-pixel rule
// below it, a 4-pixel rounded outer border and a thin inner border 7 pixels in.
QImage FrameSource(QSize size)
{
    // Corners are 65 wide, the top band 125 high, the bottom band 65 high; rows
    // 65 to 125 and the middle columns repeat, so they carry no detail.
    QImage c = Canvas(size, QColor(250, 251, 254));
    QPainter p(&c);
    Begin(p);
    const qreal w = size.width(), h = size.height();
    p.fillRect(QRectF(0, 0, w, 36), QColor(206, 224, 244));
    p.fillRect(QRectF(0, 36, w, 2), QColor(150, 178, 214));
    p.setPen(QPen(Ink::Border, 4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2, 2, w - 4, h - 4), 14, 14);
    p.setPen(QPen(QColor(170, 196, 228), 2));
    p.drawRoundedRect(QRectF(7, 7, w - 14, h - 14), 10, 10);
    return Bgr(c);
}

// The hourglass is 60% of the card's height and sits 24 pixels in from the left. The text starts
// 12 pixels after it and keeps a 16-pixel right margin. The sizes here are not scaled.
ImagePair WaitPicture(QSize size)
{
    const QRectF r = CardRect(size, Look::Normal);
    return Shaped(size, RoundedPath(r, 18), 5, 5, 3, [&](QPainter& p) {
        p.setPen(QPen(Ink::Border, 3));
        p.setBrush(QColor(252, 253, 255));
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 16, 16);
        const qreal icon = r.height() * 0.6;
        Icon::Hourglass(p, QRectF(r.left() + 24, r.center().y() - icon / 2, icon, icon), Ink::Navy);
        DrawFittedText(p,
                       QRect(int(r.left() + 36 + icon), int(r.top()), int(r.width() - 52 - icon),
                             int(r.height())),
                       "Proszę czekać…", 34, Qt::AlignLeft | Qt::AlignVCenter, Ink::Navy);
    });
}

// The splash has a fixed 592 x 296 size that the build stores as the splash picture. The gradient
// covers the whole navy fill, and two white ellipses at alpha 22 show only faintly over it.
QImage PaintSplash()
{
    const QSize size(592, 296);
    QImage c = Canvas(size, QColor(0, 0, 128));
    QPainter p(&c);
    Begin(p);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(12, 30, 96));
    g.setColorAt(1, QColor(28, 70, 150));
    p.fillRect(QRect(QPoint(0, 0), size), g);
    // quiet speech bubbles
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawEllipse(QPointF(470, 70), 120, 90);
    p.drawEllipse(QPointF(540, 210), 70, 55);
    DrawFittedText(p, QRect(40, 48, 520, 110), "Loquena", 96, Qt::AlignLeft | Qt::AlignVCenter,
                   Qt::white);
    DrawFittedText(p, QRect(44, 156, 300, 44), "Część I", 34, Qt::AlignLeft | Qt::AlignVCenter,
                   QColor(255, 110, 96));
    DrawFittedText(p, QRect(44, 214, 520, 40), "Program do terapii mowy dla osób z afazją", 22,
                   Qt::AlignLeft | Qt::AlignVCenter, QColor(208, 222, 244), false);
    return Bgr(c);
}
