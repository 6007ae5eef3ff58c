#include "FlexGrid.h"

#include "CellTexts.h"
#include "FlexGridModel.h"
#include "Twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace {

constexpr Qt::Alignment kQtAlignments[] = {
    Qt::AlignLeft | Qt::AlignTop,    Qt::AlignLeft | Qt::AlignVCenter,    Qt::AlignLeft | Qt::AlignBottom,
    Qt::AlignHCenter | Qt::AlignTop, Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignBottom,
    Qt::AlignRight | Qt::AlignTop,   Qt::AlignRight | Qt::AlignVCenter,   Qt::AlignRight | Qt::AlignBottom,
    FlexGridModel::kGeneral,
};

Qt::Alignment toQt(FlexGrid::Alignment alignment)
{
    return kQtAlignments[qBound(0, int(alignment), int(FlexGrid::General))];
}

FlexGrid::Alignment fromQt(Qt::Alignment alignment)
{
    const auto found = std::find(std::begin(kQtAlignments), std::end(kQtAlignments), alignment);
    if (found == std::end(kQtAlignments))
        return FlexGrid::General;
    return FlexGrid::Alignment(found - std::begin(kQtAlignments));
}

QList<int> sorted(const QSet<int> &set)
{
    QList<int> list(set.cbegin(), set.cend());
    std::sort(list.begin(), list.end());
    return list;
}

// Paints cell pictures with their own alignment, and drops the selection
// colour when highlighting is off, framing the cell the keys are on instead.
// A plain cell's text stays laid out for the next repaint (CellTexts).
class CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(FlexGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (index.data(FlexGridModel::RowNumberRole).toBool()) {
            opt.text = index.model()->headerData(index.row(), Qt::Vertical).toString();
            opt.features |= QStyleOptionViewItem::HasDisplay;
        }
        const bool keysFrame = !m_grid->highLight() && (opt.state & QStyle::State_HasFocus);
        if (!m_grid->highLight()) {
            // The style shades the focused cell; here a frame alone shows it.
            opt.state &= ~QStyle::State_HasFocus;
            // The view has filled a selected cell with the selection colour already.
            if ((opt.state & QStyle::State_Selected) && opt.backgroundBrush.style() == Qt::NoBrush)
                opt.backgroundBrush = opt.palette.base();
            opt.state &= ~QStyle::State_Selected;
        }
        paintCell(painter, opt, index);
        if (keysFrame)
            drawKeysFrame(painter, opt);
    }

private:
    void paintCell(QPainter *painter, QStyleOptionViewItem &opt, const QModelIndex &index) const
    {
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        const QPixmap picture = index.data(FlexGridModel::PictureRole).value<QPixmap>();
        if (picture.isNull()) {
            if (CellTexts::drawsAlone(opt))
                m_texts.draw(painter, opt, style);
            else
                style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
            return;
        }
        const QString text = opt.text;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        Qt::Alignment alignment(index.data(FlexGridModel::PictureAlignmentRole).toInt());
        if (!(alignment & Qt::AlignHorizontal_Mask))
            alignment |= Qt::AlignLeft;
        const QRect cell = opt.rect.adjusted(1, 1, -1, -1);
        const QRect pictureRect = QStyle::alignedRect(opt.direction, alignment,
                                                      picture.deviceIndependentSize().toSize(), cell);
        painter->drawPixmap(pictureRect, picture);
        if (!text.isEmpty())
            drawText(painter, opt, textBeside(cell, pictureRect, alignment), text);
    }

    // Without highlighting, a dotted frame shows the cell the keys are on and leaves its colour
    // (a mark's tint) as it is.
    static void drawKeysFrame(QPainter *painter, const QStyleOptionViewItem &opt)
    {
        painter->save();
        painter->setPen(QPen(opt.palette.color(QPalette::Text), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(opt.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

    static QRect textBeside(QRect cell, const QRect &picture, Qt::Alignment alignment)
    {
        const int gap = 3;
        if (alignment & Qt::AlignLeft)
            cell.setLeft(picture.right() + gap);
        else if (alignment & Qt::AlignRight)
            cell.setRight(picture.left() - gap);
        else
            cell.adjust(gap, 0, -gap, 0);
        return cell;
    }

    static void drawText(QPainter *painter, const QStyleOptionViewItem &opt, const QRect &rect,
                         const QString &text)
    {
        const bool selected = opt.state & QStyle::State_Selected;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QString shown = QFontMetrics(opt.font).elidedText(text, opt.textElideMode, rect.width());
        painter->drawText(rect, int(opt.displayAlignment), shown);
        painter->restore();
    }

    FlexGrid *m_grid;
    mutable CellTexts m_texts;
};

} // namespace

FlexGrid::FlexGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new FlexGridModel(this))
{
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone); // texts are clipped at the cell's edge, never shortened
    setCornerButtonEnabled(false);
    setVerticalScrollMode(ScrollPerItem);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(defaultRowHeight());
    horizontalHeader()->setHighlightSections(false);
    // A heading is no row: a click on it chooses, marks and opens nothing, and no list sorts by it.
    horizontalHeader()->setSectionsClickable(false);
    setSelectsRanges(false);
    connectSignals();

    setCols(2);
    setRows(2);
    setFixedRows(1);
    setFixedCols(1);
    m_row = m_rowSel = 1;
    m_col = m_colSel = 1;
    showCurrent();
}

