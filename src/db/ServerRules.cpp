#include "ServerRules.h"

#include "SqlTokens.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace ServerRules {

namespace {

bool g_checked = false;

// A token of the statement's text, comments and blanks left out; `marked` when the mark follows it.
struct Piece
{
    Sql::TokenKind kind;
    QString text;
    bool marked = false;
};

QList<Piece> piecesOf(const QString &tsql)
{
    QList<Piece> pieces;
    for (const Sql::Token &token : Sql::tokenize(tsql)) {
        if (token.kind == Sql::TokenKind::Comment) {
            if (token.text == QStringView(kInforms) && !pieces.isEmpty())
                pieces.last().marked = true;
        } else if (token.kind != Sql::TokenKind::Space) {
            pieces.append({token.kind, token.text});
        }
    }
    return pieces;
}

// Words that begin a statement, and so end the one before at their level.
const QStringList kStatements = {
    QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
    QStringLiteral("MERGE"),  QStringLiteral("IF"),     QStringLiteral("ELSE"),   QStringLiteral("WHILE"),
    QStringLiteral("BEGIN"),  QStringLiteral("END"),    QStringLiteral("DECLARE"), QStringLiteral("RETURN")};

// Words that end a FROM clause at its level.
const QStringList kClauseEnds = kStatements
                                + QStringList{QStringLiteral("WHERE"),  QStringLiteral("GROUP"),
                                              QStringLiteral("ORDER"),  QStringLiteral("HAVING"),
                                              QStringLiteral("UNION"),  QStringLiteral("EXCEPT"),
                                              QStringLiteral("INTERSECT"), QStringLiteral("OPTION"),
                                              QStringLiteral("FOR"),    QStringLiteral("WINDOW"),
                                              QStringLiteral("SET"),    QStringLiteral("OUTPUT")};

// Words that follow a table reference and so are no alias of it.
const QStringList kNoAlias = kClauseEnds
                             + QStringList{QStringLiteral("JOIN"),  QStringLiteral("INNER"), QStringLiteral("LEFT"),
                                           QStringLiteral("RIGHT"), QStringLiteral("FULL"),  QStringLiteral("CROSS"),
                                           QStringLiteral("OUTER"), QStringLiteral("ON"),    QStringLiteral("WITH"),
                                           QStringLiteral("PIVOT"), QStringLiteral("UNPIVOT"),
                                           QStringLiteral("TABLESAMPLE"), QStringLiteral("FROM")};

// Reads the statement's table references one by one: each after FROM or JOIN, or after a comma
// of a FROM clause, holds its rows (UPDLOCK or HOLDLOCK) or carries the mark. The table an
// UPDATE or DELETE writes takes update locks anyway, though its FROM names it again; a common
// table expression, a derived table, a table variable or a temporary table is no table of others.
class Reads
{
public:
    explicit Reads(const QString &tsql) : p(piecesOf(tsql)), n(p.size()) {}

