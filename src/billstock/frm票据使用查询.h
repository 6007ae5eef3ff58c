#pragma once

#include "billstock/core/BillUseQuery.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

// The use of one bill: its book's type, state and issues, and who issued the bill.
class frm票据使用查询 : public QWidget
{
public:
    frm票据使用查询();

    void lookUp(); // "查询"

private:
    BillUseQuery m_query;
    QLineEdit *m_bookEdit;
    QLineEdit *m_billEdit;
    QPlainTextEdit *m_resultText;
};
