#include "db/SqlTranslator.h"

#include "db/SqlTokens.h"

#include <QList>
#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

namespace Sql {
namespace {

using Kind = TokenKind;

// A token with what the translation emits for it.
struct Piece
{
    Kind kind;
    QString text;   // as written
    QString out;    // what is emitted in its place
    QString after;  // emitted right after it (the LIMIT clause, the ')' of T_ADD)
    QString before; // emitted right before it (the 'T_ADD(' of a + b)
    bool locked = false; // already rewritten as part of a larger construct
};

QList<Piece> rewritable(const QString &s)
{
    QList<Piece> tokens;
    for (const Token &token : tokenize(s)) {
        QString out = token.text;
        if (token.kind == Kind::String && !token.text.startsWith(u'\''))
            out = token.text.mid(1); // N'..' loses its N
        else if (token.kind == Kind::Comment && token.text.startsWith(u"/*") && token.text.indexOf(u"/*", 2) >= 0)
            out = QStringLiteral(" "); // SQLite's block comments do not nest
        tokens.append({token.kind, token.text, out, {}, {}});
    }
    return tokens;
}

class Rewriter
{
public:
    explicit Rewriter(const QString &tsql) : t(rewritable(tsql)), n(t.size()) {}

    QString run()
    {
        for (qsizetype i = 0; i < n; ++i) {
            if (!t[i].locked)
                rewriteAt(i);
        }
        rewriteSums(0, n - 1);
        // TOP last, so that the LIMIT expression is taken from already rewritten tokens.
        for (qsizetype i = 0; i < n; ++i) {
            if (isWord(i, "SELECT"))
                moveTop(i);
        }
        return emitted(0, n - 1);
    }

private:
    QList<Piece> t;
    const qsizetype n;

    QString emitted(qsizetype first, qsizetype last) const
    {
        QString text;
        for (qsizetype i = first; i <= last; ++i)
            text += t[i].before + t[i].out + t[i].after;
        return text;
    }

    bool isWord(qsizetype i, const char *word) const
    {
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
        for (qsizetype i = first; i <= last; ++i) {
            t[i].out.clear();
            t[i].locked = true;
        }
        t[first].out = with;
    }
    // Removes [first, last], keeping a blank between the neighbours when they would touch.
    void removeRange(qsizetype first, qsizetype last)
    {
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
        if (isSymbol(prevSig(i), u'.'))
            return -1;
        qsizetype j = i + 1;
        while (j < n && t[j].kind == Kind::Space)
            ++j;
        return isSymbol(j, u'(') ? j : -1;
    }

