/*
 * Translates one statement in Oracle's SQL into a target dialect described by TOracleRewriteRules,
 * working on tokens. Blocks pass through with their parsed calls and bind names. Other statements
 * are tokenized, then checked for bracket depth and for constructs the targets lack, which
 * UnsupportedConstruct refuses. They are then rewritten in three passes: DECODE, NVL, SYSDATE and
 * FROM DUAL; the "(+)" outer join into LEFT JOIN; and table aliases of UPDATE and DELETE. Finally
 * each bind parameter becomes a "?" or "$n" placeholder, and its name is collected in order.
 */
#include "platform/data/OracleRewrite.h"

#include <QSet>

#include <utility>
#include <vector>

namespace {

using TTokens = QList<TSqlToken>;

// ---------------------------------------------------------------------------
// Token helpers
// ---------------------------------------------------------------------------

TSqlToken Tok(TSqlTokenKind kind, const QString& text)
{
    // Tokens made here carry position -1 because they have no place in the source; FirstPos skips
    // them.
    return TSqlToken { kind, text, -1 };
}
TSqlToken Word(const QString& w)
{
    return Tok(TSqlTokenKind::Ident, w);
}
TSqlToken Sym(const QString& s)
{
    return Tok(TSqlTokenKind::Symbol, s);
}
TSqlToken Space(const QString& s = QStringLiteral(" "))
{
    return Tok(TSqlTokenKind::Space, s);
}

int NextSignificant(const TTokens& t, int i)
{
    // Returns the first index from i on whose token is not a blank or comment, or -1 when there is
    // none.
    for (; i < t.size(); ++i)
        if (!t.at(i).IsSpace())
            return i;
    return -1;
}

int PrevSignificant(const TTokens& t, int i)
{
    // Searches backwards from i; an i of -1 returns -1 at once.
    for (; i >= 0; --i)
        if (!t.at(i).IsSpace())
            return i;
    return -1;
}

// Follows the bracket depth through a token: true when it is a bracket.
bool FollowBrackets(const TSqlToken& x, int& depth)
{
    if (x.IsSymbol("(")) {
        ++depth;
        return true;
    }
    if (x.IsSymbol(")")) {
        --depth;
        return true;
    }
    return false;
}

int MatchParen(const TTokens& t, int open)
{
    // Returns the ")" that brings the depth back to zero, counted from the "(" at open, or -1 when
    // the bracket is never closed.
    int depth = 0;
    for (int i = open; i < t.size(); ++i) {
        if (t.at(i).IsSymbol("("))
            ++depth;
        else if (t.at(i).IsSymbol(")") && --depth == 0)
            return i;
    }
    return -1;
}

TTokens Trimmed(const TTokens& t)
{
    int from = 0, to = int(t.size());
    while (from < to && t.at(from).IsSpace())
        ++from;
    while (to > from && t.at(to - 1).IsSpace())
        --to;
    return t.mid(from, to - from);
}

int FirstPos(const TTokens& t)
{
    // Lets an error about a rewritten part still point into the statement, through its first token
    // that came from the source.
    for (const TSqlToken& x : t)
        if (x.Pos >= 0)
            return x.Pos;
    return -1;
}

// Splits at depth-0 occurrences of a symbol.
QList<TTokens> SplitTop(const TTokens& t, const char* symbol)
{
    QList<TTokens> parts;
    TTokens current;
    int depth = 0;
    // Brackets are followed before the symbol is tested, so a separator inside brackets stays in
    // its part. n separators give n+1 parts, empty ones included: "a,,b" gives three.
    for (const TSqlToken& x : t) {
        if (!FollowBrackets(x, depth) && depth == 0 && x.IsSymbol(symbol)) {
            parts.append(current);
            current.clear();
            continue;
        }
        current.append(x);
    }
    parts.append(current);
    return parts;
}

bool IsOuterJoinMark(const TTokens& t, int i, int* end = nullptr)
{
    if (!t.at(i).IsSymbol("("))
        return false;
    // Blanks and comments may stand between "(", "+" and ")". On a match *end receives the index
    // of the ")" so callers can skip the whole mark.
    const int plus = NextSignificant(t, i + 1);
    if (plus < 0 || !t.at(plus).IsSymbol("+"))
        return false;
    const int close = NextSignificant(t, plus + 1);
    if (close < 0 || !t.at(close).IsSymbol(")"))
        return false;
    if (end)
        *end = close;
    return true;
}

bool HasOuterJoinMark(const TTokens& t)
{
    for (int i = 0; i < t.size(); ++i)
        if (IsOuterJoinMark(t, i))
            return true;
    return false;
}

TTokens WithoutOuterJoinMarks(const TTokens& t)
{
    TTokens result;
    for (int i = 0; i < t.size(); ++i) {
        int end = 0;
        if (IsOuterJoinMark(t, i, &end)) {
            i = end;
            continue;
        }
        result.append(t.at(i));
    }
    return result;
}

bool HasTopWord(const TTokens& t, const char* word)
{
    int depth = 0;
    for (const TSqlToken& x : t)
        if (!FollowBrackets(x, depth) && depth == 0 && x.IsWord(word))
            return true;
    return false;
}

bool IsClauseEnd(const TSqlToken& t)
{
    // These words, and ";", end a FROM or WHERE clause when they stand at depth 0.
    static const char* const words[] = { "GROUP",  "ORDER",  "HAVING", "UNION", "INTERSECT", "EXCEPT", "MINUS",
                                         "CONNECT", "START", "FOR",    "LIMIT", "OFFSET",    "FETCH",  "WINDOW" };
    for (const char* w : words)
        if (t.IsWord(w))
            return true;
    return t.IsSymbol(";");
}

// Brackets nested deeper than this are refused before any rewriting: the
// rewriting descends into them, and no statement of the system comes near.
constexpr int MaxBracketNesting = 256;

void CheckNesting(const TTokens& t, const TOracleRewriteRules& R)
{
    // A stray ")" never takes the depth below zero, so it cannot hide deeper nesting that follows
    // it.
    int depth = 0;
    for (const TSqlToken& x : t) {
        if (x.IsSymbol("(")) {
            if (++depth > MaxBracketNesting)
                UnsupportedConstruct(
                    R.DialectName, QStringLiteral("brackets nested more than %1 levels deep").arg(MaxBracketNesting), x.Pos);
        } else if (x.IsSymbol(")") && depth > 0) {
            --depth; // a ")" without its "(" closes nothing
        }
    }
}

// ---------------------------------------------------------------------------
// Oracle constructs the targets have no equivalent for
// ---------------------------------------------------------------------------

void CheckUnsupported(const TTokens& all, const TOracleRewriteRules& R)
{
    const TTokens t = SignificantTokens(all);
    static const QSet<QString> functions = {
        QStringLiteral("TO_DATE"),      QStringLiteral("TO_CHAR"),        QStringLiteral("TO_NUMBER"),
        QStringLiteral("TRUNC"),        QStringLiteral("ADD_MONTHS"),     QStringLiteral("MONTHS_BETWEEN"),
        QStringLiteral("LAST_DAY"),     QStringLiteral("NVL2"),           QStringLiteral("LISTAGG"),
        QStringLiteral("REGEXP_LIKE"),  QStringLiteral("REGEXP_SUBSTR"),  QStringLiteral("REGEXP_REPLACE"),
        QStringLiteral("REGEXP_INSTR"), QStringLiteral("SYS_GUID"),       QStringLiteral("TO_TIMESTAMP"),
    };
    for (int i = 0; i < t.size(); ++i) {
        const TSqlToken& x = t.at(i);
        if (x.Kind != TSqlTokenKind::Ident)
            continue;
        // A name after "." is a column or member. Only .NEXTVAL and .CURRVAL are refused there, so
        // "t.ROWID" passes while a bare ROWID does not.
        const bool qualified = i > 0 && t.at(i - 1).IsSymbol(".");
        const TSqlToken* next = i + 1 < t.size() ? &t.at(i + 1) : nullptr;
        const QString upper = x.Text.toUpper();
        if (qualified) {
            if (upper == QLatin1String("NEXTVAL") || upper == QLatin1String("CURRVAL"))
                UnsupportedConstruct(R.DialectName, QStringLiteral("the sequence value .%1").arg(upper), x.Pos);
            continue;
        }
        if (upper == QLatin1String("CONNECT") && next && next->IsWord("BY"))
            UnsupportedConstruct(R.DialectName, QStringLiteral("CONNECT BY"), x.Pos);
        if (upper == QLatin1String("START") && next && next->IsWord("WITH"))
            UnsupportedConstruct(R.DialectName, QStringLiteral("START WITH"), x.Pos);
        if (upper == QLatin1String("FOR") && next && next->IsWord("UPDATE"))
            UnsupportedConstruct(R.DialectName, QStringLiteral("FOR UPDATE"), x.Pos);
        if (upper == QLatin1String("MERGE") || upper == QLatin1String("PRIOR") || upper == QLatin1String("ROWNUM")
            || upper == QLatin1String("ROWID") || upper == QLatin1String("MINUS")
            || upper == QLatin1String("SYSTIMESTAMP") || upper == QLatin1String("RETURNING"))
            UnsupportedConstruct(R.DialectName, upper, x.Pos);
        // These names count only as calls followed by "(", so a column called TRUNC is accepted.
        if (functions.contains(upper) && next && next->IsSymbol("("))
            UnsupportedConstruct(R.DialectName, QStringLiteral("the function %1").arg(upper), x.Pos);
    }
}

// ---------------------------------------------------------------------------
// DECODE, NVL, SYSDATE, FROM DUAL
// ---------------------------------------------------------------------------

// Rewrites in one pass over the statement: each token is read once and
// written once, whatever the nesting, except the subject of a DECODE, which
// CASE repeats for every search value. Repeating a subject that is itself a
// DECODE with several search values multiplies the text at each level, so
// the translation has a budget of tokens and refuses a statement beyond it.
class TFunctionRewriter {
public:
    // The budget is 16 tokens per input token plus one million: a 100-token statement may write up
    // to 1,001,600 tokens before it is refused.
    TFunctionRewriter(const TTokens& in, const TOracleRewriteRules& rules)
        : R(rules)
        , FIn(in)
        , FMatch(MatchingBrackets(in))
        , FBudget(16 * qsizetype(in.size()) + 1000000)
    {
    }

