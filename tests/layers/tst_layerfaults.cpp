#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// A change to one file of the copy: <after> appended, or put in place of <before>.
struct Edit
{
    QString file;
    QString before;
    QString after;
};

// The changes that would let a library reach past its layer: each is refused by the next build of
// the configured tree, with a message naming the file, header or link and the library.
class LayerFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void faultIsRefused_data();
    void faultIsRefused();
    void textTheCompilerSkipsPasses_data();
    void textTheCompilerSkipsPasses();
    void windowCallingPastItsIncludesIsRefused_data();
    void windowCallingPastItsIncludesIsRefused();
    void windowsOwnHelperNamedLikeAnEngineCallPasses();

private:
    void applyEdits(const QList<Edit> &edits);
    QString configure(bool shared);
    QString build(bool shared, const QString &target);
    void restore(const QString &file);

    QTemporaryDir m_copy;
    QString m_build;
    bool m_shared = false;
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

Q_DECLARE_METATYPE(Edit)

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
    const QString clean = build(false, QStringLiteral("finora_layers"));
    QVERIFY2(clean.isEmpty(), qPrintable(clean));
}

namespace {

// Runs CMake; empty when it passes, else what it said.
QString runCMake(const QStringList &arguments)
{
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(FINORA_CMAKE), arguments);
    if (!cmake.waitForFinished(600000))
        return QStringLiteral("cmake did not finish");
    const QString output = QString::fromUtf8(cmake.readAll());
    return cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0 ? QString() : output;
}

} // namespace

// Configures the copy, its libraries static or shared, with Ninja as scripts/build does.
QString LayerFaultsTest::configure(bool shared)
{
    m_shared = shared;
    QStringList arguments{QStringLiteral("-S"), m_copy.path(), QStringLiteral("-B"), m_build,
                          shared ? QStringLiteral("-DFINORA_SHARED_LIBS=ON") : QStringLiteral("-DFINORA_SHARED_LIBS=OFF")};
    if (!QFile::exists(m_build + QStringLiteral("/CMakeCache.txt")))
        arguments += {QStringLiteral("-G"), QStringLiteral("Ninja")};
    return runCMake(arguments);
}

// Builds <target> in the copy as a developer's next build would, configuring first only when it
// was never configured or the libraries change between static and shared.
QString LayerFaultsTest::build(bool shared, const QString &target)
{
    if (!QFile::exists(m_build + QStringLiteral("/build.ninja")) || shared != m_shared) {
        const QString refused = configure(shared);
        if (!refused.isEmpty())
            return refused;
    }
    return runCMake({QStringLiteral("--build"), m_build, QStringLiteral("--target"), target});
}

void LayerFaultsTest::restore(const QString &file)
{
    QFile::remove(m_copy.filePath(file));
    QVERIFY(QFile::copy(QStringLiteral(FINORA_SOURCE_DIR "/") + file, m_copy.filePath(file)));
}

