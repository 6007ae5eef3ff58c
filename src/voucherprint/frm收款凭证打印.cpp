#include "frm收款凭证打印.h"

#include "VoucherPageView.h"
#include "VoucherPrinting.h"
#include "session/DbConnection.h"
#include "session/Presenter.h"

#include <QLabel>

namespace {
constexpr auto kFailureForm = Presenter::FailureForm::NumberedSystemHint;
}

frm收款凭证打印::frm收款凭证打印(QWidget *parent)
    : VoucherWindow(QStringLiteral("收款凭证打印"), parent)
    , m_document(DBConnection())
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
        Label5[i] = hiddenLabel(QStringLiteral("Label5(%1)").arg(i), captions5[i]);
    Label6[0] = hiddenLabel(QStringLiteral("Label6(0)"), QStringLiteral("贷方总计"));
    Label6[1] = hiddenLabel(QStringLiteral("Label6(1)"), QStringLiteral("借方总计"));
    Label7 = hiddenLabel(QStringLiteral("Label7"), QStringLiteral("制单人"));
    Label3 = hiddenLabel(QStringLiteral("Label3"), QStringLiteral("审批人"));
}

ReceiptHeader frm收款凭证打印::header() const
{
    return {Label5[1]->text(), Label5[2]->text(), Label5[3]->text(), Label5[5]->text(), m_kindTag,
            Label7->text(),    Label3->text(),    Label6[1]->text(), Label6[0]->text()};
}

void frm收款凭证打印::prepare()
{
    if (!showLayout(m_document.layoutLoaded() ? Outcome::done() : m_document.loadLayout(), m_document.page()))
        return;
    const Outcome prepared = m_document.prepare(m_tag, Label5[0]->text(), header());
    setCounter(m_document.counterText());
    setNavigationEnabled(m_document.sheetCount() > 1);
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