    TTokens Run()
    {
        TTokens out;
        Rewrite(0, int(FIn.size()), out);
        return out;
    }

private:
    // For each "(" the index of its ")" (-1 when it has none), for every
    // other token -1.
    static std::vector<int> MatchingBrackets(const TTokens& t)
    {
        // A stack of open brackets pairs each ")" with the latest unclosed "("; a ")" without one
        // is ignored, and a "(" never closed keeps -1.
        std::vector<int> match(size_t(t.size()), -1);
        std::vector<int> open;
        for (int i = 0; i < t.size(); ++i) {
            if (t.at(i).IsSymbol("(")) {
                open.push_back(i);
            } else if (t.at(i).IsSymbol(")") && !open.empty()) {
                match[size_t(open.back())] = i;
                open.pop_back();
            }
        }
        return match;
    }

    int NextIn(int i, int to) const
    {
        for (; i < to; ++i)
            if (!FIn.at(i).IsSpace())
                return i;
        return -1;
    }

    void Put(TTokens& out, const TSqlToken& token)
    {
        Spend(1, token.Pos);
        out.append(token);
    }

    void Put(TTokens& out, const TTokens& tokens, int position)
    {
        Spend(tokens.size(), position);
        out += tokens;
    }

    void Spend(qsizetype tokens, int position)
    {
        // Every written token is charged, repeated subject copies included, so growth is caught at
        // whatever depth it happens.
        FBudget -= tokens;
        if (FBudget < 0)
            UnsupportedConstruct(R.DialectName,
                                 QStringLiteral("a DECODE whose translation grows beyond all bounds (a DECODE "
                                                "with several search values nested in the first argument of another)"),
                                 position);
    }

