#pragma once

#include "mapping/core/AccountMappingDocument.h"
#include "PopupPanel.h"

#include <functional>

class QCheckBox;
class QListWidget;

// Picture7 of the account mapping window: the departments to tick as targets
// of the copy. The window lists them from its document.
class CopyTargetPanel : public PopupPanel
{
public:
    explicit CopyTargetPanel(QWidget *parent);

    using Target = AccountMappingDocument::CopyTarget;

    // Lists the departments, ticked as the targets are.
    void showTargets(const QList<Target> &targets);
    void showTicks(const QList<Target> &targets);
    // Check1 全选 as shown, without telling anyone.
    void setAllTicked(bool ticked);

    std::function<void(int index, bool ticked)> onTicked; // the user ticks a department
    std::function<void(bool ticked)> onAllTicked;         // the user clicks 全选
    std::function<void()> onConfirmed;                    // 确定

private:
    QListWidget *m_targetList; // List1
    QCheckBox *m_allBox;       // Check1
    bool m_showing = false;    // ticks being written from the targets, not by the user
};
