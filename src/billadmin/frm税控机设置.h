#pragma once

#include "TaxMachineTable.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The register of tax-control machines: a list, one machine in the panel, add, change,
// delete, start and stop.
class frm税控机设置 : public QWidget
{
public:
    frm税控机设置();

private:
    void buildControls();
    void loadList();
    void machineClicked();
    void departmentChosen();
    void switchMode();
    void save();
    void removeMachine();
    void openDatePanel();
    void storeDate();
    TaxMachine panelMachine() const;
    bool entering() const;

    QTreeWidget *m_list;
    QLineEdit *m_boxes[8]; // Text1..Text8
    QComboBox *m_type;
    QPushButton *m_dropTree;
    QTreeWidget *m_departments;
    QCheckBox *m_withStopped;
    QPushButton *m_new;
    QPushButton *m_save;
    QPushButton *m_delete;
    QPushButton *m_startStop;
    QPushButton *m_close;
    QGroupBox *m_datePanel;
    QLabel *m_dateLabel;
    QDateEdit *m_datePicker;
    QPushButton *m_dateOk;
    QPushButton *m_dateCancel;
    QString m_departmentCode; // the tag of Text2
};