    // [from, to) without blanks and comments at either end.
    void Trim(int& from, int& to) const
    {
        while (from < to && FIn.at(from).IsSpace())
            ++from;
        while (to > from && FIn.at(to - 1).IsSpace())
            --to;
    }

    // Whether an argument [from, to) (trimmed) needs brackets to stay whole
    // next to IS: not a single token, a qualified name or a bracketed whole.
    // Rewriting keeps names and brackets, so the source decides.
    bool NeedsBrackets(int from, int to) const
    {
        // The loop checks that significant tokens alternate name, ".", name, and so on. "a.b" ends
        // on a name and needs no brackets. "a + b" breaks the pattern, and so does "a.", which
        // ends expecting a name; both get brackets. "(x + y)" is one bracketed whole and gets
        // none.
        int significant = 0;
        bool name = true, expectName = true;
        for (int i = from; i < to; ++i) {
            const TSqlToken& x = FIn.at(i);
            if (x.IsSpace())
                continue;
            ++significant;
            const bool isName = x.Kind == TSqlTokenKind::Ident || x.Kind == TSqlTokenKind::QuotedIdent;
            name = name && (expectName ? isName : x.IsSymbol("."));
            expectName = !expectName;
        }
        if (significant <= 1 || (name && !expectName))
            return false;
        return !(FIn.at(from).IsSymbol("(") && FMatch[size_t(from)] == to - 1);
    }

