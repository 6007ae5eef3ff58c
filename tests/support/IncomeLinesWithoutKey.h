#pragma once

#include <QString>

// The company's table of income voucher lines as it may stand: the six columns the
// programs read, and no line key.
inline QString incomeLinesWithoutKey()
{
    return QStringLiteral("DROP TABLE [收入凭证明细];"
                          "CREATE TABLE [收入凭证明细] ([凭证ID] INTEGER, [摘要] TEXT COLLATE NOCASE, "
                          "[科目代号] TEXT COLLATE NOCASE, [科目名称] TEXT COLLATE NOCASE, [借方金额] NUMERIC, "
                          "[贷方金额] NUMERIC);");
}
