#include "frmLogin.h"

#include "Artwork.h"
#include "ConnectDB.h"
#include "shell/core/ProgramExit.h"
#include "db/DbError.h"
#include "ui/Twips.h"
#include "session/core/LoginRecord.h"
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

    userEdit = flatBox(this, "TxtUser", twipsRect(2070, 1050, 1755, 254));
    passwordEdit = flatBox(this, "txtPassword", twipsRect(2070, 1440, 1755, 254));
    passwordEdit->setEchoMode(QLineEdit::Password);

    postList = new QListWidget(this);
    postList->setObjectName(QStringLiteral("List1"));
    postList->setGeometry(twipsRect(2070, 1710, 2895, 930));
    postList->hide();

    signInButton = pictureButton(this, "cmdOK", Artwork::loginButton(QStringLiteral("登录")), twipsRect(2130, 1860, 746, 300));
    cancelButton = pictureButton(this, "cmdCancel", Artwork::loginButton(QStringLiteral("取消")),
                                 twipsRect(3060, 1860, 746, 300));
    signInButton->setDefault(true);

    postPrompt = new QLabel(QStringLiteral("请您选择要登录的岗位"), this);
    postPrompt->setObjectName(QStringLiteral("Label2"));
    postPrompt->setGeometry(twipsRect(1035, 1740, 990, 585));
    postPrompt->setAlignment(Qt::AlignRight | Qt::AlignTop);
    postPrompt->setWordWrap(true);
    postPrompt->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    postPrompt->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0); background: transparent;"));
    postPrompt->hide();

    versionLabel = new QLabel(this);
    versionLabel->setObjectName(QStringLiteral("Label1"));
    versionLabel->setGeometry(twipsRect(4260, 600, 750, 300));
    versionLabel->setStyleSheet(QStringLiteral("color: blue; background: transparent;"));

    // The list is drawn over the buttons while it is shown.
    postList->raise();
    postPrompt->raise();

    for (QLineEdit *box : {userEdit, passwordEdit})
        box->installEventFilter(this);
    postList->installEventFilter(this);
    connect(signInButton, &QPushButton::clicked, this, [this] { signIn(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(postList, &QListWidget::itemDoubleClicked, this, [this] { choosePost(); });

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void frmLogin::Form_Load()
{
    if (tryHandOver())
        return;
    showVersion();
    show();
}

void frmLogin::showVersion()
{
    versionLabel->setText(QStringLiteral("V%1.%2版").arg(FINORA_VERSION_MAJOR).arg(FINORA_VERSION_MINOR));
}

bool frmLogin::tryHandOver()
{
    if (CommandLine.isEmpty())
        return false;
    const QStringList fields = CommandLine.split(u',');
    if (fields.size() < LoginRecordFields::kFieldCount || !SignIn::ConnectDB())
        return false;
    const Outcome outcome = m_document.handOver(fields);
    // A failed check shows the dialog without a message; a busy database is said, or the
    // user would not know why the hand-over was refused nor that trying again helps.
    if (outcome.error() && outcome.error()->isBusy())
        showDatabaseError(*outcome.error());
    if (m_document.state() != SignInDocument::State::SignedIn)
        return false;
    LoginRecord = m_document.record();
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
    postPrompt->hide();
    postList->hide();
    passwordEdit->clear();
    userEdit->clear();
    m_document.reset();
    postList->clear();
    showVersion();
    setTag(QStringLiteral("切换"));
}

void frmLogin::signIn()
{
    if (!Presenter::show(SignInDocument::checkFilled(userEdit->text(), passwordEdit->text())))
        return;
    LoginRecord.clear();
    if (!SignIn::ConnectDB()) {
        EndProgram();
        QDialog::reject();
        return;
    }
    const Outcome outcome = m_document.signIn(userEdit->text(), passwordEdit->text());
    Presenter::show(outcome, nullptr, Presenter::FailureForm::NumberAndDescription);
    switch (m_document.state()) {
    case SignInDocument::State::PasswordRefused:
        passwordEdit->clear(); // the next try starts on an empty box
        passwordEdit->setFocus();
        break;
    case SignInDocument::State::ChoosingPost:
        showPosts();
        postPrompt->show();
        postList->show();
        break;
    case SignInDocument::State::SignedIn:
        if (!m_document.posts().isEmpty())
            showPosts();
        finishLogin();
        break;
    case SignInDocument::State::Typing:
        break;
    }
}

void frmLogin::showPosts()
{
    postList->clear();
    for (const SignIn::PostEntry &entry : m_document.posts())
        postList->addItem(entry.caption);
}

void frmLogin::choosePost()
{
    if (!m_document.choosePost(postList->currentRow()))
        return; // nothing chosen yet
    finishLogin();
}

void frmLogin::finishLogin()
{
    LoginRecord = m_document.record();
    if (m_tag.isEmpty())
        signedIn();
    accept();
}

void frmLogin::cancel()
{
    EndProgram();
    QDialog::reject();
}

void frmLogin::reject()
{
    cancel(); // Esc ends the program as Cancel does
}

// Return in the posts takes the highlighted one, as a double click does; it never reaches 登录,
// which would check the password again and fill the list anew.
bool frmLogin::takePostByKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    const QListWidgetItem *post = postList->currentItem();
    if (post && post->isSelected())
        choosePost();
    return true;
}

// The post the list frames as it takes the focus is the highlighted one, so that Return takes the
// post the user sees: the view would frame its first post without highlighting it. A click
// highlights the post it hits.
void frmLogin::highlightFramedPost(const QEvent *event)
{
    if (event->type() != QEvent::FocusIn || static_cast<const QFocusEvent *>(event)->reason() == Qt::MouseFocusReason
        || postList->count() == 0)
        return;
    QListWidgetItem *framed = postList->currentItem() ? postList->currentItem() : postList->item(0);
    postList->setCurrentItem(framed, QItemSelectionModel::ClearAndSelect);
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == postList) {
        highlightFramedPost(event);
        return takePostByKey(event) || QDialog::eventFilter(watched, event);
    }
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (event->type() == QEvent::FocusIn) {
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        if (box == userEdit) {
            postPrompt->hide();
            postList->hide();
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter after the password signs in; in the name it moves on as Tab does.
            if (box == passwordEdit)
                signInButton->click();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
