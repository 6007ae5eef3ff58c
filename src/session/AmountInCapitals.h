#pragma once

#include <QString>

// An amount in Chinese capital numerals, as vouchers print it beside the figures
// ("1234.50" gives 壹仟贰佰叁拾肆圆伍角). The sign is ignored; text without a
// leading number counts as 0 and gives the empty text.
QString AmountInCapitals(const QString &amount);
