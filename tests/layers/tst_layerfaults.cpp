#include "TreeCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(Trial)

// The changes that would let a library reach past its layer: each is refused by the next build of
// the configured tree, with a message naming the file, header or link and the library. Copies of
// the tree try them side by side, each building only what its changes need.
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
    void windowReadingPastItsIncludesIsRefused_data();
    void windowReadingPastItsIncludesIsRefused();
    void windowsOwnHelperNamedLikeAnEngineCallPasses();
    void windowsOwnPrecompiledHeaderPasses();
    void cleanupTestCase();

private:
    // The rows of a table, each change given to its copy when the test starts, so that every copy
    // works from the first.
    struct Row
    {
        QByteArray name;
        Trial trial;
        QString refusal;
    };
    struct Table
    {
        QList<Row> rows;

        Table &newRow(const char *name)
        {
            rows.append({name, {}, {}});
            return *this;
        }
        Table &operator<<(const Trial &trial)
        {
            rows.last().trial = trial;
            return *this;
        }
        Table &operator<<(const QString &refusal)
        {
            rows.last().refusal = refusal;
            return *this;
        }
    };

    static void addRows(const Table &table);
    Trial windowChange(bool shared, const QList<Edit> &edits);
    void queueFaults();
    void queueSkipped();
    void queueCalling();
    void queueReading();

    // The include and link checks of either build, each configured once, and a window library
    // compiled once and linked static or shared in turn, so that the changes that only configure
    // wait for no compiler.
    std::unique_ptr<TreeCopy> m_static;
    std::unique_ptr<TreeCopy> m_shared;
    std::unique_ptr<TreeCopy> m_window;
    Table m_faults;
    Table m_skipped;
    Table m_calling;
    Table m_reading;
    Trial m_ownHelper;
    Trial m_ownPrecompiled;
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

// Only what configuring reads: the build files and the sources whose includes are checked.
QStringList filesConfiguringReads(const QString &top)
{
    QStringList files;
    for (const QString &name : trackedFiles(top)) {
        if (!name.startsWith(QLatin1String("src/")) && !name.startsWith(QLatin1String("cmake/"))
            && !name.startsWith(QLatin1String("tests/")) && !name.startsWith(QLatin1String("bench/"))
            && !name.startsWith(QLatin1String("tools/")) && name != QLatin1String("CMakeLists.txt"))
            continue;
        if (QFile::exists(top + u'/' + name))
            files.append(name);
    }
    return files;
}

// The library a file of src/ belongs to: src/payment/core/X.cpp is finora_payment_core's.
QString libraryOf(const QString &file)
{
    if (!file.startsWith(QLatin1String("src/")))
        return {};
    return QStringLiteral("finora_") + QFileInfo(file.mid(4)).path().replace(u'/', u'_');
}

// The build step a change needs: configuring, which Ninja runs itself when a build file or a test
// changed, else the include check of the library the edited file belongs to.
QString stepFor(const QList<Edit> &edits)
{
    for (const Edit &edit : edits)
        if (edit.file.endsWith(QLatin1String("CMakeLists.txt")) || edit.file.startsWith(QLatin1String("cmake/"))
            || edit.file.startsWith(QLatin1String("tests/")))
            return QStringLiteral("build.ninja");
    return libraryOf(edits.first().file) + QStringLiteral("_includes");
}

// <edits> tried on <copy> by building only the step that checks them.
Trial checkedOn(TreeCopy &copy, const QList<Edit> &edits)
{
    return copy.change(edits, stepFor(edits));
}

