#pragma once

#include <QObject>

// What became of a list of rows, for whoever shows them: one signal per change,
// however many rows it touches. Rows are numbered from 0.
class RowChanges final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // Any row, and their number, may differ.
    void reset();
    // Rows first..last changed in place.
    void changed(int first, int last);
    // The rows now at first..last are new.
    void inserted(int first, int last);
    // The rows that were at first..last are gone.
    void removed(int first, int last);
};
