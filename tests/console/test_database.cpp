// The console's database session: the correction database of a folder,
// made with demo data on first start, and the faults a user can meet.
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "ConsoleCalls.h"
#include "console/ConsoleDatabase.h"
#include "database/ZelDatabase.h"
#include "platform/data/OraSession.h"
#include "platform/data/OraStoredProc.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Runs a calculation and commits it, as the main window does; the new session.
qint64 Calculate(TConsoleDatabase& database)
{
    // Builds the call on the console's own session, so the new row carries whatever user that
    // console has set; the commit before returning lets the other console's cancellation and the
    // direct file check further down see the row.
    TOraStoredProc proc;
    proc.SetSession(database.Session());
    proc.SetSQL({ QStringLiteral("begin"), QStringLiteral("  krz_for53xx.BQ_PACK.ADD_BQ_SESSION(:P_SESSION_ID);"),
        QStringLiteral("end;") });
    // Marked as an output parameter so that ExecProc fills it; AsLargeInt then reads back the id
    // the package produced.
    proc.ParamByName(QStringLiteral("P_SESSION_ID"))->SetParamType(ptOutput);
    proc.ExecProc();
    database.Session()->Commit();
    return proc.ParamByName(QStringLiteral("P_SESSION_ID"))->AsLargeInt();
}

// Same block shape as Calculate, but here the session id goes in as input, and the commit makes
// the cancellation visible to the file check.
void CancelSession(TConsoleDatabase& database, qint64 session)
{
    TOraStoredProc proc;
    proc.SetSession(database.Session());
    proc.SetSQL({ QStringLiteral("begin"), QStringLiteral("  krz_for53xx.BQ_PACK.CANCEL_BQ_SESSION(:P_SESSION_ID);"),
        QStringLiteral("end;") });
    proc.ParamByName(QStringLiteral("P_SESSION_ID"))->SetAsLargeInt(session);
    proc.ExecProc();
    database.Session()->Commit();
}

} // namespace