void FlexGrid::connectSignals()
{
    // The table view selects a column whose heading is pressed; a heading here selects nothing.
    disconnect(horizontalHeader(), &QHeaderView::sectionPressed, this, nullptr);
    disconnect(horizontalHeader(), &QHeaderView::sectionEntered, this, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &FlexGrid::columnResized);
    connect(this, &QAbstractItemView::clicked, this, [this] {
        m_clickedSincePress = true;
        emit clicked();
    });
    // A click chooses the current row even when it is the row already current.
    connect(this, &FlexGrid::clicked, this, &FlexGrid::rowChosen);
    connect(this, &FlexGrid::rowChosen, this, [this] { m_rowTold = true; });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit doubleClicked(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &FlexGrid::restoreViewState);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &FlexGrid::applyColumnWidths);
    // Row numbers are drawn from the rows' headings, which the hidden header alone would redraw.
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation) {
        if (orientation == Qt::Vertical)
            viewport()->update();
    });
}

int FlexGrid::rows() const
{
    return m_model->rows();
}

void FlexGrid::setRows(int count)
{
    reshape([&] { m_model->setRows(count); });
}

int FlexGrid::cols() const
{
    return m_model->cols();
}

void FlexGrid::setCols(int count)
{
    m_colWidths.resize(qMax(0, count), -1);
    reshape([&] { m_model->setCols(count); });
}

int FlexGrid::fixedRows() const
{
    return m_model->fixedRows();
}

void FlexGrid::setFixedRows(int count)
{
    if (count > rows())
        setRows(count);
    reshape([&] { m_model->setFixedRows(count); });
}

int FlexGrid::fixedCols() const
{
    return m_model->fixedCols();
}

void FlexGrid::setFixedCols(int count)
{
    if (count > cols())
        setCols(count);
    reshape([&] { m_model->setFixedCols(count); });
}

QString FlexGrid::textMatrix(int row, int col) const
{
    return m_model->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    m_model->setText(row, col, text);
}

QString FlexGrid::text() const
{
    return textMatrix(m_row, m_col);
}

void FlexGrid::setText(const QString &text)
{
    setTextMatrix(m_row, m_col, text);
}

void FlexGrid::addItem(const QString &tabSeparated, int index)
{
    const int row = index < 0 ? rows() : index;
    reshape([&] { m_model->insertMatrixRow(row, tabSeparated.split(QLatin1Char('\t'))); });
}

void FlexGrid::removeItem(int row)
{
    reshape([&] { m_model->removeMatrixRow(row); });
}

void FlexGrid::showRows(std::shared_ptr<const FlexGridRows> rows)
{
    reshape([&] { m_model->showRows(std::move(rows)); });
}

