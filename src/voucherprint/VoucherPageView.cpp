/*
 * Paints a voucher page on screen by scaling its millimetre coordinates to pixels. showPage keeps
 * a pointer to the page, sizes the widget to the layout and places the attachment icon; each paint
 * then reads the page again, so a changed page needs a new repaint to show. Lines go down first
 * and the fixed texts cover them, with fields, extras, amounts and cells on top.
 */
#include "VoucherPageView.h"

#include "voucherprint/core/VoucherPage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include <cmath>

VoucherPageView::VoucherPageView(QWidget *parent)
    : QWidget(parent)
    , m_icon(new QToolButton(this))
{
    setObjectName(QStringLiteral("Picture2"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_icon->setObjectName(QStringLiteral("Image1"));
    m_icon->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    m_icon->setAutoRaise(true);
    m_icon->setToolTip(QStringLiteral("查看附件"));
    m_icon->hide();
}

double VoucherPageView::pixelsPerMillimetre() const
{
    // An inch is 25.4 mm, so at 96 dpi a millimetre is about 3.78 pixels.
    return logicalDpiX() / 25.4;
}

void VoucherPageView::showPage(const VoucherPage *page)
{
    m_page = page;
    const double scale = pixelsPerMillimetre();
    // Rounded up so that the far edges are not cut off: 210 mm at 96 dpi is 793.7 pixels and gives
    // 794.
    setFixedSize(int(std::ceil(page->layout.width * scale)), int(std::ceil(page->layout.height * scale)));
    if (page->attachmentIcon) {
        m_icon->move(int(page->attachmentIcon->x() * scale), int(page->attachmentIcon->y() * scale));
        m_icon->show();
    } else {
        m_icon->hide();
    }
    // The same page may come back with new contents and an unchanged size, and then only this call
    // brings a repaint.
    update();
}

void VoucherPageView::drawText(QPainter &p, const VoucherText &text, bool opaque) const
{
    if (!text.visible || text.text.isEmpty())
        return;
    const double scale = pixelsPerMillimetre();
    const QFontMetricsF metrics(text.font, this);
    double x = text.left * scale;
    if (text.rightAligned)
        x = (text.left + text.width) * scale - metrics.horizontalAdvance(text.text);
    const double y = text.top * scale;
    if (opaque)
        p.fillRect(QRectF(x, y, metrics.horizontalAdvance(text.text), metrics.height()), palette().base());
    p.setFont(text.font);
    // drawText places the baseline, while the page stores the top of the text, hence the added
    // ascent.
    p.drawText(QPointF(x, y + metrics.ascent()), text.text);
}

void VoucherPageView::paintEvent(QPaintEvent *)
{
    if (!m_page)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double scale = pixelsPerMillimetre();
    for (const LayoutLine &line : m_page->layout.lines) {
        // The pen width is used as it is, in pixels; only the coordinates are scaled.
        p.setPen(QPen(palette().color(QPalette::WindowText), line.width));
        p.drawLine(QPointF(line.x1 * scale, line.y1 * scale), QPointF(line.x2 * scale, line.y2 * scale));
    }
    p.setPen(palette().color(QPalette::Text));
    // Fixed texts hide the lines beneath them, as on the form; fields lie above them.
    for (const LayoutText &t : m_page->layout.texts)
        drawText(p, {t.text, t.left, t.top, 0, t.font.font(), true, false}, true);
    for (const VoucherText &field : m_page->fields)
        drawText(p, field, false);
    for (const VoucherText &extra : m_page->extras)
        drawText(p, extra, false);
    for (const VoucherText &amount : m_page->amounts)
        drawText(p, amount, false);
    for (const VoucherCell &cell : m_page->cells) {
        const PageMetrics::CellLines lines = PageMetrics::cellLines(cell);
        if (!lines.split) {
            drawText(p, cell.text, false);
            continue;
        }
        // Both halves are set in 9 point, the first half a millimetre below the cell's top and the
        // second one line height lower. printCell uses the same offsets, so a change here belongs
        // there too if screen and paper are to agree.
        VoucherText line = cell.text;
        line.font.setPointSizeF(9);
        line.top = cell.text.top + 0.5;
        line.text = lines.first;
        drawText(p, line, false);
        line.top += PageMetrics::height(line.font);
        line.text = lines.second;
        drawText(p, line, false);
    }
}
