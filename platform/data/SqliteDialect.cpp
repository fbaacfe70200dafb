/*
 * Adapts the session's Oracle-facing work to SQLite files: Oracle SQL is rewritten, a database
 * file opens with the other .sqlite files of its folder attached as schemas, and column types come
 * from SQLite's declarations. Queries use the C API cursor when the driver exposes it and binds
 * are positional, otherwise Qt's cursor. Transaction state and errors are read from SQLite, so a
 * busy file yields a message naming the files another connection holds. Procedures are views named
 * zel_call_…: a call inserts its arguments, triggers on the view do the work and write OUT values
 * to the schema's zel_call_out, and CreateCallOut's temporary triggers copy them into
 * temp.zel_call_out for RunCall to read.
 */
#include "platform/data/SqliteDialect.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUrl>

#include "platform/data/OraSession.h"
#include "platform/data/OracleRewrite.h"
#include "platform/data/SqliteCursor.h"

#include <utility>
#include <vector>

namespace {

using TTokens = QList<TSqlToken>;

// ---------------------------------------------------------------------------
// The declared type of a result column comes from SQLite itself: Qt's driver
// reads it but keeps only a coarse type (a DATE column arrives as text).
// Without SQLite's C API (SqliteCursor.h), types follow the values.
// ---------------------------------------------------------------------------

sqlite3_stmt* StatementHandle(const QSqlQuery& query)
{
    // The query's result exposes its prepared statement as a QVariant typed sqlite3_stmt*; with no
    // result or another type, null, and DescribeColumns then keeps Qt's types.
    if (!query.result())
        return nullptr;
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
qint64 DaysFromCivil(int y, int m, int d)
{
    // Counting starts in March so the leap day falls at the end of a year: January and February
    // belong to the year before. Worked: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306, doe
    // 135080, and 4 × 146097 + 135080 − 719468 = 0.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Reads exactly count ASCII digits; any other byte, the text's end included, fails. "0930" with
// count 4 gives 930.
bool Digits(const char* p, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        value = value * 10 + (p[i] - '0');
    }
    return true;
}

// Doubles inner quotes, so a"b becomes "a""b" and a schema or view name can go into SQL text.
QString QuoteIdent(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

bool IsLockError(const QSqlError& error)
{
    // SQLITE_BUSY and SQLITE_LOCKED, with their extended codes.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    // Only the low byte of the code is compared, so an extended code such as 261 masks to 5; the
    // message texts catch errors whose native code did not come through.
    return code == 5 || code == 6 || error.databaseText().contains(QLatin1String("database is locked"))
        || error.databaseText().contains(QLatin1String("database table is locked"));
}

// The low byte is compared here too, so extended read-only codes count as well.
bool IsReadOnlyError(const QSqlError& error)
{
    return (error.nativeErrorCode().toInt() & 0xff) == SQLITE_READONLY;
}

// A file of a folder that cannot be written, as the URI SQLite opens it
// with for reading only. A file in write-ahead logging is read through its
// "-shm" index, which SQLite cannot make there: with none beside it, no
// connection is using the file, and it is read as it lies ("immutable").
QString ReadOnlyUri(const QString& path)
{
    // Example: with no "-shm" file beside it, the path becomes a percent-encoded file: URL ending
    // in ?mode=ro&immutable=1.
    QUrl url = QUrl::fromLocalFile(path);
    url.setQuery(QFileInfo::exists(path + QStringLiteral("-shm")) ? QStringLiteral("mode=ro")
                                                                   : QStringLiteral("mode=ro&immutable=1"));
    return url.toString(QUrl::FullyEncoded);
}

// True when another connection holds the write lock of the file: a
// connection of its own tries to take it without waiting.
bool FileWriteLocked(const QString& file)
{
    // A process-wide counter gives each probe a connection name of its own, so probes running at
    // the same time do not replace one another.
    static QAtomicInt seq;
    const QString name = QStringLiteral("zel.lockprobe.%1").arg(seq.fetchAndAddRelaxed(1) + 1);
    bool locked = false;
    {
        // A fresh connection with no busy wait: BEGIN IMMEDIATE takes the write lock at once or
        // fails with a lock error.
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        probe.setDatabaseName(file);
        probe.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (probe.open()) {
            QSqlQuery query(probe);
            // A lock that was taken is given back at once; only a lock error counts as locked, and
            // any other failure, or a failed open, reports false.
            if (query.exec(QStringLiteral("BEGIN IMMEDIATE")))
                query.exec(QStringLiteral("ROLLBACK"));
            else
                locked = IsLockError(query.lastError());
        }
        // The inner scope ends the QSqlDatabase and QSqlQuery before removeDatabase, which Qt
        // expects to find no copy of the connection still alive.
        probe.close();
    }
    QSqlDatabase::removeDatabase(name);
    return locked;
}

// The files of the session's connection that another connection keeps
// locked for writing; what the session itself holds is not counted.
QStringList LockedFiles(const TOraSession& session)
{
    const QSqlDatabase db = session.Database();
    const TSqliteApi* api = SqliteApiOf(db.driver());
    sqlite3* handle = api ? SqliteHandleOf(db.driver()) : nullptr;
    QList<QPair<QString, QString>> files;
    {
        // The list query ends before the probes open connections of their own.
        QSqlQuery list(db);
        // database_list gives a sequence number, the schema name and the file for each database:
        // the name is column 1, the file column 2.
        if (list.exec(QStringLiteral("PRAGMA database_list")))
            while (list.next())
                files.append({ list.value(1).toString(), list.value(2).toString() });
    }
    QStringList locked;
    for (const auto& [schema, file] : files) {
        // An in-memory database has no file to probe, and temp belongs to this connection alone.
        if (file.isEmpty() || schema == QLatin1String("temp"))
            continue;
        // A file this session itself is writing would look locked to a probe; SQLite's transaction
        // state for that schema leaves it out.
        if (handle && api->TxnState(handle, schema.toUtf8().constData()) == SQLITE_TXN_WRITE)
            continue;
        if (FileWriteLocked(file))
            locked.append(file);
    }
    return locked;
}

} // namespace

// ---------------------------------------------------------------------------
// Translation
// ---------------------------------------------------------------------------

TTranslatedStatement TSqliteDialect::Translate(const QString& oracleSql) const
{
    // The rules are built on the first translation and reused for every later one.
    static const TOracleRewriteRules rules { Name(), QStringLiteral("IFNULL"),
                                             QStringLiteral("datetime('now', 'localtime')"), QStringLiteral("IS") };
    return TranslateOracleStatement(oracleSql, rules);
}

// ---------------------------------------------------------------------------
// Connection
// ---------------------------------------------------------------------------

void TSqliteDialect::BeforeOpen(TOraSession& session, QSqlDatabase& db) const
{
    // Server holds the file path; a missing path or a folder is refused before Qt's driver would
    // create an empty database there.
    const QFileInfo file(session.Server());
    if (!file.exists() || !file.isFile())
        session.RaiseOraError(EOraError(QStringLiteral("The database file \"%1\" does not exist").arg(session.Server())));
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(session.BusyTimeout());
    // SQLite writes beside its files (the write-ahead log and its index)
    // even to read: a folder it cannot write is opened for reading only.
    session.SetReadOnly(!QFileInfo(file.absolutePath()).isWritable());
    // A read-only connection opens through a URI, so the mode and immutable flags of ReadOnlyUri
    // take effect.
    if (session.ReadOnly()) {
        db.setDatabaseName(ReadOnlyUri(file.absoluteFilePath()));
        options += QStringLiteral(";QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY");
    } else {
        db.setDatabaseName(file.absoluteFilePath());
    }
    db.setConnectOptions(options);
}

void TSqliteDialect::AfterOpen(TOraSession& session) const
{
    const QString connecting = QStringLiteral("Connecting to %1").arg(session.Server());
    session.Execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(session.BusyTimeout()), {}, connecting);
    session.Execute(QStringLiteral("PRAGMA foreign_keys = ON"), {}, connecting);
    // Write-ahead logging is switched on only where the folder can be written, since it makes
    // files beside the database.
    if (!session.ReadOnly())
        session.Execute(QStringLiteral("PRAGMA journal_mode = WAL"), {}, connecting);

    const QFileInfo main(session.Server());
    const QDir folder = main.absoluteDir();
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    QStringList schemas;
    // Every other *.sqlite file of the database's folder, in name order, is attached as a schema
    // named by its base name: sales.sqlite becomes schema sales. Names that are not identifiers
    // (a.b.sqlite gives a.b), and main or temp in any case, are skipped.
    for (const QFileInfo& f : folder.entryInfoList({ QStringLiteral("*.sqlite") }, QDir::Files, QDir::Name)) {
        // Canonical paths keep the main file from being attached to itself when Server is a
        // relative or linked path.
        if (f.canonicalFilePath() == main.canonicalFilePath())
            continue;
        const QString schema = f.completeBaseName();
        if (!identifier.match(schema).hasMatch() || schema.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0
            || schema.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0)
            continue;
        const QString attaching = QStringLiteral("Attaching the schema file %1").arg(f.absoluteFilePath());
        // The file path goes in as a bound value and needs no quoting; the schema name can only be
        // written into the text, quoted.
        session.Execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(QuoteIdent(schema)),
                        { session.ReadOnly() ? ReadOnlyUri(f.absoluteFilePath()) : f.absoluteFilePath() }, attaching);
        if (!session.ReadOnly())
            session.Execute(QStringLiteral("PRAGMA %1.journal_mode = WAL").arg(QuoteIdent(schema)), {}, attaching);
        schemas.append(schema);
    }
    // The schemas are recorded before CreateCallOut, which reads them.
    session.SetSchemas(schemas);
    CreateCallOut(session, connecting);
}

