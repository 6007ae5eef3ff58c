#pragma once

#include <QString>

// A generated record number and the serial it was formed from, as documents hold it; the
// numbering itself is in RecordNumber.h.
struct RecordNumber
{
    int serial = 0;
    QString number;
};
