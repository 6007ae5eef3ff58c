/*
 * Serves a text matrix to Qt's table views, with the heading rows kept out of the model's rows and
 * offered as header data. A matrix row is stored in m_rows or read on demand from m_source, whose
 * block stands between the headings and the other stored rows; materialize() copies that block in
 * when stored rows are needed. Styles, tints and written texts are keyed by matrix row, so moving
 * or dropping rows must move or drop their entries too. While m_redraw is off, changes run inside
 * one open model reset and send no signals of their own.
 */
#include "FlexGridModel.h"

#include "FlexGridRows.h"
#include "rows/RowChanges.h"

#include <QFont>
#include <QLocale>

namespace {

// Blank text is no number. The C locale is tried first, so "12.5" counts whatever the user's
// locale; the default locale then catches forms such as "12,5" under a German one.
bool looksNumeric(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        QLocale().toDouble(trimmed, &ok);
    return ok;
}

// An alignment that names a horizontal side is kept. Otherwise the text decides and the vertical
// part stays: "12" goes right, "A12" and empty text go left.
Qt::Alignment resolvedAlignment(Qt::Alignment alignment, const QString &text)
{
    if (alignment & Qt::AlignHorizontal_Mask)
        return alignment;
    return alignment | (looksNumeric(text) ? Qt::AlignRight : Qt::AlignLeft);
}

} // namespace

// The picture's alignment is left out, since without a picture it has nothing to place.
bool FlexGridModel::CellStyle::isPlain() const
{
    return !back.isValid() && !fore.isValid() && !bold && picture.isNull();
}

FlexGridModel::FlexGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void FlexGridModel::setRows(int count)
{
    count = qMax(0, count);
    const int old = rows();
    if (count == old)
        return;
    // Cutting into the headings changes the header as well as the body, which a row removal cannot
    // describe to the views, so the model is reset.
    if (count < m_fixedRows) {
        resetting([&] {
            resizeRows(count);
            m_fixedRows = count;
            dropStylesOutside(count, m_cols);
        });
        return;
    }
    const bool notify = m_redraw;
    // Model rows leave out the headings: with 1 heading row, growing from 4 to 6 matrix rows
    // inserts model rows 3 to 4, and shrinking back removes the same two.
    if (count > old) {
        if (notify)
            beginInsertRows({}, old - m_fixedRows, count - m_fixedRows - 1);
        resizeRows(count);
        if (notify)
            endInsertRows();
        return;
    }
    if (notify)
        beginRemoveRows({}, count - m_fixedRows, old - m_fixedRows - 1);
    resizeRows(count);
    // Entries left behind for the cut rows would show up again on new rows if the matrix later
    // grew.
    dropStylesOutside(count, m_cols);
    if (notify)
        endRemoveRows();
}

void FlexGridModel::setCols(int count)
{
    count = qMax(0, count);
    const int old = m_cols;
    if (count == old)
        return;
    const bool notify = m_redraw;
    if (count > old) {
        if (notify)
            beginInsertColumns({}, old, count - 1);
        m_cols = count;
        // Stored rows are not widened here: text() reads a missing entry as empty, and setText()
        // lengthens a row when it first needs to.
        m_columnAlignments.resize(count, kGeneral);
        m_fixedAlignments.resize(count, kGeneral);
        if (notify)
            endInsertColumns();
        return;
    }
    if (notify)
        beginRemoveColumns({}, count, old - 1);
    m_cols = count;
    m_fixedCols = qMin(m_fixedCols, count);
    m_columnAlignments.resize(count);
    m_fixedAlignments.resize(count);
    // Texts past the new edge are cut so that they do not return when columns are added again.
    for (Row &row : m_rows) {
        if (row.texts.size() > count)
            row.texts.resize(count);
    }
    dropStylesOutside(rows(), count);
    if (notify)
        endRemoveColumns();
}