void LayerFaultsTest::faultIsRefused_data()
{
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("refusal");

    const QString coreCMake = QStringLiteral("src/payment/core/CMakeLists.txt");
    const QString coreSource = QStringLiteral("src/payment/core/PaymentDocument.cpp");
    const QString windowSource = QStringLiteral("src/payment/frm报销清单.cpp");
    const auto appended = [](const QString &file, const QString &line) { return QList<Edit>{{file, {}, line}}; };
    QTest::newRow("a widget module linked after the fact")
        << appended(coreCMake, QStringLiteral("target_link_libraries(finora_payment_core PUBLIC Qt6::Widgets)")) << false
        << QStringLiteral("finora_payment_core links Qt6::Widgets, which its finora_library() in src/payment/core/CMakeLists.txt does not list");
    QTest::newRow("a window library linked after the fact")
        << appended(coreCMake, QStringLiteral("target_link_libraries(finora_payment_core PRIVATE finora_ui)")) << false
        << QStringLiteral("finora_payment_core links finora_ui, which its finora_library() in src/payment/core/CMakeLists.txt does not list");
    QTest::newRow("a Qt module reached only through another library")
        << appended(coreSource, QStringLiteral("#include <QPainter>")) << false
        << QStringLiteral("payment/core/PaymentDocument.cpp includes <QPainter> of Qt6::Gui, which finora_payment_core does not link");
    QTest::newRow("a widget module's header")
        << appended(coreSource, QStringLiteral("#include <QtWidgets/QWidget>")) << false
        << QStringLiteral("includes <QtWidgets/QWidget> of Qt6::Widgets, which finora_payment_core does not link");
    QTest::newRow("a header named through ..")
        << appended(coreSource, QStringLiteral("#include \"../../ui/GridFormat.h\"")) << false
        << QStringLiteral("payment/core/PaymentDocument.cpp includes \"../../ui/GridFormat.h\": name a header from src/, without \"..\"");
    QTest::newRow("a library not linked")
        << appended(coreSource, QStringLiteral("#include \"ui/GridFormat.h\"")) << false
        << QStringLiteral("includes \"ui/GridFormat.h\" of finora_ui, which finora_payment_core does not link");
    QTest::newRow("a header of a folder that is not there")
        << appended(coreSource, QStringLiteral("#include \"payment/PaymentDocument.h\"")) << false
        << QStringLiteral("includes \"payment/PaymentDocument.h\", which no library lists");
    QTest::newRow("another library's header by its bare name")
        << appended(windowSource, QStringLiteral("#include \"GridFormat.h\"")) << false
        << QStringLiteral("includes \"GridFormat.h\", which no library lists");

    // A window leaves the database to its documents.
    QTest::newRow("the connection used in a window")
        << appended(windowSource, QStringLiteral("#include \"session/core/DbConnection.h\"\n"
                                                 "static void wipe() { DBConnection().execute(\"DELETE FROM 报销单 WHERE 1=1\"); }"))
        << false
        << QStringLiteral("payment/frm报销清单.cpp of the window library finora_payment reaches db/Connection.h "
                          "through session/core/DbConnection.h");
    QTest::newRow("the connection through an include with a comment inside")
        << appended(windowSource, QStringLiteral("# /* the desk's */ include \"session/core/DbConnection.h\"")) << false
        << QStringLiteral("payment/frm报销清单.cpp of the window library finora_payment reaches db/Connection.h "
                          "through session/core/DbConnection.h");
    QTest::newRow("a Qt Sql header in a window")
        << appended(windowSource, QStringLiteral("#include <QSqlQuery>\nstatic QSqlQuery *query;")) << false
        << QStringLiteral("payment/frm报销清单.cpp of the window library finora_payment includes <QSqlQuery>");
    for (const QString &header : {QStringLiteral("sqlite3.h"), QStringLiteral("sqlite3ext.h"), QStringLiteral("sql.h"),
                                  QStringLiteral("sqlext.h")})
        QTest::newRow(qPrintable(QStringLiteral("a database engine's own <%1> in a window").arg(header)))
            << appended(windowSource, QStringLiteral("#include <%1>").arg(header)) << false
            << QStringLiteral("payment/frm报销清单.cpp of the window library finora_payment includes <%1>").arg(header);
    QTest::newRow("record sets in a window")
        << appended(windowSource, QStringLiteral("#include \"db/Recordset.h\"")) << false
        << QStringLiteral("payment/frm报销清单.cpp of the window library finora_payment includes db/Recordset.h");
    QTest::newRow("the connection reached through a window's header")
        << appended(QStringLiteral("src/upload/frm财务凭证上传New.h"), QStringLiteral("#include \"session/core/DbConnection.h\""))
        << false
        << QStringLiteral("upload/frm财务凭证上传New.cpp of the window library finora_upload reaches db/Connection.h "
                          "through upload/frm财务凭证上传New.h, session/core/DbConnection.h");

    // Spellings the compiler reads as an include and a plain reading of the lines would not.
    QTest::newRow("a Qt header by its file name")
        << appended(coreSource, QStringLiteral("#include <qwidget.h>")) << false
        << QStringLiteral("payment/core/PaymentDocument.cpp includes <qwidget.h> of Qt6::Widgets, which finora_payment_core does not link");
    QTest::newRow("a comment inside the include")
        << appended(coreSource, QStringLiteral("# /* the widgets */ include /* too */ <QWidget>")) << false
        << QStringLiteral("payment/core/PaymentDocument.cpp includes <QWidget> of Qt6::Widgets, which finora_payment_core does not link");
    QTest::newRow("an include through a macro")
        << appended(coreSource, QStringLiteral("#define FINORA_WIDGET <QWidget>\n#include FINORA_WIDGET")) << false
        << QStringLiteral("payment/core/PaymentDocument.cpp of finora_payment_core includes through a macro (#include FINORA_WIDGET): name the header itself");
    QTest::newRow("an include no header can be read from")
        << appended(coreSource, QStringLiteral("#include (QWidget)")) << false
        << QStringLiteral("payment/core/PaymentDocument.cpp of finora_payment_core: cannot read this line (#include (QWidget))");
    const QString widgetRefusal = QStringLiteral(
        "payment/core/PaymentDocument.cpp includes <QWidget> of Qt6::Widgets, which finora_payment_core does not link");
    QTest::newRow("an include split by a backslash")
        << appended(coreSource, QStringLiteral("#inc\\\nlude <QWidget>")) << false << widgetRefusal;
    QTest::newRow("a backslash and a blank ending a line of an include")
        << appended(coreSource, QStringLiteral("#include \\ \n<QWidget>")) << false << widgetRefusal;
    QTest::newRow("an include split by a comment")
        << appended(coreSource, QStringLiteral("#include /* the\nwidgets */ <QWidget>")) << false << widgetRefusal;
    QTest::newRow("a comment before the include")
        << appended(coreSource, QStringLiteral("/* the widgets */ #include <QWidget>")) << false << widgetRefusal;
    QTest::newRow("a comment closing on the include's line")
        << appended(coreSource, QStringLiteral("/* the\nwidgets */ #include <QWidget>")) << false << widgetRefusal;
    QTest::newRow("a comment's marks inside strings")
        << appended(coreSource, QStringLiteral("static const char *kOpen = \"/*\";\n#include <QWidget>\nstatic const char *kClose = \"*/\";"))
        << false << widgetRefusal;
    QTest::newRow("a string after a raw string with a delimiter")
        << appended(coreSource, QStringLiteral("static const char *kRaw = R\"x(\")x\" \"/*\";\n#include <QWidget>\n"
                                               "static const char *kClose = \"*/\";"))
        << false << widgetRefusal;
    // A raw string's delimiter may hold any character but blanks, parentheses and a backslash.
    QTest::newRow("a raw string whose delimiter holds [")
        << appended(coreSource, QStringLiteral("static const char *kRaw = R\"[(x)[\";\n#include <QWidget>\n"))
        << false << widgetRefusal;
    QTest::newRow("a raw string whose delimiter holds ], with a comment's mark inside")
        << appended(coreSource, QStringLiteral("static const char *kRaw = R\"](a\"/*)]\";\n#include <QWidget>\n"
                                               "static const char *kClose = \"*/\";"))
        << false << widgetRefusal;
    QTest::newRow("a quote in a number before a string")
        << appended(coreSource, QStringLiteral("static const int kMany = 1'000; static const char *kOpen = \"'/*\";\n"
                                               "#include <QWidget>\nstatic const char *kClose = \"*/\";"))
        << false << widgetRefusal;
    QTest::newRow("a header by its absolute path")
        << appended(coreSource, QStringLiteral("#include <%1/src/ui/GridFormat.h>").arg(m_copy.path())) << false
        << QStringLiteral("/src/ui/GridFormat.h>: name a header from src/, not by its absolute path");
    QTest::newRow("a header from the include folder's own .")
        << appended(coreSource, QStringLiteral("#include <./ui/GridFormat.h>")) << false
        << QStringLiteral("payment/core/PaymentDocument.cpp includes <./ui/GridFormat.h>: name a header from src/, without \".\"");

    // A source edited after the tree was configured: the next build checks it.
    QTest::newRow("a library linked only through another, included after configuring")
        << appended(windowSource, QStringLiteral("#include \"db/DbError.h\"")) << false
        << QStringLiteral("payment/frm报销清单.cpp includes \"db/DbError.h\" of finora_db, which finora_payment does not link");
    QTest::newRow("a test including a header no library lists")
        << appended(QStringLiteral("tests/layers/tst_layerfaults.cpp"), QStringLiteral("#include \"payment/Nothing.h\""))
        << false << QStringLiteral("includes payment/Nothing.h, which no library lists");
    QTest::newRow("a header named from the window's own folder")
        << appended(windowSource, QStringLiteral("#include \"core/PaymentDocument.h\"")) << false
        << QStringLiteral("payment/frm报销清单.cpp includes \"core/PaymentDocument.h\" of finora_payment_core from its own folder: name it payment/core/PaymentDocument.h");

    // A cycle, static (the default, and the benches' release build) and shared.
    const QList<Edit> coreCycle{
        {QStringLiteral("src/common/core/CMakeLists.txt"), QStringLiteral("LINKS finora_base finora_db"),
         QStringLiteral("LINKS finora_base finora_db finora_payment_core")},
        {QStringLiteral("src/common/core/BillStatus.cpp"), {}, QStringLiteral("#include \"payment/core/PaymentPage.h\"")}};
    const QString coreCycleRefusal = QStringLiteral(
        "common/core/BillStatus.cpp includes \"payment/core/PaymentPage.h\" of finora_payment_core, which links finora_common_core: a cycle");
    QTest::newRow("two core libraries in a cycle, static") << coreCycle << false << coreCycleRefusal;
    QTest::newRow("two core libraries in a cycle, shared") << coreCycle << true << coreCycleRefusal;
    const QList<Edit> windowCycle{
        {QStringLiteral("src/voucherprint/CMakeLists.txt"), QStringLiteral("LINKS finora_common"),
         QStringLiteral("LINKS finora_common finora_payment")},
        {QStringLiteral("src/voucherprint/VoucherWindow.cpp"), {}, QStringLiteral("#include \"payment/ClaimPageGrid.h\"")}};
    const QString windowCycleRefusal = QStringLiteral(
        "voucherprint/VoucherWindow.cpp includes \"payment/ClaimPageGrid.h\" of finora_payment, which links finora_voucherprint: a cycle");
    QTest::newRow("two window libraries in a cycle, static") << windowCycle << false << windowCycleRefusal;
    QTest::newRow("two window libraries in a cycle, shared") << windowCycle << true << windowCycleRefusal;
    const QList<Edit> longCycle{
        {QStringLiteral("src/files/CMakeLists.txt"), QStringLiteral("LINKS"), QStringLiteral("LINKS finora_session")},
        {QStringLiteral("src/files/AnsiTextFile.cpp"), {}, QStringLiteral("#include \"session/Presenter.h\"")}};
    QTest::newRow("a cycle through three libraries, shared")
        << longCycle << true
        << QStringLiteral("files/AnsiTextFile.cpp includes \"session/Presenter.h\" of finora_session, which links "
                          "finora_ui, which links finora_files: a cycle");
}

