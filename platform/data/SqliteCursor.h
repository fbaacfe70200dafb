#pragma once
// The SQLite dialect's own cursor (internal to the layer): it steps the
// statement with SQLite's C API on the session's connection and puts every
// value straight into the row store, date-time texts read by a parser of the
// one form the dialect stores, instead of a QVariant per value through Qt's
// driver and QDateTime's general parser. What it stores is what the cursor of
// Qt's driver would store (TSqlDialect::OpenCursor); the tests hold the two
// side by side.
//
// The C API is the library Qt's driver uses: its functions are looked up in
// the driver's plugin (and what that plugin loaded), never linked, so a
// handle is only ever given to the library that made it. When they cannot be
// found, the dialect falls back to Qt's cursor.
#include <QSqlDriver>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <memory>

#include "platform/data/SqlDialect.h"

struct TSqliteApi {
    decltype(&sqlite3_prepare_v2) PrepareV2 = nullptr;
    decltype(&sqlite3_bind_parameter_count) BindParameterCount = nullptr;
    decltype(&sqlite3_bind_null) BindNull = nullptr;
    decltype(&sqlite3_bind_int) BindInt = nullptr;
    decltype(&sqlite3_bind_int64) BindInt64 = nullptr;
    decltype(&sqlite3_bind_double) BindDouble = nullptr;
    decltype(&sqlite3_bind_text16) BindText16 = nullptr;
    decltype(&sqlite3_bind_blob) BindBlob = nullptr;
    decltype(&sqlite3_step) Step = nullptr;
    decltype(&sqlite3_reset) Reset = nullptr;
    decltype(&sqlite3_finalize) Finalize = nullptr;
    decltype(&sqlite3_column_count) ColumnCount = nullptr;
    decltype(&sqlite3_column_type) ColumnType = nullptr;
    decltype(&sqlite3_column_int64) ColumnInt64 = nullptr;
    decltype(&sqlite3_column_double) ColumnDouble = nullptr;
    decltype(&sqlite3_column_text) ColumnText = nullptr;
    decltype(&sqlite3_column_bytes) ColumnBytes = nullptr;
    decltype(&sqlite3_column_text16) ColumnText16 = nullptr;
    decltype(&sqlite3_column_bytes16) ColumnBytes16 = nullptr;
    decltype(&sqlite3_column_blob) ColumnBlob = nullptr;
    decltype(&sqlite3_column_name) ColumnName = nullptr;
    decltype(&sqlite3_column_decltype) ColumnDecltype = nullptr;
    decltype(&sqlite3_errmsg) ErrMsg = nullptr;
    // The connection's transaction as SQLite sees it (the session follows it).
    decltype(&sqlite3_get_autocommit) GetAutocommit = nullptr;
    decltype(&sqlite3_txn_state) TxnState = nullptr;
};

// The C API behind a connection's driver, or null.
const TSqliteApi* SqliteApiOf(const QSqlDriver* driver);
// The connection's handle, or null.
sqlite3* SqliteHandleOf(const QSqlDriver* driver);

// Prepares, binds (by position) and executes a query on the session's
// connection; raises EOraError (through the session) naming the operation,
// with the texts Qt's driver gives.
std::unique_ptr<TSqlCursor> OpenSqliteCursor(const TSqliteApi& api, sqlite3* db, TOraSession& session,
                                             const TSqlDialect& dialect, const TTranslatedStatement& statement,
                                             const QVariantList& values, const QString& operation);
