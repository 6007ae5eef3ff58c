#pragma once

#include "UploadLine.h"
#include "common/DepartmentTree.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

class Connection;

// The upload's reads of the department tables and its stamp on uploaded records. Throws DbError.
namespace UploadRecords {

// Current departments with each current parent link, ordered by the length of the code, then the code;
// line breaks are taken out of the names.
QList<DepartmentTree::Row> departments(Connection &connection);

// Stamps every claim and every income or transfer voucher that has a line in the list as uploaded by
// `userId` at `when`: each record once, all in one transaction, so either all are stamped or none.
void stamp(Connection &connection, const QList<UploadLine> &lines, const QString &userId, const QDateTime &when);

// The records the lines belong to, each once, in list order: the kind and the voucher number.
QStringList recordNames(const QList<UploadLine> &lines);

} // namespace UploadRecords
