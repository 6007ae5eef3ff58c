#pragma once

#include "SlipListModel.h"
#include "payment/core/SlipBrowserDocument.h"
#include "session/SubWindowActivation.h"

#include <QWidget>

#include <array>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QStatusBar;

// The payment slip browser: finds the slips the payment confirmation wrote, shows
// a slip's header and lines, writes its bank or cheque file again and exports its
// lines. One instance serves the menu and the payment window's pages.
class frm报销支付确认单 : public QWidget
{
public:
    // The one browser; the first reference loads it.
    static frm报销支付确认单 *instance();
    static frm报销支付确认单 *existing(); // nullptr while not loaded

    ~frm报销支付确认单() override;

    // The page that opened the window: "现金", "转账", or empty (the menu).
    // Decides which line grid comes in front at each activation.
    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    // Checks the kind option of the query's conditions.
    void chooseKinds(PaymentSlips::KindFilter kinds);

    // Runs the slip query with the conditions of Frame1 and refills the slip list (List1);
    // no slip is chosen or shown afterwards (刷新).
    void ShouNotesToList();

    const SlipBrowserDocument &document() const { return m_document; }
    int chosenRow() const; // the row of the slip chosen in the list, -1 when none

    // The claim on the line the user chose in the grid the shown slip's kind names;
    // 0 when there is none. This is the claim whose voucher "打印支付凭证" prints.
    int chosenLineClaim();
    // The grid of the shown slip's kind as the export takes it.
    FlexGrid *exportGrid() const;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    using LineGrid = SlipBrowserDocument::LineGrid;

    frm报销支付确认单();
    void buildControls();
    void buildStatusBar();
    void load();
    void fillDepartments();
    void layoutControls();
    PaymentSlips::Filter chosenFilter() const;
    void showChosenSlip();
    void showDocument();
    void showLines(LineGrid grid);
    FlexGrid *gridOf(LineGrid grid) const;
    void selectWholeRow(FlexGrid *grid);
    // What the window does each time it becomes the active child of the main
    // window: lists again, brings the tag's grid in front.
    void activate();
    void reissueFile();       // 打印支付确认单
    void printLineVoucher();  // 打印支付凭证
    void exportLines();       // 导出支付凭证

    SlipBrowserDocument m_document;
    QLabel *slipListCaption;          // 支付确认单, above the slips
    SlipListModel m_slipRows{m_document.slips()}; // what List1 shows
    QListView *slipList;              // List1
    QFrame *headerFrame;              // Frame2: the chosen slip's header
    QLabel *headerCaptions[5];        // Label1(1)..Label1(5)
    QLabel *headerValues[5];          // Label2(0)..Label2(4)
    std::array<FlexGrid *, 3> lineGrids; // MSFlexGrid1..3: cash, online-bank and cheque lines, as LineGrid
    QGroupBox *filterBox;             // Frame1: the query's conditions
    QCheckBox *dateRangeCheck;        // Check1(0)
    QCheckBox *departmentCheck;       // Check1(1)
    QCheckBox *slipNumberCheck;       // Check1(2)
    QDateEdit *rangePickers[2];       // DTPicker1(0), DTPicker1(1): from, to
    QLineEdit *slipNumberEdit;        // Text1
    QComboBox *departmentCombo;       // Combo1
    QRadioButton *kindOptions[4];     // Option1(0)..(3): cash, cheque, credit voucher, all
    QPushButton *refreshButton;       // Command2
    QFrame *actionFrame;              // Frame3
    QPushButton *printVoucherButton;  // Command4
    QPushButton *exportButton;        // Command5
    QPushButton *reissueButton;       // Command1
    QPushButton *exitButton;          // Command3
    QStatusBar *loginStatusBar;       // StatusBar1
    std::array<int, 3> m_shownRevisions = {}; // the document's revisions the grids show
    QString m_tag;
    SubWindowActivation m_activation{this, [this] { activate(); }};
};
