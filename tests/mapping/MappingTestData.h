#pragma once

#include "mapping/AccountTreeWidget.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"

#include <QComboBox>
#include <QStringList>
#include <QTreeWidget>

#include <functional>

// What the mapping tests share: the signed-in user, readable dumps of trees and rows.
namespace MappingTestData {

// Empties the tables the mapping windows read, drops the test's failing
// trigger and loads the fixture, in one transaction so it is quick.
inline QString freshFixture(const QString &fixture)
{
    return QStringLiteral("BEGIN; DROP TRIGGER IF EXISTS [mapping_fails]; DELETE FROM [职能部门new]; DELETE FROM [SystemSetup]; "
                          "DELETE FROM [财务科目]; DELETE FROM [财务科目第三方软件对照表]; "
                          "DELETE FROM [财务部门第三方软件对照表]; DELETE FROM [上级部门new]; ")
        + fixture + QStringLiteral(" COMMIT;");
}

// The signed-in user, whose id stamps the rows written.
inline const QString kUserId = QStringLiteral("1002");

inline void signIn()
{
    LoginRecord = LoginRecordFields::fromFields({kUserId, "李强", "0101", "财务部", "P002", "会计"});
}

// The tree as lines, depth first, two blanks per level.
inline QStringList treeLines(const QTreeWidget *tree)
{
    QStringList lines;
    std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *item, int depth) {
        lines << QString(depth * 2, u' ') + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return lines;
}

// The tree the entries make, as treeLines() reads it from a tree widget.
inline QStringList treeLines(const QList<AccountTree::Entry> &entries)
{
    QStringList lines;
    for (const DepartmentTree::Placed &placed : DepartmentTree::arrange(entries))
        lines << QString(placed.depth * 2, u' ') + entries[placed.row].code + u' ' + entries[placed.row].name;
    return lines;
}

inline QTreeWidgetItem *nodeOf(QTreeWidget *tree, const QString &code)
{
    for (QTreeWidgetItem *item : AccountTree::nodes(tree)) {
        if (AccountTree::codeOf(item) == code)
            return item;
    }
    return nullptr;
}

// Every row of the statement, its columns joined by "|", Null shown as "<null>".
inline QStringList rows(const QString &tsql, const QVariantList &params = {})
{
    QStringList list;
    Recordset rs = DBConnection().query(tsql, params);
    while (rs.next()) {
        QStringList columns;
        for (int c = 0; c < rs.columnCount(); ++c)
            columns << (rs.value(c).isNull() ? QStringLiteral("<null>") : rs.text(c));
        list << columns.join(u'|');
    }
    return list;
}

// A control of a window by its object name; the test stops when there is none.
template <class T>
T *named(const QObject *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// Picks the item that starts with the text, as a user does in the list.
inline bool choose(QComboBox *combo, const QString &start)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).startsWith(start)) {
            combo->setCurrentIndex(i);
            emit combo->activated(i);
            return true;
        }
    }
    return false;
}

} // namespace MappingTestData