    void RewriteArgument(int from, int to, bool bracket, TTokens& out)
    {
        // Subject and search values are bracketed when needed, because they stand next to
        // DecodeCompare. THEN and ELSE values go bare.
        Trim(from, to);
        if (bracket && NeedsBrackets(from, to)) {
            Put(out, Sym(QStringLiteral("(")));
            Rewrite(from, to, out);
            Put(out, Sym(QStringLiteral(")")));
        } else {
            Rewrite(from, to, out);
        }
    }

    // DECODE at `at`, its "(" at `open`: CASE WHEN subject IS a THEN b ...
    // Returns the index of its ")".
    int RewriteDecode(int at, int open, TTokens& out)
    {
        // Arguments split at commas of the DECODE's own level: FMatch jumps each inner "(" to its
        // ")", so commas in nested calls stay inside their argument.
        const int close = FMatch[size_t(open)];
        if (close < 0)
            UnsupportedConstruct(R.DialectName, QStringLiteral("DECODE without its closing bracket"), FIn.at(at).Pos);
        std::vector<std::pair<int, int>> args;
        int start = open + 1;
        for (int j = open + 1; j < close; ++j) {
            if (FMatch[size_t(j)] >= 0) {
                j = FMatch[size_t(j)];
            } else if (FIn.at(j).IsSymbol(",")) {
                args.emplace_back(start, j);
                start = j + 1;
            }
        }
        args.emplace_back(start, close);
        // DECODE(s, 1, 'a', 2, 'b', 'z') gives six arguments and becomes "CASE WHEN s
        // <DecodeCompare> 1 THEN 'a' WHEN s <DecodeCompare> 2 THEN 'b' ELSE 'z' END". With an even
        // count there is no ELSE.
        if (args.size() < 3)
            UnsupportedConstruct(R.DialectName, QStringLiteral("DECODE with fewer than three arguments"), FIn.at(at).Pos);
        TTokens subject;
        // The subject is rewritten once into its own list, then copied into each WHEN; each copy
        // is charged to the budget.
        RewriteArgument(args[0].first, args[0].second, true, subject);
        const int position = FIn.at(at).Pos;
        Put(out, Word(QStringLiteral("CASE")));
        size_t k = 1;
        for (; k + 1 < args.size(); k += 2) {
            Put(out, { Space(), Word(QStringLiteral("WHEN")), Space() }, position);
            Put(out, subject, position);
            Put(out, { Space(), Word(R.DecodeCompare), Space() }, position);
            RewriteArgument(args[k].first, args[k].second, true, out);
            Put(out, { Space(), Word(QStringLiteral("THEN")), Space() }, position);
            RewriteArgument(args[k + 1].first, args[k + 1].second, false, out);
        }
        // A single argument left over after the pairs is the default.
        if (k < args.size()) {
            Put(out, { Space(), Word(QStringLiteral("ELSE")), Space() }, position);
            RewriteArgument(args[k].first, args[k].second, false, out);
        }
        Put(out, { Space(), Word(QStringLiteral("END")) }, position);
        // The caller resumes after this ")", so the DECODE's tokens are never written a second
        // time.
        return close;
    }

