#pragma once

#include "PopupPanel.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Picture8 of the account mapping window: a package account and the system
// account created with it. The window runs its buttons and boxes.
class NewAccountPanel : public PopupPanel
{
public:
    explicit NewAccountPanel(QWidget *parent);

    QLineEdit *Text6[2];     // the system department, its package department; read-only
    QGroupBox *Frame3;
    QLineEdit *Text3[3];     // package code, name, parent code
    QPlainTextEdit *Text3_3; // remark
    QGroupBox *Frame4;
    QLineEdit *Text4[3];     // system code, name, parent code
    QPushButton *Command8;   // 保存新增
    QPushButton *Command9;   // 关闭

private:
    QGroupBox *buildPackageFrame();
    QGroupBox *buildSystemFrame();
};
