#pragma once

#include "PayrollWindow.h"
#include "SalaryDesk.h"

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

    SalaryDesk &document() { return m_document; }

    QLabel *Label1[3];
    QTreeWidget *TreeView2;
    FlexGrid *MSFlexGrid1; // card list
    FlexGrid *MSFlexGrid2; // cash list
    QFrame *Frame1;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;
    QPushButton *Command4;
    QPushButton *Command5;
    QPushButton *Command6;
    QPushButton *Command7;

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
    void load();
    void listSheets();
    void listBatches();
    // Widens the column of the two trees to their longest node text.
    void fitTreeColumn();
    void layOut();
    void emptyLists();
    void showLists();
    void enableListButtons(bool enabled);
    FlexGrid *visibleList() const;

    SalaryDesk m_document;
    int m_treeWidth; // twips
};
