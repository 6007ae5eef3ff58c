#include "ClaimDetailPanel.h"

#include "PaymentDesk.h"
#include "platform/DateText.h"
#include "platform/DraggablePanel.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/Money.h"
#include "platform/Twips.h"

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

void keepMinimumHeight(FlexGrid *grid, int row)
{
    if (grid->rowHeight(row) < kMinRowHeight)
        grid->setRowHeight(row, kMinRowHeight);
}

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
    titleLabel = new QLabel(QStringLiteral("报销单明细"), this);
    titleLabel->setObjectName(QStringLiteral("Label5(0)"));
    titleLabel->setGeometry(twipsRect(45, 60, 900, 255));
    closeIcon = new QToolButton(this);
    closeIcon->setObjectName(QStringLiteral("Image5(0)"));
    closeIcon->setIcon(panelCloseIcon());
    closeIcon->setAutoRaise(true);
    closeIcon->setGeometry(twipsRect(12990, 60, 495, 255));
    lineGrid = new FlexGrid(this);
    lineGrid->setObjectName(QStringLiteral("MSFlexGrid4"));
    lineGrid->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    lineGrid->setGeometry(twipsRect(30, 495, 13485, 6540));
    setFormatString(lineGrid, QStringLiteral("^序 |<报销部门                   |<报销人或对方单位                |<报销日期    |<摘要                                          |>不含税金额 |>税额            |>报销金额          |>附件|"));
    lineGrid->setColWidth(lineGrid->cols() - 1, 0);
    for (int c = 0; c < lineGrid->cols(); ++c)
        lineGrid->setFixedAlignment(c, FlexGrid::CenterCenter);
    lineGrid->setRows(1);
    keepMinimumHeight(lineGrid, 0);
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("Command24"));
    closeButton->setGeometry(twipsRect(11955, 7185, 1140, 345));
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);
    connect(closeIcon, &QToolButton::clicked, this, &QWidget::hide);
    makeDraggable(this);
    hide();
}

void ClaimDetailPanel::LoadClaimDetail(const ClaimDetail &detail)
{
    const ClaimRow &claim = detail.claim;
    const QStringList claimCells = {claim.department, ClaimLists::payeeOf(detail.page, claim).name,
                                    shortDateTime(claim.claimDate)};
    FlexGrid *grid = lineGrid;
    grid->setRows(1);
    grid->setRedraw(false);
    Money sums[3];
    for (const ClaimDetailLine &line : detail.lines) {
        const int row = grid->rows();
        grid->setRows(row + 1);
        grid->setRow(row);
        keepMinimumHeight(grid, row);
        const Money values[3] = {shownAmount(line.amountWithoutTax), shownAmount(line.tax),
                                 shownAmount(line.amountWithoutTax) + shownAmount(line.tax)};
        const QStringList cells = QStringList{QString::number(row)} + claimCells
                                  + QStringList{line.summary, amountText(line.amountWithoutTax), amountText(line.tax),
                                                values[2].toString(2)};
        for (int c = 0; c < cells.size(); ++c)
            grid->setTextMatrix(row, c, cells[c]);
        grid->setCellPicture(row, 8, paperClip());
        for (int i = 0; i < 3; ++i)
            sums[i] += values[i];
    }
    m_claimId = claim.id;
    m_claimType = claim.type;
    m_lines = detail.lines;
    grid->setRedraw(true);

    const int total = grid->rows();
    grid->setRows(total + 1);
    keepMinimumHeight(grid, total);
    grid->setTextMatrix(total, 1, QStringLiteral("合计"));
    for (int i = 0; i < 3; ++i)
        grid->setTextMatrix(total, 5 + i, sums[i].toString(2));
}
