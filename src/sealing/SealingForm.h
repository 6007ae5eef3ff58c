#pragma once

#include "SealingDocument.h"

#include <QWidget>

class FlexGrid;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// The sealing windows' common design: the department tree, the sealings of the
// department clicked and of its direct sub-departments, the sealing date, and
// the buttons to seal, unseal and close.
class SealingForm : public QWidget
{
public:
    enum class Kind {
        Sealing,   // seals the chosen department
        Unsealing, // takes back its newest sealing
        Combined,  // seals the checked departments and unseals
    };

    SealingForm(Kind kind, const QString &name, const QString &caption);

    const SealingDocument &document() const { return m_document; }

    QTreeWidget *TreeView1;
    FlexGrid *MSFlexGrid1;
    QGroupBox *Frame1;
    QLabel *Label1;
    QDateEdit *dtDate;
    QLabel *Label2;
    QLabel *Label3;
    QPushButton *Command2; // 封帐
    QPushButton *Command1; // 解帐
    QPushButton *Command4; // 关闭
    QStatusBar *StatusBar1;

protected:
    void showEvent(QShowEvent *event) override;
    SealingDocument &document() { return m_document; }
    // The sealing of button "封帐".
    virtual void seal();
    // Shows the document's rows in the grid.
    void showRows();
    // The department a tree node stands for.
    SealingDocument::Department departmentOf(const QTreeWidgetItem *node) const;
    // Shows a database failure in the sealing windows' form; returns whether it was done.
    bool present(const Outcome &outcome);

private:
    void buildControls();
    void buildFrame();
    void connectControls();
    QStatusBar *buildStatusBar();
    void load();
    void fillTree();
    void listDepartment(QTreeWidgetItem *node);
    void markChosenNode();
    void unseal();
    QString question(const QString &subject, const QString &verb) const;

    Kind m_kind;
    SealingDocument m_document;
    bool m_filling = false;
    bool m_centred = false;
};