// What <tried>'s builds compiled or linked for no file it edited: a change costs the build of
// what it changed, never a library built again, unless it changed how its folder builds; the
// build before it finds the copy up to date, each change undone without building. Switching the copy to the other kind of libraries links them all again, and
// compiles nothing more.
QStringList workBeyond(const Tried &tried)
{
    QStringList made;
    QStringList folders;
    for (const QString &file : tried.touched) {
        const QString library = libraryOf(file);
        made << QStringLiteral("/layers/units/%1/%2.o").arg(library, QFileInfo(file).fileName())
             << QStringLiteral("/lib%1.a").arg(library) << QStringLiteral("/lib%1.so").arg(library);
        if (file.startsWith(QLatin1String("src/")) && file.endsWith(QLatin1String("/CMakeLists.txt")))
            folders << QStringLiteral(" %1/CMakeFiles/").arg(QFileInfo(file).path());
    }
    static const QRegularExpression step(QStringLiteral("^\\[\\d+/\\d+\\] (Building|Linking) .*$"),
                                         QRegularExpression::MultilineOption);
    QStringList beyond;
    for (const BuildResult *built : {&tried.switched, &tried.before, &tried.after})
        for (auto it = step.globalMatch(built->output); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString line = match.captured(0);
            if (built == &tried.switched && match.captured(1) == QLatin1String("Linking"))
                continue;
            if (std::none_of(made.cbegin(), made.cend(), [&line](const QString &end) { return line.endsWith(end); })
                && std::none_of(folders.cbegin(), folders.cend(), [&line](const QString &in) { return line.contains(in); }))
                beyond.append(line);
        }
    return beyond;
}

// Fails the test when the change could not be tried or its builds did more than it asked for.
void verifyTried(const Tried &tried)
{
    QVERIFY2(tried.mishap.isEmpty(), qPrintable(tried.mishap));
    const QStringList beyond = workBeyond(tried);
    QVERIFY2(beyond.isEmpty(), qPrintable(QStringLiteral("built past the change:\n") + beyond.join(u'\n')));
}

// The tree built clean, and the build with the change refused it, saying <refusal>.
void verifyRefused(const Trial &trial, const QString &refusal)
{
    const Tried tried = trial.get();
    verifyTried(tried);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(tried.before.passed, qPrintable(tried.before.output));
    QVERIFY2(!tried.after.passed, "the change was not refused");
    QVERIFY2(tried.after.output.simplified().contains(refusal), qPrintable(tried.after.output));
}

// The build with the change passed.
void verifyPassed(const Trial &trial)
{
    const Tried tried = trial.get();
    verifyTried(tried);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(tried.after.passed, qPrintable(tried.after.output));
}

} // namespace

void LayerFaultsTest::initTestCase()
{
    const QStringList files = filesConfiguringReads(QStringLiteral(FINORA_SOURCE_DIR));
    if (files.isEmpty())
        QSKIP("the source tree is not a git checkout");
    const QStringList layers{QStringLiteral("finora_layers")};
    const QStringList window{QStringLiteral("finora_session")};
    m_static = std::make_unique<TreeCopy>(files, false, layers);
    // Only configured: its changes are refused by configuring.
    m_shared = std::make_unique<TreeCopy>(files, true, QStringList());
    m_window = std::make_unique<TreeCopy>(files, false, window);
    queueFaults();
    queueSkipped();
    queueCalling();
    queueReading();
    m_ownHelper = windowChange(
        false, {{QStringLiteral("src/session/Utilities.cpp"), {},
                 QStringLiteral("extern \"C\" int SQLStyleAmount(int cents) { return cents; }")},
                {QStringLiteral("src/session/Presenter.cpp"), {},
                 QStringLiteral("extern \"C\" int SQLStyleAmount(int);\nint styledAmount(int c) { return SQLStyleAmount(c); }")}});
    m_ownPrecompiled = windowChange(false, {{QStringLiteral("src/session/CMakeLists.txt"), {},
                                             QStringLiteral("target_precompile_headers(finora_session PRIVATE <QWidget>)")}});
}

void LayerFaultsTest::addRows(const Table &table)
{
    QTest::addColumn<Trial>("trial");
    QTest::addColumn<QString>("refusal");
    for (const Row &row : table.rows)
        QTest::newRow(row.name.constData()) << row.trial << row.refusal;
}

void LayerFaultsTest::cleanupTestCase()
{
    m_static.reset();
    m_shared.reset();
    m_window.reset();
}

