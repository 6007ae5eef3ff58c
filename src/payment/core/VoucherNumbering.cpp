#include "VoucherNumbering.h"

#include "ClaimVouchers.h"
#include "common/core/RecordNumber.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Recordset.h"

namespace VoucherNumbering {

namespace {

RecordNumbering voucherNumbering(const QDate &today)
{
    return {QStringLiteral("报销单表"), QStringLiteral("凭证流水号"), QStringLiteral("凭证编号"), {}, {},
            u'o' + today.toString(QStringLiteral("yyyyMM")), 6};
}

// Raised inside the transaction when a listed claim was returned or voided meanwhile; the transaction rolls back.
struct NotNumbered
{
    QString message;
};

// A claim whose voucher cannot show its amounts gets no number: the number would go to a voucher never printed.
void checkVoucherAmounts(Connection &db, qint64 claimId)
{
    try {
        ClaimVouchers::totalsOf(ClaimVouchers::lines(db, claimId));
    } catch (const MoneyOverflow &) {
        const auto claim = ClaimVouchers::header(db, claimId);
        throw NotNumbered{MoneyOverflow::messageFor(QStringLiteral("报销单"), claim ? claim->claimNumber : QString(), claimId,
                                                    QStringLiteral("凭证无法显示，本次没有生成任何凭证编号"))};
    }
}

// The number the claim bears afterwards: a new one, or the one another workstation gave it meanwhile.
QString numberClaim(Connection &db, qint64 claimId, const QDate &today)
{
    checkVoucherAmounts(db, claimId);
    // Taken afresh for every claim, so a number some other program stored without a serial is skipped.
    const RecordNumber next = nextRecordNumber(db, voucherNumbering(today));
    const int changed = db.execute(QStringLiteral("UPDATE [报销单表] SET [凭证编号] = ?, [凭证流水号] = ? "
                                                  "WHERE [报销单ID] = ? AND ISNULL([凭证编号], '') = '' "
                                                  "AND ISNULL([出纳退回], 0) = 0 AND [作废日期] IS NULL"),
                                   {next.number, next.serial, claimId});
    if (changed == 1)
        return next.number;
    Recordset claim = db.query(QStringLiteral("SELECT [报销单编号], [凭证编号] FROM [报销单表] /* informs */ WHERE [报销单ID] = ?"),
                               {claimId});
    const bool listed = claim.next();
    if (listed && !claim.text(1).isEmpty())
        return claim.text(1);
    throw NotNumbered{QStringLiteral("报销单%1已被退回、作废或删除，本次没有生成任何凭证编号，请刷新列表后重新选择。")
                          .arg(listed ? claim.text(0) : QString::number(claimId))};
}

QHash<qint64, QString> numberClaims(Connection &db, const QList<qint64> &claimIds, const QDate &today)
{
    // A second workstation numbering now waits at its first serial read until we commit, so no
    // serial goes out twice.
    Transaction transaction(db);
    QHash<qint64, QString> numbers;
    for (qint64 id : claimIds)
        numbers.insert(id, numberClaim(db, id, today));
    transaction.commit();
    return numbers;
}

} // namespace

QList<qint64> claimsToNumber(const QList<ClaimRow> &claims)
{
    QList<qint64> ids;
    for (const ClaimRow &claim : claims) {
        if (claim.printMark && claim.voucherNumber.isEmpty())
            ids.append(claim.id);
    }
    return ids;
}

Result number(Connection &connection, const QList<qint64> &claimIds, const QDate &today)
{
    try {
        return {Outcome::done(), numberClaims(connection, claimIds, today)};
    } catch (const NotNumbered &notNumbered) {
        return {Outcome::refused(notNumbered.message, Dialogs::Icon::Information, QStringLiteral("系统提示")), {}};
    } catch (const DbError &error) {
        return {Outcome::refused({QStringLiteral("生成凭证编号失败，没有写入任何凭证编号。\n错误号：%1\n错误描述：%2")
                                      .arg(error.number())
                                      .arg(error.description()),
                                  Dialogs::Buttons::Ok, Dialogs::Icon::Critical, QStringLiteral("提示")}),
                {}};
    }
}

} // namespace VoucherNumbering