void FlexGridModel::setFixedRows(int count)
{
    count = qBound(0, count, rows());
    if (count != m_fixedRows)
        resetting([&] {
            // Source rows start right after the headings, so moving that border would shift them
            // in the matrix. Copied in first, each row keeps its matrix position while the heading
            // count changes.
            materialize();
            m_fixedRows = count;
        });
}

void FlexGridModel::setFixedCols(int count)
{
    count = qBound(0, count, m_cols);
    if (count != m_fixedCols)
        resetting([&] { m_fixedCols = count; });
}

QString FlexGridModel::text(int row, int col) const
{
    if (!isValidCell(row, col))
        return {};
    if (!isSourceRow(row))
        return storedRow(row).texts.value(col);
    // A text written over a source row wins over the source's own. The hash is mostly useful for
    // sources without changes(), as setText() refuses to write to a followed one.
    if (!m_writtenTexts.isEmpty()) {
        const auto written = m_writtenTexts.constFind(styleKey(row, col));
        if (written != m_writtenTexts.cend())
            return *written;
    }
    return m_source->text(row - m_fixedRows, col);
}

void FlexGridModel::setText(int row, int col, const QString &text)
{
    // A followed row's texts are its owner's: written over, they would outlast its changes.
    if (!isValidCell(row, col) || (isSourceRow(row) && m_source->changes()))
        return;
    if (isSourceRow(row)) {
        m_writtenTexts.insert(styleKey(row, col), text);
    } else {
        QStringList &texts = storedRow(row).texts;
        // Rows may hold fewer texts than there are columns, so the list is brought to full width
        // before the cell is assigned.
        if (texts.size() <= col)
            texts.resize(m_cols);
        texts[col] = text;
    }
    if (m_redraw)
        notifyCellChanged(row, col);
}

// The row is clamped, so a value past the end appends and a negative one inserts at the top;
// surplus texts are cut and missing ones read as empty. A source is copied in first, because the
// new row may have to stand among its rows, and is no longer followed afterwards.
void FlexGridModel::insertMatrixRow(int row, QStringList texts)
{
    materialize();
    row = qBound(0, row, rows());
    if (texts.size() > m_cols)
        texts.resize(m_cols);
    const auto insert = [&] {
        // When appending, no entries lie at or below the new row, so there is nothing to shift.
        if (row < rows())
            shiftStyles(row, 1);
        m_rows.insert(row, Row{std::move(texts)});
    };
    // Inserting among the heading rows pushes one of them into the body.
    if (row < m_fixedRows) {
        resetting(insert);
        return;
    }
    if (m_redraw)
        beginInsertRows({}, row - m_fixedRows, row - m_fixedRows);
    insert();
    if (m_redraw)
        endInsertRows();
}

void FlexGridModel::removeMatrixRow(int row)
{
    if (row < 0 || row >= rows())
        return;
    materialize();
    const auto remove = [&] {
        // The row's own entries must go before the shift, or those of row + 1 would land on keys
        // still in use.
        dropStylesOfRow(row);
        shiftStyles(row + 1, -1);
        m_rows.remove(row);
        m_fixedRows = qMin(m_fixedRows, rows());
    };
    // The heading count stays while rows last, so the first body row moves up into the headings:
    // with 2 heading rows of 5, removing row 0 makes old row 2 a heading. That calls for a reset.
    if (row < m_fixedRows) {
        resetting(remove);
        return;
    }
    if (m_redraw)
        beginRemoveRows({}, row - m_fixedRows, row - m_fixedRows);
    remove();
    if (m_redraw)
        endRemoveRows();
}

// Everything below the headings is replaced, including styles, tints and row heights, while the
// headings keep theirs. A null pointer leaves the headings alone on show.
void FlexGridModel::showRows(std::shared_ptr<const FlexGridRows> rows)
{
    resetting([&] {
        // The old source's connections are cut before the new one is taken, so its later signals
        // cannot alter m_sourceCount.
        releaseSource();
        m_rows.resize(m_fixedRows);
        dropStylesOutside(m_fixedRows, m_cols);
        m_source = std::move(rows);
        m_sourceCount = m_source ? qMax(0, m_source->count()) : 0;
        followSource();
    });
}

