#pragma once

#include "voucherprint/core/ReceiptVoucherDocument.h"
#include "VoucherWindow.h"

class QLabel;

// An income or transfer voucher on the stored layout, seven lines to a sheet (fewer when the
// layout has fewer detail rows). Its opener sets the voucher id as the tag and fills the
// header labels before showing it.
class frm收款凭证打印 : public VoucherWindow
{
public:
    explicit frm收款凭证打印(QWidget *parent = nullptr);

    void setTag(const QString &voucherId) { m_tag = voucherId; }
    QString tag() const { return m_tag; }

    // The kind of Label6(1): empty or 0 for a receipt voucher, another number for a transfer.
    void setKindTag(const QString &kind) { m_kindTag = kind; }

    const ReceiptVoucherDocument &document() const { return m_document; }

protected:
    void prepare() override;
    void navigate(int button) override;
    void printSheet() override;

private:
    ReceiptHeader header() const;

    // Hidden labels the opener fills, by their control names.
    // Label5(i): voucher number, creation date, department, method, submission date, attachments.
    QLabel *m_headerLabels[6];
    // Label6(i): credit total text, debit total text; the debit label's tag names the kind.
    QLabel *m_totalLabels[2];
    QLabel *m_preparerLabel; // Label7
    QLabel *m_approverLabel; // Label3

    ReceiptVoucherDocument m_document;
    QString m_tag;
    QString m_kindTag;
};
