#pragma once

#include "billwriteoff/core/TaxCancellationRecordsDocument.h"
#include "ui/TypedList.h"
#include "session/Presenter.h"

#include <QWidget>

#include <memory>

class FlexGrid;
class QLineEdit;
class QPushButton;
class QStatusBar;

// The tax cancellations of a range of dates and the books of the one chosen. A window of its
// own, kept in front of the window of its opener; one instance, which lists afresh each time it
// is shown.
class frm票据税务注销记录 : public QWidget
{
public:
    static frm票据税务注销记录 *open(QWidget *opener = nullptr);

    const TaxCancellationRecordsDocument &document() const { return m_document; }

protected:
    void changeEvent(QEvent *event) override;

private:
    explicit frm票据税务注销记录(QWidget *owner);
    void buildControls();
    // Lists the records of the range.
    void refresh();
    // The books of list row `row` (from 0).
    void showLines(int row);

    QLineEdit *fromEdit;        // Text1(0)
    QLineEdit *toEdit;          // Text1(1)
    QPushButton *refreshButton; // Command1
    QPushButton *exitButton;    // Command3
    FlexGrid *recordGrid;       // MSFlexGrid1
    FlexGrid *lineGrid;         // MSFlexGrid2
    QStatusBar *statusBar;      // StatusBar2

    TaxCancellationRecordsDocument m_document;
    std::shared_ptr<TypedList<TaxCancellationRecord>> m_recordList;
    std::shared_ptr<TypedList<TaxCancellationLine>> m_lineList;
    const WindowPresenter m_presenter{this, Presenter::FailureForm::NumberAndDescription};
};
