/*
 * Turns a T-SQL statement into one SQLite can run by changing single tokens and leaving the rest
 * of the text as written. tokenize() cuts the text into tokens, and Rewriter then works on them in
 * two passes. The first renames functions, quotes type names and date parts, and drops table
 * hints; the second moves TOP to a LIMIT at the end of its SELECT. The result is the replacement
 * texts joined in order. A construct that does not have the expected shape is left as it stands,
 * and many calls are mapped to T_ functions that the SQLite connection must know.
 */
#include "platform/SqlTranslator.h"

#include <QList>
#include <QStringList>

#include <cctype>
#include <utility>

namespace Sql {
namespace {

enum class Kind { Space, Comment, String, Name, Word, Number, Symbol };

// One piece of the statement. Decisions are made on text, which stays as written, while rewriting
// changes only out, after and locked.
struct Token
{
    Kind kind;
    QString text;   // as written
    QString out;    // what is emitted in its place
    QString after;  // emitted right after it (the LIMIT clause)
    bool locked = false; // already rewritten as part of a larger construct
};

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
    // A letter outside the basic plane takes two QChars and must be judged as one code point, or
    // the name would be cut in half.
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        const char32_t ucs = QChar::surrogateToUcs4(c, s.at(i + 1));
        return (start ? QChar::isLetter(ucs) : QChar::isLetterOrNumber(ucs)) ? 2 : 0;
    }
    return (start ? isIdentStart(c) : isIdentPart(c)) ? 1 : 0;
}

QList<Token> tokenize(const QString &s)
{
    QList<Token> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    // Makes a token of everything from the given start up to i, so i must already stand behind it.
    // A null out means the text is emitted as written.
    auto push = [&](Kind kind, qsizetype from, QString out = QString()) {
        const QString text = s.mid(from, i - from);
        tokens.append({kind, text, out.isNull() ? text : out, {}});
    };
    // Moves i past a quoted run whose opening character is at i; a doubled close escapes it.
    auto skipQuoted = [&](QChar close) {
        // In 'it''s' the doubled quote is stepped over and the run ends at the last one. A run
        // that is never closed extends to the end of the text.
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
            // The newline stays outside the comment and becomes a blank token, so the comment
            // still ends there in the output.
            while (i < n && s.at(i) != u'\n')
                ++i;
            push(Kind::Comment, start);
        } else if (c == u'/' && next == u'*') {
            // T-SQL block comments nest; SQLite's do not, so a nested one is emitted as a blank.
            int depth = 0;
            bool nested = false;
            while (i < n) {
                if (s.at(i) == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
                    nested = nested || depth > 0;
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
            push(Kind::Comment, start, nested ? QStringLiteral(" ") : QString());
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && next == u'\'')) {
            // This branch has to come before the one for identifiers, where the N would be taken
            // as a word of its own.
            if (c != u'\'')
                ++i;
            const qsizetype quote = i;
            skipQuoted(u'\'');
            push(Kind::String, start, s.mid(quote, i - quote)); // N'..' loses its N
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
            // In 0x1F the digits after the prefix are hexadecimal; read as decimal, the number
            // would end after the 0 and x1F would become a word.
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
                // The exponent belongs to the number only if a digit follows, with or without a
                // sign: 1e5 and 1e-5 are one token, while in 1e the e is left for the next token.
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
            // Both halves of a surrogate pair go into one token, so that a character is never
            // split.
            i += (c.isHighSurrogate() && next.isLowSurrogate()) ? 2 : 1;
            push(Kind::Symbol, start);
        }
    }
    return tokens;
}

// Works on a token list whose length never changes: removed tokens just emit nothing, so positions
// found earlier stay valid throughout.
class Rewriter
{
public:
    // n is computed from t, so t has to be declared before it.
    explicit Rewriter(const QString &tsql) : t(tokenize(tsql)), n(t.size()) {}

