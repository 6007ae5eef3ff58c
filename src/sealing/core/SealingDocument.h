#pragma once

#include "Sealings.h"
#include "common/core/DepartmentTree.h"
#include "session/core/Outcome.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// What the sealing windows work on, without widgets: the department tree, the
// sealings listed for the department last clicked, and sealing and unsealing.
// Reads throw DbError for the window's presenter; writes return an Outcome.
class SealingDocument
{
public:
    // A department as its tree node names it.
    struct Department
    {
        QString code;
        QString text; // code, a blank and the name
        QString name; // as the listed sealings name it
    };

    explicit SealingDocument(Connection &connection);
    // On the program's connection.
    SealingDocument();

    void loadDepartments();
    const QList<DepartmentTree::Row> &departments() const { return m_departments; }
    // The name of a loaded department, by the code its tree node is keyed with.
    QString nameOf(const QString &code) const;

    // The grid's rows: none until something is listed or sealed.
    const QList<Sealings::Listed> &rows() const { return m_rows; }
    // The department whose sealings were last listed.
    const std::optional<Department> &listed() const { return m_listed; }

    // Lists the sealings of the department and its direct sub-departments; a
    // failed read keeps the rows and the department listed before.
    Outcome list(const Department &department);

    // Seals the department at `date` when that is later than its own latest
    // sealing, and shows the new sealing first, whatever the grid lists. A refusal
    // lists the department again and names its latest sealing date.
    Outcome seal(const Department &department, const QDate &date, const QString &sealerId, const QString &sealerName);

    // Several departments at one date, all or nothing on a database failure. A
    // department whose date rule refuses the date is skipped and reported.
    Outcome canSealEach(const QList<Department> &departments) const;
    Outcome sealEach(const QList<Department> &departments, const QDate &date, const QString &sealerId);
    // The box naming the departments the last sealEach skipped, and why; none when it skipped none.
    std::optional<Dialogs::Message> skippedReport() const;

    // Unsealing takes back the sealing the grid shows first: the newest of the department and
    // its direct sub-departments, so it may be a sub-department's. None before anything is
    // listed or when nothing is.
    std::optional<Sealings::Listed> sealingToRemove() const;
    // Refused, saying why, when nothing listed can be unsealed.
    Outcome canUnseal() const;
    // What the question names: the sealed department's code and name and the sealing's month.
    static QString subjectOf(const Sealings::Listed &sealing);
    // Refused, removing nothing, when the sealing is gone or no longer the newest listed.
    // Done or refused, the list is read again.
    Outcome unseal(const Sealings::Listed &sealing);

private:
    struct Skipped
    {
        QString text;
        QDate latest;
    };

    // Seals, or returns the department's latest sealing date that holds `date` back.
    std::optional<QDate> sealUnlessBlocked(const Department &department, const QDate &date, const QString &sealerId,
                                           const QString &sealerName);
    Outcome refusedBy(const Department &department, const QDate &latest);
    // Removes the sealing when it is still the newest listed.
    Outcome removeIfNewest(const Sealings::Listed &sealing);
    // The department's own latest sealing date when `date` is not later than it.
    std::optional<QDate> blockingDate(const QString &code, const QDate &date);

    Connection &m_connection;
    QList<DepartmentTree::Row> m_departments;
    QList<Sealings::Listed> m_rows;
    std::optional<Department> m_listed;
    QList<Skipped> m_skipped;
};
