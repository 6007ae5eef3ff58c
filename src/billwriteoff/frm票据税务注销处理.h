#pragma once

#include "ListGrid.h"
#include "ModifiedRelease.h"
#include "TaxCancellationDesk.h"

#include <QWidget>

#include <memory>

class FlexGrid;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStatusBar;

// The tax cancellation of written-off, returned books: tick books, give number, date and
// description, confirm.
class frm票据税务注销处理 : public QWidget
{
public:
    frm票据税务注销处理();

    const TaxCancellationDesk &desk() const { return m_desk; }

    QComboBox *Combo1;
    FlexGrid *MSFlexGrid1;
    QGroupBox *Frame1;
    QLineEdit *Text8;
    QDateEdit *DTPicker1;
    QLineEdit *Text1;
    QLineEdit *Text2;
    QPushButton *Command2, *Command3, *Command4;
    QStatusBar *StatusBar2;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFrame();
    void connectControls();
    void list();
    void showBooks();
    void gridClicked();
    void confirm();
    bool present(const Outcome &outcome);

    TaxCancellationDesk m_desk;
    std::shared_ptr<ListGrid> m_rows;
    ModifiedRelease *m_rangeMark = nullptr;
};
