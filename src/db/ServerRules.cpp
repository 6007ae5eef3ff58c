#include "ServerRules.h"

#include <QRegularExpression>

namespace ServerRules {

namespace {

bool g_checked = false;

} // namespace

bool checked()
{
    return g_checked;
}

void setChecked(bool on)
{
    g_checked = on;
}

bool readsUnsaid(const QString &tsql)
{
    // A read begins with SELECT (or a common table expression); one without FROM reads no table.
    static const QRegularExpression read(QStringLiteral(R"(^\s*(?:/\*.*?\*/\s*)*(?:SELECT|WITH)\b)"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression from(QStringLiteral(R"(\bFROM\b)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression said(QStringLiteral(R"(\b(?:UPDLOCK|HOLDLOCK)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!read.match(tsql).hasMatch() || !from.match(tsql).hasMatch())
        return false;
    return !tsql.contains(QStringView(kInforms)) && !said.match(tsql).hasMatch();
}

} // namespace ServerRules
