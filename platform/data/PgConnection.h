#pragma once
// The PostgreSQL dialect's work on the session's connection (internal to the
// layer). Qt's QPSQL driver opens and closes the connection; statements,
// calls and cursors go to its libpq connection directly, because the driver
// is in the way for what the layer needs: it hands out no SQLSTATE on its
// own results in a form a caller can rely on, reads every value through a
// QVariant and QDateTime's parser, gives no column type modifiers (the size
// of a varchar, the scale of a numeric) and cannot stream a result row by row
// while the connection is asked for something else. libpq is the library the
// driver itself uses (libpq.so.5), so the handle belongs to one library.
//
// Values go to the server as text parameters of unknown type, which the
// server types from where they stand, and come back as text that is read
// here straight into the row store.
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <libpq-fe.h>

#include <memory>
#include <vector>

#include "platform/data/SqlDialect.h"

class QSqlDriver;
class TOraSession;

// The libpq connection behind a QPSQL driver, or null.
PGconn* PgHandleOf(const QSqlDriver* driver);
PGconn* PgHandleOf(const TOraSession& session);

struct TPgResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using TPgResult = std::unique_ptr<PGresult, TPgResultDeleter>;

// Parameters as libpq takes them: text values, null for null.
class TPgParams {
public:
    explicit TPgParams(const QVariantList& values);
    int Count() const { return int(FPointers.size()); }
    const char* const* Values() const { return FPointers.data(); }

private:
    std::vector<QByteArray> FTexts;
    std::vector<const char*> FPointers;
};

// A value's text as the server reads it; false for null.
bool PgParamText(const QVariant& value, QByteArray& text);

// The error of a failed result (or of the connection when there is none):
// the server's primary message as the database text, and its SQLSTATE as
// the native code. A connection that broke without a word from the server is
// SQLSTATE 08006.
QSqlError PgError(PGconn* conn, const PGresult* result);

// True for the SQLSTATEs of a connection that is gone: class 08, and the
// server shutting the backend down (57P01 to 57P03).
bool IsPgConnectionLost(const QString& sqlState);

// Runs a statement with text parameters on the session's connection, after
// letting pending cursors give their rows; raises EOraError (through the
// session) naming the operation.
TPgResult PgExec(TOraSession& session, const QString& sql, const QVariantList& values, const QString& operation);

// The layer's type of a result column or parameter of the given server type
// and type modifier, and its size for texts. Numbers follow the declared
// precision as the SQLite dialect reads NUMERIC(p, s): scale 0 gives an
// integer type up to 18 digits; date and timestamp are date-times.
TFieldType PgFieldType(Oid type, int typmod, int* size = nullptr);

// A value of the server's text form as the layer holds it for a field type.
QVariant PgValue(const char* text, int length, Oid type, TFieldType wanted);

// Sends a query on the session's connection and reads its rows one by one as
// the data set pulls them (libpq's single-row mode): the first rows arrive
// without the client receiving the rest. The connection serves nothing else
// until the cursor ends, so every other statement of the dialect first lets
// the session's pending cursors give their rows; a cursor freed before its
// end cancels the query.
std::unique_ptr<TSqlCursor> OpenPgCursor(TOraSession& session, const TTranslatedStatement& statement,
                                         const QVariantList& values, const QString& operation);

// Lets the session's pending cursors give their rows, so that the
// connection is free for another statement. A cursor that fails on the way
// keeps its error for its own data set, which reports it on its next fetch.
void PgFreeConnection(TOraSession& session, const QString& operation);
