#include "payment/core/PaymentDocument.h"
#include "payment/PaymentFileActions.h"
#include "files/AnsiTextFile.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "session/core/DbConnection.h"
#include "session/Presenter.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

// Departments 01 and 02 have accounts, 03 has none. Claims by voucher number:
// o202403000001 and ...02 of department 01, ...03 of 02, ...04 of 03, ...05 of the
// unknown department 99. The bank settings are 0301 (branch), 102 (code), 1100 (area).
class tst_PaymentFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pageFileNames_data();
    void pageFileNames();
    void fileNoProgramOpensIsSaid();
    void pageWritesNothing_data();
    void pageWritesNothing();
    void fileLines_data();
    void fileLines();
    void stopsTheFile_data();
    void stopsTheFile();
    void existingFileIsNotReplacedSilently_data();
    void existingFileIsNotReplacedSilently();
    void reissueBySlipId_data();
    void reissueBySlipId();
    void unwritableFolderIsReported();
    void fileIsTheUsersAlone_data();
    void fileIsTheUsersAlone();
    void databaseFailureWritesNothing();

private:
    void addSlip(int id, const QString &number, const QString &method, const QString &paid,
                 const QString &amount, const QString &lines);
    QStringList writtenFiles() const;

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
};

namespace {

// The window opened at 09:30:12 on 15 March 2024; its cash page's day as it opened.
const QDateTime kStamp(QDate(2024, 3, 15), QTime(9, 30, 12));
const QString kOwn = QString::fromLatin1(Settings::kOwnSection);

QString sp(int count)
{
    return QString(count, u' ');
}

QString rule()
{
    return QString(125, u'-');
}

QStringList chequeHeading(const QString &slipNumber)
{
    return {QStringLiteral("支票开票清单"), QString(), sp(79) + QStringLiteral("编号：") + slipNumber, rule(),
            QStringLiteral("单位") + sp(45) + QStringLiteral("用途") + sp(46) + sp(16) + QStringLiteral("金额") + sp(5)
                + QStringLiteral("支票编号"),
            rule()};
}

QByteArray gbkLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += AnsiTextFile::encode(line).value() + "\r\n";
    return bytes;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QString slipNumberOf(PaymentPage page)
{
    switch (page) {
    case PaymentPage::Cash: return QStringLiteral("现金-2024-00001");
    case PaymentPage::Cheque: return QStringLiteral("支票-2024-00001");
    case PaymentPage::OnlineBank: return QStringLiteral("网上银行-2024-00001");
    }
    return {};
}

QString methodOf(PaymentPage page)
{
    return slipNumberOf(page).section(u'-', 0, 0);
}

// What the slip browser's button does with a slip.
QString reissueShown(int slipId)
{
    const PaymentFiles::Written written = PaymentFiles::reissue(DBConnection(), slipId, PaymentFiles::desktop());
    Presenter::show(written.outcome, nullptr, Presenter::FailureForm::NumberAndDescription);
    return written.path;
}

// The payment window's file button, for the slip its page confirmed last.
QString latestSlipShown(PaymentPage page, const QString &slipNumber, const QDateTime &stamp)
{
    const PaymentFiles::Written written =
        PaymentFiles::latestSlipFile(DBConnection(), page, slipNumber, stamp, PaymentFiles::desktop());
    Presenter::show(written.outcome, nullptr, Presenter::FailureForm::NumberAndDescription);
    return written.path;
}

} // namespace

void tst_PaymentFiles::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_responder = std::make_unique<TestResponder>();
    m_db->exec(QStringLiteral(
        "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [帐号]) VALUES "
        "('01', '总公司', '6222000000000001'), ('02', '物业一部', '6222000000000002'), ('03', '保安部', NULL);"
        "INSERT INTO [报销单表] ([凭证编号], [部门代号]) VALUES ('o202403000001', '01'), ('o202403000002', '01'), "
        "('o202403000003', '02'), ('o202403000004', '03'), ('o202403000005', '99');"));
    Settings::setValue(kOwn, QStringLiteral("CashFileBankBranch"), QStringLiteral("0301"));
    Settings::setValue(kOwn, QStringLiteral("CashFileBankCode"), QStringLiteral("102"));
    Settings::setValue(kOwn, QStringLiteral("TransferFileAreaCode"), QStringLiteral("1100"));
    QVERIFY(m_db->connect());
}

