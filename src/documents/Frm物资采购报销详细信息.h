#pragma once

#include "documents/core/PurchaseDetailsDocument.h"

#include <QDialog>

class FlexGrid;
class QLabel;
class QPushButton;

// The purchase-order lines a claim paid, one row per payment, and the payment plan of a
// chosen line. The opener sets the claim with setClaimTag (the tag of Label1).
class Frm物资采购报销详细信息 : public QDialog
{
public:
    explicit Frm物资采购报销详细信息(QWidget *parent = nullptr);

    void setClaimTag(const QString &claimId) { m_document.setClaimTag(claimId); }
    // Fills the list again, as every activation does.
    void activate();
    void chooseRow(int row); // a click on the list
    void showPlan();         // 查看支付计划

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutWindow();
    void stretchLastColumn();

    QLabel *titleLabel;      // Label1
    FlexGrid *lineGrid;      // MSFlexGrid1
    QPushButton *planButton; // Command2
    QPushButton *closeButton; // Command1
    QWidget *planPanel;      // Picture1
    FlexGrid *planGrid;      // MSFlexGrid2
    QLabel *totalLabel;      // Label2(1)
    QPushButton *panelCloseButton; // Command3

    PurchaseDetailsDocument m_document;
    int m_highlighted = 0; // the row chosen before; 0 for none
};