void LayerFaultsTest::faultIsRefused()
{
    QFETCH(QList<Edit>, edits);
    QFETCH(bool, shared);
    QFETCH(QString, refusal);

    // Built clean before the edit, as a developer's tree is before a change.
    const QString clean = build(shared, QStringLiteral("finora_layers"));
    QVERIFY2(clean.isEmpty(), qPrintable(clean));
    applyEdits(edits);
    const QString output = build(shared, QStringLiteral("finora_layers"));
    for (const Edit &edit : edits)
        restore(edit.file);
    QVERIFY2(!output.isEmpty(), "the change was not refused");
    QVERIFY2(output.simplified().contains(refusal), qPrintable(output));
}

// Lines the compiler never reads as an include.
void LayerFaultsTest::textTheCompilerSkipsPasses_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("an include under #if 0") << QStringLiteral("#if 0\n#include <QWidget>\n#endif");
    QTest::newRow("an include in a block comment") << QStringLiteral("/* was:\n#include <QWidget>\n*/");
    QTest::newRow("an include in a raw string with a delimiter")
        << QStringLiteral("static const char *kText = R\"x(\n#include <QWidget>\n)\" )x\";");
}

void LayerFaultsTest::textTheCompilerSkipsPasses()
{
    QFETCH(QString, text);

    const QString coreSource = QStringLiteral("src/payment/core/PaymentDocument.cpp");
    applyEdits({{coreSource, {}, text}});
    const QString output = build(false, QStringLiteral("finora_layers"));
    restore(coreSource);
    QVERIFY2(output.isEmpty(), qPrintable(output));
}