void tst_PaymentFiles::cleanup()
{
    m_responder.reset();
    m_db.reset();
}

// `lines` are value tuples of (凭证编号, 银行, 卡号, 姓名, 单位, 金额, 用途), in slip-line order.
void tst_PaymentFiles::addSlip(int id, const QString &number, const QString &method, const QString &paid,
                               const QString &amount, const QString &lines)
{
    QString sql = QStringLiteral("INSERT INTO [报销支付确认单] ([ID], [报销支付单编号], [支付日期], [支付方式], [金额]) "
                                 "VALUES (%1, '%2', %3, '%4', %5);")
                      .arg(id)
                      .arg(number, paid.isEmpty() ? QStringLiteral("NULL") : u'\'' + paid + u'\'', method, amount);
    if (!lines.isEmpty()) {
        sql += QStringLiteral("INSERT INTO [报销支付确认清单] ([凭证编号], [银行], [卡号], [姓名], [单位], [金额], [用途]) "
                              "VALUES %1;"
                              "UPDATE [报销支付确认清单] SET [报销支付单编号] = '%2' WHERE [报销支付单编号] IS NULL;")
                   .arg(lines, number);
    }
    m_db->exec(sql);
}

QStringList tst_PaymentFiles::writtenFiles() const
{
    return QDir(ProgramFolder::path()).entryList({QStringLiteral("*.TXT")}, QDir::Files);
}

void tst_PaymentFiles::pageFileNames_data()
{
    QTest::addColumn<PaymentPage>("page");
    QTest::addColumn<QDate>("cashDay");
    QTest::addColumn<QString>("fileName");
    // The slips were paid on 1 March; every page's name takes the cash page's day at the time
    // of day the window was opened, whenever the file is written.
    const QDate opened = kStamp.date();
    const QDate dayBefore(2024, 3, 14);
    QTest::newRow("cash") << PaymentPage::Cash << opened << QStringLiteral("现金_20240315093012.TXT");
    QTest::newRow("cash, day moved") << PaymentPage::Cash << dayBefore << QStringLiteral("现金_20240314093012.TXT");
    QTest::newRow("cheque") << PaymentPage::Cheque << opened << QStringLiteral("支票_20240315093012.TXT");
    QTest::newRow("cheque, cash day moved") << PaymentPage::Cheque << dayBefore << QStringLiteral("支票_20240314093012.TXT");
    QTest::newRow("online bank") << PaymentPage::OnlineBank << opened << QStringLiteral("转账_20240315093012.TXT");
    QTest::newRow("online bank, cash day moved") << PaymentPage::OnlineBank << dayBefore
                                                 << QStringLiteral("转账_20240314093012.TXT");
}

void tst_PaymentFiles::pageFileNames()
{
    QFETCH(PaymentPage, page);
    QFETCH(QDate, cashDay);
    QFETCH(QString, fileName);
    addSlip(1, slipNumberOf(page), methodOf(page), QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("0"), {});
    PaymentDocument document(DBConnection());
    document.setOpenedAt(kStamp);
    const QString path = latestSlipShown(page, slipNumberOf(page), document.atOpeningTime(cashDay));
    QCOMPARE(path, ProgramFolder::filePath(fileName));
    QCOMPARE(writtenFiles(), QStringList{fileName});
    QCOMPARE(m_responder->opened, QStringList{path});
    QCOMPARE(m_responder->texts(), QStringList());
}

