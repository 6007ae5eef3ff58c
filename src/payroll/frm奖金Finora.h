#pragma once

#include "payroll/core/BonusDocument.h"
#include "PayrollWindow.h"

#include <memory>

template<class Row>
class TypedList;

class CalendarPopup;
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

    BonusDocument &document() { return m_document; }

    void listUnpaidSheets(); // 获取未支付奖金单
    void exportPaymentListTo(const QString &path); // 导出清单
    void exportDetailListTo(const QString &path); // 导出详细清单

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
    void pickDate(const QDate &date);   // MonthView1 click, or Return there
    void listSheetsOfPayout();          // MSFlexGrid2 click
    void sheetClicked();                // MSFlexGrid3 click
    void pressSheetCell();              // MSFlexGrid3 click, or Space there
    void listEmployeesOfSheet();        // MSFlexGrid3 double click, or Return there
    void openEditor(int row, int col);  // MSFlexGrid1 click on a card cell, or F2, Return or typing there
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
    void editCard(const QString &text);
    bool onCardCell() const;
    bool typedOnCell(QEvent *event);
    void resetPayoutControls(bool withExports);
    QString chooseWorkbook();
    void layoutSheetPanel();
    void layoutDetailPanel();

    QWidget *m_titleBar;        // Picture1(0)
    QWidget *m_sheetPanel;      // Picture1(1), the unpaid sheets
    QWidget *m_payoutBar;       // Picture1(2)
    QWidget *m_payoutsPanel;    // Picture2, the payouts in history mode
    QWidget *m_dateRangePanel;  // Picture3
    QWidget *m_paidSheetsPanel; // Picture4
    QWidget *m_employeesPanel;  // Picture5, the employees of one sheet
    QWidget *m_detailPanel;     // Picture6, every employee of a payout
    QLabel *m_captions[10];     // Label1(i)
    QLabel *m_totalLabel;       // Label2
    FlexGrid *m_paymentGrid;    // MSFlexGrid1
    std::shared_ptr<TypedList<BonusPayLine>> m_paymentList; // what the payment grid shows
    FlexGrid *m_payoutGrid;     // MSFlexGrid2
    FlexGrid *m_paidSheetGrid;  // MSFlexGrid3
    FlexGrid *m_employeeGrid;   // MSFlexGrid4
    FlexGrid *m_detailGrid;     // MSFlexGrid5
    QLineEdit *m_handlerEdit;   // Text1
    QLineEdit *m_cardEditor;    // Text2, over a bank or card cell of the payment list
    QLineEdit *m_dateRangeEdits[2]; // Text3(i): from, to
    QComboBox *m_methodCombo;   // Combo1
    QDateEdit *m_payDatePicker; // DTPicker1
    QCalendarWidget *m_calendar; // MonthView1
    CalendarPopup *m_calendarPopup;
    QPushButton *m_buildButton;   // Command1
    QPushButton *m_historyButton; // Command2
    QPushButton *m_payButton;     // Command3
    QPushButton *m_exitButton;    // Command4
    QPushButton *m_printButton;   // Command5
    QPushButton *m_exportListButton; // Command6
    QToolButton *m_calendarButtons[2]; // Command7(i)
    QPushButton *m_listPayoutsButton;  // Command8
    QPushButton *m_backButton;         // Command9
    QPushButton *m_exportEmployeesButton; // Command10
    QPushButton *m_closeEmployeesButton;  // Command11
    QPushButton *m_showDetailButton;      // Command12
    QPushButton *m_closeDetailButton;     // Command13
    QPushButton *m_exportDetailButton;    // Command14
    QToolButton *m_closeEmployeesPicture; // Image1
    QToolButton *m_closeDetailPicture;    // Image2

    BonusDocument m_document;
    int m_editorRow = 0;
    int m_editorCol = 0;
    int m_calendarBox = 0;
    QString m_lastWorkbook;
};
