#pragma once
// The correction database as files of one folder.
//
// The host opens the main file (MainFileName()) and attaches every schema
// listed in its table zel_schema: schema S is the file "S.sqlite" beside it,
// attached under the name S. OpenDatabase() does exactly that.
//
// Stored procedures: package procedure S.PKG.PROC is the view
// S.zel_call_PKG_PROC, its columns the parameters in declaration order (a
// function's result first, named RESULT). A procedure that writes has its
// body in the view's INSTEAD OF INSERT trigger and writes its OUT values
// into the view S.zel_call_out; the connection that calls gives itself a
// TEMP table zel_call_out and a TEMP trigger copying into it:
//     CREATE TEMP TABLE zel_call_out (name TEXT PRIMARY KEY, value);
//     CREATE TEMP TRIGGER ... INSTEAD OF INSERT ON S.zel_call_out
//       BEGIN INSERT OR REPLACE INTO zel_call_out VALUES (NEW.name, NEW.value); END;
// A call is then
//     DELETE FROM temp.zel_call_out;
//     INSERT INTO S.zel_call_PKG_PROC (<IN parameters>) VALUES (...);
//         (or ... DEFAULT VALUES when there is no IN parameter)
//     SELECT name, value FROM temp.zel_call_out;   -- the OUT values
// A refused call fails the INSERT with the procedure's message and leaves
// nothing of what it did. A procedure that only reads (GET_CAN_SERVICE) is
// a view without a trigger, read with SELECT: it takes no lock.
//
// Every file is in WAL journal mode; connections made here wait on a locked
// database for a busy timeout instead of failing at once.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

struct sqlite3;

#if defined(ZELDATABASE_LIBRARY)
#define ZELDATABASE_EXPORT Q_DECL_EXPORT
#else
#define ZELDATABASE_EXPORT Q_DECL_IMPORT
#endif

namespace zel::database {

class ZELDATABASE_EXPORT DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message);
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

inline constexpr int DefaultBusyTimeoutMs = 5000;

// "bq.sqlite"
ZELDATABASE_EXPORT QString MainFileName();
// The schemas of a correction database: "krz_for53xx", "oc_57xx".
ZELDATABASE_EXPORT QStringList SchemaNames();
// "<schema>.sqlite"
ZELDATABASE_EXPORT QString SchemaFileName(const QString& schema);

struct CreateOptions {
    // Remove the database files of the folder and create them anew. Without
    // it a file that is not a database of this version is never touched.
    bool replaceExisting = false;
};

// Creates the folder's main file and schema files. Files that already hold a
// database of this version are kept with their data, missing ones are made;
// any other file of those names makes it fail before anything is written.
ZELDATABASE_EXPORT void CreateDatabase(const QString& folder, const CreateOptions& options = {});

enum class DemoScale {
    Small, // a few hundred cards, three sessions, the middle one cancelled
    Large  // 1,000,000 cards and one session with a correction for each
};

struct DemoOptions {
    enum class History {
        ThreeSessions, // calculated, calculated and cancelled, calculated
        OneSession
    };
    int cards = 300;
    // Transactions per card, spread over the past year.
    int minTransactionsPerCard = 4;
    int maxTransactionsPerCard = 20;
    // Gives every card one more transaction that the newest session pays, so
    // that it holds a correction for every card.
    bool correctionForEveryCard = false;
    History history = History::ThreeSessions;
    // The day the data is made relative to; a null date means today.
    QDate today;
    quint64 seed = 5300;

    static DemoOptions ForScale(DemoScale scale);
};

struct DemoSummary {
    qint64 users = 0;
    qint64 acquirers = 0;
    qint64 cards = 0;
    qint64 transactions = 0;
    qint64 sessions = 0;
    qint64 corrections = 0;
};

// Fills an empty database made by CreateDatabase with demo data, in one
// transaction: it fails without writing anything when the database already
// holds data. The same options give the same data.
ZELDATABASE_EXPORT DemoSummary FillDemoData(const QString& folder, DemoScale scale);
ZELDATABASE_EXPORT DemoSummary FillDemoData(const QString& folder, const DemoOptions& options);

// Opens the folder's main file as a QSQLITE connection of the given name and
// attaches its schemas; foreign keys on, busy timeout set, the connection's
// table of OUT values of package calls made and the connection prepared for
// its session user (no user set yet).
ZELDATABASE_EXPORT QSqlDatabase OpenDatabase(const QString& folder, const QString& connectionName,
                                             int busyTimeoutMs = DefaultBusyTimeoutMs);

// The layout version every file of a database made here carries. Checks that
// every file of the connection (main and the schemas attached) is of this
// layout; a DatabaseError names the file that is not.
ZELDATABASE_EXPORT int LayoutVersion();
ZELDATABASE_EXPORT void CheckLayout(QSqlDatabase& db);

// The session user ------------------------------------------------------------
// Who works is a property of the connection, not of the database file: each
// connection keeps its user in its own TEMP table (temp.zel_connection_user,
// one row), and the package reads it through the SQL function
// zel_session_user_id() that PrepareSessionUser registers on the connection
// (a trigger of a schema file may not read a TEMP table). Two connections of
// two users on one file each stamp and are checked as their own user.

struct User {
    qint64 id = 0;
    QString login;
    QString name;
    bool canService = false;
};

// Registers the function and makes the table, once per connection (further
// calls find them and do nothing). OpenDatabase does it; a host that opens
// its connections otherwise calls it after each connect. A Qt connection is
// only taken when Qt's SQLite driver uses the library this one is linked
// with; a raw handle must come from that library too.
ZELDATABASE_EXPORT void PrepareSessionUser(QSqlDatabase& db);
ZELDATABASE_EXPORT void PrepareSessionUser(sqlite3* db);

// Sets the user the package stamps as creator or canceller on this
// connection only, preparing the connection when needed; no value clears it.
// A user missing from krz_for53xx.bq_user is refused ("Пользователь не
// найден"). Set it outside a transaction: a rollback would take it back.
ZELDATABASE_EXPORT void SetSessionUser(QSqlDatabase& db, std::optional<qint64> userId);
ZELDATABASE_EXPORT void SetSessionUser(sqlite3* db, std::optional<qint64> userId);
// The connection's user; none before one is set.
ZELDATABASE_EXPORT std::optional<qint64> SessionUser(QSqlDatabase& db);
ZELDATABASE_EXPORT std::optional<qint64> SessionUser(sqlite3* db);

// The users of krz_for53xx.bq_user in the order of their names.
ZELDATABASE_EXPORT QList<User> Users(QSqlDatabase& db);
// The user whose login (in any case) or full name is Name.
ZELDATABASE_EXPORT std::optional<User> FindUser(QSqlDatabase& db, const QString& name);
// The login of the demo data's administrator, who has the right to the
// service: "admin".
ZELDATABASE_EXPORT QString DemoAdministratorLogin();

} // namespace zel::database