void TSqliteDialect::CreateCallOut(TOraSession& session, const QString& operation) const
{
    // The OUT values of this connection's calls; a call's body writes them
    // into its schema's zel_call_out, a view (or, in older files, a table)
    // from which a trigger of this connection copies them here.
    session.Execute(QStringLiteral("CREATE TEMP TABLE zel_call_out (name TEXT NOT NULL PRIMARY KEY, value)"), {},
                    operation);
    // main and each attached schema that has a zel_call_out view or table get a temporary trigger;
    // schemas without one are skipped.
    for (const QString& schema : QStringList { QStringLiteral("main") } + session.Schemas()) {
        QSqlQuery sink = session.Execute(
            QStringLiteral("SELECT type FROM %1.sqlite_master WHERE name = 'zel_call_out' COLLATE NOCASE")
                .arg(QuoteIdent(schema)),
            {}, operation);
        const QString type = sink.next() ? sink.value(0).toString() : QString();
        // finish ends the read of sqlite_master before the trigger is created.
        sink.finish();
        if (type != QLatin1String("view") && type != QLatin1String("table"))
            continue;
        // A view cannot keep rows, so its trigger runs INSTEAD OF the insert; on a table the row
        // stays and the trigger runs AFTER it. INSERT OR REPLACE keeps the last value written for
        // a name. The trigger name carries the schema, as in "zel_call_out@main", so triggers of
        // different schemas do not clash.
        session.Execute(QStringLiteral("CREATE TEMP TRIGGER %1 %2 INSERT ON %3.zel_call_out BEGIN "
                                       "INSERT OR REPLACE INTO zel_call_out (name, value) VALUES (NEW.name, NEW.value); "
                                       "END")
                            .arg(QuoteIdent(QStringLiteral("zel_call_out@") + schema),
                                 type == QLatin1String("view") ? QStringLiteral("INSTEAD OF") : QStringLiteral("AFTER"),
                                 QuoteIdent(schema)),
                        {}, operation);
    }
}

