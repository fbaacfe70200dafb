#pragma once
// The Oracle constructs of the system's SQL rewritten for another database,
// token by token: DECODE becomes CASE, NVL the target's null function,
// SYSDATE the target's local date and time, FROM DUAL disappears, the "(+)"
// outer join of a WHERE clause becomes LEFT JOIN ... ON, and an UPDATE or
// DELETE with a table alias gets AS (and SET loses the alias). What differs
// between the targets is in TOracleRewriteRules; everything else (what is
// refused and how it is worded, the nesting and size limits) is the same for
// every dialect, so a statement behaves alike on each of them.
//
// Refused: Oracle constructs without an equivalent (CONNECT BY, MERGE,
// ROWNUM, sequences, TO_DATE...), brackets nested more than 256 deep, and a
// DECODE nested in the first argument of another so often that CASE, which
// repeats that argument for every search value, would multiply the text
// beyond bounds. Each raises ESqlDialectError naming the construct and the
// dialect.
#include <QString>

#include "platform/data/SqlDialect.h"

struct TOracleRewriteRules {
    // The dialect's name in errors: "The <name> dialect cannot carry ...".
    QString DialectName;
    // NVL(a, b) becomes <NvlFunction>(a, b).
    QString NvlFunction;
    // What SYSDATE becomes.
    QString SysdateText;
    // DECODE(x, a, b...) becomes CASE WHEN x <DecodeCompare> a THEN b...:
    // a comparison that takes two nulls as equal, as DECODE does.
    QString DecodeCompare;
    // The tables a "(+)" leaves inner are joined with CROSS JOIN instead of
    // ",": where JOIN binds tighter than the comma, "A a, B b LEFT JOIN C c
    // ON a.x = c.x" cannot see a in its ON condition.
    bool CrossJoinKeptTables = false;
    // Parameters become "$1", "$2"... instead of "?".
    bool NumberedPlaceholders = false;
};

// Translates one Oracle statement (macros already substituted): a block
// into its procedure calls (ParseCallBlock), anything else rewritten with
// its parameters as placeholders in order (Binds).
TTranslatedStatement TranslateOracleStatement(const QString& oracleSql, const TOracleRewriteRules& rules);
