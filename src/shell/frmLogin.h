#pragma once

#include "shell/core/SignInDocument.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The start-up window: takes a login handed over on the command line, or asks
// for user name and password and lets the user choose one of his posts.
// Its tag "切换" marks a re-login after a log-off.
class frmLogin : public QDialog
{
public:
    explicit frmLogin(const QString &commandLine, QWidget *parent = nullptr);

    // Accepts a handed-over login, or shows the dialog.
    void Form_Load();
    // What a first login (not a re-login) goes on with: the start-up shows the main window.
    void setSignedInHandler(std::function<void()> handler) { m_onSignedIn = std::move(handler); }

    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    // What the log-off does before showing the window modally.
    void prepareRelogin();

    // The handlers the buttons and the list run, public so that tests drive them as a user does.
    void signIn();     // cmdOK
    void cancel();     // cmdCancel
    void choosePost(); // a double click on the posts

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void buildControls();
    void finishLogin();
    void signedIn();
    bool tryHandOver();
    void showPosts();
    void highlightFramedPost(const QEvent *event);
    bool takePostByKey(const QEvent *event);
    void showVersion();

    QLineEdit *userEdit;       // TxtUser
    QLineEdit *passwordEdit;   // txtPassword
    QListWidget *postList;     // List1
    QPushButton *signInButton; // cmdOK
    QPushButton *cancelButton; // cmdCancel
    QLabel *postPrompt;        // Label2
    QLabel *versionLabel;      // Label1

    SignInDocument m_document;
    QString m_tag;
    std::function<void()> m_onSignedIn;
};
