#pragma once

#include "RowChanges.h"

#include <QList>

#include <algorithm>
#include <memory>

// The rows of a list a document keeps. It reads like a QList; it changes only through
// its own methods, each saying what changed, so that a list showing the rows follows
// them without being handed them again. One change of many rows is one signal; a
// change that adds, takes or replaces rows is announced before the rows change.
template<class T>
class Rows
{
public:
    // What a list showing the rows keeps, so that it may outlive their owner.
    struct Shared
    {
        QList<T> list;
        RowChanges changes;
    };

    Rows()
        : m_shared(std::make_shared<Shared>())
    {}
    explicit Rows(QList<T> rows)
        : Rows()
    {
        m_shared->list = std::move(rows);
    }
    // The rows are their owner's: lists follow this object, so it is not copied.
    Rows(const Rows &) = delete;
    Rows &operator=(const Rows &) = delete;

    const QList<T> &list() const { return m_shared->list; }
    operator const QList<T> &() const { return list(); }
    int size() const { return int(list().size()); }
    bool isEmpty() const { return list().isEmpty(); }
    const T &at(int index) const { return list().at(index); }
    const T &operator[](int index) const { return list().at(index); }
    T value(int index) const { return list().value(index); }
    const T &first() const { return list().first(); }
    const T &last() const { return list().last(); }
    auto begin() const { return list().cbegin(); }
    auto end() const { return list().cend(); }

    std::shared_ptr<const Shared> shared() const { return m_shared; }

    // Every row at once.
    void assign(QList<T> rows)
    {
        emit m_shared->changes.aboutToReset();
        m_shared->list = std::move(rows);
        emit m_shared->changes.reset();
    }
    // Lets every row go before new ones are read, so that both are never held at once.
    void clear() { assign({}); }

    // Changes row `index` through `edit(T &)`; an index outside the rows changes nothing.
    template<class Edit>
    void edit(int index, Edit edit)
    {
        if (index < 0 || index >= size())
            return;
        edit(m_shared->list[index]);
        emit m_shared->changes.changed(index, index);
    }

    // Changes rows first..last (bounded to the rows) through `edit(T &)`, which returns
    // whether it changed the row: one signal for the span of the rows changed.
    template<class Edit>
    void editRange(int first, int last, Edit edit)
    {
        first = qMax(first, 0);
        last = qMin(last, size() - 1);
        int firstChanged = -1;
        int lastChanged = -1;
        for (int i = first; i <= last; ++i) {
            if (edit(m_shared->list[i])) {
                if (firstChanged < 0)
                    firstChanged = i;
                lastChanged = i;
            }
        }
        if (firstChanged >= 0)
            emit m_shared->changes.changed(firstChanged, lastChanged);
    }
    template<class Edit>
    void editEach(Edit edit)
    {
        editRange(0, size() - 1, std::move(edit));
    }

    void insert(int index, T row)
    {
        index = qBound(0, index, size());
        emit m_shared->changes.aboutToInsert(index, index);
        m_shared->list.insert(index, std::move(row));
        emit m_shared->changes.inserted(index, index);
    }
    void append(T row) { insert(size(), std::move(row)); }
    void append(const QList<T> &rows)
    {
        if (rows.isEmpty())
            return;
        const int first = size();
        emit m_shared->changes.aboutToInsert(first, first + int(rows.size()) - 1);
        m_shared->list.append(rows);
        emit m_shared->changes.inserted(first, size() - 1);
    }

    // Takes row `index` out of the rows; it must be one of them.
    T takeAt(int index)
    {
        emit m_shared->changes.aboutToRemove(index, index);
        T row = m_shared->list.takeAt(index);
        emit m_shared->changes.removed(index, index);
        return row;
    }

    // Takes out the rows `drop(const T &)` picks: rows from all over move, so one reset.
    template<class Pick>
    void removeIf(Pick drop)
    {
        if (std::none_of(begin(), end(), drop))
            return;
        emit m_shared->changes.aboutToReset();
        m_shared->list.removeIf(drop);
        emit m_shared->changes.reset();
    }

private:
    std::shared_ptr<Shared> m_shared;
};