void tst_PaymentFiles::fileNoProgramOpensIsSaid()
{
    addSlip(1, slipNumberOf(PaymentPage::Cash), methodOf(PaymentPage::Cash), QStringLiteral("2024-03-01 08:00:00"),
            QStringLiteral("0"), {});
    m_responder->openSucceeds = false;
    const QString path = latestSlipShown(PaymentPage::Cash, slipNumberOf(PaymentPage::Cash), kStamp);
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(m_responder->texts(), QStringList{QStringLiteral("付款文件已保存，但无法用关联的程序打开: ") + path});
}

void tst_PaymentFiles::pageWritesNothing_data()
{
    QTest::addColumn<QString>("slipNumber");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("no slip confirmed yet") << QString() << QStringList();
    QTest::newRow("slip gone") << QStringLiteral("现金-2024-00009")
                               << QStringList{QStringLiteral("支付单已不存在，不能生成付款文件！")};
}

void tst_PaymentFiles::pageWritesNothing()
{
    QFETCH(QString, slipNumber);
    QFETCH(QStringList, messages);
    QCOMPARE(latestSlipShown(PaymentPage::Cash, slipNumber, kStamp), QString());
    QCOMPARE(m_responder->texts(), messages);
    QCOMPARE(writtenFiles(), QStringList());
    QCOMPARE(m_responder->opened, QStringList());
}

void tst_PaymentFiles::fileLines_data()
{
    QTest::addColumn<PaymentPage>("page");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("slipAmount");
    QTest::addColumn<QStringList>("expected");

    const QString cashTail = QStringLiteral("|0301|102");
    const QString chequeNumber = slipNumberOf(PaymentPage::Cheque);

    QTest::newRow("cash: a payee's lines of one department summed")
        << PaymentPage::Cash
        << "('o202403000001', '工商银行', '6217001', '张三', NULL, 1200, NULL), "
           "('o202403000002', '工商银行', '6217001', '张三', NULL, 34.5, NULL)"
        << "1234.5" << QStringList{QStringLiteral("1234.50|6222000000000001|6217001|张三") + cashTail};
    QTest::newRow("cash: 2.5 with two decimals")
        << PaymentPage::Cash << "('o202403000001', '工商银行', '6217001', '张三', NULL, 2.5, NULL)"
        << "2.5" << QStringList{QStringLiteral("2.50|6222000000000001|6217001|张三") + cashTail};
    QTest::newRow("cash: no account, no card, no name")
        << PaymentPage::Cash << "('o202403000004', NULL, NULL, NULL, NULL, 10, NULL)"
        << "10" << QStringList{QStringLiteral("10.00|********************|*******************|") + cashTail};
    QTest::newRow("cash: one payee, two department accounts")
        << PaymentPage::Cash
        << "('o202403000001', '工商银行', '6217001', '张三', NULL, 100, NULL), "
           "('o202403000003', '工商银行', '6217001', '张三', NULL, 50, NULL), "
           "('o202403000002', '工商银行', '6217001', '张三', NULL, 1, NULL)"
        << "151"
        << QStringList{QStringLiteral("101.00|6222000000000001|6217001|张三") + cashTail,
                       QStringLiteral("50.00|6222000000000002|6217001|张三") + cashTail};
    QTest::newRow("cash: payees in the order of their first line")
        << PaymentPage::Cash
        << "('o202403000001', '农业银行', '6228002', '李四', NULL, 5, NULL), "
           "('o202403000002', '工商银行', '6217001', '张三', NULL, 7, NULL), "
           "('o202403000001', '农业银行', '6228002', '李四', NULL, 0.25, NULL)"
        << "12.25"
        << QStringList{QStringLiteral("5.25|6222000000000001|6228002|李四") + cashTail,
                       QStringLiteral("7.00|6222000000000001|6217001|张三") + cashTail};
    QTest::newRow("cash: slip without lines") << PaymentPage::Cash << QString() << "0" << QStringList();

    QTest::newRow("transfer: 1200 and 34.5 in fen, a line per payee")
        << PaymentPage::OnlineBank
        << "('o202403000001', '建设银行', '4367001', NULL, '甲公司', 1200, NULL), "
           "('o202403000003', '中国银行', '4563002', NULL, '乙公司', 2.5, NULL), "
           "('o202403000002', '建设银行', '4367001', NULL, '甲公司', 34.5, NULL)"
        << "1237"
        << QStringList{QStringLiteral("001|总公司|6222000000000001|1100|4367001|甲公司||建设银行|||0|123450|01|********"),
                       QStringLiteral("001|物业一部|6222000000000002|1100|4563002|乙公司||中国银行|||0|250|01|********")};
    QTest::newRow("transfer: no account number, no department account, no bank")
        << PaymentPage::OnlineBank << "('o202403000004', NULL, NULL, NULL, '丙公司', 7.25, NULL)"
        << "7.25" << QStringList{QStringLiteral("001|保安部|********************|1100||丙公司|||||0|725|01|********")};

    QTest::newRow("cheque: 2.5 right-aligned; a line without a claim kept")
        << PaymentPage::Cheque << "(NULL, NULL, NULL, NULL, '甲公司', 2.5, NULL)"
        << "2.5" << chequeHeading(chequeNumber) + QStringList{QStringLiteral("甲公司") + sp(43) + sp(50) + sp(16) + "2.50", rule()};
    QTest::newRow("cheque: one payee stays two lines")
        << PaymentPage::Cheque
        << "('o202403000001', NULL, NULL, NULL, 'A|B', 100, '材料款'), "
           "('o202403000002', NULL, NULL, NULL, 'A|B', 20.5, NULL)"
        << "120.5"
        << chequeHeading(chequeNumber)
               + QStringList{"A|B" + sp(46) + QStringLiteral("材料款") + sp(44) + sp(14) + "100.00",
                             "A|B" + sp(46) + sp(50) + sp(15) + "20.50", rule()};
    QTest::newRow("cheque: a unit reaching column 50 pushes the purpose down")
        << PaymentPage::Cheque
        << "(NULL, NULL, NULL, NULL, '" + QString(25, QChar(u'单')) + "', 2.5, '材料款'), "
           "(NULL, NULL, NULL, NULL, '" + QString(49, u'A') + "', 1, '材料款')"
        << "3.5"
        << chequeHeading(chequeNumber)
               + QStringList{QString(25, QChar(u'单')), sp(49) + QStringLiteral("材料款") + sp(44) + sp(16) + "2.50",
                             QString(49, u'A') + QStringLiteral("材料款") + sp(44) + sp(16) + "1.00", rule()};
    QTest::newRow("cheque: slip without lines")
        << PaymentPage::Cheque << QString() << "0" << chequeHeading(chequeNumber) + QStringList{rule()};
}

