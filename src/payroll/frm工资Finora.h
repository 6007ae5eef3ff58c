#pragma once

#include "PayrollWindow.h"
#include "payroll/core/SalaryDocument.h"

class QFrame;
class QLabel;
class QTreeWidgetItem;

// Salary payment: the approved unpaid sheets are ticked and merged into a card list and a
// cash list, which are printed, exported and paid as one numbered batch; earlier batches of
// the year open again.
class frm工资Finora : public PayrollWindow
{
public:
    frm工资Finora();

    SalaryDocument &document() { return m_document; }

    void buildLists();     // Command1
    void showCardList();   // Command2
    void showCashList();   // Command3
    void printList();      // Command4
    void exportList();     // Command5
    void pay();            // Command6
    void openBatch(QTreeWidgetItem *node);
    void tickAll(bool ticked);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void load();
    void listSheets();
    void listBatches();
    // Widens the column of the two trees, and the window, to their longest node text at loading.
    void fitTreeColumn();
    void layOut();
    void emptyLists();
    void showLists();
    void showList(SalaryDocument::List list);
    void enableListButtons(bool enabled);
    FlexGrid *gridOf(SalaryDocument::List list) const;

    QLabel *m_sheetsLabel;      // Label1(0)
    QLabel *m_listTitleLabel;   // Label1(1)
    QLabel *m_batchesLabel;     // Label1(2)
    QTreeWidget *m_batchTree;   // TreeView2
    FlexGrid *m_cardGrid;       // MSFlexGrid1
    FlexGrid *m_cashGrid;       // MSFlexGrid2
    QFrame *m_buttonFrame;      // Frame1
    QPushButton *m_buildButton; // Command1
    QPushButton *m_cardListButton; // Command2
    QPushButton *m_cashListButton; // Command3
    QPushButton *m_printButton;    // Command4
    QPushButton *m_exportButton;   // Command5
    QPushButton *m_payButton;      // Command6
    QPushButton *m_exitButton;     // Command7

    SalaryDocument m_document;
    int m_treeWidth; // twips: the column's width when the window is wide enough
};