// Each slot opens a fresh folder under a QTemporaryDir, so no test sees another's database.
class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    void firstStartCreatesTheDemoDatabase()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The "demo" subfolder does not exist yet; passing true to Open is what allows it to be
        // built, while later opens pass false and must find the existing files.
        const QString folder = dir.filePath(QStringLiteral("demo"));
        {
            // Kept in an inner block so this console is destroyed before the second one opens the
            // same folder.
            TConsoleDatabase database;
            QVERIFY2(database.Open(folder, true), qPrintable(database.ErrorText()));
            QVERIFY(database.Created());
            QVERIFY(database.IsOpen());
            TOraSession* session = database.Session();
            QVERIFY(session);
            QVERIFY(session->Connected());
            // The schema name and a non-empty session view together show the demo data was filled
            // in, not just an empty file made.
            QVERIFY(session->Schemas().contains(QStringLiteral("krz_for53xx")));
            QSqlQuery query(session->Database());
            QVERIFY(query.exec(QStringLiteral("select count(*) from krz_for53xx.v_bq_session")));
            QVERIFY(query.next());
            QVERIFY(query.value(0).toInt() > 0);
        }
        // The next start finds it.
        TConsoleDatabase again;
        // With false the folder must already hold a database; Created stays false because nothing
        // was built.
        QVERIFY2(again.Open(folder, false), qPrintable(again.ErrorText()));
        QVERIFY(!again.Created());
        // After Close, Session returns null, so callers must check it rather than keep an old
        // pointer.
        again.Close();
        QVERIFY(!again.IsOpen());
        QCOMPARE(again.Session(), static_cast<TOraSession*>(nullptr));
    }

    // Two consoles on one database, each as its own user: each calculation
    // and cancellation is stamped with the name of the console that made
    // it, and each console is held to its own user's right.
    void twoConsolesWorkAsTheirOwnUsers()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("demo"));
        TConsoleDatabase admin;
        // Only the first console may create the database; the second opens the same folder with
        // false, giving two connections to one file.
        QVERIFY2(admin.Open(folder, true), qPrintable(admin.ErrorText()));
        TConsoleDatabase petrova;
        QVERIFY2(petrova.Open(folder, false), qPrintable(petrova.ErrorText()));
        // Before SetUser no user is set and CanService reports 0.
        QVERIFY(!admin.User());
        QCOMPARE(CanService(admin), 0); // nobody logged in yet

        QVERIFY2(admin.SetUser(QStringLiteral("admin")), qPrintable(admin.ErrorText()));
        QVERIFY2(petrova.SetUser(QStringLiteral("Петрова А.С.")), qPrintable(petrova.ErrorText()));
        QCOMPARE(CanService(admin), 1);
        QCOMPARE(CanService(petrova), 1);

        // Made by admin, cancelled by petrova, so the two stamps on one row must differ.
        const qint64 made = Calculate(admin);
        QVERIFY(made > 0);
        CancelSession(petrova, made);
        // A reconnect of the session names its user again.
        admin.Session()->Disconnect();
        admin.Session()->Connect();
        // Ids come out consecutive (made + 1), which the file query below relies on to find both
        // rows in order.
        const qint64 again = Calculate(admin);
        QCOMPARE(again, made + 1);

        // A separate named SQLite connection reads the file directly, bypassing both consoles, so
        // the stamps are checked as stored.
        QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        check.setDatabaseName(QDir(folder).filePath(QStringLiteral("krz_for53xx.sqlite")));
        QVERIFY(check.open());
        {
            QSqlQuery q(check);
            QVERIFY(q.exec(QStringLiteral("SELECT session_id, create_user_name, cancel_user_name FROM bq_session "
                                          "WHERE session_id >= %1 ORDER BY session_id").arg(made)));
            QVERIFY(q.next());
            // The create stamp is the user's display name, not the login passed to SetUser.
            QCOMPARE(q.value(1).toString(), QStringLiteral("Администратор"));
            QCOMPARE(q.value(2).toString(), QStringLiteral("Петрова А.С."));
            QVERIFY(q.next());
            QCOMPARE(q.value(1).toString(), QStringLiteral("Администратор"));
            // The second session was never cancelled, so its cancel column is NULL.
            QVERIFY(q.value(2).isNull());
        }
        // Close, drop the last handle, then removeDatabase; removing a connection still held by a
        // QSqlDatabase makes Qt warn that it is in use.
        check.close();
        check = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));

        // The demo user without the right: the service is not for him, and
        // the package refuses his calculation.
        QVERIFY(petrova.SetUser(QStringLiteral("SIDOROV")));
        // The name is given in upper case, yet the login read at the end is "sidorov", so lookup
        // ignores case.
        QCOMPARE(CanService(petrova), 0);
        TOraStoredProc proc;
        proc.SetSession(petrova.Session());
        proc.SetSQL({ QStringLiteral("begin"), QStringLiteral("  krz_for53xx.BQ_PACK.ADD_BQ_SESSION(:P_SESSION_ID);"),
            QStringLiteral("end;") });
        proc.ParamByName(QStringLiteral("P_SESSION_ID"))->SetParamType(ptOutput);
        // ExecProc must throw here; QFAIL is reached only if it does not.
        try {
            proc.ExecProc();
            QFAIL("the calculation of a user without the right went through");
        } catch (const std::exception& error) {
            QVERIFY2(ExceptionMessage(error).contains(QStringLiteral("Нет права на сервис корректировки бонусов")),
                qPrintable(ExceptionMessage(error)));
        }
        // Rolls back the failed call's transaction so petrova's session is left clean; admin's
        // right is unaffected, as the next check shows.
        petrova.Session()->Rollback();
        QCOMPARE(CanService(admin), 1);

        // An unknown name is refused and the user stays.
        QVERIFY(!petrova.SetUser(QStringLiteral("nobody")));
        // A refused name is quoted in the error text and the previous user is kept.
        QVERIFY2(petrova.ErrorText().contains(QStringLiteral("\"nobody\"")), qPrintable(petrova.ErrorText()));
        QCOMPARE(petrova.User()->login, QStringLiteral("sidorov"));
    }

    void faultsAreExplained_data()
    {
        // Each row gives a setup key and a fragment the error text must contain.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing folder") << QStringLiteral("missing") << QStringLiteral("Папка базы данных не найдена: ");
        QTest::newRow("a file, not a folder") << QStringLiteral("file") << QStringLiteral(" не является папкой");
        QTest::newRow("foreign main file") << QStringLiteral("foreign") << QStringLiteral("Не удалось открыть базу данных ");
        // Made before the session user moved to the connection: it would
        // stamp whoever the file says.
        QTest::newRow("earlier layout") << QStringLiteral("earlier") << QStringLiteral("layout 1, this one needs 3");
    }

    void faultsAreExplained()
    {
        QFETCH(QString, setup);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Left absent for "missing"; the other setups put something at or under this path.
        QString folder = dir.filePath(QStringLiteral("db"));
        if (setup == QLatin1String("file")) {
            // Opening for writing creates an empty file where a folder is expected.
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (setup == QLatin1String("earlier")) {
            // A real database is built first, then its user_version is set to 1 so the layout
            // check refuses it while the rest looks valid.
            zel::database::CreateDatabase(folder);
            QSqlDatabase schema = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
            schema.setDatabaseName(QDir(folder).filePath(QStringLiteral("krz_for53xx.sqlite")));
            QVERIFY(schema.open());
            QSqlQuery(schema).exec(QStringLiteral("PRAGMA user_version = 1"));
            schema.close();
            schema = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("earlier"));
        } else if (setup == QLatin1String("foreign")) {
            // The folder exists, but its main file holds plain text instead of a database.
            QVERIFY(QDir().mkpath(folder));
            QFile file(QDir(folder).filePath(TConsoleDatabase::DatabaseFileName()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("this is not a database, and it stays as it is");
        }
        TConsoleDatabase database;
        // Every setup opens with false, so nothing may be created to get past the fault.
        QVERIFY(!database.Open(folder, false));
        QVERIFY2(database.ErrorText().contains(error), qPrintable(database.ErrorText()));
        QVERIFY(!database.IsOpen());
        QCOMPARE(database.Session(), static_cast<TOraSession*>(nullptr));
        // The foreign file must be byte-for-byte unchanged: a failed Open may not overwrite what
        // it cannot read.
        if (setup == QLatin1String("foreign")) {
            QFile file(QDir(folder).filePath(TConsoleDatabase::DatabaseFileName()));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("this is not a database, and it stays as it is"));
        }
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
