/*
 * Checks what Presenter::run does with the outcome of a block of work: its return value, the box
 * shown, the hourglass cursor and the wording of failures. Most tests hand it a block that
 * succeeds, refuses or throws, with a TestResponder collecting the boxes. The cursor test goes
 * without one, so that a real dialog opens. The last test provokes genuine SQLite errors and makes
 * sure their text does not reach the user.
 */
#include "db/Connection.h"
#include "base/Money.h"
#include "session/Presenter.h"
#include "support/LockHolder.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using Dialogs::Icon;

class tst_Presenter : public QObject
{
    Q_OBJECT
private slots:
    void outcomes_data();
    void outcomes();
    void hourglassIsRestoredOnFailure();
    void hourglassLastsTheWholeBlock();
    void engineTextIsNeverShown_data();
    void engineTextIsNeverShown();
};

void tst_Presenter::outcomes_data()
{
    QTest::addColumn<int>("kind"); // 0 done, 1 refused, 2 failure thrown, 3 a sum beyond Money's range
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    // An empty text means that no box may appear; the title and icon of such a row are not looked
    // at.
    QTest::newRow("done") << 0 << 0 << true << "" << "" << 0;
    QTest::newRow("refused") << 1 << 0 << false << "请选择部门" << "系统提示" << int(Icon::Warning);
    // This form leaves out the number 19 that the error carries; the numbered and coded forms
    // below include it.
    QTest::newRow("failure, description") << 2 << int(Presenter::FailureForm::Description) << false << "磁盘已满"
                                          << Dialogs::programTitle() << int(Icon::None);
    QTest::newRow("failure, informed description") << 2 << int(Presenter::FailureForm::InformedDescription) << false
                                                   << "磁盘已满" << Dialogs::programTitle() << int(Icon::Information);
    QTest::newRow("failure, numbered hint") << 2 << int(Presenter::FailureForm::NumberedHint) << false
                                            << "错误号：19\n错误描述：磁盘已满" << "提示" << int(Icon::Information);
    QTest::newRow("failure, coded system hint") << 2 << int(Presenter::FailureForm::CodedSystemHint) << false
                                                << "错误码: 19 错误描述: 磁盘已满" << "系统提示" << int(Icon::Information);
    // Even in a form that shows numbers, an overflow is expected as its bare message, with no
    // error number or label around it.
    QTest::newRow("amount beyond the range") << 3 << int(Presenter::FailureForm::NumberedHint) << false
                                             << MoneyOverflow::message() << "提示" << int(Icon::Information);
}

void tst_Presenter::outcomes()
{
    QFETCH(int, kind);
    QFETCH(int, form);
    QFETCH(bool, done);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, icon);
    // Created before run() is called, so that it is there to receive a box opened during the call.
    TestResponder responder;
    const bool result = Presenter::run(
        [kind]() -> Outcome {
            if (kind == 1)
                return Outcome::refused(QStringLiteral("请选择部门"), Icon::Warning, QStringLiteral("系统提示"));
            if (kind == 2)
                throw DbError(19, QStringLiteral("磁盘已满"));
            if (kind == 3) {
                // The largest 64-bit value plus one unit cannot be held, so the addition must
                // throw. If it did not, the block would end in done() and the row would fail.
                Money sum = Money::fromUnits(std::numeric_limits<qint64>::max());
                sum += Money::fromUnits(1);
            }
            return Outcome::done();
        },
        nullptr, Presenter::FailureForm(form));
    QCOMPARE(result, done);
    if (text.isEmpty()) {
        QVERIFY(responder.messages.isEmpty());
        return;
    }
    QCOMPARE(responder.messages.size(), 1);
    QCOMPARE(responder.messages[0].text, text);
    QCOMPARE(responder.messages[0].title, title);
    QCOMPARE(int(responder.messages[0].icon), icon);
}

void tst_Presenter::hourglassIsRestoredOnFailure()
{
    TestResponder responder;
    Presenter::run([]() -> Outcome { throw DbError(1, QStringLiteral("x")); });
    // Polled and not checked once, because the cursor may still be set when run() returns and is
    // released when events are next processed.
    QTRY_VERIFY(!QApplication::overrideCursor()); // once the program waits for the user again
}

