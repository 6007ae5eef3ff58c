#include "UploadDialogue.h"

#include "UploadBatch.h"
#include "UploadSettings.h"
#include "VoucherLink.h"

using VoucherMessages::Reply;

UploadDialogue::UploadDialogue(VoucherLink &link, UploadBatch &batch, Dialect dialect, QObject *parent)
    : QObject(parent), m_link(link), m_dialect(dialect), m_batch(batch)
{
    connect(&m_link, &VoucherLink::received, this, &UploadDialogue::onReceived);
    connect(&m_link, &VoucherLink::lost, this, &UploadDialogue::onLost);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { giveUp(Cause::TimedOut); });
}

bool UploadDialogue::start(const QList<UploadLine> &lines, const UploadTotals &totals)
{
    if (!m_link.isConnected())
        return false;
    m_lines = lines;
    m_totals = totals;
    m_buffer.clear();
    if (m_dialect == Dialect::Current) {
        m_state = State::AwaitingStatus;
        send(VoucherMessages::status(), UploadSettings::replyLimitMs());
    } else {
        sendLine(1);
    }
    return true;
}

void UploadDialogue::reset()
{
    m_state = State::Idle;
    m_deadline.stop();
    m_buffer.clear();
}

void UploadDialogue::abandon()
{
    if (m_state == State::AwaitingVerdict)
        giveUp(Cause::Abandoned);
}

void UploadDialogue::onReceived(const QByteArray &bytes)
{
    if (!isRunning())
        return;
    m_buffer.append(bytes);
    while (const auto reply = m_buffer.take()) {
        if (accept(*reply)) {
            // What else came in this read came before our next message: it cannot answer it.
            m_buffer.clear();
            return;
        }
    }
    // Only what no reply word could be: a word of the protocol in the wrong place is a late one.
    // More bytes than the longest reply that answer nothing are garbled too, as a flood of words.
    if (m_buffer.sawUnknown() || m_buffer.appended() > VoucherMessages::longestReply())
        giveUp(Cause::UnknownReply);
}

bool UploadDialogue::accept(Reply reply)
{
    switch (m_state) {
    case State::AwaitingStatus:
        if (reply == Reply::Busy) {
            reset();
            emit busy();
            return true;
        }
        if (reply == Reply::Free) {
            emit sendingStarted();
            sendLine(1);
            return true;
        }
        return false;
    case State::AwaitingLine:
        if (reply == Reply::Received) {
            sendLine(m_current + 1);
            return true;
        }
        if (reply == Reply::ReceiveFailed) {
            resend();
            return true;
        }
        return false;
    case State::AwaitingVerdict:
        switch (reply) {
        case Reply::Saved: finish(Result::Saved); return true;
        case Reply::SaveFailed: finish(Result::SaveFailed); return true;
        case Reply::TotalsDiffer:
            if (m_dialect == Dialect::Older)
                return false;
            finish(Result::TotalsDiffer);
            return true;
        case Reply::ReceiveFailed:
            if (m_dialect == Dialect::Current)
                return false;
            resend(); // the terminator was not taken: again
            return true;
        default: return false;
        }
    case State::Idle:
    case State::Finished:
        return false;
    }
    return false;
}

void UploadDialogue::sendLine(int number)
{
    if (number > m_lines.size()) {
        m_withheld = m_batch.holdForVerdict();
        if (!m_withheld.isDone()) {
            // The package holds lines without their closing message: a fresh connection drops them.
            m_state = State::Finished;
            m_link.reconnect();
            finish(Result::Withheld);
            return;
        }
        sendClosing();
        emit allLinesSent();
        return;
    }
    m_current = number;
    m_state = State::AwaitingLine;
    const UploadLine &line = m_lines[number - 1];
    emit lineSent(number, int(m_lines.size()));
    send(m_dialect == Dialect::Current ? VoucherMessages::data(line) : VoucherMessages::olderData(line),
         UploadSettings::replyLimitMs());
}

void UploadDialogue::sendClosing()
{
    m_state = State::AwaitingVerdict;
    send(m_dialect == Dialect::Current ? VoucherMessages::totals(m_totals) : VoucherMessages::end(),
         UploadSettings::verdictLimitMs());
}

void UploadDialogue::send(const QByteArray &bytes, int limitMs)
{
    m_pending = bytes;
    m_resent = 0;
    m_limitMs = limitMs;
    m_deadline.start(limitMs);
    m_link.send(bytes);
}

void UploadDialogue::resend()
{
    if (m_resent == kResends)
        return giveUp(Cause::Refused);
    ++m_resent;
    m_link.send(m_pending);
}

void UploadDialogue::finish(Result result)
{
    m_state = State::Finished;
    m_deadline.stop();
    m_buffer.clear();
    emit finished(result);
}

void UploadDialogue::giveUp(Cause cause)
{
    if (!isRunning())
        return;
    m_unanswered = {m_state, m_state == State::AwaitingLine ? m_current : 0, cause, m_limitMs};
    // A closing message refused each time was not taken: the package saved nothing.
    const bool verdict = m_state == State::AwaitingVerdict && cause != Cause::Refused;
    // The program may still be busy with this dialogue: a fresh connection keeps its late replies
    // from answering the next one. A lost connection is being renewed already.
    if (cause == Cause::TimedOut || cause == Cause::UnknownReply || cause == Cause::Refused) {
        m_state = State::Finished;
        m_link.reconnect();
    }
    if (verdict)
        finish(Result::Unknown);
    else
        finish(cause == Cause::Lost ? Result::Aborted : Result::NoAnswer);
}

void UploadDialogue::onLost()
{
    giveUp(Cause::Lost);
}
