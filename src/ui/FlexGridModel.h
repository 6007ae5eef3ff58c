#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QStringList>

#include <memory>

class FlexGridRows;

// The text matrix behind FlexGrid. Matrix rows include the fixed (heading)
// rows; the table model shows only the rows below them, and the fixed rows
// come out as the horizontal header, so model row i is matrix row
// fixedRows() + i.
//
// Colours, bold fonts and pictures are rare, so they live in a hash keyed by
// cell; a plain row costs only its texts. A row tint is one entry for the row,
// not one per cell, until a cell inside it is styled on its own. A row's text
// list may be shorter than cols(): missing cells are empty.
//
// The body rows may instead come from typed rows the owner keeps (showRows):
// their cells are made when asked. Rows the owner changes (followed) have its texts
// alone: writing over one does nothing. Over rows that stay as shown, a text written
// is kept on its own; a style given to a cell stays with its row. A cell that
// shows the row's number serves it as the row's vertical heading, not as its data,
// so that a row coming in or going changes no other row's data. Rows added after
// them are held as texts; inserting or removing a row among them turns them into
// texts first.
//
// Alignments are Qt alignments; one without a horizontal part means
// "general": numbers right, text left.
class FlexGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // RowNumberRole: whether the cell shows its row's vertical heading in place of a text.
    enum Role { PictureRole = Qt::UserRole + 1, PictureAlignmentRole, RowNumberRole };

    static constexpr Qt::Alignment kGeneral = Qt::AlignVCenter;

    explicit FlexGridModel(QObject *parent = nullptr);

    int rows() const { return int(m_rows.size()) + m_sourceCount; }
    void setRows(int count);
    int cols() const { return m_cols; }
    void setCols(int count);
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int count);
    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int count);

    QString text(int row, int col) const;
    void setText(int row, int col, const QString &text);
    void insertMatrixRow(int row, QStringList texts);
    // Replaces the body rows with `rows`, shown in place until the next change of the body;
    // meanwhile they are followed as they say they change.
    void showRows(std::shared_ptr<const FlexGridRows> rows);
    void removeMatrixRow(int row);
    // Texts, colours, fonts and pictures; the size stays.
    void clearCells();

    QColor backColor(int row, int col) const;
    void setBackColor(int row, int col, const QColor &color);
    // The back colour of cells first..last of a row, as setBackColor on each.
    void tintRow(int row, int first, int last, const QColor &color);
    QColor foreColor(int row, int col) const;
    void setForeColor(int row, int col, const QColor &color);
    bool isBold(int row, int col) const;
    void setBold(int row, int col, bool bold);
    QPixmap picture(int row, int col) const;
    Qt::Alignment pictureAlignment(int row, int col) const;
    void setPicture(int row, int col, const QPixmap &picture, Qt::Alignment alignment);
    int styledCellCount() const;

    QColor fixedBackColor() const { return m_fixedBackColor; }
    void setFixedBackColor(const QColor &color);
    Qt::Alignment columnAlignment(int col) const;
    void setColumnAlignment(int col, Qt::Alignment alignment);
    // Of the fixed cells of a column: its heading rows, or all its cells in a fixed column.
    Qt::Alignment fixedAlignment(int col) const;
    void setFixedAlignment(int col, Qt::Alignment alignment);

    // In pixels; -1 is the default height. Kept here so heights move with their rows.
    int rowHeight(int row) const;
    void setRowHeight(int row, int pixels);

    // While off, changes send no signals; turning it back on sends one reset.
    bool redraw() const { return m_redraw; }
    void setRedraw(bool redraw);

    bool isValidCell(int row, int col) const;
    bool showsRowNumber(int row, int col) const;
    bool isFixedCell(int row, int col) const;
    int matrixRow(int modelRow) const { return modelRow + m_fixedRows; }
    // Invalid for cells of the fixed rows, which have no model index.
    QModelIndex cellIndex(int row, int col) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Row
    {
        QStringList texts;
        int height = -1;
    };

    struct CellStyle
    {
        QColor back;
        QColor fore;
        bool bold = false;
        QPixmap picture;
        Qt::Alignment pictureAlignment = Qt::AlignCenter;

        bool isPlain() const;
    };

    using StyleHash = QHash<quint64, CellStyle>;

    // Cells first..last of a row without a style of their own have this back colour.
    struct RowTint
    {
        QColor color;
        int first = 0;
        int last = -1;
    };

    bool isSourceRow(int row) const { return m_source && row >= m_fixedRows && row < sourceEnd(); }
    int sourceEnd() const { return m_fixedRows + m_sourceCount; }
    // The held row of a matrix row outside the shown rows.
    const Row &storedRow(int row) const { return m_rows.at(row < sourceEnd() ? row : row - m_sourceCount); }
    Row &storedRow(int row) { return m_rows[row < sourceEnd() ? row : row - m_sourceCount]; }
    void resizeRows(int count);
    // Turns the shown rows into held texts and styles, for changes that move rows.
    void materialize();
    void releaseSource();
    void followSource();
    void sourceChanged(int first, int last);
    void sourceAboutToReset();
    void sourceReset();
    void sourceAboutToInsert(int first, int last);
    void sourceInserted(int first, int last);
    void sourceAboutToRemove(int first, int last);
    void sourceRemoved(int first, int last);
    void renumberedFrom(int first);
    CellStyle sourceStyle(int row, int col) const;
    CellStyle &ownStyle(int row, int col);

    static quint64 styleKey(int row, int col);
    static int rowOfKey(quint64 key) { return int(key >> 32); }
    static int colOfKey(quint64 key) { return int(quint32(key)); }
    const CellStyle *styleAt(int row, int col) const;
    template<typename Edit> void editStyle(int row, int col, Edit edit);
    template<typename Change> void resetting(Change change);
    void dropStylesOutside(int rows, int cols);
    void dropStylesOfRow(int row);
    // Of rows first..last: styles, tints, and texts written over shown rows.
    void dropStylesOfRows(int first, int last);
    // Moves styles, tints and written texts of rows from `fromRow` by `delta` rows.
    void shiftStyles(int fromRow, int delta);
    // Turns a row's tint covering `col` into styles of its cells, so the cell can be styled alone.
    void splitTint(int row, int col);
    void notifyCellChanged(int row, int col);

    QVariant cellData(int row, int col, int role) const;
    QVariant headingData(int col, int role) const;
    Qt::Alignment displayAlignment(int row, int col) const;

    QList<Row> m_rows; // every matrix row but the shown ones
    std::shared_ptr<const FlexGridRows> m_source;
    int m_sourceCount = 0; // shown rows, from matrix row m_fixedRows
    QHash<quint64, QString> m_writtenTexts; // cells of shown rows that stay as shown, written since
    QList<QMetaObject::Connection> m_sourceConnections;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    QList<Qt::Alignment> m_columnAlignments;
    QList<Qt::Alignment> m_fixedAlignments;
    StyleHash m_styles;
    QHash<int, RowTint> m_tints; // by matrix row
    QColor m_fixedBackColor{224, 224, 224};
    bool m_redraw = true;
};
