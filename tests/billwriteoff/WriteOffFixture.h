#pragma once

#include "db/Connection.h"
#include "ui/FlexGrid.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTest>

// Group 1 "票据组" of post P1 (may write off) serves D1 一部 and D2 二部 and handles T1 收据 and the
// custom format Z1. Staff 1001 张三.
inline const QString kWriteOffFixture = QStringLiteral(
    "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('D1', '一部'), ('D2', '二部');"
    "INSERT INTO [员工档案] ([工号], [姓名]) VALUES ('1001', '张三');"
    "INSERT INTO [票据类型] ([票据类型代号], [票据类型], [类别]) VALUES ('T1', '收据', '收据');"
    "INSERT INTO [票据自定义格式] ([编号字], [格式名称], [份数], [票据管理]) VALUES ('Z1', '物业收据', 20, 1);"
    "INSERT INTO [票据管理人组] ([管理人ID], [名称]) VALUES (1, '票据组');"
    "INSERT INTO [票据管理人员] ([管理人ID], [岗位], [核销]) VALUES (1, 'P1', 1);"
    "INSERT INTO [票据管理人管理部门] ([管理人ID], [部门]) VALUES (1, 'D1'), (1, 'D2');"
    "INSERT INTO [票据管理人票据类型] ([管理人ID], [票据类型代号]) VALUES (1, 'T1'), (1, 'Z1');");

// A book of `copies` blank bills numbered 1.., issued to the department on issue line `line`.
inline QString heldBookSql(const QString &book, const QString &type, int copies, const QString &department,
                           int line, const QString &state = QStringLiteral("领用"))
{
    return QStringLiteral(
               "INSERT INTO [票据入库单] ([入库单编号], [票据类型编号], [份数], [起始编号], [终止编号], [入库时间], [状态]) "
               "VALUES ('%1', '%2', %3, '1', '%3', '2026-01-02 00:00:00', '%6');"
               "WITH RECURSIVE [n]([i]) AS (SELECT 1 UNION ALL SELECT [i] + 1 FROM [n] WHERE [i] < %3) "
               "INSERT INTO [票据] ([入库单编号], [票据编号]) SELECT '%1', [i] FROM [n];"
               "INSERT INTO [票据领用记录] ([票据领用记录编号], [管理人ID], [领用日期], [领用部门代号], [领用人代号]) "
               "VALUES ('PL-%1', 1, '2026-01-03 00:00:00', '%4', '1001');"
               "INSERT INTO [票据领用清单] ([ID], [领用记录编号], [入库单编号]) VALUES (%5, 'PL-%1', '%1');")
        .arg(book, type)
        .arg(copies)
        .arg(department)
        .arg(line)
        .arg(state);
}

// A written-off book at D1: returned and written off on its issue line, with a line of write-off W1.
inline QString writtenOffSql(const QString &book, const QString &type, int line)
{
    return heldBookSql(book, type, 5, QStringLiteral("D1"), line, QStringLiteral("核销"))
        + QStringLiteral("UPDATE [票据领用清单] SET [归还日期] = '2026-02-01 00:00:00', [核销日期] = '2026-02-01 00:00:00' "
                         "WHERE [ID] = %1;"
                         "INSERT INTO [票据核销] ([核销记录编号], [入库单编号]) VALUES ('W1', '%2');")
        .arg(line)
        .arg(book);
}

// B1 at D1, 10 bills: 1-4 paid 10.00 each, 5 void earlier, 6-7 issued before payment 20.00 each,
// 8-10 blank. B2 at D1, 5 bills all paid 5.00 each.
inline const QString kHeldBooks = heldBookSql(QStringLiteral("B1"), QStringLiteral("T1"), 10, QStringLiteral("D1"), 11)
    + heldBookSql(QStringLiteral("B2"), QStringLiteral("Z1"), 5, QStringLiteral("D1"), 12)
    + QStringLiteral(
        "UPDATE [票据] SET [金额] = 10, [开票日期] = '2026-02-01 00:00:00', [收款日期] = '2026-02-01 00:00:00' "
        "WHERE [入库单编号] = 'B1' AND CAST([票据编号] AS INTEGER) <= 4;"
        "UPDATE [票据] SET [作废日期] = '2026-01-05 00:00:00', [作废原因] = '填写错误' WHERE [入库单编号] = 'B1' AND [票据编号] = '5';"
        "UPDATE [票据] SET [金额] = 20, [开票日期] = '2026-02-02 00:00:00', [预开] = 1 "
        "WHERE [入库单编号] = 'B1' AND [票据编号] IN ('6', '7');"
        "UPDATE [票据] SET [金额] = 5, [开票日期] = '2026-02-01 00:00:00', [收款日期] = '2026-02-01 00:00:00' "
        "WHERE [入库单编号] = 'B2';");

// Every row of the tables, column by column, so a test sees anything a write changed in them.
inline QString rowsOf(Connection &connection, const QStringList &tables)
{
    QStringList rows;
    for (const QString &table : tables) {
        Recordset rs = connection.query(QStringLiteral("SELECT * FROM [%1] ORDER BY [ID]").arg(table));
        while (rs.next()) {
            QStringList values{table};
            for (int column = 0; column < rs.columnCount(); ++column)
                values << rs.text(column);
            rows << values.join(u'|');
        }
    }
    return rows.join(u'\n');
}

// Clicks the grid's cell as the user does: it becomes current, then the grid reports the click.
inline void clickCell(FlexGrid *grid, int row, int col)
{
    grid->setRow(row);
    grid->setCol(col);
    emit grid->clicked();
}

// The colour the grid paints data cell (row, col) with, read off the screen inside its corner.
inline QColor paintedColor(FlexGrid *grid, int row, int col)
{
    QWidget *window = grid->window();
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return {};
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, col));
    return grid->viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(2, 2));
}

// Rows of clicks on one row's cell and whether they leave it ticked.
inline void tickClicksData()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("ticked") << 1 << true;
    QTest::newRow("ticked and unticked") << 2 << false;
}

// The tint of a ticked 选择 cell.
inline const QColor kTickTint(187, 204, 250);
