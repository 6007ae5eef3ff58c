#pragma once

#include "DepartmentTicks.h"
#include "upload/core/UploadDocument.h"
#include "UploadPanel.h"
#include "session/SubWindowActivation.h"

#include <QWidget>

#include <memory>

class FlexGrid;
class QCheckBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidget;

// The voucher upload window: the accountant ticks departments, lists the
// voucher lines due for upload with their totals, and sends them to the
// voucher interface program through the upload panel; the records the
// program saved are stamped as uploaded.
class frm财务凭证上传New : public QWidget
{
public:
    frm财务凭证上传New();
    ~frm财务凭证上传New() override;

    // The first activation reads the start months and builds the tree, or closes the window.
    void activate();
    const UploadDocument &document() const { return m_document; }
    UploadPanel *uploadPanel() const { return m_panel; }

protected:
    bool event(QEvent *event) override;

private:
    QWidget *buildTitleStrip();
    QWidget *buildDepartmentPanel();
    QWidget *buildListPanel();
    QWidget *buildButtonBar();
    void fillTree();
    void listVouchers();
    void openPanel();
    void setButtonBarEnabled(bool enabled);

    UploadDocument m_document;
    QCheckBox *m_keepUnmapped;   // Check2
    QLabel *m_unmappedNote;
    QCheckBox *m_tickAll;        // Check1
    QTreeWidget *m_tree;         // TreeView1
    std::unique_ptr<DepartmentTicks> m_ticks;
    QLabel *m_listStatus;
    FlexGrid *m_grid;            // MSFlexGrid1
    QWidget *m_buttonBar;
    QPushButton *m_listButton;   // Command1
    QPushButton *m_uploadButton; // Command3
    QPushButton *m_exitButton;   // Command2
    QStatusBar *m_statusBar;
    QLabel *m_listVerdict;       // status panel 7
    UploadPanel *m_panel;        // Picture5
    SubWindowActivation m_activation{this, [this] { activate(); }};
};
