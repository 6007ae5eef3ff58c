// The voucher interface simulator: a stand-in for the program that writes
// uploaded vouchers into the accounting package, for the demo and for trying
// faults by hand. See the README.
#include "VoucherInterfaceServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// Turns the command line into one Behaviour, starts the server with it and prints each message as
// it comes. Returns 2 for a fault point that cannot be read, 1 when the port cannot be opened, and
// otherwise what the event loop returns.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Voucher interface simulator on 127.0.0.1"));
    parser.addHelpOption();
    // Port 0 makes the system choose a free one, which the startup line then shows.
    const QCommandLineOption port({QStringLiteral("p"), QStringLiteral("port")}, QStringLiteral("Port to listen on."),
                                  QStringLiteral("port"), QStringLiteral("5533"));
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("File the received messages are appended to."),
                                 QStringLiteral("file"));
    const QCommandLineOption busy(QStringLiteral("busy"), QStringLiteral("Answer the first n status requests busy."),
                                  QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption refuse(QStringLiteral("refuse"), QStringLiteral("Refuse this line once (repeatable)."),
                                    QStringLiteral("line"));
    const QCommandLineOption totalsDiffer(QStringLiteral("totals-differ"), QStringLiteral("Say the totals differ."));
    const QCommandLineOption saveFails(QStringLiteral("save-fails"), QStringLiteral("Say saving failed."));
    const QCommandLineOption dropAt(QStringLiteral("drop-at"), QStringLiteral("Close the connection on this line."),
                                    QStringLiteral("line"), QStringLiteral("0"));
    const QCommandLineOption dropAfterTotals(
        QStringLiteral("drop-after-totals"),
        QStringLiteral("Close the connection on CHKJD (or END) without a verdict: the package may have saved."));
    const QCommandLineOption split(QStringLiteral("split"), QStringLiteral("Send every reply in two pieces."));
    const QCommandLineOption stray(QStringLiteral("stray"),
                                   QStringLiteral("Send a stray reply before every line's reply, in one piece."));
    const QCommandLineOption older(QStringLiteral("older"),
                                   QStringLiteral("Expect the older window's DATA of 11 fields."));
    // Serves both as the value name in the help text and in the error message below, and spells
    // out the forms Point::parse() accepts.
    const QString point = QStringLiteral("status|data:N|verdict");
    const QCommandLineOption silentAt(
        QStringLiteral("silent-at"),
        QStringLiteral("Never answer the status request, line N or the closing CHKJD/END; keep the connection open."),
        point);
    const QCommandLineOption unknownWord(QStringLiteral("unknown-word"),
                                         QStringLiteral("Answer there with a word the client does not know."), point);
    const QCommandLineOption halfReply(QStringLiteral("half-reply"),
                                       QStringLiteral("Send only the first byte of the reply there, then nothing."), point);
    const QCommandLineOption refuseAlways(QStringLiteral("refuse-always"),
                                          QStringLiteral("Refuse line N, or the older window's END, every time."),
                                          QStringLiteral("data:N|verdict"));
    const QCommandLineOption flood(QStringLiteral("flood"),
                                   QStringLiteral("Answer there with 繁忙 over and over, 150 MB of it."), point);
    const QCommandLineOption utf8(QStringLiteral("utf8"), QStringLiteral("Send every reply in UTF-8 instead of GBK."));
    parser.addOptions({port, log, busy, refuse, totalsDiffer, saveFails, dropAt, dropAfterTotals, split, stray, older,
                       silentAt, unknownWord, halfReply, refuseAlways, flood, utf8});
    // Ends the program by itself for --help, an unknown option or a missing value, so the code
    // below sees only well-formed options.
    parser.process(app);
    // parse() answers Nowhere for a bad text and for an option not given alike, so isSet() has to
    // tell them apart. "--flood data:3" passes, while "--flood data:0" or "--flood line3" stops
    // the program here rather than run without the fault asked for.
    for (const QCommandLineOption &option : {silentAt, unknownWord, halfReply, refuseAlways, flood}) {
        if (parser.isSet(option) && VoucherInterfaceServer::Point::parse(parser.value(option)).at
                                        == VoucherInterfaceServer::Point::At::Nowhere) {
            QTextStream(stderr) << "--" << option.names().constFirst() << " takes " << point << "\n";
            return 2;
        }
    }

    VoucherInterfaceServer::Behaviour behaviour;
    behaviour.busyAnswers = parser.value(busy).toInt();
    for (const QString &line : parser.values(refuse))
        behaviour.refuseOnce.insert(line.toInt());
    behaviour.totalsDiffer = parser.isSet(totalsDiffer);
    behaviour.saveFails = parser.isSet(saveFails);
    behaviour.dropAtLine = parser.value(dropAt).toInt();
    behaviour.dropAfterTotals = parser.isSet(dropAfterTotals);
    behaviour.splitReplies = parser.isSet(split);
    behaviour.strayBeforeLineReplies = parser.isSet(stray);
    // readFrom() counts fields by this number, so it has to agree with the window the client
    // speaks for.
    behaviour.dataFields = parser.isSet(older) ? 11 : 18;
    // An option not given has no value and parses to Nowhere, which matches no message, so its
    // fault stays off. The same holds for the four points below.
    behaviour.silentAt = VoucherInterfaceServer::Point::parse(parser.value(silentAt));
    behaviour.unknownWordAt = VoucherInterfaceServer::Point::parse(parser.value(unknownWord));
    behaviour.halfReplyAt = VoucherInterfaceServer::Point::parse(parser.value(halfReply));
    behaviour.refusedAt = VoucherInterfaceServer::Point::parse(parser.value(refuseAlways));
    // Only the place is set here; the amount stays at the default of floodBytes, which the
    // option's help text quotes.
    behaviour.floodAt = VoucherInterfaceServer::Point::parse(parser.value(flood));
    behaviour.utf8Replies = parser.isSet(utf8);

    VoucherInterfaceServer server;
    server.setBehaviour(behaviour);
    // Without --log the path is empty and the server writes no file.
    server.setLogFile(parser.value(log));
    QTextStream out(stdout);
    if (!server.listen(quint16(parser.value(port).toUInt()))) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << parser.value(port) << "\n";
        return 1;
    }
    // Connecting after listen() misses nothing, since sockets are accepted and read only once
    // app.exec() runs. The lambda holds server and out by reference; both live until main returns.
    QObject::connect(&server, &VoucherInterfaceServer::messageReceived, &server, [&] {
        // The message is appended before the signal goes out, so last() is the one just handled,
        // even if its connection was dropped or it got no reply.
        const auto &message = server.received().last();
        // Fields are joined by bars, as in "CHKJD 100.00|100.00". Qt::endl also flushes, so each
        // line shows at once even when the output goes to a pipe.
        out << message.word << ' ' << message.fields.join(u'|') << Qt::endl;
    });
    // Asks the server for the port instead of repeating the option, as the two differ when 0 was
    // given.
    out << "voucher interface simulator listening on 127.0.0.1:" << server.port() << Qt::endl;
    return app.exec();
}
