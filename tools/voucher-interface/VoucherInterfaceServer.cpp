/*
 * Plays the server end of a word-based TCP dialogue and bends its replies on request. Bytes gather
 * in a buffer per socket until a whole message can be cut off, which is then recorded, logged,
 * handled and last announced by signal. Handling either drops the connection or picks a reply
 * word, which one method may still withhold, replace or cut short. Accepted lines, the busy count
 * and the lines already refused are shared by all connections. An idle answer to a status request
 * empties the accepted lines, so a client sends that request before each new batch, or the totals
 * include the older lines.
 */
#include "VoucherInterfaceServer.h"

#include "files/AnsiTextFile.h"
#include "base/Money.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr char kSyn = 0x16;
constexpr char kNak = 0x15;
// Zero-based places in a DATA message's fields; place 0 is the line number. Both lie within 11 as
// well as 18 fields.
constexpr int kDebitField = 7;
constexpr int kCreditField = 8;

QString decode(const QByteArray &bytes)
{
    return AnsiTextFile::decode(bytes).value_or(QString::fromLatin1(bytes));
}

QByteArray encode(const QString &text)
{
    return AnsiTextFile::encode(text).value_or(QByteArray());
}

bool isAt(const VoucherInterfaceServer::Point &point, const VoucherInterfaceServer::Message &message)
{
    using At = VoucherInterfaceServer::Point::At;
    switch (point.at) {
    case At::Nowhere: return false;
    case At::Status: return message.word == QStringLiteral("状态");
    // A line number that is missing or no number reads as 0, which parse() never gives as a line.
    case At::Line: return message.word == QStringLiteral("DATA") && message.fields.value(0).toInt() == point.line;
    case At::Verdict: return message.word == QStringLiteral("CHKJD") || message.word == QStringLiteral("END");
    }
    return false;
}

} // namespace

VoucherInterfaceServer::Point VoucherInterfaceServer::Point::parse(const QString &text)
{
    if (text == QStringLiteral("status"))
        return status();
    if (text == QStringLiteral("verdict"))
        return verdict();
    bool ok = false;
    const int line = text.startsWith(QStringLiteral("data:")) ? text.mid(5).toInt(&ok) : 0;
    return ok && line > 0 ? data(line) : Point();
}

VoucherInterfaceServer::VoucherInterfaceServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &VoucherInterfaceServer::accept);
}

// The connections go first, while the state their handlers touch still exists.
VoucherInterfaceServer::~VoucherInterfaceServer()
{
    // Sockets from nextPendingConnection() are children of the server, so they are found here.
    // Deleting an open socket emits disconnected; with the links cut first, the lambdas from
    // accept() stay out of it.
    for (QTcpSocket *socket : m_server->findChildren<QTcpSocket *>())
        socket->disconnect(this);
    delete m_server;
}

bool VoucherInterfaceServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 VoucherInterfaceServer::port() const
{
    return m_server->serverPort();
}

QStringList VoucherInterfaceServer::words() const
{
    QStringList list;
    for (const Message &message : m_received)
        list << message.word;
    return list;
}

void VoucherInterfaceServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        ++m_connections;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            // Deferred because the signal can come from inside drop(), while readFrom() is still
            // working for this socket.
            socket->deleteLater();
        });
    }
}

// A message is its word, SYN, and a known number of fields each ended by NAK.
void VoucherInterfaceServer::readFrom(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype syn = buffer.indexOf(kSyn);
        if (syn < 0)
            return;
        Message message{decode(buffer.left(syn)), {}};
        // Nothing on the wire marks a message's end, so the count must match the client's. If 18
        // fields are expected and 11 come, the message stays incomplete and gets no reply.
        const int wanted = message.word == QStringLiteral("DATA") ? m_behaviour.dataFields
                         : message.word == QStringLiteral("CHKJD") ? 2
                                                                   : 0;
        qsizetype at = syn + 1;
        while (message.fields.size() < wanted) {
            const qsizetype nak = buffer.indexOf(kNak, at);
            if (nak < 0)
                return; // the rest is still on its way
            message.fields << decode(buffer.mid(at, nak - at));
            at = nak + 1;
        }
        // Bytes leave the buffer only once the message is whole; until then each read parses it
        // again from the start. "CHKJD", SYN, "1", NAK, "2", NAK ends with at = 10, and ten bytes
        // go.
        buffer.remove(0, at);
        m_received << message;
        log(message);
        handle(socket, message);
        emit messageReceived();
        // drop() removes the hash entry that the reference buffer points into, so the loop must
        // not touch it again.
        if (!m_buffers.contains(socket))
            return;
    }
}

