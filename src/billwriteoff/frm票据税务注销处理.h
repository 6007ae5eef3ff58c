#pragma once

#include "ModifiedRelease.h"
#include "billwriteoff/core/TaxCancellationDocument.h"
#include "ui/TypedList.h"
#include "session/Presenter.h"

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

    const TaxCancellationDocument &document() const { return m_document; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFrame();
    void buildButtons();
    void connectControls();
    void fillTypes();
    void list();
    void showBooks();
    void gridClicked();
    void toggleCurrentBook();
    void tickRange();
    void showTickedCount();
    void confirm();

    QComboBox *typeCombo;          // Combo1
    FlexGrid *bookGrid;            // MSFlexGrid1
    QGroupBox *cancellationFrame;  // Frame1
    QLineEdit *numberEdit;         // Text8
    QDateEdit *datePicker;         // DTPicker1
    QLineEdit *tickedCountEdit;    // Text1
    QLineEdit *descriptionEdit;    // Text2
    QWidget *buttonBar;            // Picture2
    QPushButton *confirmButton;    // Command2
    QPushButton *recordsButton;    // Command3
    QPushButton *exitButton;       // Command4
    QStatusBar *statusBar;         // StatusBar2

    TaxCancellationDocument m_document;
    std::shared_ptr<TypedList<CancellableBook>> m_bookList;
    ModifiedRelease *m_rangeTick = nullptr;
    const WindowPresenter m_presenter{this, Presenter::FailureForm::NumberAndDescription};
};