    void Rewrite(int from, int to, TTokens& out)
    {
        for (int i = from; i < to; ++i) {
            const TSqlToken& x = FIn.at(i);
            if (x.Kind == TSqlTokenKind::Ident) {
                // A name after "." belongs to a qualified name, such as a column called SYSDATE,
                // and is left alone.
                const int prev = PrevSignificant(FIn, i - 1);
                const bool qualified = prev >= 0 && FIn.at(prev).IsSymbol(".");
                // The search stops at to, so a "(" beyond the current argument is not taken as a
                // call.
                const int n = NextIn(i + 1, to);
                const bool call = n >= 0 && FIn.at(n).IsSymbol("(");
                if (!qualified && call && x.IsWord("DECODE")) {
                    i = RewriteDecode(i, n, out);
                    continue;
                }
                if (!qualified && call && x.IsWord("NVL")) {
                    // Only the name is replaced; its bracket and arguments go through the loop
                    // unchanged.
                    Put(out, Word(R.NvlFunction));
                    continue;
                }
                if (!qualified && !call && x.IsWord("SYSDATE")) {
                    Put(out, Word(R.SysdateText));
                    continue;
                }
                // FROM DUAL is dropped when the statement, the clause or the enclosing bracket
                // ends after it, or WHERE follows. "SELECT 1 FROM DUAL" keeps "SELECT 1". Anything
                // else after DUAL is refused.
                if (x.IsWord("FROM") && n >= 0 && FIn.at(n).IsWord("DUAL")) {
                    const int after = NextIn(n + 1, to);
                    if (after < 0 || IsClauseEnd(FIn.at(after)) || FIn.at(after).IsSymbol(")")
                        || FIn.at(after).IsWord("WHERE")) {
                        i = n; // a SELECT without FROM
                        continue;
                    }
                    UnsupportedConstruct(R.DialectName, QStringLiteral("DUAL with an alias or a join"), FIn.at(n).Pos);
                }
            }
            Put(out, x);
        }
    }

