#include "platform/data/SqliteDialect.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUrl>

#include "platform/data/OraSession.h"
#include "platform/data/SqliteCursor.h"

#include <utility>
#include <vector>

namespace {

using TTokens = QList<TSqlToken>;

// ---------------------------------------------------------------------------
// The declared type of a result column comes from SQLite itself: Qt's driver
// reads it but keeps only a coarse type (a DATE column arrives as text).
// Without SQLite's C API (SqliteCursor.h), types follow the values.
// ---------------------------------------------------------------------------

sqlite3_stmt* StatementHandle(const QSqlQuery& query)
{
    if (!query.result())
        return nullptr;
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
qint64 DaysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool Digits(const char* p, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        value = value * 10 + (p[i] - '0');
    }
    return true;
}

QString QuoteIdent(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

bool IsLockError(const QSqlError& error)
{
    // SQLITE_BUSY and SQLITE_LOCKED, with their extended codes.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == 5 || code == 6 || error.databaseText().contains(QLatin1String("database is locked"))
        || error.databaseText().contains(QLatin1String("database table is locked"));
}

bool IsReadOnlyError(const QSqlError& error)
{
    return (error.nativeErrorCode().toInt() & 0xff) == SQLITE_READONLY;
}

// A file of a folder that cannot be written, as the URI SQLite opens it
// with for reading only. A file in write-ahead logging is read through its
// "-shm" index, which SQLite cannot make there: with none beside it, no
// connection is using the file, and it is read as it lies ("immutable").
QString ReadOnlyUri(const QString& path)
{
    QUrl url = QUrl::fromLocalFile(path);
    url.setQuery(QFileInfo::exists(path + QStringLiteral("-shm")) ? QStringLiteral("mode=ro")
                                                                   : QStringLiteral("mode=ro&immutable=1"));
    return url.toString(QUrl::FullyEncoded);
}

// True when another connection holds the write lock of the file: a
// connection of its own tries to take it without waiting.
bool FileWriteLocked(const QString& file)
{
    static QAtomicInt seq;
    const QString name = QStringLiteral("zel.lockprobe.%1").arg(seq.fetchAndAddRelaxed(1) + 1);
    bool locked = false;
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        probe.setDatabaseName(file);
        probe.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (probe.open()) {
            QSqlQuery query(probe);
            if (query.exec(QStringLiteral("BEGIN IMMEDIATE")))
                query.exec(QStringLiteral("ROLLBACK"));
            else
                locked = IsLockError(query.lastError());
        }
        probe.close();
    }
    QSqlDatabase::removeDatabase(name);
    return locked;
}

// The files of the session's connection that another connection keeps
// locked for writing; what the session itself holds is not counted.
QStringList LockedFiles(const TOraSession& session)
{
    const QSqlDatabase db = session.Database();
    const TSqliteApi* api = SqliteApiOf(db.driver());
    sqlite3* handle = api ? SqliteHandleOf(db.driver()) : nullptr;
    QList<QPair<QString, QString>> files;
    {
        QSqlQuery list(db);
        if (list.exec(QStringLiteral("PRAGMA database_list")))
            while (list.next())
                files.append({ list.value(1).toString(), list.value(2).toString() });
    }
    QStringList locked;
    for (const auto& [schema, file] : files) {
        if (file.isEmpty() || schema == QLatin1String("temp"))
            continue;
        if (handle && api->TxnState(handle, schema.toUtf8().constData()) == SQLITE_TXN_WRITE)
            continue;
        if (FileWriteLocked(file))
            locked.append(file);
    }
    return locked;
}

// ---------------------------------------------------------------------------
// Token helpers
// ---------------------------------------------------------------------------

TSqlToken Tok(TSqlTokenKind kind, const QString& text)
{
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
    for (; i < t.size(); ++i)
        if (!t.at(i).IsSpace())
            return i;
    return -1;
}

int PrevSignificant(const TTokens& t, int i)
{
    for (; i >= 0; --i)
        if (!t.at(i).IsSpace())
            return i;
    return -1;
}

int MatchParen(const TTokens& t, int open)
{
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
    for (const TSqlToken& x : t) {
        if (x.IsSymbol("("))
            ++depth;
        else if (x.IsSymbol(")"))
            --depth;
        if (depth == 0 && x.IsSymbol(symbol)) {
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
    for (const TSqlToken& x : t) {
        if (x.IsSymbol("("))
            ++depth;
        else if (x.IsSymbol(")"))
            --depth;
        else if (depth == 0 && x.IsWord(word))
            return true;
    }
    return false;
}

bool IsClauseEnd(const TSqlToken& t)
{
    static const char* const words[] = { "GROUP",  "ORDER",  "HAVING", "UNION", "INTERSECT", "EXCEPT", "MINUS",
                                         "CONNECT", "START", "FOR",    "LIMIT", "OFFSET",    "FETCH",  "WINDOW" };
    for (const char* w : words)
        if (t.IsWord(w))
            return true;
    return t.IsSymbol(";");
}

const QString Dialect = QStringLiteral("SQLite");

// Brackets nested deeper than this are refused before any rewriting: the
// rewriting descends into them, and no statement of the system comes near.
constexpr int MaxBracketNesting = 256;

void CheckNesting(const TTokens& t)
{
    int depth = 0;
    for (const TSqlToken& x : t) {
        if (x.IsSymbol("(")) {
            if (++depth > MaxBracketNesting)
                UnsupportedConstruct(
                    Dialect, QStringLiteral("brackets nested more than %1 levels deep").arg(MaxBracketNesting), x.Pos);
        } else if (x.IsSymbol(")") && depth > 0) {
            --depth; // a ")" without its "(" closes nothing
        }
    }
}

// ---------------------------------------------------------------------------
// Oracle constructs without an SQLite equivalent
// ---------------------------------------------------------------------------

void CheckUnsupported(const TTokens& all)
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
        const bool qualified = i > 0 && t.at(i - 1).IsSymbol(".");
        const TSqlToken* next = i + 1 < t.size() ? &t.at(i + 1) : nullptr;
        const QString upper = x.Text.toUpper();
        if (qualified) {
            if (upper == QLatin1String("NEXTVAL") || upper == QLatin1String("CURRVAL"))
                UnsupportedConstruct(Dialect, QStringLiteral("the sequence value .%1").arg(upper), x.Pos);
            continue;
        }
        if (upper == QLatin1String("CONNECT") && next && next->IsWord("BY"))
            UnsupportedConstruct(Dialect, QStringLiteral("CONNECT BY"), x.Pos);
        if (upper == QLatin1String("START") && next && next->IsWord("WITH"))
            UnsupportedConstruct(Dialect, QStringLiteral("START WITH"), x.Pos);
        if (upper == QLatin1String("FOR") && next && next->IsWord("UPDATE"))
            UnsupportedConstruct(Dialect, QStringLiteral("FOR UPDATE"), x.Pos);
        if (upper == QLatin1String("MERGE") || upper == QLatin1String("PRIOR") || upper == QLatin1String("ROWNUM")
            || upper == QLatin1String("ROWID") || upper == QLatin1String("MINUS")
            || upper == QLatin1String("SYSTIMESTAMP") || upper == QLatin1String("RETURNING"))
            UnsupportedConstruct(Dialect, upper, x.Pos);
        if (functions.contains(upper) && next && next->IsSymbol("("))
            UnsupportedConstruct(Dialect, QStringLiteral("the function %1").arg(upper), x.Pos);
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
    explicit TFunctionRewriter(const TTokens& in)
        : FIn(in)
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
        FBudget -= tokens;
        if (FBudget < 0)
            UnsupportedConstruct(Dialect,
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
        const int close = FMatch[size_t(open)];
        if (close < 0)
            UnsupportedConstruct(Dialect, QStringLiteral("DECODE without its closing bracket"), FIn.at(at).Pos);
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
        if (args.size() < 3)
            UnsupportedConstruct(Dialect, QStringLiteral("DECODE with fewer than three arguments"), FIn.at(at).Pos);
        TTokens subject;
        RewriteArgument(args[0].first, args[0].second, true, subject);
        const int position = FIn.at(at).Pos;
        Put(out, Word(QStringLiteral("CASE")));
        size_t k = 1;
        for (; k + 1 < args.size(); k += 2) {
            Put(out, { Space(), Word(QStringLiteral("WHEN")), Space() }, position);
            Put(out, subject, position);
            Put(out, { Space(), Word(QStringLiteral("IS")), Space() }, position);
            RewriteArgument(args[k].first, args[k].second, true, out);
            Put(out, { Space(), Word(QStringLiteral("THEN")), Space() }, position);
            RewriteArgument(args[k + 1].first, args[k + 1].second, false, out);
        }
        if (k < args.size()) {
            Put(out, { Space(), Word(QStringLiteral("ELSE")), Space() }, position);
            RewriteArgument(args[k].first, args[k].second, false, out);
        }
        Put(out, { Space(), Word(QStringLiteral("END")) }, position);
        return close;
    }

    void Rewrite(int from, int to, TTokens& out)
    {
        for (int i = from; i < to; ++i) {
            const TSqlToken& x = FIn.at(i);
            if (x.Kind == TSqlTokenKind::Ident) {
                const int prev = PrevSignificant(FIn, i - 1);
                const bool qualified = prev >= 0 && FIn.at(prev).IsSymbol(".");
                const int n = NextIn(i + 1, to);
                const bool call = n >= 0 && FIn.at(n).IsSymbol("(");
                if (!qualified && call && x.IsWord("DECODE")) {
                    i = RewriteDecode(i, n, out);
                    continue;
                }
                if (!qualified && call && x.IsWord("NVL")) {
                    Put(out, Word(QStringLiteral("IFNULL")));
                    continue;
                }
                if (!qualified && !call && x.IsWord("SYSDATE")) {
                    Put(out, Word(QStringLiteral("datetime('now', 'localtime')")));
                    continue;
                }
                if (x.IsWord("FROM") && n >= 0 && FIn.at(n).IsWord("DUAL")) {
                    const int after = NextIn(n + 1, to);
                    if (after < 0 || IsClauseEnd(FIn.at(after)) || FIn.at(after).IsSymbol(")")
                        || FIn.at(after).IsWord("WHERE")) {
                        i = n; // SQLite selects without FROM
                        continue;
                    }
                    UnsupportedConstruct(Dialect, QStringLiteral("DUAL with an alias or a join"), FIn.at(n).Pos);
                }
            }
            Put(out, x);
        }
    }

    const TTokens& FIn;
    const std::vector<int> FMatch;
    qsizetype FBudget; // tokens the translation may still write
};

// ---------------------------------------------------------------------------
// The "(+)" outer join
// ---------------------------------------------------------------------------

// Splits a condition into the parts joined by AND at its top level; a part
// wholly in brackets that holds a "(+)" is split further.
QList<TTokens> Conjuncts(const TTokens& condition)
{
    QList<TTokens> parts;
    TTokens current;
    int depth = 0;
    bool inBetween = false;
    for (const TSqlToken& x : condition) {
        if (x.IsSymbol("("))
            ++depth;
        else if (x.IsSymbol(")"))
            --depth;
        else if (depth == 0 && x.IsWord("BETWEEN"))
            inBetween = true;
        else if (depth == 0 && x.IsWord("AND")) {
            if (inBetween) {
                inBetween = false;
            } else {
                parts.append(current);
                current.clear();
                continue;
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
        if (HasOuterJoinMark(part)) {
            const int first = NextSignificant(part, 0);
            if (part.at(first).IsSymbol("(") && MatchParen(part, first) == int(part.size()) - 1) {
                const TTokens inner = part.mid(first + 1, part.size() - first - 2);
                if (HasTopWord(inner, "OR"))
                    UnsupportedConstruct(Dialect, QStringLiteral("a (+) inside OR"), FirstPos(part));
                result += Conjuncts(inner);
                continue;
            }
            if (HasTopWord(part, "OR"))
                UnsupportedConstruct(Dialect, QStringLiteral("a (+) inside OR"), FirstPos(part));
        }
        result.append(part);
    }
    return result;
}

QString FromItemAlias(const TTokens& item)
{
    const TTokens t = SignificantTokens(item);
    if (t.isEmpty())
        return QString();
    const TSqlToken& last = t.last();
    if (t.size() >= 2 && !t.at(t.size() - 2).IsSymbol(".")
        && (last.Kind == TSqlTokenKind::Ident || last.Kind == TSqlTokenKind::QuotedIdent))
        return last.Text;
    return last.Text; // the table's own name
}

TTokens RewriteOuterJoins(const TTokens& t)
{
    bool any = false;
    int firstMark = -1;
    for (int i = 0; i < t.size() && !any; ++i)
        if (IsOuterJoinMark(t, i)) {
            any = true;
            firstMark = t.at(i).Pos;
        }
    if (!any)
        return t;

    int depth = 0, selectAt = -1, fromAt = -1, whereAt = -1, endAt = int(t.size());
    for (int i = 0; i < t.size(); ++i) {
        const TSqlToken& x = t.at(i);
        if (x.IsSymbol("(")) {
            ++depth;
            continue;
        }
        if (x.IsSymbol(")")) {
            --depth;
            continue;
        }
        if (depth != 0 || x.IsSpace())
            continue;
        if (selectAt < 0) {
            if (!x.IsWord("SELECT"))
                UnsupportedConstruct(Dialect, QStringLiteral("a (+) outside a plain SELECT"), firstMark);
            selectAt = i;
        } else if (fromAt < 0 && x.IsWord("FROM")) {
            fromAt = i;
        } else if (fromAt >= 0 && whereAt < 0 && x.IsWord("WHERE")) {
            whereAt = i;
        } else if (fromAt >= 0 && IsClauseEnd(x)) {
            if (x.IsWord("UNION") || x.IsWord("INTERSECT") || x.IsWord("EXCEPT") || x.IsWord("MINUS"))
                UnsupportedConstruct(Dialect, QStringLiteral("a (+) in a compound query"), firstMark);
            endAt = i;
            break;
        }
    }
    if (fromAt < 0 || whereAt < 0)
        UnsupportedConstruct(Dialect, QStringLiteral("a (+) that is not in the WHERE clause"), firstMark);
    if (HasOuterJoinMark(t.mid(0, whereAt)) || HasOuterJoinMark(t.mid(endAt)))
        UnsupportedConstruct(Dialect, QStringLiteral("a (+) that is not in the WHERE clause"), firstMark);

    const TTokens fromTokens = t.mid(fromAt + 1, whereAt - fromAt - 1);
    QList<TTokens> items;
    QStringList aliases;
    for (const TTokens& item : SplitTop(fromTokens, ",")) {
        const TTokens trimmed = Trimmed(item);
        if (HasTopWord(trimmed, "JOIN"))
            UnsupportedConstruct(Dialect, QStringLiteral("a (+) together with JOIN"), firstMark);
        items.append(trimmed);
        aliases.append(FromItemAlias(trimmed));
    }

    QList<TTokens> onConditions(items.size());
    QList<TTokens> rest;
    for (const TTokens& conjunct : Conjuncts(t.mid(whereAt + 1, endAt - whereAt - 1))) {
        if (!HasOuterJoinMark(conjunct)) {
            rest.append(conjunct);
            continue;
        }
        QString qualifier;
        for (int i = 0; i < conjunct.size(); ++i) {
            if (!IsOuterJoinMark(conjunct, i))
                continue;
            const int column = PrevSignificant(conjunct, i - 1);
            const int dot = column > 0 ? PrevSignificant(conjunct, column - 1) : -1;
            const int qual = dot > 0 ? PrevSignificant(conjunct, dot - 1) : -1;
            if (column < 0 || dot < 0 || qual < 0 || !conjunct.at(dot).IsSymbol(".")
                || (conjunct.at(qual).Kind != TSqlTokenKind::Ident && conjunct.at(qual).Kind != TSqlTokenKind::QuotedIdent))
                UnsupportedConstruct(Dialect, QStringLiteral("a (+) after a column without its table alias"),
                                     conjunct.at(i).Pos);
            const QString q = conjunct.at(qual).Text;
            if (!qualifier.isEmpty() && qualifier.compare(q, Qt::CaseInsensitive) != 0)
                UnsupportedConstruct(Dialect, QStringLiteral("a condition with (+) on two tables"), conjunct.at(i).Pos);
            qualifier = q;
        }
        int item = -1;
        for (int k = 0; k < aliases.size(); ++k)
            if (aliases.at(k).compare(qualifier, Qt::CaseInsensitive) == 0)
                item = k;
        if (item < 0)
            UnsupportedConstruct(Dialect, QStringLiteral("a (+) on %1, which is not a table of the FROM clause").arg(qualifier),
                                 FirstPos(conjunct));
        if (!onConditions[item].isEmpty())
            onConditions[item] += { Space(), Word(QStringLiteral("AND")), Space() };
        onConditions[item] += WithoutOuterJoinMarks(conjunct);
    }

    TTokens from;
    bool first = true;
    for (int k = 0; k < items.size(); ++k) {
        if (!onConditions.at(k).isEmpty())
            continue;
        if (!first)
            from += { Sym(QStringLiteral(",")), Space() };
        from += items.at(k);
        first = false;
    }
    if (first)
        UnsupportedConstruct(Dialect, QStringLiteral("a (+) on every table of the FROM clause"), firstMark);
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
    if (aliasAt < 0 || t.at(aliasAt).Kind != TSqlTokenKind::Ident || t.at(aliasAt).IsWord("SET")
        || t.at(aliasAt).IsWord("WHERE") || t.at(aliasAt).IsWord("AS"))
        return t;
    const QString alias = t.at(aliasAt).Text;
    t.insert(aliasAt, Word(QStringLiteral("AS ")));
    if (!t.at(first).IsWord("UPDATE"))
        return t;
    // SET alias.column = ... : SQLite takes the bare column name.
    int depth = 0;
    bool inSet = false;
    bool expectTarget = false;
    TTokens out;
    for (int i = 0; i < t.size(); ++i) {
        const TSqlToken& x = t.at(i);
        if (x.IsSymbol("("))
            ++depth;
        else if (x.IsSymbol(")"))
            --depth;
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

// ---------------------------------------------------------------------------
// Translation
// ---------------------------------------------------------------------------

TTranslatedStatement TSqliteDialect::Translate(const QString& oracleSql) const
{
    TTranslatedStatement st;
    st.Kind = SqlStatementKind(oracleSql);
    if (st.Kind == TStatementKind::Block) {
        st.Sql = oracleSql;
        st.Calls = ParseCallBlock(oracleSql, Name());
        st.Binds = SqlParamNames(oracleSql);
        return st;
    }
    if (st.Kind == TStatementKind::Empty)
        return st;
    TTokens tokens = TokenizeSql(oracleSql, false);
    CheckNesting(tokens);
    CheckUnsupported(tokens);
    tokens = TFunctionRewriter(tokens).Run();
    tokens = RewriteOuterJoins(tokens);
    tokens = RewriteDmlAlias(tokens);
    QString sql;
    for (const TSqlToken& x : tokens) {
        if (x.Kind == TSqlTokenKind::Param) {
            sql += u'?';
            st.Binds.append(x.Text);
        } else {
            sql += x.Source();
        }
    }
    st.Sql = sql;
    return st;
}

// ---------------------------------------------------------------------------
// Connection
// ---------------------------------------------------------------------------

void TSqliteDialect::BeforeOpen(TOraSession& session, QSqlDatabase& db) const
{
    const QFileInfo file(session.Server());
    if (!file.exists() || !file.isFile())
        session.RaiseOraError(EOraError(QStringLiteral("The database file \"%1\" does not exist").arg(session.Server())));
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(session.BusyTimeout());
    // SQLite writes beside its files (the write-ahead log and its index)
    // even to read: a folder it cannot write is opened for reading only.
    session.SetReadOnly(!QFileInfo(file.absolutePath()).isWritable());
    if (session.ReadOnly()) {
        db.setDatabaseName(ReadOnlyUri(file.absoluteFilePath()));
        options += QStringLiteral(";QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY");
    } else {
        db.setDatabaseName(file.absoluteFilePath());
    }
    db.setConnectOptions(options);
}

void TSqliteDialect::AfterOpen(TOraSession& session) const
{
    const QString connecting = QStringLiteral("Connecting to %1").arg(session.Server());
    session.Execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(session.BusyTimeout()), {}, connecting);
    session.Execute(QStringLiteral("PRAGMA foreign_keys = ON"), {}, connecting);
    if (!session.ReadOnly())
        session.Execute(QStringLiteral("PRAGMA journal_mode = WAL"), {}, connecting);

    const QFileInfo main(session.Server());
    const QDir folder = main.absoluteDir();
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    QStringList schemas;
    for (const QFileInfo& f : folder.entryInfoList({ QStringLiteral("*.sqlite") }, QDir::Files, QDir::Name)) {
        if (f.canonicalFilePath() == main.canonicalFilePath())
            continue;
        const QString schema = f.completeBaseName();
        if (!identifier.match(schema).hasMatch() || schema.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0
            || schema.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0)
            continue;
        const QString attaching = QStringLiteral("Attaching the schema file %1").arg(f.absoluteFilePath());
        session.Execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(QuoteIdent(schema)),
                        { session.ReadOnly() ? ReadOnlyUri(f.absoluteFilePath()) : f.absoluteFilePath() }, attaching);
        if (!session.ReadOnly())
            session.Execute(QStringLiteral("PRAGMA %1.journal_mode = WAL").arg(QuoteIdent(schema)), {}, attaching);
        schemas.append(schema);
    }
    session.SetSchemas(schemas);
    CreateCallOut(session, connecting);
}

void TSqliteDialect::CreateCallOut(TOraSession& session, const QString& operation) const
{
    // The OUT values of this connection's calls; a call's body writes them
    // into its schema's zel_call_out, a view (or, in older files, a table)
    // from which a trigger of this connection copies them here.
    session.Execute(QStringLiteral("CREATE TEMP TABLE zel_call_out (name TEXT NOT NULL PRIMARY KEY, value)"), {},
                    operation);
    for (const QString& schema : QStringList { QStringLiteral("main") } + session.Schemas()) {
        QSqlQuery sink = session.Execute(
            QStringLiteral("SELECT type FROM %1.sqlite_master WHERE name = 'zel_call_out' COLLATE NOCASE")
                .arg(QuoteIdent(schema)),
            {}, operation);
        const QString type = sink.next() ? sink.value(0).toString() : QString();
        sink.finish();
        if (type != QLatin1String("view") && type != QLatin1String("table"))
            continue;
        session.Execute(QStringLiteral("CREATE TEMP TRIGGER %1 %2 INSERT ON %3.zel_call_out BEGIN "
                                       "INSERT OR REPLACE INTO zel_call_out (name, value) VALUES (NEW.name, NEW.value); "
                                       "END")
                            .arg(QuoteIdent(QStringLiteral("zel_call_out@") + schema),
                                 type == QLatin1String("view") ? QStringLiteral("INSTEAD OF") : QStringLiteral("AFTER"),
                                 QuoteIdent(schema)),
                        {}, operation);
    }
}

// ---------------------------------------------------------------------------
// Types and values
// ---------------------------------------------------------------------------

TFieldType TSqliteDialect::FieldTypeOfDeclaration(const QString& declaration, int* size)
{
    const QString d = declaration.trimmed().toUpper();
    int precision = 0, scale = 0;
    static const QRegularExpression numbers(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const QRegularExpressionMatch m = numbers.match(d);
    if (m.hasMatch()) {
        precision = m.captured(1).toInt();
        scale = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    }
    if (size)
        *size = 0;
    if (d.isEmpty())
        return ftUnknown;
    if (d.contains(QLatin1String("INT")))
        return d.contains(QLatin1String("BIGINT")) || d.contains(QLatin1String("INT8")) ? ftLargeint : ftInteger;
    if (d.startsWith(QLatin1String("NUMBER")) || d.startsWith(QLatin1String("NUMERIC"))
        || d.startsWith(QLatin1String("DECIMAL"))) {
        if (m.hasMatch() && scale == 0)
            return precision <= 9 ? ftInteger : precision <= 18 ? ftLargeint : ftFloat;
        return ftFloat;
    }
    if (d.contains(QLatin1String("BOOL")))
        return ftBoolean;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB")))
        return ftFloat;
    if (d.contains(QLatin1String("TIMESTAMP")))
        return ftTimeStamp;
    if (d.contains(QLatin1String("DATE")))
        return ftDateTime;
    if (d == QLatin1String("TIME"))
        return ftTime;
    if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("RAW")) || d.contains(QLatin1String("BINARY")))
        return ftBlob;
    if (d.contains(QLatin1String("CLOB")))
        return ftMemo;
    if (size)
        *size = precision;
    return ftString;
}

std::unique_ptr<TSqlCursor> TSqliteDialect::OpenCursor(TOraSession& session, const TTranslatedStatement& statement,
                                                       const QVariantList& values, const QString& operation) const
{
    // Outside a transaction every statement reads the database as it is
    // now. A cursor still fetching keeps the connection's read snapshot
    // open, and a new statement would join it and miss what other
    // connections committed since: the pending cursors give their rows first.
    if (!session.InTransaction())
        session.FinishCursors();
    const QSqlDriver* driver = session.Database().driver();
    const TSqliteApi* api = SqliteApiOf(driver);
    sqlite3* handle = api ? SqliteHandleOf(driver) : nullptr;
    if (!handle || statement.NamedBinds)
        return TSqlDialect::OpenCursor(session, statement, values, operation);
    return OpenSqliteCursor(*api, handle, session, *this, statement, values, operation);
}

QList<TColumnDesc> TSqliteDialect::DescribeColumns(const QSqlQuery& query) const
{
    QList<TColumnDesc> columns = TSqlDialect::DescribeColumns(query);
    sqlite3_stmt* statement = StatementHandle(query);
    const TSqliteApi* api = statement ? SqliteApiOf(query.driver()) : nullptr;
    for (int i = 0; i < columns.size(); ++i) {
        TColumnDesc& c = columns[i];
        if (api) {
            const char* declared = api->ColumnDecltype(statement, i);
            int size = 0;
            const TFieldType type = declared ? FieldTypeOfDeclaration(QString::fromUtf8(declared), &size) : ftUnknown;
            if (type != ftUnknown) {
                c.DataType = type;
                c.Size = size;
                c.SizeFromData = false;
            }
        }
    }
    NameColumns(columns);
    return columns;
}

void TSqliteDialect::NameColumns(QList<TColumnDesc>& columns)
{
    QSet<QString> names;
    for (TColumnDesc& c : columns) {
        // Oracle's names: upper case, a repeated name numbered.
        QString name = c.Name.toUpper();
        if (names.contains(name)) {
            int n = 1;
            while (names.contains(name + QStringLiteral("_%1").arg(n)))
                ++n;
            name += QStringLiteral("_%1").arg(n);
        }
        names.insert(name);
        c.Name = name;
    }
}

bool TSqliteDialect::ParseDateTimeText(const char* text, qsizetype size, TDateTime& value)
{
    // "yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss" and
    // "yyyy-MM-dd HH:mm:ss.zzz" (also with "T" for the last two): what the
    // dialect and SQLite's datetime() write. Anything else is left to
    // FromDatabase.
    if (!text || (size != 10 && size != 16 && size != 19 && size != 23))
        return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    if (!Digits(text, 4, year) || text[4] != '-' || !Digits(text + 5, 2, month) || text[7] != '-'
        || !Digits(text + 8, 2, day))
        return false;
    if (size > 10) {
        const char separator = text[10];
        if (separator != ' ' && (separator != 'T' || size == 16))
            return false;
        if (!Digits(text + 11, 2, hour) || text[13] != ':' || !Digits(text + 14, 2, minute))
            return false;
        if (size >= 19 && (text[16] != ':' || !Digits(text + 17, 2, second)))
            return false;
        if (size == 23 && (text[19] != '.' || !Digits(text + 20, 3, msec)))
            return false;
    }
    static const int monthDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > monthDays[month - 1] + (month == 2 && leap)
        || hour > 23 || minute > 59 || second > 59)
        return false;
    // As QDateTimeToDateTime makes it: whole days since 1899-12-30, the time
    // of day counted away from that day.
    const qint64 days = DaysFromCivil(year, month, day) + 25569;
    const double time = double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / 86400000.0;
    value = days < 0 ? double(days) - time : double(days) + time;
    return true;
}

QString TSqliteDialect::DateTimeText(const QDateTime& value)
{
    return value.toString(value.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                              : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant TSqliteDialect::ToDatabase(const QVariant& value, TFieldType type) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return DateTimeText(value.toDateTime());
    case QMetaType::QDate:
        return DateTimeText(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return qlonglong(value.toBool() ? 1 : 0);
    case QMetaType::Double:
        if (IsDateTimeFieldType(type))
            return DateTimeText(DateTimeToQDateTime(value.toDouble()));
        return value;
    default:
        return value;
    }
}

QVariant TSqliteDialect::FromDatabase(const QVariant& value, TFieldType type) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (IsDateTimeFieldType(type) && value.typeId() == QMetaType::QString) {
        static const char* const formats[] = { "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                                               "yyyy-MM-ddTHH:mm:ss",     "yyyy-MM-dd HH:mm",    "yyyy-MM-dd" };
        const QString text = value.toString().trimmed();
        for (const char* f : formats) {
            const QDateTime dt = QDateTime::fromString(text, QLatin1String(f));
            if (dt.isValid())
                return dt;
        }
        return value;
    }
    if (type == ftBoolean && (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int))
        return value.toLongLong() != 0;
    return value;
}

// ---------------------------------------------------------------------------
// Transactions and errors
// ---------------------------------------------------------------------------

void TSqliteDialect::BeginTransaction(TOraSession& session, const QString& operation) const
{
    auto begin = [&session]() -> QSqlError {
        QSqlQuery query(session.Database());
        if (query.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return QSqlError();
        return query.lastError();
    };
    QSqlError error = begin();
    // A cursor still fetching keeps an old read snapshot, on which SQLite
    // cannot start writing once another connection has committed: finish
    // the cursors and try once more.
    if (error.type() != QSqlError::NoError && IsLockError(error) && session.FinishCursors())
        error = begin();
    if (error.type() != QSqlError::NoError)
        session.RaiseError(error, operation);
}

bool TSqliteDialect::BeginDeferredTransaction(TOraSession& session, const QString& operation) const
{
    // Without SQLite's own answer the session could not tell a call that
    // wrote from one that only read.
    if (!SqliteApiOf(session.Database().driver()))
        return false;
    session.Execute(QStringLiteral("BEGIN DEFERRED"), {}, operation);
    return true;
}

TTransactionState TSqliteDialect::TransactionState(const TOraSession& session) const
{
    const QSqlDatabase db = session.Database();
    const TSqliteApi* api = SqliteApiOf(db.driver());
    sqlite3* handle = api ? SqliteHandleOf(db.driver()) : nullptr;
    if (!handle)
        return TTransactionState::Unknown;
    if (api->GetAutocommit(handle))
        return TTransactionState::None;
    // The connection's temporary tables (OUT values of calls) do not count:
    // writing them locks nothing that another connection uses.
    int state = SQLITE_TXN_NONE;
    for (const QString& schema : QStringList { QStringLiteral("main") } + session.Schemas())
        state = qMax(state, api->TxnState(handle, schema.toUtf8().constData()));
    return state == SQLITE_TXN_WRITE ? TTransactionState::Writing : TTransactionState::Reading;
}

void TSqliteDialect::Commit(TOraSession& session) const
{
    session.Execute(QStringLiteral("COMMIT"), {}, QStringLiteral("Commit"));
}

void TSqliteDialect::Rollback(TOraSession& session) const
{
    session.Execute(QStringLiteral("ROLLBACK"), {}, QStringLiteral("Rollback"));
}

std::unique_ptr<EOraError> TSqliteDialect::MakeError(const QSqlError& error, const QString& operation,
                                                     const TOraSession& session) const
{
    const QString text = error.databaseText().trimmed();
    auto withOperation = [&operation](const QString& message) {
        return operation.isEmpty() ? message : operation + QStringLiteral(": ") + message;
    };
    if (IsReadOnlyError(error) && session.ReadOnly())
        return std::make_unique<EOraError>(
            withOperation(QStringLiteral("the database folder \"%1\" cannot be written: the database is open for "
                                         "reading only and changes cannot be saved (%2)")
                              .arg(QFileInfo(session.Server()).absolutePath(), text)),
            error.nativeErrorCode().toInt(), text);
    if (!IsLockError(error))
        return TSqlDialect::MakeError(error, operation, session);
    QStringList files = LockedFiles(session);
    if (files.isEmpty()) // let go in the meantime
        files.append(session.Server());
    const QString message = QStringLiteral("The database \"%1\" is locked by another connection; after waiting %2 ms "
                                           "nothing of this was written (%3)")
                                .arg(files.join(QStringLiteral("\", \"")))
                                .arg(session.BusyTimeout())
                                .arg(text);
    return std::make_unique<EDatabaseLocked>(withOperation(message), error.nativeErrorCode().toInt(), text);
}

// ---------------------------------------------------------------------------
// Procedures
// ---------------------------------------------------------------------------

TSqliteDialect::TProcTarget TSqliteDialect::ResolveProcedure(TOraSession& session, const QString& name,
                                                             const QString& operation) const
{
    const QStringList parts = name.split(u'.');
    TProcTarget target;
    const QStringList schemas = session.Schemas();
    auto isSchema = [&schemas](const QString& s) { return schemas.contains(s, Qt::CaseInsensitive); };
    if (parts.size() == 3) {
        target.Schema = parts.at(0);
        target.View = QStringLiteral("zel_call_%1_%2").arg(parts.at(1), parts.at(2));
    } else if (parts.size() == 2 && isSchema(parts.at(0))) {
        target.Schema = parts.at(0);
        target.View = QStringLiteral("zel_call_%1").arg(parts.at(1));
    } else if (parts.size() == 2) {
        target.Schema = QStringLiteral("main");
        target.View = QStringLiteral("zel_call_%1_%2").arg(parts.at(0), parts.at(1));
    } else if (parts.size() == 1) {
        target.Schema = QStringLiteral("main");
        target.View = QStringLiteral("zel_call_%1").arg(parts.at(0));
    } else {
        session.RaiseOraError(EOraError(QStringLiteral("%1: %2 is not a procedure name").arg(operation, name)));
    }
    if (target.Schema != QLatin1String("main") && !isSchema(target.Schema))
        session.RaiseOraError(EOraError(
            QStringLiteral("%1: procedure %2 does not exist (there is no schema %3, no file %3.sqlite beside the database)")
                .arg(operation, name, target.Schema),
            6550));
    QSqlQuery info = session.Execute(
        QStringLiteral("PRAGMA %1.table_info(%2)").arg(QuoteIdent(target.Schema), QuoteIdent(target.View)), {}, operation);
    while (info.next()) {
        target.Columns.append(info.value(1).toString());
        target.Types.append(info.value(2).toString());
    }
    if (target.Columns.isEmpty())
        session.RaiseOraError(EOraError(QStringLiteral("%1: procedure %2 does not exist (no view %3.%4)")
                                            .arg(operation, name, target.Schema, target.View),
                                        6550));
    target.IsFunction = target.Columns.first().compare(QLatin1String("RESULT"), Qt::CaseInsensitive) == 0;
    QSqlQuery body = session.Execute(
        QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE")
            .arg(QuoteIdent(target.Schema)),
        { target.View }, operation);
    target.HasBody = body.next() && body.value(0).toInt() > 0;
    return target;
}

QHash<QString, QVariant> TSqliteDialect::RunCall(TOraSession& session, const TProcTarget& target,
                                                 const QStringList& columns, const QVariantList& values,
                                                 const QString& operation) const
{
    const QString schema = QuoteIdent(target.Schema);
    QHash<QString, QVariant> outputs;
    if (!target.HasBody) {
        // A procedure that only reads: its view's row holds its OUT values.
        QSqlQuery row = session.Execute(QStringLiteral("SELECT * FROM %1.%2").arg(schema, QuoteIdent(target.View)), {},
                                        operation);
        if (row.next())
            for (int i = 0; i < row.record().count(); ++i)
                outputs.insert(row.record().fieldName(i).toUpper(), row.value(i));
        return outputs;
    }
    session.Execute(QStringLiteral("DELETE FROM temp.zel_call_out"), {}, operation);
    QString insert = QStringLiteral("INSERT INTO %1.%2").arg(schema, QuoteIdent(target.View));
    if (columns.isEmpty()) {
        insert += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList quoted, marks;
        for (const QString& c : columns) {
            quoted.append(QuoteIdent(c));
            marks.append(QStringLiteral("?"));
        }
        insert += QStringLiteral("(%1) VALUES(%2)").arg(quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    session.Execute(insert, values, operation);
    QSqlQuery out = session.Execute(QStringLiteral("SELECT name, value FROM temp.zel_call_out"), {}, operation);
    while (out.next())
        outputs.insert(out.value(0).toString().toUpper(), out.value(1));
    return outputs;
}

TSqliteDialect::TProcTarget TSqliteDialect::ResolveCall(TOraSession& session, const TProcCall& call,
                                                        const QString& operation) const
{
    const QString op = operation + QStringLiteral(": ") + call.Name;
    TProcTarget target = ResolveProcedure(session, call.Name, op);
    if (!call.ResultParam.isEmpty() && !target.IsFunction)
        session.RaiseOraError(EOraError(QStringLiteral("%1: %2 is not a function").arg(op, call.Name), 6550));
    if (call.ResultParam.isEmpty() && target.IsFunction)
        session.RaiseOraError(
            EOraError(QStringLiteral("%1: %2 is a function; its result must be assigned").arg(op, call.Name), 6550));
    const qsizetype declared = target.Columns.size() - (target.IsFunction ? 1 : 0);
    if (call.Args.size() > declared)
        session.RaiseOraError(EOraError(QStringLiteral("%1: wrong number of arguments in the call of %2 (%3 given, %4 declared)")
                                            .arg(op, call.Name)
                                            .arg(call.Args.size())
                                            .arg(declared),
                                        6550));
    return target;
}

void TSqliteDialect::ExecuteCall(TOraSession& session, const TProcCall& call, const TProcTarget& target,
                                 TParams& params, const QString& operation) const
{
    const QString op = operation + QStringLiteral(": ") + call.Name;
    const QStringList argColumns = target.IsFunction ? target.Columns.mid(1) : target.Columns;
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < call.Args.size(); ++i) {
        const TProcArg& arg = call.Args.at(i);
        if (arg.IsParam) {
            const TOraParam* p = params.ParamByName(arg.ParamName);
            if (!p->IsInput())
                continue;
            values.append(ToDatabase(p->Value(), p->DataType()));
        } else {
            values.append(ToDatabase(arg.Literal, ftUnknown));
        }
        columns.append(argColumns.at(i));
    }
    const QHash<QString, QVariant> outputs = RunCall(session, target, columns, values, op);
    for (int i = 0; i < call.Args.size(); ++i) {
        const TProcArg& arg = call.Args.at(i);
        if (!arg.IsParam)
            continue;
        TOraParam* p = params.ParamByName(arg.ParamName);
        const QString key = argColumns.at(i).toUpper();
        if (p->IsOutput() && outputs.contains(key))
            p->SetValue(FromDatabase(outputs.value(key), p->DataType()));
    }
    if (!call.ResultParam.isEmpty()) {
        TOraParam* p = params.ParamByName(call.ResultParam);
        p->SetValue(FromDatabase(outputs.value(QStringLiteral("RESULT")), p->DataType()));
    }
}

void TSqliteDialect::ExecuteBlock(TOraSession& session, const TTranslatedStatement& block, TParams& params,
                                  const QString& operation) const
{
    // The procedures are looked up before the call's transaction opens: a
    // read there would make its first write wait for nothing but fail.
    QList<TProcTarget> targets;
    for (const TProcCall& call : block.Calls)
        targets.append(ResolveCall(session, call, operation));
    // The whole block is one unit, as an Oracle block that raises.
    session.RunAtomically(operation, [&] {
        for (int i = 0; i < block.Calls.size(); ++i)
            ExecuteCall(session, block.Calls.at(i), targets.at(i), params, operation);
    });
}

QVariant TSqliteDialect::CallProcedure(TOraSession& session, const QString& name, const QVariantList& args,
                                       const QString& operation) const
{
    const QString op = operation + QStringLiteral(": ") + name;
    const TProcTarget target = ResolveProcedure(session, name, op);
    const QStringList argColumns = target.IsFunction ? target.Columns.mid(1) : target.Columns;
    if (args.size() > argColumns.size())
        session.RaiseOraError(EOraError(QStringLiteral("%1: wrong number of arguments in the call of %2 (%3 given, %4 declared)")
                                            .arg(op, name)
                                            .arg(args.size())
                                            .arg(argColumns.size()),
                                        6550));
    QVariantList values;
    for (const QVariant& v : args)
        values.append(ToDatabase(v, ftUnknown));
    QVariant result;
    session.RunAtomically(op, [&] {
        const QHash<QString, QVariant> outputs = RunCall(session, target, argColumns.mid(0, args.size()), values, op);
        if (target.IsFunction)
            result = outputs.value(QStringLiteral("RESULT"));
    });
    return result;
}

QList<TProcParamDesc> TSqliteDialect::DescribeProcedure(TOraSession& session, const QString& name) const
{
    const TProcTarget target = ResolveProcedure(session, name, name);
    QList<TProcParamDesc> result;
    for (int i = 0; i < target.Columns.size(); ++i) {
        TProcParamDesc d;
        d.Name = target.Columns.at(i);
        // The columns of a procedure that only reads are all it gives back.
        d.ParamType = (i == 0 && target.IsFunction) ? ptResult : target.HasBody ? ptUnknown : ptOutput;
        d.DataType = FieldTypeOfDeclaration(target.Types.at(i));
        result.append(d);
    }
    return result;
}
