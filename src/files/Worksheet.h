#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include "CellValues.h"

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <vector>

class CellStyles;
struct CellStyleChange;
class DeflatedPart;
class Workbook;

// Rows and columns count from 1, as in Excel. A default range is empty.
struct CellRange
{
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;

    bool isEmpty() const { return firstRow <= 0; }
    int rowCount() const { return isEmpty() ? 0 : lastRow - firstRow + 1; }
    int columnCount() const { return isEmpty() ? 0 : lastColumn - firstColumn + 1; }
    bool contains(const CellRange &other) const;
    bool intersects(const CellRange &other) const;
    QString toString() const; // "A1:C3"
    friend bool operator==(const CellRange &, const CellRange &) = default;
};

enum class HorizontalAlignment { General, Left, Center, Right };
enum class VerticalAlignment { Top, Center, Bottom };

// One worksheet of a Workbook, owned by it. Every call that can fail returns
// false and, when `error` is given, puts a description there; nothing is
// changed by a call that fails.
class Worksheet
{
public:
    ~Worksheet();

    QString name() const { return m_name; }
    // The rows and columns that hold any cell, blank formatted cells included.
    CellRange usedRange() const;
    // Removes the cells of the range with their formats, and the merges lying inside it.
    // A range over all columns also drops the rows' own formats.
    bool clear(const CellRange &range, QString *error = nullptr);

    // Text stays text, whatever it looks like ("0012", "6222000012345678901").
    // Empty text empties the cell, as in Excel, and keeps its format.
    bool setText(int row, int column, const QString &text, QString *error = nullptr);
    // Numbers keep 15 significant digits, as Excel does.
    bool setNumber(int row, int column, double value, QString *error = nullptr);
    // A plain decimal such as "-1234.56" or "1E3"; blanks around it are allowed.
    bool setNumber(int row, int column, const QString &decimal, QString *error = nullptr);
    // The cell's value as stored: text, or a number's digits; empty for no cell.
    QString text(int row, int column) const;

    // Merges that overlap the new one are replaced by it.
    bool merge(const CellRange &range, QString *error = nullptr);
    QList<CellRange> merges() const;

    // Formats add up per cell: a border does not undo an alignment or a font size.
    bool setHorizontalAlignment(const CellRange &range, HorizontalAlignment alignment, QString *error = nullptr);
    bool setVerticalAlignment(const CellRange &range, VerticalAlignment alignment, QString *error = nullptr);
    bool setThinBorders(const CellRange &range, QString *error = nullptr);
    bool setFontSize(const CellRange &range, double points, QString *error = nullptr);
    bool setFontName(const CellRange &range, const QString &name, QString *error = nullptr);
    // Colours as RGB values 0xRRGGBB; a fill is solid.
    bool setFontColor(const CellRange &range, unsigned rgb, QString *error = nullptr);
    bool setFillColor(const CellRange &range, unsigned rgb, QString *error = nullptr);
    // An Excel number format code, such as "0.00" or "#,##0".
    bool setNumberFormat(const CellRange &range, const QString &code, QString *error = nullptr);
    // Whole rows: the rows' existing cells and the cells written into them later.
    bool setRowsHorizontalAlignment(int firstRow, int lastRow, HorizontalAlignment alignment,
                                    QString *error = nullptr);
    bool setRowsVerticalAlignment(int firstRow, int lastRow, VerticalAlignment alignment, QString *error = nullptr);
    bool setRowsFontSize(int firstRow, int lastRow, double points, QString *error = nullptr);
    // In characters of the default font, as Excel's ColumnWidth; 0 hides the column.
    bool setColumnWidth(int column, double characters, QString *error = nullptr);

private:
    friend class Workbook;

    enum class CellKind : quint8 { Blank, Number, Text, Kept };
    struct Cell
    {
        CellValues::Place value; // UTF-8 text, a number's digits, or a kept cell's XML after r and s
        int length = 0;          // of the value
        int column = 0;
        int style = 0;
        CellKind kind = CellKind::Blank;
    };
    struct Row
    {
        int style = 0;
        bool customFormat = false;
        QByteArray attributes; // other attributes read from the file, written back as they were
        std::vector<Cell> cells;
    };
    struct ColumnStyle
    {
        int first = 0;
        int last = 0;
        int style = 0;
    };

    Worksheet(const QString &name, Workbook *book, CellStyles *styles);
    bool load(std::unique_ptr<pugi::xml_document> document, QString *error);
    void setTabSelected(bool selected);
    void readRows(pugi::xml_node sheetData);
    void readRowAttributes(Row &row, pugi::xml_node node);
    // Adds the element's cells to the row.
    void readRow(Row &row, pugi::xml_node node);
    void readMerges();
    void readColumnStyles();
    void writeXml(DeflatedPart &part);
    struct Tags;
    void writeRows(DeflatedPart &part) const;
    void writeCell(QByteArray &out, const Tags &tags, int row, const Cell &cell) const;
    void updateDimension();
    void updateMerges();
    void addMerge(const CellRange &range);

    Row &rowAt(int row);
    Cell &cellAt(int row, int column);
    Cell newCell(const Row &row, int column) const;
    std::vector<Cell>::iterator ensureCells(Row &row, int firstColumn, int lastColumn);
    const Cell *findCell(int row, int column) const;
    QByteArrayView valueOf(const Cell &cell) const;
    void setValue(Cell &cell, QByteArrayView value);
    void setTextValue(Cell &cell, QStringView text);
    void dropValue(Cell &cell);
    void compactValues();
    QString keptText(const Cell &cell) const;
    void forget(const Cell &cell);
    pugi::xml_node columnElement(int column);
    bool formatRange(const CellRange &range, const CellStyleChange &change, QString *error);
    bool formatRows(int firstRow, int lastRow, const CellStyleChange &change, QString *error);
    bool keptCellHasFormula(const Cell &cell) const;
    int columnStyle(int column) const;

    QString m_name;
    Workbook *m_book = nullptr;
    CellStyles *m_styles = nullptr;
    std::unique_ptr<pugi::xml_document> m_document; // the sheet's XML but its rows and merges
    QByteArray m_prefix;                            // namespace prefix of the sheet's elements
    std::map<int, Row> m_rows;
    int m_lastRowNumber = 0;
    Row *m_lastRow = nullptr;
    size_t m_rowWidthHint = 0; // cells of the row written before: a new row is likely as wide
    CellValues m_values;
    qsizetype m_droppedValueBytes = 0; // bytes of m_values no cell refers to any more
    std::multimap<int, CellRange> m_merges; // by first row, so overlaps are looked for near a row
    int m_tallestMerge = 0;                  // rows of the tallest merge there has been
    std::vector<ColumnStyle> m_columnStyles;
    bool m_changed = false;
    bool m_droppedFormula = false;
};
