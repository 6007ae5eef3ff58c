#pragma once

#include "PopupPanel.h"

class QCheckBox;
class QListWidget;
class QPushButton;

// Picture7 of the account mapping window: the departments to tick as targets
// of the copy. Each entry keeps the department's code and name as its data.
class CopyTargetPanel : public PopupPanel
{
public:
    explicit CopyTargetPanel(QWidget *parent);

    static constexpr int kCodeRole = Qt::UserRole;
    static constexpr int kNameRole = Qt::UserRole + 1;

    QListWidget *List1;
    QCheckBox *Check1;     // 全选
    QPushButton *Command6; // 确定
};
