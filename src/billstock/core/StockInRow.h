#pragma once

#include "BillBooks.h"

#include <QString>

// A book as the stock-in list shows it.
struct StockInRow
{
    BillBook book;
    QString typeName;
    QString issueDate; // latest issue, 'YYYY-MM-DD'; empty when never issued
};
