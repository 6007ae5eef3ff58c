#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

// The connection to the voucher interface program on the GUI loop. After the
// program closes it or a socket error, it connects again after a pause, until
// it is closed. It reports every event as the panel's two state texts.
class VoucherLink : public QObject
{
    Q_OBJECT

public:
    static constexpr int kRetryPauseMs = 1500;
    static inline const QString kConnectedVerdict = QStringLiteral("凭证接口连接成功!");

    explicit VoucherLink(QObject *parent = nullptr);
    ~VoucherLink() override;

    // "本地" stands for this computer.
    void connectTo(const QString &host);
    // Sends the farewell first while connected; stops reconnecting.
    void close();
    // Drops the connection and connects again at once, so that nothing the program still had of a
    // dialogue, nor a late reply of it, reaches the next one.
    void reconnect();
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool isConnecting() const;
    // False when there is no connection to send on.
    bool send(const QByteArray &bytes);

    // The socket state as the panel numbers it (0 closed … 7 connected … 9 error).
    int stateNumber() const;

signals:
    // The last socket event in detail, and the verdict on the connection.
    void eventText(const QString &detail);
    void verdictText(const QString &verdict);
    void received(const QByteArray &bytes);
    // An established connection ended, or an attempt failed.
    void lost();

private:
    void startConnecting();
    void scheduleRetry();
    void onConnected();
    void onDisconnected();
    void onError(QAbstractSocket::SocketError error);

    QTcpSocket m_socket;
    QTimer m_retry;
    QString m_host;
    bool m_open = false;          // wanted: reconnect while set
    bool m_failing = false;       // an abort of our own (an error, a reconnection) is no disconnection to report
    bool m_announceRetry = false; // the next attempt follows a disconnection: show its state
};

// The number Windows sockets give a socket error.
int socketErrorNumber(QAbstractSocket::SocketError error);
// The description Windows sockets give it on a Chinese system; Qt's own text is English.
QString socketErrorText(QAbstractSocket::SocketError error);