void FlexGrid::clear()
{
    m_model->clearCells();
}

void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= rows())
        return;
    moveCurrent(row, m_col);
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= cols())
        return;
    moveCurrent(m_row, col);
}

void FlexGrid::setRowSel(int row)
{
    if (row < 0 || row >= rows())
        return;
    m_rowSel = row;
    showCurrent();
}

void FlexGrid::setColSel(int col)
{
    if (col < 0 || col >= cols())
        return;
    m_colSel = col;
    showCurrent();
}

int FlexGrid::topRow() const
{
    return fixedRows() + qMax(0, rowAt(0));
}

void FlexGrid::setTopRow(int row)
{
    const int bodyRows = m_model->rowCount();
    if (bodyRows == 0)
        return;
    // The scroll range must match the rows before the value is clamped to it.
    executeDelayedItemsLayout();
    const int viewRow = qBound(0, row - fixedRows(), bodyRows - 1);
    verticalScrollBar()->setValue(verticalHeader()->visualIndex(viewRow));
}

bool FlexGrid::rowIsVisible(int row) const
{
    if (row < 0 || row >= rows())
        return false;
    if (row < fixedRows())
        return true;
    const int viewRow = row - fixedRows();
    if (isRowHidden(viewRow))
        return false;
    const int top = rowViewportPosition(viewRow);
    return top + QTableView::rowHeight(viewRow) > 0 && top < viewport()->height();
}

int FlexGrid::leftCol() const
{
    return qMax(fixedCols(), columnAt(0));
}

int FlexGrid::colWidth(int col) const
{
    if (col < 0 || col >= m_colWidths.size())
        return 0;
    const int width = m_colWidths.at(col);
    return pixelsToTwips(width < 0 ? horizontalHeader()->defaultSectionSize() : width);
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= m_colWidths.size())
        return;
    m_colWidths[col] = twips < 0 ? -1 : twipsToPixels(twips);
    applyColumnWidth(col);
}

int FlexGrid::rowHeight(int row) const
{
    if (row < 0 || row >= rows())
        return 0;
    const int height = m_model->rowHeight(row);
    return pixelsToTwips(height < 0 ? defaultRowHeight() : height);
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= rows())
        return;
    const int pixels = twips < 0 ? -1 : twipsToPixels(twips);
    m_model->setRowHeight(row, pixels);
    if (row < fixedRows()) {
        applyHeadingHeight();
        return;
    }
    m_rowHeightsSet = m_rowHeightsSet || pixels >= 0;
    applyRowHeight(row - fixedRows());
}

int FlexGrid::rowHeightMin() const
{
    return pixelsToTwips(m_rowHeightMin);
}

// Typed rows keep no heights of their own: a minimum raises them without turning them into texts.
void FlexGrid::setRowHeightMin(int twips)
{
    m_rowHeightMin = twipsToPixels(qMax(0, twips));
    verticalHeader()->setDefaultSectionSize(defaultRowHeight());
    applyHeadingHeight();
}

FlexGrid::Alignment FlexGrid::colAlignment(int col) const
{
    return fromQt(m_model->columnAlignment(col));
}

void FlexGrid::setColAlignment(int col, Alignment alignment)
{
    m_model->setColumnAlignment(col, toQt(alignment));
}

FlexGrid::Alignment FlexGrid::fixedAlignment(int col) const
{
    return fromQt(m_model->fixedAlignment(col));
}

void FlexGrid::setFixedAlignment(int col, Alignment alignment)
{
    m_model->setFixedAlignment(col, toQt(alignment));
}

void FlexGrid::setCellPicture(int row, int col, const QPixmap &picture, Alignment alignment)
{
    m_model->setPicture(row, col, picture, toQt(alignment));
}

qint64 FlexGrid::cellPictureKey(int row, int col) const
{
    const QPixmap picture = m_model->picture(row, col);
    return picture.isNull() ? 0 : picture.cacheKey();
}

void FlexGrid::clearCellPicture(int row, int col)
{
    m_model->setPicture(row, col, QPixmap(), toQt(CenterCenter));
}

