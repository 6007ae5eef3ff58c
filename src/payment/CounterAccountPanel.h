#pragma once

#include "CounterAccountEditor.h"

#include <QFrame>

#include <functional>

class Connection;
class FlexGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Adds, renames and deletes the package's cash and bank accounts.
class CounterAccountPanel : public QFrame
{
public:
    CounterAccountPanel(Connection &connection, QWidget *parent);

    void open();               // fills the fields and the list
    void ListCounterAccounts();
    void chooseListedAccount(); // MSFlexGrid5 click
    void toggleNewMode();       // Command28 新增 / 取消新增
    void save();                // Command29 保存
    void removeChosen();        // Command30 删除

    // Called when the panel closes, by "关闭" or the close icon.
    std::function<void()> onClosed;

    FlexGrid *accountGrid; // MSFlexGrid5
    QGroupBox *accountFields; // Frame2
    QComboBox *categoryCombo; // Combo2
    QLineEdit *codeEdit; // Text5(0)
    QLineEdit *nameEdit; // Text5(1)
    QPushButton *newButton; // Command28
    QPushButton *saveButton; // Command29
    QPushButton *deleteButton; // Command30
    QPushButton *closeButton; // Command25
    QToolButton *closeIcon; // Image5(2)

private:
    void showAccounts();
    void chooseRow(int row);
    void closePanel();
    void focusFieldToMend();
    // A refusal in its box, a database failure by its description; true when done.
    bool present(const Outcome &outcome);

    CounterAccountEditor m_editor;
};
