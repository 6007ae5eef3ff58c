#pragma once

#include <QList>
#include <QString>

class Connection;

// The menu rights that the permission tables grant a post.
namespace MenuRights {

struct Grant
{
    QString formName; // a menu command's control name
    bool enabled = false;
};

// The post's grants, the refusals first, so that any grant of a command by one
// of the post's groups wins over a refusal by another. Throws DbError.
QList<Grant> ofPost(Connection &db, const QString &postCode);
// On the program's connection.
QList<Grant> ofPost(const QString &postCode);

} // namespace MenuRights
