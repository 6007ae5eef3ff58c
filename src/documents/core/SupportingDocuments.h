#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// One supporting document of a claim line, its columns as text (Null as empty).
struct SupportingDocument
{
    qint64 id = 0;
    QString type;           // 附件类型
    QString item;           // 项目
    QString article;        // 品名
    QString model;          // 型号
    QString fileNumber;     // 签报号
    QString quantity;       // 数量
    QString unitPrice;      // 单价
    QString amount;         // 金额
    QString billCount;      // 附件数量
    QString billNumber;     // 票据编号
    QString contractNumber; // 合同编号
    QString remarks;        // 备注
    QString issuer;         // 出票单位
    QString purchaseOrder;  // 采购单编号
    QString purchaseLine;   // 采购清单ID

    bool operator==(const SupportingDocument &) const = default;
};

// What the documents window's fields hold: the type box and the seven text fields.
struct DocumentFields
{
    QString type;
    QString amount;
    QString billCount;
    QString billNumber;
    QString fileNumber;
    QString contractNumber;
    QString remarks;
    QString purchaseOrder;

    static DocumentFields ofType(const QString &type)
    {
        DocumentFields fields;
        fields.type = type;
        return fields;
    }

    friend bool operator==(const DocumentFields &, const DocumentFields &) = default;
};

// Who saved and when, stamped on every save.
struct SaveStamp
{
    QString operatorId;
    QDateTime when;
};

namespace SupportingDocuments {

// The documents of a claim line, by id. Throws DbError.
QList<SupportingDocument> documentsOf(Connection &connection, qint64 lineId);
std::optional<SupportingDocument> documentById(Connection &connection, qint64 id);
// The same, held to the end of the transaction: an edit is decided on what it reads.
std::optional<SupportingDocument> documentToChange(Connection &connection, qint64 id);
// Stores the typed fields (the purchase order number is not the window's to change); returns the new id.
qint64 insertDocument(Connection &connection, qint64 lineId, const DocumentFields &fields, const SaveStamp &stamp);
// Stores the fields that differ from those `shown`, so that what the user left alone keeps its stored
// value; returns the number of rows changed: 0 when the document is gone.
int updateDocument(Connection &connection, qint64 id, const DocumentFields &fields, const DocumentFields &shown,
                   const SaveStamp &stamp);
// Throws TextTooLong, naming the field, for a typed text longer than its column holds: of every
// field, or with `shown` of those that differ from it, as the save writes them.
void checkLengths(const DocumentFields &fields, const DocumentFields *shown = nullptr);
// The document and its pictures and files. Call inside a transaction, which keeps them together.
void deleteDocument(Connection &connection, qint64 id);

// "YYYY/MM/DD HH:mm:SS", as `updatedate` keeps it.
QString stampText(const QDateTime &when);

} // namespace SupportingDocuments
