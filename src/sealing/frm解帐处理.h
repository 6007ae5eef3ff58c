#pragma once

#include "SealingForm.h"

// Takes back a department's newest sealing.
class frm解帐处理 : public SealingForm
{
public:
    frm解帐处理();
};
