#include "CertificateProbe.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace CertificateProbe {

namespace {

constexpr char kPrelogin = 0x12;
constexpr quint8 kLastPacket = 0x01;
constexpr int kHeader = 8;
constexpr int kDefaultPort = 1433;
// A handshake's certificates take a few kilobytes; a peer that sends more is no SQL Server.
constexpr qsizetype kMostRead = 64 * 1024;
constexpr quint8 kEncryptionOption = 0x01;
constexpr quint8 kEncryptNotSupported = 0x02;

// A TCP link that waits no longer than its deadline for anything, nor reads more than kMostRead.
class Link
{
public:
    explicit Link(QDeadlineTimer deadline) : m_deadline(deadline) {}
    ~Link()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;

    bool connectTo(const QString &host, int port);
    bool send(char type, const QByteArray &payload);
    // The payload of the next message, its packets joined; empty when none came whole.
    QByteArray message();

private:
    bool waitFor(short events) const;
    bool connectToAddress(const addrinfo &address);
    bool read(char *into, qsizetype count);

    QDeadlineTimer m_deadline;
    int m_fd = -1;
    qsizetype m_read = 0;
};

bool Link::waitFor(short events) const
{
    pollfd ready{m_fd, events, 0};
    int polled = 0;
    do {
        const qint64 left = m_deadline.remainingTime();
        if (left == 0)
            return false;
        polled = ::poll(&ready, 1, int(std::min<qint64>(left, 60000)));
    } while (polled == 0 || (polled < 0 && errno == EINTR));
    return polled > 0;
}

bool Link::connectToAddress(const addrinfo &address)
{
    m_fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (m_fd < 0)
        return false;
    if (::connect(m_fd, address.ai_addr, address.ai_addrlen) == 0)
        return true;
    int error = errno;
    socklen_t size = sizeof error;
    if (error == EINPROGRESS && waitFor(POLLOUT) && ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0
        && error == 0)
        return true;
    ::close(m_fd);
    m_fd = -1;
    return false;
}

bool Link::connectTo(const QString &host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    // The name was looked up by FreeTDS a moment before; the resolver's own limits bound this one.
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    for (const addrinfo *address = found; address && !m_deadline.hasExpired(); address = address->ai_next) {
        if (connectToAddress(*address))
            return true;
    }
    return false;
}

bool Link::send(char type, const QByteArray &payload)
{
    const qsizetype length = kHeader + payload.size();
    if (length > 0xFFFF)
        return false;
    const char header[kHeader] = {type, char(kLastPacket), char(length >> 8), char(length & 0xFF), 0, 0, 1, 0};
    const QByteArray packet = QByteArray(header, kHeader) + payload;
    for (qsizetype sent = 0; sent < packet.size();) {
        if (!waitFor(POLLOUT))
            return false;
        const ssize_t done = ::send(m_fd, packet.constData() + sent, size_t(packet.size() - sent), MSG_NOSIGNAL);
        if (done < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        sent += done > 0 ? done : 0;
    }
    return true;
}

bool Link::read(char *into, qsizetype count)
{
    if (m_read + count > kMostRead)
        return false;
    // Through a buffer of known size, so that the build's fortified recv checks every call.
    char chunk[4096];
    for (qsizetype got = 0; got < count;) {
        if (!waitFor(POLLIN))
            return false;
        const ssize_t done = ::recv(m_fd, chunk, std::min(sizeof chunk, size_t(count - got)), 0);
        if (done == 0 || (done < 0 && errno != EAGAIN && errno != EINTR))
            return false;
        if (done > 0) {
            std::memcpy(into + got, chunk, size_t(done));
            got += done;
        }
    }
    m_read += count;
    return true;
}

QByteArray Link::message()
{
    QByteArray payload;
    for (;;) {
        char header[kHeader];
        if (!read(header, kHeader))
            return {};
        const int length = (quint8(header[2]) << 8) | quint8(header[3]);
        if (length < kHeader)
            return {};
        const qsizetype at = payload.size();
        payload.resize(at + length - kHeader);
        if (!read(payload.data() + at, length - kHeader))
            return {};
        if (quint8(header[1]) & kLastPacket)
            return payload;
    }
}

// A PRELOGIN that asks for encryption: the version, ENCRYPT_ON, and no instance to check.
QByteArray asksForEncryption()
{
    // Three options of five bytes each and the terminator, then their data.
    const char options[] = {0x00, 0, 16, 0, 6, 0x01, 0, 22, 0, 1, 0x02, 0, 23, 0, 1, char(0xFF)};
    const char data[] = {9, 0, 0, 0, 0, 0, 0x01, 0x00};
    return QByteArray(options, sizeof options) + QByteArray(data, sizeof data);
}

// The ENCRYPTION option of the server's PRELOGIN answer; ENCRYPT_NOT_SUP when it names none.
quint8 encryptionOffered(const QByteArray &answer)
{
    for (qsizetype at = 0; at + 5 <= answer.size() && quint8(answer[at]) != 0xFF; at += 5) {
        const int offset = (quint8(answer[at + 1]) << 8) | quint8(answer[at + 2]);
        const int length = (quint8(answer[at + 3]) << 8) | quint8(answer[at + 4]);
        if (quint8(answer[at]) == kEncryptionOption && length >= 1 && offset < answer.size())
            return quint8(answer[offset]);
    }
    return kEncryptNotSupported;
}

struct Freed
{
    void operator()(SSL_CTX *context) const { SSL_CTX_free(context); }
    void operator()(SSL *tls) const { SSL_free(tls); }
};

bool isAddress(const QByteArray &host)
{
    unsigned char bytes[16];
    return ::inet_pton(AF_INET, host.constData(), bytes) == 1 || ::inet_pton(AF_INET6, host.constData(), bytes) == 1;
}

// A client that checks the chain against the authorities and the certificate against the host
// name (an address against the certificate's addresses); null when the authorities do not load.
std::unique_ptr<SSL, Freed> checkingClient(const QByteArray &host, const QString &authorities)
{
    const std::unique_ptr<SSL_CTX, Freed> context(SSL_CTX_new(TLS_client_method()));
    if (!context || SSL_CTX_load_verify_locations(context.get(), authorities.toLocal8Bit().constData(), nullptr) != 1)
        return {};
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    std::unique_ptr<SSL, Freed> tls(SSL_new(context.get()));
    BIO *incoming = BIO_new(BIO_s_mem());
    BIO *outgoing = BIO_new(BIO_s_mem());
    if (!tls || !incoming || !outgoing) {
        BIO_free(incoming);
        BIO_free(outgoing);
        return {};
    }
    SSL_set_bio(tls.get(), incoming, outgoing);
    SSL_set_connect_state(tls.get());
    const bool named = isAddress(host) ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls.get()), host.constData()) == 1
                                       : SSL_set1_host(tls.get(), host.constData()) == 1
                                             && SSL_set_tlsext_host_name(tls.get(), host.constData()) == 1;
    if (!named)
        return {};
    return tls;
}

