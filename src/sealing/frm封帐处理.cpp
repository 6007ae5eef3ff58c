/*
 * Sets up the shared sealing form for sealing a single department.
 */
#include "frm封帐处理.h"

frm封帐处理::frm封帐处理()
    : SealingForm(Kind::Sealing, QStringLiteral("frm封帐处理"), QStringLiteral("封帐处理"))
{}
