#pragma once

#include "platform/TypedList.h"

#include <functional>

// Columns of the bill stock lists that the typed list leaves at their width: these windows
// widen their columns themselves once the rows are shown, as they always measured them.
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