// A change to the window library finora_session, tried by building it static or shared.
Trial LayerFaultsTest::windowChange(bool shared, const QList<Edit> &edits)
{
    return m_window->change(edits, QStringLiteral("finora_session"), shared);
}

void LayerFaultsTest::queueFaults()
{
    const QString coreCMake = QStringLiteral("src/payment/core/CMakeLists.txt");
    const QString coreSource = QStringLiteral("src/payment/core/PaymentDocument.cpp");
    const QString windowSource = QStringLiteral("src/payment/frm报销清单.cpp");
    // A line appended to a file, tried on the static copy.
    const auto appended = [this](const QString &file, const QString &line) {
        return checkedOn(*m_static, {{file, {}, line}});
    };
    m_faults.newRow("a widget module linked after the fact")
        << appended(coreCMake, QStringLiteral("target_link_libraries(finora_payment_core PUBLIC Qt6::Widgets)"))
        << QStringLiteral("finora_payment_core links Qt6::Widgets, which its finora_library() in src/payment/core/CMakeLists.txt does not list");
    m_faults.newRow("a window library linked after the fact")
        << appended(coreCMake, QStringLiteral("target_link_libraries(finora_payment_core PRIVATE finora_ui)"))
        << QStringLiteral("finora_payment_core links finora_ui, which its finora_library() in src/payment/core/CMakeLists.txt does not list");
    m_faults.newRow("a Qt module reached only through another library")
        << appended(coreSource, QStringLiteral("#include <QPainter>"))
        << QStringLiteral("payment/core/PaymentDocument.cpp includes <QPainter> of Qt6::Gui, which finora_payment_core does not link");
    m_faults.newRow("a widget module's header")
        << appended(coreSource, QStringLiteral("#include <QtWidgets/QWidget>"))
        << QStringLiteral("includes <QtWidgets/QWidget> of Qt6::Widgets, which finora_payment_core does not link");
    m_faults.newRow("a header named through ..")
        << appended(coreSource, QStringLiteral("#include \"../../ui/GridFormat.h\""))
        << QStringLiteral("payment/core/PaymentDocument.cpp includes \"../../ui/GridFormat.h\": name a header from src/, without \"..\"");
    m_faults.newRow("a library not linked")
        << appended(coreSource, QStringLiteral("#include \"ui/GridFormat.h\""))
        << QStringLiteral("includes \"ui/GridFormat.h\" of finora_ui, which finora_payment_core does not link");
    m_faults.newRow("a header of a folder that is not there")
        << appended(coreSource, QStringLiteral("#include \"payment/PaymentDocument.h\""))
        << QStringLiteral("includes \"payment/PaymentDocument.h\", which no library lists");
    m_faults.newRow("another library's header by its bare name")
        << appended(windowSource, QStringLiteral("#include \"GridFormat.h\""))
        << QStringLiteral("includes \"GridFormat.h\", which no library lists");

    // A window leaves the database to its documents.
    m_faults.newRow("the connection used in a window")
        << appended(windowSource, QStringLiteral("#include \"session/core/DbConnection.h\"\n"
                                                 "static void wipe() { DBConnection().execute(\"DELETE FROM 报销单 WHERE 1=1\"); }"))
        << QStringLiteral("payment/frm报销清单.cpp of the window library finora_payment reaches db/Connection.h "
                          "through session/core/DbConnection.h");
    m_faults.newRow("the connection through an include with a comment inside")
        << appended(windowSource, QStringLiteral("# /* the desk's */ include \"session/core/DbConnection.h\""))
        << QStringLiteral("payment/frm报销清单.cpp of the window library finora_payment reaches db/Connection.h "
                          "through session/core/DbConnection.h");
    m_faults.newRow("a Qt Sql header in a window")
        << appended(windowSource, QStringLiteral("#include <QSqlQuery>\nstatic QSqlQuery *query;"))
        << QStringLiteral("payment/frm报销清单.cpp of the window library finora_payment includes <QSqlQuery>");
    for (const QString &header : {QStringLiteral("sqlite3.h"), QStringLiteral("sqlite3ext.h"), QStringLiteral("sql.h"),
                                  QStringLiteral("sqlext.h")})
        m_faults.newRow(qPrintable(QStringLiteral("a database engine's own <%1> in a window").arg(header)))
            << appended(windowSource, QStringLiteral("#include <%1>").arg(header))
            << QStringLiteral("payment/frm报销清单.cpp of the window library finora_payment includes <%1>").arg(header);
    m_faults.newRow("record sets in a window")
        << appended(windowSource, QStringLiteral("#include \"db/Recordset.h\""))
        << QStringLiteral("payment/frm报销清单.cpp of the window library finora_payment includes db/Recordset.h");
    m_faults.newRow("the connection reached through a window's header")
        << appended(QStringLiteral("src/upload/frm财务凭证上传New.h"), QStringLiteral("#include \"session/core/DbConnection.h\""))
        << QStringLiteral("upload/frm财务凭证上传New.cpp of the window library finora_upload reaches db/Connection.h "
                          "through upload/frm财务凭证上传New.h, session/core/DbConnection.h");

    // Spellings the compiler reads as an include and a plain reading of the lines would not.
    m_faults.newRow("a Qt header by its file name")
        << appended(coreSource, QStringLiteral("#include <qwidget.h>"))
        << QStringLiteral("payment/core/PaymentDocument.cpp includes <qwidget.h> of Qt6::Widgets, which finora_payment_core does not link");
    m_faults.newRow("a comment inside the include")
        << appended(coreSource, QStringLiteral("# /* the widgets */ include /* too */ <QWidget>"))
        << QStringLiteral("payment/core/PaymentDocument.cpp includes <QWidget> of Qt6::Widgets, which finora_payment_core does not link");
    m_faults.newRow("an include through a macro")
        << appended(coreSource, QStringLiteral("#define FINORA_WIDGET <QWidget>\n#include FINORA_WIDGET"))
        << QStringLiteral("payment/core/PaymentDocument.cpp of finora_payment_core includes through a macro (#include FINORA_WIDGET): name the header itself");
    m_faults.newRow("an include no header can be read from")
        << appended(coreSource, QStringLiteral("#include (QWidget)"))
        << QStringLiteral("payment/core/PaymentDocument.cpp of finora_payment_core: cannot read this line (#include (QWidget))");
    const QString widgetRefusal = QStringLiteral(
        "payment/core/PaymentDocument.cpp includes <QWidget> of Qt6::Widgets, which finora_payment_core does not link");
    m_faults.newRow("an include split by a backslash")
        << appended(coreSource, QStringLiteral("#inc\\\nlude <QWidget>")) << widgetRefusal;
    m_faults.newRow("a backslash and a blank ending a line of an include")
        << appended(coreSource, QStringLiteral("#include \\ \n<QWidget>")) << widgetRefusal;
    m_faults.newRow("an include split by a comment")
        << appended(coreSource, QStringLiteral("#include /* the\nwidgets */ <QWidget>")) << widgetRefusal;
    m_faults.newRow("a comment before the include")
        << appended(coreSource, QStringLiteral("/* the widgets */ #include <QWidget>")) << widgetRefusal;
    m_faults.newRow("a comment closing on the include's line")
        << appended(coreSource, QStringLiteral("/* the\nwidgets */ #include <QWidget>")) << widgetRefusal;
    m_faults.newRow("a comment's marks inside strings")
        << appended(coreSource, QStringLiteral("static const char *kOpen = \"/*\";\n#include <QWidget>\nstatic const char *kClose = \"*/\";"))
        << widgetRefusal;
    m_faults.newRow("a string after a raw string with a delimiter")
        << appended(coreSource, QStringLiteral("static const char *kRaw = R\"x(\")x\" \"/*\";\n#include <QWidget>\n"
                                               "static const char *kClose = \"*/\";"))
        << widgetRefusal;
    // A raw string's delimiter may hold any character but blanks, parentheses and a backslash.
    m_faults.newRow("a raw string whose delimiter holds [")
        << appended(coreSource, QStringLiteral("static const char *kRaw = R\"[(x)[\";\n#include <QWidget>\n"))
        << widgetRefusal;
    m_faults.newRow("a raw string whose delimiter holds ], with a comment's mark inside")
        << appended(coreSource, QStringLiteral("static const char *kRaw = R\"](a\"/*)]\";\n#include <QWidget>\n"
                                               "static const char *kClose = \"*/\";"))
        << widgetRefusal;
    m_faults.newRow("a quote in a number before a string")
        << appended(coreSource, QStringLiteral("static const int kMany = 1'000; static const char *kOpen = \"'/*\";\n"
                                               "#include <QWidget>\nstatic const char *kClose = \"*/\";"))
        << widgetRefusal;
    // The compiler takes a CR alone as a line's end, and reads past a NUL byte.
    m_faults.newRow("lines ended by a CR alone")
        << appended(windowSource, QStringLiteral("// a note\r#include \"db/DbError.h\"\r"))
        << QStringLiteral("payment/frm报销清单.cpp includes \"db/DbError.h\" of finora_db, which finora_payment does not link");
    m_faults.newRow("a NUL byte in a comment")
        << appended(windowSource, QStringLiteral("// a note ") + QChar(0) + QStringLiteral(" read past\n#include \"db/DbError.h\""))
        << QStringLiteral("payment/frm报销清单.cpp of finora_payment holds a NUL byte, past which the check cannot read");
    m_faults.newRow("a header by its absolute path")
        << appended(coreSource, QStringLiteral("#include <%1/src/ui/GridFormat.h>").arg(m_static->path()))
        << QStringLiteral("/src/ui/GridFormat.h>: name a header from src/, not by its absolute path");
    m_faults.newRow("a header from the include folder's own .")
        << appended(coreSource, QStringLiteral("#include <./ui/GridFormat.h>"))
        << QStringLiteral("payment/core/PaymentDocument.cpp includes <./ui/GridFormat.h>: name a header from src/, without \".\"");

    // A source edited after the tree was configured: the next build checks it.
    m_faults.newRow("a library linked only through another, included after configuring")
        << appended(windowSource, QStringLiteral("#include \"db/DbError.h\""))
        << QStringLiteral("payment/frm报销清单.cpp includes \"db/DbError.h\" of finora_db, which finora_payment does not link");
    m_faults.newRow("a test including a header no library lists")
        << appended(QStringLiteral("tests/layers/tst_layerfaults.cpp"), QStringLiteral("#include \"payment/Nothing.h\""))
        << QStringLiteral("includes payment/Nothing.h, which no library lists");
    m_faults.newRow("a header named from the window's own folder")
        << appended(windowSource, QStringLiteral("#include \"core/PaymentDocument.h\""))
        << QStringLiteral("payment/frm报销清单.cpp includes \"core/PaymentDocument.h\" of finora_payment_core from its own folder: name it payment/core/PaymentDocument.h");

    // A cycle, static (the default, and the benches' release build) and shared.
    const QList<Edit> coreCycle{
        {QStringLiteral("src/common/core/CMakeLists.txt"), QStringLiteral("LINKS finora_base finora_db"),
         QStringLiteral("LINKS finora_base finora_db finora_payment_core")},
        {QStringLiteral("src/common/core/BillStatus.cpp"), {}, QStringLiteral("#include \"payment/core/PaymentPage.h\"")}};
    const QString coreCycleRefusal = QStringLiteral(
        "common/core/BillStatus.cpp includes \"payment/core/PaymentPage.h\" of finora_payment_core, which links finora_common_core: a cycle");
    m_faults.newRow("two core libraries in a cycle, static") << checkedOn(*m_static, coreCycle) << coreCycleRefusal;
    m_faults.newRow("two core libraries in a cycle, shared") << checkedOn(*m_shared, coreCycle) << coreCycleRefusal;
    const QList<Edit> windowCycle{
        {QStringLiteral("src/voucherprint/CMakeLists.txt"), QStringLiteral("LINKS finora_common"),
         QStringLiteral("LINKS finora_common finora_payment")},
        {QStringLiteral("src/voucherprint/VoucherWindow.cpp"), {}, QStringLiteral("#include \"payment/ClaimPageGrid.h\"")}};
    const QString windowCycleRefusal = QStringLiteral(
        "voucherprint/VoucherWindow.cpp includes \"payment/ClaimPageGrid.h\" of finora_payment, which links finora_voucherprint: a cycle");
    m_faults.newRow("two window libraries in a cycle, static") << checkedOn(*m_static, windowCycle) << windowCycleRefusal;
    m_faults.newRow("two window libraries in a cycle, shared") << checkedOn(*m_shared, windowCycle) << windowCycleRefusal;
    const QList<Edit> longCycle{
        {QStringLiteral("src/files/CMakeLists.txt"), QStringLiteral("LINKS"), QStringLiteral("LINKS finora_session")},
        {QStringLiteral("src/files/AnsiTextFile.cpp"), {}, QStringLiteral("#include \"session/Presenter.h\"")}};
    m_faults.newRow("a cycle through three libraries, shared")
        << checkedOn(*m_shared, longCycle)
        << QStringLiteral("files/AnsiTextFile.cpp includes \"session/Presenter.h\" of finora_session, which links "
                          "finora_ui, which links finora_files: a cycle");
}

