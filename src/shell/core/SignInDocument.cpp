/*
 * Carries a login from typed text or handed-over fields to a chosen record, keeping state, posts
 * and record in step. Each attempt first resets all three, then SignIn's checks move the state on;
 * a caller reads state() afterwards, because the Outcome alone does not tell a login from a
 * pending choice.
 */
#include "SignInDocument.h"
#include "session/core/DbConnection.h"

Outcome SignInDocument::checkFilled(const QString &typedName, const QString &password)
{
    if (typedName.isEmpty())
        return Outcome::refused(QStringLiteral("用户名不能为空!"), Dialogs::Icon::Information);
    if (password.isEmpty())
        return Outcome::refused(QStringLiteral("密码不能为空!"), Dialogs::Icon::Information);
    return Outcome::done();
}

Outcome SignInDocument::signIn(Connection &db, const QString &typedName, const QString &password)
{
    reset();
    return outcomeOf([&] {
        // Asked before the staff table, so this login needs no query and leaves the posts empty.
        if (SignIn::isSuperUser(typedName, password)) {
            m_record.LoginUserID = kSuperUserId;
            m_state = State::SignedIn;
            return Outcome::done();
        }
        if (!SignIn::staffMatches(db, typedName, password)) {
            m_state = State::PasswordRefused;
            return Outcome::refused(QStringLiteral("用户名或密码不正确,请重新输入!"), Dialogs::Icon::Information);
        }
        m_posts = SignIn::posts(db, typedName);
        // The state stays Typing here, as reset() left it, which sets this refusal apart from a
        // wrong password.
        if (m_posts.isEmpty())
            return Outcome::refused(QStringLiteral("对不起，您没有岗位，请选择系统管理员"));
        m_state = State::ChoosingPost;
        if (m_posts.size() == 1)
            choosePost(0);
        return Outcome::done();
    });
}

bool SignInDocument::choosePost(int index)
{
    // A list without a current row gives -1, which ends here with nothing changed.
    if (index < 0 || index >= m_posts.size())
        return false;
    m_record = m_posts[index].record.trimmed();
    m_state = State::SignedIn;
    return true;
}

Outcome SignInDocument::handOver(Connection &db, const QStringList &fields)
{
    reset();
    return outcomeOf([&] {
        if (const auto record = SignIn::handOver(db, fields)) {
            m_record = *record;
            m_state = State::SignedIn;
        }
        // Unconfirmed fields are no failure: the outcome is done, but the state is still Typing.
        return Outcome::done();
    });
}

void SignInDocument::reset()
{
    m_state = State::Typing;
    m_posts.clear();
    m_record.clear();
}

Outcome SignInDocument::signIn(const QString &typedName, const QString &password)
{
    return signIn(DBConnection(), typedName, password);
}

Outcome SignInDocument::handOver(const QStringList &fields)
{
    return handOver(DBConnection(), fields);
}
