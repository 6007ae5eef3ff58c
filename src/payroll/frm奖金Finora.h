#pragma once

#include "BonusDesk.h"
#include "PayrollWindow.h"

class QCalendarWidget;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

// Bonus payout: approved unpaid bonus sheets are ticked into a payment list per employee with
// the remembered bank cards, completed in the list, paid out under a "JF-" number, printed as
// the roll and exported as the bank's worksheet. History mode lists earlier payouts, their
// sheets and employees, and exports a payout's detailed list.
class frm奖金Finora : public PayrollWindow
{
public:
    frm奖金Finora();

    BonusDesk &document() { return m_document; }

    QWidget *Picture1[3];
    QWidget *Picture2;
    QWidget *Picture3;
    QWidget *Picture4;
    QWidget *Picture5;
    QWidget *Picture6;
    QLabel *Label1[10];
    QLabel *Label2;
    FlexGrid *MSFlexGrid1; // payment list
    FlexGrid *MSFlexGrid2; // payouts
    FlexGrid *MSFlexGrid3; // sheets of a payout
    FlexGrid *MSFlexGrid4; // employees of a sheet
    FlexGrid *MSFlexGrid5; // detailed list of a payout
    QLineEdit *Text1;
    QLineEdit *Text2;
    QLineEdit *Text3[2];
    QComboBox *Combo1;
    QDateEdit *DTPicker1;
    QCalendarWidget *MonthView1;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;
    QPushButton *Command4;
    QPushButton *Command5;
    QPushButton *Command6;
    QToolButton *Command7[2];
    QPushButton *Command8;
    QPushButton *Command9;
    QPushButton *Command10;
    QPushButton *Command11;
    QPushButton *Command12;
    QPushButton *Command13;
    QPushButton *Command14;
    QToolButton *Image1;
    QToolButton *Image2;

    void 获取未支付奖金单();
    void 导出清单(const QString &path);
    void 导出详细清单(const QString &path);

    void tickAll(bool ticked);          // Check1
    void buildPaymentList();            // Command1
    void payOut();                      // Command3
    void enterHistory();                // Command2
    void leaveHistory();                // Command9
    void printRoll();                   // Command5
    void exportPaymentList();           // Command6
    void exportDetailList();            // Command14
    void listPayouts();                 // Command8
    void showDetailList();              // Command12
    void openCalendar(int box);         // Command7
    void pickDate(const QDate &date);   // MonthView1
    void listSheetsOfPayout();          // MSFlexGrid2 click
    void sheetClicked();                // MSFlexGrid3 click
    void listEmployeesOfSheet();        // MSFlexGrid3 double click
    void openEditor(int row, int col);  // MSFlexGrid1 click on a card cell
    void editorKey();                   // Enter in Text2

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanels();
    void buildBottomPanel();
    void buildHistory();
    void buildSheetPanel();
    void connectControls();
    void showPaymentList();
    void resetPayoutControls(bool withExports);
    QString chooseWorkbook();
    void layoutSheetPanel();
    void layoutDetailPanel();

    BonusDesk m_document;
    int m_editorRow = 0;
    int m_editorCol = 0;
    int m_calendarBox = 0;
    QString m_lastWorkbook;
};
