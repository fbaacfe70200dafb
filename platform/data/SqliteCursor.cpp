/*
 * Runs a prepared statement through SQLite's C API on the connection Qt's driver opened, binding
 * values and reading columns the way Qt's SQLite driver does, so the stored results match its
 * cursor. ResolveApi finds the API's functions in the driver plugin that is already loaded, and
 * SqliteApiOf keeps that answer for the process; SqliteHandleOf takes the raw connection out of
 * the driver. OpenSqliteCursor prepares the text, refuses a second statement or a wrong bind
 * count, binds by position and calls Start, which steps to the first row and describes the columns
 * from it. FetchInto then hands that pending row to the row store before stepping any further.
 */
#include "platform/data/SqliteCursor.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>

#include <algorithm>
#include <typeinfo>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

#include "platform/data/OraSession.h"
#include "platform/data/RowStore.h"
#include "platform/data/SqliteDialect.h"

namespace {

// ---------------------------------------------------------------------------
// The C API of the driver's library
// ---------------------------------------------------------------------------

const TSqliteApi* ResolveApi(const QSqlDriver* driver)
{
#ifdef Q_OS_UNIX
    // Without a driver there is no plugin to search.
    if (!driver)
        return nullptr;
    // The driver's class lives in its plugin; looking names up from the
    // plugin finds the SQLite library it was linked with (or carries).
    Dl_info info {};
    // dladdr on the driver object's type information, which lives in the plugin, gives the path of
    // the plugin's shared object; without that path nothing can be looked up.
    if (!dladdr(static_cast<const void*>(&typeid(*driver)), &info) || !info.dli_fname)
        return nullptr;
    // RTLD_NOLOAD gives a handle only if the plugin is already loaded, so nothing new enters the
    // process; the reference it adds is given back by the dlclose below.
    void* library = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    // One table for the whole process, filled in place.
    static TSqliteApi api;
    bool complete = true;
    // A missing symbol leaves its pointer null and turns complete false, so a library lacking any
    // one of these functions yields null rather than a partly filled table.
    auto look = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        complete = complete && function;
    };
    look(api.PrepareV2, "sqlite3_prepare_v2");
    look(api.BindParameterCount, "sqlite3_bind_parameter_count");
    look(api.BindNull, "sqlite3_bind_null");
    look(api.BindInt, "sqlite3_bind_int");
    look(api.BindInt64, "sqlite3_bind_int64");
    look(api.BindDouble, "sqlite3_bind_double");
    look(api.BindText16, "sqlite3_bind_text16");
    look(api.BindBlob, "sqlite3_bind_blob");
    look(api.Step, "sqlite3_step");
    look(api.Reset, "sqlite3_reset");
    look(api.Finalize, "sqlite3_finalize");
    look(api.ColumnCount, "sqlite3_column_count");
    look(api.ColumnType, "sqlite3_column_type");
    look(api.ColumnInt64, "sqlite3_column_int64");
    look(api.ColumnDouble, "sqlite3_column_double");
    look(api.ColumnText, "sqlite3_column_text");
    look(api.ColumnBytes, "sqlite3_column_bytes");
    look(api.ColumnText16, "sqlite3_column_text16");
    look(api.ColumnBytes16, "sqlite3_column_bytes16");
    look(api.ColumnBlob, "sqlite3_column_blob");
    look(api.ColumnName, "sqlite3_column_name");
    look(api.ColumnDecltype, "sqlite3_column_decltype");
    look(api.ErrMsg, "sqlite3_errmsg");
    look(api.GetAutocommit, "sqlite3_get_autocommit");
    look(api.TxnState, "sqlite3_txn_state");
    dlclose(library); // Qt keeps the plugin loaded
    return complete ? &api : nullptr;
#else
    Q_UNUSED(driver);
    return nullptr;
#endif
}

// Null as Qt's driver binds it: no value, or a null text, bytes or date.
bool IsNullValue(const QVariant& value)
{
    // An invalid or null QVariant is null outright; otherwise a null QString or QByteArray, or an
    // invalid date or time, still binds as NULL, while an empty but non-null QString binds as
    // empty text.
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QTime:
        return !value.toTime().isValid();
    default:
        return false;
    }
}