// A source without changes() is taken as fixed: its count is the one read in showRows(). For one
// that reports changes, the connections are kept so that releaseSource() can end them.
void FlexGridModel::followSource()
{
    const RowChanges *changes = m_source ? m_source->changes() : nullptr;
    if (!changes)
        return;
    m_sourceConnections = {
        connect(changes, &RowChanges::changed, this, &FlexGridModel::sourceChanged),
        connect(changes, &RowChanges::aboutToReset, this, &FlexGridModel::sourceAboutToReset),
        connect(changes, &RowChanges::reset, this, &FlexGridModel::sourceReset),
        connect(changes, &RowChanges::aboutToInsert, this, &FlexGridModel::sourceAboutToInsert),
        connect(changes, &RowChanges::inserted, this, &FlexGridModel::sourceInserted),
        connect(changes, &RowChanges::aboutToRemove, this, &FlexGridModel::sourceAboutToRemove),
        connect(changes, &RowChanges::removed, this, &FlexGridModel::sourceRemoved),
    };
}

// Source row r is model row r: both count from the first row below the headings.
void FlexGridModel::sourceChanged(int first, int last)
{
    // The end is clipped to the known rows, and a range left empty by that sends no signal.
    last = qMin(last, m_sourceCount - 1);
    if (m_redraw && first <= last && m_cols > 0)
        emit dataChanged(index(first, 0), index(last, m_cols - 1));
}

// The views hear of a change that moves rows before it, while the rows read as they were,
// and of its end after it; with redraw off they are inside a reset already.
void FlexGridModel::sourceAboutToReset()
{
    if (m_redraw)
        beginResetModel();
}

// The shown rows are new: what was given to the old ones goes with them.
void FlexGridModel::sourceReset()
{
    const int count = qMax(0, m_source->count());
    // The order matters: sourceEnd() must still give the old end while entries are dropped and
    // shifted. With 1 heading and the source going from 5 rows to 3, rows 1 to 5 lose theirs and
    // row 6 moves to row 4.
    dropStylesOfRows(m_fixedRows, sourceEnd() - 1);
    shiftStyles(sourceEnd(), count - m_sourceCount);
    m_sourceCount = count;
    if (m_redraw)
        endResetModel();
}

void FlexGridModel::sourceAboutToInsert(int first, int last)
{
    if (m_redraw)
        beginInsertRows({}, first, last);
}

// The new rows count only from here on, so rowCount() stays at the old value between the two
// signals. With 1 heading, inserting source rows 2 to 3 moves entries from matrix row 3 on down by
// 2, and numbering is refreshed from model row 4.
void FlexGridModel::sourceInserted(int first, int last)
{
    const int count = last - first + 1;
    shiftStyles(m_fixedRows + first, count);
    m_sourceCount += count;
    if (m_redraw)
        endInsertRows();
    renumberedFrom(last + 1);
}

void FlexGridModel::sourceAboutToRemove(int first, int last)
{
    if (m_redraw)
        beginRemoveRows({}, first, last);
}

void FlexGridModel::sourceRemoved(int first, int last)
{
    const int count = last - first + 1;
    // With 1 heading, removing source rows 2 to 3 drops the entries of matrix rows 3 and 4, then
    // moves those of row 5 up to row 3. Shifting first would mix the two sets.
    dropStylesOfRows(m_fixedRows + first, m_fixedRows + last);
    shiftStyles(m_fixedRows + last + 1, -count);
    m_sourceCount -= count;
    if (m_redraw)
        endRemoveRows();
    renumberedFrom(first);
}

// The rows from model row `first` on stand elsewhere: their headings, the numbers shown, changed.
void FlexGridModel::renumberedFrom(int first)
{
    if (m_redraw && first < rowCount())
        emit headerDataChanged(Qt::Vertical, first, rowCount() - 1);
}