QColor FlexGrid::cellBackColor(int row, int col) const
{
    return m_model->backColor(row, col);
}

void FlexGrid::setCellBackColor(int row, int col, const QColor &color)
{
    m_model->setBackColor(row, col, color);
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    return m_model->foreColor(row, col);
}

void FlexGrid::setCellForeColor(int row, int col, const QColor &color)
{
    m_model->setForeColor(row, col, color);
}

bool FlexGrid::cellFontBold(int row, int col) const
{
    return m_model->isBold(row, col);
}

void FlexGrid::setCellFontBold(int row, int col, bool bold)
{
    m_model->setBold(row, col, bold);
}

void FlexGrid::tintRow(int row, int fromCol, int toCol, const QColor &color)
{
    const int first = qMax(0, qMin(fromCol, toCol));
    const int last = qMin(cols() - 1, qMax(fromCol, toCol));
    m_model->tintRow(row, first, last, color);
}

QColor FlexGrid::backColorFixed() const
{
    return m_model->fixedBackColor();
}

void FlexGrid::setBackColorFixed(const QColor &color)
{
    m_model->setFixedBackColor(color);
}

void FlexGrid::setMergeCells(MergeMode mode)
{
    m_mergeMode = mode;
    applyMerges();
}

void FlexGrid::setMergeRow(int row, bool merge)
{
    if (merge)
        m_mergeRows.insert(row);
    else
        m_mergeRows.remove(row);
    applyMerges();
}

void FlexGrid::setMergeCol(int col, bool merge)
{
    if (merge)
        m_mergeCols.insert(col);
    else
        m_mergeCols.remove(col);
    applyMerges();
}

// Only report grids merge, and they are small: a full recompute keeps it simple.
void FlexGrid::applyMerges()
{
    clearSpans();
    if (m_mergeMode == MergeNever || !m_model->redraw())
        return;
    QList<bool> covered(qsizetype(m_model->rowCount()) * cols(), false);
    for (int col : sorted(m_mergeCols))
        mergeColumn(col, covered);
    for (int row : sorted(m_mergeRows))
        mergeRowCells(row, covered);
}

bool FlexGrid::redraw() const
{
    return m_model->redraw();
}

void FlexGrid::setRedraw(bool redraw)
{
    if (redraw == m_model->redraw())
        return;
    if (!redraw) {
        showCells(false);
        m_model->setRedraw(false);
        return;
    }
    m_model->setRedraw(true);
    if (m_mergeMode != MergeNever)
        applyMerges();
    showCells(true);
}

// Only the cells and headings wait for a redraw: the frame and the scroll bars repaint themselves
// when they change, so a redraw that leaves them as they were does not paint them again.
void FlexGrid::showCells(bool shown)
{
    viewport()->setUpdatesEnabled(shown);
    horizontalHeader()->setUpdatesEnabled(shown);
}

void FlexGrid::setSelectionMode(GridSelectionMode mode)
{
    m_selectionMode = mode;
    setSelectionBehavior(mode == SelectionByRow ? SelectRows : SelectItems);
    showCurrent();
}

// The view's single selection moves the highlight with the mouse and with Shift and the arrows,
// so row() is where the gesture ended.
void FlexGrid::setSelectsRanges(bool ranges)
{
    QAbstractItemView::setSelectionMode(ranges ? ContiguousSelection : SingleSelection);
}

void FlexGrid::setHighLight(bool highLight)
{
    m_highLight = highLight;
    viewport()->update();
}

void FlexGrid::wheelEvent(QWheelEvent *event)
{
    // Wheel scrolling is the windows' business (an event filter); pass the event on.
    event->ignore();
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (event->key() == Qt::Key_Space && plain) {
        m_framedRow = -1;
        if (takeKeyCell())
            emit tickKeyPressed();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain && takesReturn()
        && takeKeyCell()) {
        m_framedRow = -1;
        emit returnPressed();
        return;
    }
    // The first Down after the view framed the first listed row as it took the focus chooses that
    // row: stepping on, it would choose the second.
    if (event->key() == Qt::Key_Down && plain && m_framedRow == m_row) {
        m_framedRow = -1;
        showCurrent();
        emit rowChosen();
        return;
    }
    const int before = m_row;
    const int keyRowBefore = keyRow();
    QTableView::keyPressEvent(event);
    if (m_row != before) {
        m_framedRow = -1;
        emit rowChosen();
    } else if (choosesRowItStaysOn(event)) {
        emit rowChosen();
    }
    if ((event->modifiers() & Qt::ShiftModifier) && keyRow() != keyRowBefore)
        emit rangeKeyPressed();
}

