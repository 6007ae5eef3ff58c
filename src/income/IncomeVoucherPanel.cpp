/*
 * Lays out one voucher at fixed twip positions and writes texts into the widgets, keeping no copy
 * of the voucher or of the page number. After construction, data is pushed in: voucherHeading
 * reduces the document to captions, showHeading shows them, showState adds the kind and the
 * decision, and showPage fills the seven rows and the page's sums. In the other direction a page
 * button only reports its turn through onTurn, and the rows change when showPage is called again.
 * layoutPageBar has to be called whenever the panel's size changes.
 */
#include "IncomeVoucherPanel.h"

#include "AuditControls.h"
#include "base/AmountInCapitals.h"
#include "base/DateText.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace AuditControls;

namespace {

const QColor kHeadingTint(208, 255, 253);
const QColor kShadedRow(254, 231, 207);
const QColor kSumTint(192, 255, 255);
const QString kZero = QStringLiteral("0.00");

// Long texts show from their start, as a fixed box would.
void showText(QLineEdit *box, const QString &text)
{
    box->setText(text);
    // setText leaves the cursor at the end, and a line edit scrolls to keep its cursor in view.
    box->setCursorPosition(0);
}

} // namespace

IncomeVoucherPanel::IncomeVoucherPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    // Set before the lines are built, because buildLines reads the panel's width to cut its last
    // heading.
    setGeometry(twipsRect(5500, 510, 9225, 6360));
    buildHeading();
    buildLines();
    counterAccountLabel = label(this, QStringLiteral("Label11"), QStringLiteral("选择用友对应科目"),
                                twipsRect(240, 4605, 1440, 255));
    counterAccountCombo = new QComboBox(this);
    counterAccountCombo->setObjectName(QStringLiteral("Combo1"));
    counterAccountCombo->setGeometry(twipsRect(1725, 4545, 3195, 375));
    // Has to come before the minimum height, which adds the bar's height to the bottom of the
    // account box: 4920 + 60 + 375 + 40 twips, about 5395.
    buildPageBar();
    // The page bar follows the panel's bottom: the panel is never so short that it reaches the account box.
    setMinimumHeight(counterAccountCombo->geometry().bottom() + 1 + twipsToPixels(60) + pageBar->height()
                     + twipsToPixels(40) + 1);
}

void IncomeVoucherPanel::buildHeading()
{
    // The middle boxes hold a date with its time of day: they take width from the third column.
    const int lefts[3] = {150, 3090, 6120};
    const int valueLefts[3] = {990, 3930, 6960};
    // Each value ends before the next column's caption: 990 + 1980 = 2970 against 3090, and 3930 +
    // 2130 = 6060 against 6120. Widening one means moving its neighbour.
    const int valueWidths[3] = {1980, 2130, 2070};
    const char *captions[6] = {"凭证编号", "生成日期", "收款部门", "收款方式", "交审日期", "附件数量"};
    // Addresses of the members, so that the loop can assign them; their order must match the
    // captions and the Label5 indexes.
    QLabel **values[6] = {&numberLabel, &voucherDateLabel, &departmentLabel,
                          &receiptMethodLabel, &submittedLabel, &attachmentsLabel};
    // Three columns by two rows: i = 4 gives column 1 at top 540, the submission date.
    for (int i = 0; i < 6; ++i) {
        const int top = i < 3 ? 180 : 540;
        label(this, QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(captions[i]),
              twipsRect(lefts[i % 3], top, 720, 255));
        *values[i] = label(this, QStringLiteral("Label5(%1)").arg(i), {},
                           twipsRect(valueLefts[i % 3], top, valueWidths[i % 3], 255));
        setBackground(*values[i], kHeadingTint);
    }
    // Beside the audit state: above the header boxes there is no room for a line of text.
    kindLabel = label(this, QStringLiteral("Label10"), {}, twipsRect(5580, 3630, 1800, 285));
    kindLabel->setStyleSheet(QStringLiteral("color: rgb(0,128,128)"));
}