void FlexGridModel::clearCells()
{
    if (m_source) {
        // Empty stored rows take the source's place so that the row count stays. They are inserted
        // before the release, which sets m_sourceCount to 0.
        m_rows.insert(m_fixedRows, m_sourceCount, Row{});
        releaseSource();
    }
    // Only the texts are emptied; a stored row keeps its height.
    for (Row &row : m_rows)
        row.texts.clear();
    m_styles.clear();
    m_tints.clear();
    if (!m_redraw)
        return;
    if (m_cols > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    if (rowCount() > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, m_cols - 1));
}

QColor FlexGridModel::backColor(int row, int col) const
{
    // A cell's own style answers alone, even when its colour is invalid; then come the row's tint
    // and the source's colour. Because of this order, a style must take over the tint's colour
    // when it is created on a tinted cell.
    if (const CellStyle *style = styleAt(row, col))
        return style->back;
    const auto tint = m_tints.isEmpty() ? m_tints.cend() : m_tints.constFind(row);
    if (tint != m_tints.cend() && col >= tint->first && col <= tint->last)
        return tint->color;
    return isSourceRow(row) && col < m_cols ? m_source->backColor(row - m_fixedRows, col) : QColor();
}

void FlexGridModel::tintRow(int row, int first, int last, const QColor &color)
{
    // Heading cells and clearing keep to single cells.
    if (row < m_fixedRows || !color.isValid() || !isValidCell(row, first) || !isValidCell(row, last)) {
        // setBackColor() passes over cells outside the matrix, so a range that runs past the edge
        // is coloured as far as the cells go.
        for (int col = first; col <= last; ++col)
            setBackColor(row, col, color);
        return;
    }
    // A row holds one tint, so an earlier one is first turned into cell styles; otherwise its
    // cells outside the new range would lose their colour.
    splitTint(row, -1);
    for (int col = first; col <= last; ++col) {
        // Own styles hide the tint, so cells that have one get the colour written into it. With an
        // old tint on columns 0 to 4 and a new one on 2 to 3, the styles of 2 and 3 are recoloured
        // here.
        const auto styled = m_styles.find(styleKey(row, col));
        if (styled != m_styles.end())
            styled->back = color;
    }
    m_tints.insert(row, {color, first, last});
    if (m_redraw && first <= last)
        emit dataChanged(index(row - m_fixedRows, first), index(row - m_fixedRows, last), {Qt::BackgroundRole});
}

// Tinted cells count as styled, but one that also has its own style counts once: a tint over
// columns 0 to 4 with a style in column 2 gives 1 + 4 = 5.
int FlexGridModel::styledCellCount() const
{
    int count = int(m_styles.size());
    for (auto tint = m_tints.cbegin(); tint != m_tints.cend(); ++tint) {
        for (int col = tint->first; col <= tint->last; ++col)
            count += m_styles.contains(styleKey(tint.key(), col)) ? 0 : 1;
    }
    return count;
}

void FlexGridModel::setBackColor(int row, int col, const QColor &color)
{
    editStyle(row, col, [&](CellStyle &style) { style.back = color; });
}

QColor FlexGridModel::foreColor(int row, int col) const
{
    if (const CellStyle *style = styleAt(row, col))
        return style->fore;
    return isSourceRow(row) && col < m_cols ? m_source->foreColor(row - m_fixedRows, col) : QColor();
}

void FlexGridModel::setForeColor(int row, int col, const QColor &color)
{
    editStyle(row, col, [&](CellStyle &style) { style.fore = color; });
}

bool FlexGridModel::isBold(int row, int col) const
{
    const CellStyle *style = styleAt(row, col);
    return style && style->bold;
}

void FlexGridModel::setBold(int row, int col, bool bold)
{
    editStyle(row, col, [&](CellStyle &style) { style.bold = bold; });
}

