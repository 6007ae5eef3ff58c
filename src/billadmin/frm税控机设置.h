#pragma once

#include "billadmin/core/TaxMachineDocument.h"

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

    TaxMachineDocument &document() { return m_document; }

private:
    void buildControls();
    void connectControls();
    void loadList();
    void machineClicked();
    void chooseMachine(const QString &number);
    void showChosenMachine();
    void departmentChosen();
    void switchMode();
    void showMode();
    void save();
    void removeMachine();
    void openDatePanel();
    void closeDatePanel();
    void storeDate();
    void showMachine(const QString &number);
    TaxMachine panelMachine() const;

    TaxMachineDocument m_document;
    QTreeWidget *m_machineList;
    QLineEdit *m_machineEdits[8]; // number, department, tax code, registration, bank, account, start, stop
    QComboBox *m_billTypeCombo;
    QPushButton *m_dropDepartmentsButton;
    QTreeWidget *m_departmentTree;
    QCheckBox *m_withStoppedCheck;
    QPushButton *m_newButton;
    QPushButton *m_saveButton;
    QPushButton *m_deleteButton;
    QPushButton *m_startStopButton;
    QPushButton *m_closeButton;
    QGroupBox *m_datePanel;
    QLabel *m_dateLabel;
    QDateEdit *m_datePicker;
    QPushButton *m_dateOkButton;
    QPushButton *m_dateCancelButton;
    QString m_departmentCode; // of the department shown in the panel
};