// Translated in Qt's own QSQLiteResult context, so the messages match the texts Qt's driver
// raises.
QString Tr(const char* text)
{
    return QCoreApplication::translate("QSQLiteResult", text);
}

// Pairs the translated driver text with SQLite's message for the connection and keeps the numeric
// code as the native error code, which the dialect's IsLockError and IsReadOnlyError later read
// back.
QSqlError StatementError(const TSqliteApi& api, sqlite3* db, const char* what, QSqlError::ErrorType type, int code)
{
    return QSqlError(Tr(what), QString::fromUtf8(api.ErrMsg(db)), type, QString::number(code));
}

// ---------------------------------------------------------------------------
// The cursor
// ---------------------------------------------------------------------------

class TSqliteCursor : public TSqlCursor {
public:
    // The cursor owns the prepared statement and finalizes it in its destructor; the API table,
    // the connection and the dialect must outlive it.
    TSqliteCursor(const TSqliteApi& api, sqlite3* db, sqlite3_stmt* statement, const TSqlDialect& dialect)
        : FApi(api)
        , FDb(db)
        , FStatement(statement)
        , FDialect(dialect)
    {
    }
    ~TSqliteCursor() override { FApi.Finalize(FStatement); }

    // Steps to the first row, as Qt's driver does when it executes; the
    // error it gives, if any.
    QSqlError Start()
    {
        // Blank or comment-only text prepares to a null statement: zero columns, no rows, and no
        // step is attempted.
        FColumnCount = FStatement ? FApi.ColumnCount(FStatement) : 0;
        if (!FStatement) {
            FDone = true;
            return QSqlError();
        }
        // A statement that ends at once is not an error; only a failed step returns FError, and
        // then the columns are not described.
        if (!StepRow() && FError.type() != QSqlError::NoError)
            return FError;
        // Describing after the first step lets columns without a declared type take their type
        // from the first row's values.
        Describe();
        return QSqlError();
    }

    // The first call uses the row Start already stepped to (FPending) instead of stepping past it;
    // later calls step first. Store columns beyond the statement's count are filled with nulls, so
    // a store wider than the result still gets whole rows. false means the end, or an error kept
    // in FError.
    bool FetchInto(TRowStore& store, const std::vector<TFieldType>& types) override
    {
        if (!FPending && !StepRow())
            return false;
        FPending = false;
        const int columns = store.ColumnCount();
        for (int i = 0; i < columns; ++i) {
            if (i >= FColumnCount) {
                store.AppendNull(i);
                continue;
            }
            // types holds one entry per store column.
            const TFieldType type = types[size_t(i)];
            switch (FApi.ColumnType(FStatement, i)) {
            case SQLITE_NULL:
                store.AppendNull(i);
                break;
            case SQLITE_INTEGER:
                // A boolean column stored as an integer goes through the dialect's FromDatabase,
                // which turns any non-zero value, such as 2, into true; other integers go in as
                // 64-bit numbers whatever the field type.
                if (type == ftBoolean)
                    store.AppendVariant(i, FDialect.FromDatabase(qlonglong(FApi.ColumnInt64(FStatement, i)), type));
                else
                    store.AppendInteger(i, FApi.ColumnInt64(FStatement, i));
                break;
            case SQLITE_FLOAT:
                store.AppendFloat(i, FApi.ColumnDouble(FStatement, i));
                break;
            case SQLITE_BLOB: {
                const char* data = static_cast<const char*>(FApi.ColumnBlob(FStatement, i));
                // Copied into a QByteArray, since the column's memory belongs to the statement and
                // changes on the next step.
                store.AppendVariant(i, QByteArray(data, FApi.ColumnBytes(FStatement, i)));
                break;
            }
            default:
                // SQLITE_TEXT, and any other type SQLite reports, is read as text.
                AppendText(store, i, type);
                break;
            }
        }
        store.EndRow();
        return true;
    }

private:
    // Date-time columns first try the dialect's fast parser on the UTF-8 bytes; a text it does not
    // accept goes through FromDatabase on the UTF-16 text, which may give a QDateTime or leave the
    // text as it is.
    void AppendText(TRowStore& store, int i, TFieldType type)
    {
        if (IsDateTimeFieldType(type)) {
            const char* text = reinterpret_cast<const char*>(FApi.ColumnText(FStatement, i));
            TDateTime value = 0;
            if (TSqliteDialect::ParseDateTimeText(text, FApi.ColumnBytes(FStatement, i), value)) {
                store.AppendDateTime(i, value);
                return;
            }
            store.AppendVariant(i, FDialect.FromDatabase(Text16(i), type));
            return;
        }
        const void* text = FApi.ColumnText16(FStatement, i);
        // ColumnBytes16 counts bytes, so 10 bytes make a view of 5 UTF-16 units; the view points
        // into the statement's own buffer.
        store.AppendText(i, QStringView(static_cast<const char16_t*>(text), FApi.ColumnBytes16(FStatement, i) / 2));
    }

