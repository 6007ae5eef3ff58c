#include "frmLogin.h"

#include "Artwork.h"
#include "ConnectDB.h"
#include "ProgramExit.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "session/DbConnection.h"
#include "session/Presenter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace {

QLineEdit *flatBox(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setFrame(false);
    box->setStyleSheet(QStringLiteral("background: white;"));
    box->setGeometry(geometry);
    return box;
}

QPushButton *pictureButton(QWidget *parent, const char *name, const QPixmap &picture, const QRect &geometry)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(picture);
    button->setIconSize(geometry.size());
    button->setFlat(true);
    button->setGeometry(geometry);
    return button;
}

// The login window's form of a database failure: its number, a blank and its description.
void showDatabaseError(const DbError &e)
{
    Presenter::show(Outcome::failed(e), nullptr, Presenter::FailureForm::NumberAndDescription);
}

} // namespace

frmLogin::frmLogin(const QString &commandLine, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    CommandLine = commandLine;
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Corvanta系统"));
    buildControls();
}

void frmLogin::buildControls()
{
    setFixedSize(twipsToPixels(5115), twipsToPixels(3420));
    auto *background = new QLabel(this);
    background->setPixmap(Artwork::loginBackground());
    background->setGeometry(rect());

    TxtUser = flatBox(this, "TxtUser", twipsRect(2070, 1050, 1755, 254));
    txtPassword = flatBox(this, "txtPassword", twipsRect(2070, 1440, 1755, 254));
    txtPassword->setEchoMode(QLineEdit::Password);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(twipsRect(2070, 1710, 2895, 930));
    List1->hide();

    cmdOK = pictureButton(this, "cmdOK", Artwork::loginButton(QStringLiteral("登录")), twipsRect(2130, 1860, 746, 300));
    cmdCancel = pictureButton(this, "cmdCancel", Artwork::loginButton(QStringLiteral("取消")),
                              twipsRect(3060, 1860, 746, 300));
    cmdOK->setDefault(true);

    Label2 = new QLabel(QStringLiteral("请您选择要登录的岗位"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(1035, 1740, 990, 585));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label2->setWordWrap(true);
    Label2->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    Label2->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0); background: transparent;"));
    Label2->hide();

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(4260, 600, 750, 300));
    Label1->setStyleSheet(QStringLiteral("color: blue; background: transparent;"));

    // The list is drawn over the buttons while it is shown.
    List1->raise();
    Label2->raise();

    for (QLineEdit *box : {TxtUser, txtPassword})
        box->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void frmLogin::Form_Load()
{
    if (tryHandOver())
        return;
    Label1->setText(QStringLiteral("V%1.%2版").arg(FINORA_VERSION_MAJOR).arg(FINORA_VERSION_MINOR));
    show();
}

bool frmLogin::tryHandOver()
{
    if (CommandLine.isEmpty())
        return false;
    const QStringList fields = CommandLine.split(u',');
    if (fields.size() < LoginRecordFields::kFieldCount || !SignIn::ConnectDB())
        return false;
    try {
        const auto record = SignIn::handOver(DBConnection(), fields);
        if (!record)
            return false;
        LoginRecord = *record;
    } catch (const DbError &e) {
        // A failed check shows the dialog without a message; a busy database is said, or the
        // user would not know why the hand-over was refused nor that trying again helps.
        if (e.isBusy())
            showDatabaseError(e);
        return false;
    }
    signedIn();
    close();
    return true;
}

void frmLogin::signedIn()
{
    if (m_onSignedIn)
        m_onSignedIn();
}

void frmLogin::prepareRelogin()
{
    Label2->hide();
    List1->hide();
    txtPassword->clear();
    TxtUser->clear();
    m_posts.clear();
    List1->clear();
    Label1->setText(QStringLiteral("V%1.%2版").arg(FINORA_VERSION_MAJOR).arg(FINORA_VERSION_MINOR));
    setTag(QStringLiteral("切换"));
}

void frmLogin::cmdOK_Click()
{
    using Dialogs::Buttons;
    using Dialogs::Icon;
    if (TxtUser->text().isEmpty()) {
        Dialogs::message(QStringLiteral("用户名不能为空!"), Buttons::Ok, Icon::Information);
        return;
    }
    if (txtPassword->text().isEmpty()) {
        Dialogs::message(QStringLiteral("密码不能为空!"), Buttons::Ok, Icon::Information);
        return;
    }
    LoginRecord.clear();
    if (!SignIn::ConnectDB()) {
        EndProgram();
        QDialog::reject();
        return;
    }
    try {
        if (SignIn::isSuperUser(TxtUser->text(), txtPassword->text())) {
            LoginRecord.LoginUserID = kSuperUserId;
            finishLogin();
            return;
        }
        if (!SignIn::staffMatches(DBConnection(), TxtUser->text(), txtPassword->text())) {
            Dialogs::message(QStringLiteral("用户名或密码不正确,请重新输入!"), Buttons::Ok, Icon::Information);
            txtPassword->clear(); // the next try starts on an empty box
            txtPassword->setFocus();
            return;
        }
        m_posts = SignIn::posts(DBConnection(), TxtUser->text());
        if (m_posts.isEmpty()) {
            Dialogs::message(QStringLiteral("对不起，您没有岗位，请选择系统管理员"));
            return;
        }
        List1->clear();
        for (const SignIn::PostEntry &entry : m_posts)
            List1->addItem(entry.caption);
        if (m_posts.size() == 1) {
            List1->setCurrentRow(0);
            List1_DblClick();
            return;
        }
        Label2->show();
        List1->show();
    } catch (const DbError &e) {
        showDatabaseError(e);
    }
}

void frmLogin::List1_DblClick()
{
    const int row = List1->currentRow();
    if (row < 0 || row >= m_posts.size())
        return; // nothing chosen yet
    LoginRecord = m_posts[row].record.trimmed();
    finishLogin();
}

void frmLogin::finishLogin()
{
    if (m_tag.isEmpty())
        signedIn();
    accept();
}

void frmLogin::cmdCancel_Click()
{
    EndProgram();
    QDialog::reject();
}

void frmLogin::reject()
{
    cmdCancel_Click(); // Esc ends the program as Cancel does
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (event->type() == QEvent::FocusIn) {
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        if (box == TxtUser) {
            Label2->hide();
            List1->hide();
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter after the password signs in; in the name it moves on as Tab does.
            if (box == txtPassword)
                cmdOK->click();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
