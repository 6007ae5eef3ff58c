#pragma once

#include "SignIn.h"
#include "session/core/LoginRecord.h"
#include "session/core/Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// What the login window works on, without its widgets: the posts the typed user
// holds, the login chosen, and the checks that lead there.
class SignInDocument
{
public:
    enum class State {
        Typing,          // nothing checked yet, or the user types anew
        PasswordRefused, // name or password did not match: the password is typed again
        ChoosingPost,    // the user holds several posts and picks one
        SignedIn,        // record() holds the login
    };

    State state() const { return m_state; }
    // The posts offered, in list order.
    const QList<SignIn::PostEntry> &posts() const { return m_posts; }
    const LoginRecordFields &record() const { return m_record; }

    // Both boxes must be filled before the database is asked.
    static Outcome checkFilled(const QString &typedName, const QString &password);
    // The super-user pair signs in at once; a staff member's pair offers his posts,
    // and a single post is chosen without asking.
    Outcome signIn(Connection &db, const QString &typedName, const QString &password);
    // On the program's connection.
    Outcome signIn(const QString &typedName, const QString &password);
    // The post at `index` of posts(); false when there is none.
    bool choosePost(int index);
    // A login a parent program handed over on the command line; not signed in when
    // the fields are too few or the database does not confirm them.
    Outcome handOver(Connection &db, const QStringList &fields);
    // On the program's connection.
    Outcome handOver(const QStringList &fields);
    // Back to typing, as a re-login after a log-off starts.
    void reset();

private:
    State m_state = State::Typing;
    QList<SignIn::PostEntry> m_posts;
    LoginRecordFields m_record;
};
