// The session user of a connection: a TEMP table of the connection holds it,
// and the function zel_session_user_id() hands it to the package, whose
// triggers live in a schema file and so cannot read the TEMP table.
#include "database/ZelDatabase.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <typeinfo>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

namespace zel::database {

namespace {

const char* const FunctionName = "zel_session_user_id";

QString ErrorText(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

QSqlQuery Run(QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw DatabaseError(ErrorText(query));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DatabaseError(ErrorText(query));
    return query;
}

// The function's body: the user of the connection it runs on, or null.
void SessionUserFunction(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3* db = sqlite3_context_db_handle(context);
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT user_id FROM temp.zel_connection_user WHERE id = 1", -1, &statement,
                                nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        sqlite3_result_value(context, sqlite3_column_value(statement, 0));
    else if (rc == SQLITE_DONE)
        sqlite3_result_null(context);
    else
        sqlite3_result_error(context, sqlite3_errmsg(db), -1);
    sqlite3_finalize(statement);
}

// The SQLite handle of a Qt connection. It is only used when Qt's driver
// runs on the very library this one is linked with: a handle given to
// another copy of SQLite would corrupt memory.
sqlite3* HandleOf(QSqlDatabase& db)
{
    const QSqlDriver* driver = db.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DatabaseError(QStringLiteral("The connection is not an SQLite connection"));
    sqlite3* result = *static_cast<sqlite3* const*>(handle.constData());
    if (!result)
        throw DatabaseError(QStringLiteral("The connection is not open"));
#ifdef Q_OS_UNIX
    bool same = false;
    Dl_info info{};
    if (dladdr(static_cast<const void*>(&typeid(*driver)), &info) && info.dli_fname) {
        if (void* plugin = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD)) {
            same = dlsym(plugin, "sqlite3_create_function_v2")
                   == reinterpret_cast<void*>(&sqlite3_create_function_v2);
            dlclose(plugin);
        }
    }
    if (!same)
        throw DatabaseError(QStringLiteral("Qt's SQLite driver does not use the SQLite library of zeldatabase"));
#endif
    return result;
}

// One statement on a connection's handle, finalized when it goes.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : FDb(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &FStmt, nullptr) != SQLITE_OK)
            Fail();
    }
    ~Statement() { sqlite3_finalize(FStmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(qint64 value)
    {
        if (sqlite3_bind_int64(FStmt, 1, value) != SQLITE_OK)
            Fail();
        return *this;
    }
    // True while a row is available.
    bool Step()
    {
        const int rc = sqlite3_step(FStmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            Fail();
        return rc == SQLITE_ROW;
    }
    qint64 Int(int column) const { return sqlite3_column_int64(FStmt, column); }

private:
    [[noreturn]] void Fail() const { throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(FDb))); }

    sqlite3* FDb;
    sqlite3_stmt* FStmt = nullptr;
};

bool Prepared(sqlite3* db)
{
    return Statement(db, "SELECT 1 FROM temp.sqlite_master WHERE type = 'table' AND name = 'zel_connection_user'")
        .Step();
}

} // namespace

void PrepareSessionUser(sqlite3* db)
{
    if (Prepared(db))
        return;
    // Innocuous: it only reads the connection's own table, so it may be used
    // by schema objects even where the schema is not trusted.
    const int rc = sqlite3_create_function_v2(db, FunctionName, 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr,
                                              &SessionUserFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError(QStringLiteral("Cannot register %1: %2")
                                .arg(QLatin1String(FunctionName), QLatin1String(sqlite3_errstr(rc))));
    Statement(db, "CREATE TEMP TABLE IF NOT EXISTS zel_connection_user ("
                  "id INTEGER NOT NULL PRIMARY KEY CHECK (id = 1), user_id INTEGER NOT NULL)")
        .Step();
}

void SetSessionUser(sqlite3* db, std::optional<qint64> userId)
{
    PrepareSessionUser(db);
    if (!userId) {
        Statement(db, "DELETE FROM temp.zel_connection_user").Step();
        return;
    }
    if (!Statement(db, "SELECT 1 FROM krz_for53xx.bq_user WHERE user_id = ?").Bind(*userId).Step())
        throw DatabaseError(QStringLiteral("Пользователь не найден"));
    Statement(db, "INSERT OR REPLACE INTO temp.zel_connection_user (id, user_id) VALUES (1, ?)").Bind(*userId).Step();
}

std::optional<qint64> SessionUser(sqlite3* db)
{
    if (!Prepared(db))
        return std::nullopt;
    Statement query(db, "SELECT user_id FROM temp.zel_connection_user WHERE id = 1");
    if (!query.Step())
        return std::nullopt;
    return query.Int(0);
}

void PrepareSessionUser(QSqlDatabase& db)
{
    PrepareSessionUser(HandleOf(db));
}

void SetSessionUser(QSqlDatabase& db, std::optional<qint64> userId)
{
    SetSessionUser(HandleOf(db), userId);
}

std::optional<qint64> SessionUser(QSqlDatabase& db)
{
    return SessionUser(HandleOf(db));
}

namespace {

QList<User> SelectUsers(QSqlDatabase& db, const QString& where, const QVariantList& values)
{
    QSqlQuery query = Run(db, QStringLiteral("SELECT user_id, login, user_name, can_service FROM krz_for53xx.bq_user ")
                                  + where + QStringLiteral(" ORDER BY user_name, login"),
                          values);
    QList<User> users;
    while (query.next())
        users.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                      query.value(3).toInt() == 1});
    return users;
}

} // namespace

QList<User> Users(QSqlDatabase& db)
{
    return SelectUsers(db, QString(), {});
}

std::optional<User> FindUser(QSqlDatabase& db, const QString& name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    // SQLite's lower() folds ASCII only: compare in Qt, over the few users.
    const QList<User> users = Users(db);
    for (const User& user : users)
        if (user.login.compare(wanted, Qt::CaseInsensitive) == 0)
            return user;
    for (const User& user : users)
        if (user.name == wanted)
            return user;
    return std::nullopt;
}

} // namespace zel::database
