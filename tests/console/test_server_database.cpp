// The console on a PostgreSQL server: the address names the server, each
// user works as their own role (choosing another user connects again as that
// role), the rights come from the role, a password is asked for when the
// server wants one and kept nowhere, and the faults a user meets read
// clearly.
#include <QSqlQuery>
#include <QUrl>
#include <QtTest>

#include "../database/PgTestSupport.h"
#include "ConsoleCalls.h"
#include "console/ConsoleDatabase.h"
#include "platform/data/OraErrors.h"
#include "platform/data/OraSession.h"
#include "platform/data/OraStoredProc.h"
#include "platform/rtl/Exceptions.h"

using namespace pgtest;

namespace {

const QString PasswordRole = QStringLiteral("zel_pw_console");
const QString Password = QStringLiteral("s3cret-Пароль");

QString SessionRole(TConsoleDatabase& database)
{
    QSqlQuery query(database.Session()->Database());
    return query.exec(QStringLiteral("SELECT session_user")) && query.next() ? query.value(0).toString() : QString();
}

} // namespace

class TestServerDatabase : public QObject {
    Q_OBJECT
    Server FServer;
    std::unique_ptr<Database> FDb;

    // The console's address of the test database, as role.
    QString Address(const QString& role) const { return FServer.Address(FDb->Name(), role); }

private slots:
    void initTestCase()
    {
        PG_REQUIRE_SERVER(FServer);
        FDb = std::make_unique<Database>(FServer.settings, UniqueDatabaseName("zel_console_"));
        zel::database::CreatePgDatabase(FDb->As());
        zel::database::DemoOptions demo;
        demo.today = QDate(2027, 3, 30);
        zel::database::FillPgDemoData(FDb->As(), demo);
        zel::database::CreateDemoRoles(FDb->As());
        // Members of zel_pw_users must give their password (scripts/pg-server.sh).
        auto owner = FDb->Connect();
        CreateRole(*owner, PasswordRole);
        CreateRole(*owner, QStringLiteral("zel_pw_users"));
        owner->Exec("GRANT zel_pw_users TO " + zel::database::PgIdentifier(PasswordRole));
        owner->Exec("ALTER ROLE " + zel::database::PgIdentifier(PasswordRole) + " PASSWORD "
            + "'" + Password.toUtf8() + "'");
        owner->Exec("GRANT CONNECT ON DATABASE " + zel::database::PgIdentifier(FDb->Name()) + " TO "
            + zel::database::PgIdentifier(PasswordRole));
    }
    void cleanupTestCase() { FDb.reset(); }

    void theAddressRoleIsTheUser()
    {
        TConsoleDatabase database;
        QVERIFY2(database.Open(Address(QStringLiteral("petrova")), false), qPrintable(database.ErrorText()));
        QVERIFY(database.IsServer());
        QCOMPARE(database.ConnectedRole(), QStringLiteral("petrova"));
        QVERIFY(database.SetUser(database.ConnectedRole()));
        QCOMPARE(database.User()->login, QStringLiteral("petrova"));
        QCOMPARE(CanService(database), 1);
    }

