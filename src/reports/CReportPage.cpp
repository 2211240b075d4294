/*
 * Draws flowing report content top to bottom on a paged device through one painter, keeping a
 * running y position and starting new pages as content runs out of room. Paragraph, Block and the
 * table calls (BeginTable, Row, EndTable) all go through Ensure, which breaks the page and, inside
 * a table, repeats the header. Sizes are given in points and converted through the device's
 * resolution. Footers are drawn on page change and in the destructor, so the object must be
 * destroyed before the device's output is used.
 */
#include "reports/CReportPage.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QTextLayout>
#include <cmath>

CReportPage::CReportPage(QPagedPaintDevice* device, const QString& footer)
    : m_device(device), m_footer(footer)
{
    if (!m_painter.begin(device))
        return;
    // Device units per screen pixel: at 300 dpi this is 3.125.
    m_unit = device->logicalDpiX() / 96.0;
    const QRect page = device->pageLayout().paintRectPixels(device->logicalDpiX());
    // The painter's origin is the printable area's corner.
    m_area = QRectF(0, 0, page.width(), page.height() - Points(16));
    m_y = m_area.top();
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
}

CReportPage::~CReportPage()
{
    // No footer or end when begin failed in the constructor.
    if (!Active())
        return;
    Footer();
    m_painter.end();
}

qreal CReportPage::Points(qreal points) const
{
    // For example, 10 points at 300 dpi gives 41.67 units, which Font rounds to a pixel size of
    // 42.
    return points * m_device->logicalDpiY() / 72.0;
}

QFont CReportPage::Font(qreal points, bool bold) const
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(1, int(std::lround(Points(points)))));
    font.setBold(bold);
    return font;
}

void CReportPage::Footer()
{
    const QFont font = Font(8);
    m_painter.setFont(font);
    m_painter.setPen(Qt::black);
    const QString number = QStringLiteral("strona %1").arg(m_page);
    const QFontMetricsF metrics(font);
    // The footer starts 6 points below the content area, inside the 16 points kept for it.
    const qreal top = m_area.bottom() + Points(6);
    const qreal numberWidth = metrics.horizontalAdvance(number);
    // The footer text is cut short with an ellipsis so that it leaves the page number's width plus
    // a 12-point gap.
    const QString left =
        metrics.elidedText(m_footer, Qt::ElideRight, m_area.width() - numberWidth - Points(12));
    m_painter.drawText(QRectF(0, top, m_area.width(), metrics.height()),
                       Qt::AlignLeft | Qt::AlignTop, left);
    m_painter.drawText(QRectF(0, top, m_area.width(), metrics.height()),
                       Qt::AlignRight | Qt::AlignTop, number);
}

void CReportPage::NewPage()
{
    // The footer must be drawn before newPage, while the painter is still on the page that is
    // ending.
    Footer();
    m_device->newPage();
    ++m_page;
    m_y = m_area.top();
    if (m_inTable)
        DrawRow(m_header, m_headerFont, true, true);
}

bool CReportPage::Ensure(qreal height)
{
    // No break when the content fits. There is also no break at the top of a page, or just below a
    // repeated table header, because a new page would gain nothing; something taller than the page
    // is then drawn past the bottom. Returns true only when a new page was started.
    if (m_y + height <= m_area.bottom() || m_y <= m_area.top() + (m_inTable ? m_rowHeight : 0))
        return false;
    NewPage();
    return true;
}

void CReportPage::Space(qreal points)
{
    m_y += Points(points);
}

void CReportPage::Paragraph(const QString& text, const QFont& font, qreal spaceAfter)
{
    QString shown = text;
    // QTextLayout breaks lines at a line separator, so embedded newlines stay inside one wrapped
    // paragraph.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font, m_device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(m_area.width());
    layout.endLayout();
    m_painter.setPen(Qt::black);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        Ensure(line.height());
        // Subtracting the line's offset within the layout places this line at the current y.
        // Because each line is checked on its own, a paragraph can continue on the next page.
        line.draw(&m_painter, QPointF(m_area.left(), m_y - line.y()));
        m_y += line.height();
    }
    Space(spaceAfter);
}

void CReportPage::Block(qreal height, const std::function<void(QPainter&, const QRectF&)>& paint)
{
    Ensure(height);
    // Save and restore keep pen and font changes made by the callback from leaking into later
    // drawing.
    m_painter.save();
    paint(m_painter, QRectF(m_area.left(), m_y, m_area.width(), height));
    m_painter.restore();
    m_y += height;
}

void CReportPage::BeginTable(const std::vector<qreal>& shares, const QStringList& header,
                             const QFont& font, const QFont& headerFont)
{
    m_columns = shares;
    m_header = header;
    m_tableFont = font;
    m_headerFont = headerFont;
    // The row height comes from the taller of the two fonts plus 3 points of padding.
    m_rowHeight =
        std::max(QFontMetricsF(font).height(), QFontMetricsF(headerFont).height()) + Points(3);
    // The header and at least one row stay together.
    Ensure(2 * m_rowHeight);
    // Set only after Ensure, so a break there does not draw the header twice; the header is drawn
    // once, just below.
    m_inTable = true;
    DrawRow(m_header, m_headerFont, true, true);
}

void CReportPage::Row(const QStringList& cells, bool shaded, const QString& carried)
{
    // A row moved to a new page shows the carried text in place of an empty first cell.
    if (Ensure(m_rowHeight) && !cells.isEmpty() && cells.front().isEmpty() && !carried.isEmpty()) {
        QStringList shown = cells;
        shown.front() = carried;
        DrawRow(shown, m_tableFont, shaded, false);
        return;
    }
    DrawRow(cells, m_tableFont, shaded, false);
}

void CReportPage::EndTable()
{
    // Clearing the flag stops NewPage from repeating this table's header.
    m_inTable = false;
    Space(6);
}

void CReportPage::DrawRow(const QStringList& cells, const QFont& font, bool shaded, bool header)
{
    if (shaded)
        m_painter.fillRect(QRectF(m_area.left(), m_y, m_area.width(), m_rowHeight),
                           header ? QColor(210, 210, 210) : QColor(238, 238, 238));
    m_painter.setFont(font);
    m_painter.setPen(Qt::black);
    const QFontMetricsF metrics(font);
    const qreal pad = Points(2);
    qreal x = m_area.left();
    // Cells beyond the defined columns are ignored, and missing cells leave their columns blank.
    for (int c = 0; c < int(m_columns.size()) && c < cells.size(); ++c) {
        const qreal width = m_columns[c] * m_area.width();
        const QString text = metrics.elidedText(cells[c], Qt::ElideRight, width - 2 * pad);
        // The first column is text, the others figures.
        const Qt::Alignment align = c == 0 ? Qt::AlignLeft : Qt::AlignRight;
        m_painter.drawText(QRectF(x + pad, m_y, width - 2 * pad, m_rowHeight),
                           align | Qt::AlignVCenter, text);
        x += width;
    }
    if (header) {
        // The line under the header is one screen pixel wide.
        m_painter.setPen(QPen(Qt::black, m_unit));
        m_painter.drawLine(QPointF(m_area.left(), m_y + m_rowHeight),
                           QPointF(m_area.right(), m_y + m_rowHeight));
    }
    m_y += m_rowHeight;
}