void IncomeVoucherPanel::buildLines()
{
    const int heads[6] = {195, 1320, 3300, 5160, 6840, 8100};
    const char *headTexts[6] = {"序", "摘      要", "科目代码", "科目名称", "借方金额", "贷方金额"};
    // The last heading ends inside the panel, where its column ends.
    for (int i = 0; i < 6; ++i) {
        // Only the last heading is cut: 9225 - 8100 - 45 leaves about 1080 twips, while the others
        // keep 1200.
        const int width = qMin(1200, twips(this->width()) - heads[i] - 45);
        label(this, QStringLiteral("Head%1").arg(i), QString::fromUtf8(headTexts[i]), twipsRect(heads[i], 870, width, 255));
    }
    // The seventh row starts at 1155 + 300 * 6 = 2955 and ends at 3240, just above the sums at
    // 3255, so another row would need everything below moved down.
    for (int k = 0; k < 7; ++k) {
        const int top = 1155 + 300 * k;
        label(this, QStringLiteral("RowNo%1").arg(k), QString::number(k + 1), twipsRect(240, top, 300, 285));
        summaryEdits[k] = box(this, QStringLiteral("Text1(%1)").arg(k), twipsRect(570, top, 2235, 285));
        accountCodeEdits[k] = box(this, QStringLiteral("Text2(%1)").arg(k), twipsRect(2940, top, 1515, 285));
        accountNameEdits[k] = box(this, QStringLiteral("Text3(%1)").arg(k), twipsRect(4530, top, 2025, 285));
        debitEdits[k] = box(this, QStringLiteral("Text4(%1)").arg(k), twipsRect(6600, top, 1185, 285));
        creditEdits[k] = box(this, QStringLiteral("Text5(%1)").arg(k), twipsRect(7860, top, 1185, 285));
        debitEdits[k]->setAlignment(Qt::AlignRight);
        creditEdits[k]->setAlignment(Qt::AlignRight);
        // k counts from 0, so the shaded rows are those numbered 1, 3, 5 and 7.
        if (k % 2 == 0) {
            for (QLineEdit *b : {summaryEdits[k], accountCodeEdits[k], accountNameEdits[k], debitEdits[k], creditEdits[k]})
                setBackground(b, kShadedRow);
        }
    }
    // Spans the summary, code and name columns, ending where the names end: 570 + 5985 = 4530 +
    // 2025 = 6555.
    capitalsEdit = box(this, QStringLiteral("Text1(7)"), twipsRect(570, 3255, 5985, 285));
    debitSumEdit = box(this, QStringLiteral("Text4(7)"), twipsRect(6630, 3255, 1155, 285));
    creditSumEdit = box(this, QStringLiteral("Text5(7)"), twipsRect(7860, 3255, 1185, 285));
    for (QLineEdit *b : {capitalsEdit, debitSumEdit, creditSumEdit})
        setBackground(b, kSumTint);
    debitSumEdit->setAlignment(Qt::AlignRight);
    creditSumEdit->setAlignment(Qt::AlignRight);
    debitTotalLabel = label(this, QStringLiteral("Label6(1)"), {}, twipsRect(90, 3630, 3500, 255));
    creditTotalLabel = label(this, QStringLiteral("Label6(0)"), {}, twipsRect(90, 3930, 3500, 255));
    // Taller than the other labels because showState may put two lines in it.
    auditStateLabel = label(this, QStringLiteral("Label9"), {}, twipsRect(3705, 3630, 1800, 465));
    auditStateLabel->setStyleSheet(QStringLiteral("color: red"));
    auditStateLabel->hide();
    makerLabel = label(this, QStringLiteral("Label4"), {}, twipsRect(7470, 3630, 1700, 255));
}

