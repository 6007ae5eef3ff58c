#pragma once

#include "PaidListsDocument.h"

#include <QWidget>

#include <array>

class FlexGrid;
class QDateEdit;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

// The lists of paid claims: one claimant's cash claims of a department on the
// first page, a department's online-bank claims on the second; each list prints
// as a paged report and exports to a worksheet.
class frm报销清单 : public QWidget
{
public:
    frm报销清单();

    const PaidListsDocument &document() const { return m_document; }

    QTabBar *TabStrip1;
    QWidget *Picture1[2]; // the pages
    QWidget *Picture2[2]; // their bottom bars
    QTreeWidget *TreeView1;
    QListWidget *List1;
    FlexGrid *MSFlexGrid1;
    QLabel *Label1;
    QDateEdit *DTPicker1;
    QDateEdit *DTPicker2;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command7;
    QPushButton *Command5;
    QTreeWidget *TreeView2;
    FlexGrid *MSFlexGrid2;
    QLabel *Label2;
    QDateEdit *DTPicker3;
    QDateEdit *DTPicker4;
    QPushButton *Command4;
    QPushButton *Command3;
    QPushButton *Command8;
    QPushButton *Command6;
    QStatusBar *StatusBar1;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPages();
    using BarButtons = std::array<QPushButton **, 4>; // where the bar's buttons go, left to right
    QWidget *buildBar(int page, QLabel *&label, QDateEdit *&from, QDateEdit *&to, const BarButtons &buttons);
    void buildStatusBar();
    void load();
    void fillTrees();
    void listClaimants(QTreeWidgetItem *node);
    void showChosenPage();
    void listCash();
    void listBank();
    void showCash();
    void showBank();
    void printList(FlexGrid *grid, const QString &title, const QDateEdit *from, const QDateEdit *to);
    void exportList(FlexGrid *grid, const QString &title);
    void layoutWindow();
    void layoutPage(int page);
    void layoutBar(int page);

    PaidListsDocument m_document;
    QFrame *m_tabBody; // the tab strip's client area, behind the pages
};