void tst_PaymentFiles::fileLines()
{
    QFETCH(PaymentPage, page);
    QFETCH(QString, lines);
    QFETCH(QString, slipAmount);
    QFETCH(QStringList, expected);
    addSlip(1, slipNumberOf(page), methodOf(page), QStringLiteral("2024-03-15 09:00:00"), slipAmount, lines);
    const QString path = latestSlipShown(page, slipNumberOf(page), kStamp);
    QCOMPARE(m_responder->texts(), QStringList());
    QVERIFY(!path.isEmpty());
    QCOMPARE(contentOf(path), gbkLines(expected));
}

void tst_PaymentFiles::stopsTheFile_data()
{
    QTest::addColumn<PaymentPage>("page");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("slipAmount");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("settingKey");
    QTest::addColumn<QString>("settingValue");
    QTest::addColumn<QString>("message");

    const QString zhang = QStringLiteral("('o202403000001', '工商银行', '6217001', '张三', NULL, 2.5, NULL)");
    const QString jia = QStringLiteral("('o202403000001', '建设银行', '4367001', NULL, '甲公司', 2.5, NULL)");
    const QString stopped = QStringLiteral("，不能生成付款文件！");

    QTest::newRow("cash: voucher number of no claim")
        << PaymentPage::Cash << zhang + ", ('o202403000009', '工商银行', '6217009', '王五', NULL, 1, NULL)"
        << "3.5" << QString() << QString() << QString()
        << "支付单明细（凭证编号：o202403000009，收款人：王五）找不到报销单" + stopped;
    QTest::newRow("transfer: line without voucher number")
        << PaymentPage::OnlineBank << "(NULL, '建设银行', '4367001', NULL, '甲公司', 2.5, NULL)"
        << "2.5" << QString() << QString() << QString()
        << "支付单明细（凭证编号：无，收款人：甲公司）找不到报销单" + stopped;
    QTest::newRow("cash: claim's department unknown")
        << PaymentPage::Cash << "('o202403000005', '工商银行', '6217001', '张三', NULL, 2.5, NULL)"
        << "2.5" << QString() << QString() << QString()
        << "报销单（凭证编号：o202403000005）的部门99在职能部门中不存在" + stopped;
    QTest::newRow("cash: name holding the separator")
        << PaymentPage::Cash << "('o202403000001', '工商银行', '6217001', '张|三', NULL, 2.5, NULL)"
        << "2.5" << QString() << QString() << QString() << "姓名“张|三”含有分隔符“|”或换行" + stopped;
    QTest::newRow("cash: department account holding the separator")
        << PaymentPage::Cash << zhang << "2.5"
        << "UPDATE [职能部门new] SET [帐号] = '6222|01' WHERE [职能部门编号] = '01';" << QString() << QString()
        << "帐号“6222|01”含有分隔符“|”或换行" + stopped;
    QTest::newRow("transfer: unit holding a line break")
        << PaymentPage::OnlineBank << "('o202403000001', '建设银行', '4367001', NULL, '甲公司' || char(10) || '二部', 2.5, NULL)"
        << "2.5" << QString() << QString() << QString() << "单位“甲公司\n二部”含有分隔符“|”或换行" + stopped;
    QTest::newRow("cheque: purpose holding a line break")
        << PaymentPage::Cheque << "(NULL, NULL, NULL, NULL, '甲公司', 2.5, '材料' || char(13) || char(10) || '款')"
        << "2.5" << QString() << QString() << QString() << "用途“材料\r\n款”含有换行" + stopped;
    QTest::newRow("cash: branch not set")
        << PaymentPage::Cash << zhang << "2.5" << QString() << "CashFileBankBranch" << QString()
        << "银行设置Finora/CashFileBankBranch（银行网点号）没有设置" + stopped
        + "\n请系统管理员设置：sudo finora-config set-system Finora/CashFileBankBranch 银行网点号";
    QTest::newRow("cash: bank code not set")
        << PaymentPage::Cash << zhang << "2.5" << QString() << "CashFileBankCode" << QString()
        << "银行设置Finora/CashFileBankCode（银行代码）没有设置" + stopped
        + "\n请系统管理员设置：sudo finora-config set-system Finora/CashFileBankCode 银行代码";
    QTest::newRow("cash: bank code holding the separator")
        << PaymentPage::Cash << zhang << "2.5" << QString() << "CashFileBankCode" << "1|02"
        << "CashFileBankCode“1|02”含有分隔符“|”或换行" + stopped;
    QTest::newRow("transfer: area code not set")
        << PaymentPage::OnlineBank << jia << "2.5" << QString() << "TransferFileAreaCode" << QString()
        << "银行设置Finora/TransferFileAreaCode（地区号）没有设置" + stopped
        + "\n请系统管理员设置：sudo finora-config set-system Finora/TransferFileAreaCode 地区号";
    QTest::newRow("cash: total differs from the slip")
        << PaymentPage::Cash << zhang << "100" << QString() << QString() << QString()
        << "文件合计金额2.50与支付单现金-2024-00001的金额100.00不符" + stopped;
    QTest::newRow("transfer: a voucher number borne by two claims")
        << PaymentPage::OnlineBank << jia << "2.5"
        << "INSERT INTO [报销单表] ([凭证编号], [部门代号]) VALUES ('o202403000001', '01');" << QString() << QString()
        << "文件合计金额5.00与支付单网上银行-2024-00001的金额2.50不符" + stopped;
    QTest::newRow("cheque: total differs from the slip")
        << PaymentPage::Cheque << "(NULL, NULL, NULL, NULL, '甲公司', 2.5, NULL)" << "2.49" << QString() << QString()
        << QString() << "文件合计金额2.50与支付单支票-2024-00001的金额2.49不符" + stopped;
    QTest::newRow("cash: a name GBK cannot hold")
        << PaymentPage::Cash << "('o202403000001', '工商银行', '6217001', '张\U0001F600', NULL, 2.5, NULL)"
        << "2.5" << QString() << QString() << QString()
        << "无法用GBK编码的文字：2.50|6222000000000001|6217001|张\U0001F600|0301|102";
}

