#pragma once

#include "SealingForm.h"

// Seals a department's accounts at a date later than its last sealing.
class frm封帐处理 : public SealingForm
{
public:
    frm封帐处理();
};
