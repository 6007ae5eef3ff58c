#pragma once

#include "billstock/core/StockInDocument.h"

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
    RegisterQueryPanel(StockInDocument &document, QWidget *parent);

    // The type of the chosen type node; nothing when no node is chosen.
    std::function<std::optional<BillType>()> chosenType;
    // Told once the document lists the books found.
    std::function<void()> listed;

    // Shows the panel centred across `grid` and in the window's height.
    void showOver(QWidget *grid);
    // The label names the type node clicked.
    void typeClicked(const QString &nodeText);
    // "查询确定": runs the query, then hides the panel whatever came of it.
    void runQuery();

private:
    QWidget *buildConditions();
    QWidget *buildSorts();
    Outcome query();

    StockInDocument &m_document;
    QCheckBox *m_conditionChecks[5]; // stock-in days, machine, range, bill number, state
    QDateEdit *m_dayEdits[2];        // from, to
    QComboBox *m_machineCombo;       // the document's machines, in order
    QLineEdit *m_rangeStartEdit;
    QLineEdit *m_rangeEndEdit;
    QLineEdit *m_billEdit;
    QComboBox *m_stateCombo;
    QRadioButton *m_sortOptions[4];
    QLabel *m_typeLabel;
};

// Shows the books listed on the stock-in grid, one row each, and follows them as they change.
void showBookList(FlexGrid *grid, const Rows<BookRegister::Row> &rows);
// Widens the columns up to the write-off date, and the state, to the books' texts in the window's font.
void widenRegisterColumns(FlexGrid *grid, QWidget *window);
