#include "frm收款凭证打印Old.h"

#include "platform/Dialogs.h"
#include "platform/PagePicture.h"
#include "platform/Printer.h"
#include "platform/Twips.h"
#include "session/DbConnection.h"
#include "session/LoginRecord.h"
#include "session/Presenter.h"
#include "session/Utilities.h"

#include <QLabel>
#include <QPushButton>

frm收款凭证打印Old::frm收款凭证打印Old(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frm收款凭证打印Old"));
    setWindowTitle(QStringLiteral("收款凭证打印"));
    setModal(true);
    setFixedSize(twipsToPixels(11205), twipsToPixels(7860));
    Picture1 = new PagePicture(10829, 6735, this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->move(twipsToPixels(210), twipsToPixels(240));
    Picture1->setScaleMode(Canvas::Millimeters);

    const char *captions[4] = {"<", ">", "|<", ">|"};
    const int lefts[4] = {750, 1140, 360, 1530};
    for (int i = 0; i < 4; ++i) {
        Command4[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        Command4[i]->setObjectName(QStringLiteral("Command4(%1)").arg(i));
        Command4[i]->setGeometry(twipsRect(lefts[i], 7140, 375, 345));
        connect(Command4[i], &QPushButton::clicked, this, [this, i] { turnSheet(i); });
    }
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(2460, 7200, 3000, 255));
    Command2 = new QPushButton(QStringLiteral("打印设置"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(6240, 7140, 1035, 345));
    Command1 = new QPushButton(QStringLiteral("打印"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(7290, 7140, 1065, 345));
    Command3 = new QPushButton(QStringLiteral("取消"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(twipsRect(8490, 7140, 1035, 345));
    setTabOrder(Command1, Command3);
    Command1->setFocus();

    connect(Command1, &QPushButton::clicked, this, [this] { printAll(); });
    connect(Command2, &QPushButton::clicked, this, [] { Printer::instance().setUp(); });
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });
    CenterInMDI(this);
}

void frm收款凭证打印Old::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    loadSheets();
}

void frm收款凭证打印Old::loadSheets()
{
    QList<ReceiptSheet> sheets;
    const bool read = Presenter::run([&] {
        sheets = receiptSheets(m_inputs, IncomeVouchers::printedLines(DBConnection(), m_inputs.voucherId));
        // The sums each sheet prints: beyond Money's range the voucher is refused before it is drawn.
        for (const ReceiptSheet &sheet : sheets) {
            VoucherPages::debitSum(sheet.lines);
            VoucherPages::creditSum(sheet.lines);
        }
        return Outcome::done();
    }, this, Presenter::FailureForm::NumberedHint);
    if (!read)
        return;
    m_sheets = sheets;
    m_current = 1;
    Label1->setText(QStringLiteral("第 1 张 共 %1张").arg(m_sheets.size()));
    for (QPushButton *button : Command4)
        button->setEnabled(m_sheets.size() > 1);
    previewSheet(1);
}

void frm收款凭证打印Old::previewSheet(int sheet)
{
    Picture1->clear();
    if (sheet >= 1 && sheet <= m_sheets.size())
        drawReceiptSheet(*Picture1, UserCompanyName, m_inputs, m_sheets.at(sheet - 1), false);
}

void frm收款凭证打印Old::turnSheet(int index)
{
    const int count = int(m_sheets.size());
    switch (index) {
    case 2: m_current = 1; break;
    case 0: m_current = qMax(1, m_current - 1); break;
    case 1: m_current = qMin(count, m_current + 1); break;
    case 3: m_current = count; break;
    }
    Label1->setText(QStringLiteral("第 %1 张 共 %2 张").arg(m_current).arg(count));
    previewSheet(m_current);
}

void frm收款凭证打印Old::PrintCertificate(int sheet)
{
    Printer &printer = Printer::instance();
    if (sheet > 1)
        printer.newPage();
    printer.setScaleMode(Canvas::Millimeters);
    printer.setCurrentX(0);
    printer.setCurrentY(0);
    drawReceiptSheet(printer, UserCompanyName, m_inputs, m_sheets.at(sheet - 1), true);
}

bool frm收款凭证打印Old::printAll()
{
    if (m_sheets.isEmpty())
        return false;
    Printer &printer = Printer::instance();
    try {
        for (int k = 1; k <= m_sheets.size(); ++k)
            PrintCertificate(k);
        printer.endDoc();
        return true;
    } catch (const PrintError &error) {
        // Stop the job: a half-printed voucher is not reported as printed.
        printer.killDoc();
        Dialogs::message(error.description(), Dialogs::Buttons::Ok, Dialogs::Icon::None, {}, this);
        return false;
    }
}