// An arrow with no row to go to chooses the listed row it stays on, which the code made current
// (a list of one row, just listed): no key would choose that row otherwise.
bool FlexGrid::choosesRowItStaysOn(const QKeyEvent *event) const
{
    const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    return arrow && !(event->modifiers() & ~Qt::KeypadModifier) && !m_rowTold && m_row >= fixedRows();
}

// Fixed columns are headings, which a range cannot hold: the keys stay right of them.
QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    if (!next.isValid() || next.column() >= fixedCols())
        return next;
    for (int col = fixedCols(); col < cols(); ++col) {
        if (!isColumnHidden(col))
            return next.siblingAtColumn(col);
    }
    return next;
}

// The view would search for a text starting with a blank; here Space is the click of the keys, and
// Return the activation the view would report.
bool FlexGrid::takeKeyCell()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return false;
    const int before = m_row;
    const int row = m_model->matrixRow(current.row());
    if (row != m_row || current.column() != m_col)
        moveCurrent(row, current.column());
    if (m_row != before)
        emit rowChosen();
    return true;
}

// A grid nobody wired for Return leaves the key to its window (a dialog's default button).
bool FlexGrid::takesReturn() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&FlexGrid::returnPressed));
}

// The row of the cell the keys move: the end of a range, which row() keeps the anchor of.
int FlexGrid::keyRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_model->matrixRow(current.row()) : -1;
}

void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    m_framedRow = -1;
    m_clickedSincePress = false;
    m_rowMovedSincePress = false;
    noteRowMoves([&] { QTableView::mousePressEvent(event); });
}

void FlexGrid::mouseMoveEvent(QMouseEvent *event)
{
    noteRowMoves([&] { QTableView::mouseMoveEvent(event); });
}

// A drag that ends on a row it moved to is no click, yet it leaves that row current: even the
// row current before the press, which the code may have made current.
void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    noteRowMoves([&] { QTableView::mouseReleaseEvent(event); });
    if (!m_clickedSincePress && m_rowMovedSincePress)
        emit rowChosen();
    m_rowMovedSincePress = false;
}

void FlexGrid::noteRowMoves(const std::function<void()> &handle)
{
    const int before = m_row;
    handle();
    m_rowMovedSincePress = m_rowMovedSincePress || m_row != before;
}

void FlexGrid::focusInEvent(QFocusEvent *event)
{
    const bool noneListedCurrent = m_row < fixedRows();
    QTableView::focusInEvent(event);
    if (noneListedCurrent && m_row >= fixedRows())
        m_framedRow = m_row;
    emit gotFocus();
}

void FlexGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    emit lostFocus();
}

void FlexGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        verticalHeader()->setDefaultSectionSize(defaultRowHeight());
        applyHeadingHeight();
    }
}

void FlexGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (!m_syncing) {
        QTableView::currentChanged(current, previous);
        // The view is moving the cell itself; only record where it went.
        if (current.isValid()) {
            storeCurrent(m_model->matrixRow(current.row()), current.column());
            readSelection();
            emit enterCell();
        }
        return;
    }
    // Setting row/col from code does not scroll; the windows position the list with setTopRow.
    const bool autoScroll = hasAutoScroll();
    setAutoScroll(false);
    QTableView::currentChanged(current, previous);
    setAutoScroll(autoScroll);
}

void FlexGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (!m_syncing)
        readSelection();
}

void FlexGrid::reshape(const std::function<void()> &change)
{
    {
        const QScopedValueRollback guard(m_syncing, true);
        change();
    }
    m_rowTold = false;
    clampCurrent();
    showCurrent();
}

