#include "ClaimPageGrid.h"

#include "MarkPictures.h"
#include "ui/ColumnWidths.h"
#include "base/DateText.h"
#include "ui/FlexGrid.h"
#include "ui/TypedList.h"

#include <QFontMetrics>

namespace ClaimPageGrid {

namespace {

const QColor kTint(208, 248, 255);
const QString kMore = QStringLiteral("…");
// The layout ends in three untitled columns; they stay hidden and empty.
constexpr int kTrailingColumns = 3;

// Column 9 as the page writes it: two decimals on the cash page, plain on the others.
QString amountText(PaymentPage page, const Money &amount)
{
    return page == PaymentPage::Cash ? amount.toString(2) : amount.toPlainString();
}

using TextField = QString ClaimRow::*;

// The payee columns after 报销部门, page by page.
QList<TextField> payeeFields(PaymentPage page)
{
    switch (page) {
    case PaymentPage::Cash:
        return {&ClaimRow::claimant, &ClaimRow::cardBank, &ClaimRow::cardKind, &ClaimRow::cardNumber};
    case PaymentPage::Cheque:
        return {&ClaimRow::otherParty};
    case PaymentPage::OnlineBank:
        return {&ClaimRow::otherParty, &ClaimRow::otherPartyBank, &ClaimRow::otherPartyAccount};
    }
    return {};
}

// The page's columns: marks drawn from the claim's booleans, odd rows tinted
// from the voucher number to the last shown column.
QList<ListColumn<ClaimRow>> columns(PaymentPage page)
{
    using Column = ListColumn<ClaimRow>;
    const auto tint = [](const ClaimRow &, int index) { return index % 2 == 0 ? kTint : QColor(); };
    const auto shown = [&tint](std::function<QString(const ClaimRow &)> text) {
        return Column{{}, std::move(text), {}, tint};
    };
    QList<Column> list{Column::numbering({})};
    if (page == PaymentPage::Cheque)
        list.append({{}, [](const ClaimRow &c) { return c.payMark ? kChequePayMark : QString(); }, {}, {}, false});
    else
        list.append({{}, {}, [](const ClaimRow &c) { return c.payMark ? MarkPictures::payOn() : MarkPictures::payOff(); }, {}, false});
    list.append({{}, {}, [](const ClaimRow &c) { return c.printMark ? MarkPictures::printOn() : MarkPictures::printOff(); }, {}, false});
    list.append(shown([](const ClaimRow &c) { return c.voucherNumber; }));
    list.append(shown([](const ClaimRow &c) { return c.summary; }));
    list.append(shown([](const ClaimRow &c) { return shortDateTime(c.claimDate); }));
    list.append(shown([](const ClaimRow &c) { return c.approvalDate.toString(QStringLiteral("yyyy/MM/dd")); }));
    list.append(shown([](const ClaimRow &c) { return c.amountWithoutTax.toString(2); }));
    list.append(shown([](const ClaimRow &c) { return c.tax.toString(2); }));
    list.append(shown([page](const ClaimRow &c) { return amountText(page, c.amount); }));
    list.append(shown([](const ClaimRow &c) { return c.department; }));
    for (TextField field : payeeFields(page))
        list.append(shown([field](const ClaimRow &c) { return c.*field; }));
    list.append(shown([](const ClaimRow &) { return kMore; }));
    for (int i = 0; i < kTrailingColumns; ++i)
        list.append(Column::blank());
    return list;
}

} // namespace

QString formatString(PaymentPage page)
{
    switch (page) {
    case PaymentPage::Cash:
        return QStringLiteral("序  |选择|打印|<凭证编号     |<摘要                    |<报销日期    |<批准日期    |>不含税金额 |>税额          |>报销金额    |<报销部门          |<报销人  |<开户银行  |<银行卡类别|<银行卡帐号      |^查看 |||");
    case PaymentPage::Cheque:
        return QStringLiteral("序  |选择|打印|<凭证编号     |<摘要                    |<报销日期    |<批准日期    |>不含税金额 |>税额        |>报报销金额    |<报销部门          |<对方单位                         |^查看 |||");
    case PaymentPage::OnlineBank:
        return QStringLiteral("序  |选择|打印|<凭证编号     |<摘要                    |<报销日期     |<批准日期     |>不含税金额 |>税额        |>报销金额      |<报销部门          |<对方单位名称         |<开户银行  |<银行帐号  |^查看 |||");
    }
    return {};
}

std::shared_ptr<ClaimList> show(FlexGrid *grid, PaymentPage page, const Rows<ClaimRow> &claims)
{
    grid->setRedraw(false);
    const auto list = makeTypedList(claims, columns(page));
    list->show(grid);
    grid->setRow(grid->rows() - 1);
    grid->setRedraw(true);
    return list;
}

void widenToVoucherNumber(FlexGrid *grid, int index)
{
    const QFontMetrics metrics(grid->font());
    widenToRow(grid, index + 1, ClaimColumn::VoucherNumber, ClaimColumn::VoucherNumber, metrics, 90);
}

} // namespace ClaimPageGrid
