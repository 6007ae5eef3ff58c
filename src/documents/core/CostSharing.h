#pragma once

#include "base/Money.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// The cost-sharing of a claim: the departments that share it and the files attached to it.
namespace CostSharing {

inline const QString kByQuantity = QStringLiteral("按数量分摊");

struct Line
{
    QString departmentCode;
    QString departmentName;
    std::optional<Money> share; // 分摊比例: a quantity or a percentage, by the method
    std::optional<Money> amount;
    std::optional<Money> tax;
    QString method;
    QString explanation; // 分摊说明
    QString summary;     // 分摊摘要
};

struct File
{
    qint64 id = 0;
    QString type;
    QString fileName;
    QDateTime uploaded;
    QString uploader;
};

// Lines whose department is known, in the order the database gives. Throw DbError.
QList<Line> linesOf(Connection &connection, qint64 claimId);
QList<File> filesOf(Connection &connection, qint64 claimId);
// The file's bytes; nullopt when the row is gone.
std::optional<QByteArray> contentOf(Connection &connection, qint64 fileId);

// The line's share as the split grid shows it: a quantity, or a percentage with its sign.
QString shareText(const Line &line);
// The share column's heading, decided by the first line's method.
QString shareHeading(const QList<Line> &lines);

} // namespace CostSharing
