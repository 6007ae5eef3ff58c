/*
 * Reads how a claim's cost is divided among departments and which files are stored with that
 * division, and words the shares for display. Both lists are queried by the claim's ID. The file
 * list leaves the bytes out, so contentOf fetches them by the file's own ID.
 */
#include "CostSharing.h"

#include "platform/Connection.h"

namespace CostSharing {

namespace {

// Keeps NULL apart from a stored zero: shareText gives an empty text for the first and a figure
// for the second.
std::optional<Money> optionalMoney(const Recordset &rs, const QString &column)
{
    return rs.isNull(column) ? std::nullopt : std::optional<Money>(rs.money(column));
}

} // namespace

QList<Line> linesOf(Connection &connection, qint64 claimId)
{
    // Both joins are inner, so a line whose department number is not in 职能部门new is left out.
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
        lines.append({rs.text(QStringLiteral("部门编号")), rs.text(QStringLiteral("职能部门名称")),
                      optionalMoney(rs, QStringLiteral("分摊比例")), optionalMoney(rs, QStringLiteral("分摊金额")),
                      optionalMoney(rs, QStringLiteral("分摊税额")), rs.text(QStringLiteral("分摊方式")),
                      rs.text(QStringLiteral("分摊说明")), rs.text(QStringLiteral("分摊摘要"))});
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
        files.append({rs.value(QStringLiteral("ID")).toLongLong(), rs.text(QStringLiteral("附件类型")),
                      rs.text(QStringLiteral("附件文件名")), rs.dateTime(QStringLiteral("上传日期")),
                      rs.text(QStringLiteral("上传人"))});
    }
    return files;
}

// nullopt means that no row has this ID; a row that is found gives an array, even an empty one.
std::optional<QByteArray> contentOf(Connection &connection, qint64 fileId)
{
    Recordset rs = connection.query(QStringLiteral("SELECT [附件] FROM [分摊单表附件] WHERE [ID] = ?"), {fileId});
    if (!rs.next())
        return std::nullopt;
    return rs.value(QStringLiteral("附件")).toByteArray();
}

// A share whose plain text is 30 reads "30" under kByQuantity and "30%" under any other method.
QString shareText(const Line &line)
{
    if (!line.share)
        return {};
    return line.method == kByQuantity ? line.share->toPlainString() : line.share->toPlainString() + u'%';
}

// One heading serves the whole column, so the first line's method decides it; an empty list gets
// 分摊比例.
QString shareHeading(const QList<Line> &lines)
{
    return !lines.isEmpty() && lines.first().method == kByQuantity ? QStringLiteral("分摊数量")
                                                                   : QStringLiteral("分摊比例");
}

} // namespace CostSharing