void tst_PaymentFiles::stopsTheFile()
{
    QFETCH(PaymentPage, page);
    QFETCH(QString, lines);
    QFETCH(QString, slipAmount);
    QFETCH(QString, fixture);
    QFETCH(QString, settingKey);
    QFETCH(QString, settingValue);
    QFETCH(QString, message);
    addSlip(1, slipNumberOf(page), methodOf(page), QStringLiteral("2024-03-15 09:00:00"), slipAmount, lines);
    if (!fixture.isEmpty())
        m_db->exec(fixture);
    if (!settingKey.isEmpty())
        Settings::setValue(kOwn, settingKey, settingValue);
    QCOMPARE(latestSlipShown(page, slipNumberOf(page), kStamp), QString());
    QCOMPARE(m_responder->texts(), QStringList{message});
    QCOMPARE(writtenFiles(), QStringList());
    QCOMPARE(m_responder->opened, QStringList());
}

void tst_PaymentFiles::existingFileIsNotReplacedSilently_data()
{
    QTest::addColumn<bool>("reissue");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<Dialogs::Answer>("answer");
    QTest::newRow("page, replace") << false << QStringLiteral("现金_20240315093012.TXT") << Dialogs::Answer::Yes;
    QTest::newRow("page, keep") << false << QStringLiteral("现金_20240315093012.TXT") << Dialogs::Answer::No;
    // A second slip of the same day re-issued afterwards lands on the same name.
    QTest::newRow("re-issue, replace") << true << QStringLiteral("现金_20240315.TXT") << Dialogs::Answer::Yes;
    QTest::newRow("re-issue, keep") << true << QStringLiteral("现金_20240315.TXT") << Dialogs::Answer::No;
}

