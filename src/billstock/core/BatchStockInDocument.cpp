#include "BatchStockInDocument.h"

#include "BillBooks.h"
#include "BillNumbers.h"
#include "NewBooks.h"
#include "base/ColumnLengths.h"
#include "common/core/RecordNumber.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"

#include <QElapsedTimer>

namespace {

constexpr qint64 kSliceMs = 200;
// A slice of this many books ends early for a desk waiting to write: with fewer, a desk stocking
// books one after another would have the batch flush the disk for a book or two at a time.
constexpr int kBooksBeforeGivingWay = 10;

Outcome informed(const QString &text)
{
    return Outcome::refused(text, Dialogs::Icon::Information, Dialogs::programTitle());
}

// A positive whole number, as the count boxes need.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value > 0 ? std::optional<qint64>(value) : std::nullopt;
}

bool isWholeText(const QString &text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok && !text.contains(u'.');
}

std::optional<Outcome> fail(BatchField *field, BatchField at, Outcome outcome)
{
    if (field)
        *field = at;
    return outcome;
}

Outcome alreadyStored(const QStringList &numbers)
{
    return Outcome::refused(QStringLiteral("下列编号已经存在，请核对！"), Dialogs::listOf(numbers), {});
}

} // namespace

BatchStockInDocument::BatchStockInDocument(Connection &connection, int managerId)
    : m_connection(connection)
    , m_managerId(managerId)
{}

BatchStockInDocument::BatchStockInDocument(int managerId) : BatchStockInDocument(DBConnection(), managerId) {}

Outcome BatchStockInDocument::loadLists(const QDate &day)
{
    return outcomeOf([&] {
        m_types = BillTypes::ofGroup(m_connection, m_managerId);
        m_machines = TaxMachines::ofGroup(m_connection, m_managerId, day);
        return Outcome::done();
    });
}

Outcome BatchStockInDocument::chooseType(int index)
{
    if (index < 0 || index >= m_types.size())
        return Outcome::done();
    m_type = m_types.at(index);
    m_proposedSerial.clear();
    return outcomeOf([&] {
        m_proposedSerial = BatchStockIn::proposedFirstSerial(m_connection);
        return Outcome::done();
    });
}

void BatchStockInDocument::chooseMachine(int index)
{
    m_machine = index >= 0 && index < m_machines.size() ? m_machines.at(index).number : QString();
}

BatchEntry BatchStockInDocument::entry() const
{
    BatchEntry e;
    e.managerId = m_managerId;
    e.type = m_type;
    e.machine = m_machine;
    return e;
}

std::optional<Outcome> BatchStockInDocument::check(const BatchEntry &entry, BatchField *field)
{
    using F = BatchField;
    if (!entry.type)
        return fail(field, F::Type, informed(QStringLiteral("请选择票据类型！")));
    if (entry.copies.trimmed().isEmpty())
        return fail(field, F::Copies, informed(QStringLiteral("请输入每本份数！")));
    if (!isWholeText(entry.copies))
        return fail(field, F::Copies, informed(QStringLiteral("请输入整数！")));
    const auto copies = wholeNumber(entry.copies);
    if (!copies || *copies > BillTypes::kMaxBillsPerBook)
        return fail(field, F::Copies,
                    informed(QStringLiteral("每本份数应在1到%1之间！").arg(BillTypes::kMaxBillsPerBook)));
    // A blank or letter inside a number would shift its width and value.
    if (entry.start.trimmed().isEmpty())
        return fail(field, F::Start, informed(QStringLiteral("请输入起始编号！")));
    if (!BillNumbers::isDigits(entry.start.trimmed()))
        return fail(field, F::Start, informed(QStringLiteral("起始编号只能是数字！")));
    if (entry.end.trimmed().isEmpty())
        return fail(field, F::End, informed(QStringLiteral("请输入终止编号！")));
    if (!BillNumbers::isDigits(entry.end.trimmed()))
        return fail(field, F::End, informed(QStringLiteral("终止编号只能是数字！")));
    if (entry.books.trimmed().isEmpty())
        return fail(field, F::Books, informed(QStringLiteral("请输入本数！")));
    if (!isWholeText(entry.books))
        return fail(field, F::Books, informed(QStringLiteral("请输入整数！")));
    const auto books = wholeNumber(entry.books);
    if (!books || *books > 100000)
        return fail(field, F::Books, informed(QStringLiteral("本数应在1到100000之间！")));
    if (entry.type->taxControl && entry.machine.isEmpty())
        return fail(field, F::Machine, Outcome::refused(QStringLiteral("请选择对应的税控机")));
    if (entry.rule == BatchEntry::Rule::None)
        return fail(field, F::None, Outcome::refused(QStringLiteral("请选择票据本编号规则")));
    if (entry.rule == BatchEntry::Rule::Serial) {
        if (!isWholeText(entry.firstSerial) || entry.firstSerial.trimmed().startsWith(u'-'))
            return fail(field, F::None, Outcome::refused(QStringLiteral("请输入票据本起始编号")));
        if (entry.pattern.isEmpty() || entry.pattern.count(u'0') != entry.pattern.size())
            return fail(field, F::None, Outcome::refused(QStringLiteral("格式只能由0组成，例如00000000")));
    }
    const QList<PlannedBook> planned = BatchStockIn::plan(entry);
    if (auto refusal = lengthRefusal([&] {
            for (const PlannedBook &b : planned) {
                ColumnLengths::check(u"票据入库单", u"入库单编号", b.number, QStringLiteral("票据本编号"));
                ColumnLengths::check(u"票据入库单", u"起始编号", b.first, QStringLiteral("票据起始号码"));
                ColumnLengths::check(u"票据入库单", u"终止编号", b.last, QStringLiteral("票据终止号码"));
            }
        }))
        return fail(field, F::None, *refusal);
    const QStringList twice = BatchStockIn::repeatedNumbers(planned);
    if (!twice.isEmpty())
        return fail(field, F::None,
                    Outcome::refused(QStringLiteral("下列编号重复，请核对！"), Dialogs::listOf(twice), {}));
    QStringList numbers;
    for (const PlannedBook &b : planned)
        numbers << b.number;
    const QStringList taken = BatchStockIn::storedNumbers(m_connection, numbers);
    if (!taken.isEmpty())
        return fail(field, F::None, alreadyStored(taken));
    const QString first = planned.first().first;
    const QString last = planned.last().last;
    if (const auto holder = BillBooks::holderOfRange(m_connection, entry.type->code, first, last))
        return fail(field, F::Start, Outcome::refused(BillBooks::rangeHeldText(first, last, *holder)));
    return std::nullopt;
}

