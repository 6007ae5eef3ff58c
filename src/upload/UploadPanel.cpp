/*
 * Runs an upload from the user's side: connect, start, follow the progress, show the result. A
 * start asks the user, takes a snapshot of the lines, claims their records through the batch and
 * hands the lines to the dialogue, whose signals then drive the boxes and buttons. The claims are
 * the state to watch: an ending in which the package saved nothing releases them, while one with
 * an unknown outcome keeps them. The hooks tell the window when a run starts or ends, and stamp
 * the records once they are saved.
 */
#include "UploadPanel.h"

#include "ui/Dialogs.h"
#include "session/core/LoginRecord.h"
#include "session/Presenter.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kSystemHint = QStringLiteral("系统提示");

// Dividing by 1000.0 keeps fractions, and whole seconds show no decimals: 1500 gives "1.5", 30000
// gives "30".
QString seconds(int ms)
{
    return QString::number(ms / 1000.0);
}

// What the program did not answer, as the messages name it.
QString awaited(const UploadDialogue::Unanswered &unanswered)
{
    switch (unanswered.awaited) {
    case UploadDialogue::State::AwaitingStatus: return QStringLiteral("状态查询");
    case UploadDialogue::State::AwaitingLine: return QStringLiteral("第 %1 条凭证数据").arg(unanswered.line);
    default:
        // Only the older dialect's "END" is refused while the verdict is awaited.
        return unanswered.cause == UploadDialogue::Cause::Refused ? QStringLiteral("结束标志") : QStringLiteral("保存结果");
    }
}

// Why the dialogue ended before the closing message was taken, as the box says it.
QString unansweredText(const UploadDialogue::Unanswered &unanswered)
{
    switch (unanswered.cause) {
    case UploadDialogue::Cause::TimedOut:
        return QStringLiteral("凭证接口程序在%1秒内没有回应%2").arg(seconds(unanswered.limitMs), awaited(unanswered));
    // The first send counts as well as the repeats: 3 resends would read as 4 refusals.
    case UploadDialogue::Cause::Refused:
        return QStringLiteral("凭证接口程序%1次回复“接收失败”，没有收下%2")
            .arg(UploadDialogue::kResends + 1)
            .arg(awaited(unanswered));
    default: return QStringLiteral("凭证接口程序对%1的回复无法识别").arg(awaited(unanswered));
    }
}

QLineEdit *stateBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}

} // namespace

