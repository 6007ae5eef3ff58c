#pragma once

#include "AmountText.h"
#include "base/Money.h"
#include "db/Recordset.h"

#include <QString>

#include <optional>

// Nullable columns read into typed rows: a Null stays distinguishable from 0 or "".
inline std::optional<Money> optionalMoney(const Recordset &rs, int column)
{
    return rs.isNull(column) ? std::nullopt : std::optional<Money>(rs.money(column));
}

inline std::optional<QString> optionalText(const Recordset &rs, int column)
{
    return rs.isNull(column) ? std::nullopt : std::optional<QString>(rs.text(column));
}

