#pragma once

#include "BookRegister.h"
#include "StockInDesk.h"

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

    void 获取管理人ID();
    // The direct issue of the book just saved.
    void 领用处理();
    // Shows the book bill by bill, modally.
    void 查询(const QString &bookNumber);

    StockInDesk &desk() { return m_desk; }
    RegisterQueryPanel *registerQuery() const { return m_register; }
    FlexGrid *grid() const { return m_grid; }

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
    void gridClicked();
    void openBatch();
    void exportList();
    void connectRegisterQuery();
    void registerListed(const QList<BookRegister::Row> &rows);
    void proposeEnd();
    void showRow(int row);
    void loadRow(int row);
    bool isTaxNode() const;
    int typeIndex() const;
    StockInEntry entryFromPanel() const;
    QString typeNameOf(int index) const;

    StockInDesk m_desk;
    QComboBox *m_groups;
    QPushButton *m_exit;
    QTreeWidget *m_types;
    FlexGrid *m_grid;
    QLineEdit *m_number;
    QCheckBox *m_autoNumber;
    QComboBox *m_machines;
    QLineEdit *m_copies;
    QDateEdit *m_date;
    QLineEdit *m_start;
    QLineEdit *m_end;
    QLineEdit *m_remark;
    QPushButton *m_batch;
    QPushButton *m_new;
    QPushButton *m_save;
    QPushButton *m_delete;
    QPushButton *m_export;
    QPushButton *m_query;
    QStatusBar *m_status;
    QLabel *m_progress;
    bool m_wheelHooked = false;
    RegisterQueryPanel *m_register = nullptr;
};