void tst_PaymentFiles::existingFileIsNotReplacedSilently()
{
    QFETCH(bool, reissue);
    QFETCH(QString, fileName);
    QFETCH(Dialogs::Answer, answer);
    const QString slip = slipNumberOf(PaymentPage::Cash);
    addSlip(7, slip, QStringLiteral("现金"), QStringLiteral("2024-03-15 09:00:00"), QStringLiteral("2.5"),
            QStringLiteral("('o202403000001', '工商银行', '6217001', '张三', NULL, 2.5, NULL)"));
    const QString path = ProgramFolder::filePath(fileName);
    QVERIFY(AnsiTextFile::write(path, {QStringLiteral("earlier file")}));
    m_responder->answers.enqueue(answer);

    const QString written = reissue ? reissueShown(7) : latestSlipShown(PaymentPage::Cash, slip, kStamp);

    QCOMPARE(m_responder->messages.size(), 1);
    QCOMPARE(m_responder->messages[0].text, "文件" + fileName + "已存在，是否替换？");
    QCOMPARE(m_responder->messages[0].buttons, Dialogs::Buttons::YesNo);
    const bool replaced = answer == Dialogs::Answer::Yes;
    QCOMPARE(written, replaced ? path : QString());
    QCOMPARE(m_responder->opened, replaced ? QStringList{path} : QStringList());
    QCOMPARE(contentOf(path),
             gbkLines({replaced ? QStringLiteral("2.50|6222000000000001|6217001|张三|0301|102")
                                : QStringLiteral("earlier file")}));
}

