#pragma once

#include <QList>
#include <QString>

namespace Sql {

// The tokens of a T-SQL text as SQL Server reads it: N'..' and '..' strings (a doubled quote
// inside), [bracketed] and "quoted" names, -- and nested /* */ comments. A word inside any of
// them is no keyword.
enum class TokenKind { Space, Comment, String, Name, Word, Number, Symbol };

struct Token
{
    TokenKind kind;
    QString text; // as written
};

QList<Token> tokenize(const QString &tsql);

} // namespace Sql