// The members are initialised in the order they are declared, so m_hooks and m_link must stay
// above m_dialogue, which takes both. The batch is read from m_hooks because the parameter has
// been moved from by then. It must not be null, and it has to outlive the panel, which does not
// own it.
UploadPanel::UploadPanel(QWidget *parent, UploadDialogue::Dialect dialect, Hooks hooks)
    : PopupPanel(parent, QStringLiteral("Picture5"), QStringLiteral("凭证上传接口通讯状态"), QStringLiteral("Image1(0)")),
      m_dialect(dialect), m_hooks(std::move(hooks)), m_link(this), m_dialogue(m_link, *m_hooks.batch, dialect, this)
{
    // Creates the widgets that the connections below take as sender or receiver.
    build();
    connect(m_connectButton, &QPushButton::clicked, this, [this] { connectToProgram(); });
    connect(m_startButton, &QPushButton::clicked, this, [this] { startUpload(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closePanel(); });
    // "关闭" is off while the verdict is awaited; the close picture asks then.
    connect(closeIcon(), &QToolButton::clicked, this, [this] {
        if (confirmLeaving())
            closePanel();
    });
    // Lets eventFilter() see the window's close event before the window handles it.
    if (parent)
        parent->installEventFilter(this);
    // The link writes its texts straight into the boxes, so they also follow a connection while no
    // upload runs.
    connect(&m_link, &VoucherLink::eventText, m_eventBox, &QLineEdit::setText);
    connect(&m_link, &VoucherLink::verdictText, m_verdictBox, &QLineEdit::setText);
    // The records were claimed before the status was asked and no line has gone out, so the claims
    // are released. The start button needs no change, as it is turned off only when sendingStarted
    // arrives.
    connect(&m_dialogue, &UploadDialogue::busy, this, [this] {
        Dialogs::message(QStringLiteral("凭证上传接口程序繁忙，请稍后再上传！"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Information, kSystemHint, this);
        release();
        if (m_hooks.running)
            m_hooks.running(false);
    });
    connect(&m_dialogue, &UploadDialogue::sendingStarted, this, [this] { onSendingStarted(); });
    connect(&m_dialogue, &UploadDialogue::lineSent, this, [this](int number, int count) {
        m_progressBox->setText(QStringLiteral("第 %1 条 / 共 %2 条数据").arg(number).arg(count));
    });
    connect(&m_dialogue, &UploadDialogue::allLinesSent, this, [this] { onAllLinesSent(); });
    connect(&m_dialogue, &UploadDialogue::finished, this, [this](UploadDialogue::Result result) { onFinished(result); });
}

// A window closed while the verdict was awaited leaves no hourglass behind.
UploadPanel::~UploadPanel()
{
    setWaiting(false);
}

void UploadPanel::build()
{
    auto *layout = new QVBoxLayout(this);
    // The layout covers the whole panel, so the top margin keeps the widgets below the title.
    layout->setContentsMargins(12, title()->height() + 14, 12, 12);
    auto *grid = new QGridLayout;
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("Text1(0)"));
    m_connectButton = new QPushButton(QStringLiteral("连接"), this);
    m_connectButton->setObjectName(QStringLiteral("Command6"));
    m_eventBox = stateBox(this, QStringLiteral("Text1(1)"));
    m_verdictBox = stateBox(this, QStringLiteral("Text1(2)"));
    grid->addWidget(new QLabel(QStringLiteral("接口程序IP地址"), this), 0, 0);
    grid->addWidget(m_address, 0, 1);
    grid->addWidget(m_connectButton, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("接口程序通讯状态"), this), 1, 0);
    grid->addWidget(m_eventBox, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("接口程序连接状态"), this), 2, 0);
    grid->addWidget(m_verdictBox, 2, 1, 1, 2);
    layout->addLayout(grid);

    auto *frame = new QGroupBox(QStringLiteral("上传状态"), this);
    auto *frameGrid = new QGridLayout(frame);
    m_progressBox = stateBox(frame, QStringLiteral("Text2(0)"));
    m_resultBox = stateBox(frame, QStringLiteral("Text2(1)"));
    frameGrid->addWidget(new QLabel(QStringLiteral("上传过程"), frame), 0, 0);
    frameGrid->addWidget(m_progressBox, 0, 1);
    frameGrid->addWidget(new QLabel(QStringLiteral("上传结果"), frame), 1, 0);
    frameGrid->addWidget(m_resultBox, 1, 1);
    layout->addWidget(frame);

    // Hidden until onAllLinesSent() shows it; onFinished() and open() hide it again.
    m_waitLabel = new QLabel(QStringLiteral("请等待接口回传凭证保存结果......"), this);
    m_waitLabel->setObjectName(QStringLiteral("Label3"));
    m_waitLabel->setStyleSheet(QStringLiteral("color: rgb(192,0,0);"));
    m_waitLabel->setVisible(false);
    layout->addWidget(m_waitLabel);

    auto *buttons = new QHBoxLayout;
    m_startButton = new QPushButton(QStringLiteral("开始上传"), this);
    m_startButton->setObjectName(QStringLiteral("Command5"));
    m_closeButton = new QPushButton(QStringLiteral("关闭"), this);
    m_closeButton->setObjectName(QStringLiteral("Command4"));
    buttons->addStretch();
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);
    resize(480, 300);
}

// Resets the texts and buttons that an earlier upload left behind. The start button is on even
// without a connection, since startUpload() checks for one itself.
void UploadPanel::open(const QString &address)
{
    m_address->setText(address);
    m_eventBox->clear();
    m_verdictBox->clear();
    m_progressBox->setText(QStringLiteral("等待上传"));
    m_resultBox->clear();
    m_startButton->setEnabled(true);
    m_closeButton->setEnabled(true);
    m_waitLabel->setVisible(false);
    // The position is relative to the window: a window 1000 wide and a panel 480 wide put the left
    // edge at 260.
    if (QWidget *window = parentWidget())
        move((window->width() - width()) / 2, (window->height() - height()) / 2);
    show();
    raise();
    // Focused before the window disables its button bar, so that the focus stays in this window.
    m_connectButton->setFocus();
}