QPixmap FlexGridModel::picture(int row, int col) const
{
    if (const CellStyle *style = styleAt(row, col))
        return style->picture;
    return isSourceRow(row) && col >= 0 && col < m_cols ? m_source->picture(row - m_fixedRows, col) : QPixmap();
}

Qt::Alignment FlexGridModel::pictureAlignment(int row, int col) const
{
    if (const CellStyle *style = styleAt(row, col))
        return style->pictureAlignment;
    return isSourceRow(row) && col >= 0 && col < m_cols ? m_source->pictureAlignment(row - m_fixedRows, col)
                                                        : Qt::Alignment(Qt::AlignCenter);
}

void FlexGridModel::setPicture(int row, int col, const QPixmap &picture, Qt::Alignment alignment)
{
    editStyle(row, col, [&](CellStyle &style) {
        style.picture = picture;
        style.pictureAlignment = alignment;
    });
}

void FlexGridModel::setFixedBackColor(const QColor &color)
{
    if (color == m_fixedBackColor)
        return;
    m_fixedBackColor = color;
    if (!m_redraw || m_cols == 0)
        return;
    // Heading rows are repainted through the header, while the fixed columns' cells below them are
    // ordinary model cells and need dataChanged().
    emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    if (m_fixedCols > 0 && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, m_fixedCols - 1), {Qt::BackgroundRole});
}

Qt::Alignment FlexGridModel::columnAlignment(int col) const
{
    return m_columnAlignments.value(col, kGeneral);
}

void FlexGridModel::setColumnAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= m_cols)
        return;
    m_columnAlignments[col] = alignment;
    if (m_redraw && rowCount() > 0) {
        emit dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::TextAlignmentRole});
        emit headerDataChanged(Qt::Horizontal, col, col);
    }
}

Qt::Alignment FlexGridModel::fixedAlignment(int col) const
{
    return m_fixedAlignments.value(col, kGeneral);
}

void FlexGridModel::setFixedAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= m_cols)
        return;
    m_fixedAlignments[col] = alignment;
    if (!m_redraw)
        return;
    emit headerDataChanged(Qt::Horizontal, col, col);
    if (col < m_fixedCols && rowCount() > 0)
        emit dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::TextAlignmentRole});
}

// Gives -1 for a row without a height of its own, which includes source rows and rows outside the
// matrix.
int FlexGridModel::rowHeight(int row) const
{
    return row >= 0 && row < rows() && !isSourceRow(row) ? storedRow(row).height : -1;
}

void FlexGridModel::setRowHeight(int row, int pixels)
{
    // A source row has no height to take back, so a negative value returns before it would cause
    // the source to be copied in.
    if (row < 0 || row >= rows() || (pixels < 0 && isSourceRow(row)))
        return;
    // Heights live in stored rows, so giving one to a single source row copies in the whole
    // source, and the grid stops following its changes. No signal is sent for a height.
    if (isSourceRow(row))
        materialize();
    storedRow(row).height = qMax(-1, pixels);
}

void FlexGridModel::setRedraw(bool redraw)
{
    if (redraw == m_redraw)
        return;
    // The flag and the open reset go together: other methods read m_redraw to decide whether to
    // begin and end changes, and Qt does not expect those inside a reset.
    m_redraw = redraw;
    // The views see one reset spanning the whole bulk change.
    if (redraw)
        endResetModel();
    else
        beginResetModel();
}

bool FlexGridModel::showsRowNumber(int row, int col) const
{
    return isSourceRow(row) && m_source->showsRowNumber(row - m_fixedRows, col);
}

bool FlexGridModel::isValidCell(int row, int col) const
{
    return row >= 0 && row < rows() && col >= 0 && col < m_cols;
}

bool FlexGridModel::isFixedCell(int row, int col) const
{
    return row < m_fixedRows || col < m_fixedCols;
}

// Heading rows have no model index, so they give an invalid one, as cells outside the matrix do.
QModelIndex FlexGridModel::cellIndex(int row, int col) const
{
    if (!isValidCell(row, col) || row < m_fixedRows)
        return {};
    return index(row - m_fixedRows, col);
}

int FlexGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows() - m_fixedRows;
}

int FlexGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant FlexGridModel::data(const QModelIndex &index, int role) const
{
    // Bounds are checked: while redraw is off a view may still hold stale indexes.
    if (!index.isValid() || !isValidCell(matrixRow(index.row()), index.column()))
        return {};
    return cellData(matrixRow(index.row()), index.column(), role);
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row numbers count from 1 and leave out the headings: section 0 reads "1".
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole && section >= 0 && section < rowCount() ? QString::number(section + 1) : QVariant();
    if (section < 0 || section >= m_cols)
        return {};
    return headingData(section, role);
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Fixed columns are headings, never part of a selection.
    if (index.column() < m_fixedCols)
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// The row fills the upper 32 bits and the column the lower ones, so each cell has its own key and
// rowOfKey() and colOfKey() can take it apart again.
quint64 FlexGridModel::styleKey(int row, int col)
{
    return (quint64(quint32(row)) << 32) | quint32(col);
}

const FlexGridModel::CellStyle *FlexGridModel::styleAt(int row, int col) const
{
    if (m_styles.isEmpty())
        return nullptr;
    const auto it = m_styles.constFind(styleKey(row, col));
    return it == m_styles.cend() ? nullptr : &it.value();
}

template<typename Edit>
void FlexGridModel::editStyle(int row, int col, Edit edit)
{
    if (!isValidCell(row, col))
        return;
    // A style created on a tinted cell would hide the tint, so making such a cell bold, for
    // instance, first turns the row's tint into cell styles.
    splitTint(row, col);
    CellStyle &style = ownStyle(row, col);
    edit(style);
    // A shown row's cell keeps even a plain style: without it the row's own would show again.
    if (style.isPlain() && !isSourceRow(row))
        m_styles.remove(styleKey(row, col));
    if (m_redraw)
        notifyCellChanged(row, col);
}

template<typename Change>
void FlexGridModel::resetting(Change change)
{
    // With redraw off the model is already inside a reset.
    if (m_redraw)
        beginResetModel();
    change();
    if (m_redraw)
        endResetModel();
}

// Called inside the caller's begin and end signals. A cut through the source's rows copies them in
// first; a cut down to the headings or less just lets the source go, which saves the copying.
void FlexGridModel::resizeRows(int count)
{
    if (m_source && count < sourceEnd()) {
        if (count > m_fixedRows) {
            materialize();
        } else {
            m_rows.resize(m_fixedRows);
            releaseSource();
        }
    }
    // m_rows holds everything but the source's rows: with 1 heading and 10 source rows, a count of
    // 15 leaves 5 stored rows. Once the source is released, m_sourceCount is 0 and the full count
    // applies.
    m_rows.resize(count - m_sourceCount);
}

// Turns the source's rows into stored ones, after which its changes no longer reach the grid. The
// list is built apart and swapped in at the end, because text() and sourceStyle() need the source
// and the old m_rows in place while it is read.
void FlexGridModel::materialize()
{
    if (!m_source)
        return;
    QList<Row> rows;
    rows.reserve(this->rows());
    rows.append(m_rows.mid(0, m_fixedRows));
    for (int row = m_fixedRows; row < sourceEnd(); ++row) {
        QStringList texts;
        texts.reserve(m_cols);
        for (int col = 0; col < m_cols; ++col) {
            texts.append(text(row, col));
            const quint64 key = styleKey(row, col);
            const CellStyle style = sourceStyle(row, col);
            // A cell that already has its own style keeps it, and plain source cells get no entry,
            // which keeps the hash small.
            if (!m_styles.contains(key) && !style.isPlain())
                m_styles.insert(key, style);
        }
        rows.append(Row{std::move(texts)});
    }
    rows.append(m_rows.mid(m_fixedRows));
    releaseSource();
    m_rows = std::move(rows);
}

// Written texts go with the source, so a caller that still needs them has to read them before this
// call.
void FlexGridModel::releaseSource()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    m_source.reset();
    m_sourceCount = 0;
    m_writtenTexts.clear();
}

