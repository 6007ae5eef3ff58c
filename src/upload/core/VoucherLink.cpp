/*
 * Keeps one TCP connection to the voucher interface program and turns socket events into texts for
 * the panel. m_open says whether the connection is wanted: connectTo() sets it, close() clears it,
 * and the handlers and startConnecting() act on it. A failure runs through onError() or
 * onDisconnected(), which report it, emit lost() and arm the retry timer; its timeout leads back
 * to startConnecting(). m_failing keeps the link's own aborts from being reported as
 * disconnections.
 */
#include "VoucherLink.h"

#include "UploadSettings.h"
#include "VoucherMessages.h"

#include <QHostAddress>

#include <utility>

namespace {

const QString kLocal = QStringLiteral("本地");
constexpr int kConnectionRefused = 10061;

} // namespace

int socketErrorNumber(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return kConnectionRefused;
    case QAbstractSocket::RemoteHostClosedError: return 10054;
    case QAbstractSocket::HostNotFoundError: return 11001;
    case QAbstractSocket::SocketTimeoutError: return 10060;
    case QAbstractSocket::NetworkError: return 10050;
    // Errors without a case above get 10000 plus Qt's enum value, so SocketAccessError (3) becomes
    // 10003.
    default: return 10000 + int(error);
    }
}

QString socketErrorText(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return QStringLiteral("由于目标计算机积极拒绝，无法连接。");
    case QAbstractSocket::RemoteHostClosedError: return QStringLiteral("远程主机强迫关闭了一个现有的连接。");
    case QAbstractSocket::HostNotFoundError: return QStringLiteral("不知道这样的主机。");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("由于连接方在一段时间后没有正确答复或连接的主机没有反应，连接尝试失败。");
    case QAbstractSocket::NetworkError: return QStringLiteral("网络出现故障，无法连接。");
    default: return QStringLiteral("网络通讯出现错误。");
    }
}

VoucherLink::VoucherLink(QObject *parent) : QObject(parent)
{
    // A timeout makes one attempt; the next is armed by scheduleRetry() once that attempt has
    // failed.
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryPauseMs);
    connect(&m_retry, &QTimer::timeout, this, &VoucherLink::startConnecting);
    connect(&m_socket, &QTcpSocket::connected, this, &VoucherLink::onConnected);
    connect(&m_socket, &QTcpSocket::disconnected, this, &VoucherLink::onDisconnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &VoucherLink::onError);
    // The socket holds no more than the longest reply: the rest of a flood waits in the network.
    m_socket.setReadBufferSize(VoucherMessages::longestReply());
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] { emit received(m_socket.readAll()); });
}

// The window closing ends the connection without the farewell and without trying again.
VoucherLink::~VoucherLink()
{
    m_open = false;
    // The handlers are cut off before the abort, which would otherwise signal into an object being
    // destroyed.
    m_socket.disconnect(this);
    m_socket.abort();
}

bool VoucherLink::isConnecting() const
{
    const auto state = m_socket.state();
    return state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState;
}

int VoucherLink::stateNumber() const
{
    switch (m_socket.state()) {
    case QAbstractSocket::UnconnectedState: return 0;
    case QAbstractSocket::BoundState: return 1;
    case QAbstractSocket::ListeningState: return 2;
    case QAbstractSocket::HostLookupState: return 4;
    case QAbstractSocket::ConnectingState: return 6;
    case QAbstractSocket::ConnectedState: return 7;
    case QAbstractSocket::ClosingState: return 8;
    }
    return 9;
}

void VoucherLink::connectTo(const QString &host)
{
    // Blanks around the name do not count: "本地" and " 本地 " both become 127.0.0.1.
    m_host = host.trimmed() == kLocal ? QHostAddress(QHostAddress::LocalHost).toString() : host.trimmed();
    m_open = true;
    // A retry still pending would abort the attempt started here.
    m_retry.stop();
    startConnecting();
}

void VoucherLink::startConnecting()
{
    if (!m_open)
        return;
    // connectToHost() needs an unconnected socket, so whatever is left of the last attempt goes
    // first.
    m_socket.abort();
    m_socket.connectToHost(m_host, UploadSettings::interfacePort());
    // The flag is cleared as it is read: the state number appears once after a loss, not again at
    // retries that follow refused attempts.
    if (std::exchange(m_announceRetry, false))
        emit eventText(QString::number(stateNumber()));
}

void VoucherLink::scheduleRetry()
{
    // The handlers emit lost() first, so a receiver that closes the link there clears m_open and
    // no retry is armed.
    if (m_open)
        m_retry.start();
}

void VoucherLink::close()
{
    m_open = false;
    m_retry.stop();
    if (isConnected()) {
        m_socket.write(VoucherMessages::farewell());
        // abort() throws away unsent bytes, so the farewell is pushed out before it.
        m_socket.flush();
    }
    m_socket.abort();
}

void VoucherLink::reconnect()
{
    if (!m_open)
        return;
    m_retry.stop();
    // m_open stays true here, so this flag is what keeps onDisconnected() from reporting a loss
    // and arming a retry beside the direct attempt below.
    m_failing = true;
    m_socket.abort();
    m_failing = false;
    emit verdictText(QString());
    m_announceRetry = true;
    startConnecting();
}

bool VoucherLink::send(const QByteArray &bytes)
{
    if (!isConnected())
        return false;
    // What came before the message cannot answer it. Left unread (a box stood open while the last
    // reply was handled, and the socket does not signal again meanwhile), a full buffer would also
    // keep the reply out.
    m_socket.readAll();
    // True means the bytes were handed to the socket, not that they arrived; a later failure shows
    // through lost().
    m_socket.write(bytes);
    return true;
}

void VoucherLink::onConnected()
{
    emit eventText(QStringLiteral("%1 连接成功").arg(stateNumber()));
    emit verdictText(kConnectedVerdict);
}

void VoucherLink::onDisconnected()
{
    if (!m_open || m_failing)
        return;
    emit eventText(QStringLiteral("%1 连接失败").arg(stateNumber()));
    emit verdictText(QStringLiteral("凭证接口程序已关闭!"));
    m_announceRetry = true;
    emit lost();
    scheduleRetry();
}

void VoucherLink::onError(QAbstractSocket::SocketError error)
{
    // The program closing the connection is reported as a disconnection.
    if (!m_open || error == QAbstractSocket::RemoteHostClosedError)
        return;
    const int number = socketErrorNumber(error);
    emit eventText(QStringLiteral("%1(%2)").arg(socketErrorText(error)).arg(number));
    // A refusal means nothing listens on the port, hence "not running"; the other errors count as
    // closed.
    emit verdictText(number == kConnectionRefused ? QStringLiteral("凭证接口程序未运行!")
                                                  : QStringLiteral("凭证接口程序已关闭!"));
    // On an established connection the abort signals a disconnection too, which would report the
    // same failure twice.
    m_failing = true;
    m_socket.abort();
    m_failing = false;
    emit lost();
    scheduleRetry();
}
