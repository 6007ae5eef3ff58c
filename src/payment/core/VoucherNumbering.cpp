#include "VoucherNumbering.h"

#include "ClaimVouchers.h"
#include "common/core/RecordNumber.h"
#include "db/BoundLists.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Recordset.h"

#include <utility>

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

// A listed claim as it stands inside the numbering's transaction.
struct ClaimState
{
    QString claimNumber;
    QString voucherNumber; // given meanwhile by another workstation, or by us
    bool numberable = false; // neither returned nor void
};

// Read after the serial's lock is taken: no other workstation numbers a claim until we commit.
QHash<qint64, ClaimState> statesOf(Connection &db, const QList<qint64> &claimIds)
{
    QHash<qint64, ClaimState> states;
    forEachChunk(claimIds, itemsPerStatement(1), [&](const QList<qint64> &chunk) {
        Recordset rs = db.query(QStringLiteral("SELECT [报销单ID], [报销单编号], [凭证编号], [出纳退回], [作废日期] "
                                               "FROM [报销单表] /* informs */ WHERE [报销单ID] IN (%1)")
                                    .arg(placeholders(chunk.size())),
                                QVariantList(chunk.cbegin(), chunk.cend()));
        while (rs.next()) {
            const bool returned = !rs.isNull(3) && rs.integer(3) != 0;
            states.insert(rs.value(0).toLongLong(), {rs.text(1), rs.text(2), !returned && rs.isNull(4)});
        }
    });
    return states;
}

NotNumbered notNumberable(qint64 claimId, const QHash<qint64, ClaimState> &states)
{
    const auto state = states.constFind(claimId);
    return {QStringLiteral("报销单%1已被退回、作废或删除，本次没有生成任何凭证编号，请刷新列表后重新选择。")
                .arg(state != states.cend() ? state->claimNumber : QString::number(claimId))};
}

// A claim whose voucher cannot show its amounts gets no number: the number would go to a voucher never printed.
void checkVoucherAmounts(qint64 claimId, const ClaimVouchers::ClaimLines &lines, const QHash<qint64, ClaimState> &states)
{
    try {
        if (lines.unheld.contains(claimId))
            throw MoneyOverflow();
        ClaimVouchers::totalsOf(lines.lines.value(claimId));
    } catch (const MoneyOverflow &) {
        throw NotNumbered{MoneyOverflow::messageFor(QStringLiteral("报销单"), states.value(claimId).claimNumber, claimId,
                                                    QStringLiteral("凭证无法显示，本次没有生成任何凭证编号"))};
    }
}

// Writes each claim its number; one returned or voided since it was read refuses them all.
void writeNumbers(Connection &db, const QList<std::pair<qint64, RecordNumber>> &numbered)
{
    using Numbered = QList<std::pair<qint64, RecordNumber>>;
    forEachChunk(numbered, itemsPerStatement(5), [&](const Numbered &chunk) {
        QVariantList numbers;
        QVariantList serials;
        QVariantList ids;
        for (const auto &[id, next] : chunk) {
            numbers << id << next.number;
            serials << id << next.serial;
            ids << id;
        }
        const QString cases = QStringList(chunk.size(), QStringLiteral("WHEN ? THEN ?")).join(u' ');
        const int changed = db.execute(
            QStringLiteral("UPDATE [报销单表] SET [凭证编号] = CASE [报销单ID] %1 END, [凭证流水号] = CASE [报销单ID] %1 END "
                           "WHERE ISNULL([凭证编号], '') = '' AND ISNULL([出纳退回], 0) = 0 AND [作废日期] IS NULL "
                           "AND [报销单ID] IN (%2)")
                .arg(cases, placeholders(chunk.size())),
            numbers + serials + ids);
        if (changed == chunk.size())
            return;
        QList<qint64> chunkIds;
        for (const auto &[id, next] : chunk)
            chunkIds << id;
        const QHash<qint64, ClaimState> now = statesOf(db, chunkIds);
        for (const auto &[id, next] : chunk) {
            if (now.value(id).voucherNumber != next.number)
                throw notNumberable(id, now);
        }
    });
}

// The numbers the claims bear afterwards: a new one, or the one another workstation gave it meanwhile.
QHash<qint64, QString> numberClaims(Connection &db, const QList<qint64> &claimIds, const QDate &today)
{
    QHash<qint64, QString> numbers;
    if (claimIds.isEmpty())
        return numbers;
    // A second workstation numbering now waits at this serial read until we commit, so no serial goes
    // out twice. Enough numbers for every claim; those numbered meanwhile leave the last ones unused.
    Transaction transaction(db);
    const QList<RecordNumber> free = nextRecordNumbers(db, voucherNumbering(today), claimIds.size());
    const QHash<qint64, ClaimState> states = statesOf(db, claimIds);
    const ClaimVouchers::ClaimLines lines = ClaimVouchers::linesOf(db, claimIds);
    QList<std::pair<qint64, RecordNumber>> numbered;
    for (qint64 id : claimIds) {
        checkVoucherAmounts(id, lines, states);
        const ClaimState state = states.value(id);
        if (!state.voucherNumber.isEmpty()) {
            numbers.insert(id, state.voucherNumber);
            continue;
        }
        if (!state.numberable)
            throw notNumberable(id, states);
        numbered.append({id, free.at(numbered.size())});
        numbers.insert(id, numbered.constLast().second.number);
    }
    writeNumbers(db, numbered);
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
