#include "database/ZelDatabase.h"

#include "database/SqliteApi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace zel::database {

namespace {

// Written into every file of a correction database ("ZELB"), with the
// version of its layout, so that a file of another kind is never mistaken
// for one of ours.
constexpr qint64 ApplicationId = 0x5A454C42;
// 2: the session user belongs to the connection; 3: OUT values of package
// calls are kept per connection and procedures that only read are views.
constexpr qint64 CurrentLayout = 3;

// scripts run in the listed order within one transaction.
struct DatabaseFile {
    QString schema; // empty for the main file
    QString fileName;
    QStringList scripts;
};

// The schema entries use the names from SchemaNames(), which BuildFile writes into the main file's
// zel_schema, so the files built here are the ones OpenDatabase later attaches.
QList<DatabaseFile> DatabaseFiles()
{
    return {
        {QString(), MainFileName(), {QStringLiteral("bq.sql")}},
        {QStringLiteral("krz_for53xx"), SchemaFileName(QStringLiteral("krz_for53xx")),
         {QStringLiteral("krz_for53xx.sql"), QStringLiteral("krz_for53xx.bq_pack.sql"),
          QStringLiteral("krz_for53xx.temp_select_pack.sql")}},
        {QStringLiteral("oc_57xx"), SchemaFileName(QStringLiteral("oc_57xx")),
         {QStringLiteral("oc_57xx.sql"), QStringLiteral("oc_57xx.lang_pack.sql")}},
    };
}

QByteArray Script(const QString& name)
{
    // Scripts are compiled into the library as Qt resources under this prefix.
    QFile file(QStringLiteral(":/zeldatabase/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("The script %1 is missing from the library").arg(name));
    return file.readAll();
}

const QStringList& SideFileSuffixes()
{
    // The empty suffix is the database file itself. The others are the side files SQLite keeps
    // beside it in WAL and rollback-journal modes.
    static const QStringList suffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                      QStringLiteral("-journal")};
    return suffixes;
}

// Absent files are skipped. The first file that exists but cannot be removed throws, and files
// removed before it stay removed.
void RemoveWithSideFiles(const QString& path)
{
    for (const QString& suffix : SideFileSuffixes()) {
        const QString file = path + suffix;
        if (QFileInfo::exists(file) && !QFile::remove(file))
            throw DatabaseError(QStringLiteral("Cannot remove \"%1\"").arg(file));
    }
}

enum class FileState { Missing, Ours, Foreign };

// Any failure to open or query counts as Foreign. For example, a file whose application_id matches
// but whose user_version is 2 is Foreign, so CreateDatabase refuses it unless replaceExisting is
// set.
FileState Inspect(const QString& path)
{
    if (!QFileInfo::exists(path))
        return FileState::Missing;
    try {
        detail::SqliteConnection db(path, false, DefaultBusyTimeoutMs);
        const bool ours = db.QueryInt("PRAGMA application_id") == ApplicationId
                          && db.QueryInt("PRAGMA user_version") == CurrentLayout;
        return ours ? FileState::Ours : FileState::Foreign;
    } catch (const DatabaseError&) {
        return FileState::Foreign; // not a database at all
    }
}

// Files are built under a temporary name and renamed only when all of them
// are complete, so that an interrupted creation never leaves a half-made file
// that a later call would take for a finished one.
QString BuildingPath(const QString& path)
{
    return path + QStringLiteral(".creating");
}

void BuildFile(const QString& path, const DatabaseFile& file)
{
    const QString building = BuildingPath(path);
    RemoveWithSideFiles(building);
    detail::SqliteConnection db(building, true, DefaultBusyTimeoutMs);
    db.Exec("PRAGMA journal_mode = WAL");
    detail::SqliteTransaction transaction(db);
    for (const QString& script : file.scripts)
        db.Exec(Script(script));
    if (file.schema.isEmpty()) {
        // The main file gets one zel_schema row per schema. Run clears the bindings, so both
        // parameters are bound again for each row.
        detail::SqliteStatement insert(db, "INSERT INTO zel_schema (schema_name, file_name) VALUES (?, ?)");
        for (const QString& schema : SchemaNames())
            insert.Bind(1, schema).Bind(2, SchemaFileName(schema)).Run();
    }
    db.Exec(QByteArray("PRAGMA application_id = ") + QByteArray::number(ApplicationId));
    db.Exec(QByteArray("PRAGMA user_version = ") + QByteArray::number(CurrentLayout));
    transaction.Commit();
}

void InstallFile(const QString& path)
{
    // Whatever is at the final path is removed first, an old file when replacing or stray side
    // files, since QFile::rename does not overwrite an existing file.
    RemoveWithSideFiles(path);
    if (!QFile::rename(BuildingPath(path), path))
        throw DatabaseError(QStringLiteral("Cannot rename \"%1\" to \"%2\"").arg(BuildingPath(path), path));
}

// Used only during cleanup, so a removal error does not hide the exception being rethrown.
void RemoveQuietly(const QString& path)
{
    try {
        RemoveWithSideFiles(path);
    } catch (const DatabaseError&) {
    }
}

} // namespace

// The QString is kept for Message(); what() gets a std::string copy.
DatabaseError::DatabaseError(const QString& message)
    : std::runtime_error(message.toStdString()), FMessage(message)
{
}

QString MainFileName()
{
    return QStringLiteral("bq.sqlite");
}

QStringList SchemaNames()
{
    return {QStringLiteral("krz_for53xx"), QStringLiteral("oc_57xx")};
}

QString SchemaFileName(const QString& schema)
{
    return schema + QStringLiteral(".sqlite");
}

void CreateDatabase(const QString& folder, const CreateOptions& options)
{
    // An empty path would make QDir refer to the current directory.
    if (folder.isEmpty())
        throw DatabaseError(QStringLiteral("No database folder given"));
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        throw DatabaseError(QStringLiteral("Cannot create the folder \"%1\"").arg(folder));

    QList<QPair<QString, DatabaseFile>> toMake;
    for (const DatabaseFile& file : DatabaseFiles()) {
        const QString path = dir.filePath(file.fileName);
        // With replaceExisting every file counts as Missing and is rebuilt, and InstallFile then
        // removes the old one. Otherwise a Foreign file throws here, before any build has started.
        switch (options.replaceExisting ? FileState::Missing : Inspect(path)) {
        case FileState::Missing:
            toMake.append({path, file});
            break;
        case FileState::Ours:
            break;
        case FileState::Foreign:
            throw DatabaseError(QStringLiteral("\"%1\" is not a correction database of this version; "
                                               "nothing was changed (replace it to start anew)")
                                    .arg(path));
        }
    }

    // Every build finishes before any rename, so a failure leaves the folder's existing files as
    // they were.
    try {
        for (const auto& [path, file] : toMake)
            BuildFile(path, file);
    } catch (...) {
        for (const auto& entry : toMake)
            RemoveQuietly(BuildingPath(entry.first));
        throw;
    }
    for (const auto& entry : toMake)
        InstallFile(entry.first);
}

namespace {

// Returns an error text, empty on success.
QString AttachSchemas(QSqlDatabase& db, const QString& folder)
{
    QSqlQuery list(db);
    // Rows are read in schema_name order, so schemas are attached in that order.
    if (!list.exec(QStringLiteral("SELECT schema_name, file_name FROM zel_schema ORDER BY schema_name")))
        return QStringLiteral("The main file lists no schemas: %1").arg(list.lastError().text());
    QList<QPair<QString, QString>> schemas;
    while (list.next())
        schemas.append({list.value(0).toString(), list.value(1).toString()});
    // Ends the SELECT before the ATTACH statements run on the same connection.
    list.finish();

    for (const auto& [schema, fileName] : schemas) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFileInfo::exists(path))
            return QStringLiteral("The schema file \"%1\" is missing").arg(path);
        // The schema name is pasted into the SQL text, so it must be a plain identifier: "oc_57xx"
        // passes, while a name with a space or a semicolon is refused.
        static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!identifier.match(schema).hasMatch())
            return QStringLiteral("\"%1\" is not a valid schema name").arg(schema);
        // The file name is bound; the schema name cannot be, so only a plain
        // identifier is accepted.
        QSqlQuery attach(db);
        attach.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema));
        attach.addBindValue(path);
        if (!attach.exec())
            return QStringLiteral("Cannot attach \"%1\": %2").arg(path, attach.lastError().text());
    }
    QSqlQuery pragma(db);
    // SQLite keeps foreign key enforcement per connection and leaves it off unless a connection
    // asks for it.
    if (!pragma.exec(QStringLiteral("PRAGMA foreign_keys = ON")))
        return pragma.lastError().text();

    // The connection's own OUT values of package calls (see the header).
    QSqlQuery out(db);
    if (!out.exec(QStringLiteral("CREATE TEMP TABLE zel_call_out (name TEXT NOT NULL PRIMARY KEY, value)")))
        return out.lastError().text();
    for (const auto& entry : schemas) {
        // One trigger per attached schema, e.g. zel_call_out_krz_for53xx on
        // krz_for53xx.zel_call_out, all copying into the single TEMP table.
        const QString trigger = QStringLiteral("CREATE TEMP TRIGGER zel_call_out_%1 INSTEAD OF INSERT ON %1.zel_call_out "
                                               "BEGIN INSERT OR REPLACE INTO zel_call_out (name, value) "
                                               "VALUES (NEW.name, NEW.value); END")
                                    .arg(entry.first);
        if (!out.exec(trigger))
            return out.lastError().text();
    }
    return QString();
}

} // namespace

