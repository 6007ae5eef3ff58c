/*
 * Gives voucher numbers to the claims marked for printing that have none. The grid is read first,
 * then the user is asked, then the numbers are stored in one transaction, and last they are copied
 * into the grid. A refusal or a database error ends the run before the grid is touched.
 */
#include "VoucherNumbering.h"

#include "ListWindowParts.h"
#include "MarkPictures.h"
#include "PaymentPage.h"
#include "common/RecordNumber.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "session/DbConnection.h"

#include <QFontMetrics>
#include <QList>

namespace {

// Keeps the grid row beside its number, so the grid can be filled in after the commit.
struct NumberedRow
{
    int row;
    QString number;
};

// The mark is the picture itself. Cache keys identify a picture's data, so a separately loaded
// lookalike would not count as marked.
bool isMarkedForPrinting(const FlexGrid *grid, int row)
{
    return grid->cellPictureKey(row, ClaimColumn::PrintMark) == MarkPictures::printOn().cacheKey();
}

QList<int> rowsWithoutNumber(const FlexGrid *grid)
{
    QList<int> rows;
    for (int row = 1; row < grid->rows(); ++row) {
        if (isMarkedForPrinting(grid, row) && grid->textMatrix(row, ClaimColumn::VoucherNumber).isEmpty())
            rows.append(row);
    }
    return rows;
}

bool userWantsNumbers(QWidget *parent)
{
    const QString question = QStringLiteral("打印凭证之前必须先获得凭证编号\n是否要生成凭证编号？\n\n"
                                            "*如果选择否，则退出打印*");
    return Dialogs::message(question, Dialogs::Buttons::YesNo, Dialogs::Icon::Warning, {}, parent)
           == Dialogs::Answer::Yes;
}

qint64 claimIdOf(const FlexGrid *grid, int row)
{
    // The claim's ID stands in the grid's last column; text that is no number gives 0.
    return grid->textMatrix(row, grid->cols() - 1).toLongLong();
}

// Serial 123 taken in March 2024 gives o202403000123.
RecordNumbering voucherNumbering(const QDate &today)
{
    return {QStringLiteral("报销单表"), QStringLiteral("凭证流水号"), QStringLiteral("凭证编号"), {}, {},
            u'o' + today.toString(QStringLiteral("yyyyMM")), 6};
}

// The number the claim bears afterwards: a new one, or the one another workstation gave it meanwhile.
QString numberClaim(Connection &db, qint64 claimId, const QDate &today)
{
    // Taken afresh for every claim, so a number some other program stored without a serial is skipped.
    const RecordNumber next = nextRecordNumber(db, voucherNumbering(today));
    // The condition on an empty number keeps a number stored meanwhile from being overwritten.
    // Zero changed rows then leads to reading back the number the claim already has.
    const int changed = db.execute(QStringLiteral("UPDATE [报销单表] SET [凭证编号] = ?, [凭证流水号] = ? "
                                                  "WHERE [报销单ID] = ? AND ISNULL([凭证编号], '') = ''"),
                                   {next.number, next.serial, claimId});
    if (changed == 1)
        return next.number;
    return db.scalar(QStringLiteral("SELECT [凭证编号] FROM [报销单表] WHERE [报销单ID] = ?"), {claimId}).toString();
}

QList<NumberedRow> numberClaims(const FlexGrid *grid, const QList<int> &rows, const QDate &today)
{
    Connection &db = DBConnection();
    Transaction transaction(db);
    // A second workstation numbering now waits here until we commit, so no serial goes out twice.
    db.exists(QStringLiteral("SELECT TOP 1 [报销单ID] FROM [报销单表] WITH (UPDLOCK, HOLDLOCK, TABLOCK)"));
    QList<NumberedRow> numbered;
    for (int row : rows)
        numbered.append({row, numberClaim(db, claimIdOf(grid, row), today)});
    transaction.commit();
    return numbered;
}

void reportFailure(const DbError &error, QWidget *parent)
{
    // The error number is filled in first, so a "%1" within the description is left alone.
    Dialogs::message(QStringLiteral("生成凭证编号失败，没有写入任何凭证编号。\n错误号：%1\n错误描述：%2")
                         .arg(error.number())
                         .arg(error.description()),
                     Dialogs::Buttons::Ok, Dialogs::Icon::Critical, QStringLiteral("提示"), parent);
}

} // namespace

bool NumberMarkedVouchers(FlexGrid *grid, QWidget *parent)
{
    // The date is read once, so a batch running past midnight at a month's end keeps one prefix.
    return NumberMarkedVouchers(grid, QDate::currentDate(), parent);
}

bool NumberMarkedVouchers(FlexGrid *grid, const QDate &today, QWidget *parent)
{
    const QList<int> rows = rowsWithoutNumber(grid);
    // With nothing to number, printing may go ahead without a question.
    if (rows.isEmpty())
        return true;
    if (!userWantsNumbers(parent))
        return false;
    QList<NumberedRow> numbered;
    try {
        numbered = numberClaims(grid, rows, today);
    } catch (const DbError &error) {
        reportFailure(error, parent);
        return false;
    }
    // Only after the commit, so the grid never shows a number that was rolled back.
    const QFontMetrics metrics(grid->font());
    for (const NumberedRow &n : numbered) {
        grid->setTextMatrix(n.row, ClaimColumn::VoucherNumber, n.number);
        ListWindowParts::widenToRow(grid, n.row, ClaimColumn::VoucherNumber, ClaimColumn::VoucherNumber, metrics, 90);
    }
    return true;
}
