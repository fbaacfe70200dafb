/*
 * Splits SQL text into tokens that each keep their kind, their 0-based offset and enough text that
 * joining their Source() gives the scanned text back. The helpers build on TokenizeSql: collecting
 * parameter and macro names, classifying a statement by its first significant word, and adding a
 * filter condition to a query. AddSqlCondition first runs CheckSqlCondition, which rejects
 * comments, parameters, macros, ";", unbalanced parentheses and statement keywords. It then finds
 * the query's top-level WHERE and the end of its last clause and splices the condition in there.
 * Every failure raises EDatabaseError, with positions given 1-based.
 */
#include "platform/data/SqlLexer.h"

#include <QSet>

#include "platform/data/OraErrors.h"

namespace {

// Only a letter or "_" may start a name; digits, "$" and "#" are accepted only after the first
// character (IsIdentPart).
bool IsIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool IsIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Checked before falling back to one character, so ":=" or "||" becomes a single Symbol token
// rather than two.
const char* const TwoCharSymbols[] = { ":=", "<>", "!=", "<=", ">=", "||", "=>", "::" };

} // namespace

bool TSqlToken::IsWord(const char* upperWord) const
{
    // Only identifier tokens match, so a string literal or quoted name spelled like the word never
    // does.
    return Kind == TSqlTokenKind::Ident && Text.compare(QLatin1String(upperWord), Qt::CaseInsensitive) == 0;
}

// Param and Macro tokens store their name without the ":" or "&", so it is put back here; every
// other kind already holds its exact source slice.
QString TSqlToken::Source() const
{
    switch (Kind) {
    case TSqlTokenKind::Param:
        return u':' + Text;
    case TSqlTokenKind::Macro:
        return u'&' + Text;
    default:
        return Text;
    }
}

