#pragma once

#include "PopupPanel.h"

class QCheckBox;
class QListWidget;
class QPushButton;

// Picture7 of the account mapping window: the departments to tick as targets
// of the copy. The window lists them from its document.
class CopyTargetPanel : public PopupPanel
{
public:
    explicit CopyTargetPanel(QWidget *parent);

    QListWidget *targetList; // List1
    QCheckBox *selectAll;       // Check1 全选
    QPushButton *confirmButton; // Command6 确定
};
