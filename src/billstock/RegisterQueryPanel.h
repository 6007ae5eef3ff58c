#pragma once

#include "BookRegister.h"

#include <QFrame>

#include <functional>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;

// The stock-in window's query panel: lists the group's books of the chosen type by stock-in
// date, machine, exact range or state, or the books holding a bill number.
class RegisterQueryPanel : public QFrame
{
public:
    RegisterQueryPanel(StockInDesk &desk, QWidget *parent);

    // The chosen type node: the type and the node's text; nothing when no node is chosen.
    std::function<std::optional<std::pair<BillType, QString>>()> chosenType;
    // Receives the books found.
    std::function<void(const QList<BookRegister::Row> &)> listed;

    // Shows the panel centred across `grid` and in the window's height.
    void showOver(QWidget *grid);
    // The label names the type node clicked.
    void typeClicked(const QString &nodeText);
    // "查询确定": runs the query, then hides the panel whatever came of it.
    void runQuery();

    QCheckBox *condition(int index) const { return m_conditions[index]; }
    QDateEdit *day(int index) const { return m_days[index]; }
    QComboBox *machines() const { return m_machines; }
    QLineEdit *rangeStart() const { return m_start; }
    QLineEdit *rangeEnd() const { return m_end; }
    QLineEdit *billNumber() const { return m_bill; }
    QComboBox *state() const { return m_state; }
    QRadioButton *sort(int index) const { return m_sorts[index]; }

private:
    QWidget *buildConditions();
    QWidget *buildSorts();
    Outcome query(QList<BookRegister::Row> &rows);

    StockInDesk &m_desk;
    QCheckBox *m_conditions[5];
    QDateEdit *m_days[2];
    QComboBox *m_machines;
    QLineEdit *m_start;
    QLineEdit *m_end;
    QLineEdit *m_bill;
    QComboBox *m_state;
    QRadioButton *m_sorts[4];
    QLabel *m_typeLabel;
};

// Fills the stock-in grid with the books listed: one row each, the columns widened to their texts.
void fillRegisterGrid(FlexGrid *grid, const QList<BookRegister::Row> &rows, QWidget *window);
