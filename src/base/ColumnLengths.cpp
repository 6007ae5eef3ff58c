#include "ColumnLengths.h"

#include <QtGlobal>

namespace ColumnLengths {

namespace {

// tests/db/tst_columnlengths reads the schema and holds each row to it.
const Column kColumns[] = {
    {u"报销附件", u"附件类型", 20},
    {u"报销附件", u"签报号", 50},
    {u"报销附件", u"票据编号", 50},
    {u"报销附件", u"合同编号", 50},
    {u"报销附件", u"备注", 500},
    {u"报销附件图片", u"后缀", 20},
    {u"报销单表", u"出纳退回原因", 500},
    {u"用友银行存款科目", u"用友科目代号", 30},
    {u"用友银行存款科目", u"用友科目名称", 100},
    {u"财务科目", u"科目代号", 30},
    {u"财务科目", u"科目名称", 100},
    {u"财务科目", u"上级科目代号", 30},
    {u"财务科目", u"备注", 200},
    {u"财务科目第三方软件对照表", u"第三方科目代号", 30},
    {u"财务科目第三方软件对照表", u"第三方科目名称", 100},
    {u"财务科目第三方软件对照表", u"第三方上级科目代号", 30},
    {u"财务科目第三方软件对照表", u"备注", 200},
    {u"财务部门第三方软件对照表", u"对应部门代号", 30},
    {u"财务部门第三方软件对照表", u"对应部门名称", 100},
    {u"财务部门第三方软件对照表", u"itemid", 50},
    {u"财务部门第三方软件对照表", u"dealerid", 50},
    {u"财务部门第三方软件对照表", u"银行科目代号", 30},
    {u"财务部门第三方软件对照表", u"银行科目名称", 100},
    {u"财务部门第三方软件对照表", u"现金科目代号", 30},
    {u"财务部门第三方软件对照表", u"现金科目名称", 100},
    {u"票据入库单", u"入库单编号", 50},
    {u"票据入库单", u"起始编号", 50},
    {u"票据入库单", u"终止编号", 50},
    {u"票据入库单", u"备注", 500},
    {u"票据管理人组", u"名称", 100},
    {u"票据税控机", u"税控机编号", 50},
    {u"票据税控机", u"税控码", 100},
    {u"票据税控机", u"税务登记号", 100},
    {u"票据税控机", u"开户银行", 100},
    {u"票据税控机", u"银行帐号", 100},
    {u"票据领用记录", u"票据领用记录编号", 50},
    {u"票据核销记录", u"核销说明", 100},
    {u"票据核销记录", u"字", 20},
    {u"票据税务注销记录", u"注销记录编号", 50},
    {u"票据税务注销记录", u"注销说明", 200},
    {u"奖金出纳记录", u"经办人", 50},
    {u"奖金出纳记录清单", u"银行", 100},
    {u"奖金出纳记录清单", u"卡号", 50},
    {u"银行卡设置", u"银行", 100},
    {u"银行卡设置", u"卡号", 50},
};

} // namespace

QList<Column> all()
{
    return QList<Column>(std::begin(kColumns), std::end(kColumns));
}

int lengthOf(QStringView table, QStringView column)
{
    for (const Column &c : kColumns) {
        if (c.table == table && c.column == column)
            return c.length;
    }
    qFatal("ColumnLengths: %s.%s is not listed", qPrintable(table.toString()), qPrintable(column.toString()));
}

std::optional<TextTooLong> excess(QStringView table, QStringView column, const QString &text, const QString &field)
{
    const int length = lengthOf(table, column);
    if (text.length() > length)
        return TextTooLong(field, length, text.length());
    return std::nullopt;
}

void check(QStringView table, QStringView column, const QString &text, const QString &field)
{
    if (std::optional<TextTooLong> tooLong = excess(table, column, text, field))
        throw *tooLong;
}

} // namespace ColumnLengths