    QString Text16(int i) const
    {
        const void* text = FApi.ColumnText16(FStatement, i);
        return QString(static_cast<const QChar*>(text), FApi.ColumnBytes16(FStatement, i) / 2);
    }

    // Moves to the next row; false at the end or on an error (FError).
    bool StepRow()
    {
        // Once the end or an error is reached the statement is not stepped again, so further
        // fetches return false without touching SQLite.
        if (FDone)
            return false;
        const int rc = FApi.Step(FStatement);
        if (rc == SQLITE_ROW) {
            FPending = true;
            return true;
        }
        FDone = true;
        if (rc == SQLITE_DONE)
            return false;
        // A generic error tells its cause after a reset.
        if ((rc & 0xff) == SQLITE_ERROR) {
            // The reset returns the specific code of the failure, which replaces the generic one
            // in the error.
            const int code = FApi.Reset(FStatement);
            FError = StatementError(FApi, FDb, "Unable to fetch row", QSqlError::ConnectionError, code);
        } else {
            // Other codes are reported as stepped; the reset afterwards only returns the statement
            // to its start.
            FError = StatementError(FApi, FDb, "Unable to fetch row", QSqlError::ConnectionError, rc);
            FApi.Reset(FStatement);
        }
        return false;
    }

    // Names and types as Qt's driver and the dialect's DescribeColumns make
    // them: the declared type where there is one, else the first row's.
    void Describe()
    {
        for (int i = 0; i < FColumnCount; ++i) {
            TColumnDesc c;
            // Quotes and any table prefix are stripped: a name reported as "t"."x" becomes x; with
            // no dot, lastIndexOf gives -1 and the whole name is kept.
            QString name = QString::fromUtf8(FApi.ColumnName(FStatement, i));
            name.remove(u'"');
            c.Name = name.mid(name.lastIndexOf(u'.') + 1);
            const char* declared = FApi.ColumnDecltype(FStatement, i);
            if (declared && *declared) {
                int size = 0;
                // A declared type maps through the dialect's own rules; the size it reports
                // matters only for texts such as VARCHAR(40).
                c.DataType = TSqliteDialect::FieldTypeOfDeclaration(QString::fromUtf8(declared), &size);
                c.Size = size;
                if (c.DataType == ftUnknown) { // a blank declaration: a text, as Qt's driver takes it
                    c.DataType = ftString;
                    c.SizeFromData = true;
                }
            } else {
                // Without a declaration the first row's storage class decides; with no row
                // (FPending false) the column is taken as text, as for a NULL value.
                switch (FPending ? FApi.ColumnType(FStatement, i) : SQLITE_NULL) {
                case SQLITE_INTEGER:
                    c.DataType = ftInteger;
                    break;
                case SQLITE_FLOAT:
                    c.DataType = ftFloat;
                    break;
                case SQLITE_BLOB:
                    c.DataType = ftBlob;
                    break;
                default:
                    c.DataType = ftString;
                    c.SizeFromData = true;
                    break;
                }
            }
            FColumns.append(c);
        }
        // Names are then upper-cased and made unique, as the dialect's DescribeColumns does.
        TSqliteDialect::NameColumns(FColumns);
    }

    const TSqliteApi& FApi;
    sqlite3* FDb;
    sqlite3_stmt* FStatement;
    const TSqlDialect& FDialect;
    // Taken from the statement; zero for a null statement.
    int FColumnCount = 0;
    bool FPending = false; // a row was stepped to and not read yet
    // Set at the end or after an error; it stops any further step.
    bool FDone = false;
};

} // namespace

