#pragma once

#include "mapping/core/MappingMessages.h"

// The mapping windows' own boxes, in the same form as the documents' refusals.
namespace MappingMessages {

// A notice, and a Yes/No question that is true on Yes.
void inform(const QString &text);
bool confirm(const QString &text);

} // namespace MappingMessages
