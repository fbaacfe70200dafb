/*
 * Wraps the SQLite C API in three classes that own their resources and turn failures into
 * DatabaseError. SqliteConnection owns the handle. It opens the file read-write, creating it only
 * when asked, and sets extended result codes and a busy timeout. SqliteStatement prepares SQL on a
 * connection, then binds, steps and reads it, reporting prepare and bind failures through the
 * connection's Fail so the message names the file. SqliteTransaction begins an IMMEDIATE
 * transaction and rolls it back in its destructor unless Commit succeeded. Statements and
 * transactions keep a reference to their connection, so they must be destroyed before it.
 */
#include "database/SqliteApi.h"

#include "database/ZelDatabase.h"

#include <QDir>
#include <sqlite3.h>

namespace zel::database::detail {

SqliteConnection::SqliteConnection(const QString& path, bool create, int busyTimeoutMs)
    : FPath(path)
{
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    // SQLite can hand back a handle even when opening fails, so the error text is taken from it
    // when present and it is then closed; with no handle, only the result code's generic text is
    // available.
    const int rc = sqlite3_open_v2(QDir::toNativeSeparators(path).toUtf8().constData(), &FDb, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(FDb);
        FDb = nullptr;
        throw DatabaseError(QStringLiteral("Cannot open \"%1\": %2").arg(path, message));
    }
    sqlite3_extended_result_codes(FDb, 1);
    sqlite3_busy_timeout(FDb, busyTimeoutMs);
}

SqliteConnection::~SqliteConnection()
{
    // Statements are owned by their guards and finalized before this point.
    sqlite3_close(FDb);
}

void SqliteConnection::Exec(const QByteArray& sql)
{
    char* error = nullptr;
    // sqlite3_exec runs every statement of the text in turn, which scripts with several statements
    // need. It allocates its error text itself, and that text must be released with sqlite3_free.
    if (sqlite3_exec(FDb, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(FDb));
        sqlite3_free(error);
        throw DatabaseError(QStringLiteral("\"%1\": %2").arg(FPath, message));
    }
}

qint64 SqliteConnection::QueryInt(const QByteArray& sql)
{
    SqliteStatement statement(*this, sql.constData());
    if (!statement.Step())
        Fail(QStringLiteral("query returned no row: %1").arg(QString::fromUtf8(sql)));
    return statement.ColumnInt(0);
}

void SqliteConnection::Fail(const QString& what) const
{
    throw DatabaseError(QStringLiteral("\"%1\": %2: %3").arg(FPath, what, QString::fromUtf8(sqlite3_errmsg(FDb))));
}

SqliteStatement::SqliteStatement(SqliteConnection& connection, const char* sql)
    : FConnection(connection), FSql(sql)
{
    // The length -1 makes SQLite read up to the terminating NUL.
    if (sqlite3_prepare_v2(connection.Handle(), sql, -1, &FStmt, nullptr) != SQLITE_OK)
        connection.Fail(QStringLiteral("cannot prepare %1").arg(QString::fromUtf8(sql)));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(FStmt);
}

SqliteStatement& SqliteStatement::Bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(FStmt, index, value) != SQLITE_OK)
        FConnection.Fail(QStringLiteral("cannot bind"));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value)
{
    if (sqlite3_bind_double(FStmt, index, value) != SQLITE_OK)
        FConnection.Fail(QStringLiteral("cannot bind"));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    // The text is bound as transient, so SQLite copies it and the local UTF-8 buffer may be freed
    // as soon as the bind returns.
    return BindText(index, utf8.constData(), int(utf8.size()));
}

SqliteStatement& SqliteStatement::BindText(int index, const char* utf8, int length)
{
    if (sqlite3_bind_text(FStmt, index, utf8, length, SQLITE_TRANSIENT) != SQLITE_OK)
        FConnection.Fail(QStringLiteral("cannot bind"));
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index)
{
    if (sqlite3_bind_null(FStmt, index) != SQLITE_OK)
        FConnection.Fail(QStringLiteral("cannot bind"));
    return *this;
}

bool SqliteStatement::Step()
{
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is read before the reset, because the reset also sets the connection's error
    // state.
    const QString message = QString::fromUtf8(sqlite3_errmsg(FConnection.Handle()));
    sqlite3_reset(FStmt);
    throw DatabaseError(message);
}

// Rows are discarded. Reset also clears the bindings to NULL, so each Run needs all its parameters
// bound again.
void SqliteStatement::Run()
{
    while (Step()) {
    }
    Reset();
}

void SqliteStatement::Reset()
{
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
}

// Columns are 0-based. The value is meaningful only after Step has returned true.
qint64 SqliteStatement::ColumnInt(int column) const
{
    return sqlite3_column_int64(FStmt, column);
}

SqliteTransaction::SqliteTransaction(SqliteConnection& connection)
    : FConnection(connection)
{
    // IMMEDIATE takes the write lock now, so a busy database fails here and
    // not in the middle of the work.
    FConnection.Exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction()
{
    // The result is ignored and the raw call is used, so the destructor never throws. When BEGIN
    // failed, the constructor threw and this never runs.
    if (FOpen)
        sqlite3_exec(FConnection.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::Commit()
{
    // FOpen is cleared only after COMMIT succeeds, so a failed commit still gets a rollback from
    // the destructor.
    FConnection.Exec("COMMIT");
    FOpen = false;
}

} // namespace zel::database::detail
