// Payment confirmation of 2 000 and of 20 000 marked claims on the cash page, to show growth,
// against the SQLite C API writing the same rows with prepared statements in one transaction; then the voucher
// numbering a print starts on a page of 500 and of 5 000 claims marked for printing. Each case prints
// the statements it sent, each a round trip to SQL Server. Each run writes on a fresh
// copy of the fixture, so each side opens its connection on it, untimed, and prepares its statements
// as it writes; one untimed run warms both sides first.

#include "payment/ClaimPageGrid.h"
#include "payment/core/PaymentConfirmation.h"
#include "payment/core/PaymentDocument.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"

#include "BareStatement.h"
#include "BenchDatabase.h"
#include "CaseLine.h"
#include "SmokeRun.h"
#include "NoDialogs.h"
#include "Spread.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <sqlite3.h>

#include <vector>

namespace {

const QList<int> kClaimCounts = {2000, 20000};
const int kRuns = timedRuns(5);
constexpr int kGeneratedEvery = 20; // every 20th claim is shared among two departments
constexpr int kContractEvery = 10;  // every 10th claim pays a contract

const QString kAccount = QStringLiteral("1001 库存现金");

QString claimType(int id)
{
    if (id % kGeneratedEvery == 0)
        return QStringLiteral("分摊");
    return id % kContractEvery == 0 ? QStringLiteral("合同付款") : QStringLiteral("普通");
}

QString voucherOf(int id)
{
    return QStringLiteral("o202403%1").arg(id, 6, 10, QLatin1Char('0'));
}

QString fixtureRows(int count)
{
    QString sql = QStringLiteral("BEGIN;");
    for (int id = 1; id <= count; ++id) {
        sql += QStringLiteral("INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [审批日期], [审批通过], "
                              "[出纳退回], [凭证编号], [凭证流水号], [付款方式]) VALUES (%1, 'BX%1', '%2', "
                              "'2024-03-01 00:00:00', 1, 0, '%3', %1, '现金');")
                   .arg(id)
                   .arg(claimType(id), voucherOf(id));
        if (id % kContractEvery == 0 && id % kGeneratedEvery != 0)
            sql += QStringLiteral("INSERT INTO [合同付款记录] ([凭证编号]) VALUES ('BX%1');").arg(id);
        if (id % kGeneratedEvery == 0) {
            sql += QStringLiteral("INSERT INTO [分摊单表] ([分摊单编号], [报销单ID]) VALUES ('FT%1', %1);").arg(id);
            for (int part = 1; part <= 2; ++part) {
                const int generated = 100000 + id * 10 + part;
                sql += QStringLiteral("INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [出纳退回]) "
                                      "VALUES (%1, 'BX%1', '分摊自动生成', 0);"
                                      "INSERT INTO [分摊单明细表] ([分摊单编号], [部门编号], [报销单编号]) "
                                      "VALUES ('FT%2', '0%3', 'BX%1');")
                           .arg(generated)
                           .arg(id)
                           .arg(part);
            }
        }
    }
    return sql + QStringLiteral("COMMIT;");
}

void buildFixture(const QString &file, int count)
{
    sqlite3 *db = BenchDatabase::createWithSchema(file);
    BenchDatabase::exec(db, fixtureRows(count));
    sqlite3_close(db);
}

// A claim as the cash list lists it.
ClaimRow cashClaim(int id)
{
    ClaimRow claim;
    claim.id = id;
    claim.number = QStringLiteral("BX%1").arg(id);
    claim.amount = Money::parse(QStringLiteral("%1.25").arg(id)).value();
    claim.claimant = QStringLiteral("报销人%1").arg(id);
    return claim;
}

// As the cash list lists them, every claim marked for payment.
QList<ClaimRow> markedClaims(int count)
{
    QList<ClaimRow> claims;
    for (int id = 1; id <= count; ++id) {
        ClaimRow claim = cashClaim(id);
        claim.type = claimType(id);
        claim.voucherNumber = voucherOf(id);
        claim.cardBank = QStringLiteral("工商银行");
        claim.cardNumber = QStringLiteral("6222%1").arg(id, 8, 10, QLatin1Char('0'));
        claim.payMark = true;
        claims.append(claim);
    }
    return claims;
}

// The milliseconds the confirmation took; the statements it sent into `statements`.
qint64 confirmation(const QList<ClaimRow> &claims, qint64 &statements)
{
    const PaymentOrder order{PaymentPage::Cash, claims, kAccount, QDateTime(QDate(2024, 3, 15), QTime(10, 0)),
                             QStringLiteral("张敏")};
    const qint64 sentBefore = DBConnection().statementsSent();
    QElapsedTimer timer;
    timer.start();
    const QString slip = PaymentConfirmation::confirm(DBConnection(), order).slipNumber;
    const qint64 ms = timer.elapsed();
    statements = DBConnection().statementsSent() - sentBefore;
    if (slip != QStringLiteral("现金-2024-00001"))
        qFatal("confirmation wrote no slip");
    return ms;
}

// The floor: the same rows written by the engine itself, as sets of as many rows as SQL Server
// takes a statement, one transaction, values bound by their own type; the claims' texts are taken as UTF-8 before the
// timing, as a program of the bare engine would hold them. It leaves out what the program looks
// up and checks first (the claims still unpaid, the slip's serial number).
qint64 bareWrites(const QString &file, const QList<ClaimRow> &claims)
{
    sqlite3 *db = BenchDatabase::openBare(file);
    struct Texts
    {
        QByteArray voucher, bank, card, claimant, number;
    };
    std::vector<Texts> texts;
    texts.reserve(size_t(claims.size()));
    for (const ClaimRow &claim : claims)
        texts.push_back({claim.voucherNumber.toUtf8(), claim.cardBank.toUtf8(), claim.cardNumber.toUtf8(),
                         claim.claimant.toUtf8(), claim.number.toUtf8()});
    const auto view = [](const QByteArray &bytes) { return std::string_view(bytes.constData(), size_t(bytes.size())); };
    const QByteArray accountText = kAccount.toUtf8();
    const std::string_view account = view(accountText);
    const char *slip = "现金-2024-00001";
    const QByteArray todayText = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
    const std::string_view today = view(todayText);
    // The claims stamped, a shared claim's two parts for it, and the contract claims.
    std::vector<qint64> stamped;
    std::vector<qsizetype> contracts;
    for (qsizetype i = 0; i < claims.size(); ++i) {
        const qint64 row = claims[i].id;
        stamped.push_back(row);
        if (row % kGeneratedEvery == 0) {
            for (int part = 1; part <= 2; ++part)
                stamped.push_back(100000 + row * 10 + part);
        } else if (row % kContractEvery == 0) {
            contracts.push_back(i);
        }
    }
    QElapsedTimer timer;
    timer.start();
    {
        Statement slipRow(db, "INSERT INTO [报销支付确认单] ([报销支付单编号], [流水号], [支付日期], [确认人], [支付方式], "
                              "[金额]) VALUES (?, ?, ?, ?, ?, ?)");
        BenchDatabase::exec(db, QStringLiteral("BEGIN IMMEDIATE"));
        slipRow.run(slip, 1, "2024-03-15 10:00:00", "张敏", "现金", "2001000.00");
        const auto bindSlip = [&](Statement &statement) { statement.bindAt(1, slip); };
        Bare::runInSets(db,
                        "INSERT INTO [报销支付确认清单] ([报销支付单编号], [凭证编号], [银行], [卡号], [姓名], [金额]) "
                        "VALUES ",
                        "(?, ?, ?, ?, ?, ?)", "", 0, 6, claims.size(), [](Statement &) {},
                        [&](Statement &statement, int at, qint64 i, Bare::Scratch &amount) {
                            const Texts &t = texts[size_t(i)];
                            statement.bindAt(at, slip);
                            statement.bindAt(at + 1, view(t.voucher));
                            statement.bindAt(at + 2, view(t.bank));
                            statement.bindAt(at + 3, view(t.card));
                            statement.bindAt(at + 4, view(t.claimant));
                            statement.bindAt(at + 5, Bare::amountText(claims[i].amount.units(), amount));
                        });
        Bare::runInSets(db,
                        "UPDATE [报销单表] SET [报销支付单编号] = ?, [财务支付确认日期] = ?, [用友对应科目] = ? "
                        "WHERE [报销单ID] IN (",
                        "?", ")", 3, 1, qint64(stamped.size()),
                        [&](Statement &statement) {
                            bindSlip(statement);
                            statement.bindAt(2, today);
                            statement.bindAt(3, account);
                        },
                        [&](Statement &statement, int at, qint64 i, Bare::Scratch &) { statement.bindAt(at, stamped[size_t(i)]); });
        Bare::runInSets(db, "UPDATE [合同付款记录] SET [支付确认单编号] = ? WHERE [凭证编号] IN (", "?", ")", 1, 1,
                        qint64(contracts.size()), bindSlip, [&](Statement &statement, int at, qint64 i, Bare::Scratch &) {
                            statement.bindAt(at, view(texts[size_t(contracts[size_t(i)])].number));
                        });
        BenchDatabase::exec(db, QStringLiteral("COMMIT"));
    }
    const qint64 ms = timer.elapsed();
    sqlite3_close(db);
    return ms;
}

constexpr int kListed = 5000; // and a tenth of it, to show the statements do not grow
constexpr int kNumberedEvery = 5; // every 5th listed claim already bears a number
const QDate kNumberingDay(2024, 3, 15);

bool alreadyNumbered(int id)
{
    return id % kNumberedEvery == 0;
}

void buildNumberingFixture(const QString &file, int listed)
{
    sqlite3 *db = BenchDatabase::createWithSchema(file);
    QString sql = QStringLiteral("BEGIN;");
    for (int id = 1; id <= listed; ++id) {
        const QString voucher = alreadyNumbered(id) ? QStringLiteral("'%1'").arg(voucherOf(id / kNumberedEvery))
                                                    : QStringLiteral("NULL");
        const QString serial = alreadyNumbered(id) ? QString::number(id / kNumberedEvery) : QStringLiteral("NULL");
        sql += QStringLiteral("INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [审批日期], [审批通过], "
                              "[出纳退回], [凭证编号], [凭证流水号], [付款方式]) VALUES (%1, 'BX%1', '普通', "
                              "'2024-03-01 00:00:00', 1, 0, %2, %3, '现金');")
                   .arg(id)
                   .arg(voucher, serial);
    }
    BenchDatabase::exec(db, sql + QStringLiteral("COMMIT;"));
    sqlite3_close(db);
}

// As the cash list lists them, every claim marked for printing.
QList<ClaimRow> printMarkedClaims(int listed)
{
    QList<ClaimRow> claims;
    for (int id = 1; id <= listed; ++id) {
        ClaimRow claim = cashClaim(id);
        claim.type = QStringLiteral("普通");
        if (alreadyNumbered(id))
            claim.voucherNumber = voucherOf(id / kNumberedEvery);
        claim.printMark = true;
        claims.append(claim);
    }
    return claims;
}

struct NumberingTimes
{
    qint64 numbering = 0; // the numbers written and taken into the list
    qint64 finding = 0;   // the rows of the numbered claims found, in microseconds
    qint64 showing = 0;   // their numbers shown in the grid
    qint64 statements = 0; // what the numbering sent
};

// What the payment window does when a print needs numbers, on the cash page.
NumberingTimes numberingRun(const QList<ClaimRow> &claims)
{
    PaymentDocument document(DBConnection());
    document.setClaims(PaymentPage::Cash, claims);
    FlexGrid grid;
    grid.setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setFormatString(&grid, ClaimPageGrid::formatString(PaymentPage::Cash));
    const auto shown = ClaimPageGrid::show(&grid, PaymentPage::Cash, document.page(PaymentPage::Cash).claims);

    NumberingTimes times;
    const QList<qint64> claimIds = document.claimsToNumber(PaymentPage::Cash);
    const qint64 sentBefore = DBConnection().statementsSent();
    QElapsedTimer timer;
    timer.start();
    if (!document.numberVouchers(PaymentPage::Cash, claimIds, kNumberingDay).isDone())
        qFatal("numbering failed");
    times.numbering = timer.elapsed();
    times.statements = DBConnection().statementsSent() - sentBefore;
    timer.restart();
    const QList<int> indexes = document.indexesOf(PaymentPage::Cash, claimIds);
    times.finding = timer.nsecsElapsed() / 1000;
    timer.restart();
    for (int i : indexes)
        ClaimPageGrid::widenToVoucherNumber(&grid, i);
    times.showing = timer.elapsed();
    if (indexes.size() != claimIds.size() || grid.textMatrix(1, ClaimColumn::VoucherNumber).isEmpty())
        qFatal("numbers not shown");
    return times;
}

void benchNumbering(QTextStream &out, const BenchDatabase::Folder &folder, int listed)
{
    const QString fixture = QFileInfo(folder.fixture()).dir().filePath(QStringLiteral("numbering.sqlite"));
    buildNumberingFixture(fixture, listed);
    const QList<ClaimRow> claims = printMarkedClaims(listed);
    QList<qint64> numbering;
    QList<qint64> finding;
    QList<qint64> showing;
    qint64 statements = 0;
    for (int run = 0; run < kRuns; ++run) {
        BenchDatabase::connectToCopy(fixture, folder.copy());
        const NumberingTimes times = numberingRun(claims);
        numbering.append(times.numbering);
        finding.append(times.finding);
        showing.append(times.showing);
        statements = times.statements;
    }
    CloseDBConnection();
    const int numbered = listed - listed / kNumberedEvery;
    out << "  voucher numbering before a print (no floor), " << listed << " claims marked for printing, " << numbered
        << " of them without a number, median of " << kRuns << " runs\n";
    out << "    numbers written and taken into the list: " << spreadOf(numbering).median << " ms\n";
    out << "    rows of the numbered claims found:       " << spreadOf(finding).median << " us\n";
    out << "    numbers shown in the grid:               " << spreadOf(showing).median << " ms\n";
    out.flush();
    printStatements("voucher-numbering", listed, statements);
}

// The case at `count` claims; returns our median and the floor's.
Medians benchConfirmation(const BenchDatabase::Folder &folder, int count)
{
    const QString fixture = folder.fixture();
    const QString copy = folder.copy();
    buildFixture(fixture, count);
    const QList<ClaimRow> claims = markedClaims(count);

    QList<qint64> confirmed;
    QList<qint64> bare;
    qint64 statements = 0;
    for (int run = 0; run <= kRuns; ++run) {
        BenchDatabase::connectToCopy(fixture, copy);
        const qint64 ours = confirmation(claims, statements);
        CloseDBConnection();
        QFile::remove(copy);
        if (!QFile::copy(fixture, copy))
            qFatal("cannot copy the fixture");
        const qint64 floor = qMax<qint64>(1, bareWrites(copy, claims));
        if (run == 0)
            continue; // the first run warms both
        confirmed.append(ours);
        bare.append(floor);
    }
    CloseDBConnection();
    const Medians medians{double(spreadOf(confirmed).median), double(spreadOf(bare).median)};
    printCase("payment-confirm", count, medians.ours, medians.floor);
    printStatements("payment-confirm", count, statements);
    return medians;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchDatabase::Folder folder;
    NoDialogs noDialogs;
    Dialogs::setResponder(&noDialogs);

    out << "  every " << kContractEvery << "th claim a contract payment, every " << kGeneratedEvery
        << "th shared by two; medians of " << kRuns << " runs\n";
    out.flush();
    const Medians atN = benchConfirmation(folder, kClaimCounts[0]);
    if (!isSmokeRun()) {
        const Medians atTenN = benchConfirmation(folder, kClaimCounts[1]);
        printGrowths("payment-confirm", atN, atTenN);
    }
    if (!isSmokeRun())
        benchNumbering(out, folder, kListed / 10);
    benchNumbering(out, folder, kListed);
    Dialogs::setResponder(nullptr);
    return 0;
}
