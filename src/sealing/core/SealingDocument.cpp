/*
 * Seals and unseals departments in the database and keeps the rows the grid shows in step with
 * that. Sealing compares the chosen date with the latest stored one and writes in the same
 * transaction; the refusing paths return before the commit. Unsealing depends on m_listed and
 * m_rows, which list fills, so a department has to be listed before its newest sealing can go.
 * Bulk sealing leaves the departments it passed over in m_skipped, from which skippedReport builds
 * its message.
 */
#include "SealingDocument.h"

#include "db/Connection.h"
#include "session/core/DbConnection.h"

#include <algorithm>

namespace {

const QString kDateRule = QStringLiteral("封帐日期必须大于最后封帐日期");

QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Only a reference is kept, so the connection must outlive the document.
SealingDocument::SealingDocument(Connection &connection)
    : m_connection(connection)
{}

SealingDocument::SealingDocument() : SealingDocument(DBConnection()) {}

void SealingDocument::loadDepartments()
{
    m_departments = DepartmentTree::readCurrent(m_connection, DepartmentTree::Order::ByCode);
}

QString SealingDocument::nameOf(const QString &code) const
{
    for (const DepartmentTree::Row &row : m_departments) {
        if (row.code == code)
            return row.name;
    }
    // An unknown code gives a null string, and so does every code before loadDepartments has run.
    return {};
}

Outcome SealingDocument::list(const Department &department)
{
    // Let go before the new rows are read beside them; a list that cannot be read shows nothing.
    m_rows = {};
    m_listed.reset();
    return outcomeOf([&] {
        // If this read throws, m_listed stays empty as well, so canUnseal refuses until a
        // department is listed.
        m_rows = Sealings::listOf(m_connection, department.code);
        m_listed = department;
        return Outcome::done();
    });
}

Outcome SealingDocument::seal(const Department &department, const QDate &date, const QString &sealerId,
                              const QString &sealerName)
{
    // The transaction is local to sealUnlessBlocked and has ended by the time refusedBy reads the
    // list again.
    return outcomeOf([&] {
        if (const std::optional<QDate> latest = sealUnlessBlocked(department, date, sealerId, sealerName))
            return refusedBy(department, *latest);
        return Outcome::done();
    });
}

std::optional<QDate> SealingDocument::sealUnlessBlocked(const Department &department, const QDate &date,
                                                        const QString &sealerId, const QString &sealerName)
{
    Transaction transaction(m_connection);
    // The latest date is read with locks held until the transaction ends, so no other desk can
    // seal this department between the check and the insert.
    if (const std::optional<QDate> latest = blockingDate(department.code, date))
        return latest;
    const qint64 id = Sealings::insert(m_connection, department.code, date, sealerId);
    // Committed before m_rows is touched: a failed insert or commit must not leave a row in the
    // grid that was never stored.
    transaction.commit();
    // Shown first; put there in place, as a long list keeps room at its end, not at its start.
    m_rows.append({id, department.name, date, sealerName, department.code, Sealings::monthOf(date)});
    // Rows A, B, N become N, A, B, so the older rows keep their order.
    std::rotate(m_rows.begin(), m_rows.end() - 1, m_rows.end());
    return std::nullopt;
}

// The list shown may be stale, or not read yet: the department is listed afresh, and the
// refusal names the sealing that holds the date back.
Outcome SealingDocument::refusedBy(const Department &department, const QDate &latest)
{
    m_rows = Sealings::listOf(m_connection, department.code);
    m_listed = department;
    // The three-argument arg fills all places in one pass, so a percent sign in a department's
    // text is not taken for a place.
    return Outcome::refused(
        QStringLiteral("%1！\n【%2】最后封帐日期：%3").arg(kDateRule, department.text, dayText(latest)),
        Dialogs::Icon::Information);
}

// Kept apart from sealEach so that the window can refuse an empty choice before it asks for
// confirmation.
Outcome SealingDocument::canSealEach(const QList<Department> &departments) const
{
    return departments.isEmpty() ? Outcome::refused(QStringLiteral("请选择封账部门")) : Outcome::done();
}

Outcome SealingDocument::sealEach(const QList<Department> &departments, const QDate &date, const QString &sealerId)
{
    return outcomeOf([&] {
        // Collected locally and handed to m_skipped after the commit, so a failure leaves the
        // earlier report as it was.
        QList<Skipped> skipped;
        QStringList codes;
        for (const Department &department : departments)
            codes << department.code;
        Transaction transaction(m_connection);
        // Read and written as sets: a statement a chunk, not two a department.
        QHash<QString, QDate> latest = Sealings::latestDates(m_connection, codes);
        QStringList sealed;
        for (const Department &department : departments) {
            const auto held = latest.constFind(department.code);
            // A department without an entry was never sealed and takes any date. With a latest
            // date of the 10th, the 10th is skipped and the 11th is sealed.
            if (held != latest.cend() && date <= *held) {
                skipped.append({department.text, *held});
                continue;
            }
            sealed << department.code;
            latest.insert(department.code, date); // a department chosen twice is sealed once
        }
        Sealings::insertAll(m_connection, sealed, date, sealerId);
        transaction.commit();
        m_skipped = skipped;
        // The grid is emptied rather than filled with the new sealings; sealingToRemove returns
        // nothing until rows are there again.
        m_rows.clear();
        return Outcome::done();
    });
}

std::optional<Dialogs::Message> SealingDocument::skippedReport() const
{
    if (m_skipped.isEmpty())
        return std::nullopt;
    QStringList departments;
    for (const Skipped &s : m_skipped)
        departments << QStringLiteral("%1：%2（最后封帐日期 %3）").arg(s.text, kDateRule, dayText(s.latest));
    return Dialogs::Message{QStringLiteral("下列部门没有封帐："), Dialogs::Buttons::Ok, Dialogs::Icon::Information, {},
                            std::nullopt, Dialogs::listOf(departments)};
}

std::optional<Sealings::Listed> SealingDocument::sealingToRemove() const
{
    if (!m_listed || m_rows.isEmpty())
        return std::nullopt;
    // Returned as a copy, so the caller's sealing stays valid when unseal replaces m_rows.
    return m_rows.first();
}

Outcome SealingDocument::canUnseal() const
{
    // Tested first because the next refusal reads the text of m_listed.
    if (!m_listed)
        return Outcome::refused(QStringLiteral("请先选择部门"), Dialogs::Icon::Information);
    if (!sealingToRemove())
        return Outcome::refused(QStringLiteral("【%1】没有可以解帐的封帐").arg(m_listed->text), Dialogs::Icon::Information);
    return Outcome::done();
}

QString SealingDocument::subjectOf(const Sealings::Listed &sealing)
{
    return sealing.code + u' ' + sealing.department + u' ' + sealing.month;
}

Outcome SealingDocument::unseal(const Sealings::Listed &sealing)
{
    // Checked again here because the steps below dereference m_listed.
    if (const Outcome refusal = canUnseal(); !refusal.isDone())
        return refusal;
    return outcomeOf([&] {
        const Outcome outcome = removeIfNewest(sealing);
        // The grid shows what is stored now, also after a refusal.
        m_rows = Sealings::listOf(m_connection, m_listed->code, m_rows.size() + 1);
        return outcome;
    });
}

Outcome SealingDocument::removeIfNewest(const Sealings::Listed &sealing)
{
    // The check for a newer sealing and the removal share this transaction, whose locks keep
    // another desk from sealing in between.
    Transaction transaction(m_connection);
    // Another desk may have unsealed or sealed later since the list was read: only the sealing shown goes.
    if (Sealings::newerListed(m_connection, m_listed->code, sealing))
        return Outcome::refused(QStringLiteral("【%1】之后其他用户又封了帐，本次没有解帐。列表已重新读取，请核对后重试。")
                                    .arg(subjectOf(sealing)),
                                Dialogs::Icon::Information);
    if (Sealings::remove(m_connection, sealing.id) != 1)
        return Outcome::refused(QStringLiteral("【%1】的封帐已被其他用户解除，本次没有解帐。列表已重新读取，请核对后重试。")
                                    .arg(subjectOf(sealing)),
                                Dialogs::Icon::Information);
    transaction.commit();
    return Outcome::done();
}

std::optional<QDate> SealingDocument::blockingDate(const QString &code, const QDate &date)
{
    const std::optional<QDate> latest = Sealings::latestDate(m_connection, code);
    // An equal date is held back too, and a department never sealed has nothing to block it.
    return latest && date <= *latest ? latest : std::nullopt;
}
