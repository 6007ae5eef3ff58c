#pragma once

#include <optional>

// The four navigation buttons under a voucher page, over sheets 1 to count.
namespace SheetNavigation {

enum class Move { Previous, Next, First, Last };

// The button's move in Command4 order: 0 previous, 1 next, 2 first, 3 last.
Move ofButton(int button);

// The sheet to show after the move; none when the move does nothing (previous on the first
// sheet, next on the last, or no sheets). First and last redraw even where they stand.
std::optional<int> target(Move move, int current, int count);

} // namespace SheetNavigation
