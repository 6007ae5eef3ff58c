#pragma once

#include "upload/core/UploadBatch.h"
#include "upload/core/UploadDialogue.h"
#include "upload/core/VoucherLink.h"
#include "mapping/PopupPanel.h"
#include "session/core/Outcome.h"

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The panel "凭证上传接口通讯状态" of both upload windows: the address, the
// connection's state texts, the progress and the result of the dialogue, and
// the buttons that connect, start and close.
class UploadPanel : public PopupPanel
{
public:
    struct Snapshot
    {
        QList<UploadLine> lines;
        UploadTotals totals;
    };

    // What the window does for the panel.
    struct Hooks
    {
        std::function<Snapshot()> snapshot;  // the lines to send, taken at the start
        UploadBatch *batch = nullptr;        // claims their records before they go
        std::function<Outcome()> stamp;      // once the program saved them
        std::function<void(bool)> running;                     // the dialogue started or ended
        std::function<void()> closed;                          // the panel was closed
    };

    UploadPanel(QWidget *parent, UploadDialogue::Dialect dialect, Hooks hooks);
    ~UploadPanel() override;

    // Centres the panel in its window, in front and focused, with the address and the texts of a fresh start.
    void open(const QString &address);
    void closePanel();
    // Whether the window (or the panel) may go: while the verdict is awaited the user is asked, and
    // going records the outcome as unknown; lines still being sent are released, nothing was saved.
    bool confirmLeaving();
    // The same without asking, for a window that goes without being closed.
    void leave();

    VoucherLink &link() { return m_link; }
    UploadDialogue &dialogue() { return m_dialogue; }

protected:
    // The window's close goes through confirmLeaving first.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void connectToProgram();
    void startUpload();
    // Refuses lines GBK cannot carry and claims their records; false when nothing is to be sent.
    bool claim(const QList<UploadLine> &lines);
    // The upload ended without the package saving anything: its claims go.
    void release();
    void onSendingStarted();
    void onAllLinesSent();
    void onFinished(UploadDialogue::Result result);
    void onNoAnswer();
    void onUnknown();
    void onWithheld();
    void setWaiting(bool waiting);

    UploadDialogue::Dialect m_dialect;
    Hooks m_hooks;
    VoucherLink m_link;
    UploadDialogue m_dialogue;
    QLineEdit *m_address;
    QPushButton *m_connectButton;
    QLineEdit *m_eventBox;
    QLineEdit *m_verdictBox;
    QLineEdit *m_progressBox;
    QLineEdit *m_resultBox;
    QLabel *m_waitLabel;
    QPushButton *m_startButton;
    QPushButton *m_closeButton;
    bool m_hourglass = false;
};
