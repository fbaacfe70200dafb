#pragma once
// The demo database a test works on, on the backend the run asks for: SQLite
// by default, the throw-away PostgreSQL server when ZEL_TEST_BACKEND is
// "postgresql" (ctest runs such tests a second time so, with the server's
// fixture). The same test code then checks both backends.
#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include "database/PgDatabase.h"
#include "database/ZelDatabase.h"
#include "platform/data/OraSession.h"
#include "tests/database/PgTestSupport.h"

namespace dbtest {

// The demo database of one test. SQLite: a folder of its own with the small
// demo database, as the console makes it on its first start. PostgreSQL: a
// database of its own on the server, copied from a demo database made once
// per test program, named by an address of the owner's role (the console
// switches to the user's role; a reader as the owner may change anything).
class DemoDatabase {
public:
    static bool OnServer() { return qEnvironmentVariable("ZEL_TEST_BACKEND") == QLatin1String("postgresql"); }

    // False with Error() when it cannot be made.
    bool Make()
    {
        try {
            if (!OnServer()) {
                FDir = std::make_unique<QTemporaryDir>();
                if (!FDir->isValid()) {
                    FError = QStringLiteral("no temporary folder");
                    return false;
                }
                zel::database::CreateDatabase(FDir->path());
                zel::database::FillDemoData(FDir->path(), zel::database::DemoScale::Small);
                return true;
            }
            static pgtest::Server server = pgtest::FindServer();
            if (!server.error.isEmpty() || !server.skipReason.isEmpty()) {
                FError = server.error + server.skipReason;
                return false;
            }
            static std::unique_ptr<pgtest::Database> demo;
            if (!demo) {
                demo = std::make_unique<pgtest::Database>(server.settings, pgtest::UniqueDatabaseName("zel_wdemo_"));
                zel::database::CreatePgDatabase(demo->As());
                zel::database::FillPgDemoData(demo->As(),
                                              zel::database::DemoOptions::ForScale(zel::database::DemoScale::Small));
                zel::database::CreateDemoRoles(demo->As());
            }
            FServerDb = std::make_unique<pgtest::Database>(server.settings, pgtest::UniqueDatabaseName("zel_w_"),
                                                           demo->Name());
            FAddress = server.Address(FServerDb->Name());
            return true;
        } catch (const zel::database::DatabaseError& error) {
            FError = error.Message();
            return false;
        }
    }
    // The folder, or the server database's address.
    QString Location() const { return FDir ? FDir->path() : FAddress; }
    // Points a session of the data-access layer at it (as the owner on a
    // server).
    void Attach(TOraSession& session) const
    {
        if (FDir) {
            session.SetServer(QDir(FDir->path()).filePath(zel::database::MainFileName()));
            return;
        }
        session.SetDriverName(QStringLiteral("QPSQL"));
        session.SetServer(FAddress);
    }
    // Connects a session as a demo user (a login): on SQLite the
    // connection's session user, on a server the user's own role.
    void ConnectAs(TOraSession& session, const QString& login) const
    {
        Attach(session);
        if (!FDir) {
            session.SetUsername(login);
            session.Connect();
            return;
        }
        session.Connect();
        QSqlDatabase db = session.Database();
        const std::optional<zel::database::User> user = zel::database::FindUser(db, login);
        zel::database::SetSessionUser(db, user ? std::optional<qint64>(user->id) : std::nullopt);
    }
    QString Error() const { return FError; }

private:
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<pgtest::Database> FServerDb;
    QString FAddress;
    QString FError;
};

} // namespace dbtest
