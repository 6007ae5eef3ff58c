/*
 * Reads a claim's cost-sharing lines and its attached files, and words the share for display.
 * filesOf() lists the files without their bytes, which contentOf() fetches by id for a single
 * file. A line's method decides between quantity and percentage, in the text and in the heading.
 */
#include "CostSharing.h"

#include "db/Connection.h"

namespace CostSharing {

namespace {

std::optional<Money> optionalMoney(const Recordset &rs, int column)
{
    return rs.isNull(column) ? std::nullopt : std::optional<Money>(rs.money(column));
}

} // namespace

QList<Line> linesOf(Connection &connection, qint64 claimId)
{
    // The columns are not read in SELECT order: the department's name is column 7 and the summary
    // column 8, so moving one here means renumbering below.
    Recordset rs = connection.query(
        QStringLiteral("SELECT [分摊单明细表].[部门编号], [分摊单明细表].[分摊比例], [分摊单明细表].[分摊金额], "
                       "[分摊单明细表].[分摊税额], [分摊单表].[分摊方式], [分摊单表].[报销单ID], [分摊单表].[分摊说明], "
                       "[职能部门new].[职能部门名称], [分摊单表].[分摊摘要] FROM [分摊单明细表] "
                       "INNER JOIN [分摊单表] ON [分摊单明细表].[分摊单编号] = [分摊单表].[分摊单编号] "
                       "INNER JOIN [职能部门new] ON [分摊单明细表].[部门编号] = [职能部门new].[职能部门编号] "
                       "WHERE [分摊单表].[报销单ID] = ?"),
        {claimId});
    QList<Line> lines;
    while (rs.next()) {
        lines.append({rs.text(0), rs.text(7),
                      optionalMoney(rs, 1), optionalMoney(rs, 2),
                      optionalMoney(rs, 3), rs.text(4),
                      rs.text(6), rs.text(8)});
    }
    return lines;
}

QList<File> filesOf(Connection &connection, qint64 claimId)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT [ID], [报销单ID], [附件类型], [附件文件名], [上传日期], [上传人] FROM [分摊单表附件] "
                       "WHERE [报销单ID] = ? ORDER BY [ID]"),
        {claimId});
    QList<File> files;
    while (rs.next()) {
        files.append({rs.value(0).toLongLong(), rs.text(2),
                      rs.text(3), rs.dateTime(4),
                      rs.text(5)});
    }
    return files;
}

std::optional<QByteArray> contentOf(Connection &connection, qint64 fileId)
{
    Recordset rs = connection.query(QStringLiteral("SELECT [附件] FROM [分摊单表附件] WHERE [ID] = ?"), {fileId});
    // No value means the row is gone; a row with empty content still returns an array.
    if (!rs.next())
        return std::nullopt;
    return rs.value(0).toByteArray();
}

QString shareText(const Line &line)
{
    if (!line.share)
        return {};
    // A share written 30 shows as 30 under kByQuantity and as 30% under any other method, an empty
    // one included.
    return line.method == kByQuantity ? line.share->toPlainString() : line.share->toPlainString() + u'%';
}

QString shareHeading(const QList<Line> &lines)
{
    // first() needs at least one line, so an empty list is tested before it and gets the
    // percentage heading.
    return !lines.isEmpty() && lines.first().method == kByQuantity ? QStringLiteral("分摊数量")
                                                                   : QStringLiteral("分摊比例");
}

} // namespace CostSharing
