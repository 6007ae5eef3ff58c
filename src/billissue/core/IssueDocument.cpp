/*
 * Holds the state of one issue of bill books, from choosing a manager group to the confirmed
 * record and its slip. Choosing a type, and for tax-control types a machine, loads the stock list;
 * marked books move from there to the issue list and can be moved back. Confirming checks the
 * parties, the books and the number, then writes everything in one transaction. A book sits in one
 * of the two lists at a time, which loading ensures by leaving out what is already chosen. Row
 * numbers passed in count from 1, the lists from 0.
 */
#include "IssueDocument.h"

#include "base/ColumnLengths.h"
#include "common/core/IssueRecordNumber.h"
#include "db/Connection.h"
#include "base/DateText.h"
#include "session/core/DbConnection.h"

#include <QSet>

#include <utility>

IssueDocument::IssueDocument() : IssueDocument(DBConnection()) {}

// The order here is the column order of both book lists and of the slip's rows, since their cells
// are built by walking this list; a change must be matched in the headings.
const QList<IssueDocument::BookText> &IssueDocument::bookTexts()
{
    static const QList<BookText> texts{
        [](const StockBook &b) { return b.typeName; },
        [](const StockBook &b) { return b.book; },
        [](const StockBook &b) { return shortDateTime(b.stockedIn); },
        [](const StockBook &b) { return b.range(); },
        [](const StockBook &b) { return QString::number(b.remaining); },
        [](const StockBook &b) { return b.firstRemaining; },
        [](const StockBook &b) { return b.amount.toString(2); },
    };
    return texts;
}

void IssueDocument::loadManagerGroups(const QString &postCode)
{
    m_group.load(m_connection, postCode, BillTask::Issue);
}

void IssueDocument::chooseGroup(int index, const QDate &today)
{
    // Chosen on a copy, so that a failing read leaves the former group whole.
    ManagerGroupChoice group = m_group;
    if (!group.choose(m_connection, index, today))
        return;
    QList<GroupDepartment> departments = ManagerGroups::departments(m_connection, group.managerId());
    // The reads are done by now, so the group, its departments and the emptied lists change
    // together.
    m_group = std::move(group);
    m_departments = std::move(departments);
    m_typeIndex.reset();
    m_listed.reset();
    m_stock.clear();
    m_issue.clear();
    m_anchor = 0;
}

// An unknown code gives an empty name, which refusedBook() later takes as the sign that the type
// does not belong to the group.
QString IssueDocument::billTypeName(const QString &code) const
{
    for (const BillType &t : types()) {
        if (t.code == code)
            return t.name;
    }
    return {};
}

bool IssueDocument::needsMachine(int typeIndex) const
{
    return typeIndex >= 0 && typeIndex < types().size() && types()[typeIndex].taxControl;
}

Outcome IssueDocument::chooseType(int typeIndex)
{
    // The index one past the last type is valid and means all non-tax types: with 5 types, 0 to 4
    // pick one, 5 picks all and 6 is ignored.
    if (typeIndex < 0 || typeIndex > types().size())
        return Outcome::done();
    m_typeIndex = typeIndex;
    m_listed.reset();
    m_stock.clear();
    m_anchor = 0;
    // While an issue is under way the chosen books survive a change of type, so one record can
    // cover several types.
    if (!issuing())
        m_issue.clear();
    m_taxType = needsMachine(typeIndex);
    if (m_taxType) {
        m_department.reset();
        // The refusal serves as a prompt: the type is already set and the stock list stays empty
        // until chooseMachine() loads it.
        return Outcome::refused(QStringLiteral("请选择税控机"));
    }
    StockFilter filter{managerId(), std::nullopt, {}};
    if (typeIndex < types().size())
        filter.typeCode = types()[typeIndex].code;
    loadStock(filter);
    // For these types startIssue() also drops the department, so it has to be chosen after the
    // type.
    if (!m_stock.isEmpty())
        startIssue(true);
    return Outcome::done();
}

Outcome IssueDocument::chooseMachine(int machineIndex, const QDate &today)
{
    if (machineIndex < 0 || machineIndex >= machines().size() || !m_typeIndex || !m_taxType)
        return Outcome::done();
    m_department.reset();
    const std::optional<MachineInUse> machine =
        TaxMachines::inUse(m_connection, machines()[machineIndex].number, today);
    if (!machine)
        return Outcome::refused(QStringLiteral("没有设置使用单位，不能作领用处理？"));
    // The machine's user decides the department. If it is not among the group's departments none
    // is set, the stock is loaded all the same, and confirm() refuses until one is chosen.
    for (int i = 0; i < m_departments.size(); ++i) {
        if (m_departments[i].code == machine->department) {
            chooseDepartment(i);
            break;
        }
    }
    loadStock({managerId(), types()[*m_typeIndex].code, machine->number});
    return Outcome::done();
}