// The handshake, its records carried in PRELOGIN packets both ways: whether it ended.
bool shakeHands(SSL *tls, Link &link)
{
    for (;;) {
        const int done = SSL_do_handshake(tls);
        const int error = SSL_get_error(tls, done);
        BIO *outgoing = SSL_get_wbio(tls);
        QByteArray pending(int(BIO_ctrl_pending(outgoing)), Qt::Uninitialized);
        if (!pending.isEmpty() && (BIO_read(outgoing, pending.data(), int(pending.size())) != pending.size()
                                   || !link.send(kPrelogin, pending)))
            return false;
        if (done == 1)
            return true;
        if (error != SSL_ERROR_WANT_READ)
            return false;
        const QByteArray records = link.message();
        if (records.isEmpty() || BIO_write(SSL_get_rbio(tls), records.constData(), int(records.size())) != records.size())
            return false;
    }
}

} // namespace

Result check(const QString &host, int port, const QString &authorities, QDeadlineTimer deadline)
{
    const QByteArray name = host.toUtf8();
    const std::unique_ptr<SSL, Freed> tls = checkingClient(name, authorities);
    Link link(deadline);
    if (!tls || !link.connectTo(host, port > 0 ? port : kDefaultPort) || !link.send(kPrelogin, asksForEncryption()))
        return {};
    const QByteArray answer = link.message();
    // FreeTDS takes the login into TLS on any answer but "not supported", ENCRYPT_OFF too.
    if (answer.isEmpty() || encryptionOffered(answer) == kEncryptNotSupported)
        return {};
    const bool shaken = shakeHands(tls.get(), link);
    ERR_clear_error();
    if (shaken)
        return {Verdict::Trusted, {}};
    const long verified = SSL_get_verify_result(tls.get());
    if (verified == X509_V_OK)
        return {};
    return {Verdict::Refused, QString::fromUtf8(X509_verify_cert_error_string(verified))};
}

} // namespace CertificateProbe
