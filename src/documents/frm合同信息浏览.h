#pragma once

#include "documents/core/ContractCardDocument.h"

#include <QDialog>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// One contract, read-only: its basic data, its payment or receipt plan with balances, and its
// milestones ("合同信息浏览"). The opener puts the number into Text1 and the department whose
// suppliers are listed into setDepartment.
class frm合同信息浏览 : public QDialog
{
public:
    explicit frm合同信息浏览(QWidget *parent = nullptr);

    void setDepartment(const QString &code) { m_document.setDepartment(code); } // the tag of Text10
    // Refills both lists and reloads the contract, as every activation does.
    void activate();
    void LoadContractLists();
    void LoadContract();
    // The unit box's choice: the end date from the term.
    void computeEndDate();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildBasicPage();
    void showLists();
    void showContract(const ContractCard::Contract &contract);
    void showPlan();
    void showMilestones();
    QDateEdit *dateEmptiedBy(const QObject *watched, const QEvent *event) const;

    QTabWidget *pages;
    QLineEdit *numberEdit;     // Text1
    QLineEdit *nameEdit;
    QComboBox *typeBox;
    QDateEdit *signedPicker, *effectivePicker, *endPicker, *suspendedPicker;
    QLineEdit *termEdit;
    QComboBox *unitBox;
    QComboBox *stateBox;
    QCheckBox *qualifiedBox;   // 合格供方
    QComboBox *supplierBox;
    QLineEdit *partyEdit, *partyBankEdit, *partyAccountEdit, *departmentEdit;
    QLineEdit *signatoryEdit, *partySignatoryEdit;
    QLineEdit *amountEdit;     // Text10
    QPlainTextEdit *termsEdit;
    QLineEdit *renewalEdit;
    FlexGrid *planGrid;
    QLabel *totalsLabel;
    FlexGrid *milestoneGrid;
    QPushButton *closeButton;  // Command1

    ContractCardDocument m_document;
};
