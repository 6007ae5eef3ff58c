#pragma once

#include "UploadBatch.h"
#include "UploadLine.h"
#include "VoucherExtraction.h"
#include "common/core/DepartmentTree.h"
#include "session/core/Outcome.h"

#include <optional>

class Connection;

// What the single-department upload window works on: the chosen department
// and its lines.
class OlderUploadDocument
{
public:
    explicit OlderUploadDocument(Connection &connection);
    // On the program's connection.
    OlderUploadDocument();

    void loadDepartments();
    const QList<DepartmentTree::Row> &departments() const { return m_departments; }

    // Chooses a department by its code and empties the list.
    void choose(const QString &code);
    const std::optional<VoucherExtraction::Department> &chosen() const { return m_chosen; }
    // "部门：" and the chosen name, with the count once listed.
    QString departmentLabel() const;

    // Lists the chosen department's lines, those held elsewhere for the user left out; does
    // nothing when none is chosen.
    Outcome list(const QString &userId);
    const QList<UploadLine> &lines() const { return m_lines; }
    bool hasUnmappedLines() const;
    // Names the records the last listing left out because another user's upload of them has an
    // unknown outcome, or the user's upload in another window holds them; without a list when none.
    const Dialogs::Message &heldElsewhere() const { return m_heldElsewhere; }

    // What "上传" checks before the panel opens; done with the interface address.
    Outcome checkUpload(QString *address);
    UploadBatch &batch() { return m_batch; }
    // Stamps the records sent and empties the list.
    Outcome markUploaded();

private:
    Connection &m_connection;
    QList<DepartmentTree::Row> m_departments;
    std::optional<VoucherExtraction::Department> m_chosen;
    QList<UploadLine> m_lines;
    bool m_listed = false;
    Dialogs::Message m_heldElsewhere;
    UploadBatch m_batch;
};