Outcome BatchStockInDocument::run(const BatchEntry &entry, const Progress &progress, QStringList &made)
{
    if (auto refusal = check(entry))
        return *refusal;
    const QList<PlannedBook> planned = BatchStockIn::plan(entry);
    return outcomeOf([&] {
        for (int next = 0; next < planned.size();) {
            const int first = next;
            std::optional<Outcome> refusal;
            try {
                refusal = writeSlice(entry, planned, next, int(planned.size()), progress, made);
            } catch (const DbError &) {
                // The slice is undone: its books up to the failing one are written again one by
                // one, so each book is kept whole and the failing one stops the run.
                const int failing = next;
                for (next = first; next <= failing && !refusal;) {
                    try {
                        refusal = writeSlice(entry, planned, next, 1, {}, made);
                    } catch (const NumberClash &) {
                        refusal = alreadyStored({planned[next].number});
                    }
                }
            }
            if (refusal)
                return *refusal;
        }
        return Outcome::done();
    });
}

std::optional<Outcome> BatchStockInDocument::writeSlice(const BatchEntry &entry, const QList<PlannedBook> &planned,
                                                    int &next, int most, const Progress &progress, QStringList &made)
{
    // Books go in transactions of a short slice each: a commit per book would cost a disk flush
    // per book, a single one would hold the database for the whole run. Other desks write between them.
    Transaction transaction(m_connection, Connection::Waiting::AsNextSlice);
    // Read under the transaction's lock: no other desk stores a book of the type before the commit.
    const QList<BillBooks::HeldRange> held =
        BillBooks::rangesHeld(m_connection, entry.type->code, planned[next].first, planned.last().last);
    const int first = next;
    std::optional<Outcome> refusal;
    NewBooks books(m_connection);
    QElapsedTimer slice;
    slice.start();
    do {
        const PlannedBook &book = planned[next];
        if (const auto holder = BillBooks::holderAmong(held, book.first, book.last)) {
            refusal = Outcome::refused(BillBooks::rangeHeldText(book.first, book.last, *holder));
            break;
        }
        if (progress)
            progress(next + 1);
        BatchStockIn::addBook(books, entry, book);
        ++next;
    } while (next < planned.size() && next - first < most && slice.elapsed() < kSliceMs
             && !(next - first >= kBooksBeforeGivingWay && m_connection.writerWaiting()));
    try {
        books.flush();
    } catch (const DbError &) {
        // The last statements may fail on any book of the slice: the failing one is its last.
        --next;
        throw;
    }
    transaction.commit();
    // Begun again at once, the next slice would take the lock before a waiting desk tried again.
    m_connection.letWaitingWritersIn();
    for (int i = first; i < next; ++i)
        made << planned[i].number;
    return refusal;
}
