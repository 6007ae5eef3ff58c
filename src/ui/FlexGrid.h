#pragma once

#include <QSet>
#include <QTableView>

#include <functional>
#include <memory>

class FlexGridModel;
class FlexGridRows;

// The record-list grid of the list windows: a text matrix with fixed heading
// rows and columns, sizes in twips, cell pictures used as marks and row tints.
// Rows and columns are matrix coordinates and include the fixed ones; the
// fixed rows are shown as the horizontal header so they stay on screen.
// Clicks are reported through row()/col() and the argument-less signals; rowChosen() tells a
// window that the user made another row current, by keys or the mouse alike. The keys that tick
// rows, and Return on a cell, are reported too, so a window acts on them as on a click.
class FlexGrid : public QTableView
{
    Q_OBJECT

public:
    enum Alignment {
        LeftTop, LeftCenter, LeftBottom,
        CenterTop, CenterCenter, CenterBottom,
        RightTop, RightCenter, RightBottom,
        General // text left, numbers right
    };
    Q_ENUM(Alignment)

    enum MergeMode { MergeNever, MergeFree, MergeRestrictRows, MergeRestrictColumns, MergeRestrictBoth };
    Q_ENUM(MergeMode)

    enum GridSelectionMode { SelectionFree, SelectionByRow };
    Q_ENUM(GridSelectionMode)

    explicit FlexGrid(QWidget *parent = nullptr);

    FlexGridModel *gridModel() const { return m_model; }

    int rows() const;
    void setRows(int count);
    int cols() const;
    void setCols(int count);
    int fixedRows() const;
    void setFixedRows(int count);
    int fixedCols() const;
    void setFixedCols(int count);

    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);
    QString text() const;
    void setText(const QString &text);
    // Cell texts separated by tabs; index -1 appends.
    void addItem(const QString &tabSeparated, int index = -1);
    void removeItem(int row);
    // Shows typed rows below the headings in place of the rows there: see FlexGridRows.
    void showRows(std::shared_ptr<const FlexGridRows> rows);
    // Empties texts, colours and pictures of every cell; the size stays.
    void clear();

    int row() const { return m_row; }
    void setRow(int row);
    int col() const { return m_col; }
    void setCol(int col);
    int rowSel() const { return m_rowSel; }
    void setRowSel(int row);
    int colSel() const { return m_colSel; }
    void setColSel(int col);
    int topRow() const;
    void setTopRow(int row);
    bool rowIsVisible(int row) const;
    int leftCol() const;

    // Twips. Width 0 hides the column, -1 restores the default width.
    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    // Twips. Height 0 hides the row, -1 restores the default height.
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);
    // Twips. Rows without a height of their own, headings included, are at least this high.
    int rowHeightMin() const;
    void setRowHeightMin(int twips);
    Alignment colAlignment(int col) const;
    void setColAlignment(int col, Alignment alignment);
    Alignment fixedAlignment(int col) const;
    void setFixedAlignment(int col, Alignment alignment);

    void setCellPicture(int row, int col, const QPixmap &picture, Alignment alignment = CenterCenter);
    // QPixmap::cacheKey() of the cell's picture, 0 when it has none.
    qint64 cellPictureKey(int row, int col) const;
    void clearCellPicture(int row, int col);

    QColor cellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor &color);
    QColor cellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor &color);
    bool cellFontBold(int row, int col) const;
    void setCellFontBold(int row, int col, bool bold);
    void tintRow(int row, int fromCol, int toCol, const QColor &color);
    QColor backColorFixed() const;
    void setBackColorFixed(const QColor &color);

    MergeMode mergeCells() const { return m_mergeMode; }
    void setMergeCells(MergeMode mode);
    bool mergeRow(int row) const { return m_mergeRows.contains(row); }
    void setMergeRow(int row, bool merge);
    bool mergeCol(int col) const { return m_mergeCols.contains(col); }
    void setMergeCol(int col, bool merge);
    // Recomputes the spans of equal, non-empty neighbours.
    void applyMerges();

    bool redraw() const;
    void setRedraw(bool redraw);

    GridSelectionMode selectionMode() const { return m_selectionMode; }
    void setSelectionMode(GridSelectionMode mode);
    // Off (as made), the grid acts on one row: a drag or Shift moves the one row highlighted, and
    // the row where a drag ends is chosen. On, a drag or Shift highlights the rows from row() to
    // rowSel(), for windows that mark ranges.
    bool selectsRanges() const { return QAbstractItemView::selectionMode() == ContiguousSelection; }
    void setSelectsRanges(bool ranges);
    bool highLight() const { return m_highLight; }
    void setHighLight(bool highLight);