QSqlDatabase OpenDatabase(const QString& folder, const QString& connectionName, int busyTimeoutMs)
{
    const QString mainPath = QDir(folder).filePath(MainFileName());
    if (!QFileInfo::exists(mainPath))
        throw DatabaseError(QStringLiteral("No correction database in \"%1\"").arg(folder));

    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(mainPath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
        if (!db.open())
            error = QStringLiteral("Cannot open \"%1\": %2").arg(mainPath, db.lastError().text());
        else
            error = AttachSchemas(db, folder);
        if (error.isEmpty()) {
            try {
                PrepareSessionUser(db);
                // On success the named connection stays registered with Qt.
                return db;
            } catch (const DatabaseError& e) {
                error = e.Message();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    throw DatabaseError(error);
}

int LayoutVersion()
{
    return int(CurrentLayout);
}

void CheckLayout(QSqlDatabase& db)
{
    // "main" is SQLite's own name for the file the connection opened.
    QStringList schemas{QStringLiteral("main")};
    schemas += SchemaNames();
    for (const QString& schema : schemas) {
        QSqlQuery query(db);
        // Schema names are our own constants, never outside text.
        const auto pragma = [&](const char* name) -> std::optional<qint64> {
            if (!query.exec(QStringLiteral("PRAGMA %1.%2").arg(schema, QLatin1String(name))) || !query.next())
                return std::nullopt;
            return query.value(0).toLongLong();
        };
        const std::optional<qint64> application = pragma("application_id");
        const std::optional<qint64> layout = pragma("user_version");
        query.finish();
        if (!application || !layout)
            throw DatabaseError(QStringLiteral("The schema %1 is not attached").arg(schema));
        if (*application != ApplicationId)
            throw DatabaseError(QStringLiteral("The file of schema %1 is not a correction database").arg(schema));
        // For example, a file of layout 2 is reported as "layout 2, this one needs 3".
        if (*layout != CurrentLayout)
            throw DatabaseError(QStringLiteral("The file of schema %1 was made by another version of the program "
                                               "(layout %2, this one needs %3)")
                                    .arg(schema).arg(*layout).arg(CurrentLayout));
    }
}

} // namespace zel::database
