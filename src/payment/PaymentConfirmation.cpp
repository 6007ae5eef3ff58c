#include "PaymentConfirmation.h"

#include "MarkPictures.h"
#include "common/RecordNumber.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/Money.h"
#include "session/DbConnection.h"

#include <QList>

namespace {

// Payee columns after the department; the lists place them per page.
constexpr int kPayeeColumn = 11;
constexpr int kBankColumn = 12;
constexpr int kOnlineAccountColumn = 13;
constexpr int kCashCardColumn = 14;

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

QString noCounterAccountMessage(PaymentPage page)
{
    return page == PaymentPage::Cheque ? QStringLiteral("请先选择用对应科目!") : QStringLiteral("请先选择用友对应科目!");
}

void tell(const PaymentRequest &request, const QString &text, Dialogs::Icon icon = Dialogs::Icon::Information)
{
    Dialogs::message(text, Dialogs::Buttons::Ok, icon, kSystemTitle, request.parent);
}

bool isMarkedForPayment(const PaymentRequest &request, int row)
{
    if (request.page == PaymentPage::Cheque)
        return !request.grid->textMatrix(row, ClaimColumn::PayMark).isEmpty();
    return request.grid->cellPictureKey(row, ClaimColumn::PayMark) == MarkPictures::payOn().cacheKey();
}

QList<int> markedRows(const PaymentRequest &request)
{
    QList<int> rows;
    for (int row = 1; row < request.grid->rows(); ++row) {
        if (isMarkedForPayment(request, row))
            rows.append(row);
    }
    return rows;
}

QString cell(const PaymentRequest &request, int row, int col)
{
    return request.grid->textMatrix(row, col);
}

QString claimNumberOf(const PaymentRequest &request, int row)
{
    return cell(request, row, request.grid->cols() - 3);
}

QString claimTypeOf(const PaymentRequest &request, int row)
{
    return cell(request, row, request.grid->cols() - 2);
}

qint64 claimIdOf(const PaymentRequest &request, int row)
{
    return cell(request, row, request.grid->cols() - 1).toLongLong();
}

Money amountOf(const PaymentRequest &request, int row)
{
    return Money::parse(cell(request, row, ClaimColumn::Amount)).value_or(Money());
}

// Slip lines and bank files reach their claims only through the voucher number.
bool allHaveVoucherNumbers(const PaymentRequest &request, const QList<int> &rows)
{
    for (int row : rows) {
        if (cell(request, row, ClaimColumn::VoucherNumber).isEmpty()) {
            tell(request, QStringLiteral("报销单%1的凭证未打印，不能做支付处理").arg(claimNumberOf(request, row)));
            return false;
        }
    }
    return true;
}

bool isReady(const PaymentRequest &request, const QList<int> &rows)
{
    if (request.counterAccount.isEmpty()) {
        tell(request, noCounterAccountMessage(request.page));
        return false;
    }
    if (rows.isEmpty()) {
        tell(request, QStringLiteral("请先选择要支付的报销单!"));
        return false;
    }
    return allHaveVoucherNumbers(request, rows);
}

QVariant orNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

Connection::Columns slipLine(const PaymentRequest &request, int row, const QString &slipNumber)
{
    Connection::Columns line{{QStringLiteral("报销支付单编号"), slipNumber},
                             {QStringLiteral("凭证编号"), cell(request, row, ClaimColumn::VoucherNumber)}};
    const QString payee = cell(request, row, kPayeeColumn);
    switch (request.page) {
    case PaymentPage::Cash:
        line.push_back({QStringLiteral("银行"), orNull(cell(request, row, kBankColumn))});
        line.push_back({QStringLiteral("卡号"), orNull(cell(request, row, kCashCardColumn))});
        line.push_back({QStringLiteral("姓名"), payee});
        break;
    case PaymentPage::Cheque:
        line.push_back({QStringLiteral("单位"), orNull(payee)});
        break;
    case PaymentPage::OnlineBank:
        line.push_back({QStringLiteral("银行"), orNull(cell(request, row, kBankColumn))});
        line.push_back({QStringLiteral("卡号"), orNull(cell(request, row, kOnlineAccountColumn))});
        line.push_back({QStringLiteral("单位"), payee});
        break;
    }
    line.push_back({QStringLiteral("金额"), QVariant::fromValue(amountOf(request, row))});
    return line;
}

RecordNumbering slipNumbering(const PaymentRequest &request)
{
    const QString method = paymentMethod(request.page);
    const QString year = QString::number(request.paymentDate.date().year());
    return {QStringLiteral("报销支付确认单"), QStringLiteral("流水号"), QStringLiteral("报销支付单编号"),
            QStringLiteral("[支付方式] = ? AND LEFT(CONVERT(varchar(8), [支付日期], 112), 4) = ?"),
            {method, year}, method + u'-' + year + u'-', 5};
}

RecordNumber takeSlipNumber(Connection &db, const PaymentRequest &request)
{
    // A second cashier confirming now waits here until we commit, so no slip number goes out twice.
    db.exists(QStringLiteral("SELECT TOP 1 [ID] FROM [报销支付确认单] WITH (UPDLOCK, HOLDLOCK, TABLOCK)"));
    return nextRecordNumber(db, slipNumbering(request));
}

void insertSlip(Connection &db, const PaymentRequest &request, const RecordNumber &slip, Money total)
{
    // The cheque page dates its slip at the moment of confirmation, not by its picker.
    const QDateTime paidAt = request.page == PaymentPage::Cheque ? QDateTime::currentDateTime()
                                                                 : request.paymentDate;
    db.insert(QStringLiteral("报销支付确认单"), {{QStringLiteral("报销支付单编号"), slip.number},
                                                {QStringLiteral("流水号"), slip.serial},
                                                {QStringLiteral("支付日期"), paidAt},
                                                {QStringLiteral("确认人"), request.confirmer},
                                                {QStringLiteral("支付方式"), paymentMethod(request.page)},
                                                {QStringLiteral("金额"), QVariant::fromValue(total)}});
}

QString whyNotPayable(Connection &db, qint64 claimId)
{
    Recordset claim = db.query(QStringLiteral("SELECT [作废日期], [财务支付确认日期], [报销支付单编号], [出纳退回] "
                                              "FROM [报销单表] WHERE [报销单ID] = ?"),
                               {claimId});
    if (!claim.next())
        return QStringLiteral("已不存在");
    if (!claim.isNull(QStringLiteral("作废日期")))
        return QStringLiteral("已作废，不能支付");
    if (!claim.isNull(QStringLiteral("财务支付确认日期")))
        return QStringLiteral("已由支付单%1支付").arg(claim.text(QStringLiteral("报销支付单编号")));
    if (claim.isNull(QStringLiteral("出纳退回")) || claim.integer(QStringLiteral("出纳退回")) != 0)
        return QStringLiteral("已被出纳退回");
    return QStringLiteral("未审批通过");
}

// Only an approved claim that is still unpaid, not returned and not void is paid.
void stampClaim(Connection &db, const PaymentRequest &request, int row, const ClaimStamp &stamp)
{
    const qint64 claimId = claimIdOf(request, row);
    const int changed = db.execute(
        QStringLiteral("UPDATE [报销单表] SET [报销支付单编号] = ?, [财务支付确认日期] = ?, [用友对应科目] = ? "
                       "WHERE [报销单ID] = ? AND [审批通过] = 1 AND [审批日期] IS NOT NULL "
                       "AND [财务支付确认日期] IS NULL AND [出纳退回] = 0 AND [作废日期] IS NULL"),
        {stamp.slipNumber, stamp.confirmedOn, stamp.counterAccount, claimId});
    if (changed != 1) {
        throw NotPayable{QStringLiteral("报销单%1%2。\n本次支付确认没有写入任何数据，请刷新列表后重新选择。")
                             .arg(claimNumberOf(request, row), whyNotPayable(db, claimId))};
    }
}

void stampContractPayments(Connection &db, const PaymentRequest &request, int row, const QString &slipNumber)
{
    if (claimTypeOf(request, row) != QStringLiteral("合同付款"))
        return;
    // 合同付款记录.凭证编号 holds the paying claim's number, not a voucher number.
    db.execute(QStringLiteral("UPDATE [合同付款记录] SET [支付确认单编号] = ? WHERE [凭证编号] = ?"),
               {slipNumber, claimNumberOf(request, row)});
}

// The claims a cost-sharing generated are paid with the claim they share, once for the whole slip.
// One that is void or already paid keeps what it has.
void stampSharedClaims(Connection &db, const ClaimStamp &stamp)
{
    db.execute(QStringLiteral(
                   "UPDATE [报销单表] SET [报销支付单编号] = ?, [财务支付确认日期] = ?, [用友对应科目] = ? "
                   "WHERE [财务支付确认日期] IS NULL AND [作废日期] IS NULL AND [报销单编号] IN ("
                   "SELECT [分摊单明细表].[报销单编号] FROM [分摊单明细表] INNER JOIN [分摊单表] "
                   "ON [分摊单表].[分摊单编号] = [分摊单明细表].[分摊单编号] "
                   "WHERE [分摊单表].[报销单ID] IN (SELECT [报销单ID] FROM [报销单表] WHERE [报销支付单编号] = ?))"),
               {stamp.slipNumber, stamp.confirmedOn, stamp.counterAccount, stamp.slipNumber});
}

Money totalOf(const PaymentRequest &request, const QList<int> &rows)
{
    Money total;
    for (int row : rows)
        total += amountOf(request, row);
    return total;
}

QString writeSlip(const PaymentRequest &request, const QList<int> &rows)
{
    Connection &db = DBConnection();
    Transaction transaction(db);
    const RecordNumber slip = takeSlipNumber(db, request);
    insertSlip(db, request, slip, totalOf(request, rows));
    const ClaimStamp stamp{slip.number, QDate::currentDate(), request.counterAccount};
    for (int row : rows) {
        db.insert(QStringLiteral("报销支付确认清单"), slipLine(request, row, slip.number));
        stampClaim(db, request, row, stamp);
        stampContractPayments(db, request, row, slip.number);
    }
    stampSharedClaims(db, stamp);
    transaction.commit();
    return slip.number;
}

void reportFailure(const PaymentRequest &request, const DbError &error)
{
    Dialogs::message(QStringLiteral("支付确认失败，本次没有写入任何数据。\n错误号：%1\n错误描述：%2")
                         .arg(error.number())
                         .arg(error.description()),
                     Dialogs::Buttons::Ok, Dialogs::Icon::Critical, QStringLiteral("提示"), request.parent);
}

} // namespace

QString ConfirmPayment(const PaymentRequest &request)
{
    const QList<int> rows = markedRows(request);
    if (!isReady(request, rows))
        return {};
    if (request.showWaitPanel)
        request.showWaitPanel();
    try {
        return writeSlip(request, rows);
    } catch (const NotPayable &refusal) {
        tell(request, refusal.message, Dialogs::Icon::Warning);
    } catch (const DbError &error) {
        reportFailure(request, error);
    }
    return {};
}