// ---------------------------------------------------------------------------
// Types and values
// ---------------------------------------------------------------------------

TFieldType TSqliteDialect::FieldTypeOfDeclaration(const QString& declaration, int* size)
{
    // Types are matched on the upper-cased text in a fixed order, INT first: "BIGINT" gives
    // ftLargeint, "NUMBER(5)" ftInteger, "NUMBER(12)" ftLargeint, "NUMBER(20)" and "NUMBER(10,2)"
    // ftFloat, and "NUMBER" without digits ftFloat.
    const QString d = declaration.trimmed().toUpper();
    int precision = 0, scale = 0;
    // The first bracketed pair gives precision and scale, as (10, 2) gives 10 and 2; a single
    // number leaves scale 0.
    static const QRegularExpression numbers(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const QRegularExpressionMatch m = numbers.match(d);
    if (m.hasMatch()) {
        precision = m.captured(1).toInt();
        scale = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    }
    if (size)
        *size = 0;
    // A blank declaration gives ftUnknown, which callers read as no declaration.
    if (d.isEmpty())
        return ftUnknown;
    if (d.contains(QLatin1String("INT")))
        return d.contains(QLatin1String("BIGINT")) || d.contains(QLatin1String("INT8")) ? ftLargeint : ftInteger;
    if (d.startsWith(QLatin1String("NUMBER")) || d.startsWith(QLatin1String("NUMERIC"))
        || d.startsWith(QLatin1String("DECIMAL"))) {
        if (m.hasMatch() && scale == 0)
            return precision <= 9 ? ftInteger : precision <= 18 ? ftLargeint : ftFloat;
        return ftFloat;
    }
    if (d.contains(QLatin1String("BOOL")))
        return ftBoolean;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB")))
        return ftFloat;
    // TIMESTAMP is tested before DATE, so "DATE" and "DATETIME" give ftDateTime and "TIMESTAMP"
    // ftTimeStamp; only the bare word TIME gives ftTime.
    if (d.contains(QLatin1String("TIMESTAMP")))
        return ftTimeStamp;
    if (d.contains(QLatin1String("DATE")))
        return ftDateTime;
    if (d == QLatin1String("TIME"))
        return ftTime;
    if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("RAW")) || d.contains(QLatin1String("BINARY")))
        return ftBlob;
    if (d.contains(QLatin1String("CLOB")))
        return ftMemo;
    // A size is reported only for texts: "VARCHAR2(40)" gives ftString with size 40, and an
    // unknown word without brackets gives size 0.
    if (size)
        *size = precision;
    return ftString;
}

