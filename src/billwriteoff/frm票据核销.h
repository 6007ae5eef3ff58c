#pragma once

#include "ModifiedRelease.h"
#include "billwriteoff/core/WriteOffDocument.h"
#include "ui/TypedList.h"
#include "session/Presenter.h"

#include <QWidget>

#include <array>
#include <memory>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The write-off of the books a department holds: group and department, the marked books with
// their running totals, the options, the reason and the record number, the printed list and
// the records.
class frm票据核销 : public QWidget
{
public:
    frm票据核销();

    const WriteOffDocument &document() const { return m_document; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTop();
    void buildFrame();
    void buildPrefixPanel();
    void buildButtons();
    void connectControls();
    void fillGroups();
    void chooseGroup(int index);
    void chooseDepartment();
    void chooseType();
    void chooseUsedUpOnly(bool usedUpOnly);
    void relist(const std::function<Outcome()> &read);
    void toggleDepartmentList();
    void gridClicked();
    void pressCurrentCell();
    void toggleCurrentBook();
    void markRange();
    void markAll(bool marked);
    void showBookDetail();
    void showBooks();
    void showTotals();
    void showNumber();
    void editPrefix();
    void applyPrefix();
    void printList();
    void writeOff();
    void openRecords();

    QComboBox *groupCombo;             // Combo3
    QComboBox *typeCombo;              // Combo1
    QLineEdit *departmentEdit;         // Text10
    QPushButton *departmentDropButton; // Command6
    QTreeWidget *departmentTree;       // TreeView1
    QCheckBox *usedUpOnlyBox;          // Check4
    QCheckBox *markAllBox;             // Check5
    FlexGrid *bookGrid;                // MSFlexGrid1
    QGroupBox *writeOffFrame;          // Frame1
    QDateEdit *datePicker;             // DTPicker1
    std::array<QLineEdit *, 7> totalEdits; // Text1 to Text7, the running totals
    QCheckBox *voidBlankBox;           // Check1
    QCheckBox *voidUnpaidBox;          // Check2
    QCheckBox *giveBackBox;            // Check3
    QComboBox *reasonCombo;            // Combo2
    QLineEdit *numberEdit;             // Text8
    QPushButton *editPrefixButton;     // Command5
    QFrame *prefixPanel;               // Picture1
    QLineEdit *prefixEdit;             // Text9
    QPushButton *applyPrefixButton;    // Command7
    QFrame *buttonBar;                 // Picture2
    QPushButton *printButton;          // Command1
    QPushButton *writeOffButton;       // Command2
    QPushButton *recordsButton;        // Command3
    QPushButton *exitButton;           // Command4

    WriteOffDocument m_document;
    std::shared_ptr<TypedList<HeldBook>> m_bookList;
    ModifiedRelease *m_rangeMark = nullptr;
    const WindowPresenter m_presenter{this};
};