    bool anyUnsaid()
    {
        findCommonTables();
        for (qsizetype i = 0; i < n; ++i) {
            if (p[i].kind == Sql::TokenKind::Symbol) {
                if (symbol(i) && unsaidAt(i + 1))
                    return true;
            } else if (p[i].kind == Sql::TokenKind::Word && wordOpensRead(i) && unsaidAt(i + 1)) {
                return true;
            }
        }
        return false;
    }

private:
    bool isWord(qsizetype i, const char *word) const
    {
        return i >= 0 && i < n && p[i].kind == Sql::TokenKind::Word
               && p[i].text.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(qsizetype i, QChar c) const
    {
        return i >= 0 && i < n && p[i].kind == Sql::TokenKind::Symbol && p[i].text == c;
    }
    bool isAnyOf(qsizetype i, const QStringList &words) const
    {
        return i >= 0 && i < n && p[i].kind == Sql::TokenKind::Word && words.contains(p[i].text, Qt::CaseInsensitive);
    }
    bool isName(qsizetype i) const
    {
        return i >= 0 && i < n && (p[i].kind == Sql::TokenKind::Name || p[i].kind == Sql::TokenKind::Word);
    }
    // A name as SQL Server compares it: brackets or quotes off, case ignored.
    QString bare(qsizetype i) const
    {
        const QString &t = p[i].text;
        if (p[i].kind != Sql::TokenKind::Name)
            return t.toCaseFolded();
        const QChar close = t.back();
        return t.mid(1, t.size() - 2).replace(QString(2, close), QString(close)).toCaseFolded();
    }
    // The token after the parentheses opened at `open`, or n.
    qsizetype after(qsizetype open) const
    {
        int depth = 0;
        for (qsizetype i = open; i < n; ++i) {
            if (isSymbol(i, u'('))
                ++depth;
            else if (isSymbol(i, u')') && --depth == 0)
                return i + 1;
        }
        return n;
    }

    // `name [(columns)] AS (` after WITH or a comma.
    void findCommonTables()
    {
        for (qsizetype i = 1; i < n; ++i) {
            if (!isName(i) || !(isWord(i - 1, "WITH") || isSymbol(i - 1, u',')))
                continue;
            const qsizetype as = isSymbol(i + 1, u'(') ? after(i + 1) : i + 1;
            if (isWord(as, "AS") && isSymbol(as + 1, u'('))
                m_commonTables.append(bare(i));
        }
    }

    // Keeps the depth, ends what a parenthesis or a semicolon closes; true at a comma of a FROM clause.
    bool symbol(qsizetype i)
    {
        if (isSymbol(i, u'(')) {
            ++m_depth;
        } else if (isSymbol(i, u')')) {
            --m_depth;
            endFrom(m_depth + 1);
            endStatement(m_depth + 1);
        } else if (isSymbol(i, u';')) {
            endFrom(m_depth);
            endStatement(m_depth);
        } else if (isSymbol(i, u',')) {
            return !m_fromDepths.isEmpty() && m_fromDepths.last() == m_depth;
        }
        return false;
    }

    // Ends the FROM clauses from level `depth` in.
    void endFrom(int depth)
    {
        while (!m_fromDepths.isEmpty() && m_fromDepths.last() >= depth)
            m_fromDepths.removeLast();
    }

    // Forgets the tables written by the statements from level `depth` in.
    void endStatement(int depth)
    {
        for (auto it = m_targets.begin(); it != m_targets.end();)
            it = it.key() >= depth ? m_targets.erase(it) : std::next(it);
    }

    // True where a table reference follows: after FROM or JOIN.
    bool wordOpensRead(qsizetype i)
    {
        // The ELSE and END of a CASE end nothing.
        if (isWord(i, "CASE"))
            ++m_cases;
        if (m_cases > 0 && (isWord(i, "ELSE") || isWord(i, "END"))) {
            m_cases -= isWord(i, "END") ? 1 : 0;
            return false;
        }
        if (isAnyOf(i, kClauseEnds))
            endFrom(m_depth);
        if (isAnyOf(i, kStatements))
            endStatement(m_depth);
        if ((isWord(i, "UPDATE") || isWord(i, "DELETE")) && !isWord(i - 1, "FOR") && !isWord(i - 1, "ON"))
            m_targets.insert(m_depth, targetAfter(i));
        if (isWord(i, "JOIN"))
            return true;
        // IS [NOT] DISTINCT FROM compares; it reads no table.
        if (!isWord(i, "FROM") || isWord(i - 1, "DISTINCT"))
            return false;
        endFrom(m_depth);
        m_fromDepths.append(m_depth);
        return true;
    }

    // The table an UPDATE or DELETE at `i` writes, as its FROM clause may name it again.
    QString targetAfter(qsizetype i) const
    {
        qsizetype k = i + 1;
        if (isWord(k, "TOP"))
            k = isSymbol(k + 1, u'(') ? after(k + 1) : k + 2;
        if (isWord(k, "FROM"))
            ++k;
        while (isName(k) && isSymbol(k + 1, u'.'))
            k += 2;
        return isName(k) ? bare(k) : QString();
    }

    // Whether the table reference at `i` reads others' rows without saying how.
    bool unsaidAt(qsizetype i) const
    {
        while (isSymbol(i, u'('))
            ++i;
        if (!isName(i) || isAnyOf(i, {QStringLiteral("SELECT"), QStringLiteral("WITH"), QStringLiteral("VALUES")}))
            return false; // a derived table: its own FROM reads
        bool marked = false;
        qsizetype k = i;
        for (; isName(k + 1 + 1) && isSymbol(k + 1, u'.'); k += 2)
            marked = marked || p[k].marked || p[k + 1].marked;
        const qsizetype table = k;
        marked = marked || p[k].marked;
        if (isSymbol(k + 1, u'('))
            return false; // a function's rows, or a hint in the old form
        const QString name = bare(table);
        if (name.startsWith(u'@') || name.startsWith(u'#') || (table == i && m_commonTables.contains(name)))
            return false;
        QString alias;
        if (isWord(k + 1, "AS") || (isName(k + 1) && !isAnyOf(k + 1, kNoAlias))) {
            k += isWord(k + 1, "AS") ? 2 : 1;
            alias = isName(k) ? bare(k) : QString();
            marked = marked || (k < n && p[k].marked);
        }
        const QString target = m_targets.value(m_depth);
        if (!target.isEmpty() && (target == name || target == alias))
            return false;
        return !marked && !heldAt(k + 1);
    }

    // WITH (... UPDLOCK or HOLDLOCK ...) at `i`, the mark after it counting as well.
    bool heldAt(qsizetype i) const
    {
        if (!isWord(i, "WITH") || !isSymbol(i + 1, u'('))
            return false;
        const qsizetype end = after(i + 1);
        bool said = p[end - 1].marked;
        for (qsizetype k = i + 2; k < end; ++k)
            said = said || isAnyOf(k, {QStringLiteral("UPDLOCK"), QStringLiteral("HOLDLOCK")});
        return said;
    }

    const QList<Piece> p;
    const qsizetype n;
    int m_depth = 0;
    int m_cases = 0;               // the CASEs open here
    QList<int> m_fromDepths;      // the levels of the FROM clauses open here
    QHash<int, QString> m_targets; // the table each level's UPDATE or DELETE writes
    QStringList m_commonTables;
};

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
    return Reads(tsql).anyUnsaid();
}

} // namespace ServerRules
