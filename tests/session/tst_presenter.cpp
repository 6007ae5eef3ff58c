#include "session/Presenter.h"
#include "support/TestResponder.h"

#include <QApplication>
#include <QTest>

using Dialogs::Icon;

class tst_Presenter : public QObject
{
    Q_OBJECT
private slots:
    void outcomes_data();
    void outcomes();
    void hourglassIsRestoredOnFailure();
};

void tst_Presenter::outcomes_data()
{
    QTest::addColumn<int>("kind"); // 0 done, 1 refused, 2 failure thrown, 3 a sum beyond Money's range
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::newRow("done") << 0 << 0 << true << "" << "" << 0;
    QTest::newRow("refused") << 1 << 0 << false << "请选择部门" << "系统提示" << int(Icon::Warning);
    QTest::newRow("failure, description") << 2 << int(Presenter::FailureForm::Description) << false << "磁盘已满"
                                          << Dialogs::programTitle() << int(Icon::None);
    QTest::newRow("failure, informed description") << 2 << int(Presenter::FailureForm::InformedDescription) << false
                                                   << "磁盘已满" << Dialogs::programTitle() << int(Icon::Information);
    QTest::newRow("failure, numbered hint") << 2 << int(Presenter::FailureForm::NumberedHint) << false
                                            << "错误号：19\n错误描述：磁盘已满" << "提示" << int(Icon::Information);
    QTest::newRow("failure, coded system hint") << 2 << int(Presenter::FailureForm::CodedSystemHint) << false
                                                << "错误码: 19 错误描述: 磁盘已满" << "系统提示" << int(Icon::Information);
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
    TestResponder responder;
    const bool result = Presenter::run(
        [kind]() -> Outcome {
            if (kind == 1)
                return Outcome::refused(QStringLiteral("请选择部门"), Icon::Warning, QStringLiteral("系统提示"));
            if (kind == 2)
                throw DbError(19, QStringLiteral("磁盘已满"));
            if (kind == 3) {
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
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(tst_Presenter)
#include "tst_presenter.moc"