// A window that declares what it may not call (the program's connection, an engine's C function)
// passes every include check; its object still calls it, and the library itself does not link, so
// nothing that links it is built either.
void LayerFaultsTest::windowCallingPastItsIncludesIsRefused_data()
{
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("the program's connection")
        << false
        << QStringLiteral("class Connection;\nConnection &DBConnection();\n"
                          "Connection &handMadeConnection() { return DBConnection(); }")
        << QStringLiteral("session/Utilities.cpp of the window library finora_session calls DBConnection(): "
                          "a window leaves the database to its documents");
    // A static build would resolve the engine's call at the program's link; a shared one at none.
    const QString engineCall = QStringLiteral("extern \"C\" int sqlite3_close(struct sqlite3 *);\n"
                                              "int closeBehindTheDocuments(struct sqlite3 *db) { return sqlite3_close(db); }");
    const QString engineRefusal = QStringLiteral("session/Utilities.cpp of the window library finora_session calls the "
                                                 "database engine's sqlite3_close(): a window leaves the database to its "
                                                 "documents");
    QTest::newRow("SQLite's own API, static") << false << engineCall << engineRefusal;
    QTest::newRow("SQLite's own API, shared") << true << engineCall << engineRefusal;
    QTest::newRow("ODBC's own API")
        << false
        << QStringLiteral("extern \"C\" short SQLExecDirectW(void *, unsigned short *, int);\n"
                          "short runBehindTheDocuments(void *s, unsigned short *t) { return SQLExecDirectW(s, t, -3); }")
        << QStringLiteral("session/Utilities.cpp of the window library finora_session calls the database engine's "
                          "SQLExecDirectW(): a window leaves the database to its documents");
}

