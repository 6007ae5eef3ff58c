#pragma once

#include "UploadLine.h"
#include "VoucherMessages.h"

#include <QList>
#include <QObject>

class VoucherLink;

// The dialogue with the voucher interface program over a snapshot of the
// list: idle → awaiting status → awaiting line k's verdict → awaiting the
// verdict on the whole → finished. A reply counts only in the state that
// expects it; a stray or late one changes nothing. Losing the connection
// part-way aborts the dialogue; losing it while the verdict is awaited leaves
// the outcome unknown: the package may have saved the lines. The older window's dialect has no status
// handshake and no totals: its lines are followed by "END".
class UploadDialogue : public QObject
{
    Q_OBJECT

public:
    enum class Dialect { Current, Older };
    enum class State { Idle, AwaitingStatus, AwaitingLine, AwaitingVerdict, Finished };
    enum class Result { Saved, TotalsDiffer, SaveFailed, Aborted, Unknown };

    UploadDialogue(VoucherLink &link, Dialect dialect, QObject *parent = nullptr);

    // Starts over the lines; false when there is no connection to send on.
    bool start(const QList<UploadLine> &lines, const UploadTotals &totals);
    State state() const { return m_state; }
    bool isRunning() const { return m_state != State::Idle && m_state != State::Finished; }
    // Back to idle without a result, when the panel closes.
    void reset();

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
    void finish(Result result);
    void onLost();

    VoucherLink &m_link;
    Dialect m_dialect;
    State m_state = State::Idle;
    QList<UploadLine> m_lines;
    UploadTotals m_totals;
    int m_current = 0; // the line whose verdict is awaited, from 1
    VoucherMessages::ReplyBuffer m_buffer;
};
