#pragma once

#include "ListGrid.h"
#include "TaxCancellations.h"

#include <QWidget>

#include <memory>

class FlexGrid;
class QLineEdit;
class QPushButton;
class QStatusBar;

// The tax cancellations of a range of dates and the books of the one clicked. A window of its
// own; one instance, which lists afresh each time it is shown.
class frm票据税务注销记录 : public QWidget
{
public:
    static frm票据税务注销记录 *open();

    // Lists the records of the range.
    void Command1_Click();
    void showLines(int row);
    const QList<TaxCancellationRecord> &records() const { return m_records; }
    const QList<TaxCancellationLine> &lines() const { return m_lines; }

    QLineEdit *Text1_0;
    QLineEdit *Text1_1;
    QPushButton *Command1, *Command3;
    FlexGrid *MSFlexGrid1;
    FlexGrid *MSFlexGrid2;
    QStatusBar *StatusBar2;

protected:
    void changeEvent(QEvent *event) override;

private:
    frm票据税务注销记录();

    QList<TaxCancellationRecord> m_records;
    QList<TaxCancellationLine> m_lines;
    bool m_listed = false; // the last listing was shown without a box
    std::shared_ptr<ListGrid> m_recordRows;
    std::shared_ptr<ListGrid> m_lineRows;
};
