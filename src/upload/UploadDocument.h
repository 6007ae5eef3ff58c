#pragma once

#include "UploadLine.h"
#include "VoucherExtraction.h"
#include "common/DepartmentTree.h"
#include "session/Outcome.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// What the voucher upload window works on, without widgets: the start months,
// the listed lines with their totals, and the stamping of what was uploaded.
class UploadDocument
{
public:
    explicit UploadDocument(Connection &connection);

    // The first activation: reads both start months. Refused with the message
    // after which the window closes when one is missing or not a month.
    Outcome activate();
    bool isActivated() const { return m_activated; }

    void loadDepartments();
    const QList<DepartmentTree::Row> &departments() const { return m_departments; }

    // Replaces the list with the lines of the departments, in this order. A
    // failure or a refusal leaves the list empty.
    Outcome list(const QList<VoucherExtraction::Department> &departments, bool keepUnmapped);

    const QList<UploadLine> &lines() const { return m_lines; }
    const UploadTotals &totals() const { return m_totals; }
    bool hasUnmappedLines() const { return m_hasUnmappedLines; }
    // "凭证明细数据共【n】条，【借方金额：…】【贷方金额：…】"
    QString listStatus() const;
    // The status bar's verdict on the last listing.
    QString listVerdict() const;

    // What "上传" checks before the panel opens: refused when a line has no
    // package account or no interface address is set; done with the address
    // (empty when its value is null).
    Outcome checkUpload(QString *address);

    // Stamps the records of the lines sent (a snapshot of the list) and empties
    // the list, which the package now holds. On a failure nothing is stamped and
    // the message names the records the package saved that are not stamped.
    Outcome markUploaded(const QList<UploadLine> &sent, const QString &userId);

private:
    Outcome readMonth(const QString &code, const QString &missingText, QDate *month);

    Connection &m_connection;
    bool m_activated = false;
    QDate m_voucherStart;
    QDate m_claimStart;
    QList<DepartmentTree::Row> m_departments;
    QList<UploadLine> m_lines;
    UploadTotals m_totals;
    bool m_hasUnmappedLines = false;
};

// Numbers the lines from 1 in list order.
void numberLines(QList<UploadLine> &lines);

// Stamps the records of the lines sent; a failure names the records left unstamped. Both windows use it.
Outcome stampOutcome(Connection &connection, const QList<UploadLine> &sent, const QString &userId);

// The refusal "上传" gives while lines lack a package account, shared by both upload windows.
Outcome unmappedLinesRefusal();
// The package whose mappings the listing takes; refused when the settings name none.
Outcome namedPackage(Connection &connection, QString *package);
// Reads the interface address for the panel; refused when it is not set.
Outcome interfaceAddress(Connection &connection, QString *address);
