/*
 * Puts one claim on a voucher page: it fills the captions of the bare layout and adds detail
 * cells, amounts and free text lines around them. The totals are worked out first, then the page
 * is cleared, the detail rows are drawn, and last each layout field goes by its key to the helper
 * for that slot. Rows must come before captions, because the columns are found by field texts that
 * still equal their keys, and captions overwrite those texts.
 */
#include "ClaimVoucherDrawing.h"

#include "VoucherDrawing.h"
#include "VoucherPage.h"
#include "base/AmountInCapitals.h"

using namespace VoucherDrawing;

namespace ClaimVoucherDrawing {

namespace {

// The first field of each key, for the columns that take their font from it.
const VoucherText *fieldOf(const VoucherPage &page, const QString &key)
{
    for (const VoucherText &field : page.fields) {
        if (field.text == key)
            return &field;
    }
    return nullptr;
}

// A key that matches no branch leaves the field alone, which is how the column heading 摘要 keeps
// its text.
void drawHeader(VoucherText &field, const QString &key, const ClaimVoucherHeader &h)
{
    if (key == QStringLiteral("凭证类型"))
        setCaption(field, key, QStringLiteral("付款凭证"));
    else if (key == QStringLiteral("凭证日期"))
        setCaption(field, QStringLiteral("报销日期"), h.claimDate.isValid() ? h.claimDate.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    else if (key == QStringLiteral("凭证编号"))
        setCaption(field, key, h.voucherNumber);
    else if (key == QStringLiteral("核算单位"))
        setCaption(field, key, h.departmentName);
    else if (key == QStringLiteral("收/付款方式"))
        setCaption(field, QStringLiteral("付款方式"), h.paymentMethod);
    else if (key == QStringLiteral("制单人"))
        setCaption(field, key, h.preparer);
    else if (key == QStringLiteral("报销人"))
        setCaption(field, key, h.claimant);
}

void drawAttachments(VoucherPage &page, VoucherText &field, const ClaimAttachments &a, bool icon)
{
    // Documents whose bill counts add to nothing still show their 0; only a claim without any shows none.
    setCaption(field, QStringLiteral("附件张数"), a.hasDocuments() ? QString::number(a.count) : QString());
    if (!icon)
        return;
    // The icon hangs on the caption's right end, so it can only be placed after setCaption has
    // given the field its final text.
    if (a.count != 0)
        page.attachmentIcon = QPointF(rightEnd(field) + 1, field.top - 1);
    else
        page.attachmentIcon.reset();
}

// The caption ends at its colon and the particulars stand beside it as separate lines, centred on
// it. With a line height of 4 and the field at 50, a cash claim gets tops 48 and 52, any other 46,
// 50 and 54.
void drawPayee(VoucherPage &page, VoucherText &field, const ClaimVoucherHeader &h)
{
    setCaption(field, h.isCash() ? QStringLiteral("受 款 人") : QStringLiteral("对方单位"), QString());
    const QFont font = PageMetrics::pageFont();
    const double h1 = PageMetrics::height(font);
    const double x = rightEnd(field) + 0.5;
    const auto line = [&](const QString &text, double top) { page.extras.append({text, x, top, 0, font, true, false}); };
    if (h.isCash()) {
        line(h.claimant, field.top - h1 / 2);
        line(h.cardNumber, field.top + h1 / 2);
    } else {
        line(h.otherParty, field.top - h1);
        line(h.otherPartyAccount, field.top);
        line(h.otherPartyBank, field.top + h1);
    }
}

void drawLines(VoucherPage &page, const QList<ClaimVoucherLine> &lines)
{
    // These point into page.fields, so nothing below may change that list; only cells and amounts
    // are appended. A null one leaves its column blank.
    const VoucherText *summary = fieldOf(page, QStringLiteral("摘要"));
    const VoucherText *code = fieldOf(page, QStringLiteral("科目代码"));
    const VoucherText *name = fieldOf(page, QStringLiteral("科目名称"));
    const VoucherText *debit = fieldOf(page, QStringLiteral("借方金额"));
    const VoucherText *tax = fieldOf(page, QStringLiteral("税额"));
    const VoucherText *total = fieldOf(page, QStringLiteral("合计"));
    const int rows = detailRows(page.layout);
    // Never over the totals or below the table; the document refuses such a claim.
    for (int l = 1; l <= lines.size() && l <= rows; ++l) {
        const ClaimVoucherLine &line = lines[l - 1];
        // Rounded before adding, so that the row's total agrees with the two figures printed
        // beside it: 1.004 and 2.004 give 1.00 + 2.00 = 3.00, where rounding the raw sum 3.008
        // would give 3.01.
        const Money lineAmount = line.amount.rounded(2);
        const Money lineTax = line.tax.rounded(2);
        const auto y = page.layout.gridY(l + 1);
        const auto addCell = [&](const VoucherText *field, int column, const QString &text) {
            if (field) {
                if (auto c = cell(page.layout, column, *y, *field, text, QStringLiteral("宽"), 0.5))
                    page.cells.append(*c);
            }
        };
        const auto addAmount = [&](const VoucherText *field, int column, Money value) {
            if (field) {
                if (auto a = amount(page.layout, column, *y + 2.25, *field, figures(value)))
                    page.amounts.append(*a);
            }
        };
        addCell(summary, 1, line.summary);
        addCell(code, 2, line.accountCode);
        addCell(name, 3, line.accountName);
        addAmount(debit, 4, lineAmount);
        addAmount(tax, 6, lineTax);
        addAmount(total, 7, lineAmount + lineTax);
    }
}

void drawTotals(VoucherPage &page, VoucherText &field, const ClaimVouchers::Totals &totals)
{
    setCaption(field, QStringLiteral("合计(大写)"), amountInCapitals(totals.grand));
    const std::pair<int, Money> figuresByColumn[] = {{4, totals.amount}, {6, totals.tax}, {7, totals.grand}};
    for (const auto &[column, value] : figuresByColumn) {
        if (auto a = amount(page.layout, column, field.top, field, figures(value)))
            page.extras.append(*a);
    }
}

// Hides the slot itself and writes the approvals from its corner, 2.8 line heights apart. Entries
// come latest first, so what falls beyond the third line are the earliest steps.
void drawApprovals(VoucherPage &page, VoucherText &field, const QStringList &entries)
{
    field.visible = false;
    const QFont font = PageMetrics::pageFont();
    const double step = PageMetrics::height(font) * 2.8;
    const QStringList lines = approvalLines(entries);
    // Three lines are the room the form has.
    for (int j = 0; j < lines.size() && j < 3; ++j) {
        const QString text = j == 0 ? QStringLiteral("审批:") + lines[j] : lines[j];
        page.extras.append({text, field.left, field.top + j * step, 0, font, true, false});
    }
}

} // namespace

QStringList approvalLines(const QStringList &entries)
{
    const QFont font = PageMetrics::pageFont();
    QStringList lines;
    QString current;
    for (const QString &entry : entries) {
        current = current.isEmpty() ? entry : current + QStringLiteral(" / ") + entry;
        // Tested after the entry is added, so a line may end wider than the limit and an entry is
        // never split. Two entries of 60 mm share one line, and a third starts the next.
        if (PageMetrics::width(font, current) >= kApprovalLineWidth) {
            lines.append(current);
            current.clear();
        }
    }
    // Appended even when empty: without entries the caller still gets one line to print its 审批
    // label on.
    lines.append(current);
    return lines;
}

void draw(VoucherPage &page, const ClaimVoucher &voucher, bool attachmentIcon)
{
    // This can throw, and doing it before clearDrawing leaves the previous drawing whole in that
    // case.
    const ClaimVouchers::Totals totals = ClaimVouchers::totalsOf(voucher.lines); // before anything is drawn
    page.clearDrawing();
    drawLines(page, voucher.lines);
    for (int i = 0; i < page.fields.size(); ++i) {
        VoucherText &field = page.fields[i];
        // Taken from the layout, not from field.text, so the two field lists must run in the same
        // order.
        const QString key = page.layout.fields[i].key;
        if (key == QStringLiteral("附件张数"))
            drawAttachments(page, field, voucher.attachments, attachmentIcon);
        else if (key == QStringLiteral("单位(个人)"))
            drawPayee(page, field, voucher.header);
        else if (key == QStringLiteral("合计(大写)"))
            drawTotals(page, field, totals);
        else if (key == QStringLiteral("审批"))
            drawApprovals(page, field, voucher.approvalEntries);
        else
            drawHeader(field, key, voucher.header);
    }
}

} // namespace ClaimVoucherDrawing
