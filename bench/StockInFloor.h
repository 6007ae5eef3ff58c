#pragma once

// A batch stock-in as the benches make it, and its floor: the same rows through two prepared
// statements in one transaction, values bound by their own type, numbers written with snprintf.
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
    {
        Statement book(db, "INSERT INTO [票据入库单] ([管理人ID], [入库单编号], [票据类型编号], [份数], [起始编号], "
                           "[终止编号], [入库时间], [状态], [税控]) VALUES (1, ?, 'SJ01', ?, ?, ?, ?, '在库', 0)");
        Statement bill(db, "INSERT INTO [票据] ([入库单编号], [票据编号], [金额]) VALUES (?, ?, '0.0000')");
        check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        char number[16];
        char last[16];
        char billNumber[16];
        for (int b = 0; b < books; ++b) {
            const std::string_view first(number, size_t(std::snprintf(number, sizeof number, "%08d", firstBill + b * bills)));
            const std::string_view end(last, size_t(std::snprintf(last, sizeof last, "%08d", firstBill - 1 + (b + 1) * bills)));
            book.run(first, bills, first, end, day);
            for (int i = 1; i <= bills; ++i) {
                const int length = std::snprintf(billNumber, sizeof billNumber, "%08d", firstBill - 1 + b * bills + i);
                bill.run(first, std::string_view(billNumber, size_t(length)));
            }
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    }
    const qint64 ms = timer.elapsed();
    sqlite3_close(db);
    return ms;
}
