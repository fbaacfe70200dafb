#pragma once
// Shared pieces of the PostgreSQL tests: the throw-away server that ctest's
// pg_server fixture starts (scripts/pg-server.sh), a database of their own
// made from a filled template for each test, and connections as the demo
// users' roles.
//
// A test binary skips only when the fixture found no server binaries (it
// says so in the server folder); a missing or dead server fails the test.
#include "database/PgApi.h"
#include "database/PgDatabase.h"

#include <QFile>
#include <QHash>
#include <QProcessEnvironment>
#include <QTest>
#include <QUuid>

#include <memory>

namespace pgtest {

using zel::database::PgConnection;
using zel::database::PgError;
using zel::database::PgNumber;
using zel::database::PgRows;
using zel::database::PgText;
using zel::database::PgValue;

// Where the server is: "host=... port=... user=<superuser>" without a
// database, or the reason to skip, or an error.
struct Server {
    QString settings;
    QString skipReason;
    QString error;
    QString host, port, user;

    // The console's address of a database on it, as role (default: the
    // superuser).
    QString Address(const QString& database, const QString& role = {}) const
    {
        return QStringLiteral("postgresql://%1@%2:%3/%4").arg(role.isEmpty() ? user : role, host, port, database);
    }
};

inline Server FindServer()
{
    Server server;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString dir = env.value(QStringLiteral("ZEL_PG_SERVER_DIR"));
    QHash<QString, QString> values;
    if (dir.isEmpty()) {
        if (!env.contains(QStringLiteral("PGPORT"))) {
            server.error = QStringLiteral("No PostgreSQL server: run through ctest (fixture pg_server) or "
                                          "scripts/pg-server.sh run");
            return server;
        }
        for (const char* key : {"PGHOST", "PGPORT", "PGUSER"})
            values.insert(QString::fromLatin1(key), env.value(QString::fromLatin1(key)));
    } else {
        QFile unavailable(dir + QStringLiteral("/unavailable"));
        if (unavailable.open(QIODevice::ReadOnly)) {
            server.skipReason = QString::fromUtf8(unavailable.readAll()).trimmed();
            return server;
        }
        QFile file(dir + QStringLiteral("/env"));
        if (!file.open(QIODevice::ReadOnly)) {
            server.error = QStringLiteral("The PostgreSQL test server in %1 did not start (no env file)").arg(dir);
            return server;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
    }
    server.host = values.value(QStringLiteral("PGHOST"));
    server.port = values.value(QStringLiteral("PGPORT"));
    server.user = values.value(QStringLiteral("PGUSER"));
    server.settings = QStringLiteral("host=%1 port=%2 user=%3 connect_timeout=10").arg(server.host, server.port, server.user);
    return server;
}

inline QString Settings(const QString& server, const QString& database, const QString& user = {})
{
    QString settings = server + QStringLiteral(" dbname=") + database;
    if (!user.isEmpty())
        settings += QStringLiteral(" user=") + user;
    return settings;
}

// In initTestCase: finds the server, skips or fails as the fixture left it.
#define PG_REQUIRE_SERVER(server)                                                                                  \
    do {                                                                                                           \
        server = pgtest::FindServer();                                                                             \
        if (!server.skipReason.isEmpty())                                                                          \
            QSKIP(qPrintable(server.skipReason));                                                                  \
        QVERIFY2(server.error.isEmpty(), qPrintable(server.error));                                                \
    } while (false)

inline QString UniqueDatabaseName(const char* prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

// A database that is dropped with the object, connections and all.
class Database {
public:
    Database(const QString& server, const QString& name, const QString& fromTemplate = {})
        : FServer(server), FName(name)
    {
        PgConnection admin(Settings(server, QStringLiteral("postgres")));
        QByteArray sql = "CREATE DATABASE " + zel::database::PgIdentifier(name);
        if (!fromTemplate.isEmpty())
            sql += " TEMPLATE " + zel::database::PgIdentifier(fromTemplate);
        admin.Exec(sql);
    }
    ~Database()
    {
        try {
            PgConnection admin(Settings(FServer, QStringLiteral("postgres")));
            admin.Exec("DROP DATABASE IF EXISTS " + zel::database::PgIdentifier(FName) + " WITH (FORCE)");
        } catch (const zel::database::DatabaseError& e) {
            qWarning("Cannot drop test database %s: %s", qPrintable(FName), qPrintable(e.Message()));
        }
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString Name() const { return FName; }
    // Settings of a connection as the owner, or as the given role.
    QString As(const QString& user = {}) const { return Settings(FServer, FName, user); }
    std::unique_ptr<PgConnection> Connect(const QString& user = {}) const
    {
        return std::make_unique<PgConnection>(As(user));
    }

private:
    QString FServer;
    QString FName;
};

inline void CreateRole(PgConnection& db, const QString& name)
{
    if (db.Value("SELECT 1 FROM pg_roles WHERE rolname = $1", {PgText(name)}))
        return;
    try {
        db.Exec("CREATE ROLE " + zel::database::PgIdentifier(name) + " LOGIN");
    } catch (const PgError& e) {
        // Another test binary made it in the meantime.
        if (e.SqlState() != QLatin1String("42710") && e.SqlState() != QLatin1String("23505"))
            throw;
    }
}

// A role that is no user of the service.
inline QString StrangerRole()
{
    return QStringLiteral("zel_stranger");
}

// A database holding the small demo, with the demo users' roles and the
// stranger's, to copy for each test (CREATE DATABASE ... TEMPLATE).
inline std::unique_ptr<Database> MakeDemoTemplate(const QString& server)
{
    auto database = std::make_unique<Database>(server, UniqueDatabaseName("zel_tpl_"));
    zel::database::CreateDemoRoles(database->As());
    {
        auto owner = database->Connect();
        CreateRole(*owner, StrangerRole());
    }
    zel::database::CreatePgDatabase(database->As());
    zel::database::FillPgDemoData(database->As(), zel::database::DemoOptions());
    return database;
}

// Runs a statement and gives the server's message when it is refused, an
// empty text when it runs.
inline QString Refusal(PgConnection& db, const QByteArray& sql, const std::vector<PgValue>& params = {})
{
    try {
        db.Exec(sql, params);
    } catch (const zel::database::DatabaseError& e) {
        return e.Message();
    }
    return {};
}

inline qint64 Int(const PgValue& value)
{
    return value ? value->toLongLong() : -1;
}

inline QString Text(const PgValue& value)
{
    return value ? QString::fromUtf8(*value) : QStringLiteral("<null>");
}

// Every row of the correction tables as text, to see that a refused call
// changed nothing.
inline QByteArray Snapshot(PgConnection& db)
{
    QByteArray all;
    for (const char* table : {"bq_session", "bq_calc_history", "bq_param", "bq_acquirer_admission",
                              "zel_temp_select"}) {
        const PgRows rows = db.Exec(QByteArray("SELECT t::text FROM krz_for53xx.") + table + " t ORDER BY 1");
        all += table;
        for (const auto& row : rows.rows)
            all += '\n' + row[0].value_or("null");
        all += '\n';
    }
    return all;
}

} // namespace pgtest
