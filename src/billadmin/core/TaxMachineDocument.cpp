#include "TaxMachineDocument.h"

#include "base/ColumnLengths.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"

namespace {

Outcome informed(const QString &text)
{
    return Outcome::refused(text, Dialogs::Icon::Information, Dialogs::programTitle());
}

std::optional<Outcome> checkEntry(const TaxMachine &m)
{
    if (m.number.trimmed().isEmpty())
        return informed(QStringLiteral("税控机编号不能为空，请输入税控机编号！"));
    if (m.department.isEmpty())
        return informed(QStringLiteral("请选择税控机对应部门！"));
    if (m.billType.isEmpty())
        return informed(QStringLiteral("请选择对应票据类型！"));
    return lengthRefusal([&] {
        ColumnLengths::check(u"票据税控机", u"税控机编号", m.number.trimmed(), QStringLiteral("税控机编号"));
        ColumnLengths::check(u"票据税控机", u"税控码", m.taxCode.trimmed(), QStringLiteral("税控码"));
        ColumnLengths::check(u"票据税控机", u"税务登记号", m.taxRegistration.trimmed(), QStringLiteral("税务登记号"));
        ColumnLengths::check(u"票据税控机", u"开户银行", m.bank.trimmed(), QStringLiteral("开户银行"));
        ColumnLengths::check(u"票据税控机", u"银行帐号", m.account.trimmed(), QStringLiteral("银行帐号"));
    });
}

} // namespace

TaxMachineDocument::TaxMachineDocument(Connection &connection)
    : m_connection(connection)
{}

TaxMachineDocument::TaxMachineDocument() : TaxMachineDocument(DBConnection()) {}

Outcome TaxMachineDocument::loadChoices(const QDate &day)
{
    return outcomeOf([&] {
        m_types = BillTypes::stockTypes(m_connection);
        m_departments = TaxMachineTable::departmentsValidOn(m_connection, day);
        return Outcome::done();
    });
}

QString TaxMachineDocument::departmentName(const QString &code) const
{
    for (const DepartmentTree::Row &row : m_departments) {
        if (row.code == code)
            return row.name;
    }
    return {};
}

Outcome TaxMachineDocument::listMachines(bool withStopped)
{
    return outcomeOf([&] {
        m_machines = TaxMachineTable::list(m_connection, withStopped);
        return Outcome::done();
    });
}

Outcome TaxMachineDocument::chooseMachine(const QString &number)
{
    m_mode = Mode::Browsing;
    m_chosen.reset();
    m_dateRequest.reset();
    if (number.isEmpty())
        return Outcome::done();
    return outcomeOf([&] {
        m_chosen = TaxMachineTable::find(m_connection, number);
        if (m_chosen)
            m_mode = Mode::Editing;
        return Outcome::done();
    });
}

void TaxMachineDocument::toggleNew()
{
    m_dateRequest.reset();
    if (m_mode == Mode::New)
        m_mode = m_chosen ? Mode::Editing : Mode::Browsing;
    else
        m_mode = Mode::New;
}

bool TaxMachineDocument::startsNext() const
{
    return !(m_chosen && m_chosen->started.isValid() && !m_chosen->stopped.isValid());
}

bool TaxMachineDocument::canStartOrStop() const
{
    return m_chosen && !(m_chosen->started.isValid() && m_chosen->stopped.isValid());
}

Outcome TaxMachineDocument::save(const TaxMachine &machine)
{
    if (m_mode != Mode::New)
        return change(machine);
    const Outcome added = add(machine);
    if (added.isDone())
        m_mode = m_chosen ? Mode::Editing : Mode::Browsing;
    return added;
}

Outcome TaxMachineDocument::add(const TaxMachine &m)
{
    if (auto refusal = checkEntry(m))
        return *refusal;
    return outcomeOf([&] {
        const Outcome taken = informed(QStringLiteral("已存在相同编号的税控机，请重新设置！"));
        if (TaxMachineTable::exists(m_connection, m.number.trimmed()))
            return taken;
        try {
            TaxMachineTable::add(m_connection, m);
        } catch (const DbError &error) {
            // Another desk added the same number after the check.
            if (error.isDuplicate())
                return taken;
            throw;
        }
        return Outcome::done();
    });
}

Outcome TaxMachineDocument::change(const TaxMachine &m)
{
    if (auto refusal = checkEntry(m))
        return *refusal;
    return outcomeOf([&] {
        TaxMachineTable::change(m_connection, m);
        return Outcome::done();
    });
}

Outcome TaxMachineDocument::remove(const QString &typed, const QDate &day)
{
    const QString number = typed.trimmed();
    if (number.isEmpty())
        return informed(QStringLiteral("请选择要删除的税控机编号！"));
    return outcomeOf([&] {
        Transaction transaction(m_connection);
        if (TaxMachineTable::inUseOn(m_connection, number, day))
            return informed(QStringLiteral("编号为 '") + number + QStringLiteral("'的税控机正在使用，不能删除！"));
        if (TaxMachineTable::namedByBook(m_connection, number))
            return informed(QStringLiteral("编号为 '") + number + QStringLiteral("'的税控机已有票据本使用，不能删除！"));
        const int deleted = TaxMachineTable::remove(m_connection, number);
        transaction.commit();
        if (deleted == 0)
            return Outcome::refused(QStringLiteral("没有编号为 '") + number + QStringLiteral("'的税控机！"));
        return Outcome::done();
    });
}

Outcome TaxMachineDocument::setDate(const QString &typed, const QString &department, bool start, const QDate &date)
{
    return outcomeOf([&] {
        const QString number = typed.trimmed();
        Transaction transaction(m_connection);
        const auto machine = TaxMachineTable::find(m_connection, number);
        if (!machine || machine->department != department)
            return Outcome::done();
        if (start && machine->started.isValid())
            return informed(QStringLiteral("该税控机已经启用！"));
        if (!start && !machine->started.isValid())
            return informed(QStringLiteral("该税控机尚未启用，不能停用！"));
        if (!start && machine->stopped.isValid())
            return informed(QStringLiteral("该税控机已经停用！"));
        if (!start && date < machine->started)
            return informed(QStringLiteral("停用日期不能早于启用日期！"));
        // Another desk may have started or stopped the machine since it was read.
        if (TaxMachineTable::setDate(m_connection, number, department, start, date) == 0)
            return informed(QStringLiteral("该税控机已被他人修改，请重新选择！"));
        transaction.commit();
        return Outcome::done();
    });
}

bool TaxMachineDocument::requestDate()
{
    if (!m_chosen) {
        m_dateRequest.reset();
        return false;
    }
    m_dateRequest = DateRequest{m_chosen->number, m_chosen->department, startsNext()};
    return true;
}

Outcome TaxMachineDocument::answerDateRequest(const QDate &date)
{
    if (!m_dateRequest)
        return Outcome::done();
    const DateRequest request = *m_dateRequest;
    const Outcome outcome = setDate(request.number, request.department, request.start, date);
    if (outcome.isDone())
        m_dateRequest.reset();
    return outcome;
}