// Two reads with the rows shown between them, as a window lists page after page: the arrow never
// shows between them, and a box shown after them has the arrow.
void tst_Presenter::hourglassLastsTheWholeBlock()
{
    QList<bool> waiting;
    // Notes whether the wait cursor is showing at this moment; having no override cursor counts as
    // false.
    const auto note = [&] {
        const QCursor *cursor = QApplication::overrideCursor();
        waiting << (cursor && cursor->shape() == Qt::WaitCursor);
    };
    bool boxWithArrow = false;
    // Queued before the work starts, because the refusal opens a modal box that holds up run()
    // until it is closed. The timer fires inside that box's event loop.
    QTimer::singleShot(0, qApp, [&] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // Without a box nothing is recorded, and boxWithArrow stays false and fails the test.
        if (!box)
            return;
        // Gives the cursor up to a second to clear, handling events meanwhile.
        boxWithArrow = QTest::qWaitFor([] { return !QApplication::overrideCursor(); }, 1000);
        // Closes the box, so that run() can return and the test go on.
        box->done(0);
    });
    Presenter::run([&] {
        note();
        return Outcome::done();
    });
    note(); // the first page's rows shown
    Presenter::run([&] {
        note();
        return Outcome::refused(QStringLiteral("请选择部门"));
    });
    // One entry from inside each block and one from between them; a cursor released too early
    // would turn the middle one false.
    QCOMPARE(waiting, (QList<bool>{true, true, true}));
    QVERIFY(boxWithArrow);
    QVERIFY(!QApplication::overrideCursor());
}

void tst_Presenter::engineTextIsNeverShown_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("sentence");
    const QString taken = QStringLiteral("该编号已被其他用户使用，请重试。");
    const QString busy = QStringLiteral("数据库正忙(另一用户正在写入)，请稍后再试。");
    const QString failed = QStringLiteral("数据库操作失败，请稍后再试或与系统管理员联系。");
    using F = Presenter::FailureForm;
    // Six forms with three failures each make eighteen rows. The form's number goes into the row
    // name, so a failed row shows which form it was.
    for (const F form : {F::Description, F::InformedDescription, F::NumberedHint, F::NumberAndDescription,
                         F::CodedSystemHint, F::NumberedSystemHint}) {
        const QByteArray name = QByteArray::number(int(form));
        QTest::newRow("unique, form " + name) << "unique" << int(form) << taken;
        QTest::newRow("busy, form " + name) << "busy" << int(form) << busy;
        QTest::newRow("syntax, form " + name) << "syntax" << int(form) << failed;
    }
}

// Each failure as the engine reports it, from a real statement on a real file.
void tst_Presenter::engineTextIsNeverShown()
{
    QFETCH(QString, failure);
    QFETCH(int, form);
    QFETCH(QString, sentence);
    TestDatabase db;
    // The number is stored already and the index is unique, so the INSERT further down breaks the
    // constraint.
    db.exec(QStringLiteral("CREATE TABLE [记录] ([编号] TEXT); CREATE UNIQUE INDEX [UX_记录_编号] ON [记录] ([编号]);"
                           "INSERT INTO [记录] VALUES ('PL-00000001');"));
    // Shortened before opening, so the busy rows fail after about a tenth of a second. The setting
    // is static, so the usual wait is put back right after open().
    Connection::setBusyTimeout(std::chrono::milliseconds(100));
    Connection connection({Connection::Engine::Sqlite, {}, {}, {}, db.file(), {}});
    connection.open();
    Connection::setBusyTimeout(Connection::kBusyTimeout);
    // Declared outside the if, so that the write lock is held until the test ends and covers the
    // whole run() below.
    std::unique_ptr<LockHolder> other;
    if (failure == QLatin1String("busy"))
        other = std::make_unique<LockHolder>(db.file(), LockHolder::Lock::Write);
    // The syntax error: good T-SQL that SQLite cannot parse.
    const QString statement = failure == QLatin1String("syntax")
                                  ? QStringLiteral("SELECT [编号] FROM [记录] /* informs */ FOR XML PATH('')")
                                  : QStringLiteral("INSERT INTO [记录] ([编号]) VALUES ('PL-00000001')");
    QString engineText;
    TestResponder responder;
    Presenter::run(
        [&]() -> Outcome {
            try {
                // Opened inside the try, so that a lock met on beginning, on the statement or on
                // commit is caught in the same place.
                Transaction transaction(connection);
                connection.execute(statement);
                transaction.commit();
            } catch (const DbError &e) {
                // Keeps the engine's own words for the comparison, then passes the same error on
                // for Presenter to word.
                engineText = e.engineText();
                throw;
            }
            return Outcome::done();
        },
        nullptr, Presenter::FailureForm(form));
    QCOMPARE(responder.messages.size(), 1);
    const QString shown = responder.messages[0].text;
    // The engine text must not be empty, which shows that the engine itself reported the failure;
    // only then does its absence from the box mean anything.
    QVERIFY2(!engineText.isEmpty() && !shown.contains(engineText), qPrintable(shown));
    // The sentence is searched for, not compared whole, since some forms put a number and labels
    // around it. The pattern below allows digits and short letter pairs but no run of three Latin
    // letters, so the index prefix needs its own alternative.
    QVERIFY2(shown.contains(sentence), qPrintable(shown));
    // No English word of the engine, no constraint name.
    QVERIFY2(!shown.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}|UX_"))), qPrintable(shown));
}

QTEST_MAIN(tst_Presenter)
#include "tst_presenter.moc"
