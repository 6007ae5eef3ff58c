#pragma once

#include "SlipBrowserDocument.h"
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
class QListWidget;
class QListWidgetItem;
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

    // Runs the slip query with the conditions of Frame1 and refills List1.
    void ShouNotesToList();

    const SlipBrowserDocument &document() const { return m_document; }
    QListWidgetItem *chosenItem() const; // the slip chosen in List1, nullptr when none

    // The claim on the current row of the grid the shown slip's kind names;
    // 0 when there is none. This is the claim whose voucher "打印支付凭证" prints.
    int chosenLineClaim();
    // The grid of the shown slip's kind as the export takes it.
    FlexGrid *exportGrid() const;

    QLabel *Label1[6];
    QLabel *Label2[5];
    QListWidget *List1;
    QFrame *Frame2;
    FlexGrid *MSFlexGrid1; // cash lines
    FlexGrid *MSFlexGrid2; // online-bank lines
    FlexGrid *MSFlexGrid3; // cheque lines
    QGroupBox *Frame1;
    QCheckBox *Check1[3];
    QDateEdit *DTPicker1[2];
    QLineEdit *Text1;
    QComboBox *Combo1;
    QRadioButton *Option1[4];
    QPushButton *Command2;
    QFrame *Frame3;
    QPushButton *Command4;
    QPushButton *Command5;
    QPushButton *Command1;
    QPushButton *Command3;
    QStatusBar *StatusBar1;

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
    // window: empties the cash and online-bank grids, lists again, brings the
    // tag's grid in front.
    void activate();
    void refresh();           // 刷新
    void reissueFile();       // 打印支付确认单
    void printLineVoucher();  // 打印支付凭证
    void exportLines();       // 导出支付凭证

    SlipBrowserDocument m_document;
    std::array<int, 3> m_shownRevisions = {}; // the document's revisions the grids show
    QString m_tag;
    SubWindowActivation m_activation{this, [this] { activate(); }};
};
