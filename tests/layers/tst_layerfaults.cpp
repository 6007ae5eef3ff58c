#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The changes that would let a library reach past its layer: each is refused when the tree is
// configured, with a message naming the file, header or link and the library.
class LayerFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void faultIsRefused_data();
    void faultIsRefused();

private:
    QString configure();
    void restore(const QString &file);

    QTemporaryDir m_copy;
    QString m_build;
};

namespace {

QStringList trackedFiles(const QString &top)
{
    QProcess git;
    git.setWorkingDirectory(top);
    git.start(QStringLiteral("git"), {QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("--cached"),
                                      QStringLiteral("--others"), QStringLiteral("--exclude-standard")});
    if (!git.waitForFinished(60000) || git.exitCode() != 0)
        return {};
    QStringList files;
    for (const QByteArray &name : git.readAllStandardOutput().split('\0'))
        if (!name.isEmpty())
            files.append(QString::fromUtf8(name));
    return files;
}

} // namespace

void LayerFaultsTest::initTestCase()
{
    const QString top = QStringLiteral(FINORA_SOURCE_DIR);
    const QStringList files = trackedFiles(top);
    if (files.isEmpty())
        QSKIP("the source tree is not a git checkout");
    QVERIFY(m_copy.isValid());
    for (const QString &name : files) {
        // Only what configuring reads: the build files and the sources whose includes are checked.
        if (!name.startsWith(QLatin1String("src/")) && !name.startsWith(QLatin1String("cmake/"))
            && !name.startsWith(QLatin1String("tests/")) && !name.startsWith(QLatin1String("bench/"))
            && !name.startsWith(QLatin1String("tools/")) && name != QLatin1String("CMakeLists.txt"))
            continue;
        if (!QFile::exists(top + u'/' + name))
            continue;
        const QString target = m_copy.filePath(name);
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        QVERIFY2(QFile::copy(top + u'/' + name, target), qPrintable(name));
    }
    m_build = m_copy.filePath(QStringLiteral("build"));
    const QString clean = configure();
    QVERIFY2(clean.isEmpty(), qPrintable(clean));
}

// Configures the copy; empty when it passes, else what CMake said.
QString LayerFaultsTest::configure()
{
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(FINORA_CMAKE), {QStringLiteral("-S"), m_copy.path(), QStringLiteral("-B"), m_build});
    if (!cmake.waitForFinished(240000))
        return QStringLiteral("cmake did not finish");
    const QString output = QString::fromUtf8(cmake.readAll());
    return cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0 ? QString() : output;
}

void LayerFaultsTest::restore(const QString &file)
{
    QFile::remove(m_copy.filePath(file));
    QVERIFY(QFile::copy(QStringLiteral(FINORA_SOURCE_DIR "/") + file, m_copy.filePath(file)));
}

void LayerFaultsTest::faultIsRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("refusal");

    const QString coreCMake = QStringLiteral("src/payment/core/CMakeLists.txt");
    const QString coreSource = QStringLiteral("src/payment/core/PaymentDocument.cpp");
    QTest::newRow("a widget module linked after the fact")
        << coreCMake << QStringLiteral("target_link_libraries(finora_payment_core PUBLIC Qt6::Widgets)")
        << QStringLiteral("finora_payment_core links Qt6::Widgets, which its finora_library() in src/payment/core/CMakeLists.txt does not list");
    QTest::newRow("a window library linked after the fact")
        << coreCMake << QStringLiteral("target_link_libraries(finora_payment_core PRIVATE finora_ui)")
        << QStringLiteral("finora_payment_core links finora_ui, which its finora_library() in src/payment/core/CMakeLists.txt does not list");
    QTest::newRow("a Qt module reached only through another library")
        << coreSource << QStringLiteral("#include <QPainter>")
        << QStringLiteral("payment/core/PaymentDocument.cpp includes <QPainter> of Qt6::Gui, which finora_payment_core does not link");
    QTest::newRow("a widget module's header")
        << coreSource << QStringLiteral("#include <QtWidgets/QWidget>")
        << QStringLiteral("includes <QtWidgets/QWidget> of Qt6::Widgets, which finora_payment_core does not link");
    QTest::newRow("a header named through ..")
        << coreSource << QStringLiteral("#include \"../../ui/GridFormat.h\"")
        << QStringLiteral("payment/core/PaymentDocument.cpp includes \"../../ui/GridFormat.h\": name a header from src/, without \"..\"");
    QTest::newRow("a library not linked")
        << coreSource << QStringLiteral("#include \"ui/GridFormat.h\"")
        << QStringLiteral("includes \"ui/GridFormat.h\" of finora_ui, which finora_payment_core does not link");
    QTest::newRow("a header of a folder that is not there")
        << coreSource << QStringLiteral("#include \"payment/PaymentDocument.h\"")
        << QStringLiteral("includes \"payment/PaymentDocument.h\", which no library lists");
    QTest::newRow("another library's header by its bare name")
        << QStringLiteral("src/payment/frm报销清单.cpp") << QStringLiteral("#include \"GridFormat.h\"")
        << QStringLiteral("includes \"GridFormat.h\", which no library lists");

    const QString window = QStringLiteral("src/payment/frm报销清单.cpp");
    QTest::newRow("the connection used in a window")
        << window
        << QStringLiteral("#include \"session/core/DbConnection.h\"\n"
                          "static void wipe() { DBConnection().execute(\"DELETE FROM 报销单 WHERE 1=1\"); }")
        << QStringLiteral("payment/frm报销清单.cpp of the window library finora_payment reaches db/Connection.h "
                          "through session/core/DbConnection.h");
    QTest::newRow("a Qt Sql header in a window")
        << window << QStringLiteral("#include <QSqlQuery>\nstatic QSqlQuery *query;")
        << QStringLiteral("payment/frm报销清单.cpp of the window library finora_payment includes <QSqlQuery>");
    QTest::newRow("record sets in a window")
        << window << QStringLiteral("#include \"db/Recordset.h\"")
        << QStringLiteral("payment/frm报销清单.cpp of the window library finora_payment includes db/Recordset.h");
    QTest::newRow("the connection reached through a window's header")
        << QStringLiteral("src/upload/frm财务凭证上传New.h") << QStringLiteral("#include \"session/core/DbConnection.h\"")
        << QStringLiteral("upload/frm财务凭证上传New.cpp of the window library finora_upload reaches db/Connection.h "
                          "through upload/frm财务凭证上传New.h, session/core/DbConnection.h");
}

void LayerFaultsTest::faultIsRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, added);
    QFETCH(QString, refusal);

    QFile edited(m_copy.filePath(file));
    QVERIFY(edited.open(QIODevice::Append));
    edited.write('\n' + added.toUtf8() + '\n');
    edited.close();
    const QString output = configure();
    restore(file);
    QVERIFY2(!output.isEmpty(), "the change was not refused");
    QVERIFY2(output.simplified().contains(refusal), qPrintable(output));
}

QTEST_GUILESS_MAIN(LayerFaultsTest)
#include "tst_layerfaults.moc"