FlexGridModel::CellStyle FlexGridModel::sourceStyle(int row, int col) const
{
    CellStyle style;
    if (!isSourceRow(row))
        return style;
    const int sourceRow = row - m_fixedRows;
    style.back = m_source->backColor(sourceRow, col);
    style.fore = m_source->foreColor(sourceRow, col);
    style.picture = m_source->picture(sourceRow, col);
    style.pictureAlignment = m_source->pictureAlignment(sourceRow, col);
    return style;
}

// The cell's own style, made from what its row shows when it has none yet.
FlexGridModel::CellStyle &FlexGridModel::ownStyle(int row, int col)
{
    const quint64 key = styleKey(row, col);
    // The reference returned points into m_styles and holds only until the hash is next inserted
    // into or removed from.
    auto style = m_styles.find(key);
    if (style == m_styles.end())
        style = m_styles.insert(key, sourceStyle(row, col));
    return *style;
}

void FlexGridModel::dropStylesOutside(int rows, int cols)
{
    m_writtenTexts.removeIf([&](QHash<quint64, QString>::iterator it) {
        return rowOfKey(it.key()) >= rows || colOfKey(it.key()) >= cols;
    });
    m_styles.removeIf([&](StyleHash::iterator it) {
        return rowOfKey(it.key()) >= rows || colOfKey(it.key()) >= cols;
    });
    m_tints.removeIf([&](QHash<int, RowTint>::iterator it) {
        // A tint across the new edge is shortened, and one wholly beyond it is dropped: with 3
        // columns left, 1 to 5 becomes 1 to 2, while 4 to 5 ends up empty and goes.
        it->last = qMin(it->last, cols - 1);
        return it.key() >= rows || it->first > it->last;
    });
}

void FlexGridModel::dropStylesOfRow(int row)
{
    dropStylesOfRows(row, row);
}

// Both ends are included, and a last row before the first drops nothing, as happens when a source
// without rows is reset.
void FlexGridModel::dropStylesOfRows(int first, int last)
{
    const auto inside = [first, last](int row) { return row >= first && row <= last; };
    m_writtenTexts.removeIf([&](QHash<quint64, QString>::iterator it) { return inside(rowOfKey(it.key())); });
    m_styles.removeIf([&](StyleHash::iterator it) { return inside(rowOfKey(it.key())); });
    m_tints.removeIf([&](QHash<int, RowTint>::iterator it) { return inside(it.key()); });
}

// Turns the row's tint into single cell styles if it covers the column; a column of -1 splits it
// wherever it lies. The tint is copied before it is erased, as the iterator ends with it.
void FlexGridModel::splitTint(int row, int col)
{
    const auto tint = m_tints.constFind(row);
    if (tint == m_tints.cend() || (col >= 0 && (col < tint->first || col > tint->last)))
        return;
    const RowTint split = *tint;
    m_tints.erase(tint);
    for (int c = split.first; c <= split.last; ++c) {
        // Cells with a style already show that instead of the tint, so they are left alone. For
        // the others ownStyle() brings along the source's text colour and picture, and only the
        // background is replaced.
        if (!m_styles.contains(styleKey(row, c)))
            ownStyle(row, c).back = split.color;
    }
}

