/*
 * Reads, adds and removes the sealings of departments and keeps the rows last listed in step with
 * the database. list() sets both the rows and the department they belong to; sealingToRemove and
 * unseal work on that department and find nothing until one is listed. Sealing and unsealing make
 * their check inside the transaction that writes, and touch the kept rows after the commit.
 */
#include "SealingDocument.h"

#include "platform/Connection.h"

namespace {

const QString kDateRule = QStringLiteral("封帐日期必须大于最后封帐日期");

QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

SealingDocument::SealingDocument(Connection &connection)
    : m_connection(connection)
{}

void SealingDocument::loadDepartments()
{
    m_departments = DepartmentTree::readCurrent(m_connection, DepartmentTree::Order::ByCode);
}

// The code must match exactly, blanks included; an unknown code gives an empty name.
QString SealingDocument::nameOf(const QString &code) const
{
    for (const DepartmentTree::Row &row : m_departments) {
        if (row.code == code)
            return row.name;
    }
    return {};
}

Outcome SealingDocument::list(const Department &department)
{
    return outcomeOf([&] {
        m_rows = Sealings::listOf(m_connection, department.code);
        // Set after the read, so that a read that throws leaves the rows and the department as
        // they were, still a pair.
        m_listed = department;
        return Outcome::done();
    });
}

Outcome SealingDocument::seal(const Department &department, const QDate &date, const QString &sealerId,
                              const QString &sealerName)
{
    return outcomeOf([&] {
        Transaction transaction(m_connection);
        if (blockingDate(department.code, date))
            return Outcome::refused(kDateRule + u'！', Dialogs::Icon::Information);
        const qint64 id = Sealings::insert(m_connection, department.code, date, sealerId);
        transaction.commit();
        // The new date is later than the department's latest sealing, so its row goes to the
        // front.
        m_rows.prepend({id, department.name, date, sealerName});
        return Outcome::done();
    });
}

Outcome SealingDocument::canSealEach(const QList<Department> &departments) const
{
    return departments.isEmpty() ? Outcome::refused(QStringLiteral("请选择封账部门")) : Outcome::done();
}

// A blocked department is skipped and does not stop the others. For 2024-03-31 and departments
// last sealed on 2024-02-29, on 2024-03-31 and never, the first and third are sealed and the
// second goes into the skipped list. One commit covers them all, so a failure on the way stores
// none and leaves the previous skipped list standing.
Outcome SealingDocument::sealEach(const QList<Department> &departments, const QDate &date, const QString &sealerId)
{
    return outcomeOf([&] {
        QList<Skipped> skipped;
        Transaction transaction(m_connection);
        for (const Department &department : departments) {
            if (const std::optional<QDate> latest = blockingDate(department.code, date))
                skipped.append({department.text, *latest});
            else
                Sealings::insert(m_connection, department.code, date, sealerId);
        }
        transaction.commit();
        m_skipped = skipped;
        m_rows.clear();
        return Outcome::done();
    });
}

std::optional<Dialogs::Message> SealingDocument::skippedReport() const
{
    if (m_skipped.isEmpty())
        return std::nullopt;
    QString text = QStringLiteral("下列部门没有封帐：");
    for (const Skipped &s : m_skipped)
        text += QStringLiteral("\n%1：%2（最后封帐日期 %3）").arg(s.text, kDateRule, dayText(s.latest));
    return Dialogs::Message{text, Dialogs::Buttons::Ok, Dialogs::Icon::Information, {}};
}

// Asks the database, not the kept rows, so that a sealing made at another desk since the listing
// counts too.
std::optional<Sealings::Own> SealingDocument::sealingToRemove()
{
    if (!m_listed)
        return std::nullopt;
    return Sealings::latestOwn(m_connection, m_listed->code);
}

QString SealingDocument::subjectOf(const Sealings::Own &sealing) const
{
    return (m_listed ? m_listed->text : QString()) + u' ' + sealing.month;
}

Outcome SealingDocument::unseal(const Sealings::Own &sealing)
{
    return outcomeOf([&] {
        Transaction transaction(m_connection);
        // Another desk may have sealed later or unsealed meanwhile: only the newest sealing goes.
        const std::optional<Sealings::Own> newest = m_listed ? Sealings::latestOwn(m_connection, m_listed->code)
                                                             : std::nullopt;
        // If the user confirmed sealing 12 and another desk has since added 13, the ids differ and
        // nothing is deleted. The delete must also report exactly one row; otherwise the method
        // returns without a commit.
        if (!newest || newest->id != sealing.id || Sealings::remove(m_connection, sealing.id) != 1)
            return Outcome::refused(QStringLiteral("【%1】的封帐已被其他用户更改，本次没有解帐，请刷新后重新操作。")
                                        .arg(subjectOf(sealing)),
                                    Dialogs::Icon::Information);
        transaction.commit();
        m_rows.removeIf([&](const Sealings::Listed &row) { return row.id == sealing.id; });
        return Outcome::done();
    });
}

// Gives the latest sealing date when it forbids `date`, otherwise nothing. The same day is
// forbidden too: after 2024-03-31 the first date allowed is 2024-04-01. A department never sealed
// blocks no date.
std::optional<QDate> SealingDocument::blockingDate(const QString &code, const QDate &date)
{
    const std::optional<QDate> latest = Sealings::latestDate(m_connection, code);
    return latest && date <= *latest ? latest : std::nullopt;
}