void LayerFaultsTest::faultIsRefused_data()
{
    addRows(m_faults);
}

void LayerFaultsTest::faultIsRefused()
{
    QFETCH(Trial, trial);
    QFETCH(QString, refusal);

    verifyRefused(trial, refusal);
}

// Lines the compiler never reads as an include.
void LayerFaultsTest::queueSkipped()
{
    const auto tried = [this](const QString &text) {
        return checkedOn(*m_static, {{QStringLiteral("src/payment/core/PaymentDocument.cpp"), {}, text}});
    };
    m_skipped.newRow("an include under #if 0") << tried(QStringLiteral("#if 0\n#include <QWidget>\n#endif"));
    m_skipped.newRow("an include in a block comment") << tried(QStringLiteral("/* was:\n#include <QWidget>\n*/"));
    m_skipped.newRow("an include in a raw string with a delimiter")
        << tried(QStringLiteral("static const char *kText = R\"x(\n#include <QWidget>\n)\" )x\";"));
}

void LayerFaultsTest::textTheCompilerSkipsPasses_data()
{
    addRows(m_skipped);
}

void LayerFaultsTest::textTheCompilerSkipsPasses()
{
    QFETCH(Trial, trial);

    verifyPassed(trial);
}

// A window that declares what it may not call (the program's connection, an engine's C function)
// passes every include check; its object still calls it, and the library itself does not link, so
// nothing that links it is built either.
void LayerFaultsTest::queueCalling()
{
    const auto tried = [this](bool shared, const QString &text) {
        return windowChange(shared, {{QStringLiteral("src/session/Utilities.cpp"), {}, text}});
    };
    // Calls that touch nothing of each other's, tried in one build: the check names each it finds,
    // and each row looks for its own.
    const QString connectionCall = QStringLiteral("class Connection;\nConnection &DBConnection();\n"
                                                  "Connection &handMadeConnection() { return DBConnection(); }");
    // A static build would resolve the engine's call at the program's link; a shared one at none.
    const QString engineCall = QStringLiteral("extern \"C\" int sqlite3_close(struct sqlite3 *);\n"
                                              "int closeBehindTheDocuments(struct sqlite3 *db) { return sqlite3_close(db); }");
    const QString odbcCall = QStringLiteral("extern \"C\" short SQLExecDirectW(void *, unsigned short *, int);\n"
                                            "short runBehindTheDocuments(void *s, unsigned short *t) { return SQLExecDirectW(s, t, -3); }");
    const Trial staticCalls = tried(false, connectionCall + u'\n' + engineCall + u'\n' + odbcCall);
    m_calling.newRow("the program's connection")
        << staticCalls
        << QStringLiteral("session/Utilities.cpp of the window library finora_session calls DBConnection(): "
                          "a window leaves the database to its documents");
    const QString engineRefusal = QStringLiteral("session/Utilities.cpp of the window library finora_session calls the "
                                                 "database engine's sqlite3_close(): a window leaves the database to its "
                                                 "documents");
    m_calling.newRow("SQLite's own API, static") << staticCalls << engineRefusal;
    // A definition of the window's own stands in for the program's or the engine's. The shared
    // rows share one build: the copy switches its libraries' kind for it.
    const Trial sharedCalls = tried(
        true, engineCall + QStringLiteral("\nextern \"C\" int sqlite3_exec(struct sqlite3 *, const char *, "
                                          "int (*)(void *, int, char **, char **), void *, char **) { return 0; }"));
    m_calling.newRow("SQLite's own API, shared") << sharedCalls << engineRefusal;
    m_calling.newRow("a window's own sqlite3_exec, shared")
        << sharedCalls
        << QStringLiteral("session/Utilities.cpp of the window library finora_session defines the database engine's "
                          "sqlite3_exec(): a window leaves the database to its documents");
    // A sibling's call bound to a window's own definition: a weak one, and a file-local one that
    // leaves the sibling's call to the engine; tried in one build.
    const Trial siblingCalls = windowChange(
        false, {{QStringLiteral("src/session/Utilities.cpp"), {},
                 QStringLiteral("class Connection;\nstatic Connection *g_none;\n"
                                "__attribute__((weak)) Connection &DBConnection() { return *g_none; }\n"
                                "extern \"C\" { [[gnu::used]] static int sqlite3_close(struct sqlite3 *) { return 0; } }")},
                {QStringLiteral("src/session/Presenter.cpp"), {},
                 QStringLiteral("class Connection;\nConnection &DBConnection();\n"
                                "Connection &throughTheSibling() { return DBConnection(); }\n"
                                "extern \"C\" int sqlite3_close(struct sqlite3 *);\n"
                                "int closeThroughTheSibling(struct sqlite3 *db) { return sqlite3_close(db); }")}});
    m_calling.newRow("a weak DBConnection() beside a sibling's call")
        << siblingCalls
        << QStringLiteral("session/Utilities.cpp of the window library finora_session defines DBConnection(): "
                          "a window leaves the database to its documents");
    m_calling.newRow("a file-local sqlite3_close beside a sibling's call, static")
        << siblingCalls
        << QString(engineRefusal).replace(QStringLiteral("session/Utilities.cpp"), QStringLiteral("session/Presenter.cpp"));
    // Objects another target compiled, put among the library's own: the link takes them too.
    const QString probe = QStringLiteral(
        "file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/Probe.cpp \"class Connection;\\nConnection &DBConnection();\\n"
        "Connection &wipeClaims() { return DBConnection(); }\\n\")\n"
        "add_library(session_probe OBJECT ${CMAKE_CURRENT_BINARY_DIR}/Probe.cpp)\n"
        "target_sources(finora_session PRIVATE $<TARGET_OBJECTS:session_probe>)\n");
    const QString sessionCMake = QStringLiteral("src/session/CMakeLists.txt");
    m_calling.newRow("another target's objects")
        << windowChange(false, {{sessionCMake, {}, probe}})
        << QStringLiteral("finora_session links Probe.cpp.o, which another target compiled without the list of the headers "
                          "it read: a window library links the objects of its own sources");
    m_calling.newRow("another target's objects, compiled as a window's")
        << windowChange(false, {{sessionCMake, {},
                                 probe + QStringLiteral("set_property(TARGET session_probe PROPERTY CXX_COMPILER_LAUNCHER "
                                                        "/bin/sh ${CMAKE_SOURCE_DIR}/cmake/keep-headers.sh)")}})
        << QStringLiteral("session/Probe.cpp of the window library finora_session calls DBConnection(): "
                          "a window leaves the database to its documents");
    m_calling.newRow("ODBC's own API")
        << staticCalls
        << QStringLiteral("session/Utilities.cpp of the window library finora_session calls the database engine's "
                          "SQLExecDirectW(): a window leaves the database to its documents");
}