    // Choosing another user connects again as that user's role, on the same
    // session object the modules hold; the rights follow the role.
    void choosingAUserConnectsAsTheirRole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("canService");
        QTest::newRow("login") << QStringLiteral("admin") << QStringLiteral("admin") << 1;
        QTest::newRow("login in other case") << QStringLiteral("PETROVA") << QStringLiteral("petrova") << 1;
        QTest::newRow("without the right") << QStringLiteral("sidorov") << QStringLiteral("sidorov") << 0;
    }
    void choosingAUserConnectsAsTheirRole()
    {
        QFETCH(QString, name);
        QFETCH(QString, role);
        QFETCH(int, canService);
        TConsoleDatabase database;
        QVERIFY2(database.Open(Address(QStringLiteral("admin")), false), qPrintable(database.ErrorText()));
        TOraSession* session = database.Session();
        QVERIFY2(database.SetUser(name), qPrintable(database.ErrorText()));
        QCOMPARE(database.Session(), session);
        QCOMPARE(SessionRole(database), role);
        QCOMPARE(database.User()->login, role);
        QCOMPARE(CanService(database), canService);
    }

    // A role the users table does not know is no user: refused, and the
    // session stays with the user chosen before.
    void aStrangerIsRefused()
    {
        auto owner = FDb->Connect();
        CreateRole(*owner, StrangerRole());
        TConsoleDatabase database;
        QVERIFY(database.Open(Address(QStringLiteral("admin")), false));
        QVERIFY(database.SetUser(QStringLiteral("admin")));
        QVERIFY(!database.SetUser(StrangerRole()));
        QVERIFY(database.ErrorText().contains(StrangerRole()));
        QCOMPARE(database.User()->login, QStringLiteral("admin"));
        QCOMPARE(SessionRole(database), QStringLiteral("admin"));
    }

    // The server wants a password: the prompt is asked until it is right,
    // and the password shows nowhere.
    void passwordIsAskedFor_data()
    {
        QTest::addColumn<QStringList>("answers"); // "<cancel>" cancels
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("asked");
        QTest::newRow("right at once") << QStringList { Password } << true << 1;
        QTest::newRow("wrong, then right") << QStringList { QStringLiteral("wrong"), Password } << true << 2;
        QTest::newRow("cancelled") << QStringList { QStringLiteral("<cancel>") } << false << 1;
        QTest::newRow("wrong four times")
            << QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d") }
            << false << 3;
    }
    void passwordIsAskedFor()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, opens);
        QFETCH(int, asked);
        TConsoleDatabase database;
        int calls = 0;
        database.PasswordPrompt = [&](const QString& role) -> std::optional<QString> {
            [&] { QCOMPARE(role, PasswordRole); }();
            const QString answer = answers.value(calls++, QStringLiteral("<cancel>"));
            if (answer == QLatin1String("<cancel>"))
                return std::nullopt;
            return answer;
        };
        QCOMPARE(database.Open(Address(PasswordRole), false), opens);
        QCOMPARE(calls, asked);
        QVERIFY(!database.ErrorText().contains(Password));
        QVERIFY(!database.DisplayName().contains(Password));
        if (opens)
            QCOMPARE(SessionRole(database), PasswordRole);
        else
            QVERIFY(database.ErrorText().startsWith(QStringLiteral("Не удалось подключиться к серверу")));
    }

    // A password in the address itself is used but never shown.
    void passwordInTheAddressIsNotShown()
    {
        const QString address = QStringLiteral("postgresql://%1:%2@%3:%4/%5")
                                    .arg(PasswordRole, QString::fromUtf8(QUrl::toPercentEncoding(Password)),
                                        FServer.host, FServer.port, FDb->Name());
        TConsoleDatabase database;
        QVERIFY2(database.Open(address, false), qPrintable(database.ErrorText()));
        QVERIFY(!database.DisplayName().contains(QStringLiteral("s3cret")));
        QVERIFY(database.DisplayName().contains(FDb->Name()));
    }

    // The server ends the connection: the next call says so and the session
    // stays lost; the console connects again as the same user and goes on.
    void lostConnectionIsMadeAgain()
    {
        TConsoleDatabase database;
        QVERIFY2(database.Open(Address(QStringLiteral("admin")), false), qPrintable(database.ErrorText()));
        QVERIFY(database.SetUser(QStringLiteral("petrova")));
        QVERIFY(database.Reconnect()); // nothing lost: nothing to do
        const int pid = [&] {
            QSqlQuery query(database.Session()->Database());
            return query.exec(QStringLiteral("SELECT pg_backend_pid()")) && query.next() ? query.value(0).toInt() : 0;
        }();
        QVERIFY(pid > 0);
        auto owner = FDb->Connect();
        owner->Exec("SELECT pg_terminate_backend($1::integer)", { PgNumber(pid) });
        bool lost = false;
        try {
            CanService(database);
        } catch (const EConnectionLost&) {
            lost = true;
        }
        QVERIFY(lost);
        QVERIFY(database.Session()->ConnectionLost());
        QVERIFY2(database.Reconnect(), qPrintable(database.ErrorText()));
        QVERIFY(!database.Session()->ConnectionLost());
        QCOMPARE(SessionRole(database), QStringLiteral("petrova"));
        QCOMPARE(CanService(database), 1);
    }

    void faultsReadClearly_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("start");
        QTest::newRow("no such database") << QStringLiteral("postgresql://admin@%1:%2/zel_no_such_db")
                                          << QStringLiteral("Не удалось подключиться к серверу");
        QTest::newRow("no server on the port") << QStringLiteral("postgresql://admin@%1:1/postgres")
                                               << QStringLiteral("Не удалось подключиться к серверу");
        QTest::newRow("database without the schema")
            << QStringLiteral("postgresql://zel_pg_admin@%1:%2/postgres") << QStringLiteral("В базе данных");
    }
    void faultsReadClearly()
    {
        QFETCH(QString, address);
        QFETCH(QString, start);
        address = address.contains(QStringLiteral("%2")) ? address.arg(FServer.host, FServer.port)
                                                         : address.arg(FServer.host);
        TConsoleDatabase database;
        QVERIFY(!database.Open(address, false));
        QVERIFY2(database.ErrorText().startsWith(start), qPrintable(database.ErrorText()));
        QVERIFY(!database.IsOpen());
        QVERIFY(!database.Session());
    }
};

QTEST_MAIN(TestServerDatabase)
#include "test_server_database.moc"
