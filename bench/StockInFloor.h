#pragma once

// A batch stock-in as the benches make it, and its floor: the same rows through multi-row inserts of
// as many rows as SQL Server takes a statement, in one transaction, values bound by their own type,
// numbers written with snprintf.
// The floor leaves out the checks the batch makes first (numbers already in stock) and its
// committing in slices.

#include "billstock/core/BatchStockIn.h"

#include "BareStatement.h"
#include "BenchDatabase.h"

#include <QElapsedTimer>
#include <QString>

#include <sqlite3.h>

#include <string_view>

// `books` books of `bills` bills of 收款收据 from `first` (00000001), stocked on 2024-03-15, each
// book's first bill naming it; `end` the last number as typed, or empty for the one the books come to.
inline BatchEntry stockInEntry(int books, int bills, const QString &end, int first = 1)
{
    BatchEntry e;
    e.managerId = 1;
    BillType type;
    type.code = QStringLiteral("SJ01");
    type.name = QStringLiteral("收款收据");
    e.type = type;
    e.rule = BatchEntry::Rule::FirstBill;
    e.copies = QString::number(bills);
    e.start = QStringLiteral("%1").arg(first, 8, 10, QLatin1Char('0'));
    e.end = end.isEmpty() ? BatchStockIn::endNumber(e.start, e.copies, QString::number(books)) : end;
    e.books = QString::number(books);
    e.stockDate = QDate(2024, 3, 15);
    return e;
}

// The floor: `books` books of `bills` bills from `firstBill`, as stockInEntry makes them; milliseconds.
inline qint64 stockInThroughEngine(const QString &file, int books, int bills, int firstBill = 1)
{
    sqlite3 *db = BenchDatabase::openBare(file);
    const auto check = [db](int rc) {
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            qFatal("sqlite: %s", sqlite3_errmsg(db));
    };
    const char *day = "2024-03-15 00:00:00";
    QElapsedTimer timer;
    timer.start();
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    const auto numberAt = [](char *scratch, int number) {
        return std::string_view(scratch, size_t(std::snprintf(scratch, 16, "%08d", number)));
    };
    const auto noFixed = [](Statement &) {};
    Bare::runInSets(db,
                    "INSERT INTO [票据入库单] ([管理人ID], [入库单编号], [票据类型编号], [份数], [起始编号], [终止编号], "
                    "[入库时间], [状态], [税控]) VALUES ",
                    "(1, ?, 'SJ01', ?, ?, ?, ?, '在库', 0)", "", 0, 5, books, noFixed,
                    [&](Statement &statement, int at, qint64 b, Bare::Scratch &scratch) {
                        const std::string_view first = numberAt(scratch, firstBill + int(b) * bills);
                        const std::string_view end = numberAt(scratch + 16, firstBill - 1 + int(b + 1) * bills);
                        statement.bindAt(at, first);
                        statement.bindAt(at + 1, bills);
                        statement.bindAt(at + 2, first);
                        statement.bindAt(at + 3, end);
                        statement.bindAt(at + 4, day);
                    });
    // A bill names its book by the book's first number.
    Bare::runInSets(db, "INSERT INTO [票据] ([入库单编号], [票据编号], [金额]) VALUES ", "(?, ?, '0.0000')", "", 0, 2,
                    qint64(books) * bills, noFixed, [&](Statement &statement, int at, qint64 i, Bare::Scratch &scratch) {
                        const int number = firstBill + int(i);
                        statement.bindAt(at, numberAt(scratch, firstBill + int(i / bills) * bills));
                        statement.bindAt(at + 1, numberAt(scratch + 16, number));
                    });
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    const qint64 ms = timer.elapsed();
    sqlite3_close(db);
    return ms;
}
