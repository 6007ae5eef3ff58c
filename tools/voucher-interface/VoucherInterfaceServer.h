#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// A stand-in for the voucher interface program: listens on loopback, speaks
// the server side of the voucher messages ("状态", "DATA", "CHKJD", "END",
// "Bye"), and answers as it is told, faults included. Every message it
// receives is kept and, when a log file is named, written to it.
class VoucherInterfaceServer : public QObject
{
    Q_OBJECT

public:
    // Where in the dialogue a fault plays: at the status request, at one line's DATA, or at the
    // closing "CHKJD" or "END". Written "status", "data:N" or "verdict".
    struct Point
    {
        enum class At { Nowhere, Status, Line, Verdict };
        At at = At::Nowhere;
        int line = 0;

        static Point status() { return {At::Status, 0}; }
        static Point data(int line) { return {At::Line, line}; }
        static Point verdict() { return {At::Verdict, 0}; }
        // Nowhere for a text that names no point.
        static Point parse(const QString &text);
    };

    struct Behaviour
    {
        int busyAnswers = 0;      // "状态" is answered "繁忙" this many times first
        QSet<int> refuseOnce;     // these line numbers are answered "接收失败" the first time
        bool totalsDiffer = false; // "CHKJD" is answered "金额不一致" whatever the totals
        bool saveFails = false;   // the verdict is "保存失败"
        int dropAtLine = 0;       // on this line's DATA the connection is closed without a reply
        bool dropAfterTotals = false; // on "CHKJD" (or "END") the connection is closed without a verdict
        bool splitReplies = false; // each reply goes out in two writes, cut inside a character
        bool strayBeforeLineReplies = false; // each line's reply follows a stray "已保存" in the same write
        int dataFields = 18;      // 11 for the older window's DATA
        Point silentAt;           // no reply there; the connection stays open
        Point unknownWordAt;      // a word the client does not know instead of the reply there
        Point halfReplyAt;        // the reply's first byte there, then nothing
        Point refusedAt;          // every send of the line or the closing "END" there is answered "接收失败"
        bool utf8Replies = false; // every reply in UTF-8 instead of GBK
        Point floodAt;            // "繁忙" over and over there instead of the reply, floodBytes of it
        qsizetype floodBytes = 150 * 1024 * 1024;
    };

    struct Message
    {
        QString word;
        QStringList fields;
    };

    explicit VoucherInterfaceServer(QObject *parent = nullptr);
    ~VoucherInterfaceServer() override;

    // Listens on 127.0.0.1; port 0 takes a free one.
    bool listen(quint16 port);
    quint16 port() const;
    void setBehaviour(const Behaviour &behaviour) { m_behaviour = behaviour; }
    void setLogFile(const QString &path) { m_logFile = path; }

    const QList<Message> &received() const { return m_received; }
    QStringList words() const;
    int connections() const { return m_connections; }

signals:
    void messageReceived();

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    void handle(QTcpSocket *socket, const Message &message);
    // Closes the connection without a reply.
    void drop(QTcpSocket *socket);
    // The reply to the message, as the behaviour's faults at its point make it.
    void answer(QTcpSocket *socket, const Message &message, const QString &word, const QByteArray &before = {});
    void reply(QTcpSocket *socket, const QByteArray &bytes);
    QByteArray encodeReply(const QString &word) const;
    QString verdictOnTotals(const Message &message) const;
    void log(const Message &message) const;

    QTcpServer *m_server;
    Behaviour m_behaviour;
    QString m_logFile;
    QList<Message> m_received;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<int, QStringList> m_lines; // accepted lines by their number
    QSet<int> m_refused;
    int m_busyGiven = 0;
    int m_connections = 0;
};
