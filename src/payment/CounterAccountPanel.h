#pragma once

#include "CounterAccounts.h"

#include <QFrame>

#include <functional>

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
    explicit CounterAccountPanel(QWidget *parent);

    void open();               // fills the fields and the list
    void ListCounterAccounts();
    void MSFlexGrid5_Click();
    void Command28_Click();    // 新增 / 取消新增
    void Command29_Click();    // 保存
    void Command30_Click();    // 删除

    // Called when the panel closes, by "关闭" or the close icon.
    std::function<void()> onClosed;

    FlexGrid *MSFlexGrid5;
    QGroupBox *Frame2;
    QComboBox *Combo2;
    QLineEdit *Text5[2];
    QPushButton *Command28;
    QPushButton *Command29;
    QPushButton *Command30;
    QPushButton *Command25;
    QToolButton *closeIcon; // Image5(2)

private:
    bool inNewMode() const;
    void chooseRow(int row);
    void closePanel();
    bool checkFields();
    void saveRename();
    void saveNew();
    void showError(const QString &description);

    int m_chosenId = 0;
};