// Closing while the verdict is awaited has to pass confirmLeaving() first, because the claims of a
// dialogue still running are released here.
void UploadPanel::closePanel()
{
    // Has to come before reset(), after which isRunning() is false and the claims would stay.
    if (m_dialogue.isRunning())
        release();
    // Reset before the link closes, so that a loss reported by the closing finds an idle dialogue
    // and gives no result.
    m_dialogue.reset();
    m_link.close();
    setWaiting(false);
    hide();
    m_startButton->setEnabled(true);
    m_closeButton->setEnabled(true);
    if (m_hooks.running)
        m_hooks.running(false);
    if (m_hooks.closed)
        m_hooks.closed();
}

// The question comes up only while the verdict is awaited; in other states the answer is true at
// once. The verdict can arrive while the box is open, so leave() looks at the state afresh instead
// of relying on the test made here.
bool UploadPanel::confirmLeaving()
{
    if (m_dialogue.state() == UploadDialogue::State::AwaitingVerdict
        && !Dialogs::confirmDestroying(QStringLiteral("凭证已全部发送，正在等待接口程序回复保存结果。\n"
                                                      "现在关闭，本批凭证的上传结果将记为未知：凭证不标记为已上传，"
                                                      "需先在第三方财务软件中核对是否已保存，再重新列出凭证并确认后才能再次上传。\n"
                                                      "确定要关闭吗?"),
                                       Dialogs::Icon::Question, kSystemHint, this))
        return false;
    leave();
    return true;
}

void UploadPanel::leave()
{
    // The totals or "END" are out and the package may hold the lines, so the claims are not
    // released on this path.
    if (m_dialogue.state() == UploadDialogue::State::AwaitingVerdict) {
        m_dialogue.abandon();
    } else if (m_dialogue.isRunning()) {
        // Lines were still going out, so nothing is saved and the records become free. reset()
        // gives no result, so onFinished() does not run for it. An idle or finished dialogue is
        // left as it is.
        release();
        m_dialogue.reset();
    }
}

bool UploadPanel::eventFilter(QObject *watched, QEvent *event)
{
    // confirmLeaving() stands last in the condition because it may ask the user and end the
    // dialogue: it must run for the window's close event alone. On a No the event is ignored and
    // swallowed, so the window stays open. On a Yes it passes on to the base class.
    if (watched == parentWidget() && event->type() == QEvent::Close && !confirmLeaving()) {
        event->ignore();
        return true;
    }
    return PopupPanel::eventFilter(watched, event);
}

void UploadPanel::connectToProgram()
{
    // The older window drops a live or pending connection and connects anew.
    if (m_dialect == UploadDialogue::Dialect::Current && (m_link.isConnected() || m_link.isConnecting()))
        return;
    // Takes the address from the box, so a change the user made after open() counts.
    m_link.connectTo(m_address->text());
}

// The order matters: connection, question, snapshot, claim, start. Leaving before the claim needs
// no clean-up, while a failure after it has to release the claims.
void UploadPanel::startUpload()
{
    const auto refuse = [this] {
        Dialogs::message(QStringLiteral("凭证接口程序连接失败！"), Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                         kSystemHint, this);
    };
    if (!m_link.isConnected())
        return refuse();
    if (Dialogs::message(QStringLiteral("您确定要开始上传凭证吗?"), Dialogs::Buttons::YesNo, Dialogs::Icon::Question,
                         kSystemHint, this)
        != Dialogs::Answer::Yes)
        return;
    // The claim and the dialogue work on this one copy, so the records claimed are those of the
    // lines sent, even if the window's list changes meanwhile.
    const Snapshot snapshot = m_hooks.snapshot();
    if (!claim(snapshot.lines))
        return;
    // This dialect has no status handshake to announce the start, so the panel does it. It comes
    // before start(), which sends the first line at once.
    if (m_dialect == UploadDialogue::Dialect::Older)
        onSendingStarted();
    // The connection can drop while a question is open, after the check at the top. The claims
    // then go back, and the start button, already off in the older dialect, is turned on again.
    if (!m_dialogue.start(snapshot.lines, snapshot.totals)) {
        release();
        m_startButton->setEnabled(true);
        return refuse();
    }
    if (m_hooks.running)
        m_hooks.running(true);
}