std::unique_ptr<TSqlCursor> TSqliteDialect::OpenCursor(TOraSession& session, const TTranslatedStatement& statement,
                                                       const QVariantList& values, const QString& operation) const
{
    // Outside a transaction every statement reads the database as it is
    // now. A cursor still fetching keeps the connection's read snapshot
    // open, and a new statement would join it and miss what other
    // connections committed since: the pending cursors give their rows first.
    if (!session.InTransaction())
        session.FinishCursors();
    const QSqlDriver* driver = session.Database().driver();
    const TSqliteApi* api = SqliteApiOf(driver);
    sqlite3* handle = api ? SqliteHandleOf(driver) : nullptr;
    // Named binds need Qt's cursor, since the own cursor binds by position only; so does a driver
    // without the C API or a handle.
    if (!handle || statement.NamedBinds)
        return TSqlDialect::OpenCursor(session, statement, values, operation);
    return OpenSqliteCursor(*api, handle, session, *this, statement, values, operation);
}

QList<TColumnDesc> TSqliteDialect::DescribeColumns(const QSqlQuery& query) const
{
    // Qt's names and value types come first; a declared type that SQLite reports and that maps
    // replaces the type and fixes the size, so a DATE column no longer arrives as text.
    QList<TColumnDesc> columns = TSqlDialect::DescribeColumns(query);
    sqlite3_stmt* statement = StatementHandle(query);
    const TSqliteApi* api = statement ? SqliteApiOf(query.driver()) : nullptr;
    for (int i = 0; i < columns.size(); ++i) {
        TColumnDesc& c = columns[i];
        if (api) {
            const char* declared = api->ColumnDecltype(statement, i);
            int size = 0;
            // An expression column has no declared type and keeps Qt's type.
            const TFieldType type = declared ? FieldTypeOfDeclaration(QString::fromUtf8(declared), &size) : ftUnknown;
            if (type != ftUnknown) {
                c.DataType = type;
                c.Size = size;
                c.SizeFromData = false;
            }
        }
    }
    NameColumns(columns);
    return columns;
}

void TSqliteDialect::NameColumns(QList<TColumnDesc>& columns)
{
    // Example: columns id, ID and id_1 become ID, ID_1 and, since ID_1 is then taken, ID_1_1; a
    // suffix counts up from 1 until it is unused.
    QSet<QString> names;
    for (TColumnDesc& c : columns) {
        // Oracle's names: upper case, a repeated name numbered.
        QString name = c.Name.toUpper();
        if (names.contains(name)) {
            int n = 1;
            while (names.contains(name + QStringLiteral("_%1").arg(n)))
                ++n;
            name += QStringLiteral("_%1").arg(n);
        }
        names.insert(name);
        c.Name = name;
    }
}

bool TSqliteDialect::ParseDateTimeText(const char* text, qsizetype size, TDateTime& value)
{
    // "yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss" and
    // "yyyy-MM-dd HH:mm:ss.zzz" (also with "T" for the last two): what the
    // dialect and SQLite's datetime() write. Anything else is left to
    // FromDatabase.
    if (!text || (size != 10 && size != 16 && size != 19 && size != 23))
        return false;
    // The size picks the form: 10 is a date, 16 adds minutes, 19 seconds, 23 milliseconds. A T
    // separator is refused at 16, so "yyyy-MM-ddTHH:mm" goes to FromDatabase.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    if (!Digits(text, 4, year) || text[4] != '-' || !Digits(text + 5, 2, month) || text[7] != '-'
        || !Digits(text + 8, 2, day))
        return false;
    if (size > 10) {
        const char separator = text[10];
        if (separator != ' ' && (separator != 'T' || size == 16))
            return false;
        if (!Digits(text + 11, 2, hour) || text[13] != ':' || !Digits(text + 14, 2, minute))
            return false;
        if (size >= 19 && (text[16] != ':' || !Digits(text + 17, 2, second)))
            return false;
        if (size == 23 && (text[19] != '.' || !Digits(text + 20, 3, msec)))
            return false;
    }
    // Ranges are checked so an impossible date fails here instead of rolling over; February has 29
    // days in a leap year, which 1900 is not and 2000 is.
    static const int monthDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > monthDays[month - 1] + (month == 2 && leap)
        || hour > 23 || minute > 59 || second > 59)
        return false;
    // As QDateTimeToDateTime makes it: whole days since 1899-12-30, the time
    // of day counted away from that day.
    const qint64 days = DaysFromCivil(year, month, day) + 25569;
    // Worked: 12:00:00.000 is 43200000 ms, a fraction of 0.5. Before the origin, days are negative
    // and the time is subtracted, so noon of the day before gives −1.5 rather than −0.5;
    // 1970-01-01 gives days 25569.
    const double time = double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / 86400000.0;
    value = days < 0 ? double(days) - time : double(days) + time;
    return true;
}

