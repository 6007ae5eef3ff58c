#pragma once

#include "billstock/core/BatchStockInDocument.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// Stocks in a series of books of one type for the stock-in window's manager group.
class frm批量生成票据 : public QDialog
{
public:
    explicit frm批量生成票据(int managerId);

    // All checks of the boxes and the lookup of the new book numbers; true when one failed,
    // after its message.
    bool entryRefused(); // 票据编号核对
    void generate();

    BatchStockInDocument &document() { return m_document; }

private:
    void buildControls();
    void connectControls();
    void loadLists();
    void typeChosen();
    void ruleClicked();
    BatchEntry entry() const;

    BatchStockInDocument m_document;
    QGroupBox *m_entryFrame;
    QComboBox *m_typeCombo;
    QComboBox *m_machineCombo;
    QLineEdit *m_prefixEdit;
    QRadioButton *m_ruleOptions[2]; // serial numbers, first bill's number
    QLineEdit *m_serialEdits[2];    // first serial, pattern
    QLabel *m_serialLabels[2];
    QLineEdit *m_copiesEdit;
    QLineEdit *m_startEdit;
    QLineEdit *m_booksEdit;
    QLineEdit *m_endEdit;
    QDateEdit *m_stockDateEdit;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
    QLabel *m_progressLabel;
    QProgressBar *m_progressBar;
};
