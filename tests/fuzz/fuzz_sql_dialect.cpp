// Fuzz target: the dialect seam. Any statement is translated for SQLite and
// PostgreSQL (and passed through for Oracle) or refused with a database
// error; the lexer's helpers and the server-side filter condition take the
// same text.
#include <cstddef>
#include <cstdint>

#include "platform/data/PostgresDialect.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/SqliteDialect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        TSqliteDialect().Translate(text);
    } catch (const EDatabaseError&) {
    }
    try {
        TPostgresDialect().Translate(text);
    } catch (const EDatabaseError&) {
    }
    try {
        TOracleDialect().Translate(text);
    } catch (const EDatabaseError&) {
    }
    try {
        SqlParamNames(text);
        SqlMacroNames(text);
        SqlStatementKind(text);
    } catch (const EDatabaseError&) {
    }
    try {
        // The condition the grid-tools library writes, added to a query.
        const QString query = AddSqlCondition(
            QStringLiteral("select vads.* from krz_for53xx.v_bq_session vads where vads.session_id > 0 order by 1"),
            text, QStringLiteral("Filter"));
        TSqliteDialect().Translate(query);
        TPostgresDialect().Translate(query);
    } catch (const EDatabaseError&) {
    }
    return 0;
}
