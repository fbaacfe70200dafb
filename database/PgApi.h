#pragma once
// A thin owner of libpq for the PostgreSQL loader and its tests: one
// connection, statements with text parameters, results read as text, COPY
// for bulk rows. Errors are PgError with the server's own message (the
// package's refusal texts reach the caller as they were raised) and its
// SQLSTATE, so a caller can tell a refusal from a lost connection.
#include "database/ZelDatabase.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace zel::database {

class ZELDATABASE_EXPORT PgError : public DatabaseError {
public:
    PgError(const QString& message, const QString& sqlState) : DatabaseError(message), FSqlState(sqlState) {}
    // Five characters; "P0001" for a package's refusal, class "08" for a
    // connection lost, empty when libpq failed before the server answered.
    QString SqlState() const { return FSqlState; }

private:
    QString FSqlState;
};

// A parameter of a statement: text in the server's input form, or null.
using PgValue = std::optional<QByteArray>;

// One result's rows, every value as text (null as an empty optional).
struct ZELDATABASE_EXPORT PgRows {
    QList<QByteArray> columns;
    std::vector<std::vector<PgValue>> rows;

    int Size() const { return int(rows.size()); }
    // The value of a row's named column; throws for an unknown column.
    PgValue Value(int row, const QByteArray& column) const;
};

class ZELDATABASE_EXPORT PgConnection {
public:
    // conninfo: "key=value ..." or a postgresql:// URI, as libpq takes them.
    // The client encoding is UTF8.
    explicit PgConnection(const QString& conninfo);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs one statement (or, without parameters, several) and gives the
    // rows of the last one.
    PgRows Exec(const QByteArray& sql, const std::vector<PgValue>& params = {});
    // The first column of the first row; none when there is no row or null.
    PgValue Value(const QByteArray& sql, const std::vector<PgValue>& params = {});

    // Bulk rows: CopyIn starts "COPY table (columns) FROM STDIN", CopyRow
    // sends one row (values escaped here), CopyEnd finishes and reports the
    // server's verdict.
    void CopyIn(const QByteArray& table, const QByteArray& columns);
    void CopyRow(const std::vector<PgValue>& values);
    void CopyEnd();
    bool InCopy() const { return FInCopy; }

    // The backend's process id (to end it from another connection in tests).
    int BackendPid() const;
    pg_conn* Handle() const { return FConn; }

private:
    [[noreturn]] void Fail(const QString& what, pg_result* result = nullptr) const;
    void FlushCopy();

    pg_conn* FConn = nullptr;
    bool FInCopy = false;
    QByteArray FCopyBuffer;
};

// A text parameter from a number or a string.
ZELDATABASE_EXPORT PgValue PgText(const QString& text);
ZELDATABASE_EXPORT PgValue PgNumber(qint64 number);
// A quoted identifier, for names that cannot be parameters (roles, databases).
ZELDATABASE_EXPORT QByteArray PgIdentifier(const QString& name);

} // namespace zel::database
