#pragma once

#include "payment/core/CounterAccountEditor.h"
#include "session/Presenter.h"

#include <QFrame>

#include <functional>
#include <memory>

template<class Row>
class TypedList;
class FlexGrid;
class QComboBox;
class QLineEdit;
class QPushButton;

// Adds, renames and deletes the package's cash and bank accounts.
class CounterAccountPanel : public QFrame
{
public:
    explicit CounterAccountPanel(QWidget *parent);

    void open();               // fills the fields and the list
    void ListCounterAccounts();
    void chooseListedAccount(); // MSFlexGrid5 click
    void toggleNewMode();       // Command28 新增 / 取消新增
    void save();                // Command29 保存
    void removeChosen();        // Command30 删除

    // Called when the panel closes, by "关闭" or the close icon.
    std::function<void()> onClosed;

private:
    void showAccounts();
    void showMode();
    void chooseRow(int row);
    void closePanel();
    void focusFieldToMend();

    CounterAccountEditor m_editor;
    WindowPresenter m_presenter;
    FlexGrid *m_accountGrid;     // MSFlexGrid5
    std::shared_ptr<TypedList<CounterAccounts::Account>> m_accountList; // what the grid shows
    QComboBox *m_categoryCombo;  // Combo2
    QLineEdit *m_codeEdit;       // Text5(0)
    QLineEdit *m_nameEdit;       // Text5(1)
    QPushButton *m_newButton;    // Command28
    QPushButton *m_deleteButton; // Command30
};