bool FlexGrid::storeCurrent(int row, int col)
{
    const bool moved = row != m_row || col != m_col;
    m_row = m_rowSel = row;
    m_col = m_colSel = col;
    return moved;
}

void FlexGrid::moveCurrent(int row, int col)
{
    m_framedRow = -1;
    m_rowTold = m_rowTold && row == m_row;
    const bool moved = storeCurrent(row, col);
    showCurrent();
    if (moved)
        emit enterCell();
}

void FlexGrid::clampCurrent()
{
    const int lastRow = qMax(0, rows() - 1);
    const int lastCol = qMax(0, cols() - 1);
    m_row = qBound(0, m_row, lastRow);
    m_rowSel = qBound(0, m_rowSel, lastRow);
    m_col = qBound(0, m_col, lastCol);
    m_colSel = qBound(0, m_colSel, lastCol);
}

void FlexGrid::showCurrent()
{
    if (!m_model->redraw())
        return;
    const QScopedValueRollback guard(m_syncing, true);
    QItemSelectionModel *selection = selectionModel();
    const QModelIndex current = m_model->cellIndex(m_row, m_col);
    if (current.isValid())
        selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    else
        selection->clearCurrentIndex();
    QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect;
    if (m_selectionMode == SelectionByRow)
        command |= QItemSelectionModel::Rows;
    selection->select(selectedRange(), command);
}

QItemSelection FlexGrid::selectedRange() const
{
    const int top = qMax(qMin(m_row, m_rowSel), fixedRows());
    const int bottom = qMax(m_row, m_rowSel);
    const int left = qMin(m_col, m_colSel);
    const int right = qMax(m_col, m_colSel);
    if (top > bottom || bottom >= rows() || right >= cols())
        return {};
    return QItemSelection(m_model->cellIndex(top, left), m_model->cellIndex(bottom, right));
}

// The classic grid keeps the anchor of a selection in row/col and its moving end in rowSel/colSel.
void FlexGrid::readSelection()
{
    const QModelIndex current = currentIndex();
    const QItemSelection selection = selectionModel()->selection();
    if (!current.isValid() || selection.isEmpty())
        return;
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    for (const QItemSelectionRange &range : selection) {
        top = qMin(top, range.top());
        bottom = qMax(bottom, range.bottom());
        left = qMin(left, range.left());
        right = qMax(right, range.right());
    }
    // A drag selects before it moves the current cell; wait for the move.
    if (current.row() < top || current.row() > bottom)
        return;
    const bool byRow = m_selectionMode == SelectionByRow;
    if (!byRow && (current.column() < left || current.column() > right))
        return;
    m_rowSel = m_model->matrixRow(current.row());
    m_colSel = current.column();
    m_row = m_model->matrixRow(current.row() == top ? bottom : top);
    m_col = byRow ? current.column() : (current.column() == left ? right : left);
}

void FlexGrid::columnResized(int col, int, int newSize)
{
    // Keeps widths the user drags, so a model reset does not undo them.
    if (!m_applyingWidths && col < m_colWidths.size() && newSize > 0)
        m_colWidths[col] = newSize;
}

void FlexGrid::restoreViewState()
{
    applyColumnWidths();
    applyRowHeights();
    applyHeadingHeight();
    showCurrent();
}

void FlexGrid::applyColumnWidth(int col)
{
    if (col >= horizontalHeader()->count())
        return;
    const QScopedValueRollback guard(m_applyingWidths, true);
    const int width = m_colWidths.at(col);
    setColumnHidden(col, width == 0);
    if (width != 0)
        setColumnWidth(col, width < 0 ? horizontalHeader()->defaultSectionSize() : width);
}

void FlexGrid::applyColumnWidths()
{
    for (int col = 0; col < m_colWidths.size(); ++col)
        applyColumnWidth(col);
}