void IssueDocument::chooseDepartment(int index)
{
    if (index < 0 || index >= m_departments.size())
        return;
    // Read before any member changes, so a failing read leaves the former department with its own
    // recipients. The recipient index is then reset, because it would point into a different list.
    QList<Recipient> recipients = IssueBooks::recipients(m_connection, m_departments[index].code);
    m_department = m_departments[index];
    m_recipients = std::move(recipients);
    m_recipient = -1;
}

QString IssueDocument::departmentText() const
{
    return m_department ? m_department->code + u' ' + m_department->name : QString();
}

void IssueDocument::loadStock(const StockFilter &filter)
{
    // A fresh connection for the list, as the register's other desks may have written.
    m_connection.reopen(false);
    QList<StockBook> books = IssueBooks::inStock(m_connection, filter);
    QList<StockBook> offered;
    for (StockBook &b : books) {
        // A book already chosen for this issue is not offered twice.
        if (inIssue(b.book))
            continue;
        b.typeName = billTypeName(b.typeCode);
        offered.append(b);
    }
    m_stock.assign(offered);
    // The filter is remembered so that giveBack() can tell which books belong in the list on show.
    m_listed = filter;
    m_anchor = 0;
}

bool IssueDocument::inIssue(const QString &book) const
{
    for (const StockBook &b : m_issue) {
        if (b.book.compare(book, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void IssueDocument::setMark(int row, bool marked)
{
    m_stock.edit(row - 1, [marked](StockBook &b) { b.marked = marked; });
}

void IssueDocument::clearMarks()
{
    // The exchange returns the former mark, so the callback answers true just for books it
    // changed.
    m_stock.editEach([](StockBook &b) { return std::exchange(b.marked, false); });
}

void IssueDocument::toggle(int row)
{
    if (row < 1 || row > m_stock.size())
        return;
    const bool marked = !m_stock[row - 1].marked;
    setMark(row, marked);
    // A newly marked row becomes the start of the next range; unmarking sets 0, which makes the
    // next range begin at the first row.
    m_anchor = marked ? row : 0;
}

void IssueDocument::markRange(int row)
{
    if (row < 1 || row > m_stock.size())
        return;
    // Rows are counted from 1 here, from 0 in the store.
    const auto mark = [](StockBook &b) { return !std::exchange(b.marked, true); };
    // The anchor row itself is left out, as toggle() has marked it. Anchor 5 and row 2 cover
    // indexes 1 to 3, which are rows 2 to 4; anchor 2 and row 5 cover indexes 2 to 4, rows 3 to 5;
    // anchor 0 and row 3 cover rows 1 to 3.
    if (row < m_anchor)
        m_stock.editRange(row - 1, m_anchor - 2, mark);
    else
        m_stock.editRange(m_anchor, row - 1, mark);
}

// Both lists keep their order, and moved books go after those already chosen. Marks are dropped so
// that a book put back later does not arrive marked, and the anchor is reset because the remaining
// rows shift.
void IssueDocument::moveMarked()
{
    QList<StockBook> kept;
    QList<StockBook> moved;
    for (StockBook b : m_stock) {
        if (b.marked) {
            b.marked = false;
            moved.append(b);
        } else {
            kept.append(b);
        }
    }
    m_stock.assign(kept);
    m_issue.append(moved);
    m_anchor = 0;
}

void IssueDocument::moveBack(int issueRow)
{
    if (issueRow < 1 || issueRow > m_issue.size())
        return;
    // "<" puts the book back as the last row, whatever type the list shows.
    m_stock.append(m_issue.takeAt(issueRow - 1));
}

void IssueDocument::giveBack(const QList<StockBook> &books)
{
    // No list is loaded while a tax-control type waits for its machine, so there is nowhere to
    // show the books.
    if (!m_listed)
        return;
    // The books are still in stock in the register; the list shows those of its own type.
    QList<StockBook> listed;
    for (const StockBook &b : books) {
        if (m_listed->lists(b))
            listed.append(b);
    }
    m_stock.append(listed);
}

Money IssueDocument::total() const
{
    Money sum;
    for (const StockBook &b : m_issue)
        sum += b.amount;
    return sum;
}

// Without keepIssueList the chosen books are copied out before the list is cleared, then offered
// to the stock list again. A tax-control type keeps its department, which came from the machine.
void IssueDocument::startIssue(bool keepIssueList)
{
    clearMarks();
    if (!keepIssueList) {
        const QList<StockBook> books = m_issue.list();
        m_issue.clear();
        giveBack(books);
    }
    m_mode = Mode::Issuing;
    if (!m_taxType)
        m_department.reset();
}

Outcome IssueDocument::checkParties() const
{
    if (!m_department)
        return Outcome::refused(QStringLiteral("请确定领用部门"));
    if (m_recipient < 0 || m_recipient >= m_recipients.size())
        return Outcome::refused(QStringLiteral("请确定领用人"));
    return Outcome::done();
}

// Refuses the first book without a type name or listed twice, ignoring case. IssueBooks::write()
// relies on distinct numbers, as it compares the count of updated rows with the count of books.
Outcome IssueDocument::refusedBook() const
{
    QSet<QString> seen;
    for (const StockBook &b : m_issue) {
        if (b.typeName.isEmpty())
            return Outcome::refused(QStringLiteral("票据本") + b.book + QStringLiteral("的票据类型不在本管理组，不能领用"));
        if (seen.contains(b.book.toLower()))
            return Outcome::refused(QStringLiteral("票据本") + b.book + QStringLiteral("在领用清单中出现了两次"));
        seen.insert(b.book.toLower());
    }
    return Outcome::done();
}

Outcome IssueDocument::refuseTypedNumber()
{
    m_typedNumberTaken = true;
    return Outcome::refused(QStringLiteral("领用记录编号已经存在，请输入新的编号"));
}

// Checks that need no database write come first, and the first failure ends the attempt. The lists
// and the mode change after the commit alone, so a refused issue can be corrected and confirmed
// again.
Outcome IssueDocument::confirm(bool settleAtIssue, bool autoNumber, const QString &typedNumber, const QDate &date,
                           const QDate &today)
{
    m_typedNumberTaken = false;
    if (Outcome parties = checkParties(); !parties.isDone())
        return parties;
    if (m_issue.isEmpty())
        return Outcome::refused(QStringLiteral("您没有选择任何的票据本！"));
    if (Outcome books = refusedBook(); !books.isDone())
        return books;
    const QString typed = typedNumber.trimmed();
    if (!autoNumber && typed.isEmpty())
        return Outcome::refused(QStringLiteral("请输入领用记录编号"));
    if (auto refusal = lengthRefusal([&] {
            // With automatic numbering an empty text is checked instead, so whatever is left in
            // the number box cannot cause a refusal.
            ColumnLengths::check(u"票据领用记录", u"票据领用记录编号", autoNumber ? QString() : typed,
                                 QStringLiteral("领用记录编号"));
        }))
        return *refusal;
    const auto write = [&] {
        Transaction transaction(m_connection);
        // Serial 0 stands for a typed number; automatic numbering replaces both number and serial
        // below. The department and recipient index can be used directly because checkParties()
        // has passed.
        IssueRecordEntry entry{managerId(), typed, 0, date, m_department->code,
                               m_recipients[m_recipient].code, settleAtIssue, m_issue};
        if (autoNumber) {
            // Drawn inside the transaction that also inserts the record carrying it.
            const RecordNumber number = nextIssueRecordNumber(m_connection);
            entry.number = number.number;
            entry.serial = number.serial;
        } else if (IssueBooks::recordExists(m_connection, typed)) {
            return refuseTypedNumber();
        }
        if (const std::optional<QString> gone = IssueBooks::write(m_connection, entry, today))
            return Outcome::refused(QStringLiteral("票据本") + *gone
                                    + QStringLiteral("已不在库，可能刚被领用，本次领用没有保存"));
        transaction.commit();
        m_lastNumber = entry.number;
        m_issue.clear();
        m_mode = Mode::Browsing;
        return Outcome::done();
    };
    // The second callable supplies the answer for a number already taken; for a typed one it is
    // the same refusal as the check above gives.
    return numberedWrite(write, [&] { return autoNumber ? numberTaken() : refuseTypedNumber(); });
}

std::optional<IssueHolder> IssueDocument::whoHolds(bool byBill, const QString &number)
{
    if (number.isEmpty())
        return std::nullopt;
    return byBill ? IssueBooks::holderOfBill(m_connection, managerId(), number)
                  : IssueBooks::holderOfBook(m_connection, managerId(), number);
}

// Takes the seven texts and row number of issueCells() and adds an empty cell after the row
// number, making nine cells instead of eight.
QStringList IssueDocument::stockCells(int row, const StockBook &book)
{
    QStringList cells = issueCells(row, book);
    cells.insert(1, QString());
    return cells;
}

QStringList IssueDocument::issueCells(int row, const StockBook &book)
{
    QStringList cells{QString::number(row)};
    for (BookText text : bookTexts())
        cells << text(book);
    return cells;
}

// Built from the issue list, which a successful confirm() empties, so the slip must be taken
// beforehand; afterwards there is nothing to return.
std::optional<IssueSlip::Content> IssueDocument::slip(const QString &numberText, const QDate &date) const
{
    if (m_issue.isEmpty())
        return std::nullopt;
    IssueSlip::Content content;
    // The slip shows the department box's text from the blank after the code on.
    if (m_department)
        content.department = u' ' + m_department->name;
    // Without a valid choice the recipient stays blank; unlike confirm(), the slip does not
    // require one.
    if (m_recipient >= 0 && m_recipient < m_recipients.size())
        content.recipient = m_recipients[m_recipient].name;
    content.date = date.toString(QStringLiteral("yyyy-MM-dd"));
    content.number = numberText;
    for (int i = 0; i < m_issue.size(); ++i)
        content.rows << issueCells(i + 1, m_issue[i]);
    content.total = total().toString(2);
    return content;
}
