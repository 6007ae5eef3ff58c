/*
 * Lets an opener's header texts and voucher id drive a receipt document and shows what the
 * document draws. The hidden labels are the input: header gathers their texts afresh for each
 * prepare and each move, so a label the opener left alone passes on its caption. Printing takes
 * the page as it last stood.
 */
#include "frm收款凭证打印.h"

#include "VoucherPageView.h"
#include "VoucherPrinting.h"
#include "session/Presenter.h"

#include <QLabel>

namespace {
constexpr auto kFailureForm = Presenter::FailureForm::NumberedSystemHint;
}

frm收款凭证打印::frm收款凭证打印(QWidget *parent)
    : VoucherWindow(QStringLiteral("收款凭证打印"), parent)
{
    setObjectName(QStringLiteral("frm收款凭证打印"));
    const QStringList captions5 = {QStringLiteral("凭证编号"), QStringLiteral("生成日期"), QStringLiteral("收款部门"),
                                   QStringLiteral("收款方式"), QStringLiteral("交审日期"), QStringLiteral("附件数量")};
    const auto hiddenLabel = [this](const QString &name, const QString &caption) {
        auto *label = new QLabel(caption, this);
        label->setObjectName(name);
        label->hide();
        return label;
    };
    for (int i = 0; i < 6; ++i)
        m_headerLabels[i] = hiddenLabel(QStringLiteral("Label5(%1)").arg(i), captions5[i]);
    m_totalLabels[0] = hiddenLabel(QStringLiteral("Label6(0)"), QStringLiteral("贷方总计"));
    m_totalLabels[1] = hiddenLabel(QStringLiteral("Label6(1)"), QStringLiteral("借方总计"));
    m_preparerLabel = hiddenLabel(QStringLiteral("Label7"), QStringLiteral("制单人"));
    m_approverLabel = hiddenLabel(QStringLiteral("Label3"), QStringLiteral("审批人"));
}

ReceiptHeader frm收款凭证打印::header() const
{
    // Filled by position, so the order must follow the members of ReceiptHeader. Label5(0) goes to
    // the document separately in prepare, Label5(4) is not passed on, and the debit total comes
    // before the credit total.
    return {m_headerLabels[1]->text(), m_headerLabels[2]->text(), m_headerLabels[3]->text(),
            m_headerLabels[5]->text(), m_kindTag,                  m_preparerLabel->text(),
            m_approverLabel->text(),   m_totalLabels[1]->text(),   m_totalLabels[0]->text()};
}

void frm收款凭证打印::prepare()
{
    // A layout already loaded is kept for later calls; when showLayout gives false, nothing is
    // drawn.
    if (!showLayout(m_document.layoutLoaded() ? Outcome::done() : m_document.loadLayout(), m_document.page()))
        return;
    const Outcome prepared = m_document.prepare(m_tag, m_headerLabels[0]->text(), header());
    setCounter(m_document.counterText());
    setNavigationEnabled(m_document.sheetCount() > 1);
    // Shown before the outcome is reported, so the page is up to date behind a message.
    showPage(m_document.page());
    Presenter::show(prepared, this, kFailureForm);
}

void frm收款凭证打印::navigate(int button)
{
    const Outcome moved = m_document.move(SheetNavigation::ofButton(button), header());
    setCounter(m_document.counterText());
    showPage(m_document.page());
    Presenter::show(moved, this, kFailureForm);
}

void frm收款凭证打印::printSheet()
{
    Presenter::show(VoucherPrinting::printPage(m_document.page()), this);
}
