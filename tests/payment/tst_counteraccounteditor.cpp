#include "common/core/CounterAccounts.h"
#include "payment/core/CounterAccountEditor.h"
#include "session/core/DbConnection.h"
#include "support/PatientWaits.h"
#include "support/LockHolder.h"
#include "support/StatementLog.h"
#include "support/TestDatabase.h"

#include <QTest>

// Desks adding counter-accounts at the same moment: each account is stored once.
class tst_CounterAccountEditor : public QObject
{
    Q_OBJECT
private slots:
    void addingWhileAnotherDeskAdds_data();
    void addingWhileAnotherDeskAdds();
    void textPastItsColumnIsRefused_data();
    void textPastItsColumnIsRefused();
};

void tst_CounterAccountEditor::addingWhileAnotherDeskAdds_data()
{
    QTest::addColumn<QString>("otherName");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("the same account") << "工商银行" << true << QStringList{"1002 工商银行"};
    QTest::newRow("another account") << "建设银行" << false << QStringList{"1002 工商银行", "1002 建设银行"};
}

// The other desk has added its account, uncommitted, when this desk saves: this desk's check waits
// for it and sees its row.
void tst_CounterAccountEditor::addingWhileAnotherDeskAdds()
{
    QFETCH(QString, otherName);
    QFETCH(bool, refused);
    QFETCH(QStringList, stored);
    TestDatabase db;
    QVERIFY(db.connect());
    CounterAccountEditor editor(DBConnection());
    QVERIFY(editor.list().isDone());
    editor.setAdding(true);

    const PatientWaits patience; // the other desk lets go in a moment, however long that is here
    LockHolder otherDesk(db.file(), LockHolder::Lock::Write,
                         QStringLiteral("INSERT INTO [用友银行存款科目] ([科目类别], [用友科目代号], [用友科目名称]) "
                                        "VALUES ('银行存款', '1002', '%1');")
                             .arg(otherName));
    QVERIFY(otherDesk.holds());
    otherDesk.commitAfter(300);
    Outcome outcome = Outcome::done();
    const QString sent = statementsSentBy(db.folder(), [&] {
        outcome = editor.save({QStringLiteral("银行存款"), QStringLiteral("1002"), QStringLiteral("工商银行")});
    });

    QCOMPARE(outcome.kind(), refused ? Outcome::Kind::Refused : Outcome::Kind::Done);
    if (refused)
        QCOMPARE(outcome.message().text, QStringLiteral("新增的\n科目代号【1002】\n科目名称【工商银行】\n已经存在，请重新输入！"));
    const auto items = [](const auto &accounts) {
        QStringList texts;
        for (const CounterAccounts::Account &account : accounts)
            texts << account.itemText();
        texts.sort();
        return texts;
    };
    QCOMPARE(items(CounterAccounts::all(DBConnection())), stored);
    QCOMPARE(items(editor.accounts()), stored); // refused too: the list shows the other desk's account
    // On SQL Server the check holds its lock on the code and name until the insert commits.
    const qsizetype begin = sent.indexOf(QStringLiteral("BEGIN TRANSACTION"));
    const qsizetype check = sent.indexOf(QStringLiteral("FROM [用友银行存款科目] WITH (UPDLOCK, HOLDLOCK) WHERE"));
    QVERIFY2(begin >= 0 && check > begin, qPrintable(sent));
}

void tst_CounterAccountEditor::textPastItsColumnIsRefused_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("code") << QString(31, u'1') << "工商银行"
                          << "科目代号最多只能有30个字，这里有31个字。本次没有保存任何数据，请缩短后再保存。";
    QTest::newRow("name") << "1002" << QString(101, u'行')
                          << "科目名称最多只能有100个字，这里有101个字。本次没有保存任何数据，请缩短后再保存。";
}

void tst_CounterAccountEditor::textPastItsColumnIsRefused()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    TestDatabase db;
    QVERIFY(db.connect());
    CounterAccountEditor editor(DBConnection());
    QVERIFY(editor.list().isDone());
    editor.setAdding(true);
    const Outcome outcome = editor.save({QStringLiteral("银行存款"), code, name});
    QCOMPARE(outcome.message().text, message);
    QVERIFY(CounterAccounts::all(DBConnection()).isEmpty());
}

QTEST_MAIN(tst_CounterAccountEditor)
#include "tst_counteraccounteditor.moc"
