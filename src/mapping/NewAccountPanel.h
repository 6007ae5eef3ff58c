#pragma once

#include "mapping/core/AccountMappingDocument.h"
#include "PopupPanel.h"

#include <functional>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

// Picture8 of the account mapping window: a package account and the system
// account created with it. The window runs its buttons and boxes.
class NewAccountPanel : public PopupPanel
{
public:
    explicit NewAccountPanel(QWidget *parent);

    // Empties the boxes and shows the system department and its package department.
    void start(const QString &department, const QString &packageDepartment);
    // The boxes as typed.
    AccountMappingDocument::NewAccountInput input() const;

    // `watcher` filters the events of the package and system boxes.
    void watchBoxes(QObject *watcher);
    // Which package (or system) box `watched` is: 0 code, 1 name, 2 parent code; -1 none.
    int packageBoxIndex(const QObject *watched) const;
    int systemBoxIndex(const QObject *watched) const;
    // Puts the focus in a package box, 3 being the remark, or in a system box.
    void focusPackageBox(int index);
    void focusSystemBox(int index);

    std::function<void()> onSave;  // Command8 保存新增
    std::function<void()> onClose; // Command9 关闭 and the close icon

private:
    QGroupBox *buildPackageFrame();
    QGroupBox *buildSystemFrame();

    QLineEdit *m_departmentBoxes[2]; // Text6: the system department, its package department; read-only
    QLineEdit *m_packageBoxes[3];    // Text3: package code, name, parent code
    QPlainTextEdit *m_remarkBox;     // Text3(3)
    QLineEdit *m_systemBoxes[3];     // Text4: system code, name, parent code
};