    QString run()
    {
        // Arguments are reached after the call around them, so nested calls are rewritten in their
        // turn unless the outer call has locked them.
        for (qsizetype i = 0; i < n; ++i) {
            if (!t[i].locked)
                rewriteAt(i);
        }
        // TOP last, so that the LIMIT expression is taken from already rewritten tokens.
        for (qsizetype i = 0; i < n; ++i) {
            if (isWord(i, "SELECT"))
                moveTop(i);
        }
        QString result;
        for (const Token &token : t)
            result += token.out + token.after;
        return result;
    }

private:
    QList<Token> t;
    const qsizetype n;

    bool isWord(qsizetype i, const char *word) const
    {
        // Positions outside the list, such as the -1 of nextSig() and prevSig(), just give false,
        // so callers can pass them on unchecked. A bracketed [top] is a Name and never matches a
        // keyword.
        return i >= 0 && i < n && t[i].kind == Kind::Word
               && t[i].text.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(qsizetype i, char16_t c) const
    {
        return i >= 0 && i < n && t[i].kind == Kind::Symbol && t[i].text.size() == 1
               && t[i].text.at(0) == c;
    }
    bool isBlank(qsizetype i) const
    {
        // Unlike isWord() and isSymbol(), this does not check the position; the caller must stay
        // within the list.
        return t[i].kind == Kind::Space || t[i].kind == Kind::Comment;
    }
    qsizetype nextSig(qsizetype i) const
    {
        for (++i; i < n; ++i) {
            if (!isBlank(i))
                return i;
        }
        return -1;
    }
    qsizetype prevSig(qsizetype i) const
    {
        for (--i; i >= 0; --i) {
            if (!isBlank(i))
                return i;
        }
        return -1;
    }
    // The ')' matching the '(' at open, or -1.
    qsizetype closing(qsizetype open) const
    {
        // Parentheses inside strings, comments and quoted names are not Symbol tokens, so they do
        // not upset the count.
        int depth = 0;
        for (qsizetype i = open; i < n; ++i) {
            if (isSymbol(i, u'('))
                ++depth;
            else if (isSymbol(i, u')') && --depth == 0)
                return i;
        }
        return -1;
    }
    // Ranges [first, last] of the top-level comma-separated items between open and close.
    QList<std::pair<qsizetype, qsizetype>> items(qsizetype open, qsizetype close) const
    {
        // There is always at least one item: for empty parentheses it is a blank range, which
        // trimmed() turns into {-1, -1}. The comma in decimal(18,2) lies at depth 1 and does not
        // split.
        QList<std::pair<qsizetype, qsizetype>> result;
        int depth = 0;
        qsizetype first = open + 1;
        for (qsizetype i = open + 1; i < close; ++i) {
            if (isSymbol(i, u'('))
                ++depth;
            else if (isSymbol(i, u')'))
                --depth;
            else if (depth == 0 && isSymbol(i, u',')) {
                result.append({first, i - 1});
                first = i + 1;
            }
        }
        result.append({first, close - 1});
        return result;
    }
    // Significant bounds of a range, or {-1, -1} when it is blank.
    std::pair<qsizetype, qsizetype> trimmed(std::pair<qsizetype, qsizetype> r) const
    {
        while (r.first <= r.second && isBlank(r.first))
            ++r.first;
        while (r.second >= r.first && isBlank(r.second))
            --r.second;
        return r.first <= r.second ? r : std::pair<qsizetype, qsizetype>{-1, -1};
    }
    // Compact lower-case text of a type name such as "decimal(18,2)"; brackets dropped.
    QString typeText(qsizetype first, qsizetype last) const
    {
        // Blanks and comments are skipped too, so [Decimal] (18, 2) becomes decimal(18,2).
        QString text;
        for (qsizetype i = first; i <= last; ++i) {
            if (isBlank(i))
                continue;
            text += t[i].kind == Kind::Name ? t[i].text.mid(1, t[i].text.size() - 2) : t[i].text;
        }
        return text.toLower();
    }
    void replaceRange(qsizetype first, qsizetype last, const QString &with)
    {
        // The whole range is emptied and locked so that the first pass does not rewrite it again;
        // the new text then goes on the first token. The range must hold at least one token.
        for (qsizetype i = first; i <= last; ++i) {
            t[i].out.clear();
            t[i].locked = true;
        }
        t[first].out = with;
    }
    // Removes [first, last], keeping a blank between the neighbours when they would touch.
    void removeRange(qsizetype first, qsizetype last)
    {
        // Without the blank, a hint removed from "t WITH(NOLOCK)WHERE" would leave "tWHERE".
        const bool touch = first > 0 && last + 1 < n && t[first - 1].kind != Kind::Space
                           && t[last + 1].kind != Kind::Space;
        replaceRange(first, last, touch ? QStringLiteral(" ") : QString());
    }
    static QString quoted(const QString &text)
    {
        return u'\'' + QString(text).replace(u'\'', QLatin1String("''")) + u'\'';
    }

    // The '(' when the word at i is a function call (a name directly followed by
    // optional whitespace and '(', not qualified by a schema), else -1.
    qsizetype callParen(qsizetype i) const
    {
        // A function with a schema in front, such as dbo.LEN(x), is a user's own and must keep its
        // name.
        if (isSymbol(prevSig(i), u'.'))
            return -1;
        qsizetype j = i + 1;
        while (j < n && t[j].kind == Kind::Space)
            ++j;
        return isSymbol(j, u'(') ? j : -1;
    }

    void rewriteAt(qsizetype i)
    {
        // An opening parenthesis is where a table hint can start, with or without WITH before it.
        if (isSymbol(i, u'(')) {
            removeTableHint(i);
            return;
        }
        if (t[i].kind != Kind::Word)
            return;
        // Handled before the test for a call, because it is written without parentheses.
        if (isWord(i, "@@IDENTITY")) {
            t[i].out = QStringLiteral("last_insert_rowid()");
            return;
        }
        const qsizetype open = callParen(i);
        if (open < 0)
            return;
        // These calls keep their arguments and only change their name. LEFT JOIN is not affected,
        // since no parenthesis follows LEFT.
        static constexpr std::pair<const char *, const char *> renames[] = {
            {"ISNULL", "IFNULL"},
            {"SUBSTRING", "SUBSTR"},
            {"LEN", "T_LEN"},
            {"LEFT", "T_LEFT"},
            {"RIGHT", "T_RIGHT"},
            {"CHARINDEX", "T_CHARINDEX"},
            {"GETDATE", "T_GETDATE"},
            {"CONCAT", "T_CONCAT"},
            {"YEAR", "T_YEAR"},
            {"MONTH", "T_MONTH"},
            {"DAY", "T_DAY"},
            {"SCOPE_IDENTITY", "last_insert_rowid"},
        };
        for (const auto &[from, to] : renames) {
            if (isWord(i, from)) {
                t[i].out = QLatin1StringView(to);
                return;
            }
        }
        const qsizetype close = closing(open);
        if (close < 0)
            return;
        const auto args = items(open, close);
        // The type name would be read as a column or a function by SQLite, so it is passed as
        // text: CONVERT(decimal(18,2), x) becomes T_CONVERT('decimal(18,2)', x). A style argument
        // stays where it is.
        if (isWord(i, "CONVERT") && args.size() >= 2) {
            const auto type = trimmed(args[0]);
            if (type.first < 0)
                return;
            t[i].out = QStringLiteral("T_CONVERT");
            replaceRange(type.first, type.second, quoted(typeText(type.first, type.second)));
        } else if ((isWord(i, "DATEADD") || isWord(i, "DATEDIFF")) && args.size() == 3) {
            // The date part must be a single bare word, which becomes text as well: DATEADD(day,
            // 1, d) gives T_DATEADD('day', 1, d).
            const auto part = trimmed(args[0]);
            if (part.first < 0 || part.first != part.second || t[part.first].kind != Kind::Word)
                return;
            t[i].out = QStringLiteral("T_") + t[i].text.toUpper();
            replaceRange(part.first, part.first, quoted(t[part.first].text.toLower()));
        } else if (isWord(i, "CAST") && args.size() == 1) {
            rewriteDateCast(i, open, close);
        }
    }

    // CAST(x AS datetime|date) -> T_CONVERT('datetime', x); SQLite would make 2023 of '2023-06-09'.
    void rewriteDateCast(qsizetype i, qsizetype open, qsizetype close)
    {
        // Only an AS at the level of this CAST counts; in CAST(CAST(x AS int) AS datetime) the
        // inner one lies at depth 1.
        qsizetype as = -1;
        int depth = 0;
        for (qsizetype j = open + 1; j < close; ++j) {
            if (isSymbol(j, u'('))
                ++depth;
            else if (isSymbol(j, u')'))
                --depth;
            else if (depth == 0 && isWord(j, "AS"))
                as = j;
        }
        if (as < 0)
            return;
        const QString type = typeText(as + 1, close - 1);
        static const QStringList dateTypes = {QStringLiteral("datetime"), QStringLiteral("date"),
                                              QStringLiteral("smalldatetime"),
                                              QStringLiteral("datetime2")};
        // The length is cut off for the comparison, so datetime2(3) is found as datetime2. Casts
        // to other types stay as written.
        if (!dateTypes.contains(type.section(u'(', 0, 0)))
            return;
        const qsizetype valueEnd = prevSig(as);
        if (valueEnd <= open)
            return;
        t[i].out = QStringLiteral("T_CONVERT");
        // The type goes out together with the parenthesis, ahead of the value, which keeps its
        // place and can still be rewritten when the first pass gets to it.
        t[open].out += quoted(type) + QStringLiteral(", ");
        // Drops the blanks after the value, the AS and the type, so CAST(x AS date) ends as
        // T_CONVERT('date', x).
        replaceRange(valueEnd + 1, close - 1, QString());
    }

    // WITH (NOLOCK), WITH (ROWLOCK, UPDLOCK), or (NOLOCK) right after a table name or alias.
    void removeTableHint(qsizetype open)
    {
        const qsizetype close = closing(open);
        if (close < 0)
            return;
        static const QStringList hints = {
            QStringLiteral("NOLOCK"), QStringLiteral("READUNCOMMITTED"), QStringLiteral("UPDLOCK"),
            QStringLiteral("ROWLOCK"), QStringLiteral("PAGLOCK"), QStringLiteral("TABLOCK"),
            QStringLiteral("TABLOCKX"), QStringLiteral("HOLDLOCK"), QStringLiteral("READCOMMITTED"),
            QStringLiteral("READCOMMITTEDLOCK"), QStringLiteral("READPAST"),
            QStringLiteral("REPEATABLEREAD"), QStringLiteral("SERIALIZABLE"), QStringLiteral("XLOCK"),
            QStringLiteral("NOWAIT"), QStringLiteral("NOEXPAND"), QStringLiteral("FORCESEEK"),
            QStringLiteral("FORCESCAN"), QStringLiteral("INDEX")};
        // All items must be known hints. One that is not, or an empty pair of parentheses, means
        // this is an ordinary list and stays.
        for (const auto &item : items(open, close)) {
            const auto r = trimmed(item);
            if (r.first < 0 || t[r.first].kind != Kind::Word
                || !hints.contains(t[r.first].text, Qt::CaseInsensitive))
                return;
            // Only INDEX takes arguments: INDEX(ix) or INDEX = ix.
            if (r.second != r.first && !isWord(r.first, "INDEX"))
                return;
        }
        qsizetype first = open;
        const qsizetype before = prevSig(open);
        // WITH is tested first because it is itself a Word and would otherwise pass for a table
        // name and be left behind.
        if (isWord(before, "WITH"))
            first = before;
        else if (before < 0 || (t[before].kind != Kind::Word && t[before].kind != Kind::Name))
            return;
        // Takes the blanks before the hint as well; those after it remain, so "t WITH (NOLOCK)
        // WHERE" becomes "t WHERE".
        while (first > 0 && t[first - 1].kind == Kind::Space)
            --first;
        removeRange(first, close);
    }

    // SELECT [DISTINCT|ALL] TOP n|(n)|?|@v ... -> SELECT [DISTINCT|ALL] ... LIMIT n at the end
    // of that SELECT's level: before the ')' closing it, before ';', or at the end of the text.
    void moveTop(qsizetype select)
    {
        qsizetype top = nextSig(select);
        if (isWord(top, "DISTINCT") || isWord(top, "ALL"))
            top = nextSig(top);
        if (!isWord(top, "TOP"))
            return;
        const qsizetype count = nextSig(top);
        if (count < 0)
            return;
        qsizetype countEnd = count;
        QString limit;
        // The count is a number, a placeholder or a variable, or an expression in parentheses.
        // Anything else leaves limit empty and the SELECT unchanged.
        if (t[count].kind == Kind::Number || isSymbol(count, u'?')
            || (t[count].kind == Kind::Word && t[count].text.startsWith(u'@'))) {
            limit = t[count].out;
        } else if (isSymbol(count, u'(')) {
            countEnd = closing(count);
            if (countEnd < 0)
                return;
            // Uses the emitted texts, so a function inside the parentheses appears in the LIMIT
            // under its new name.
            for (qsizetype j = count + 1; j < countEnd; ++j)
                limit += t[j].out + t[j].after;
            limit = limit.trimmed();
        }
        if (limit.isEmpty())
            return;
        const qsizetype afterCount = nextSig(countEnd);
        if (isWord(afterCount, "PERCENT") && limit == u"100" && !isWord(nextSig(afterCount), "WITH")) {
            removeTop(top, afterCount); // TOP 100 PERCENT, the old idiom for ORDER BY in a view: all rows
            return;
        }
        if (isWord(afterCount, "PERCENT") || isWord(afterCount, "WITH"))
            return; // TOP n PERCENT / WITH TIES: no SQLite equivalent
        // An ALL in front of SELECT is taken as the end of UNION ALL.
        const qsizetype beforeSelect = prevSig(select);
        if (isWord(beforeSelect, "UNION") || isWord(beforeSelect, "ALL")
            || isWord(beforeSelect, "EXCEPT") || isWord(beforeSelect, "INTERSECT"))
            return; // LIMIT would limit the whole compound, not this member

        // Placeholders are bound by position, so it matters whether the count holds one.
        bool bound = false;
        for (qsizetype j = top; j <= countEnd; ++j)
            bound = bound || isSymbol(j, u'?');
        // Finds the last token of this SELECT. Parentheses opened after the count are passed over,
        // and one that closes more than was opened ends a subquery.
        qsizetype last = -1;
        int depth = 0;
        for (qsizetype j = countEnd + 1; j < n; ++j) {
            if (isSymbol(j, u'('))
                ++depth;
            else if (isSymbol(j, u')') && --depth < 0)
                break;
            else if (depth == 0 && isSymbol(j, u';'))
                break;
            else if (depth == 0
                     && (isWord(j, "UNION") || isWord(j, "EXCEPT") || isWord(j, "INTERSECT")))
                return;
            else if (bound && isSymbol(j, u'?'))
                return; // moving this ? past another would change the order of the bound values
            // Comments are not counted, so LIMIT is placed before a trailing "-- note" and not
            // swallowed by it.
            if (!isBlank(j))
                last = j;
        }
        if (last < 0)
            return;
        // The statement is changed only now that all checks have passed, so an early return never
        // leaves it half rewritten. "SELECT TOP 5 a FROM t ORDER BY b;" becomes "SELECT a FROM t
        // ORDER BY b LIMIT 5;".
        removeTop(top, countEnd);
        t[last].after += QStringLiteral(" LIMIT ") + limit;
    }
    // Removes TOP .. end and the blanks after it.
    void removeTop(qsizetype top, qsizetype end)
    {
        // The blank before TOP stays and separates SELECT from what follows.
        while (end + 1 < n && t[end + 1].kind == Kind::Space)
            ++end;
        removeRange(top, end);
    }
};

} // namespace

// Apart from N prefixes and nested comments, text without any of the handled constructs comes back
// unchanged.
QString toSqlite(const QString &tsql)
{
    return Rewriter(tsql).run();
}

} // namespace Sql
