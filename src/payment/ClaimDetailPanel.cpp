#include "ClaimDetailPanel.h"

#include "payment/core/PaymentDocument.h"
#include "base/DateText.h"
#include "ui/DraggablePanel.h"
#include "ui/PanelFocus.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "base/Money.h"
#include "ui/PlainColumns.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {

const QPixmap &paperClip()
{
    static const QPixmap clip = [] {
        QPixmap pixmap(17, 22);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(110, 110, 110), 1.6));
        p.drawRoundedRect(QRectF(5, 1.5, 7, 18), 3.5, 3.5);
        p.drawLine(QPointF(8.5, 5), QPointF(8.5, 15));
        return pixmap;
    }();
    return clip;
}

// Rows shorter than this, in twips, crowd the grid's font.
constexpr int kMinRowHeight = 350;
constexpr int kAttachmentColumn = 8; // the paper clip

// An amount as its cell shows it: to the cent, empty when Null.
QString amountText(const std::optional<Money> &amount)
{
    return amount ? amount->toString(2) : QString();
}

// What the total row adds for a cell: the amount to the cent shown, 0 for an empty cell.
Money shownAmount(const std::optional<Money> &amount)
{
    return amount ? amount->rounded(2) : Money();
}

// The line's 报销金额: the cents shown of its amount and its tax.
Money lineTotal(const ClaimDetailLine &line)
{
    return shownAmount(line.amountWithoutTax) + shownAmount(line.tax);
}

// The lines' columns, at the widths of the grid's layout; the claim's own cells repeat on every line.
QList<ListColumn<ClaimDetailLine>> columns(const ClaimDetail &detail)
{
    using Line = ClaimDetailLine;
    const ClaimRow &claim = detail.claim;
    const QStringList claimCells = {claim.department, ClaimLists::payeeOf(detail.page, claim).name};
    QList<ListColumn<Line>> list{PlainColumns::numbering<Line>()};
    for (const QString &cell : claimCells)
        list.append(PlainColumns::text<Line>([cell](const Line &) { return cell; }));
    // The claim date, with its time of day when it has one, is wider than its heading.
    const QString claimDate = shortDateTime(claim.claimDate);
    list.append({{}, [claimDate](const Line &) { return claimDate; }});
    list.append(PlainColumns::text<Line>([](const Line &line) { return line.summary; }));
    const auto amount = [](const std::function<std::optional<Money>(const Line &)> &of) {
        ListColumn<Line> column = PlainColumns::text<Line>([of](const Line &line) { return amountText(of(line)); });
        column.total = [of](const Line &line) { return shownAmount(of(line)); };
        return column;
    };
    list.append(amount([](const Line &line) { return line.amountWithoutTax; }));
    list.append(amount([](const Line &line) { return line.tax; }));
    list.append(amount([](const Line &line) { return lineTotal(line); }));
    ListColumn<Line> clip = ListColumn<Line>::blank();
    clip.picture = [](const Line &) { return paperClip(); };
    list.append(clip);
    list.append(ListColumn<Line>::blank()); // the line id's place, hidden
    return list;
}

} // namespace

QIcon panelCloseIcon()
{
    QPixmap pixmap(33, 17);
    pixmap.fill(QColor(200, 40, 40));
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(12, 4, 20, 12);
    p.drawLine(20, 4, 12, 12);
    return QIcon(pixmap);
}

ClaimDetailPanel::ClaimDetailPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Picture5"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    resize(twipsToPixels(13590), twipsToPixels(7650));
    auto *title = new QLabel(QStringLiteral("报销单明细"), this);
    title->setObjectName(QStringLiteral("Label5(0)"));
    title->setGeometry(twipsRect(45, 60, 900, 255));
    auto *closeIcon = new QToolButton(this);
    closeIcon->setObjectName(QStringLiteral("Image5(0)"));
    closeIcon->setIcon(panelCloseIcon());
    closeIcon->setAutoRaise(true);
    closeIcon->setGeometry(twipsRect(12990, 60, 495, 255));
    m_lineGrid = new FlexGrid(this);
    m_lineGrid->setObjectName(QStringLiteral("MSFlexGrid4"));
    m_lineGrid->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    m_lineGrid->setGeometry(twipsRect(30, 495, 13485, 6540));
    setFormatString(m_lineGrid, QStringLiteral("^序 |<报销部门                   |<报销人或对方单位                |<报销日期    |<摘要                                          |>不含税金额 |>税额            |>报销金额          |>附件|"));
    m_lineGrid->setColWidth(m_lineGrid->cols() - 1, 0);
    centreHeadings(m_lineGrid);
    m_lineGrid->setRows(1);
    m_lineGrid->setRowHeightMin(kMinRowHeight);
    auto *closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("Command24"));
    closeButton->setGeometry(twipsRect(11955, 7185, 1140, 345));
    connect(m_lineGrid, &FlexGrid::clicked, this, [this] {
        const int row = m_lineGrid->row();
        if (onPressed)
            onPressed();
        m_lineGrid->setRow(row);
        m_lineGrid->setCol(0);
        m_lineGrid->setColSel(m_lineGrid->cols() - 3);
    });
    // The keys leave the cell they are on current, out of the fixed column.
    for (auto pressed : {&FlexGrid::tickKeyPressed, &FlexGrid::returnPressed}) {
        connect(m_lineGrid, pressed, this, [this] {
            if (onPressed)
                onPressed();
        });
    }
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);
    connect(closeIcon, &QToolButton::clicked, this, &QWidget::hide);
    makeDraggable(this);
    takeFocusWhileShown(this, m_lineGrid, closeButton);
    hide();
}

void ClaimDetailPanel::LoadClaimDetail(const ClaimDetail &detail)
{
    // The old lines leave the grid before the sums: a sum out of range throws, and the
    // grid must not be left showing lines whose 报销金额 cannot be added up.
    m_lineGrid->setRows(1);
    m_lines.reset();
    const auto lines = makeTypedList(detail.lines, columns(detail));
    lines->addTotalsRow(1);
    m_lines = lines;
    m_lines->show(m_lineGrid);
    if (m_lines->size() > 0)
        m_lineGrid->setRow(m_lines->size());
}

void ClaimDetailPanel::followPress(const std::function<void(const ClaimDetailLine &line)> &openAttachments)
{
    const int row = m_lineGrid->row();
    // Line rows carry the paper clip; the total row has none.
    if (m_lineGrid->col() == kAttachmentColumn && m_lines && row >= 1 && row <= m_lines->size())
        openAttachments(m_lines->row(row - 1));
}