    const TOracleRewriteRules& R;
    const TTokens& FIn;
    const std::vector<int> FMatch;
    qsizetype FBudget; // tokens the translation may still write
};

// ---------------------------------------------------------------------------
// The "(+)" outer join
// ---------------------------------------------------------------------------

// Splits a condition into the parts joined by AND at its top level; a part
// wholly in brackets that holds a "(+)" is split further.
QList<TTokens> Conjuncts(const TTokens& condition, const TOracleRewriteRules& R)
{
    QList<TTokens> parts;
    TTokens current;
    int depth = 0;
    // The first top-level AND after BETWEEN belongs to it: "a BETWEEN 1 AND 2 AND b = c" gives two
    // parts.
    bool inBetween = false;
    for (const TSqlToken& x : condition) {
        if (!FollowBrackets(x, depth) && depth == 0) {
            if (x.IsWord("BETWEEN")) {
                inBetween = true;
            } else if (x.IsWord("AND")) {
                if (inBetween) {
                    inBetween = false;
                } else {
                    parts.append(current);
                    current.clear();
                    continue;
                }
            }
        }
        current.append(x);
    }
    parts.append(current);
    QList<TTokens> result;
    for (const TTokens& p : parts) {
        const TTokens part = Trimmed(p);
        if (part.isEmpty())
            continue;
        // A bracketed part that holds a "(+)" is unwrapped and split again. An OR at its top level
        // is refused, because the part could not become a join condition. Parts without a mark
        // stay whole.
        if (HasOuterJoinMark(part)) {
            const int first = NextSignificant(part, 0);
            if (part.at(first).IsSymbol("(") && MatchParen(part, first) == int(part.size()) - 1) {
                const TTokens inner = part.mid(first + 1, part.size() - first - 2);
                if (HasTopWord(inner, "OR"))
                    UnsupportedConstruct(R.DialectName, QStringLiteral("a (+) inside OR"), FirstPos(part));
                result += Conjuncts(inner, R);
                continue;
            }
            if (HasTopWord(part, "OR"))
                UnsupportedConstruct(R.DialectName, QStringLiteral("a (+) inside OR"), FirstPos(part));
        }
        result.append(part);
    }
    return result;
}

QString FromItemAlias(const TTokens& item)
{
    // Returns the text of the last significant token: "emp e" gives "e", "emp" gives "emp".
    const TTokens t = SignificantTokens(item);
    if (t.isEmpty())
        return QString();
    const TSqlToken& last = t.last();
    if (t.size() >= 2 && !t.at(t.size() - 2).IsSymbol(".")
        && (last.Kind == TSqlTokenKind::Ident || last.Kind == TSqlTokenKind::QuotedIdent))
        return last.Text;
    return last.Text; // the table's own name
}

TTokens RewriteOuterJoins(const TTokens& t, const TOracleRewriteRules& R)
{
    bool any = false;
    int firstMark = -1;
    // Without any mark the statement comes back unchanged, and none of the checks below run.
    for (int i = 0; i < t.size() && !any; ++i)
        if (IsOuterJoinMark(t, i)) {
            any = true;
            firstMark = t.at(i).Pos;
        }
    if (!any)
        return t;

    // The first significant top-level token must be SELECT. FROM, WHERE and the first clause end
    // after FROM are then found at depth 0. endAt stays at the end when no clause follows. A
    // compound query is refused.
    int depth = 0, selectAt = -1, fromAt = -1, whereAt = -1, endAt = int(t.size());
    for (int i = 0; i < t.size(); ++i) {
        const TSqlToken& x = t.at(i);
        if (FollowBrackets(x, depth) || depth != 0 || x.IsSpace())
            continue;
        if (selectAt < 0) {
            if (!x.IsWord("SELECT"))
                UnsupportedConstruct(R.DialectName, QStringLiteral("a (+) outside a plain SELECT"), firstMark);
            selectAt = i;
        } else if (fromAt < 0 && x.IsWord("FROM")) {
            fromAt = i;
        } else if (fromAt >= 0 && whereAt < 0 && x.IsWord("WHERE")) {
            whereAt = i;
        } else if (fromAt >= 0 && IsClauseEnd(x)) {
            if (x.IsWord("UNION") || x.IsWord("INTERSECT") || x.IsWord("EXCEPT") || x.IsWord("MINUS"))
                UnsupportedConstruct(R.DialectName, QStringLiteral("a (+) in a compound query"), firstMark);
            endAt = i;
            break;
        }
    }
    // A clause end before any WHERE, as in "FROM a GROUP BY", also leaves whereAt at -1 and is
    // refused here.
    if (fromAt < 0 || whereAt < 0)
        UnsupportedConstruct(R.DialectName, QStringLiteral("a (+) that is not in the WHERE clause"), firstMark);
    if (HasOuterJoinMark(t.mid(0, whereAt)) || HasOuterJoinMark(t.mid(endAt)))
        UnsupportedConstruct(R.DialectName, QStringLiteral("a (+) that is not in the WHERE clause"), firstMark);

    const TTokens fromTokens = t.mid(fromAt + 1, whereAt - fromAt - 1);
    QList<TTokens> items;
    QStringList aliases;
    // FROM items split at top-level commas. An item with its own JOIN is refused, so joins written
    // both ways never mix.
    for (const TTokens& item : SplitTop(fromTokens, ",")) {
        const TTokens trimmed = Trimmed(item);
        if (HasTopWord(trimmed, "JOIN"))
            UnsupportedConstruct(R.DialectName, QStringLiteral("a (+) together with JOIN"), firstMark);
        items.append(trimmed);
        aliases.append(FromItemAlias(trimmed));
    }

    QList<TTokens> onConditions(items.size());
    QList<TTokens> rest;
    for (const TTokens& conjunct : Conjuncts(t.mid(whereAt + 1, endAt - whereAt - 1), R)) {
        if (!HasOuterJoinMark(conjunct)) {
            rest.append(conjunct);
            continue;
        }
        QString qualifier;
        // Every mark in a conjunct must follow qualifier "." column, all with the same qualifier:
        // "e.dept = d.id(+)" gives d.
        for (int i = 0; i < conjunct.size(); ++i) {
            if (!IsOuterJoinMark(conjunct, i))
                continue;
            const int column = PrevSignificant(conjunct, i - 1);
            const int dot = column > 0 ? PrevSignificant(conjunct, column - 1) : -1;
            const int qual = dot > 0 ? PrevSignificant(conjunct, dot - 1) : -1;
            if (column < 0 || dot < 0 || qual < 0 || !conjunct.at(dot).IsSymbol(".")
                || (conjunct.at(qual).Kind != TSqlTokenKind::Ident && conjunct.at(qual).Kind != TSqlTokenKind::QuotedIdent))
                UnsupportedConstruct(R.DialectName, QStringLiteral("a (+) after a column without its table alias"),
                                     conjunct.at(i).Pos);
            const QString q = conjunct.at(qual).Text;
            if (!qualifier.isEmpty() && qualifier.compare(q, Qt::CaseInsensitive) != 0)
                UnsupportedConstruct(R.DialectName, QStringLiteral("a condition with (+) on two tables"), conjunct.at(i).Pos);
            qualifier = q;
        }
        int item = -1;
        // Aliases compare case-insensitively; when two items share one, the last wins.
        for (int k = 0; k < aliases.size(); ++k)
            if (aliases.at(k).compare(qualifier, Qt::CaseInsensitive) == 0)
                item = k;
        if (item < 0)
            UnsupportedConstruct(R.DialectName, QStringLiteral("a (+) on %1, which is not a table of the FROM clause").arg(qualifier),
                                 FirstPos(conjunct));
        // Several conditions on one table become one ON, joined by AND.
        if (!onConditions[item].isEmpty())
            onConditions[item] += { Space(), Word(QStringLiteral("AND")), Space() };
        onConditions[item] += WithoutOuterJoinMarks(conjunct);
    }

    TTokens from;
    bool first = true;
    // Tables without a "(+)" condition stay in front, in FROM order, separated by CROSS JOIN or a
    // comma as the rules ask. At least one must remain, for the LEFT JOINs to hang on.
    for (int k = 0; k < items.size(); ++k) {
        if (!onConditions.at(k).isEmpty())
            continue;
        if (!first && R.CrossJoinKeptTables)
            from += { Space(), Word(QStringLiteral("CROSS JOIN")), Space() };
        else if (!first)
            from += { Sym(QStringLiteral(",")), Space() };
        from += items.at(k);
        first = false;
    }
    if (first)
        UnsupportedConstruct(R.DialectName, QStringLiteral("a (+) on every table of the FROM clause"), firstMark);
    // "SELECT * FROM emp e, dept d WHERE e.dept = d.id(+) AND e.x = 1" becomes "SELECT * FROM emp
    // e", then "LEFT JOIN dept d ON e.dept = d.id", then "WHERE e.x = 1", each on its own line.
    for (int k = 0; k < items.size(); ++k) {
        if (onConditions.at(k).isEmpty())
            continue;
        from += { Space(QStringLiteral("\n")), Word(QStringLiteral("LEFT JOIN")), Space() };
        from += items.at(k);
        from += { Space(), Word(QStringLiteral("ON")), Space() };
        from += onConditions.at(k);
    }

    TTokens out = t.mid(0, fromAt + 1);
    out.append(Space());
    out += from;
    if (!rest.isEmpty()) {
        out += { Space(QStringLiteral("\n")), Word(QStringLiteral("WHERE")), Space() };
        for (int k = 0; k < rest.size(); ++k) {
            if (k > 0)
                out += { Space(), Word(QStringLiteral("AND")), Space() };
            out += rest.at(k);
        }
    }
    // The clauses after WHERE, such as GROUP BY or ORDER BY, follow on a new line.
    if (endAt < t.size()) {
        out.append(Space(QStringLiteral("\n")));
        out += Trimmed(t.mid(endAt));
    }
    return out;
}

// ---------------------------------------------------------------------------
// UPDATE and DELETE with a table alias
// ---------------------------------------------------------------------------

// After "UPDATE" / "DELETE FROM": the index just past the table name.
int SkipTableName(const TTokens& t, int i)
{
    // Steps over a name of any number of parts: in "UPDATE s.emp e SET", the result is the index
    // just past "emp".
    i = NextSignificant(t, i);
    if (i < 0)
        return -1;
    ++i;
    for (;;) {
        const int dot = NextSignificant(t, i);
        if (dot < 0 || !t.at(dot).IsSymbol("."))
            return i;
        const int part = NextSignificant(t, dot + 1);
        if (part < 0)
            return i;
        i = part + 1;
    }
}

TTokens RewriteDmlAlias(const TTokens& in)
{
    TTokens t = in;
    const int first = NextSignificant(t, 0);
    if (first < 0)
        return t;
    int afterTable = -1;
    if (t.at(first).IsWord("UPDATE")) {
        afterTable = SkipTableName(t, first + 1);
    } else if (t.at(first).IsWord("DELETE")) {
        int from = NextSignificant(t, first + 1);
        if (from >= 0 && t.at(from).IsWord("FROM"))
            afterTable = SkipTableName(t, from + 1);
        else
            afterTable = SkipTableName(t, first + 1);
    } else {
        return t;
    }
    if (afterTable < 0)
        return t;
    const int aliasAt = NextSignificant(t, afterTable);
    // Only a plain identifier counts as an alias; an alias already after AS, or SET or WHERE in
    // its place, means there is none.
    if (aliasAt < 0 || t.at(aliasAt).Kind != TSqlTokenKind::Ident || t.at(aliasAt).IsWord("SET")
        || t.at(aliasAt).IsWord("WHERE") || t.at(aliasAt).IsWord("AS"))
        return t;
    const QString alias = t.at(aliasAt).Text;
    // The inserted word carries its own trailing space, so the alias stays separated.
    t.insert(aliasAt, Word(QStringLiteral("AS ")));
    if (!t.at(first).IsWord("UPDATE"))
        return t;
    // SET alias.column = ... : the targets take the bare column name.
    int depth = 0;
    bool inSet = false;
    bool expectTarget = false;
    TTokens out;
    for (int i = 0; i < t.size(); ++i) {
        const TSqlToken& x = t.at(i);
        FollowBrackets(x, depth);
        if (depth == 0 && x.IsWord("SET")) {
            inSet = true;
            expectTarget = true;
            out.append(x);
            continue;
        }
        if (depth == 0 && x.IsWord("WHERE"))
            inSet = false;
        if (inSet && depth == 0 && x.IsSymbol(","))
            expectTarget = true;
        // In SET, the first token after SET and after each top-level comma is a target. "UPDATE
        // emp e SET e.sal = e.sal + 1" becomes "UPDATE emp AS e SET sal = e.sal + 1": values keep
        // the alias.
        if (inSet && expectTarget && !x.IsSpace() && !x.IsSymbol(",")) {
            expectTarget = false;
            const int dot = NextSignificant(t, i + 1);
            if (x.Text.compare(alias, Qt::CaseInsensitive) == 0 && dot >= 0 && t.at(dot).IsSymbol(".")) {
                i = dot; // drop "alias."
                continue;
            }
        }
        out.append(x);
    }
    return out;
}

} // namespace