// Moves entries from fromRow on by delta rows. For a negative delta the caller drops the rows
// moved over first, since two entries with the same key would leave only one.
void FlexGridModel::shiftStyles(int fromRow, int delta)
{
    if (!m_writtenTexts.isEmpty()) {
        // A fresh hash is filled because shifting in place could overwrite an entry that has yet
        // to be moved.
        QHash<quint64, QString> shiftedTexts;
        for (auto it = m_writtenTexts.cbegin(); it != m_writtenTexts.cend(); ++it) {
            const int row = rowOfKey(it.key());
            shiftedTexts.insert(styleKey(row >= fromRow ? row + delta : row, colOfKey(it.key())), it.value());
        }
        m_writtenTexts = std::move(shiftedTexts);
    }
    if (m_styles.isEmpty() && m_tints.isEmpty())
        return;
    QHash<int, RowTint> shiftedTints;
    for (auto it = m_tints.cbegin(); it != m_tints.cend(); ++it)
        shiftedTints.insert(it.key() >= fromRow ? it.key() + delta : it.key(), it.value());
    m_tints = std::move(shiftedTints);
    StyleHash shifted;
    shifted.reserve(m_styles.size());
    for (auto it = m_styles.cbegin(); it != m_styles.cend(); ++it) {
        const int row = rowOfKey(it.key());
        shifted.insert(styleKey(row >= fromRow ? row + delta : row, colOfKey(it.key())),
                       it.value());
    }
    m_styles = std::move(shifted);
}

// Callers check m_redraw first. The heading rows of a column share one header section, so a change
// in one of them refreshes the whole section.
void FlexGridModel::notifyCellChanged(int row, int col)
{
    if (row < m_fixedRows) {
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    const QModelIndex cell = index(row - m_fixedRows, col);
    emit dataChanged(cell, cell);
}

QVariant FlexGridModel::cellData(int row, int col, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        // A row-number cell gives no text here and is reported through RowNumberRole instead.
        return showsRowNumber(row, col) ? QString() : text(row, col);
    case RowNumberRole:
        return showsRowNumber(row, col);
    case Qt::TextAlignmentRole:
        return int(displayAlignment(row, col));
    case Qt::BackgroundRole: {
        const QColor back = backColor(row, col);
        if (back.isValid())
            return back;
        // Cells of fixed columns fall back to the heading colour; body cells return nothing, so
        // the view's own background shows.
        return isFixedCell(row, col) ? QVariant(m_fixedBackColor) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor fore = foreColor(row, col);
        return fore.isValid() ? QVariant(fore) : QVariant();
    }
    case Qt::FontRole: {
        if (!isBold(row, col))
            return {};
        // Only the weight is set, so Qt's delegate takes the family and size from the view's font.
        QFont font;
        font.setBold(true);
        return font;
    }
    case PictureRole: {
        const QPixmap pm = picture(row, col);
        return pm.isNull() ? QVariant() : QVariant(pm);
    }
    case PictureAlignmentRole:
        return int(pictureAlignment(row, col));
    default:
        return {};
    }
}

QVariant FlexGridModel::headingData(int col, int role) const
{
    switch (role) {
    case Qt::DisplayRole: {
        // The heading rows become the lines of one header text, an empty cell leaving an empty
        // line.
        QStringList lines;
        for (int row = 0; row < m_fixedRows; ++row)
            lines.append(text(row, col));
        return lines.join(QLatin1Char('\n'));
    }
    case Qt::TextAlignmentRole:
        // The last heading row, the one next to the body, decides between left and right. With no
        // heading rows the row is -1, text() gives an empty string and the heading goes left.
        return int(resolvedAlignment(fixedAlignment(col), text(m_fixedRows - 1, col)));
    case Qt::BackgroundRole:
        return m_fixedBackColor;
    case Qt::DecorationRole:
        // A header section shows one picture, so the topmost heading row that has one wins.
        for (int row = 0; row < m_fixedRows; ++row) {
            const QPixmap pm = picture(row, col);
            if (!pm.isNull())
                return pm;
        }
        return {};
    default:
        return {};
    }
}

Qt::Alignment FlexGridModel::displayAlignment(int row, int col) const
{
    const Qt::Alignment alignment = isFixedCell(row, col) ? fixedAlignment(col)
                                                          : columnAlignment(col);
    // The cell's text is asked for directly, so a row-number cell is aligned by that text although
    // its display text is empty.
    return resolvedAlignment(alignment, text(row, col));
}
