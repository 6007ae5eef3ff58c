/*
 * Translates navigation buttons into moves and moves into sheet numbers, without keeping any
 * state.
 */
#include "SheetNavigation.h"

namespace SheetNavigation {

// The button must be 0 to 3, as it indexes the table directly.
Move ofButton(int button)
{
    static const Move moves[] = {Move::Previous, Move::Next, Move::First, Move::Last};
    return moves[button];
}

std::optional<int> target(Move move, int current, int count)
{
    if (count <= 0)
        return std::nullopt;
    switch (move) {
    // On sheet 1 of 3 this gives none, on sheet 3 it gives 2.
    case Move::Previous: return current > 1 ? std::optional<int>(current - 1) : std::nullopt;
    case Move::Next: return current < count ? std::optional<int>(current + 1) : std::nullopt;
    case Move::First: return 1;
    case Move::Last: return count;
    }
    return std::nullopt;
}

} // namespace SheetNavigation