// Only SQLite drivers qualify. The first call's result, null included, is kept for the whole
// process, and later drivers reuse it without a new lookup.
const TSqliteApi* SqliteApiOf(const QSqlDriver* driver)
{
    if (!driver || driver->dbmsType() != QSqlDriver::SQLite)
        return nullptr;
    // One SQLite driver per process: the first one answers for all.
    static const TSqliteApi* const api = ResolveApi(driver);
    return api;
}

sqlite3* SqliteHandleOf(const QSqlDriver* driver)
{
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    // The driver exposes its connection as a QVariant holding a sqlite3*; any other type name
    // means no handle is taken.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

std::unique_ptr<TSqlCursor> OpenSqliteCursor(const TSqliteApi& api, sqlite3* db, TOraSession& session,
                                             const TSqlDialect& dialect, const TTranslatedStatement& statement,
                                             const QVariantList& values, const QString& operation)
{
    // The SQL is passed as UTF-8 together with its byte length.
    const QByteArray sql = statement.Sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    // tail is set to the first byte after the first statement.
    int rc = api.PrepareV2(db, sql.constData(), int(sql.size()), &st, &tail);
    if (rc != SQLITE_OK) {
        const QSqlError error = StatementError(api, db, "Unable to execute statement", QSqlError::StatementError, rc);
        api.Finalize(st);
        session.RaiseError(error, operation);
    }
    auto cursor = std::make_unique<TSqliteCursor>(api, db, st, dialect);
    // Anything but whitespace after the first statement, such as a second statement, is refused as
    // Qt's driver refuses it; trailing blanks pass.
    if (tail && !QByteArray(tail).trimmed().isEmpty())
        session.RaiseError(StatementError(api, db, "Unable to execute multiple statements at a time",
                                          QSqlError::StatementError, SQLITE_MISUSE),
                           operation);
    // As Qt's cursor: the values of the statement's binds, no more.
    const int count = st ? api.BindParameterCount(st) : 0;
    // Only as many values as the statement has binds are counted: a text with 2 binds given 3
    // values compares SQLite's count against 2, while 3 placeholders with 2 binds fail. Only the
    // first count values are bound.
    if (count != std::min(statement.Binds.size(), values.size()))
        session.RaiseError(QSqlError(Tr("Parameter count mismatch"), QString(), QSqlError::StatementError), operation);
    // Bound as Qt's driver binds them.
    for (int i = 0; i < count; ++i) {
        const QVariant& value = values.at(i);
        // SQLite numbers its parameters from 1.
        const int index = i + 1;
        if (IsNullValue(value)) {
            rc = api.BindNull(st, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, since the local QByteArray, like
                // the QString below, ends with its case.
                rc = api.BindBlob(st, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::Int:
            case QMetaType::Bool:
                rc = api.BindInt(st, index, value.toInt());
                break;
            case QMetaType::Double:
                rc = api.BindDouble(st, index, value.toDouble());
                break;
            // UInt goes in as a 64-bit integer, since values above INT_MAX would not fit
            // sqlite3_bind_int.
            case QMetaType::UInt:
            case QMetaType::LongLong:
                rc = api.BindInt64(st, index, value.toLongLong());
                break;
            default: {
                QString text;
                // Date-times become ISO text with milliseconds and a T between date and time,
                // times hh:mm:ss.zzz; everything else, dates included, goes through toString.
                if (value.typeId() == QMetaType::QDateTime)
                    text = value.toDateTime().toString(Qt::ISODateWithMs);
                else if (value.typeId() == QMetaType::QTime)
                    text = value.toTime().toString(u"hh:mm:ss.zzz");
                else
                    text = value.toString();
                // The length is in bytes: 5 UTF-16 units are 10 bytes.
                rc = api.BindText16(st, index, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            session.RaiseError(StatementError(api, db, "Unable to bind parameters", QSqlError::StatementError, rc),
                               operation);
    }
    // Start steps onto the first row, so a failure in executing surfaces here, as in Qt's exec,
    // and not at the first fetch.
    const QSqlError error = cursor->Start();
    if (error.type() != QSqlError::NoError)
        session.RaiseError(error, operation);
    return cursor;
}
