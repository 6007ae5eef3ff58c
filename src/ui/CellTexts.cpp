#include "CellTexts.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>

namespace {

// A screen of a wide grid's cells, about 1.5 KB each: scrolling a long list lays out again the texts
// it brings into view.
constexpr qsizetype kKeptTexts = 1024;

qint64 g_textsLaidOut = 0;

} // namespace

bool CellTexts::drawsAlone(const QStyleOptionViewItem &option)
{
    const auto others = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration
                        | QStyleOptionViewItem::WrapText;
    return !(option.features & others) && !(option.state & (QStyle::State_HasFocus | QStyle::State_Editing))
           && option.showDecorationSelected && option.textElideMode == Qt::ElideNone && !option.text.contains(u'\n')
           && !option.text.contains(QChar::LineSeparator);
}

// As the style draws an item: its background, then its text in its colour, inside a margin on
// either side, clipped to the cell.
void CellTexts::draw(QPainter *painter, const QStyleOptionViewItem &option, QStyle *style)
{
    painter->save();
    painter->setClipRect(option.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
    if (!option.text.isEmpty()) {
        QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
            group = QPalette::Inactive;
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
        const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
        const QTextLayout &layout = laidOut(option, textRect);
        const QSize laidSize(textRect.width(), int(layout.lineAt(0).height()));
        const Qt::Alignment vertical = option.displayAlignment & Qt::AlignVertical_Mask;
        layout.draw(painter, QPointF(textRect.x(), QStyle::alignedRect(option.direction, vertical, laidSize, textRect).top()));
    }
    painter->restore();
}

qint64 CellTexts::textsLaidOut()
{
    return g_textsLaidOut;
}

const QTextLayout &CellTexts::laidOut(const QStyleOptionViewItem &option, const QRect &textRect)
{
    const Key key{option.text, option.font, textRect.width(), int(option.displayAlignment), int(option.direction)};
    if (const auto kept = m_layouts.constFind(key); kept != m_layouts.cend())
        return **kept;
    if (m_layouts.size() >= kKeptTexts)
        m_layouts.clear();
    ++g_textsLaidOut;
    auto layout = std::make_shared<QTextLayout>(option.text, option.font);
    layout->setCacheEnabled(true); // keeps the shaped glyphs, which a layout otherwise lets go
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    layout->setTextOption(textOption);
    layout->beginLayout();
    layout->createLine().setLineWidth(textRect.width());
    layout->endLayout();
    return *m_layouts.insert(key, std::move(layout)).value();
}
