#pragma once
// A thin owner of the SQLite C API for the library's own bulk work: scripts
// run whole (triggers hold semicolons) and prepared statements that are
// stepped a million times without the overhead of a QSqlQuery per row.
#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace zel::database::detail {

class SqliteConnection {
public:
    // Opens the file; with create, a missing file is created.
    SqliteConnection(const QString& path, bool create, int busyTimeoutMs);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs one or more complete statements.
    void Exec(const QByteArray& sql);
    qint64 QueryInt(const QByteArray& sql);
    sqlite3* Handle() const { return FDb; }

    // Throws a DatabaseError naming what failed and SQLite's message.
    [[noreturn]] void Fail(const QString& what) const;

private:
    sqlite3* FDb = nullptr;
    QString FPath;
};

class SqliteStatement {
public:
    SqliteStatement(SqliteConnection& connection, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Bind(int index, qint64 value);
    SqliteStatement& Bind(int index, double value);
    SqliteStatement& Bind(int index, const QString& value);
    SqliteStatement& BindText(int index, const char* utf8, int length);
    SqliteStatement& BindNull(int index);

    // Steps once; true while a row is available.
    bool Step();
    // Steps to the end, then resets for the next set of values.
    void Run();
    void Reset();

    qint64 ColumnInt(int column) const;

private:
    SqliteConnection& FConnection;
    sqlite3_stmt* FStmt = nullptr;
    QByteArray FSql;
};

// Transaction guard: rolls back unless committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& connection);
    ~SqliteTransaction();
    void Commit();

private:
    SqliteConnection& FConnection;
    bool FOpen = true;
};

} // namespace zel::database::detail
