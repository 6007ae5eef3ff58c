#pragma once

#include "ReceiptSheet.h"

#include <QDialog>

class PagePicture;
class QLabel;
class QPushButton;

// The receipt voucher in its fixed layout, seven lines a sheet: one sheet at a
// time on the preview, every sheet on the printer. The audit window hands the
// voucher over through setInputs and shows it modally.
class frm收款凭证打印Old : public QDialog
{
public:
    explicit frm收款凭证打印Old(QWidget *parent = nullptr);

    void setInputs(const ReceiptInputs &inputs) { m_inputs = inputs; }
    const ReceiptInputs &inputs() const { return m_inputs; }
    const QList<ReceiptSheet> &sheets() const { return m_sheets; }
    int currentSheet() const { return m_current; }

    // Reads the voucher's lines into sheets and previews the first; runs at every activation.
    void loadSheets();
    // Draws one sheet (from 1) on the printer, starting a new page after the first.
    void PrintCertificate(int sheet);
    // Prints every sheet as one job; a printer failure is shown and ends the job.
    bool printAll();

    PagePicture *Picture1;
    QPushButton *Command4[4]; // "<", ">", "|<", ">|"
    QLabel *Label1;
    QPushButton *Command2;    // 打印设置
    QPushButton *Command1;    // 打印
    QPushButton *Command3;    // 取消

protected:
    void showEvent(QShowEvent *event) override;

private:
    void previewSheet(int sheet);
    void turnSheet(int index);

    ReceiptInputs m_inputs;
    QList<ReceiptSheet> m_sheets;
    int m_current = 1;
};