void LayerFaultsTest::windowCallingPastItsIncludesIsRefused_data()
{
    addRows(m_calling);
}

// An include the check's reading of the text misses, the compiler reads: its list of the headers
// each object read is checked too.
void LayerFaultsTest::queueReading()
{
    // A line join inside a raw string is no join: its closing, split by one, does not close it.
    // Both hidden the same way, tried in one build: the check names each.
    const Trial hidden = windowChange(false, {{QStringLiteral("src/session/Utilities.cpp"), {},
                                               QStringLiteral("static const char *kRaw = R\"x(a)x\\\n\" /* )x\";\n"
                                                              "#include \"db/DbError.h\"\n#include <sqlite3.h>\n// */\n"
                                                              "const char *rawText() { return kRaw; }")}});
    m_reading.newRow("a header of ours behind a raw string whose closing is split")
        << hidden
        << QStringLiteral("session/Utilities.cpp of the window library finora_session reads db/DbError.h as compiled, "
                          "which its includes as the check read them do not reach: write the include plainly");
    m_reading.newRow("an engine's header behind a raw string whose closing is split")
        << hidden
        << QStringLiteral("session/Utilities.cpp of the window library finora_session reads <sqlite3.h> as compiled: "
                          "a window leaves the database to its documents");

    // A file the library lists may be a link to a file it may not read: one to another library's
    // header, one to an engine's, tried in one build.
    const Trial linked = windowChange(
        false, {{QStringLiteral("src/session/CMakeLists.txt"), QStringLiteral("WindowHost.h"),
                 QStringLiteral("WindowHost.h Shortcut.h Hotkey.h")},
                {QStringLiteral("src/session/Shortcut.h"), {}, {}, QStringLiteral("../db/DbError.h")},
                {QStringLiteral("src/session/Hotkey.h"), {}, {}, QStringLiteral("/usr/include/sqlite3.h")},
                {QStringLiteral("src/session/Utilities.cpp"), {}, QStringLiteral("#include \"Shortcut.h\"\n#include \"Hotkey.h\"")}});
    m_reading.newRow("a window's own header linked to another library's")
        << linked
        << QStringLiteral("session/Utilities.cpp of the window library finora_session reads db/DbError.h as compiled, "
                          "which its includes as the check read them do not reach: write the include plainly");
    m_reading.newRow("a window's own header linked to an engine's")
        << linked
        << QStringLiteral("session/Utilities.cpp of the window library finora_session reads <sqlite3.h> as compiled: "
                          "a window leaves the database to its documents");
    // What a precompiled header read, its objects read too.
    m_reading.newRow("an engine's header precompiled")
        << windowChange(false, {{QStringLiteral("src/session/CMakeLists.txt"), {},
                                 QStringLiteral("target_precompile_headers(finora_session PRIVATE <sqlite3.h>)")}})
        << QStringLiteral("session/Utilities.cpp of the window library finora_session reads <sqlite3.h> as compiled: "
                          "a window leaves the database to its documents");
}

void LayerFaultsTest::windowReadingPastItsIncludesIsRefused_data()
{
    addRows(m_reading);
}

void LayerFaultsTest::windowReadingPastItsIncludesIsRefused()
{
    QFETCH(Trial, trial);
    QFETCH(QString, refusal);

    verifyRefused(trial, refusal);
}

// A helper of the window library's own, named as an engine's functions are, and defined in a
// sibling file of the one that calls it: no engine is called.
void LayerFaultsTest::windowsOwnHelperNamedLikeAnEngineCallPasses()
{
    verifyPassed(m_ownHelper);
}

// A precompiled header of the window library's own, of a widget module's header.
void LayerFaultsTest::windowsOwnPrecompiledHeaderPasses()
{
    verifyPassed(m_ownPrecompiled);
}

void LayerFaultsTest::windowCallingPastItsIncludesIsRefused()
{
    QFETCH(Trial, trial);
    QFETCH(QString, refusal);

    verifyRefused(trial, refusal);
}

QTEST_GUILESS_MAIN(LayerFaultsTest)
#include "tst_layerfaults.moc"