void FlexGrid::applyRowHeight(int viewRow)
{
    if (viewRow >= verticalHeader()->count())
        return;
    const int height = m_model->rowHeight(m_model->matrixRow(viewRow));
    if (isRowHidden(viewRow) != (height == 0))
        setRowHidden(viewRow, height == 0);
    const int size = height < 0 ? verticalHeader()->defaultSectionSize() : height;
    if (height != 0 && QTableView::rowHeight(viewRow) != size)
        QTableView::setRowHeight(viewRow, size);
}

// Header sections outlive a model reset, so after a refill every row gets the height of its new record.
void FlexGrid::applyRowHeights()
{
    if (!m_rowHeightsSet)
        return;
    bool anySet = false;
    const int count = verticalHeader()->count();
    for (int viewRow = 0; viewRow < count; ++viewRow) {
        applyRowHeight(viewRow);
        anySet = anySet || m_model->rowHeight(m_model->matrixRow(viewRow)) >= 0;
    }
    m_rowHeightsSet = anySet;
}

void FlexGrid::applyHeadingHeight()
{
    QHeaderView *header = horizontalHeader();
    header->setVisible(fixedRows() > 0);
    int total = 0;
    bool custom = false;
    for (int row = 0; row < fixedRows(); ++row) {
        const int height = m_model->rowHeight(row);
        custom = custom || height >= 0 || m_rowHeightMin > 0;
        total += height < 0 ? defaultRowHeight() : height;
    }
    if (custom) {
        header->setFixedHeight(total);
    } else {
        header->setMinimumHeight(0);
        header->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    updateGeometries();
}

int FlexGrid::defaultRowHeight() const
{
    return qMax(fontMetrics().height() + 4, m_rowHeightMin);
}

void FlexGrid::mergeColumn(int col, QList<bool> &covered)
{
    if (col < 0 || col >= cols())
        return;
    const bool restricted = m_mergeMode == MergeRestrictColumns || m_mergeMode == MergeRestrictBoth;
    const int first = fixedRows();
    const auto joinsAbove = [&](int row) {
        if (row >= rows() || !canMerge(row, col, covered) || !canMerge(row - 1, col, covered)
            || textMatrix(row, col) != textMatrix(row - 1, col))
            return false;
        return !restricted || col == 0 || textMatrix(row, col - 1) == textMatrix(row - 1, col - 1);
    };
    int start = first;
    for (int row = first + 1; row <= rows(); ++row) {
        if (joinsAbove(row))
            continue;
        addSpan(start, col, row - start, 1, covered);
        start = row;
    }
}

void FlexGrid::mergeRowCells(int row, QList<bool> &covered)
{
    if (row < fixedRows() || row >= rows())
        return;
    const bool restricted = m_mergeMode == MergeRestrictRows || m_mergeMode == MergeRestrictBoth;
    const auto joinsLeft = [&](int col) {
        if (col >= cols() || !canMerge(row, col, covered) || !canMerge(row, col - 1, covered)
            || textMatrix(row, col) != textMatrix(row, col - 1))
            return false;
        return !restricted || row == fixedRows()
               || textMatrix(row - 1, col) == textMatrix(row - 1, col - 1);
    };
    int start = 0;
    for (int col = 1; col <= cols(); ++col) {
        if (joinsLeft(col))
            continue;
        addSpan(row, start, 1, col - start, covered);
        start = col;
    }
}

// Empty cells never merge, and a cell already in a span ends a run.
bool FlexGrid::canMerge(int row, int col, const QList<bool> &covered) const
{
    return !textMatrix(row, col).isEmpty() && !covered.at(coveredIndex(row, col));
}

void FlexGrid::addSpan(int row, int col, int rowSpan, int colSpan, QList<bool> &covered)
{
    if (rowSpan * colSpan < 2)
        return;
    for (int r = row; r < row + rowSpan; ++r) {
        for (int c = col; c < col + colSpan; ++c)
            covered[coveredIndex(r, c)] = true;
    }
    setSpan(row - fixedRows(), col, rowSpan, colSpan);
}

qsizetype FlexGrid::coveredIndex(int row, int col) const
{
    return qsizetype(row - fixedRows()) * cols() + col;
}
