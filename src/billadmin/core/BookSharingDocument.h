#pragma once

#include "common/core/DepartmentTree.h"
#include "common/core/ManagerGroups.h"
#include "session/core/Outcome.h"

#include <QList>
#include <QString>

class Connection;

// What the book-sharing window works on, without its widgets: the receiving department chosen
// and the departments that share its books, edited in place and saved whole.
class BookSharingDocument
{
public:
    enum class Mode { Browsing, Editing };

    explicit BookSharingDocument(Connection &connection);
    // On the program's connection.
    BookSharingDocument();

    // The departments the tree offers and the receiving departments the combo offers.
    Outcome loadDepartments();
    Outcome loadReceiving();
    const QList<DepartmentTree::Row> &departments() const { return m_departments; }
    const QList<GroupDepartment> &receiving() const { return m_receiving; }

    // The receiving department at that index of receiving(); -1 chooses none.
    void chooseReceiving(int index);
    Mode mode() const { return m_mode; }
    // The chosen receiving department's sharers, as saved.
    Outcome listSharing();
    const QList<GroupDepartment> &sharing() const { return m_sharing; }

    // Adds a department of the tree; false when it shares already or is the receiving one.
    bool addSharing(const QString &code);
    void removeSharing(int index);
    void clearSharing();
    // Replaces the chosen department's sharers by the list, all or nothing.
    Outcome save();

private:
    Connection &m_connection;
    QList<DepartmentTree::Row> m_departments;
    QList<GroupDepartment> m_receiving;
    int m_chosen = -1;
    Mode m_mode = Mode::Browsing;
    QList<GroupDepartment> m_sharing;
};
