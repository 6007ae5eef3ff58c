#pragma once

#include "BatchStockIn.h"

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
    bool 票据编号核对();
    void generate();

private:
    void buildControls();
    void loadLists();
    void typeChosen();
    void ruleClicked();
    BatchEntry entry() const;

    int m_managerId;
    QList<BillType> m_types;
    QGroupBox *m_frame;
    QComboBox *m_type;
    QComboBox *m_machine;
    QLineEdit *m_prefix;
    QRadioButton *m_rules[2];
    QLineEdit *m_serial[2]; // first serial, pattern
    QLabel *m_serialLabels[2];
    QLineEdit *m_copies;
    QLineEdit *m_start;
    QLineEdit *m_books;
    QLineEdit *m_end;
    QDateEdit *m_date;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QLabel *m_progressText;
    QProgressBar *m_progress;
};
