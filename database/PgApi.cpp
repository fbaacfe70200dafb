/*
 * Wraps one libpq connection. Statements run with text parameters, and their results are copied
 * into PgRows of optional byte arrays. Bulk rows go in through COPY FROM STDIN: each row is
 * escaped into a buffer that is flushed in chunks. Every failure passes through Fail, which frees
 * the result, takes the server's message and SQLSTATE, and throws PgError. FInCopy marks an open
 * COPY and makes Exec refuse, so CopyIn, any number of CopyRow calls and then CopyEnd must come in
 * that order before the next statement.
 */
#include "database/PgApi.h"

#include <libpq-fe.h>

namespace zel::database {

namespace {

// The buffered COPY text is sent once it reaches 1 MiB (1 << 20 bytes), so a large load is neither
// held whole in memory nor sent one row at a time.
constexpr qsizetype CopyChunk = 1 << 20;

// A field libpq does not have comes back as null and becomes an empty string, which lets Fail fall
// back to the connection's message.
QString ResultText(const PGresult* result, int field)
{
    const char* text = PQresultErrorField(result, field);
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

PgValue PgRows::Value(int row, const QByteArray& column) const
{
    // The search is linear by name, so with duplicate column names the first one wins.
    const qsizetype index = columns.indexOf(column);
    if (index < 0)
        throw DatabaseError(QStringLiteral("No column \"%1\" in the result").arg(QString::fromUtf8(column)));
    return rows.at(size_t(row)).at(size_t(index));
}

PgValue PgText(const QString& text)
{
    return text.toUtf8();
}

PgValue PgNumber(qint64 number)
{
    return QByteArray::number(number);
}

QByteArray PgIdentifier(const QString& name)
{
    QByteArray quoted = name.toUtf8();
    // Embedded quotes are doubled: a"b becomes "a""b", so any text stays one identifier.
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

PgConnection::PgConnection(const QString& conninfo)
{
    FConn = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(FConn) != CONNECTION_OK)
        Fail(QStringLiteral("Cannot connect to the PostgreSQL server"));
    // UTF8 matches the toUtf8 and fromUtf8 conversions used for every value and message here.
    if (PQsetClientEncoding(FConn, "UTF8") != 0)
        Fail(QStringLiteral("Cannot set the client encoding"));
}

PgConnection::~PgConnection()
{
    PQfinish(FConn);
}

void PgConnection::Fail(const QString& what, PGresult* result) const
{
    QString message;
    QString state;
    // Fail clears the result after reading it, so a caller that passes a result hands over its
    // ownership.
    if (result) {
        message = ResultText(result, PG_DIAG_MESSAGE_PRIMARY);
        state = ResultText(result, PG_DIAG_SQLSTATE);
        PQclear(result);
    }
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(FConn)).trimmed();
    // A broken connection with no SQLSTATE from the server is reported as 08006, in class 08, so
    // callers see it as a lost connection.
    if (state.isEmpty() && PQstatus(FConn) == CONNECTION_BAD)
        state = QStringLiteral("08006");
    throw PgError(message.isEmpty() ? what : message, state);
}

PgRows PgConnection::Exec(const QByteArray& sql, const std::vector<PgValue>& params)
{
    if (FInCopy)
        throw DatabaseError(QStringLiteral("A COPY is in progress on this connection"));
    PGresult* result = nullptr;
    // PQexec may run several statements and returns the last one's result; PQexecParams takes only
    // one statement.
    if (params.empty()) {
        result = PQexec(FConn, sql.constData());
    } else {
        std::vector<const char*> values;
        values.reserve(params.size());
        for (const PgValue& value : params)
            values.push_back(value ? value->constData() : nullptr);
        result = PQexecParams(FConn, sql.constData(), int(params.size()), nullptr, values.data(), nullptr,
                              nullptr, 0);
    }
    // A null result from libpq counts as a fatal error.
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        Fail(QStringLiteral("Statement failed"), result);

    PgRows rows;
    // A COMMAND_OK result has no fields and no tuples, so it yields an empty PgRows.
    const int columns = PQnfields(result);
    for (int c = 0; c < columns; ++c)
        rows.columns.append(QByteArray(PQfname(result, c)));
    const int count = PQntuples(result);
    rows.rows.reserve(size_t(count));
    for (int r = 0; r < count; ++r) {
        std::vector<PgValue> row;
        row.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, r, c))
                row.emplace_back(std::nullopt);
            else
                row.emplace_back(QByteArray(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
        }
        rows.rows.push_back(std::move(row));
    }
    PQclear(result);
    return rows;
}

PgValue PgConnection::Value(const QByteArray& sql, const std::vector<PgValue>& params)
{
    const PgRows rows = Exec(sql, params);
    // A null first value also yields none, because it is stored as an empty optional.
    if (rows.rows.empty() || rows.columns.isEmpty())
        return std::nullopt;
    return rows.rows.front().front();
}

void PgConnection::CopyIn(const QByteArray& table, const QByteArray& columns)
{
    Exec("SELECT 1"); // fails here, not inside the COPY, when the connection is gone
    const QByteArray sql = "COPY " + table + " (" + columns + ") FROM STDIN";
    PGresult* result = PQexec(FConn, sql.constData());
    if (!result || PQresultStatus(result) != PGRES_COPY_IN)
        Fail(QStringLiteral("COPY failed"), result);
    PQclear(result);
    FInCopy = true;
    FCopyBuffer.clear();
}

void PgConnection::CopyRow(const std::vector<PgValue>& values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            FCopyBuffer += '\t';
        // Tab separates columns and newline ends a row, so a value holding a tab is sent as a
        // backslash followed by t; \N is the null marker of COPY's text format.
        if (!values[i]) {
            FCopyBuffer += "\\N";
            continue;
        }
        for (const char ch : *values[i]) {
            switch (ch) {
            case '\\': FCopyBuffer += "\\\\"; break;
            case '\t': FCopyBuffer += "\\t"; break;
            case '\n': FCopyBuffer += "\\n"; break;
            case '\r': FCopyBuffer += "\\r"; break;
            default: FCopyBuffer += ch;
            }
        }
    }
    FCopyBuffer += '\n';
    if (FCopyBuffer.size() >= CopyChunk)
        FlushCopy();
}

void PgConnection::FlushCopy()
{
    // FInCopy is cleared before throwing, so a failed flush does not leave Exec refusing forever.
    if (!FCopyBuffer.isEmpty() && PQputCopyData(FConn, FCopyBuffer.constData(), int(FCopyBuffer.size())) != 1) {
        FInCopy = false;
        Fail(QStringLiteral("COPY failed"));
    }
    FCopyBuffer.clear();
}

void PgConnection::CopyEnd()
{
    FlushCopy();
    // FInCopy is cleared before PQputCopyEnd, so a failure there does not leave the connection
    // marked as copying.
    FInCopy = false;
    if (PQputCopyEnd(FConn, nullptr) != 1)
        Fail(QStringLiteral("COPY failed"));
    PGresult* failed = nullptr;
    // Results are drained until libpq returns null so the connection is ready for the next
    // command; only the first failing result is kept and handed to Fail, which clears it.
    while (PGresult* result = PQgetResult(FConn)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && !failed)
            failed = result;
        else
            PQclear(result);
    }
    if (failed)
        Fail(QStringLiteral("COPY failed"), failed);
}

int PgConnection::BackendPid() const
{
    return PQbackendPID(FConn);
}

} // namespace zel::database
