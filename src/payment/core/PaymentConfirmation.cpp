#include "PaymentConfirmation.h"

#include "base/ProgramFolder.h"
#include "common/core/RecordNumber.h"
#include "db/BoundLists.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Recordset.h"

#include <QHash>

namespace PaymentConfirmation {

namespace {

const QString kSystemTitle = QStringLiteral("系统提示");

// Raised inside the transaction when a claim can no longer be paid; the transaction rolls back.
struct NotPayable
{
    QString message;
};

struct ClaimStamp
{
    QString slipNumber;
    QDate confirmedOn;
    QString counterAccount;
};

QString paymentMethod(PaymentPage page)
{
    switch (page) {
    case PaymentPage::Cash: return QStringLiteral("现金");
    case PaymentPage::Cheque: return QStringLiteral("支票");
    case PaymentPage::OnlineBank: return QStringLiteral("网上银行");
    }
    return {};
}

Outcome refusal(const QString &text, Dialogs::Icon icon = Dialogs::Icon::Information)
{
    return Outcome::refused(text, icon, kSystemTitle);
}

// Why the order cannot be written; nothing when it can.
std::optional<Outcome> whyNotReady(const PaymentOrder &order)
{
    if (order.counterAccount.isEmpty()) {
        return refusal(order.page == PaymentPage::Cheque ? QStringLiteral("请先选择用对应科目!")
                                                         : QStringLiteral("请先选择用友对应科目!"));
    }
    if (order.claims.isEmpty())
        return refusal(QStringLiteral("请先选择要支付的报销单!"));
    // Slip lines and bank files reach their claims only through the voucher number.
    for (const ClaimRow &claim : order.claims) {
        if (claim.voucherNumber.isEmpty())
            return refusal(QStringLiteral("报销单%1的凭证未打印，不能做支付处理").arg(claim.number));
    }
    return std::nullopt;
}

QVariant orNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// The columns of a page's slip lines: every line of one slip has the same.
QStringList slipLineColumns(PaymentPage page)
{
    QStringList columns{QStringLiteral("报销支付单编号"), QStringLiteral("凭证编号")};
    if (page != PaymentPage::Cheque)
        columns << QStringLiteral("银行") << QStringLiteral("卡号");
    columns << (page == PaymentPage::Cash ? QStringLiteral("姓名") : QStringLiteral("单位")) << QStringLiteral("金额");
    return columns;
}

QVariantList slipLine(PaymentPage page, const ClaimRow &claim, const QString &slipNumber)
{
    QVariantList line{slipNumber, claim.voucherNumber};
    const ClaimLists::Payee payee = ClaimLists::payeeOf(page, claim);
    if (page != PaymentPage::Cheque)
        line << orNull(payee.bank) << orNull(payee.account);
    // Only the cheque page stores a missing payee as NULL.
    line << (page == PaymentPage::Cheque ? orNull(payee.name) : QVariant(payee.name));
    line << QVariant::fromValue(claim.amount);
    return line;
}

void insertSlipLines(Connection &db, const PaymentOrder &order, const QString &slipNumber)
{
    QList<QVariantList> lines;
    lines.reserve(order.claims.size());
    for (const ClaimRow &claim : order.claims)
        lines.append(slipLine(order.page, claim, slipNumber));
    db.insertRows(QStringLiteral("报销支付确认清单"), slipLineColumns(order.page), lines);
}

RecordNumbering slipNumbering(const PaymentOrder &order)
{
    const QString method = paymentMethod(order.page);
    const int year = order.paymentDate.date().year();
    // A range of the date, which its index serves: the locked read holds that year's slips, not the table.
    return {QStringLiteral("报销支付确认单"), QStringLiteral("流水号"), QStringLiteral("报销支付单编号"),
            QStringLiteral("[支付方式] = ? AND [支付日期] >= ? AND [支付日期] < ?"),
            {method, QDate(year, 1, 1), QDate(year + 1, 1, 1)}, method + u'-' + QString::number(year) + u'-', 5};
}

// A second cashier confirming now waits at the serial read until we commit, so no slip number goes out twice.
RecordNumber takeSlipNumber(Connection &db, const PaymentOrder &order)
{
    return nextRecordNumber(db, slipNumbering(order));
}

Money totalOf(const QList<ClaimRow> &claims)
{
    Money total;
    for (const ClaimRow &claim : claims)
        total += claim.amount;
    return total;
}

void insertSlip(Connection &db, const PaymentOrder &order, const RecordNumber &slip)
{
    // The cheque page dates its slip at the moment of confirmation, not by its picker.
    const QDateTime paidAt = order.page == PaymentPage::Cheque ? QDateTime::currentDateTime() : order.paymentDate;
    db.insert(QStringLiteral("报销支付确认单"), {{QStringLiteral("报销支付单编号"), slip.number},
                                                {QStringLiteral("流水号"), slip.serial},
                                                {QStringLiteral("支付日期"), paidAt},
                                                {QStringLiteral("确认人"), order.confirmer},
                                                {QStringLiteral("支付方式"), paymentMethod(order.page)},
                                                {QStringLiteral("金额"), QVariant::fromValue(totalOf(order.claims))}});
}

// Why a claim our stamp missed cannot be paid, from its row as firstNotPayable() reads it.
QString whyNotPayable(const Recordset &claim)
{
    if (!claim.isNull(1))
        return QStringLiteral("已作废，不能支付");
    if (!claim.isNull(2))
        return QStringLiteral("已由支付单%1支付").arg(claim.text(3));
    if (claim.isNull(4) || claim.integer(4) != 0)
        return QStringLiteral("已被出纳退回");
    return QStringLiteral("未审批通过");
}

// The first of the claims, in list order, that our stamp did not reach, named with the reason.
NotPayable firstNotPayable(Connection &db, const QList<ClaimRow> &claims, const QString &slipNumber)
{
    QVariantList ids;
    for (const ClaimRow &claim : claims)
        ids.append(claim.id);
    Recordset rs = db.query(QStringLiteral("SELECT [报销单ID], [作废日期], [财务支付确认日期], [报销支付单编号], [出纳退回] "
                                           "FROM [报销单表] /* informs */ WHERE [报销单ID] IN (%1)")
                                .arg(placeholders(ids.size())),
                            ids);
    QHash<qint64, QString> reasons; // empty for a claim our stamp reached
    while (rs.next()) {
        const bool ours = !rs.isNull(2) && rs.text(3) == slipNumber;
        reasons.insert(rs.value(0).toLongLong(), ours ? QString() : whyNotPayable(rs));
    }
    for (const ClaimRow &claim : claims) {
        const QString reason = reasons.value(claim.id, QStringLiteral("已不存在"));
        if (!reason.isEmpty()) {
            return {QStringLiteral("报销单%1%2。\n本次支付确认没有写入任何数据，请刷新列表后重新选择。")
                        .arg(claim.number, reason)};
        }
    }
    return {QStringLiteral("报销单已有变动。\n本次支付确认没有写入任何数据，请刷新列表后重新选择。")};
}

// Only an approved claim that is still unpaid, not returned and not void is paid: one that is not
// leaves the count short, and the whole slip is refused.
void stampClaims(Connection &db, const QList<ClaimRow> &claims, const ClaimStamp &stamp)
{
    const QString head = QStringLiteral(
        "UPDATE [报销单表] SET [报销支付单编号] = ?, [财务支付确认日期] = ?, [用友对应科目] = ? "
        "WHERE [审批通过] = 1 AND [审批日期] IS NOT NULL AND [财务支付确认日期] IS NULL AND [出纳退回] = 0 "
        "AND [作废日期] IS NULL AND [报销单ID] IN (%1)");
    forEachChunk(claims, itemsPerStatement(1, 3), [&](const QList<ClaimRow> &chunk) {
        QVariantList values{stamp.slipNumber, stamp.confirmedOn, stamp.counterAccount};
        for (const ClaimRow &claim : chunk)
            values.append(claim.id);
        if (db.execute(head.arg(placeholders(chunk.size())), values) != chunk.size())
            throw firstNotPayable(db, chunk, stamp.slipNumber);
    });
}

void stampContractPayments(Connection &db, const QList<ClaimRow> &claims, const QString &slipNumber)
{
    QVariantList numbers;
    for (const ClaimRow &claim : claims) {
        if (claim.type == QStringLiteral("合同付款"))
            numbers.append(claim.number);
    }
    // 合同付款记录.凭证编号 holds the paying claim's number, not a voucher number.
    forEachChunk(numbers, itemsPerStatement(1, 1), [&](const QVariantList &chunk) {
        db.execute(QStringLiteral("UPDATE [合同付款记录] SET [支付确认单编号] = ? WHERE [凭证编号] IN (%1)")
                       .arg(placeholders(chunk.size())),
                   QVariantList{slipNumber} + chunk);
    });
}

// The claims a cost-sharing generated are paid with the claim they share, once for the whole slip.
// One that is void or already paid keeps what it has. The sharings read decide what is stamped, so
// they are held till the commit.
void stampSharedClaims(Connection &db, const ClaimStamp &stamp)
{
    db.execute(QStringLiteral(
                   "UPDATE [报销单表] SET [报销支付单编号] = ?, [财务支付确认日期] = ?, [用友对应科目] = ? "
                   "WHERE [财务支付确认日期] IS NULL AND [作废日期] IS NULL AND [报销单编号] IN ("
                   "SELECT [分摊单明细表].[报销单编号] FROM [分摊单明细表] WITH (UPDLOCK, HOLDLOCK) "
                   "INNER JOIN [分摊单表] WITH (UPDLOCK, HOLDLOCK) "
                   "ON [分摊单表].[分摊单编号] = [分摊单明细表].[分摊单编号] "
                   "WHERE [分摊单表].[报销单ID] IN ("
                   "SELECT [报销单ID] FROM [报销单表] WITH (UPDLOCK, HOLDLOCK) WHERE [报销支付单编号] = ?))"),
               {stamp.slipNumber, stamp.confirmedOn, stamp.counterAccount, stamp.slipNumber});
}

QString writeSlip(Connection &db, const PaymentOrder &order)
{
    Transaction transaction(db);
    const RecordNumber slip = takeSlipNumber(db, order);
    insertSlip(db, order, slip);
    const ClaimStamp stamp{slip.number, QDate::currentDate(), order.counterAccount};
    insertSlipLines(db, order, slip.number);
    stampClaims(db, order.claims, stamp);
    stampContractPayments(db, order.claims, slip.number);
    stampSharedClaims(db, stamp);
    transaction.commit();
    return slip.number;
}

// The confirmation's own failure text: the user is told that nothing was written.
Outcome failure(const DbError &error)
{
    return Outcome::refused({QStringLiteral("支付确认失败，本次没有写入任何数据。\n错误号：%1\n错误描述：%2")
                                 .arg(error.number())
                                 .arg(error.description()),
                             Dialogs::Buttons::Ok, Dialogs::Icon::Critical, QStringLiteral("提示")});
}

// The payment's file is written by the page's own button: a folder that cannot take it does not
// hold the payment back, and is said at once with how to write the file once it is mended.
QString fileNoteFor(const QString &slip)
{
    const QString folder = ProgramFolder::whyUnusable();
    if (folder.isEmpty())
        return {};
    return QStringLiteral("支付单 %1 已经保存，但程序文件夹现在不能写入它的付款文件。\n%2\n"
                          "解决后，在支付窗口的这一页按生成付款文件的按钮，即可写这个文件。")
        .arg(slip, folder);
}

} // namespace

Result confirm(Connection &connection, const PaymentOrder &order, const std::function<void()> &beforeWriting)
{
    if (const std::optional<Outcome> refused = whyNotReady(order))
        return {*refused, {}, {}};
    if (beforeWriting)
        beforeWriting();
    try {
        const QString slip = writeSlip(connection, order);
        return {Outcome::done(), slip, fileNoteFor(slip)};
    } catch (const NotPayable &notPayable) {
        return {refusal(notPayable.message, Dialogs::Icon::Warning), {}, {}};
    } catch (const MoneyOverflow &) {
        return {refusal(MoneyOverflow::message(), Dialogs::Icon::Warning), {}, {}};
    } catch (const DbError &error) {
        return {failure(error), {}, {}};
    }
}

} // namespace PaymentConfirmation
