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

    double titleHeight(bool hasSubTitle, const QString &fontName, double fontSize); // 标题高度
    double tailHeight(bool withSignLine, const QString &fontName, double fontSize); // 尾部高度
    double printTitle(const QString &title, const QString &subTitle, const QString &fontName, double fontSize,
                      FlexGrid *grid, int skipLastCols, double leftMargin); // 标题打印
    void printTail(double tableWidth, double leftMargin, bool withSignLine, int pageNo, int pageCount,
                   double lineY); // 尾部打印
    void printGrid(FlexGrid *grid, int scaleMode, const QString &title, const QString &subTitle, bool withSignLine,
                   int skipLastCols); // 网格打印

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
