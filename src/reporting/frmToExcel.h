#pragma once

#include <QDialog>
#include <QPointer>

#include <optional>

class FlexGrid;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QToolBar;

// Writes a list's grid into a worksheet of a workbook the user names, under a
// three-line title block, with the user's choice of columns. One window
// serves every list: the list fills it through Config and shows it.
class frmToExcel : public QDialog
{
public:
    // The one export window, created when needed.
    static frmToExcel *instance();

    void Config(FlexGrid *grid, const QString &sheetName, const QString &title);
    bool To_Execl(FlexGrid *grid, const QString &title, const QString &sheetName);

    // A text of the opener's, written into cell A2.
    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    // The handlers, public so that tests drive them as a user does.
    void chooseWorkbook();  // the button beside the path
    void exportList();      // the toolbar's " 输  出 "
    void chooseColumn();    // a click on the column grid
    void leaveOutColumn();  // a double click on it

private:
    // The boxes and their captions, Text1(i) and Label1(i).
    enum Field { PathField, TitleField, SheetField, FieldCount };

    frmToExcel();
    void buildControls();
    QList<int> chosenColumns() const;
    void setColumnChosen(int column, bool chosen);
    void switchColumn(); // Space on the column grid
    bool writeSheet(FlexGrid *grid, const QString &title, const QString &sheetName, QString *error);

    QLineEdit *fieldEdits[FieldCount];
    QLabel *fieldCaptions[FieldCount];
    QCheckBox *openExcelBox; // Check1
    QToolBar *toolbar;       // Toolbar1
    QAction *exportButton;   // key "输出"
    QAction *quitButton;     // key "退出"
    FlexGrid *columnGrid;    // Grid1: the list's headings over the marks of the columns written

    QPointer<FlexGrid> m_source;
    QList<bool> m_offered; // per column of the list: it has a heading
    QList<bool> m_chosen;  // per column of the list: written to the sheet
    QString m_tag;
    QString m_lastError;
};

// The number format under which a spreadsheet shows a grid text exactly as the grid
// does ("0.00" for "1234.50", "#,##0.00" for "1,234.50", "0" for "42"), or nothing for
// a text that has to stay text: leading zeros ("007"), more than 15 significant digits
// (card, account and identity numbers), exponents, percentages, a negative zero.
std::optional<QString> exactNumberFormat(const QString &text);