    void rewriteAt(qsizetype i)
    {
        if (isSymbol(i, u'(')) {
            removeTableHint(i);
            return;
        }
        if (isSchemaDbo(i)) {
            replaceRange(i, nextSig(i), QString()); // SQLite has no schema dbo: dbo.f(x) -> f(x)
            return;
        }
        if (t[i].kind != Kind::Word)
            return;
        if (isWord(i, "@@IDENTITY")) {
            t[i].out = QStringLiteral("last_insert_rowid()");
            return;
        }
        const qsizetype open = callParen(i);
        if (open < 0)
            return;
        static constexpr std::pair<const char *, const char *> renames[] = {
            {"ISNULL", "IFNULL"},
            {"SUBSTRING", "T_SUBSTRING"},
            {"REPLICATE", "T_REPLICATE"},
            {"STUFF", "T_STUFF"},
            {"STR", "T_STR"},
            {"ISNUMERIC", "T_ISNUMERIC"},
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
        if (isWord(i, "CONVERT") && args.size() >= 2) {
            const auto type = trimmed(args[0]);
            if (type.first < 0)
                return;
            t[i].out = QStringLiteral("T_CONVERT");
            replaceRange(type.first, type.second, quoted(typeText(type.first, type.second)));
        } else if (((isWord(i, "DATEADD") || isWord(i, "DATEDIFF")) && args.size() == 3)
                   || ((isWord(i, "DATEPART") || isWord(i, "DATENAME")) && args.size() == 2)) {
            const auto part = trimmed(args[0]);
            if (part.first < 0 || part.first != part.second || t[part.first].kind != Kind::Word)
                return;
            t[i].out = QStringLiteral("T_") + t[i].text.toUpper();
            replaceRange(part.first, part.first, quoted(t[part.first].text.toLower()));
        } else if (isWord(i, "CAST") && args.size() == 1) {
            rewriteCast(i, open, close);
        }
    }

    // dbo (or [dbo]) followed by '.' and a name.
    bool isSchemaDbo(qsizetype i) const
    {
        const bool dbo = isWord(i, "dbo") || (t[i].kind == Kind::Name && t[i].text.compare(u"[dbo]", Qt::CaseInsensitive) == 0);
        const qsizetype dot = nextSig(i);
        const qsizetype name = nextSig(dot);
        return dbo && isSymbol(dot, u'.') && name >= 0 && (t[name].kind == Kind::Word || t[name].kind == Kind::Name)
               && !isSymbol(prevSig(i), u'.');
    }

    // The AS of CAST(x AS type) between open and close, or -1.
    qsizetype castAs(qsizetype open, qsizetype close) const
    {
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
        return as;
    }

    // CAST(x AS datetime|date|varchar(n)..) -> T_CONVERT('datetime', x): SQLite would make 2023
    // of '2023-06-09' and would not cut the text at n.
    void rewriteCast(qsizetype i, qsizetype open, qsizetype close)
    {
        const qsizetype as = castAs(open, close);
        if (as < 0)
            return;
        const QString type = typeText(as + 1, close - 1);
        static const QStringList types = {QStringLiteral("datetime"), QStringLiteral("date"),
                                          QStringLiteral("smalldatetime"), QStringLiteral("datetime2"),
                                          QStringLiteral("varchar"), QStringLiteral("nvarchar"),
                                          QStringLiteral("char"), QStringLiteral("nchar")};
        if (!types.contains(type.section(u'(', 0, 0)))
            return;
        const qsizetype valueEnd = prevSig(as);
        if (valueEnd <= open)
            return;
        t[i].out = QStringLiteral("T_CONVERT");
        t[open].out += quoted(type) + QStringLiteral(", ");
        replaceRange(valueEnd + 1, close - 1, QString());
    }

    // ---- a + b and a - b ----------------------------------------------------------------
    // T-SQL's + joins two texts and adds otherwise, and moves a datetime by days; SQLite's adds
    // numbers only. Where an operand may be text or a date the pair becomes T_ADD(a, b) or
    // T_SUB(a, b), which decide by the values; between numbers + and - stay as they are.

    bool isKeyword(qsizetype i) const
    {
        static const QStringList keywords = {
            u"SELECT"_s, u"FROM"_s, u"WHERE"_s, u"AND"_s, u"OR"_s, u"NOT"_s, u"IN"_s, u"IS"_s,
            u"LIKE"_s, u"BETWEEN"_s, u"EXISTS"_s, u"AS"_s, u"ON"_s, u"JOIN"_s, u"INNER"_s,
            u"LEFT"_s, u"RIGHT"_s, u"OUTER"_s, u"FULL"_s, u"CROSS"_s, u"GROUP"_s, u"ORDER"_s,
            u"BY"_s, u"HAVING"_s, u"UNION"_s, u"EXCEPT"_s, u"INTERSECT"_s, u"ALL"_s,
            u"DISTINCT"_s, u"TOP"_s, u"SET"_s, u"VALUES"_s, u"INTO"_s, u"INSERT"_s, u"UPDATE"_s,
            u"DELETE"_s, u"WHEN"_s, u"THEN"_s, u"ELSE"_s, u"END"_s, u"ESCAPE"_s, u"ASC"_s,
            u"DESC"_s, u"WITH"_s, u"OVER"_s, u"PERCENT"_s, u"TIES"_s, u"COLLATE"_s, u"CASE"_s,
            u"OUTPUT"_s, u"DEFAULT"_s};
        return t[i].kind == Kind::Word && keywords.contains(t[i].text, Qt::CaseInsensitive);
    }

    // CASE or END as the keyword, not as a column's name after a '.' (t.CASE).
    bool isCaseWord(qsizetype i, const char *word) const
    {
        return isWord(i, word) && !isSymbol(prevSig(i), u'.');
    }

    // The END of the CASE at i, or -1.
    qsizetype caseEnd(qsizetype i) const
    {
        int depth = 0;
        for (; i < n; ++i) {
            if (isCaseWord(i, "CASE"))
                ++depth;
            else if (isCaseWord(i, "END") && --depth == 0)
                return i;
        }
        return -1;
    }

    // Last token of the primary at i: a literal, ?, (..), CASE..END, or a name, possibly dotted,
    // possibly called with OVER (..) after it. -1 when none starts at i.
    qsizetype primaryEnd(qsizetype i) const
    {
        if (i < 0)
            return -1;
        if (t[i].kind == Kind::Number || t[i].kind == Kind::String || isSymbol(i, u'?'))
            return i;
        if (isSymbol(i, u'('))
            return closing(i);
        if (isCaseWord(i, "CASE"))
            return caseEnd(i);
        if (t[i].kind != Kind::Word && t[i].kind != Kind::Name)
            return -1;
        qsizetype end = i;
        if (isKeyword(i) && !((isWord(i, "LEFT") || isWord(i, "RIGHT")) && isSymbol(nextSig(i), u'(')))
            return -1;
        while (isSymbol(nextSig(end), u'.')) {
            const qsizetype part = nextSig(nextSig(end));
            if (part < 0 || (t[part].kind != Kind::Word && t[part].kind != Kind::Name))
                break;
            end = part;
        }
        if (isSymbol(nextSig(end), u'(')) {
            end = closing(nextSig(end));
            if (end >= 0 && isWord(nextSig(end), "OVER") && isSymbol(nextSig(nextSig(end)), u'('))
                end = closing(nextSig(nextSig(end)));
        }
        return end;
    }

    qsizetype skipSigns(qsizetype i) const
    {
        while (isSymbol(i, u'-') || isSymbol(i, u'+') || isSymbol(i, u'~'))
            i = nextSig(i);
        return i;
    }

    // Last token of the operand of + or - at i: signs, a primary, then any * / % factors.
    qsizetype operandEnd(qsizetype i) const
    {
        qsizetype end = primaryEnd(skipSigns(i));
        while (end >= 0) {
            const qsizetype op = nextSig(end);
            if (!isSymbol(op, u'*') && !isSymbol(op, u'/') && !isSymbol(op, u'%'))
                break;
            const qsizetype factorEnd = primaryEnd(skipSigns(nextSig(op)));
            if (factorEnd < 0)
                break;
            end = factorEnd;
        }
        return end;
    }

    static bool isNumericType(const QString &type)
    {
        static const QStringList numeric = {u"int"_s, u"bigint"_s, u"smallint"_s, u"tinyint"_s,
                                            u"decimal"_s, u"numeric"_s, u"money"_s,
                                            u"smallmoney"_s, u"float"_s, u"real"_s, u"bit"_s};
        return numeric.contains(type.section(u'(', 0, 0));
    }

    // Whether the operand [first, last] is a number whatever the values: a number literal, a
    // product, a function that returns numbers, a cast to a number type, or such in parentheses.
    bool isNumeric(qsizetype first, qsizetype last) const
    {
        const qsizetype p = skipSigns(first);
        const qsizetype end = primaryEnd(p);
        if (end != last)
            return end >= 0 && end < last; // * / % follow: the product is a number
        if (t[p].kind == Kind::Number)
            return true;
        if (isSymbol(p, u'(')) {
            const auto inner = trimmed({p + 1, end - 1});
            return inner.first >= 0 && sumEnd(inner.first) == inner.second && sumIsNumeric(inner.first);
        }
        const qsizetype open = nextSig(p);
        if (t[p].kind != Kind::Word || !isSymbol(open, u'('))
            return false;
        static const QStringList numberFunctions = {
            u"LEN"_s, u"CHARINDEX"_s, u"YEAR"_s, u"MONTH"_s, u"DAY"_s, u"DATEDIFF"_s,
            u"DATEPART"_s, u"COUNT"_s, u"SUM"_s, u"AVG"_s, u"ABS"_s, u"ROUND"_s, u"FLOOR"_s,
            u"CEILING"_s, u"ISNUMERIC"_s, u"ROW_NUMBER"_s, u"SIGN"_s, u"POWER"_s};
        if (numberFunctions.contains(t[p].text, Qt::CaseInsensitive))
            return true;
        const qsizetype close = closing(open);
        if (isWord(p, "CONVERT")) {
            const auto type = trimmed(items(open, close).first());
            return type.first >= 0 && isNumericType(typeText(type.first, type.second));
        }
        const qsizetype as = isWord(p, "CAST") ? castAs(open, close) : -1;
        return as >= 0 && isNumericType(typeText(as + 1, close - 1));
    }

    // Last token of the chain of operands joined by + and - that starts at i, or -1.
    qsizetype sumEnd(qsizetype i) const
    {
        qsizetype end = operandEnd(i);
        while (end >= 0) {
            const qsizetype op = nextSig(end);
            if (!isSymbol(op, u'+') && !isSymbol(op, u'-'))
                break;
            const qsizetype next = operandEnd(nextSig(op));
            if (next < 0)
                break;
            end = next;
        }
        return end;
    }

    bool sumIsNumeric(qsizetype i) const
    {
        for (qsizetype end = operandEnd(i);; end = operandEnd(i)) {
            if (!isNumeric(i, end))
                return false;
            const qsizetype op = nextSig(end);
            if (!isSymbol(op, u'+') && !isSymbol(op, u'-'))
                return true;
            i = nextSig(op);
            if (operandEnd(i) < 0)
                return true;
        }
    }

    // Rewrites every chain a + b - c .. in [first, last], left to right, and the ones nested in
    // its parentheses and CASEs.
    void rewriteSums(qsizetype first, qsizetype last)
    {
        for (qsizetype i = first; i >= 0 && i <= last;) {
            const qsizetype end = operandEnd(i);
            if (end < 0 || end > last) {
                const qsizetype inner = isSymbol(i, u'(') ? closing(i) : -1;
                if (inner > 0)
                    rewriteSums(i + 1, inner - 1);
                i = nextSig(inner > 0 ? inner : i);
                continue;
            }
            rewriteNested(i, end);
            bool numeric = isNumeric(i, end);
            qsizetype operandLast = end;
            for (qsizetype op = nextSig(operandLast); isSymbol(op, u'+') || isSymbol(op, u'-');
                 op = nextSig(operandLast)) {
                const qsizetype next = nextSig(op);
                const qsizetype nextEnd = operandEnd(next);
                if (nextEnd < 0 || nextEnd > last)
                    break;
                rewriteNested(next, nextEnd);
                if (!numeric || !isNumeric(next, nextEnd)) {
                    t[i].before.prepend(isSymbol(op, u'+') ? u"T_ADD("_s : u"T_SUB("_s);
                    t[op].out = u","_s;
                    if (t[op - 1].kind == Kind::Space && !t[op - 1].locked)
                        t[op - 1].out.clear();
                    t[nextEnd].after += u')';
                    numeric = false;
                }
                operandLast = nextEnd;
            }
            i = nextSig(operandLast);
        }
    }

    // The chains inside the parentheses and CASEs of the operand [first, last]. An unclosed one
    // ends the walk: its end at -1 would start it again from the first token.
    void rewriteNested(qsizetype first, qsizetype last)
    {
        for (qsizetype k = first; k >= 0 && k <= last; k = nextSig(k)) {
            qsizetype end = -1;
            if (isSymbol(k, u'('))
                end = closing(k);
            else if (isCaseWord(k, "CASE"))
                end = caseEnd(k);
            else
                continue;
            if (end < 0)
                return;
            rewriteSums(k + 1, end - 1);
            k = end;
        }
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
        if (isWord(before, "WITH"))
            first = before;
        else if (before < 0 || (t[before].kind != Kind::Word && t[before].kind != Kind::Name))
            return;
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
        if (t[count].kind == Kind::Number || isSymbol(count, u'?')
            || (t[count].kind == Kind::Word && t[count].text.startsWith(u'@'))) {
            limit = t[count].out;
        } else if (isSymbol(count, u'(')) {
            countEnd = closing(count);
            if (countEnd < 0)
                return;
            limit = emitted(count + 1, countEnd - 1).trimmed();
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
        const qsizetype beforeSelect = prevSig(select);
        if (isWord(beforeSelect, "UNION") || isWord(beforeSelect, "ALL")
            || isWord(beforeSelect, "EXCEPT") || isWord(beforeSelect, "INTERSECT"))
            return; // LIMIT would limit the whole compound, not this member

        bool bound = false;
        for (qsizetype j = top; j <= countEnd; ++j)
            bound = bound || isSymbol(j, u'?');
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
            if (!isBlank(j))
                last = j;
        }
        if (last < 0)
            return;
        removeTop(top, countEnd);
        t[last].after += QStringLiteral(" LIMIT ") + limit;
    }
    // Removes TOP .. end and the blanks after it.
    void removeTop(qsizetype top, qsizetype end)
    {
        while (end + 1 < n && t[end + 1].kind == Kind::Space)
            ++end;
        removeRange(top, end);
    }
};

} // namespace

QString toSqlite(const QString &tsql)
{
    return Rewriter(tsql).run();
}

} // namespace Sql
