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

    QLineEdit *departmentBoxes[2]; // Text6: the system department, its package department; read-only
    QGroupBox *packageFrame;       // Frame3
    QLineEdit *packageBoxes[3];    // Text3: package code, name, parent code
    QPlainTextEdit *remarkBox;     // Text3(3)
    QGroupBox *systemFrame;        // Frame4
    QLineEdit *systemBoxes[3];     // Text4: system code, name, parent code
    QPushButton *saveButton;       // Command8 保存新增
    QPushButton *closeButton;      // Command9 关闭

private:
    QGroupBox *buildPackageFrame();
    QGroupBox *buildSystemFrame();
};