bool UploadPanel::claim(const QList<UploadLine> &lines)
{
    // Tested before a record is claimed, so a refusal here leaves nothing to release.
    const QString uncarried = VoucherMessages::uncarriedRefusal(lines, m_dialect == UploadDialogue::Dialect::Older);
    if (!uncarried.isEmpty())
        return Presenter::show(Outcome::refused(uncarried, Dialogs::Icon::Information, kSystemHint), this);
    const QString userId = LoginRecord.LoginUserID;
    Outcome claimed = m_hooks.batch->claim(lines, userId, false);
    // The first try passes false. If the batch answers with its question about resending, a Yes
    // repeats the claim with true and a No ends the start. The outcome of the repeated claim is
    // shown like that of a first one.
    if (UploadBatch::isResendQuestion(claimed)) {
        if (Dialogs::message(claimed.message(), this) != Dialogs::Answer::Yes)
            return false;
        claimed = m_hooks.batch->claim(lines, userId, true);
    }
    return Presenter::show(claimed, this);
}

void UploadPanel::release()
{
    m_hooks.batch->release();
}

void UploadPanel::onSendingStarted()
{
    m_startButton->setEnabled(false);
    m_resultBox->setText(QStringLiteral(" 正在上传..."));
}

void UploadPanel::onAllLinesSent()
{
    // Only the current dialect gets the closing text and the hourglass; the label and the disabled
    // close button below serve both.
    if (m_dialect == UploadDialogue::Dialect::Current) {
        m_resultBox->setText(QStringLiteral("凭证上传结束!"));
        setWaiting(true);
    }
    // closePanel() would release the claims although the package may be saving the lines. The
    // close picture stays usable, since it asks first.
    m_closeButton->setEnabled(false);
    m_waitLabel->setVisible(true);
}

// Whatever the result, the waiting signs go and the window hears that the run is over; the switch
// then settles the claims. The start button comes back only where the upload may simply be
// repeated. After the other results it stays off until open() or closePanel() turns it on.
void UploadPanel::onFinished(UploadDialogue::Result result)
{
    // A question about leaving while the verdict was awaited no longer stands.
    Dialogs::dismissBoxes(this);
    // The panel shows the dialogue over before any box tells its result.
    setWaiting(false);
    m_closeButton->setEnabled(true);
    m_waitLabel->setVisible(false);
    if (m_hooks.running)
        m_hooks.running(false);
    switch (result) {
    case UploadDialogue::Result::Saved: {
        m_resultBox->setText(QStringLiteral("上传凭证数据已保存"));
        // Stamped before a box is shown. The success text appears only when the stamping is done
        // too; otherwise the user sees the message of its outcome, although the package has saved
        // the lines.
        const Outcome outcome = m_hooks.stamp();
        if (outcome.isDone())
            Dialogs::message(QStringLiteral("凭证上传成功，并且已被保存！"), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Information, kSystemHint, this);
        else
            Presenter::show(outcome, this);
        break;
    }
    case UploadDialogue::Result::TotalsDiffer:
        m_resultBox->setText(QStringLiteral("本次上传凭证金额不一致,请重新上传!"));
        release();
        break;
    case UploadDialogue::Result::SaveFailed:
        m_resultBox->setText(QStringLiteral("上传凭证数据保存失败,请检查接口程序!"));
        release();
        break;
    case UploadDialogue::Result::Aborted:
        // Nothing was saved: once connected again the upload can start over.
        m_resultBox->setText(QStringLiteral("与凭证接口程序的连接已断开,本次上传没有完成,请重新上传!"));
        release();
        m_startButton->setEnabled(true);
        break;
    case UploadDialogue::Result::NoAnswer:
        onNoAnswer();
        break;
    case UploadDialogue::Result::Unknown:
        onUnknown();
        break;
    case UploadDialogue::Result::Withheld:
        onWithheld();
        break;
    }
}

