#include "CounterAccountEditor.h"

#include "base/ColumnLengths.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"

namespace {

const QString kTitle = QStringLiteral("系统提示");

Outcome refusal(const QString &text)
{
    return Outcome::refused(text, Dialogs::Icon::Information, kTitle);
}

} // namespace

CounterAccountEditor::CounterAccountEditor(Connection &connection)
    : m_connection(connection)
{
}

CounterAccountEditor::CounterAccountEditor() : CounterAccountEditor(DBConnection()) {}

Outcome CounterAccountEditor::list()
{
    return outcomeOf([this] {
        m_accounts.assign(CounterAccounts::all(m_connection));
        m_chosenId = m_accounts.isEmpty() ? 0 : m_accounts.first().id;
        return Outcome::done();
    });
}

void CounterAccountEditor::choose(int index)
{
    if (index >= 0 && index < m_accounts.size())
        m_chosenId = m_accounts[index].id;
}

int CounterAccountEditor::chosenIndex() const
{
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts[i].id == m_chosenId)
            return i;
    }
    return -1;
}

Outcome CounterAccountEditor::save(const Fields &fields)
{
    if (fields.category.isEmpty())
        return refusal(QStringLiteral("请选择科目类别！"));
    if (fields.code.trimmed().isEmpty())
        return refusal(QStringLiteral("科目类别【%1】的科目代号不能为空！").arg(fields.category));
    if (fields.name.trimmed().isEmpty())
        return refusal(QStringLiteral("科目类别【%1】的科目名称不能为空！").arg(fields.category));
    return outcomeOf([&] {
        ColumnLengths::check(u"用友银行存款科目", u"用友科目代号", fields.code, QStringLiteral("科目代号"));
        ColumnLengths::check(u"用友银行存款科目", u"用友科目名称", fields.name, QStringLiteral("科目名称"));
        return m_adding ? add(fields) : rename(fields.name);
    });
}

// Checked under the write lock: another desk may be adding the same account at this moment.
Outcome CounterAccountEditor::add(const Fields &fields)
{
    Transaction transaction(m_connection);
    if (CounterAccounts::exists(m_connection, fields.code, fields.name)) {
        // Another desk may have added it since the list was read: the list shows it again.
        m_accounts.assign(CounterAccounts::all(m_connection));
        return refusal(QStringLiteral("新增的\n科目代号【%1】\n科目名称【%2】\n已经存在，请重新输入！")
                           .arg(fields.code, fields.name));
    }
    CounterAccounts::add(m_connection, fields.category, fields.code, fields.name);
    transaction.commit();
    m_accounts.assign(CounterAccounts::all(m_connection));
    m_adding = false;
    for (const CounterAccounts::Account &account : m_accounts) {
        if (account.code == fields.code && account.name == fields.name)
            m_chosenId = account.id;
    }
    return Outcome::done();
}

Outcome CounterAccountEditor::rename(const QString &name)
{
    const int index = chosenIndex();
    if (index < 0 || CounterAccounts::rename(m_connection, m_chosenId, name) != 1)
        return refusal(QStringLiteral("没有找到要修改的科目，科目没有修改。"));
    m_accounts.edit(index, [&name](CounterAccounts::Account &account) { account.name = name; });
    return Outcome::done();
}

Outcome CounterAccountEditor::remove(const QString &code, const QString &name)
{
    return outcomeOf([&] {
        if (CounterAccounts::remove(m_connection, code, name) == 0)
            return refusal(QStringLiteral("没有找到要删除的科目。"));
        m_accounts.assign(CounterAccounts::all(m_connection));
        m_chosenId = m_accounts.isEmpty() ? 0 : m_accounts.first().id;
        return Outcome::done();
    });
}
