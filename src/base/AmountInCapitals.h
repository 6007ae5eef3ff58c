#pragma once

#include <QString>

class Money;

// An amount in Chinese capital numerals, as sheets print it beside the figures: rounded to the
// fen as the figures are ("1234.50" gives 壹仟贰佰叁拾肆圆伍角), a negative amount led by 负,
// and an amount of 0.00 the empty text. Every Money amount fits.
QString amountInCapitals(Money amount); // AmountInCapitals
