#pragma once

#include "RecordNumber.h"

class Connection;

// Numbers of issue records (票据领用记录): "PL-" and an eight-digit serial, one above the
// greatest stored 流水号, raised while taken. The direct issue and the issue confirmation share
// the one number space. Run inside the transaction that stores the record.
RecordNumber nextIssueRecordNumber(Connection &connection);
