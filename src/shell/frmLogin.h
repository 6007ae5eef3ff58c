#pragma once

#include "SignIn.h"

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

    void cmdOK_Click();
    void cmdCancel_Click();
    void List1_DblClick();

    QLineEdit *TxtUser;
    QLineEdit *txtPassword;
    QListWidget *List1;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    QLabel *Label2;
    QLabel *Label1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void buildControls();
    void finishLogin();
    void signedIn();
    bool tryHandOver();

    QString m_tag;
    QList<SignIn::PostEntry> m_posts;
    std::function<void()> m_onSignedIn;
};
