/*
 * Draws one sheet of an income or transfer voucher on the page's bare layout. The rows go first
 * and return the sheet's sums; then the fields are walked once and each slot gets its caption, the
 * capitals slot also the sums. Both passes recognise a field by its text, which is the key only
 * until a caption replaces it, so their order is fixed.
 */
#include "ReceiptVoucherDrawing.h"

#include "VoucherDrawing.h"
#include "VoucherPage.h"
#include "base/AmountInCapitals.h"

#include <QDate>
#include <QDateTime>

using namespace VoucherDrawing;

namespace ReceiptVoucherDrawing {

namespace {

// Sums of the one sheet being drawn, not of the whole voucher.
struct Sums
{
    Money credit;
    Money debit;
};

// Normalises the opener's date to yyyy-MM-dd. Only the first ten characters are matched against
// the patterns, so "2024-03-05 10:20" gives 2024-03-05 and "2024/3/5" the same. Blank text gives
// an empty date, and text that fits nothing is shown as it came.
QString dateText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QString();
    for (const QString &format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy-M-d")}) {
        const QDate date = QDate::fromString(text.trimmed().left(10), format);
        if (date.isValid())
            return date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    const QDateTime stamp = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    return stamp.isValid() ? stamp.date().toString(QStringLiteral("yyyy-MM-dd")) : text;
}

// Text that is not a number converts to 0 and so counts as a receipt as well; "1" makes a transfer
// voucher.
bool isReceipt(const QString &kindTag)
{
    const QString t = kindTag.trimmed();
    return t.isEmpty() || t.toDouble() == 0;
}

Sums drawRows(VoucherPage &page, const ReceiptSheet &sheet)
{
    Sums sums;
    // The field texts are still the column keys here, as draw calls this before any caption is
    // set.
    const QList<VoucherText> fields = page.fields;
    const int rows = linesPerSheet(page);
    // Runs over all rows the sheet can hold, not just the filled ones. Past the last line an empty
    // ReceiptLine stands in: its text cells come back invisible, and its debit and credit are
    // passed as empty text instead of a zero figure.
    for (int r = 1; r <= rows; ++r) {
        const bool has = r <= sheet.lines.size();
        const ReceiptLine line = has ? sheet.lines[r - 1] : ReceiptLine();
        if (has) {
            sums.credit += line.credit;
            sums.debit += line.debit;
        }
        const auto y = page.layout.gridY(r + 1);
        if (!y)
            continue;
        // Each field yields a cell, an amount or nothing. Nothing also results when the layout
        // lacks the column, so a narrower form simply goes without it.
        for (const VoucherText &field : fields) {
            const QString &key = field.text;
            std::optional<VoucherCell> c;
            std::optional<VoucherText> a;
            if (key == QStringLiteral("摘要"))
                c = cell(page.layout, 1, *y, field, line.summary, QStringLiteral("宽"), 0.5);
            else if (key == QStringLiteral("科目代码"))
                c = cell(page.layout, 2, *y, field, line.accountCode, QStringLiteral("款"), 0.5);
            else if (key == QStringLiteral("科目名称"))
                c = cell(page.layout, 3, *y, field, line.accountName, QStringLiteral("宽"), 0.3);
            else if (key == QStringLiteral("借方金额"))
                a = amount(page.layout, 4, *y + 2.25, field, has ? figures(line.debit) : QString());
            else if (key == QStringLiteral("贷方金额"))
                a = amount(page.layout, 5, *y + 2.25, field, has ? figures(line.credit) : QString());
            else if (key == QStringLiteral("合计"))
                a = amount(page.layout, 7, *y + 2.25, field, figures(line.credit));
            if (c)
                page.cells.append(*c);
            if (a)
                page.amounts.append(*a);
        }
    }
    return sums;
}

void drawTotals(VoucherPage &page, VoucherText &field, const Sums &sums)
{
    // The total of a receipt sheet is its credit.
    setCaption(field, QStringLiteral("合计(大写)"), amountInCapitals(sums.credit));
    // Columns 4 and 5 are debit and credit; column 7, the row total, repeats the credit just as
    // the rows above do.
    const std::pair<int, Money> byColumn[] = {{4, sums.debit}, {5, sums.credit}, {7, sums.credit}};
    for (const auto &[column, value] : byColumn) {
        if (auto a = amount(page.layout, column, field.top, field, figures(value)))
            page.extras.append(*a);
    }
}

// The two total texts are printed as the opener supplied them, not computed from the sheet. Each
// stands one line height plus 1 below the one before: with a height of 4 they start 5 and 10 under
// the approver.
void drawApprover(VoucherPage &page, VoucherText &field, const ReceiptHeader &header)
{
    setCaption(field, QStringLiteral("审批"), header.approver);
    const QFont font = PageMetrics::pageFont();
    const double h = PageMetrics::height(font);
    page.extras.append({header.debitTotalText, field.left, field.top + h + 1, 0, font, true, false});
    page.extras.append({header.creditTotalText, field.left, field.top + 2 * (h + 1), 0, font, true, false});
}

} // namespace

// A layout with 5 detail rows gives 5, one with 10 gives 7, and one without any gives 0, which
// callers must handle before dividing lines into sheets.
int linesPerSheet(const VoucherPage &page)
{
    return std::min(ReceiptSheets::kLinesPerSheet, detailRows(page.layout));
}

void draw(VoucherPage &page, const ReceiptSheet &sheet, const ReceiptHeader &header)
{
    page.clearDrawing();
    const Sums sums = drawRows(page, sheet);
    for (VoucherText &field : page.fields) {
        // A copy, because setCaption rewrites field.text while the key is still being used as its
        // prefix.
        const QString key = field.text;
        if (key == QStringLiteral("凭证类型"))
            setCaption(field, key, isReceipt(header.kindTag) ? QStringLiteral("收款凭证") : QStringLiteral("转帐凭证"));
        else if (key == QStringLiteral("凭证日期"))
            setCaption(field, key, dateText(header.creationDate));
        else if (key == QStringLiteral("凭证编号"))
            setCaption(field, key, sheet.label);
        else if (key == QStringLiteral("附件张数"))
            setCaption(field, key, header.attachments);
        else if (key == QStringLiteral("核算单位"))
            setCaption(field, key, header.department);
        else if (key == QStringLiteral("单位(个人)"))
            setCaption(field, QStringLiteral("收款方式"), header.method);
        else if (key == QStringLiteral("收/付款方式") || key == QStringLiteral("报销人"))
            field.visible = false;
        else if (key == QStringLiteral("制单人"))
            field.text = header.preparer;
        else if (key == QStringLiteral("审批"))
            drawApprover(page, field, header);
        else if (key == QStringLiteral("合计(大写)"))
            drawTotals(page, field, sums);
    }
}

} // namespace ReceiptVoucherDrawing