// Silence or an unknown reply before the totals: the package saved nothing, and the upload can start over.
void UploadPanel::onNoAnswer()
{
    const UploadDialogue::Unanswered &unanswered = m_dialogue.unanswered();
    switch (unanswered.cause) {
    case UploadDialogue::Cause::TimedOut:
        m_resultBox->setText(QStringLiteral("接口程序没有回应,本次没有上传任何凭证!"));
        break;
    case UploadDialogue::Cause::Refused:
        m_resultBox->setText(QStringLiteral("接口程序接收失败,本次没有上传任何凭证!"));
        break;
    default: m_resultBox->setText(QStringLiteral("接口程序的回复无法识别,本次没有上传任何凭证!"));
    }
    // The claims and the button are settled before the box opens, so the panel is ready for a new
    // start while the box still waits for its OK.
    release();
    m_startButton->setEnabled(true);
    Dialogs::message(unansweredText(unanswered) + QStringLiteral("，没有上传任何凭证，可以重新开始上传。"),
                     Dialogs::Buttons::Ok, Dialogs::Icon::Warning, kSystemHint, this);
}

// Every line was taken, but the claims could not be held for the verdict: the totals stayed here,
// so the package saved nothing.
void UploadPanel::onWithheld()
{
    m_resultBox->setText(QStringLiteral("没有发送合计,本次没有上传任何凭证!"));
    release();
    m_startButton->setEnabled(true);
    // The dialogue keeps the outcome that stopped it, and that is shown as the reason.
    Presenter::show(m_dialogue.withheld(), this);
}

// No verdict after the totals: the package may hold the lines, and sending them again could book them twice.
void UploadPanel::onUnknown()
{
    const UploadDialogue::Unanswered &unanswered = m_dialogue.unanswered();
    // Stands ahead of the switch so that it holds for each cause, including the one that returns
    // early.
    m_hooks.batch->keep();
    QString result;
    QString reason;
    switch (unanswered.cause) {
    case UploadDialogue::Cause::Lost:
        result = QStringLiteral("等待保存结果时连接中断,上传结果未知!");
        reason = QStringLiteral("接口程序回复保存结果之前连接中断");
        break;
    case UploadDialogue::Cause::TimedOut:
        result = QStringLiteral("等待保存结果超时,上传结果未知!");
        reason = QStringLiteral("接口程序在%1秒内没有回复保存结果").arg(seconds(unanswered.limitMs));
        break;
    case UploadDialogue::Cause::UnknownReply:
    case UploadDialogue::Cause::Refused: // a refusal of the totals is no word of the dialect
        result = QStringLiteral("保存结果无法识别,上传结果未知!");
        reason = QStringLiteral("接口程序回复的保存结果无法识别");
        break;
    case UploadDialogue::Cause::Abandoned:
        // The user was told when asked to leave.
        m_resultBox->setText(QStringLiteral("没有等到保存结果,上传结果未知!"));
        return;
    }
    m_resultBox->setText(result);
    Dialogs::message(QStringLiteral("凭证已全部发送，但%1，第三方财务软件中可能已保存本批凭证。\n"
                                    "本批凭证没有标记为已上传。请先在第三方财务软件中核对，确认没有保存后再重新列出凭证上传！")
                         .arg(reason),
                     Dialogs::Buttons::Ok, Dialogs::Icon::Warning, kSystemHint, this);
}

void UploadPanel::setWaiting(bool waiting)
{
    // Qt stacks override cursors, so each one set needs exactly one restore. The flag pairs them:
    // closePanel(), onFinished() and the destructor may all pass false, and only the first call
    // after a true restores the cursor. Without it, a repeated call could take away an hourglass
    // set elsewhere.
    if (waiting == m_hourglass)
        return;
    m_hourglass = waiting;
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
