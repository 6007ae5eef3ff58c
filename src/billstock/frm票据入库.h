#pragma once

#include "billstock/core/BookRegister.h"
#include "billstock/core/StockInDocument.h"

#include <QWidget>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class RegisterQueryPanel;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// The stock-in of bill books: one book at a time under a manager group of the login post,
// its direct issue when it is a tax-invoice book, and the batch stock-in.
class frm票据入库 : public QWidget
{
public:
    frm票据入库();

    void listManagerGroups(); // 获取管理人ID
    // The direct issue of the book just saved.
    void issueSavedBook(); // 领用处理
    // Shows the book bill by bill, modally.
    void showBookBills(const QString &bookNumber); // 查询

    StockInDocument &document() { return m_document; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    QWidget *buildPanel();
    void connectControls();
    void groupChosen();
    void typeClicked();
    void newOrCancel();
    void save();
    void removeBook();
    void bookChosen();
    void openBatch();
    void exportList();
    void connectRegisterQuery();
    // The bills of the current row's book, from its "查看" cell.
    void lookAtCurrentBook();
    void registerListed();
    void proposeEnd();
    void showMode();
    void widenColumns();
    void loadRow(int row);
    bool isTaxNode() const;
    int typeIndex() const;
    // The number of the machine chosen; empty for "[无]" or none.
    QString chosenMachine() const;
    StockInEntry entryFromPanel() const;
    QString typeNameOf(int index) const;

    StockInDocument m_document;
    QComboBox *m_groupCombo;
    QPushButton *m_exitButton;
    QTreeWidget *m_typeTree;
    FlexGrid *m_bookGrid;
    QLineEdit *m_numberEdit;
    QCheckBox *m_autoNumberCheck;
    QComboBox *m_machineCombo; // "[无]", then the document's machines
    QLineEdit *m_copiesEdit;
    QDateEdit *m_stockDateEdit;
    QLineEdit *m_startEdit;
    QLineEdit *m_endEdit;
    QLineEdit *m_remarkEdit;
    QPushButton *m_batchButton;
    QPushButton *m_newButton;
    QPushButton *m_saveButton;
    QPushButton *m_deleteButton;
    QPushButton *m_exportButton;
    QPushButton *m_queryButton;
    QStatusBar *m_statusBar;
    QLabel *m_progressPanel;
    bool m_wheelHooked = false;
    RegisterQueryPanel *m_registerPanel = nullptr;
};
