#include "frm收款凭证打印Old.h"

#include "ReceiptSheetDrawing.h"
#include "ui/Dialogs.h"
#include "ui/PagePicture.h"
#include "ui/Printer.h"
#include "ui/Twips.h"
#include "session/core/LoginRecord.h"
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
    sheetPicture = new PagePicture(10829, 6735, this);
    sheetPicture->setObjectName(QStringLiteral("Picture1"));
    sheetPicture->move(twipsToPixels(210), twipsToPixels(240));
    sheetPicture->setScaleMode(Canvas::Millimeters);

    using Turn = ReceiptPrintDocument::SheetTurn;
    const char *captions[4] = {"<", ">", "|<", ">|"};
    const Turn turns[4] = {Turn::Previous, Turn::Next, Turn::First, Turn::Last};
    const int lefts[4] = {750, 1140, 360, 1530};
    for (int i = 0; i < 4; ++i) {
        turnButtons[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        turnButtons[i]->setObjectName(QStringLiteral("Command4(%1)").arg(i));
        turnButtons[i]->setGeometry(twipsRect(lefts[i], 7140, 375, 345));
        const Turn turn = turns[i];
        connect(turnButtons[i], &QPushButton::clicked, this, [this, turn] { turnSheet(turn); });
    }
    sheetCounterLabel = new QLabel(this);
    sheetCounterLabel->setObjectName(QStringLiteral("Label1"));
    sheetCounterLabel->setGeometry(twipsRect(2460, 7200, 3000, 255));
    printerSetupButton = new QPushButton(QStringLiteral("打印设置"), this);
    printerSetupButton->setObjectName(QStringLiteral("Command2"));
    printerSetupButton->setGeometry(twipsRect(6240, 7140, 1035, 345));
    printButton = new QPushButton(QStringLiteral("打印"), this);
    printButton->setObjectName(QStringLiteral("Command1"));
    printButton->setGeometry(twipsRect(7290, 7140, 1065, 345));
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("Command3"));
    cancelButton->setGeometry(twipsRect(8490, 7140, 1035, 345));
    setTabOrder(printButton, cancelButton);
    printButton->setFocus();
    Dialogs::guardAnswers(this); // Return prints at once

    connect(printButton, &QPushButton::clicked, this, [this] { printAll(); });
    connect(printerSetupButton, &QPushButton::clicked, this, [] { Printer::instance().setUp(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { close(); });
    CenterInMDI(this);
}

void frm收款凭证打印Old::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    loadSheets();
}

void frm收款凭证打印Old::loadSheets()
{
    if (!Presenter::run([this] { return m_document.load(); }, this, Presenter::FailureForm::NumberedHint))
        return;
    sheetCounterLabel->setText(QStringLiteral("第 1 张 共 %1张").arg(m_document.sheetCount()));
    for (QPushButton *button : turnButtons)
        button->setEnabled(m_document.sheetCount() > 1);
    previewSheet(1);
}

void frm收款凭证打印Old::previewSheet(int sheet)
{
    sheetPicture->clear();
    if (sheet >= 1 && sheet <= m_document.sheetCount())
        drawReceiptSheet(*sheetPicture, UserCompanyName, m_document.inputs(), m_document.sheets().at(sheet - 1), false);
}

void frm收款凭证打印Old::turnSheet(ReceiptPrintDocument::SheetTurn turn)
{
    m_document.turn(turn);
    sheetCounterLabel->setText(
        QStringLiteral("第 %1 张 共 %2 张").arg(m_document.currentSheet()).arg(m_document.sheetCount()));
    previewSheet(m_document.currentSheet());
}

void frm收款凭证打印Old::PrintCertificate(int sheet)
{
    Printer &printer = Printer::instance();
    if (sheet > 1)
        printer.newPage();
    printer.setScaleMode(Canvas::Millimeters);
    printer.setCurrentX(0);
    printer.setCurrentY(0);
    drawReceiptSheet(printer, UserCompanyName, m_document.inputs(), m_document.sheets().at(sheet - 1), true);
}

bool frm收款凭证打印Old::printAll()
{
    if (m_document.sheets().isEmpty())
        return false;
    Printer &printer = Printer::instance();
    try {
        for (int k = 1; k <= m_document.sheetCount(); ++k)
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
