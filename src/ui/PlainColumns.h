#pragma once

#include "TypedList.h"

#include <functional>

// Typed-list columns left at their width: for windows that widen their columns
// themselves once the rows are shown.
namespace PlainColumns {

template<class Row>
ListColumn<Row> numbering()
{
    ListColumn<Row> column = ListColumn<Row>::numbering({});
    column.widened = false;
    return column;
}

template<class Row>
ListColumn<Row> text(std::function<QString(const Row &)> text)
{
    ListColumn<Row> column;
    column.text = std::move(text);
    column.widened = false;
    return column;
}

} // namespace PlainColumns