signals:
    void clicked();
    void doubleClicked();
    // After a click, and after keys or a drag moved row(): what a window shows and acts on
    // follows the row. Moves made by code do not report it.
    void rowChosen();
    // Space on a listed row: a grid whose rows tick toggles the current row's mark (or the current
    // cell's, where a row has several), as a click on it does. A highlighted range first gives way
    // to the cell the keys are on, as under a click.
    void tickKeyPressed();
    // Shift and a key moved the row the keys are on: row(), or rowSel() where the grid selects
    // ranges. A grid that marks ranges marks up to it, as after a Shift+click.
    void rangeKeyPressed();
    // Return or Enter on a listed cell, made current first: what a click on the cell (a "查看"
    // cell) or a double-click on the row does. While nothing is connected the key goes on to the
    // window as before.
    void returnPressed();
    void enterCell();
    void gotFocus();
    void lostFocus();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;

private:
    void connectSignals();
    // Runs a mouse event's handling, noting whether it moved row().
    void noteRowMoves(const std::function<void()> &handle);
    // Makes the cell the keys are on current, as a click there does; false when there is none.
    bool takeKeyCell();
    bool takesReturn() const;
    bool choosesRowItStaysOn(const QKeyEvent *event) const;
    int keyRow() const;
    void reshape(const std::function<void()> &change);
    bool storeCurrent(int row, int col);
    void moveCurrent(int row, int col);
    void clampCurrent();
    void showCurrent();
    QItemSelection selectedRange() const;
    void readSelection();
    void columnResized(int col, int oldSize, int newSize);
    void restoreViewState();
    void applyColumnWidth(int col);
    void applyColumnWidths();
    void applyRowHeight(int viewRow);
    void applyRowHeights();
    void applyHeadingHeight();
    void showCells(bool shown);
    int defaultRowHeight() const;
    void mergeColumn(int col, QList<bool> &covered);
    void mergeRowCells(int row, QList<bool> &covered);
    bool canMerge(int row, int col, const QList<bool> &covered) const;
    void addSpan(int row, int col, int rowSpan, int colSpan, QList<bool> &covered);
    qsizetype coveredIndex(int row, int col) const;

    FlexGridModel *m_model;
    int m_row = 0;
    int m_col = 0;
    int m_rowSel = 0;
    int m_colSel = 0;
    QList<int> m_colWidths; // pixels; -1 default, 0 hidden
    QSet<int> m_mergeRows;
    QSet<int> m_mergeCols;
    MergeMode m_mergeMode = MergeNever;
    GridSelectionMode m_selectionMode = SelectionFree;
    bool m_highLight = true;
    bool m_syncing = false;
    bool m_rowMovedSincePress = false;
    bool m_clickedSincePress = false;
    // The listed row the view framed as it took the focus with none current: not chosen until a key.
    int m_framedRow = -1;
    // rowChosen() told the window of row() since the code last moved it or the rows changed.
    bool m_rowTold = false;
    bool m_applyingWidths = false;
    bool m_rowHeightsSet = false; // some body row has had its own height
    int m_rowHeightMin = 0; // pixels
};
