#include "SupportingDocuments.h"

#include "NumericText.h"
#include "db/Connection.h"
#include "base/ColumnLengths.h"
#include "base/Money.h"

namespace SupportingDocuments {

namespace {

const QString kSelect = QStringLiteral(
    "SELECT [id], [附件类型], [项目], [品名], [型号], [签报号], [数量], [单价], [金额], [附件数量], [票据编号], "
    "[合同编号], [备注], [出票单位], [采购单编号], [采购清单ID] FROM [报销附件] ");

SupportingDocument documentOf(const Recordset &rs)
{
    return {rs.value(0).toLongLong(), rs.text(1), rs.text(2), rs.text(3), rs.text(4), rs.text(5), rs.text(6),
            rs.text(7), rs.text(8), rs.text(9), rs.text(10), rs.text(11), rs.text(12), rs.text(13), rs.text(14),
            rs.text(15)};
}

// Trimmed; an empty field is Null.
QVariant textValue(const QString &field)
{
    return field.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(field.trimmed());
}

QVariant amountValue(const QString &field)
{
    return field.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                     : leadingNumber(field).toVariant();
}

QVariant countValue(const QString &field)
{
    return leadingNumber(field).units() / Money::kScale;
}

// The columns a save writes from the fields, and the field each is typed in.
struct SavedField
{
    const char16_t *column;
    QString DocumentFields::*field;
    QVariant (*value)(const QString &);
    const char16_t *label;
};

const SavedField kSavedFields[] = {
    {u"附件类型", &DocumentFields::type, textValue, u"附件类型"},
    {u"签报号", &DocumentFields::fileNumber, textValue, u"文件号"},
    {u"金额", &DocumentFields::amount, amountValue, u"金额"},
    {u"附件数量", &DocumentFields::billCount, countValue, u"票据数量"},
    {u"票据编号", &DocumentFields::billNumber, textValue, u"票据编号"},
    {u"合同编号", &DocumentFields::contractNumber, textValue, u"合同编号"},
    {u"备注", &DocumentFields::remarks, textValue, u"备注"},
};

// The saved fields, or with `shown` only those that differ from it.
template<typename Each>
void forSaved(const DocumentFields &f, const DocumentFields *shown, Each each)
{
    for (const SavedField &saved : kSavedFields) {
        if (!shown || f.*saved.field != shown->*saved.field)
            each(saved);
    }
}

// Every saved column, or with `shown` only those whose field differs from it, and the stamp.
Connection::Columns savedColumns(const DocumentFields &f, const SaveStamp &stamp, const DocumentFields *shown = nullptr)
{
    Connection::Columns columns;
    forSaved(f, shown, [&](const SavedField &saved) {
        columns.emplace_back(QString::fromUtf16(saved.column), saved.value(f.*saved.field));
    });
    columns.emplace_back(QStringLiteral("CzyDH"), stamp.operatorId);
    columns.emplace_back(QStringLiteral("updatedate"), stampText(stamp.when));
    return columns;
}

} // namespace

void checkLengths(const DocumentFields &fields, const DocumentFields *shown)
{
    forSaved(fields, shown, [&](const SavedField &saved) {
        if (saved.value == textValue)
            ColumnLengths::check(u"报销附件", saved.column, (fields.*saved.field).trimmed(), QString::fromUtf16(saved.label));
    });
}

QString stampText(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QList<SupportingDocument> documentsOf(Connection &connection, qint64 lineId)
{
    Recordset rs = connection.query(kSelect + QStringLiteral("WHERE [报销单明细ID] = ? ORDER BY [id]"), {lineId});
    QList<SupportingDocument> documents;
    while (rs.next())
        documents.append(documentOf(rs));
    return documents;
}

namespace {

std::optional<SupportingDocument> documentRead(Connection &connection, qint64 id, QLatin1StringView hint)
{
    Recordset rs = connection.query(kSelect + hint + QStringLiteral("WHERE [id] = ?"), {id});
    if (!rs.next())
        return std::nullopt;
    return documentOf(rs);
}

} // namespace

std::optional<SupportingDocument> documentById(Connection &connection, qint64 id)
{
    return documentRead(connection, id, {});
}

std::optional<SupportingDocument> documentToChange(Connection &connection, qint64 id)
{
    return documentRead(connection, id, QLatin1StringView("WITH (UPDLOCK, HOLDLOCK) "));
}

qint64 insertDocument(Connection &connection, qint64 lineId, const DocumentFields &fields, const SaveStamp &stamp)
{
    Connection::Columns columns = savedColumns(fields, stamp);
    columns.insert(columns.begin(), {QStringLiteral("报销单明细ID"), lineId});
    return connection.insert(QStringLiteral("报销附件"), columns).toLongLong();
}

int updateDocument(Connection &connection, qint64 id, const DocumentFields &fields, const DocumentFields &shown,
                   const SaveStamp &stamp)
{
    QStringList sets;
    QVariantList values;
    for (const auto &[column, value] : savedColumns(fields, stamp, &shown)) {
        sets << QStringLiteral("[%1] = ?").arg(column);
        values << value;
    }
    values << id;
    return connection.execute(QStringLiteral("UPDATE [报销附件] SET %1 WHERE [id] = ?").arg(sets.join(QStringLiteral(", "))),
                              values);
}

void deleteDocument(Connection &connection, qint64 id)
{
    connection.execute(QStringLiteral("DELETE FROM [报销附件图片] WHERE [附件ID] = ?"), {id});
    connection.execute(QStringLiteral("DELETE FROM [报销附件] WHERE [id] = ?"), {id});
}

} // namespace SupportingDocuments
