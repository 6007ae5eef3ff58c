#pragma once

#include "UploadLine.h"
#include "VoucherMessages.h"
#include "session/core/Outcome.h"

#include <QList>
#include <QObject>
#include <QTimer>

class UploadBatch;
class VoucherLink;

// The dialogue with the voucher interface program over a snapshot of the
// list: idle → awaiting status → awaiting line k's verdict → awaiting the
// verdict on the whole → finished. A reply counts only in the state that
// expects it; a stray or late one changes nothing. Every reply awaited has a
// time limit. Silence, bytes that are no reply word, or a lost connection
// before the totals end the dialogue with nothing saved; the same while the
// verdict is awaited leave the outcome unknown: the package may have saved the
// lines. A message refused ("接收失败") is sent again a few times within its
// time limit, then the dialogue ends as unanswered. The older window's dialect
// has no status handshake and no totals: its lines are followed by "END".
// Past the closing message (the totals, or "END") the package may save the lines, so the
// batch's claims are recorded as awaiting the verdict before it goes; when they cannot be,
// it does not go and the dialogue ends withheld.
class UploadDialogue : public QObject
{
    Q_OBJECT

public:
    enum class Dialect { Current, Older };
    enum class State { Idle, AwaitingStatus, AwaitingLine, AwaitingVerdict, Finished };
    // Withheld: the closing message was not sent, because the gate refused it.
    enum class Result { Saved, TotalsDiffer, SaveFailed, Aborted, NoAnswer, Unknown, Withheld };
    // Why the reply awaited did not come: or it came as a refusal each time.
    enum class Cause { Lost, TimedOut, UnknownReply, Abandoned, Refused };
    // How often a refused message goes out again.
    static constexpr int kResends = 3;

    // The reply that never came, for NoAnswer and Unknown.
    struct Unanswered
    {
        State awaited = State::Idle;
        int line = 0;    // the line, while a line's reply was awaited
        Cause cause = Cause::Lost;
        int limitMs = 0; // the time it was given
    };

    UploadDialogue(VoucherLink &link, UploadBatch &batch, Dialect dialect, QObject *parent = nullptr);

    // Why the closing message was held back, after a Withheld result.
    const Outcome &withheld() const { return m_withheld; }

    // Starts over the lines; false when there is no connection to send on.
    bool start(const QList<UploadLine> &lines, const UploadTotals &totals);
    State state() const { return m_state; }
    bool isRunning() const { return m_state != State::Idle && m_state != State::Finished; }
    const Unanswered &unanswered() const { return m_unanswered; }
    // Back to idle without a result, when the panel closes.
    void reset();
    // The verdict is no longer awaited, because the window goes: the outcome is unknown.
    void abandon();

signals:
    void busy();                       // the program is busy; the dialogue is idle again
    void sendingStarted();             // the program is free; the lines follow
    void lineSent(int number, int count);
    void allLinesSent();               // the verdict on the whole is awaited
    void finished(UploadDialogue::Result result);

private:
    void onReceived(const QByteArray &bytes);
    // True when the reply moved the dialogue on.
    bool accept(VoucherMessages::Reply reply);
    void sendLine(int number);
    void sendClosing();
    // Sends a message whose reply is awaited for at most `limitMs`.
    void send(const QByteArray &bytes, int limitMs);
    // The message was refused: again, within the time limit of its first send.
    void resend();
    void finish(Result result);
    void giveUp(Cause cause);
    void onLost();

    VoucherLink &m_link;
    Dialect m_dialect;
    State m_state = State::Idle;
    QList<UploadLine> m_lines;
    UploadTotals m_totals;
    int m_current = 0; // the line whose verdict is awaited, from 1
    QByteArray m_pending; // the message whose reply is awaited
    int m_resent = 0;     // how often it went out again
    UploadBatch &m_batch;
    Outcome m_withheld = Outcome::done();
    VoucherMessages::ReplyBuffer m_buffer;
    QTimer m_deadline;
    int m_limitMs = 0;
    Unanswered m_unanswered;
};
