#include "RowChanges.h"
