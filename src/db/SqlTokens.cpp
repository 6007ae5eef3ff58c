#include "db/SqlTokens.h"

#include <cctype>

namespace Sql {

namespace {

using Kind = TokenKind;

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'@' || c == u'#';
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Length of the identifier character at s[i] (2 for a surrogate pair), 0 when it is none.
int identChar(const QString &s, qsizetype i, bool start)
{
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        const char32_t ucs = QChar::surrogateToUcs4(c, s.at(i + 1));
        return (start ? QChar::isLetter(ucs) : QChar::isLetterOrNumber(ucs)) ? 2 : 0;
    }
    return (start ? isIdentStart(c) : isIdentPart(c)) ? 1 : 0;
}

} // namespace

QList<Token> tokenize(const QString &s)
{
    QList<Token> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto push = [&](Kind kind, qsizetype from) { tokens.append({kind, s.mid(from, i - from)}); };
    // Moves i past a quoted run whose opening character is at i; a doubled close escapes it.
    auto skipQuoted = [&](QChar close) {
        ++i;
        while (i < n) {
            if (s.at(i) == close) {
                if (i + 1 < n && s.at(i + 1) == close) {
                    i += 2;
                    continue;
                }
                ++i;
                return;
            }
            ++i;
        }
    };

    while (i < n) {
        const qsizetype start = i;
        const QChar c = s.at(i);
        const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
        if (c.isSpace()) {
            while (i < n && s.at(i).isSpace())
                ++i;
            push(Kind::Space, start);
        } else if (c == u'-' && next == u'-') {
            while (i < n && s.at(i) != u'\n')
                ++i;
            push(Kind::Comment, start);
        } else if (c == u'/' && next == u'*') {
            // T-SQL block comments nest.
            int depth = 0;
            while (i < n) {
                if (s.at(i) == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
                    ++depth;
                    i += 2;
                } else if (s.at(i) == u'*' && i + 1 < n && s.at(i + 1) == u'/') {
                    i += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++i;
                }
            }
            push(Kind::Comment, start);
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && next == u'\'')) {
            if (c != u'\'')
                ++i;
            skipQuoted(u'\'');
            push(Kind::String, start);
        } else if (c == u'[') {
            skipQuoted(u']');
            push(Kind::Name, start);
        } else if (c == u'"') {
            skipQuoted(u'"');
            push(Kind::Name, start);
        } else if (int w = identChar(s, i, true)) {
            i += w;
            while (i < n && (w = identChar(s, i, false)))
                i += w;
            push(Kind::Word, start);
        } else if (isAsciiDigit(c) || (c == u'.' && isAsciiDigit(next))) {
            if (c == u'0' && (next == u'x' || next == u'X')) {
                i += 2;
                while (i < n && isxdigit(s.at(i).toLatin1()))
                    ++i;
            } else {
                while (i < n && isAsciiDigit(s.at(i)))
                    ++i;
                if (i < n && s.at(i) == u'.')
                    ++i;
                while (i < n && isAsciiDigit(s.at(i)))
                    ++i;
                if (i < n && (s.at(i) == u'e' || s.at(i) == u'E')) {
                    qsizetype j = i + 1;
                    if (j < n && (s.at(j) == u'+' || s.at(j) == u'-'))
                        ++j;
                    if (j < n && isAsciiDigit(s.at(j))) {
                        i = j;
                        while (i < n && isAsciiDigit(s.at(i)))
                            ++i;
                    }
                }
            }
            push(Kind::Number, start);
        } else {
            i += (c.isHighSurrogate() && next.isLowSurrogate()) ? 2 : 1;
            push(Kind::Symbol, start);
        }
    }
    return tokens;
}

} // namespace Sql