void IncomeVoucherPanel::buildPageBar()
{
    pageBar = new QWidget(this);
    pageBar->setObjectName(QStringLiteral("Picture3"));
    pageBar->setGeometry(twipsRect(30, 5685, 9105, 375));
    using Turn = IncomeAuditDocument::PageTurn;
    const char *captions[4] = {"<<", "<", ">", ">>"};
    const Turn turns[4] = {Turn::First, Turn::Previous, Turn::Next, Turn::Last};
    for (int i = 0; i < 4; ++i) {
        pageButtons[i] = new QPushButton(QString::fromLatin1(captions[i]), pageBar);
        pageButtons[i]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        pageButtons[i]->setGeometry(twipsRect(330 * i, 30, 315, 315));
        // A copy for the lambda to capture by value; the array is gone by the time a button is
        // clicked.
        const Turn turn = turns[i];
        connect(pageButtons[i], &QPushButton::clicked, this, [this, turn] {
            // Calling an empty std::function throws, so a press does nothing until a receiver is
            // set.
            if (onTurn)
                onTurn(turn);
        });
    }
    pageCounterLabel = label(pageBar, QStringLiteral("Label3"), {}, twipsRect(1500, 60, 1800, 255));
}

// Leaves the heading captions and the account list alone. The captions are reset through
// showHeading, with what voucherHeading returns when no voucher is shown.
void IncomeVoucherPanel::clear()
{
    pageCounterLabel->setText(QStringLiteral("第 0 张 共 0 张"));
    for (int k = 0; k < 7; ++k) {
        summaryEdits[k]->clear();
        accountCodeEdits[k]->clear();
        accountNameEdits[k]->clear();
        debitEdits[k]->setText(kZero);
        creditEdits[k]->setText(kZero);
    }
    capitalsEdit->clear();
    debitSumEdit->setText(kZero);
    creditSumEdit->setText(kZero);
    // Nothing of the previous voucher stays beside the cleared fields.
    kindLabel->clear();
    auditStateLabel->hide();
}

void IncomeVoucherPanel::showHeading(const ReceiptInputs &captions)
{
    numberLabel->setText(captions.numberCaption);
    voucherDateLabel->setText(captions.voucherDate);
    departmentLabel->setText(captions.unit);
    receiptMethodLabel->setText(captions.receiptMethod);
    submittedLabel->setText(captions.submitted);
    attachmentsLabel->setText(captions.attachments);
    makerLabel->setText(captions.maker);
    creditTotalLabel->setText(captions.creditTotal);
    debitTotalLabel->setText(captions.debitTotal);
}

// The decision taken, and why an uploaded voucher offers none.
void IncomeVoucherPanel::showState(const IncomeVouchers::Header &header)
{
    QStringList state;
    // The decision date determines whether there is a decision to show; then only an explicit
    // false reads as refused.
    if (header.decided.isValid())
        state << (header.approved == false ? QStringLiteral("未通过审核") : QStringLiteral("通过审核"));
    if (header.uploaded.isValid())
        state << QStringLiteral("已上传，不能审核");
    // A voucher both decided and uploaded gets two lines, and one that is neither hides the label.
    auditStateLabel->setText(state.join(u'\n'));
    auditStateLabel->setVisible(!state.isEmpty());
    kindLabel->setText(header.transfer == true ? QStringLiteral("该凭证为：转帐凭证")
                                               : QStringLiteral("该凭证为：收入凭证"));
}

// Hides the label without clearing its text; the next showState sets both text and visibility
// again. The kind stays in view.
void IncomeVoucherPanel::hideAuditState()
{
    auditStateLabel->hide();
}

void IncomeVoucherPanel::showPage(const VoucherPages::Page &page, int number, int count)
{
    for (int k = 0; k < 7; ++k) {
        // With three lines on the page, k = 3 to 6 are unfilled: value(k) then yields a default
        // line, whose texts are empty, and this flag keeps the amounts blank too, unlike the zeros
        // clear() writes.
        const bool filled = k < page.size();
        const IncomeVouchers::Line line = page.value(k);
        showText(summaryEdits[k], line.summary);
        showText(accountCodeEdits[k], line.accountCode);
        showText(accountNameEdits[k], line.accountName);
        debitEdits[k]->setText(filled ? VoucherPages::amountText(line.debit) : QString());
        creditEdits[k]->setText(filled ? VoucherPages::amountText(line.credit) : QString());
    }
    // The sums cover this page only; the whole voucher's totals are in the heading. The amount in
    // capitals is spelled from the credit side.
    const Money credit = VoucherPages::creditSum(page);
    creditSumEdit->setText(credit.toString(2));
    debitSumEdit->setText(VoucherPages::debitSum(page).toString(2));
    showText(capitalsEdit, QStringLiteral("合计：") + amountInCapitals(credit));
    pageCounterLabel->setText(QStringLiteral("第 %1 张 共 %2 张").arg(number).arg(count));
}