TTranslatedStatement TranslateOracleStatement(const QString& oracleSql, const TOracleRewriteRules& rules)
{
    TTranslatedStatement st;
    st.Kind = SqlStatementKind(oracleSql);
    // A block keeps its text. Its calls are parsed, and bind names are collected from the source.
    if (st.Kind == TStatementKind::Block) {
        st.Sql = oracleSql;
        st.Calls = ParseCallBlock(oracleSql, rules.DialectName);
        st.Binds = SqlParamNames(oracleSql);
        return st;
    }
    // An empty statement comes back with no SQL and no binds.
    if (st.Kind == TStatementKind::Empty)
        return st;
    TTokens tokens = TokenizeSql(oracleSql, false);
    // Depth and refused constructs are checked on the source tokens before any pass, so errors
    // carry source positions and no pass descends past 256 levels.
    CheckNesting(tokens, rules);
    CheckUnsupported(tokens, rules);
    tokens = TFunctionRewriter(tokens, rules).Run();
    tokens = RewriteOuterJoins(tokens, rules);
    tokens = RewriteDmlAlias(tokens);
    QString sql;
    for (const TSqlToken& x : tokens) {
        // Each occurrence of a parameter is a bind of its own, in order. ":A, :B, :A" gives binds
        // A, B, A and placeholders "$1, $2, $3" or "?, ?, ?".
        if (x.Kind == TSqlTokenKind::Param) {
            st.Binds.append(x.Text);
            sql += rules.NumberedPlaceholders ? u'$' + QString::number(st.Binds.size()) : QStringLiteral("?");
        } else {
            sql += x.Source();
        }
    }
    st.Sql = sql;
    return st;
}