void tst_PaymentFiles::reissueBySlipId_data()
{
    QTest::addColumn<int>("slipId");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("cash slip") << 11 << QStringLiteral("现金_20230609.TXT")
                               << QStringLiteral("2.50|6222000000000001|6217001|张三|0301|102") << QStringList();
    QTest::newRow("online-bank slip")
        << 12 << QStringLiteral("转账_20230610.TXT")
        << QStringLiteral("001|物业一部|6222000000000002|1100|4367001|甲公司||建设银行|||0|1000|01|********")
        << QStringList();
    QTest::newRow("cheque slip") << 13 << QStringLiteral("支票_20230611.TXT") << QStringLiteral("支票开票清单")
                                 << QStringList();
    QTest::newRow("slip without payment date")
        << 14 << QStringLiteral("现金_.TXT") << QStringLiteral("3.00|6222000000000001|6228002|李四|0301|102")
        << QStringList();
    QTest::newRow("credit voucher slip") << 15 << QString() << QString() << QStringList();
    QTest::newRow("slip gone") << 99 << QString() << QString()
                               << QStringList{QStringLiteral("支付单已不存在，不能生成付款文件！")};
}

void tst_PaymentFiles::reissueBySlipId()
{
    QFETCH(int, slipId);
    QFETCH(QString, fileName);
    QFETCH(QString, firstLine);
    QFETCH(QStringList, messages);
    addSlip(11, QStringLiteral("现金-2023-00001"), QStringLiteral("现金"), QStringLiteral("2023-06-09 14:20:00"),
            QStringLiteral("2.5"), QStringLiteral("('o202403000001', '工商银行', '6217001', '张三', NULL, 2.5, NULL)"));
    addSlip(12, QStringLiteral("网上银行-2023-00001"), QStringLiteral("网上银行"), QStringLiteral("2023-06-10 10:00:00"),
            QStringLiteral("10"), QStringLiteral("('o202403000003', '建设银行', '4367001', NULL, '甲公司', 10, NULL)"));
    addSlip(13, QStringLiteral("支票-2023-00001"), QStringLiteral("支票"), QStringLiteral("2023-06-11 10:00:00"),
            QStringLiteral("4"), QStringLiteral("(NULL, NULL, NULL, NULL, '乙公司', 4, NULL)"));
    addSlip(14, QStringLiteral("现金-2023-00002"), QStringLiteral("现金"), QString(), QStringLiteral("3"),
            QStringLiteral("('o202403000002', '农业银行', '6228002', '李四', NULL, 3, NULL)"));
    addSlip(15, QStringLiteral("贷记凭证-2023-00001"), QStringLiteral("贷记凭证"), QStringLiteral("2023-06-12 10:00:00"),
            QStringLiteral("5"), QStringLiteral("('o202403000001', '建设银行', '4367001', NULL, '甲公司', 5, NULL)"));

    const QString path = reissueShown(slipId);

    QCOMPARE(m_responder->texts(), messages);
    QCOMPARE(writtenFiles(), fileName.isEmpty() ? QStringList() : QStringList{fileName});
    if (fileName.isEmpty()) {
        QCOMPARE(path, QString());
        QCOMPARE(m_responder->opened, QStringList());
        return;
    }
    QCOMPARE(path, ProgramFolder::filePath(fileName));
    QCOMPARE(m_responder->opened, QStringList{path});
    QVERIFY(contentOf(path).startsWith(gbkLines({firstLine})));
}

