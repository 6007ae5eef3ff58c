#pragma once

#include "UploadBatch.h"
#include "UploadLine.h"
#include "VoucherExtraction.h"
#include "base/Message.h"
#include "common/core/DepartmentTree.h"
#include "session/core/Outcome.h"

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
    // On the program's connection.
    UploadDocument();

    // The first activation: reads both start months. Refused with the message
    // after which the window closes when one is missing or not a month.
    Outcome activate();
    bool isActivated() const { return m_activated; }

    void loadDepartments();
    const QList<DepartmentTree::Row> &departments() const { return m_departments; }

    // Replaces the list with the lines of the departments, in this order, those held elsewhere for
    // the user left out (leaveOutHeldElsewhere). A failure or a refusal leaves the list empty.
    Outcome list(const QList<VoucherExtraction::Department> &departments, bool keepUnmapped, const QString &userId);

    const QList<UploadLine> &lines() const { return m_lines; }
    const UploadTotals &totals() const { return m_totals; }
    bool hasUnmappedLines() const { return m_hasUnmappedLines; }
    // Names the records the last listing left out because another user's upload of them has an
    // unknown outcome, or the user's upload in another window holds them; without a list when none.
    const Dialogs::Message &heldElsewhere() const { return m_heldElsewhere; }
    // "凭证明细数据共【n】条，【借方金额：…】【贷方金额：…】", or that no list was made.
    QString listStatus() const;
    // The status bar's verdict on the last listing.
    QString listVerdict() const;

    // What "上传" checks before the panel opens: refused when a line has no
    // package account, when the list's last upload may have been saved, or when
    // no interface address is set; done with the address (empty when its value is null).
    Outcome checkUpload(QString *address);

    // The upload of the list: its claims, stamp and release.
    UploadBatch &batch() { return m_batch; }
    // Stamps the records sent and empties the list, which the package now holds.
    // On a failure nothing is stamped and the message names the records.
    Outcome markUploaded();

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
    bool m_refused = false; // the last listing made no list: it has no totals to show
    Dialogs::Message m_heldElsewhere;
    UploadBatch m_batch;
};

// Numbers the lines from 1 in list order.
void numberLines(QList<UploadLine> &lines);

// Takes out the lines of records whose upload by another user has an unknown outcome: they stay
// out of every list until that user has checked the package; and those that the user's upload in
// another window holds (not `ownUploadId`, this window's). Returns the message naming them and
// their holders; without a list when none.
Dialogs::Message leaveOutHeldElsewhere(Connection &connection, QList<UploadLine> &lines, const QString &userId,
                              const QString &ownUploadId);

// The package whose mappings the listing takes; refused when the settings name none.
Outcome namedPackage(Connection &connection, QString *package);
// What "上传" checks in both windows before the panel opens; done with the interface address.
Outcome checkUpload(Connection &connection, const QList<UploadLine> &lines, const UploadBatch &batch,
                    QString *address);