QString TSqliteDialect::DateTimeText(const QDateTime& value)
{
    // Milliseconds are written only when non-zero, so whole seconds come back in the 19-character
    // form.
    return value.toString(value.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                              : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Nulls become invalid QVariants, dates become text at midnight, times HH:mm:ss without
// milliseconds, and booleans 1 or 0. A double becomes date text only for a date-time field,
// through DateTimeToQDateTime; any other value goes through unchanged.
QVariant TSqliteDialect::ToDatabase(const QVariant& value, TFieldType type) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return DateTimeText(value.toDateTime());
    case QMetaType::QDate:
        return DateTimeText(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return qlonglong(value.toBool() ? 1 : 0);
    case QMetaType::Double:
        if (IsDateTimeFieldType(type))
            return DateTimeText(DateTimeToQDateTime(value.toDouble()));
        return value;
    default:
        return value;
    }
}

QVariant TSqliteDialect::FromDatabase(const QVariant& value, TFieldType type) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    // Date-time texts are tried against each format in turn, and the first that parses wins; a
    // text none accepts is returned unchanged, so a stray value does not fail the read.
    if (IsDateTimeFieldType(type) && value.typeId() == QMetaType::QString) {
        static const char* const formats[] = { "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                                               "yyyy-MM-ddTHH:mm:ss",     "yyyy-MM-dd HH:mm",    "yyyy-MM-dd" };
        const QString text = value.toString().trimmed();
        for (const char* f : formats) {
            const QDateTime dt = QDateTime::fromString(text, QLatin1String(f));
            if (dt.isValid())
                return dt;
        }
        return value;
    }
    // Integers of boolean fields become bool: any non-zero value is true.
    if (type == ftBoolean && (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int))
        return value.toLongLong() != 0;
    return value;
}

// ---------------------------------------------------------------------------
// Transactions and errors
// ---------------------------------------------------------------------------

void TSqliteDialect::BeginTransaction(TOraSession& session, const QString& operation) const
{
    // BEGIN IMMEDIATE takes the write lock at once, so a busy database fails here within the busy
    // timeout rather than on the first write.
    auto begin = [&session]() -> QSqlError {
        QSqlQuery query(session.Database());
        if (query.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return QSqlError();
        return query.lastError();
    };
    QSqlError error = begin();
    // A cursor still fetching keeps an old read snapshot, on which SQLite
    // cannot start writing once another connection has committed: finish
    // the cursors and try once more.
    if (error.type() != QSqlError::NoError && IsLockError(error) && session.FinishCursors())
        error = begin();
    // When the second attempt also fails, its error is the one raised.
    if (error.type() != QSqlError::NoError)
        session.RaiseError(error, operation);
}

bool TSqliteDialect::BeginDeferredTransaction(TOraSession& session, const QString& operation) const
{
    // Without SQLite's own answer the session could not tell a call that
    // wrote from one that only read.
    if (!SqliteApiOf(session.Database().driver()))
        return false;
    // DEFERRED takes no lock until a statement reads or writes, so TransactionState can later tell
    // reading from writing; a false return means no transaction was opened.
    session.Execute(QStringLiteral("BEGIN DEFERRED"), {}, operation);
    return true;
}

TTransactionState TSqliteDialect::TransactionState(const TOraSession& session) const
{
    const QSqlDatabase db = session.Database();
    const TSqliteApi* api = SqliteApiOf(db.driver());
    sqlite3* handle = api ? SqliteHandleOf(db.driver()) : nullptr;
    // Without the handle SQLite cannot be asked, hence Unknown.
    if (!handle)
        return TTransactionState::Unknown;
    // A non-zero autocommit means no transaction is open.
    if (api->GetAutocommit(handle))
        return TTransactionState::None;
    // The connection's temporary tables (OUT values of calls) do not count:
    // writing them locks nothing that another connection uses.
    int state = SQLITE_TXN_NONE;
    // The highest state over main and the attached schemas decides: one written schema makes the
    // whole Writing. temp is left out.
    for (const QString& schema : QStringList { QStringLiteral("main") } + session.Schemas())
        state = qMax(state, api->TxnState(handle, schema.toUtf8().constData()));
    // A transaction that is open but has neither read nor written yet, as right after BEGIN
    // DEFERRED, counts as Reading.
    return state == SQLITE_TXN_WRITE ? TTransactionState::Writing : TTransactionState::Reading;
}

void TSqliteDialect::Commit(TOraSession& session) const
{
    session.Execute(QStringLiteral("COMMIT"), {}, QStringLiteral("Commit"));
}

void TSqliteDialect::Rollback(TOraSession& session) const
{
    session.Execute(QStringLiteral("ROLLBACK"), {}, QStringLiteral("Rollback"));
}

std::unique_ptr<EOraError> TSqliteDialect::MakeError(const QSqlError& error, const QString& operation,
                                                     const TOraSession& session) const
{
    // SQLite's message, kept as the error's detail.
    const QString text = error.databaseText().trimmed();
    auto withOperation = [&operation](const QString& message) {
        return operation.isEmpty() ? message : operation + QStringLiteral(": ") + message;
    };
    // A read-only failure in a session opened read-only names the folder, since its permissions
    // are the cause, not the file.
    if (IsReadOnlyError(error) && session.ReadOnly())
        return std::make_unique<EOraError>(
            withOperation(QStringLiteral("the database folder \"%1\" cannot be written: the database is open for "
                                         "reading only and changes cannot be saved (%2)")
                              .arg(QFileInfo(session.Server()).absolutePath(), text)),
            error.nativeErrorCode().toInt(), text);
    // Errors other than locks get the base dialect's message.
    if (!IsLockError(error))
        return TSqlDialect::MakeError(error, operation, session);
    // Each file is probed with a connection of its own to find those another connection holds.
    QStringList files = LockedFiles(session);
    if (files.isEmpty()) // let go in the meantime
        files.append(session.Server());
    const QString message = QStringLiteral("The database \"%1\" is locked by another connection; after waiting %2 ms "
                                           "nothing of this was written (%3)")
                                .arg(files.join(QStringLiteral("\", \"")))
                                .arg(session.BusyTimeout())
                                .arg(text);
    // A lock raises EDatabaseLocked, so callers can tell it from other failures by its type.
    return std::make_unique<EDatabaseLocked>(withOperation(message), error.nativeErrorCode().toInt(), text);
}

// ---------------------------------------------------------------------------
// Procedures
// ---------------------------------------------------------------------------

TSqliteDialect::TProcTarget TSqliteDialect::ResolveProcedure(TOraSession& session, const QString& name,
                                                             const QString& operation) const
{
    // Names map to views: s.pkg.proc to zel_call_pkg_proc in s; s.proc, when s is an attached
    // schema, to zel_call_proc in s; any other pkg.proc to zel_call_pkg_proc in main; proc to
    // zel_call_proc in main. Four or more parts are refused, and schema names compare without
    // case.
    const QStringList parts = name.split(u'.');
    TProcTarget target;
    const QStringList schemas = session.Schemas();
    auto isSchema = [&schemas](const QString& s) { return schemas.contains(s, Qt::CaseInsensitive); };
    if (parts.size() == 3) {
        target.Schema = parts.at(0);
        target.View = QStringLiteral("zel_call_%1_%2").arg(parts.at(1), parts.at(2));
    } else if (parts.size() == 2 && isSchema(parts.at(0))) {
        target.Schema = parts.at(0);
        target.View = QStringLiteral("zel_call_%1").arg(parts.at(1));
    } else if (parts.size() == 2) {
        target.Schema = QStringLiteral("main");
        target.View = QStringLiteral("zel_call_%1_%2").arg(parts.at(0), parts.at(1));
    } else if (parts.size() == 1) {
        target.Schema = QStringLiteral("main");
        target.View = QStringLiteral("zel_call_%1").arg(parts.at(0));
    } else {
        session.RaiseOraError(EOraError(QStringLiteral("%1: %2 is not a procedure name").arg(operation, name)));
    }
    // A three-part name's schema is first checked here; main needs no check.
    if (target.Schema != QLatin1String("main") && !isSchema(target.Schema))
        session.RaiseOraError(EOraError(
            QStringLiteral("%1: procedure %2 does not exist (there is no schema %3, no file %3.sqlite beside the database)")
                .arg(operation, name, target.Schema),
            6550));
    // table_info of a missing view returns no rows, which is how absence is found; the rows give
    // the argument names and declared types in order.
    QSqlQuery info = session.Execute(
        QStringLiteral("PRAGMA %1.table_info(%2)").arg(QuoteIdent(target.Schema), QuoteIdent(target.View)), {}, operation);
    while (info.next()) {
        target.Columns.append(info.value(1).toString());
        target.Types.append(info.value(2).toString());
    }
    if (target.Columns.isEmpty())
        session.RaiseOraError(EOraError(QStringLiteral("%1: procedure %2 does not exist (no view %3.%4)")
                                            .arg(operation, name, target.Schema, target.View),
                                        6550));
    // A first column named RESULT makes the view a function; the columns after it are its
    // arguments.
    target.IsFunction = target.Columns.first().compare(QLatin1String("RESULT"), Qt::CaseInsensitive) == 0;
    QSqlQuery body = session.Execute(
        QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE")
            .arg(QuoteIdent(target.Schema)),
        { target.View }, operation);
    // Any trigger on the view is taken as its body; without one the procedure only reads.
    target.HasBody = body.next() && body.value(0).toInt() > 0;
    return target;
}

QHash<QString, QVariant> TSqliteDialect::RunCall(TOraSession& session, const TProcTarget& target,
                                                 const QStringList& columns, const QVariantList& values,
                                                 const QString& operation) const
{
    const QString schema = QuoteIdent(target.Schema);
    QHash<QString, QVariant> outputs;
    if (!target.HasBody) {
        // A procedure that only reads: its view's row holds its OUT values.
        QSqlQuery row = session.Execute(QStringLiteral("SELECT * FROM %1.%2").arg(schema, QuoteIdent(target.View)), {},
                                        operation);
        // Only the first row is read, and its upper-cased column names are the OUT keys; columns
        // and values play no part on this path.
        if (row.next())
            for (int i = 0; i < row.record().count(); ++i)
                outputs.insert(row.record().fieldName(i).toUpper(), row.value(i));
        return outputs;
    }
    // Clears what an earlier call left, so only this call's OUT values are read back.
    session.Execute(QStringLiteral("DELETE FROM temp.zel_call_out"), {}, operation);
    QString insert = QStringLiteral("INSERT INTO %1.%2").arg(schema, QuoteIdent(target.View));
    // With no arguments one row is still inserted, from the view's defaults, so the triggers run.
    if (columns.isEmpty()) {
        insert += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList quoted, marks;
        for (const QString& c : columns) {
            quoted.append(QuoteIdent(c));
            marks.append(QStringLiteral("?"));
        }
        // Example: columns a and b give INSERT INTO "s"."v"("a", "b") VALUES(?, ?), with values
        // bound in the same order.
        insert += QStringLiteral("(%1) VALUES(%2)").arg(quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    session.Execute(insert, values, operation);
    // The triggers filled temp.zel_call_out during the insert; names are upper-cased to match the
    // column keys.
    QSqlQuery out = session.Execute(QStringLiteral("SELECT name, value FROM temp.zel_call_out"), {}, operation);
    while (out.next())
        outputs.insert(out.value(0).toString().toUpper(), out.value(1));
    return outputs;
}

TSqliteDialect::TProcTarget TSqliteDialect::ResolveCall(TOraSession& session, const TProcCall& call,
                                                        const QString& operation) const
{
    // Messages name both the operation and the procedure.
    const QString op = operation + QStringLiteral(": ") + call.Name;
    TProcTarget target = ResolveProcedure(session, call.Name, op);
    // Assigning a result needs a function, and a function's result must be assigned; either
    // mismatch is refused before anything runs.
    if (!call.ResultParam.isEmpty() && !target.IsFunction)
        session.RaiseOraError(EOraError(QStringLiteral("%1: %2 is not a function").arg(op, call.Name), 6550));
    if (call.ResultParam.isEmpty() && target.IsFunction)
        session.RaiseOraError(
            EOraError(QStringLiteral("%1: %2 is a function; its result must be assigned").arg(op, call.Name), 6550));
    // Fewer arguments than declared pass, and the rest take the view's defaults; a function's
    // RESULT column is not an argument.
    const qsizetype declared = target.Columns.size() - (target.IsFunction ? 1 : 0);
    if (call.Args.size() > declared)
        session.RaiseOraError(EOraError(QStringLiteral("%1: wrong number of arguments in the call of %2 (%3 given, %4 declared)")
                                            .arg(op, call.Name)
                                            .arg(call.Args.size())
                                            .arg(declared),
                                        6550));
    return target;
}

void TSqliteDialect::ExecuteCall(TOraSession& session, const TProcCall& call, const TProcTarget& target,
                                 TParams& params, const QString& operation) const
{
    const QString op = operation + QStringLiteral(": ") + call.Name;
    // Arguments match view columns by position, after RESULT for a function.
    const QStringList argColumns = target.IsFunction ? target.Columns.mid(1) : target.Columns;
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < call.Args.size(); ++i) {
        const TProcArg& arg = call.Args.at(i);
        if (arg.IsParam) {
            const TOraParam* p = params.ParamByName(arg.ParamName);
            // A parameter that is not an input sends no value: its column is left out and takes
            // its default, keeping columns and values in step.
            if (!p->IsInput())
                continue;
            values.append(ToDatabase(p->Value(), p->DataType()));
        } else {
            // A literal goes without a field type, so a double literal stays a number.
            values.append(ToDatabase(arg.Literal, ftUnknown));
        }
        columns.append(argColumns.at(i));
    }
    const QHash<QString, QVariant> outputs = RunCall(session, target, columns, values, op);
    for (int i = 0; i < call.Args.size(); ++i) {
        const TProcArg& arg = call.Args.at(i);
        if (!arg.IsParam)
            continue;
        TOraParam* p = params.ParamByName(arg.ParamName);
        // OUT values are found by the argument column's upper-cased name; an output whose name is
        // missing keeps its value.
        const QString key = argColumns.at(i).toUpper();
        if (p->IsOutput() && outputs.contains(key))
            p->SetValue(FromDatabase(outputs.value(key), p->DataType()));
    }
    if (!call.ResultParam.isEmpty()) {
        TOraParam* p = params.ParamByName(call.ResultParam);
        // A function's result comes from RESULT; with no such output the parameter is set from an
        // invalid value, which FromDatabase turns into null.
        p->SetValue(FromDatabase(outputs.value(QStringLiteral("RESULT")), p->DataType()));
    }
}

void TSqliteDialect::ExecuteBlock(TOraSession& session, const TTranslatedStatement& block, TParams& params,
                                  const QString& operation) const
{
    // The procedures are looked up before the call's transaction opens: a
    // read there would make its first write wait for nothing but fail.
    QList<TProcTarget> targets;
    for (const TProcCall& call : block.Calls)
        targets.append(ResolveCall(session, call, operation));
    // The whole block is one unit, as an Oracle block that raises.
    session.RunAtomically(operation, [&] {
        // Calls run in order inside the one unit.
        for (int i = 0; i < block.Calls.size(); ++i)
            ExecuteCall(session, block.Calls.at(i), targets.at(i), params, operation);
    });
}

// Resolution happens before the atomic unit opens, as in ExecuteBlock, and the arguments are plain
// values converted without a field type.
QVariant TSqliteDialect::CallProcedure(TOraSession& session, const QString& name, const QVariantList& args,
                                       const QString& operation) const
{
    const QString op = operation + QStringLiteral(": ") + name;
    const TProcTarget target = ResolveProcedure(session, name, op);
    const QStringList argColumns = target.IsFunction ? target.Columns.mid(1) : target.Columns;
    // More values than argument columns are refused; fewer leave the rest to defaults.
    if (args.size() > argColumns.size())
        session.RaiseOraError(EOraError(QStringLiteral("%1: wrong number of arguments in the call of %2 (%3 given, %4 declared)")
                                            .arg(op, name)
                                            .arg(args.size())
                                            .arg(argColumns.size()),
                                        6550));
    QVariantList values;
    for (const QVariant& v : args)
        values.append(ToDatabase(v, ftUnknown));
    QVariant result;
    // A procedure leaves result invalid; only a function sets it from RESULT.
    session.RunAtomically(op, [&] {
        // The values pair with the first argument columns, as many as were given.
        const QHash<QString, QVariant> outputs = RunCall(session, target, argColumns.mid(0, args.size()), values, op);
        if (target.IsFunction)
            result = outputs.value(QStringLiteral("RESULT"));
    });
    return result;
}

QList<TProcParamDesc> TSqliteDialect::DescribeProcedure(TOraSession& session, const QString& name) const
{
    // The name also serves as the operation text in messages.
    const TProcTarget target = ResolveProcedure(session, name, name);
    QList<TProcParamDesc> result;
    for (int i = 0; i < target.Columns.size(); ++i) {
        TProcParamDesc d;
        d.Name = target.Columns.at(i);
        // The columns of a procedure that only reads are all it gives back.
        d.ParamType = (i == 0 && target.IsFunction) ? ptResult : target.HasBody ? ptUnknown : ptOutput;
        // Types come from the view's declarations; for a procedure with a body the view does not
        // tell input from output, hence ptUnknown.
        d.DataType = FieldTypeOfDeclaration(target.Types.at(i));
        result.append(d);
    }
    return result;
}
