#pragma once

#include "base/Money.h"

// One amount of a list's totals row and the column it stands in.
struct TotalCell
{
    int col = 0;
    Money amount;
};
