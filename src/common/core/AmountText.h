#pragma once

#include "base/Money.h"

#include <QString>

#include <optional>

// An amount as the lists and files show it: two decimals, empty for Null.
inline QString amountText(const std::optional<Money> &amount)
{
    return amount ? amount->toString(2) : QString();
}
