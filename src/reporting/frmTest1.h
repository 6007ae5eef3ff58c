#pragma once

#include <QWidget>

class FlexGrid;
class QLabel;
class QPushButton;
class QScrollBar;

// A second preview: an empty page the size of the printer's, with printer
// set-up; no menu or window opens it. Its grid-printing procedures print as
// the grid report does.
class frmTest1 : public QWidget
{
public:
    explicit frmTest1(QWidget *parent = nullptr);

    double 标题高度(bool hasSubTitle, const QString &fontName, double fontSize);
    double 尾部高度(bool withSignLine, const QString &fontName, double fontSize);
    double 标题打印(const QString &title, const QString &subTitle, const QString &fontName, double fontSize,
                FlexGrid *grid, int skipLastCols, double leftMargin);
    void 尾部打印(double tableWidth, double leftMargin, bool withSignLine, int pageNo, int pageCount, double lineY);
    void 网格打印(FlexGrid *grid, int scaleMode, const QString &title, const QString &subTitle, bool withSignLine,
              int skipLastCols);

    void setUpPrinter(); // 打印设置
    // Lays the page and the scroll bars out in the viewport.
    void fitPage();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sizePageToPrinter();

    QWidget *viewport;             // Picture1
    QWidget *page;                 // Picture3, the printer's page
    QScrollBar *verticalBar;       // VScroll1
    QScrollBar *horizontalBar;     // HScroll1
    QWidget *buttonStrip;          // Picture2
    QPushButton *printSetupButton; // Command2
    QPushButton *printButton;      // Command1
    QPushButton *cancelButton;     // Command3
    QLabel *pageLabel;             // Label1
};
