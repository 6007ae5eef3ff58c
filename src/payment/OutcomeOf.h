#pragma once

#include "platform/DbError.h"
#include "session/Outcome.h"

// Runs a document's database work: what it returns, or a failed outcome for the
// DbError it throws.
template<typename Operation>
Outcome outcomeOf(Operation operation)
{
    try {
        return operation();
    } catch (const DbError &error) {
        return Outcome::failed(error);
    }
}
