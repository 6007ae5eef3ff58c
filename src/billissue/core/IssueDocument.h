#pragma once

#include "IssueBooks.h"
#include "IssueSlipContent.h"
#include "common/core/ManagerGroupChoice.h"
#include "rows/Rows.h"
#include "session/core/Outcome.h"

#include <QDate>
#include <QList>

#include <optional>

class Connection;

// What the issue window works on, without widgets: the group, type and machine chosen, the
// books in stock with their marks, the books of the issue being prepared, the receiving
// department and recipient, and the confirmation. Reads throw DbError for the presenter.
class IssueDocument
{
public:
    // Browsing: the lists only show; Issuing: an issue is being prepared (新增领用).
    enum class Mode { Browsing, Issuing };

    // How the lists and the slip show a book, column by column after 序 (and the in-stock mark).
    using BookText = QString (*)(const StockBook &book);
    static const QList<BookText> &bookTexts();

    explicit IssueDocument(Connection &connection) : m_connection(connection) {}
    // On the program's connection.
    IssueDocument();

    // The groups of the post with the issue right and an open membership.
    void loadManagerGroups(const QString &postCode); // 获取管理人ID
    const QList<ManagerGroup> &groups() const { return m_group.groups(); }

    // Reads the group's types, machines in use and departments; empties both lists.
    void chooseGroup(int index, const QDate &today);
    int managerId() const { return m_group.managerId(); }
    // The group's types; the list shows "全部" after them.
    const QList<BillType> &types() const { return m_group.types(); }
    const QList<MachineInUse> &machines() const { return m_group.machines(); }
    const QList<GroupDepartment> &departments() const { return m_departments; }

    // The name the type list shows for a code, empty when it has none.
    QString billTypeName(const QString &code) const; // 获取票据类型

    // Whether the entry is a tax-control type, whose books wait for a machine.
    bool needsMachine(int typeIndex) const;
    // Type entry chosen (types().size() is "全部"): a tax-control type only empties the lists
    // and is refused with "请选择税控机"; another lists its books and, when there are any,
    // starts an issue that keeps the books already chosen.
    Outcome chooseType(int typeIndex);
    // Machine chosen for the tax-control type: its department receives the books.
    Outcome chooseMachine(int machineIndex, const QDate &today);
    bool taxType() const { return m_taxType; }

    // Department chosen from the group's departments; its post holders become the recipients.
    void chooseDepartment(int index);
    const std::optional<GroupDepartment> &department() const { return m_department; }
    // Text of the department box: code, a blank and the name.
    QString departmentText() const;
    const QList<Recipient> &recipients() const { return m_recipients; }
    void chooseRecipient(int index) { m_recipient = index; }
    int recipient() const { return m_recipient; }

    // The in-stock list and its marks; rows count from 1 as the grid shows them.
    const Rows<StockBook> &stock() const { return m_stock; }
    int anchor() const { return m_anchor; }
    void clearMarks();
    // A plain click: toggles the row, which becomes the anchor when marked.
    void toggle(int row);
    // A click with Shift, Ctrl or Alt: marks from beside the anchor to the row, never unmarks.
    void markRange(int row);

    // ">": the marked books leave the in-stock list for the issue list.
    void moveMarked();
    // "<": the issue row goes back as the last row of the in-stock list.
    void moveBack(int issueRow);
    const Rows<StockBook> &issue() const { return m_issue; }
    int count() const { return int(m_issue.size()); }
    Money total() const;

    Mode mode() const { return m_mode; }
    bool issuing() const { return m_mode == Mode::Issuing; }
    // 新增领用: marks cleared, issue list emptied (unless kept) with its books given back to
    // stock as "<" gives them, department emptied when the type lets the user choose it.
    void startIssue(bool keepIssueList = false);
    // 取消新增: both lists keep their rows.
    void cancelIssue() { m_mode = Mode::Browsing; }

    // The checks before the question: "请确定领用部门", "请确定领用人".
    Outcome checkParties() const;
    // The issue written in one transaction under a generated or the typed number.
    Outcome confirm(bool settleAtIssue, bool autoNumber, const QString &typedNumber, const QDate &date,
                    const QDate &today);
    // The number of the last confirmed issue.
    const QString &lastNumber() const { return m_lastNumber; }
    // Whether the last confirmation was refused because the typed number exists.
    bool typedNumberTaken() const { return m_typedNumberTaken; }

    // A book's texts under the in-stock list's columns 0..8 (column 1 is the mark's, empty), and
    // under the issue list's columns 0..7, which the slip prints.
    static QStringList stockCells(int row, const StockBook &book);
    static QStringList issueCells(int row, const StockBook &book);
    // The slip of the issue being prepared, under the number box's text; no rows, no slip.
    std::optional<IssueSlip::Content> slip(const QString &numberText, const QDate &date) const;

    // Who holds a bill or a book of the group: its latest issue.
    std::optional<IssueHolder> whoHolds(bool byBill, const QString &number);

private:
    void loadStock(const StockFilter &filter);
    bool inIssue(const QString &book) const;
    void giveBack(const QList<StockBook> &books);
    void setMark(int row, bool marked);
    Outcome refusedBook() const;
    Outcome refuseTypedNumber();

    Connection &m_connection;
    ManagerGroupChoice m_group;
    QList<GroupDepartment> m_departments;
    std::optional<int> m_typeIndex;
    std::optional<StockFilter> m_listed; // what the in-stock list holds; none before a list is read
    bool m_taxType = false;
    std::optional<GroupDepartment> m_department;
    QList<Recipient> m_recipients;
    int m_recipient = -1;
    Rows<StockBook> m_stock;
    int m_anchor = 0;
    Rows<StockBook> m_issue;
    Mode m_mode = Mode::Browsing;
    QString m_lastNumber;
    bool m_typedNumberTaken = false;
};
