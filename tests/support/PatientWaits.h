#pragma once

#include "db/Connection.h"
#include "session/core/DbConnection.h"

#include <chrono>

// While it lives, the program's connection (opened again) and every connection opened meanwhile
// wait for another desk's lock until only a stuck desk would hold it that long. For tests whose
// other desk lets go in a moment: a starved machine may stretch that moment past the program's own
// wait, which is not what they test.
class PatientWaits
{
public:
    PatientWaits()
    {
        Connection::setBusyTimeout(std::chrono::minutes(2));
        if (hasDBConnection())
            DBConnection().reopen(false);
    }
    ~PatientWaits() { Connection::setBusyTimeout(Connection::kBusyTimeout); }
    PatientWaits(const PatientWaits &) = delete;
    PatientWaits &operator=(const PatientWaits &) = delete;
};
