#pragma once

#include "income/core/ReceiptPrintDocument.h"

#include <QDialog>

class PagePicture;
class QLabel;
class QPushButton;

// The receipt voucher in its fixed layout, seven lines a sheet: one sheet at a
// time on the preview, every sheet on the printer. The audit window hands the
// voucher over through the document's inputs and shows it modally.
class frm收款凭证打印Old : public QDialog
{
public:
    explicit frm收款凭证打印Old(QWidget *parent = nullptr);

    ReceiptPrintDocument &document() { return m_document; }

    // Reads the voucher's lines into sheets and previews the first; runs at every activation.
    void loadSheets();
    // Draws one sheet (from 1) on the printer, starting a new page after the first.
    void PrintCertificate(int sheet);
    // Prints every sheet as one job; a printer failure is shown and ends the job.
    bool printAll();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void previewSheet(int sheet);
    void turnSheet(ReceiptPrintDocument::SheetTurn turn);

    ReceiptPrintDocument m_document;
    PagePicture *sheetPicture; // Picture1
    QPushButton *turnButtons[4]; // Command4(i): "<", ">", "|<", ">|"
    QLabel *sheetCounterLabel; // Label1
    QPushButton *printerSetupButton; // Command2
    QPushButton *printButton; // Command1
    QPushButton *cancelButton; // Command3
};