void VoucherInterfaceServer::handle(QTcpSocket *socket, const Message &message)
{
    if (message.word == QStringLiteral("状态")) {
        // Counted over the server's lifetime: with busyAnswers 2 the third request is the first to
        // get "空闲". A busy answer leaves the accepted lines alone.
        if (m_busyGiven < m_behaviour.busyAnswers) {
            ++m_busyGiven;
            return answer(socket, message, QStringLiteral("繁忙"));
        }
        m_lines.clear();
        return answer(socket, message, QStringLiteral("空闲"));
    }
    // "CHKJD" is left to the totals check below. A line refused here is not stored and does not
    // use up its refuseOnce turn.
    if (isAt(m_behaviour.refusedAt, message) && message.word != QStringLiteral("CHKJD"))
        return answer(socket, message, QStringLiteral("接收失败"));
    if (message.word == QStringLiteral("DATA")) {
        const int number = message.fields.value(0).toInt();
        if (number == m_behaviour.dropAtLine)
            return drop(socket);
        const QByteArray stray = m_behaviour.strayBeforeLineReplies ? encodeReply(QStringLiteral("已保存")) : QByteArray();
        if (m_behaviour.refuseOnce.contains(number) && !m_refused.contains(number)) {
            m_refused.insert(number);
            return answer(socket, message, QStringLiteral("接收失败"), stray);
        }
        // Keyed by number, so a line sent again replaces its earlier copy and counts once in the
        // totals.
        m_lines.insert(number, message.fields);
        return answer(socket, message, QStringLiteral("已接收"), stray);
    }
    if ((message.word == QStringLiteral("CHKJD") || message.word == QStringLiteral("END"))
        && m_behaviour.dropAfterTotals)
        return drop(socket);
    if (message.word == QStringLiteral("CHKJD"))
        return answer(socket, message, verdictOnTotals(message));
    if (message.word == QStringLiteral("END"))
        return answer(socket, message, m_behaviour.saveFails ? QStringLiteral("保存失败") : QStringLiteral("已保存"));
    // "Bye" and anything else get no answer.
}

QString VoucherInterfaceServer::verdictOnTotals(const Message &message) const
{
    Money debit;
    Money credit;
    try {
        for (const QStringList &fields : m_lines) {
            // An amount that does not parse counts as zero here, whereas an unparsable total in
            // the message below never matches, even when the sum is zero.
            debit += Money::parse(fields.value(kDebitField)).value_or(Money());
            credit += Money::parse(fields.value(kCreditField)).value_or(Money());
        }
    } catch (const MoneyOverflow &) {
        return QStringLiteral("金额不一致"); // lines no package could add up
    }
    const bool match = Money::parse(message.fields.value(0)) == debit && Money::parse(message.fields.value(1)) == credit;
    // Checked before saveFails, so a failed save is reported only when the totals agree.
    if (m_behaviour.totalsDiffer || !match)
        return QStringLiteral("金额不一致");
    return m_behaviour.saveFails ? QStringLiteral("保存失败") : QStringLiteral("已保存");
}

void VoucherInterfaceServer::drop(QTcpSocket *socket)
{
    // readFrom() takes the missing entry as its sign to stop. abort() also discards replies not
    // yet sent.
    m_buffers.remove(socket);
    socket->abort();
}

QByteArray VoucherInterfaceServer::encodeReply(const QString &word) const
{
    return m_behaviour.utf8Replies ? word.toUtf8() : encode(word);
}

void VoucherInterfaceServer::answer(QTcpSocket *socket, const Message &message, const QString &word,
                                    const QByteArray &before)
{
    // The order ranks the faults where several share a point: silence, flood, half reply, unknown
    // word. The first two also swallow the stray reply in before.
    if (isAt(m_behaviour.silentAt, message))
        return;
    if (isAt(m_behaviour.floodAt, message)) {
        const QByteArray busy = encodeReply(QStringLiteral("繁忙"));
        // Whole words only: in UTF-8 the word takes 6 bytes, so the default size gives 26,214,400
        // copies, all built in memory first.
        socket->write(busy.repeated(m_behaviour.floodBytes / busy.size()));
        return;
    }
    if (isAt(m_behaviour.halfReplyAt, message)) {
        socket->write(before + encodeReply(word).left(1));
        return;
    }
    reply(socket, before + encodeReply(isAt(m_behaviour.unknownWordAt, message) ? QStringLiteral("处理中") : word));
}

void VoucherInterfaceServer::reply(QTcpSocket *socket, const QByteArray &bytes)
{
    if (!m_behaviour.splitReplies) {
        socket->write(bytes);
        return;
    }
    // Cut inside the last character, so that neither part is a whole word.
    const qsizetype cut = bytes.size() - 1;
    socket->write(bytes.left(cut));
    socket->flush();
    // The pause keeps the two writes apart. With socket as context the timer does nothing once the
    // socket is deleted, and rest is a copy because bytes is gone by then.
    QTimer::singleShot(30, socket, [socket, rest = bytes.mid(cut)] { socket->write(rest); });
}

void VoucherInterfaceServer::log(const Message &message) const
{
    if (m_logFile.isEmpty())
        return;
    // Opened and closed for each message, so the file is up to date while the server runs. A file
    // that cannot be opened is passed over and the dialogue goes on.
    QFile file(m_logFile);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write((QStringList{message.word} + message.fields).join(u'\t').toUtf8() + '\n');
}
