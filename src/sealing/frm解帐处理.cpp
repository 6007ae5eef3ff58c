/*
 * Sets up a SealingForm of the Unsealing kind, with its name and title.
 */
#include "frm解帐处理.h"

frm解帐处理::frm解帐处理()
    : SealingForm(Kind::Unsealing, QStringLiteral("frm解帐处理"), QStringLiteral("解帐处理"))
{}