// Enables all four whatever page is shown. The panel does not know its position, so a turn beyond
// the first or last page is for the receiver of onTurn to handle.
void IncomeVoucherPanel::enablePaging()
{
    for (QPushButton *b : pageButtons)
        b->setEnabled(true);
}

// Replaces the list and drops any earlier choice, so an account has to be chosen again after each
// call.
void IncomeVoucherPanel::showCounterAccounts(const QList<CounterAccounts::Account> &accounts)
{
    counterAccountCombo->clear();
    for (const CounterAccounts::Account &account : accounts)
        counterAccountCombo->addItem(account.itemText(), account.itemText());
    // Adding the first item to an empty combo box selects it. Resetting to -1 makes the choice
    // deliberate, and chosenCounterAccount then returns an empty string, since there is no current
    // data.
    counterAccountCombo->setCurrentIndex(-1);
}

QString IncomeVoucherPanel::chosenCounterAccount() const
{
    return counterAccountCombo->currentData().toString();
}

void IncomeVoucherPanel::focusCounterAccount()
{
    counterAccountCombo->setFocus(Qt::OtherFocusReason);
}

void IncomeVoucherPanel::layoutPageBar()
{
    // At the built height this gives about 6360 - 375 - 40 = 5945 twips. The width below leaves
    // the bar's left margin free on the right as well.
    setTop(pageBar, twips(height()) - twips(pageBar->height()) - 40);
    setWidth(pageBar, twips(width()) - 2 * twips(pageBar->x()));
}

// Works in two stages: the chosen voucher's id and attachment count are taken even when no voucher
// is shown yet, and the rest needs the shown one.
ReceiptInputs voucherHeading(const IncomeAuditDocument &document)
{
    ReceiptInputs captions;
    if (const auto &chosen = document.chosen())
        captions.voucherId = chosen->id;
    // An unknown count leaves the caption empty, which differs from a known count of 0.
    if (const std::optional<qint64> count = document.attachmentCount())
        captions.attachments = QString::number(*count);
    captions.maker = QStringLiteral("制单人");
    captions.creditTotal = QStringLiteral("总计：0.00");
    captions.debitTotal = QStringLiteral("总计：0.00");
    captions.kindFlag = QStringLiteral("0");
    const auto &shown = document.shown();
    // The early return carries zero totals and empty texts, so showing it also wipes the previous
    // voucher's heading.
    if (!shown)
        return captions;
    const IncomeVouchers::Header &h = shown->header;
    // The suffix depends on the page, so the heading must be made again after a page turn, not
    // just the rows.
    captions.numberCaption = shown->number + u'-' + VoucherPages::pageSuffix(shown->page);
    captions.voucherDate = shortDateTime(h.voucherDate);
    captions.unit = shown->department;
    // The receipt method is copied only on an explicit false, and the kind flag below turns to 1
    // only on an explicit true.
    if (h.transfer == false)
        captions.receiptMethod = h.receiptMethod;
    captions.submitted = shortDateTime(h.submitted);
    captions.maker = QStringLiteral("制单人：") + h.maker;
    captions.creditTotal = QStringLiteral("贷方总计：") + document.creditTotal().toString(2) + QStringLiteral("元");
    captions.debitTotal = QStringLiteral("借方总计：") + document.debitTotal().toString(2) + QStringLiteral("元");
    if (h.transfer == true)
        captions.kindFlag = QStringLiteral("1");
    return captions;
}