// Every branch consumes at least one character, so the loop always ends. With macros false, "&"
// falls through to the Symbol branch.
QList<TSqlToken> TokenizeSql(const QString& text, bool macros)
{
    QList<TSqlToken> tokens;
    const int n = int(text.size());
    int i = 0;
    auto add = [&](TSqlTokenKind kind, int start, int end) {
        tokens.append(TSqlToken { kind, text.mid(start, end - start), start });
    };
    while (i < n) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        const int start = i;
        if (c.isSpace()) {
            while (i < n && text.at(i).isSpace())
                ++i;
            add(TSqlTokenKind::Space, start, i);
        } else if (c == u'-' && next == u'-') {
            // The newline itself is not taken, so it starts the following Space token.
            while (i < n && text.at(i) != u'\n' && text.at(i) != u'\r')
                ++i;
            add(TSqlTokenKind::Comment, start, i);
        } else if (c == u'/' && next == u'*') {
            const int close = int(text.indexOf(QLatin1String("*/"), i + 2));
            if (close < 0)
                throw EDatabaseError(QStringLiteral("Unterminated comment at position %1").arg(start + 1));
            i = close + 2;
            add(TSqlTokenKind::Comment, start, i);
        } else if (c == u'\'' || c == u'"') {
            ++i;
            for (;;) {
                if (i >= n)
                    throw EDatabaseError(QStringLiteral("Unterminated %1 at position %2")
                                             .arg(c == u'\'' ? QStringLiteral("string") : QStringLiteral("quoted name"))
                                             .arg(start + 1));
                if (text.at(i) == c) {
                    // A doubled quote is an escaped quote, so 'it''s' scans as a single String
                    // token of 7 characters.
                    if (i + 1 < n && text.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            add(c == u'\'' ? TSqlTokenKind::String : TSqlTokenKind::QuotedIdent, start, i);
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            while (i < n && text.at(i).isDigit())
                ++i;
            // A dot followed by a second dot is left alone, so in "1..2" the number ends at "1".
            if (i < n && text.at(i) == u'.' && !(i + 1 < n && text.at(i + 1) == u'.')) {
                ++i;
                while (i < n && text.at(i).isDigit())
                    ++i;
            }
            if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
                int j = i + 1;
                if (j < n && (text.at(j) == u'+' || text.at(j) == u'-'))
                    ++j;
                // The exponent is taken only when digits follow, so "1e" gives the number "1" and
                // then the identifier "e".
                if (j < n && text.at(j).isDigit()) {
                    i = j;
                    while (i < n && text.at(i).isDigit())
                        ++i;
                }
            }
            add(TSqlTokenKind::Number, start, i);
        } else if (IsIdentStart(c)) {
            while (i < n && IsIdentPart(text.at(i)))
                ++i;
            add(TSqlTokenKind::Ident, start, i);
        } else if (c == u':' && (IsIdentStart(next) || next.isDigit())
                   && !(start > 0 && text.at(start - 1) == u':')) {
            i += 1;
            while (i < n && IsIdentPart(text.at(i)))
                ++i;
            tokens.append(TSqlToken { TSqlTokenKind::Param, text.mid(start + 1, i - start - 1), start });
        } else if (macros && c == u'&' && IsIdentStart(next)) {
            i += 1;
            while (i < n && IsIdentPart(text.at(i)))
                ++i;
            tokens.append(TSqlToken { TSqlTokenKind::Macro, text.mid(start + 1, i - start - 1), start });
        } else {
            // Any other character is a one-character Symbol, or two characters when the pair
            // appears in TwoCharSymbols.
            int len = 1;
            for (const char* sym : TwoCharSymbols)
                if (c == QLatin1Char(sym[0]) && next == QLatin1Char(sym[1]))
                    len = 2;
            i += len;
            add(TSqlTokenKind::Symbol, start, i);
        }
    }
    return tokens;
}

QString JoinSqlTokens(const QList<TSqlToken>& tokens)
{
    QString result;
    for (const TSqlToken& t : tokens)
        result += t.Source();
    return result;
}

QList<TSqlToken> SignificantTokens(const QList<TSqlToken>& tokens)
{
    QList<TSqlToken> result;
    for (const TSqlToken& t : tokens)
        if (!t.IsSpace())
            result.append(t);
    return result;
}

// Names are compared case-insensitively and each keeps its first spelling and first position, so
// ":a = :A or :b" gives ["a", "b"].
static QStringList NamesOfKind(const QString& text, TSqlTokenKind kind)
{
    QStringList names;
    QSet<QString> seen;
    for (const TSqlToken& t : TokenizeSql(text, true)) {
        if (t.Kind != kind)
            continue;
        const QString key = t.Text.toUpper();
        if (!seen.contains(key)) {
            seen.insert(key);
            names.append(t.Text);
        }
    }
    return names;
}

QStringList SqlParamNames(const QString& text)
{
    return NamesOfKind(text, TSqlTokenKind::Param);
}

QStringList SqlMacroNames(const QString& text)
{
    return NamesOfKind(text, TSqlTokenKind::Macro);
}

TStatementKind SqlStatementKind(const QString& text)
{
    // Only the first significant token decides; any first token other than SELECT, WITH, BEGIN or
    // DECLARE (a "(" aside) gives Dml.
    for (const TSqlToken& t : TokenizeSql(text, true)) {
        if (t.IsSpace())
            continue;
        if (t.IsSymbol("("))
            continue; // "(SELECT ...)" is still a query
        if (t.IsWord("SELECT") || t.IsWord("WITH"))
            return TStatementKind::Select;
        if (t.IsWord("BEGIN") || t.IsWord("DECLARE"))
            return TStatementKind::Block;
        return TStatementKind::Dml;
    }
    return TStatementKind::Empty;
}

QString QuotedSqlString(const QString& value)
{
    // For example O'Brien becomes 'O''Brien'.
    QString quoted = value;
    quoted.replace(u'\'', QLatin1String("''"));
    return u'\'' + quoted + u'\'';
}

void CheckSqlCondition(const QString& condition, const QString& what)
{
    // These are matched against identifier tokens only, so the same words inside string literals
    // or quoted names pass.
    static const QSet<QString> forbidden = {
        QStringLiteral("SELECT"), QStringLiteral("UNION"), QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
        QStringLiteral("MINUS"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
        QStringLiteral("MERGE"), QStringLiteral("DROP"), QStringLiteral("CREATE"), QStringLiteral("ALTER"),
        QStringLiteral("TRUNCATE"), QStringLiteral("ATTACH"), QStringLiteral("DETACH"), QStringLiteral("PRAGMA"),
        QStringLiteral("BEGIN"), QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"), QStringLiteral("SAVEPOINT"),
        QStringLiteral("RELEASE"), QStringLiteral("VACUUM"), QStringLiteral("REINDEX"), QStringLiteral("ANALYZE"),
        QStringLiteral("GRANT"), QStringLiteral("REVOKE"), QStringLiteral("EXECUTE"), QStringLiteral("EXEC"),
        QStringLiteral("CALL"), QStringLiteral("DECLARE"), QStringLiteral("INTO"), QStringLiteral("FROM"),
        QStringLiteral("WHERE"), QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("HAVING"),
        QStringLiteral("LIMIT"), QStringLiteral("OFFSET"), QStringLiteral("FETCH"), QStringLiteral("WITH"),
    };
    QList<TSqlToken> tokens;
    // A tokenizer error (an unterminated string or comment) is raised again with the caller's
    // label in front.
    try {
        tokens = TokenizeSql(condition, true);
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(QStringLiteral("%1: %2").arg(what, e.Message()));
    }
    int depth = 0;
    for (const TSqlToken& t : tokens) {
        QString reason;
        if (t.Kind == TSqlTokenKind::Comment)
            reason = QStringLiteral("a comment is not allowed");
        else if (t.Kind == TSqlTokenKind::Param)
            reason = QStringLiteral("a parameter is not allowed");
        else if (t.Kind == TSqlTokenKind::Macro)
            reason = QStringLiteral("a macro is not allowed");
        else if (t.IsSymbol(";"))
            reason = QStringLiteral("\";\" is not allowed");
        else if (t.IsSymbol("(")) {
            ++depth;
        } else if (t.IsSymbol(")")) {
            // A ")" with no open "(" fails at once at its own position; "(" left open is reported
            // after the loop, without a position.
            if (--depth < 0)
                reason = QStringLiteral("unbalanced \")\"");
        } else if (t.Kind == TSqlTokenKind::Ident && forbidden.contains(t.Text.toUpper()))
            reason = QStringLiteral("\"%1\" is not allowed in a condition").arg(t.Text);
        if (!reason.isEmpty())
            throw EDatabaseError(QStringLiteral("%1: %2 at position %3").arg(what, reason).arg(t.Pos + 1));
    }
    if (depth != 0)
        throw EDatabaseError(QStringLiteral("%1: unbalanced \"(\"").arg(what));
}

QString AddSqlCondition(const QString& statement, const QString& condition, const QString& what)
{
    CheckSqlCondition(condition, what);
    // The statement is tokenized with macros off, so an "&" in it stays an ordinary symbol.
    const QList<TSqlToken> tokens = TokenizeSql(statement, false);
    static const char* const clauseEnds[] = { "GROUP", "ORDER", "HAVING", "CONNECT", "START", "FOR", "LIMIT",
                                              "OFFSET", "FETCH", "WINDOW" };
    int depth = 0;
    int selectAt = -1, whereAt = -1, endAt = -1; // token indexes
    int lastSignificant = -1;                    // last significant token of the current clause
    bool withSeen = false;
    // Only tokens at depth 0 are examined, so a subquery's WHERE or ORDER is ignored. Before
    // SELECT, words are skipped only after a leading WITH, so the names of its subqueries pass;
    // any other leading word stops the scan and leaves selectAt at -1. The first top-level WHERE
    // is recorded, and a clause-ending word or ";" stops the scan. lastSignificant is then the
    // last token before it.
    for (int i = 0; i < tokens.size(); ++i) {
        const TSqlToken& t = tokens.at(i);
        if (t.IsSpace())
            continue;
        if (t.IsSymbol("(")) {
            ++depth;
        } else if (t.IsSymbol(")")) {
            --depth;
        } else if (depth == 0 && t.Kind == TSqlTokenKind::Ident) {
            if (selectAt < 0) {
                if (t.IsWord("WITH"))
                    withSeen = true;
                else if (t.IsWord("SELECT"))
                    selectAt = i;
                else if (!withSeen)
                    break;
            } else if (t.IsWord("UNION") || t.IsWord("INTERSECT") || t.IsWord("EXCEPT") || t.IsWord("MINUS")) {
                throw EDatabaseError(QStringLiteral("%1: a condition cannot be added to a compound query (%2)")
                                         .arg(what, t.Text.toUpper()));
            } else if (t.IsWord("WHERE") && whereAt < 0) {
                whereAt = i;
            } else {
                bool ends = false;
                for (const char* w : clauseEnds)
                    ends = ends || t.IsWord(w);
                if (ends) {
                    endAt = i;
                    break;
                }
            }
        }
        if (depth == 0 && t.IsSymbol(";")) {
            endAt = i;
            break;
        }
        lastSignificant = i;
    }
    if (selectAt < 0)
        throw EDatabaseError(QStringLiteral("%1: a condition can only be added to a query").arg(what));

    QString result;
    // The existing condition is wrapped in parentheses so that an OR in it cannot absorb the new
    // one. "SELECT a FROM t WHERE x=1 ORDER BY a" with "y=2" gives "SELECT a FROM t WHERE ( x=1)
    // AND (y=2) ORDER BY a". "SELECT a FROM t" gives "SELECT a FROM t WHERE (y=2)".
    for (int i = 0; i < tokens.size(); ++i) {
        result += tokens.at(i).Source();
        if (whereAt >= 0 && i == whereAt)
            result += QStringLiteral(" (");
        if (i == lastSignificant) {
            if (whereAt >= 0)
                result += QStringLiteral(") AND (") + condition.trimmed() + u')';
            else
                result += QStringLiteral(" WHERE (") + condition.trimmed() + u')';
        }
    }
    Q_UNUSED(endAt);
    return result;
}