// A helper of the window library's own, named as an engine's functions are, and defined in a
// sibling file of the one that calls it: no engine is called.
void LayerFaultsTest::windowsOwnHelperNamedLikeAnEngineCallPasses()
{
    applyEdits({{QStringLiteral("src/session/Utilities.cpp"), {},
                 QStringLiteral("extern \"C\" int SQLStyleAmount(int cents) { return cents; }")},
                {QStringLiteral("src/session/Presenter.cpp"), {},
                 QStringLiteral("extern \"C\" int SQLStyleAmount(int);\nint styledAmount(int c) { return SQLStyleAmount(c); }")}});
    const QString output = build(false, QStringLiteral("finora_session"));
    restore(QStringLiteral("src/session/Utilities.cpp"));
    restore(QStringLiteral("src/session/Presenter.cpp"));
    QVERIFY2(output.isEmpty(), qPrintable(output));
}

void LayerFaultsTest::windowCallingPastItsIncludesIsRefused()
{
    QFETCH(bool, shared);
    QFETCH(QString, text);
    QFETCH(QString, refusal);

    const QString windowSource = QStringLiteral("src/session/Utilities.cpp");
    const QString clean = build(shared, QStringLiteral("finora_session"));
    QVERIFY2(clean.isEmpty(), qPrintable(clean));
    applyEdits({{windowSource, {}, text}});
    const QString output = build(shared, QStringLiteral("finora_session"));
    restore(windowSource);
    QVERIFY2(!output.isEmpty(), "the change was not refused");
    QVERIFY2(output.simplified().contains(refusal), qPrintable(output));
}

// Appends <after> to each file, or puts it in place of <before>.
void LayerFaultsTest::applyEdits(const QList<Edit> &edits)
{
    for (const Edit &edit : edits) {
        QFile edited(m_copy.filePath(edit.file));
        QVERIFY(edited.open(QIODevice::ReadWrite));
        QByteArray text = edited.readAll();
        if (edit.before.isEmpty())
            text += '\n' + edit.after.toUtf8() + '\n';
        else {
            QVERIFY2(text.contains(edit.before.toUtf8()), qPrintable(edit.file));
            text.replace(edit.before.toUtf8(), edit.after.toUtf8());
        }
        edited.resize(0);
        edited.write(text);
    }
}

QTEST_GUILESS_MAIN(LayerFaultsTest)
#include "tst_layerfaults.moc"
