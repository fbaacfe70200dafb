/*
 * Runs statements on a PostgreSQL connection through libpq, reached beneath a Qt SQL driver, and
 * turns text-format results into the platform's values. PgExec runs a statement to completion.
 * OpenPgCursor sends a query in single-row mode and hands the pending results to a TPgCursor,
 * which pulls one row per fetch into a row store. Both entry points first call PgFreeConnection,
 * because the connection cannot start a query while another is still delivering results. Inside a
 * transaction each cursor sets a savepoint first and rolls back to it after a failure. Server
 * errors become a QSqlError carrying the SQLSTATE; a missing or broken connection is marked 08006.
 */
#include "platform/data/PgConnection.h"

#include <QDateTime>
#include <QSqlDriver>

#include <cstdlib>
#include <cstring>

#include "platform/data/OraSession.h"
#include "platform/data/RowStore.h"
#include "platform/data/SqliteDialect.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Server type numbers (pg_type.oid) the layer reads.
constexpr Oid BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, OidOid = 26, Float4Oid = 700,
              Float8Oid = 701, BpcharOid = 1042, VarcharOid = 1043, DateOid = 1082, TimeOid = 1083,
              TimestampOid = 1114, TimestamptzOid = 1184, NumericOid = 1700;

// Accepts only an optional '-' followed by digits, at most 19 characters including the sign.
// Example: "-42" gives -42, while "", "-", "+1", "1.5" and any 20-character text return false, so
// callers fall back to another conversion.
bool ParseInteger(const char* text, int length, qint64& value)
{
    if (length <= 0 || length > 19)
        return false;
    int i = 0;
    const bool negative = text[0] == '-';
    if (negative)
        i = 1;
    if (i >= length)
        return false;
    qint64 v = 0;
    for (; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    value = negative ? -v : v;
    return true;
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" and that with a fraction of up to six
// digits, as the server writes dates and timestamps (DateStyle ISO); the
// fraction is kept to the millisecond, as the platform's date-time holds it.
bool ParseTimestamp(const char* text, int length, TDateTime& value)
{
    // A length of 10 is a bare date and 19 a timestamp without fraction; both are parsed as they
    // are.
    if (length == 10 || length == 19)
        return TSqliteDialect::ParseDateTimeText(text, length, value);
    if (length < 21 || length > 26 || text[19] != '.')
        return false;
    // The first 20 characters, through the '.', are copied, and the fraction is cut or padded to
    // three digits. Example: ".5" becomes ".500", and ".123456" becomes ".123", with "456" only
    // checked to be digits.
    char buffer[23];
    std::memcpy(buffer, text, 20);
    for (int i = 0; i < 3; ++i) {
        const int at = 20 + i;
        buffer[at] = at < length ? text[at] : '0';
    }
    for (int i = 23; i < length; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return TSqliteDialect::ParseDateTimeText(buffer, 23, value);
}

QVariant TimestampValue(const char* text, int length, Oid type)
{
    const QString s = QString::fromLatin1(text, length);
    // The space between date and time becomes 'T'. An hour-only offset such as "+02" is widened to
    // "+02:00" for Qt's ISO parser; an offset like "+05:30" already has ':' third from the end and
    // is left as it is.
    if (type == TimestamptzOid) {
        // With the session's offset: the moment in the client's local time.
        QString iso = s;
        iso.replace(10, 1, u'T');
        if (iso.size() >= 3 && (iso.at(iso.size() - 3) == u'+' || iso.at(iso.size() - 3) == u'-'))
            iso += QStringLiteral(":00");
        const QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
        if (dt.isValid())
            return dt.toLocalTime();
    }
    // Reached for plain timestamps and dates, and for a timestamptz that Qt could not parse.
    TDateTime value = 0;
    if (ParseTimestamp(text, length, value))
        return DateTimeToQDateTime(value);
    return s; // infinity, BC dates: kept as the server wrote them
}

// Inside the session's transaction a query runs after a savepoint of its
// own: a query that fails (or is stopped) would otherwise leave the whole
// transaction failed, and Oracle keeps a transaction's writes when a query
// fails. The cursor goes back to it when it ends that way.
const char* const CursorSavepoint = "zel_cursor";

// Rolls back only when the transaction has already failed; otherwise the savepoint is left in
// place. The rollback's result is freed without being checked.
void BackToCursorSavepoint(PGconn* conn)
{
    if (PQtransactionStatus(conn) == PQTRANS_INERROR)
        PQclear(PQexec(conn, "ROLLBACK TO SAVEPOINT zel_cursor"));
}

class TPgCursor : public TSqlCursor {
public:
    // Column descriptions come from the first result. SizeFromData marks string columns without a
    // declared length, such as text or varchar with no length.
    TPgCursor(PGconn* conn, PGresult* first, bool inSavepoint)
        : FConn(conn)
        , FInSavepoint(inSavepoint)
    {
        FTypes.reserve(size_t(PQnfields(first)));
        for (int i = 0; i < PQnfields(first); ++i) {
            TColumnDesc c;
            c.Name = QString::fromUtf8(PQfname(first, i));
            c.DataType = PgFieldType(PQftype(first, i), PQfmod(first, i), &c.Size);
            c.SizeFromData = c.DataType == ftString && c.Size == 0;
            FColumns.append(c);
            FTypes.push_back(PQftype(first, i));
        }
        TSqliteDialect::NameColumns(FColumns);
        Take(first);
    }
    ~TPgCursor() override { Abandon(); }

    bool FetchInto(TRowStore& store, const std::vector<TFieldType>& types) override
    {
        // In single-row mode each PQgetResult yields one row, so a new result is read only when no
        // row is waiting. Once the results have ended, every fetch returns false.
        if (!FRow && !FDone)
            Take(PQgetResult(FConn));
        if (!FRow)
            return false;
        const PGresult* row = FRow.get();
        const int n = int(FTypes.size());
        for (int i = 0; i < store.ColumnCount(); ++i) {
            // Store columns beyond the query's own columns are filled with null.
            if (i >= n || PQgetisnull(row, 0, i)) {
                store.AppendNull(i);
                continue;
            }
            Append(store, i, types[size_t(i)], PQgetvalue(row, 0, i), PQgetlength(row, 0, i));
        }
        store.EndRow();
        FRow.reset();
        return true;
    }

private:
    void Append(TRowStore& store, int i, TFieldType type, const char* text, int length)
    {
        const Oid oid = FTypes[size_t(i)];
        // Booleans arrive as 't' or 'f'. Text that ParseInteger rejects, such as a long numeric
        // value, is converted by PgValue instead.
        if (IsIntegerFieldType(type) || type == ftBoolean) {
            qint64 v = 0;
            if (oid == BoolOid)
                store.AppendVariant(i, text[0] == 't');
            else if (ParseInteger(text, length, v))
                store.AppendInteger(i, v);
            else
                store.AppendVariant(i, PgValue(text, length, oid, type));
            return;
        }
        // The number must consume the whole text; otherwise PgValue converts it.
        if (IsFloatFieldType(type) && oid != BoolOid) {
            char* end = nullptr;
            const double v = std::strtod(text, &end);
            if (end == text + length)
                store.AppendFloat(i, v);
            else
                store.AppendVariant(i, PgValue(text, length, oid, type));
            return;
        }
        // timestamptz is left to PgValue so that its offset is applied and the moment is given in
        // local time.
        if ((type == ftDateTime || type == ftDate || type == ftTimeStamp) && oid != TimestamptzOid) {
            TDateTime v = 0;
            if (ParseTimestamp(text, length, v))
                store.AppendDateTime(i, v);
            else
                store.AppendVariant(i, PgValue(text, length, oid, type));
            return;
        }
        // A boolean read into a string column becomes "1" or "0".
        if (type == ftString || type == ftMemo || type == ftFixedChar || type == ftWideString) {
            if (oid == BoolOid)
                store.AppendText(i, text[0] == 't' ? u"1" : u"0");
            else
                store.AppendText(i, QString::fromUtf8(text, length));
            return;
        }
        store.AppendVariant(i, PgValue(text, length, oid, type));
    }

    // Takes the next result of the query: a row, or its end.
    void Take(PGresult* result)
    {
        // A null result means no more results are pending. An error is recorded only if the
        // query's own end never came and the connection is bad.
        if (!result) {
            // The results ended without the query's own end: the
            // connection broke.
            if (!FDone && PQstatus(FConn) == CONNECTION_BAD)
                FError = PgError(FConn, nullptr);
            FDone = true;
            return;
        }
        switch (PQresultStatus(result)) {
        // A single-row result is kept until the next fetch. PGRES_TUPLES_OK is the empty result
        // that ends the rows, and any other status is the query's error.
        case PGRES_SINGLE_TUPLE:
            FRow.reset(result);
            return;
        case PGRES_TUPLES_OK:
            PQclear(result);
            break;
        default:
            FError = PgError(FConn, result);
            PQclear(result);
            break;
        }
        // The remaining results are read so that the connection is idle before the next query.
        Drain();
        FDone = true;
    }

    void Drain()
    {
        while (PGresult* rest = PQgetResult(FConn))
            PQclear(rest);
        // After a failure inside a transaction, this rolls back to the cursor's savepoint so the
        // transaction stays usable.
        if (FInSavepoint)
            BackToCursorSavepoint(FConn);
    }

    // Freed before the end: the server stops the query, the connection is
    // free again at once.
    void Abandon()
    {
        // The cancel request's error text is discarded, and Drain still reads until the results
        // end.
        FRow.reset();
        if (FDone)
            return;
        FDone = true;
        // On a connection that is not OK there are no results left to read.
        if (PQstatus(FConn) != CONNECTION_OK)
            return;
        if (PGcancel* cancel = PQgetCancel(FConn)) {
            char error[256];
            PQcancel(cancel, error, int(sizeof error));
            PQfreeCancel(cancel);
        }
        Drain();
    }

    PGconn* FConn;
    bool FInSavepoint;
    std::vector<Oid> FTypes;
    TPgResult FRow;
    bool FDone = false;
};

} // namespace

PGconn* PgHandleOf(const QSqlDriver* driver)
{
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    // Only a PostgreSQL driver exposes its handle under one of these type names; any other driver
    // gives null.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

PGconn* PgHandleOf(const TOraSession& session)
{
    const QSqlDatabase db = session.Database();
    // A closed database gives null, which PgFreeConnection reports as "not connected".
    return db.isOpen() ? PgHandleOf(db.driver()) : nullptr;
}

// Returns false for an invalid or null value, which leaves that parameter's pointer null, so it is
// sent as SQL NULL. Bytes are sent in bytea hex form "\x...", and doubles with 17 significant
// digits so the exact value survives the trip as text.
bool PgParamText(const QVariant& value, QByteArray& text)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        text = value.toBool() ? "true" : "false";
        break;
    case QMetaType::QDateTime:
        text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        break;
    case QMetaType::QDate:
        text = value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        break;
    case QMetaType::QTime:
        text = value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        text = QByteArray::number(value.toDouble(), 'g', 17);
        break;
    case QMetaType::QByteArray:
        text = "\\x" + value.toByteArray().toHex();
        break;
    default:
        text = value.toString().toUtf8();
        break;
    }
    return true;
}

// FTexts is sized before any pointer into it is taken, so each pointer stays valid for as long as
// this object lives.
TPgParams::TPgParams(const QVariantList& values)
{
    FTexts.resize(size_t(values.size()));
    FPointers.resize(size_t(values.size()), nullptr);
    for (qsizetype i = 0; i < values.size(); ++i)
        if (PgParamText(values.at(i), FTexts[size_t(i)]))
            FPointers[size_t(i)] = FTexts[size_t(i)].constData();
}

// The primary message is preferred, then the result's full message, then the connection's message,
// and finally a fixed text.
QSqlError PgError(PGconn* conn, const PGresult* result)
{
    QString state;
    QString text;
    if (result) {
        state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        text = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
        if (text.isEmpty())
            text = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    }
    if (text.isEmpty() && conn)
        text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    const bool broken = !conn || PQstatus(conn) == CONNECTION_BAD;
    if (state.isEmpty() && broken)
        state = QStringLiteral("08006");
    if (text.isEmpty())
        text = QStringLiteral("the database server gave no reason");
    return QSqlError(text, text, broken ? QSqlError::ConnectionError : QSqlError::StatementError, state);
}

// SQLSTATE class 08 is a connection exception, and 57P01 to 57P03 cover server shutdown, crash
// shutdown and "cannot connect now".
bool IsPgConnectionLost(const QString& sqlState)
{
    return sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01")
        || sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03");
}

// PQTRANS_ACTIVE means a query is still delivering results, which here is a cursor left
// unfinished.
void PgFreeConnection(TOraSession& session, const QString& operation)
{
    PGconn* conn = PgHandleOf(session);
    if (!conn)
        session.RaiseOraError(EOraError(QStringLiteral("%1: the session is not connected").arg(operation)));
    // Idle and in-transaction connections, failed or not, need nothing done.
    if (PQtransactionStatus(conn) != PQTRANS_ACTIVE)
        return;
    // Errors from the cursors being finished are swallowed, so only a connection that is still
    // busy afterwards raises here.
    try {
        session.FinishCursors();
    } catch (const EDatabaseError&) {
        // The data set whose query failed hears of it on its next fetch.
    }
    if (PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        session.RaiseOraError(
            EOraError(QStringLiteral("%1: the connection is still busy with another query").arg(operation)));
}

TPgResult PgExec(TOraSession& session, const QString& sql, const QVariantList& values, const QString& operation)
{
    PgFreeConnection(session, operation);
    PGconn* conn = PgHandleOf(session);
    const TPgParams params(values);
    // Parameters are sent as text with their types left to the server, and the result is asked for
    // in text format.
    TPgResult result(
        PQexecParams(conn, sql.toUtf8().constData(), params.Count(), nullptr, params.Values(), nullptr, nullptr, 0));
    // A null result, meaning libpq returned nothing, counts as a fatal error.
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        session.RaiseError(PgError(conn, result.get()), operation);
    return result;
}

TFieldType PgFieldType(Oid type, int typmod, int* size)
{
    if (size)
        *size = 0;
    switch (type) {
    case BoolOid:
        return ftBoolean;
    case Int2Oid:
    case Int4Oid:
        return ftInteger;
    case Int8Oid:
    case OidOid:
        return ftLargeint;
    case Float4Oid:
    case Float8Oid:
        return ftFloat;
    case NumericOid: {
        // A typmod below 4 means an unconstrained numeric, mapped to ftFloat. Otherwise typmod is
        // ((precision << 16) | scale) + 4: numeric(10,0) gives ftLargeint, numeric(9) ftInteger,
        // and numeric(5,2) ftFloat.
        if (typmod < 4)
            return ftFloat;
        const int precision = ((typmod - 4) >> 16) & 0xffff;
        const int scale = (typmod - 4) & 0xffff;
        if (scale != 0)
            return ftFloat;
        return precision <= 9 ? ftInteger : precision <= 18 ? ftLargeint : ftFloat;
    }
    case DateOid:
    case TimestampOid:
    case TimestamptzOid:
        return ftDateTime;
    case TimeOid:
        return ftTime;
    case ByteaOid:
        return ftBlob;
    case VarcharOid:
    case BpcharOid:
        // varchar(20) has typmod 24, giving a size of 20. Types not listed, text among them,
        // become ftString with size 0.
        if (size && typmod >= 4)
            *size = typmod - 4;
        return ftString;
    default:
        return ftString;
    }
}

QVariant PgValue(const char* text, int length, Oid type, TFieldType wanted)
{
    if (!text)
        return QVariant();
    // With no wanted type, the type is derived from the column type with typmod -1, so numeric
    // becomes ftFloat.
    if (wanted == ftUnknown)
        wanted = PgFieldType(type, -1);
    if (type == BoolOid)
        return wanted == ftBoolean ? QVariant(text[0] == 't') : QVariant(qlonglong(text[0] == 't' ? 1 : 0));
    if (type == ByteaOid) {
        size_t size = 0;
        // The text-format bytea is unescaped into raw bytes, which are copied before libpq's
        // buffer is freed.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        const QByteArray value(reinterpret_cast<const char*>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return value;
    }
    if (type == DateOid || type == TimestampOid || type == TimestamptzOid)
        return TimestampValue(text, length, type);
    // Only the first 12 characters ("HH:mm:ss.zzz") are used, so fraction digits past the
    // millisecond are dropped.
    if (type == TimeOid)
        return QTime::fromString(QString::fromLatin1(text, length).left(12), Qt::ISODateWithMs);
    if (IsIntegerFieldType(wanted)) {
        qint64 v = 0;
        if (ParseInteger(text, length, v))
            return qlonglong(v);
    }
    // An integer too long for ParseInteger, and any float, goes through strtod. If strtod does not
    // consume the whole text, the text is returned as a string.
    if (IsIntegerFieldType(wanted) || IsFloatFieldType(wanted)) {
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        if (end == text + length)
            return v;
    }
    return QString::fromUtf8(text, length);
}

std::unique_ptr<TSqlCursor> OpenPgCursor(TOraSession& session, const TTranslatedStatement& statement,
                                         const QVariantList& values, const QString& operation)
{
    PgFreeConnection(session, operation);
    PGconn* conn = PgHandleOf(session);
    // The savepoint is set only inside an open transaction.
    const bool inSavepoint = PQtransactionStatus(conn) == PQTRANS_INTRANS;
    if (inSavepoint)
        PgExec(session, QString::fromLatin1("SAVEPOINT ") + QLatin1String(CursorSavepoint), {}, operation);
    const TPgParams params(values);
    if (!PQsendQueryParams(conn, statement.Sql.toUtf8().constData(), params.Count(), nullptr, params.Values(), nullptr,
                           nullptr, 0))
        session.RaiseError(PgError(conn, nullptr), operation);
    // Single-row mode is switched on after the query is sent and before its first result is read;
    // its return value is not checked.
    PQsetSingleRowMode(conn);
    PGresult* first = PQgetResult(conn);
    if (!first)
        session.RaiseError(PgError(conn, nullptr), operation);
    const ExecStatusType status = PQresultStatus(first);
    // When the query fails before its first row, the error is captured before the results are
    // freed. The rest is then drained and the savepoint restored before raising, because no cursor
    // exists yet to do it.
    if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
        const QSqlError error = PgError(conn, first);
        PQclear(first);
        while (PGresult* rest = PQgetResult(conn))
            PQclear(rest);
        if (inSavepoint)
            BackToCursorSavepoint(conn);
        session.RaiseError(error, operation);
    }
    // The cursor takes ownership of the first result and of the results still pending on the
    // connection.
    return std::make_unique<TPgCursor>(conn, first, inSavepoint);
}
