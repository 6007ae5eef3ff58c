/*
 * Holds the state behind a single-department upload: departments are loaded, one is chosen, its
 * lines are listed and checked, and the records sent are stamped at the end. Choosing or listing
 * again also resets the batch, so that the lines shown and the batch's readiness to send change
 * together.
 */
#include "OlderUploadDocument.h"

#include "UploadDocument.h"
#include "UploadRecords.h"
#include "session/core/DbConnection.h"

#include <algorithm>

OlderUploadDocument::OlderUploadDocument(Connection &connection) : m_connection(connection), m_batch(connection) {}

OlderUploadDocument::OlderUploadDocument() : OlderUploadDocument(DBConnection()) {}

void OlderUploadDocument::loadDepartments()
{
    m_departments = UploadRecords::departments(m_connection);
}

void OlderUploadDocument::choose(const QString &code)
{
    // The name comes from the rows loaded earlier. A code not found there is still chosen, with an
    // empty name.
    const auto row = std::find_if(m_departments.cbegin(), m_departments.cend(),
                                  [&code](const DepartmentTree::Row &r) { return r.code == code; });
    m_chosen = VoucherExtraction::Department{code, row != m_departments.cend() ? row->name : QString()};
    m_lines = {};
    m_listed = false;
    m_batch.newList();
}

QString OlderUploadDocument::departmentLabel() const
{
    const QString name = m_chosen ? m_chosen->name : QString();
    if (!m_listed)
        return QStringLiteral("部门：") + name;
    return QStringLiteral("部门：%1 共【%2】条凭证数据").arg(name).arg(m_lines.size());
}

Outcome OlderUploadDocument::list(const QString &userId)
{
    if (!m_chosen)
        return Outcome::done();
    // Its block goes too (clear() keeps it): the old list would otherwise stay beside the new one as it is read.
    m_lines = {};
    m_listed = false;
    m_heldElsewhere = {};
    // Resetting before the reads means a refusal below leaves an empty, unlisted document rather
    // than stale lines.
    m_batch.newList();
    return outcomeOf([&] {
        QString package;
        if (Outcome named = namedPackage(m_connection, &package); !named.isDone())
            return named;
        VoucherExtraction::Extracted extracted = VoucherExtraction::olderLines(m_connection, *m_chosen, package);
        if (!extracted.refusal.isEmpty())
            return Outcome::refused(extracted.refusal, Dialogs::Icon::Information, QStringLiteral("系统提示"));
        // The batch's own ending upload is passed along because its claims do not count as another
        // window's. Numbering follows, so it covers just the lines that remain.
        m_heldElsewhere = leaveOutHeldElsewhere(m_connection, extracted.lines, userId,
                                                m_batch.endingUploadId());
        numberLines(extracted.lines);
        m_lines = std::move(extracted.lines);
        m_listed = true;
        return Outcome::done();
    });
}

bool OlderUploadDocument::hasUnmappedLines() const
{
    return anyUnmapped(m_lines);
}

Outcome OlderUploadDocument::checkUpload(QString *address)
{
    // The leading :: is needed: the member's name hides the free function of the same name.
    return ::checkUpload(m_connection, m_lines, m_batch, address);
}

Outcome OlderUploadDocument::markUploaded()
{
    // The lines go whatever the outcome. The batch stamps from the records it took when claiming,
    // so it does not need them.
    m_lines = {};
    return m_batch.stamp();
}
