#pragma once

#include "payment/core/PaidListsDocument.h"
#include "session/Presenter.h"

#include <QWidget>

class FlexGrid;
class QDateEdit;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

// The lists of paid claims: one claimant's cash claims of a department on the
// first page, a department's online-bank claims on the second; each list prints
// as a paged report and exports to a worksheet.
class frm报销清单 : public QWidget
{
public:
    frm报销清单();

    const PaidListsDocument &document() const { return m_document; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One page's controls: the cash page (0) or the bank page (1).
    struct Page
    {
        QWidget *panel = nullptr;        // Picture1(i)
        QWidget *bar = nullptr;          // Picture2(i), below the grid
        QTreeWidget *departmentTree = nullptr;
        FlexGrid *grid = nullptr;
        QLabel *rangeLabel = nullptr;    // 日期范围
        QDateEdit *fromPicker = nullptr;
        QDateEdit *toPicker = nullptr;
        QPushButton *refreshButton = nullptr;
        QPushButton *printButton = nullptr;
        QPushButton *exportButton = nullptr;
        QPushButton *exitButton = nullptr;
    };
    enum PageIndex { CashPage, BankPage };

    void buildPages();
    void buildBar(Page &page, int index);
    void buildStatusBar();
    void load();
    void fillTrees();
    void listClaimants(QTreeWidgetItem *node);
    void showChosenPage();
    void listCash();
    void listBank();
    void showCash();
    void showBank();
    void printList(const Page &page, const QString &title);
    void exportList(FlexGrid *grid, const QString &title);
    void layoutWindow();
    void layoutPage(int page);
    void layoutBar(int page);

    PaidListsDocument m_document;
    QTabBar *pageTabs;        // TabStrip1
    QFrame *m_tabBody;        // the tab strip's client area, behind the pages
    Page m_pages[2];
    QListWidget *claimantList; // List1, the cash page's post holders
    QStatusBar *loginStatusBar; // StatusBar1
    // A database failure shows its description with the information icon.
    const WindowPresenter m_presenter{this, Presenter::FailureForm::InformedDescription};
};
