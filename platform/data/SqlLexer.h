#pragma once
// Reading Oracle SQL text into tokens: what macros, parameters, the server
// filter condition and the dialects need to find in a statement without
// being fooled by string literals, quoted names or comments.
#include <QList>
#include <QString>
#include <QStringList>

enum class TSqlTokenKind {
    Space,       // blanks and line breaks
    Comment,     // -- to the end of the line, or /* ... */
    Ident,       // a name or keyword
    QuotedIdent, // "name"
    String,      // 'text', '' inside for a quote
    Number,
    Param,       // :name (Text holds the name without the colon)
    Macro,       // &name (Text holds the name without the ampersand)
    Symbol,      // punctuation and operators, ":=" "<>" "!=" "<=" ">=" "||" "=>" as one
};

struct TSqlToken {
    TSqlTokenKind Kind = TSqlTokenKind::Space;
    QString Text;   // the token as written (for Param and Macro: the name)
    int Pos = 0;    // 0-based offset in the source

    bool IsSpace() const { return Kind == TSqlTokenKind::Space || Kind == TSqlTokenKind::Comment; }
    bool IsWord(const char* upperWord) const; // an identifier equal to the word, any case
    bool IsSymbol(const char* symbol) const { return Kind == TSqlTokenKind::Symbol && Text == QLatin1String(symbol); }
    // The token as it goes back into a statement.
    QString Source() const;
};

// Tokenizes text. An unterminated string, quoted name or comment raises
// EDatabaseError naming the position. With macros false, "&" is a symbol.
QList<TSqlToken> TokenizeSql(const QString& text, bool macros = true);

// Joins tokens back into text.
QString JoinSqlTokens(const QList<TSqlToken>& tokens);

// The tokens without blanks and comments.
QList<TSqlToken> SignificantTokens(const QList<TSqlToken>& tokens);

// Parameter names (":name") in order of first appearance, without repeats
// (compared without regard to case). ":=" is not a parameter.
QStringList SqlParamNames(const QString& text);

// Macro names ("&name") in order of first appearance, without repeats.
QStringList SqlMacroNames(const QString& text);

enum class TStatementKind { Empty, Select, Dml, Block };

// What kind of statement the text is: a query (SELECT or WITH), a PL/SQL
// block (BEGIN or DECLARE) or anything else (DML, DDL).
TStatementKind SqlStatementKind(const QString& text);

// A text as an SQL string literal: quotes doubled, between single quotes.
QString QuotedSqlString(const QString& value);

// Checks that text is a bare search condition: no statement separator, no
// comment, no parameter or macro, balanced brackets, and none of the words
// that would change the statement (SELECT, UNION, DELETE, DROP...). Raises
// EDatabaseError "<what>: <reason> at position n" otherwise.
void CheckSqlCondition(const QString& condition, const QString& what);

// Adds a condition to the WHERE clause of the outermost SELECT of a
// statement: "WHERE (<where>) AND (<condition>)", or a new WHERE clause in
// front of GROUP BY / ORDER BY / the end. The condition is checked with
// CheckSqlCondition first. A statement whose outer level is not a single
// SELECT (UNION...) raises EDatabaseError.
QString AddSqlCondition(const QString& statement, const QString& condition, const QString& what);
