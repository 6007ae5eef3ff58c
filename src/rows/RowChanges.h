#pragma once

#include <QObject>

// What becomes of a list of rows, for whoever shows them: one signal per change,
// however many rows it touches, and for a change of the rows' number or order one
// before it as well, while the rows are still as they were (as Qt's models announce
// theirs). Rows are numbered from 0.
class RowChanges final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void aboutToReset();
    // Any row, and their number, may differ.
    void reset();
    // Rows first..last changed in place.
    void changed(int first, int last);
    // Rows are about to come in at first..last.
    void aboutToInsert(int first, int last);
    // The rows now at first..last are new.
    void inserted(int first, int last);
    void aboutToRemove(int first, int last);
    // The rows that were at first..last are gone.
    void removed(int first, int last);
};
