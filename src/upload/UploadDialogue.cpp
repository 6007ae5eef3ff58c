/*
 * Drives the exchange with the voucher interface program as a state machine fed by the link's
 * signals. start() sends the first message, and from then on an accepted reply picks the next one,
 * so one message at a time awaits its answer. onReceived() gathers bytes and takes replies out of
 * them, accept() weighs each against m_state, and sendLine(), sendClosing() and finish() move the
 * state on.
 */
#include "UploadDialogue.h"

#include "VoucherLink.h"

using VoucherMessages::Reply;

UploadDialogue::UploadDialogue(VoucherLink &link, Dialect dialect, QObject *parent)
    : QObject(parent), m_link(link), m_dialect(dialect)
{
    connect(&m_link, &VoucherLink::received, this, &UploadDialogue::onReceived);
    connect(&m_link, &VoucherLink::lost, this, &UploadDialogue::onLost);
}

bool UploadDialogue::start(const QList<UploadLine> &lines, const UploadTotals &totals)
{
    if (!m_link.isConnected())
        return false;
    m_lines = lines;
    m_totals = totals;
    // Bytes left from an earlier run would otherwise be read as the answer to the first message.
    m_buffer.clear();
    if (m_dialect == Dialect::Current) {
        // The state is set before the send, here and in the other senders, so a reply can only
        // meet the state that expects it.
        m_state = State::AwaitingStatus;
        m_link.send(VoucherMessages::status());
    } else {
        sendLine(1);
    }
    return true;
}

void UploadDialogue::reset()
{
    m_state = State::Idle;
    m_buffer.clear();
}

void UploadDialogue::onReceived(const QByteArray &bytes)
{
    if (!isRunning())
        return;
    m_buffer.append(bytes);
    // A reply that accept() turns down is dropped and the next one in the buffer is tried.
    while (const auto reply = m_buffer.take()) {
        if (accept(*reply)) {
            // What else came in this read came before our next message: it cannot answer it.
            m_buffer.clear();
            return;
        }
    }
}

bool UploadDialogue::accept(Reply reply)
{
    switch (m_state) {
    case State::AwaitingStatus:
        if (reply == Reply::Busy) {
            m_state = State::Idle;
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
            sendLine(m_current);
            return true;
        }
        return false;
    case State::AwaitingVerdict:
        switch (reply) {
        case Reply::Saved: finish(Result::Saved); return true;
        case Reply::SaveFailed: finish(Result::SaveFailed); return true;
        case Reply::TotalsDiffer:
            // This dialect ends with "END" and sends no totals that could differ, so the verdict
            // is still awaited.
            if (m_dialect == Dialect::Older)
                return false;
            finish(Result::TotalsDiffer);
            return true;
        case Reply::ReceiveFailed:
            if (m_dialect == Dialect::Current)
                return false;
            sendClosing(); // the terminator was not taken: again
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
        sendClosing();
        emit allLinesSent();
        return;
    }
    m_current = number;
    m_state = State::AwaitingLine;
    const UploadLine &line = m_lines[number - 1];
    emit lineSent(number, int(m_lines.size()));
    m_link.send(m_dialect == Dialect::Current ? VoucherMessages::data(line) : VoucherMessages::olderData(line));
}

void UploadDialogue::sendClosing()
{
    m_state = State::AwaitingVerdict;
    m_link.send(m_dialect == Dialect::Current ? VoucherMessages::totals(m_totals) : VoucherMessages::end());
}

void UploadDialogue::finish(Result result)
{
    // State and buffer are settled before the signal, so a slot already sees isRunning() as false
    // and may start again.
    m_state = State::Finished;
    m_buffer.clear();
    emit finished(result);
}

void UploadDialogue::onLost()
{
    if (isRunning())
        finish(m_state == State::AwaitingVerdict ? Result::Unknown : Result::Aborted);
}