void tst_PaymentFiles::unwritableFolderIsReported()
{
    addSlip(1, QStringLiteral("现金-2024-00001"), QStringLiteral("现金"), QStringLiteral("2024-03-15 09:00:00"),
            QStringLiteral("2.5"), QStringLiteral("('o202403000001', '工商银行', '6217001', '张三', NULL, 2.5, NULL)"));
    QFile inTheWay(m_db->folder() + QStringLiteral("/file"));
    QVERIFY(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    const QString folder = m_db->folder() + QStringLiteral("/file/finora");
    ProgramFolder::setOverride(folder);
    QCOMPARE(latestSlipShown(PaymentPage::Cash, QStringLiteral("现金-2024-00001"), kStamp), QString());
    QCOMPARE(m_responder->messages.size(), 1);
    // The user learns that the payment is kept, where the file was to go, what stands in the way,
    // and how to write the file again.
    const QString text = m_responder->messages[0].text;
    for (const QString &said : {QStringLiteral("支付单 现金-2024-00001 已经保存"), folder,
                                QStringLiteral("路径中的 %1/file 是一个文件，不是文件夹").arg(m_db->folder()),
                                QStringLiteral("请移走这个文件，或用 finora-config set Finora/ProgramFolder"),
                                QStringLiteral("“打印支付确认单”")})
        QVERIFY2(text.contains(said), qPrintable(text));
    QCOMPARE(m_responder->opened, QStringList());
}

void tst_PaymentFiles::fileIsTheUsersAlone_data()
{
    QTest::addColumn<QString>("folder"); // under the test's folder
    QTest::addColumn<bool>("there");     // made by the user, mode 0755, before
    QTest::newRow("a folder the setting names, missing") << "desks/finora" << false;
    QTest::newRow("a folder the user made open to all") << "finora" << true;
}

// The bank file names payees, their cards and amounts: whatever the folder and the umask, it is
// its user's alone, and a folder the program makes is too.
void tst_PaymentFiles::fileIsTheUsersAlone()
{
    QFETCH(QString, folder);
    QFETCH(bool, there);
    addSlip(1, QStringLiteral("现金-2024-00001"), QStringLiteral("现金"), QStringLiteral("2024-03-15 09:00:00"),
            QStringLiteral("2.5"), QStringLiteral("('o202403000001', '工商银行', '6222020200012345678', '张三', NULL, 2.5, NULL)"));
    folder = m_db->folder() + u'/' + folder;
    if (there) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther));
    }
    ProgramFolder::setOverride(folder);
    const mode_t saved = ::umask(0);
    const QString path = latestSlipShown(PaymentPage::Cash, QStringLiteral("现金-2024-00001"), kStamp);
    ::umask(saved);
    QCOMPARE(m_responder->messages.size(), 0);
    QCOMPARE(path, folder + QStringLiteral("/现金_20240315093012.TXT"));
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, 0600u);
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, there ? 0755u : 0700u);
}

void tst_PaymentFiles::databaseFailureWritesNothing()
{
    addSlip(1, QStringLiteral("现金-2024-00001"), QStringLiteral("现金"), QStringLiteral("2024-03-15 09:00:00"),
            QStringLiteral("2.5"), QStringLiteral("('o202403000001', '工商银行', '6217001', '张三', NULL, 2.5, NULL)"));
    m_db->exec(QStringLiteral("DROP TABLE [职能部门new];"));
    const PaymentFiles::Written written = PaymentFiles::reissue(DBConnection(), 1, PaymentFiles::desktop());
    QCOMPARE(written.outcome.kind(), Outcome::Kind::Failed);
    QVERIFY(written.outcome.error()->engineText().contains(QStringLiteral("职能部门new")));
    QCOMPARE(written.path, QString());
    QCOMPARE(writtenFiles(), QStringList());
    QCOMPARE(m_responder->messages.size(), 0); // the caller shows it

    QCOMPARE(latestSlipShown(PaymentPage::Cash, QStringLiteral("现金-2024-00001"), kStamp), QString());
    QCOMPARE(m_responder->messages.size(), 1);
    QCOMPARE(m_responder->messages[0].icon, Dialogs::Icon::Information);
    QVERIFY(m_responder->messages[0].text.startsWith(QString::number(written.outcome.error()->number()) + u' '));
    QCOMPARE(m_responder->opened, QStringList());
}

QTEST_MAIN(tst_PaymentFiles)
#include "tst_paymentfiles.moc"
