#pragma once

#include "upload/core/OlderUploadDocument.h"
#include "UploadPanel.h"

#include <QWidget>

class FlexGrid;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The older upload window: one department, chosen by a click in the tree,
// uploaded with the shorter dialogue that ends in "END". No menu command opens it.
class frm财务凭证上传 : public QWidget
{
public:
    frm财务凭证上传();
    ~frm财务凭证上传() override;

    const OlderUploadDocument &document() const { return m_document; }
    UploadPanel *uploadPanel() const { return m_panel; }

private:
    QWidget *buildTitleBar();
    QWidget *buildTreePane();
    QWidget *buildListPane();
    QWidget *buildButtonBar();
    void fillTree();
    void chooseDepartment(QTreeWidgetItem *node);
    void listVouchers();
    void openPanel();

    OlderUploadDocument m_document;
    QTreeWidget *m_tree;          // TreeView1
    QLabel *m_departmentLabel;    // Label1(3)
    FlexGrid *m_grid;             // MSFlexGrid1
    QWidget *m_buttonBar;         // Picture4
    UploadPanel *m_panel;         // Picture5
};
