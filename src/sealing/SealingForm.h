#pragma once

#include "sealing/core/SealingDocument.h"
#include "session/Presenter.h"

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

protected:
    void showEvent(QShowEvent *event) override;
    SealingDocument &document() { return m_document; }
    // The sealing of button "封帐".
    virtual void seal();
    // Shows the document's rows in the grid.
    void showRows();
    // The department a tree node stands for.
    SealingDocument::Department departmentOf(const QTreeWidgetItem *node) const;
    // Shows outcomes over the window, a database failure in the sealing windows' form.
    const WindowPresenter &presenter() const { return m_presenter; }
    QTreeWidget *departmentTree() const { return m_departmentTree; }
    QDate sealingDate() const;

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

    QTreeWidget *m_departmentTree;  // TreeView1
    FlexGrid *m_sealingGrid;        // MSFlexGrid1
    QGroupBox *m_sealingFrame;      // Frame1
    QLabel *m_dateCaption;          // Label1
    QDateEdit *m_datePicker;        // dtDate
    QLabel *m_departmentLabel;      // Label2
    QLabel *m_sealerLabel;          // Label3
    QPushButton *m_sealButton;      // Command2
    QPushButton *m_unsealButton;    // Command1
    QPushButton *m_closeButton;     // Command4
    QStatusBar *m_statusBar;        // StatusBar1

    const WindowPresenter m_presenter{this, Presenter::FailureForm::NumberedHint};
    Kind m_kind;
    SealingDocument m_document;
    bool m_centred = false;
};
