#include "BookSharingDocument.h"

#include "BookSharing.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"

BookSharingDocument::BookSharingDocument(Connection &connection)
    : m_connection(connection)
{}

BookSharingDocument::BookSharingDocument() : BookSharingDocument(DBConnection()) {}

Outcome BookSharingDocument::loadDepartments()
{
    return outcomeOf([&] {
        m_departments = DepartmentTree::readCurrent(m_connection, DepartmentTree::Order::BySequence);
        return Outcome::done();
    });
}

Outcome BookSharingDocument::loadReceiving()
{
    chooseReceiving(-1);
    return outcomeOf([&] {
        m_receiving = BookSharing::receivingDepartments(m_connection);
        return Outcome::done();
    });
}

void BookSharingDocument::chooseReceiving(int index)
{
    m_chosen = index >= 0 && index < m_receiving.size() ? index : -1;
    m_mode = m_chosen < 0 ? Mode::Browsing : Mode::Editing;
}

Outcome BookSharingDocument::listSharing()
{
    if (m_mode != Mode::Editing)
        return Outcome::done();
    return outcomeOf([&] {
        m_sharing = BookSharing::sharingOf(m_connection, m_receiving.at(m_chosen).code);
        return Outcome::done();
    });
}

bool BookSharingDocument::addSharing(const QString &code)
{
    if (m_chosen >= 0 && m_receiving.at(m_chosen).code == code)
        return false;
    for (const GroupDepartment &d : std::as_const(m_sharing)) {
        if (d.code == code)
            return false;
    }
    for (const DepartmentTree::Row &row : std::as_const(m_departments)) {
        if (row.code == code) {
            m_sharing.append({row.code, row.name});
            return true;
        }
    }
    return false;
}

void BookSharingDocument::removeSharing(int index)
{
    if (index >= 0 && index < m_sharing.size())
        m_sharing.removeAt(index);
}

void BookSharingDocument::clearSharing()
{
    m_sharing.clear();
}

Outcome BookSharingDocument::save()
{
    if (m_mode != Mode::Editing)
        return Outcome::refused(QStringLiteral("请选择领用部门"), Dialogs::Icon::Information, Dialogs::programTitle());
    QStringList codes;
    for (const GroupDepartment &d : std::as_const(m_sharing))
        codes << d.code;
    return outcomeOf([&] {
        Transaction transaction(m_connection);
        BookSharing::replace(m_connection, m_receiving.at(m_chosen).code, codes);
        transaction.commit();
        return Outcome::done();
    });
}
