// Transactions and races of the correction package on a PostgreSQL server:
// two consoles that cancel the newest session, or calculate while another
// cancels, are serialised by the database; work not committed when the
// connection is lost leaves nothing.
#include "PgTestSupport.h"

#include <QDeadlineTimer>
#include <QThread>

#include <libpq-fe.h>

using namespace pgtest;

namespace {

// Sends a statement without waiting for its end.
bool Send(PgConnection& db, const char* sql)
{
    // PQsendQuery returns 1 once the statement is dispatched; the connection then stays busy, and
    // nothing else may be sent on it until Receive has drained all of its results.
    return PQsendQuery(db.Handle(), sql) == 1;
}

// Waits for the statement sent; the server's message when it failed.
QString Receive(PgConnection& db)
{
    QString error;
    // PQgetResult must be called until it returns null before the connection can take another
    // statement; this loop also blocks while the server still holds the statement back.
    while (PGresult* result = PQgetResult(db.Handle())) {
        // Only the first fatal error's primary message is kept. The result is an empty string when
        // every result succeeded, and the tests compare against that.
        if (PQresultStatus(result) == PGRES_FATAL_ERROR && error.isEmpty())
            error = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
        // Each PGresult is freed here, the failing ones included.
        PQclear(result);
    }
    return error;
}

// True once the backend of the connection waits for a lock.
bool WaitsForLock(PgConnection& observer, PgConnection& db)
{
    // Polls for up to 10 seconds, once every 20 ms. pg_stat_activity shows wait_event_type 'Lock'
    // while a backend is blocked on another transaction's lock.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // The query goes through the separate observer connection, because db is still busy with
        // the statement that was sent.
        if (Text(observer.Value("SELECT wait_event_type FROM pg_stat_activity WHERE pid = $1::integer",
                                {PgNumber(db.BackendPid())}))
            == QLatin1String("Lock"))
            return true;
        QThread::msleep(20);
    }
    return false;
}

} // namespace

class TestPgTransactions : public QObject {
    Q_OBJECT

    Server FServer;
    // The template is built once for the whole test case; init copies it into a fresh database for
    // each test, so one test's sessions never reach another.
    std::unique_ptr<Database> FTemplate;
    std::unique_ptr<Database> FDb;

private slots:
    void initTestCase()
    {
        PG_REQUIRE_SERVER(FServer);
        FTemplate = MakeDemoTemplate(FServer.settings);
    }
    void cleanupTestCase() { FTemplate.reset(); }
    void init()
    {
        // The database name comes from UniqueDatabaseName with a fixed prefix, and the database is
        // created from the template's name.
        if (FTemplate)
            FDb = std::make_unique<Database>(FServer.settings, UniqueDatabaseName("zel_t_"), FTemplate->Name());
    }
    void cleanup() { FDb.reset(); }

    // The race is run with each user going first. winnerName is the cancel_user_name expected to
    // remain, which is always the first user's.
    void cancellationRaceHasOneWinner_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("winnerName");
        QTest::newRow("admin first") << "admin" << "petrova" << "Администратор";
        QTest::newRow("petrova first") << "petrova" << "admin" << "Петрова А.С.";
    }
    void cancellationRaceHasOneWinner()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, winnerName);
        auto a = FDb->Connect(first);
        auto b = FDb->Connect(second);
        auto observer = FDb->Connect();
        a->Exec("BEGIN");
        b->Exec("BEGIN");
        // This call runs inside a's open transaction, so whatever it locks stays held until the
        // COMMIT further down.
        a->Exec("CALL krz_for53xx.bq_pack__cancel_bq_session(3)");
        QVERIFY(Send(*b, "CALL krz_for53xx.bq_pack__cancel_bq_session(3)"));
        // Proves that b really blocks on a's uncommitted cancellation rather than running
        // alongside it.
        QVERIFY2(WaitsForLock(*observer, *b), "the second cancellation did not wait for the first");
        a->Exec("COMMIT");
        // Once a commits, b's call resumes and fails with the server's message. The ROLLBACK after
        // it is needed because the failure leaves b's transaction aborted.
        QCOMPARE(Receive(*b), QStringLiteral("Сессия уже отменена"));
        b->Exec("ROLLBACK");

        QCOMPARE(Text(observer->Value("SELECT cancel_user_name FROM krz_for53xx.v_bq_session WHERE session_id = 3")),
                 winnerName);
        // Among the history rows of session 3 cancelled within the last minute there is only one
        // distinct f_i_o value.
        QCOMPARE(Int(observer->Value("SELECT COUNT(DISTINCT f_i_o) FROM krz_for53xx.bq_calc_history"
                                     " WHERE session_id = 3 AND once_cancel_date > localtimestamp - interval '1 minute'")),
                 qint64(1));
    }

    void calculationWaitsForACancellation()
    {
        auto admin = FDb->Connect(QStringLiteral("admin"));
        auto petrova = FDb->Connect(QStringLiteral("petrova"));
        auto observer = FDb->Connect();
        // The cancelled session's create_date is read before the cancellation, for the check on
        // previous_date below.
        const QByteArray cancelledSessionDate =
            *observer->Value("SELECT create_date FROM krz_for53xx.bq_session WHERE session_id = 3");
        admin->Exec("BEGIN");
        admin->Exec("CALL krz_for53xx.bq_pack__cancel_bq_session(3)");
        QVERIFY(Send(*petrova, "CALL krz_for53xx.bq_pack__add_bq_session(NULL)"));
        QVERIFY2(WaitsForLock(*observer, *petrova), "the calculation did not wait for the cancellation");
        admin->Exec("COMMIT");
        // An empty string means the calculation succeeded once the cancellation had committed.
        QCOMPARE(Receive(*petrova), QString());

        // The new session pays from what stands after the cancellation: none
        // of its corrections follows one of the cancelled session.
        QCOMPARE(Int(observer->Value("SELECT MAX(session_id) FROM krz_for53xx.bq_session")), qint64(4));
        // Zero rows of session 4 have previous_date equal to session 3's create_date, so none of
        // the new corrections chain onto the cancelled session.
        QCOMPARE(Int(observer->Value("SELECT COUNT(*) FROM krz_for53xx.bq_calc_history"
                                     " WHERE session_id = 4 AND previous_date = $1::timestamp",
                                     {cancelledSessionDate})),
                 qint64(0));
    }

    void twoCalculationsMakeTwoSessions()
    {
        auto admin = FDb->Connect(QStringLiteral("admin"));
        auto petrova = FDb->Connect(QStringLiteral("petrova"));
        auto observer = FDb->Connect();
        admin->Exec("BEGIN");
        // admin's calculation gets session 4 and keeps it uncommitted, so petrova's calculation
        // must wait on it.
        QCOMPARE(Int(admin->Value("CALL krz_for53xx.bq_pack__add_bq_session(NULL)")), qint64(4));
        QVERIFY(Send(*petrova, "CALL krz_for53xx.bq_pack__add_bq_session(NULL)"));
        QVERIFY(WaitsForLock(*observer, *petrova));
        admin->Exec("COMMIT");
        QCOMPARE(Receive(*petrova), QString());
        const PgRows sessions = observer->Exec(
            "SELECT session_id, create_user_name FROM krz_for53xx.bq_session WHERE session_id > 3 ORDER BY 1");
        // The two calculations made two sessions: 4 stamped with admin's name and 5 with
        // petrova's, none lost and none doubled.
        QCOMPARE(sessions.Size(), 2);
        QCOMPARE(Text(sessions.Value(0, "create_user_name")), QStringLiteral("Администратор"));
        QCOMPARE(Int(sessions.Value(1, "session_id")), qint64(5));
        QCOMPARE(Text(sessions.Value(1, "create_user_name")), QStringLiteral("Петрова А.С."));
    }

    void connectionLostBeforeCommitLeavesNothing()
    {
        auto admin = FDb->Connect(QStringLiteral("admin"));
        auto observer = FDb->Connect();
        const QByteArray before = Snapshot(*observer);
        admin->Exec("BEGIN");
        admin->Exec("CALL krz_for53xx.bq_pack__add_bq_session(NULL)");
        admin->Exec("CALL krz_for53xx.bq_pack__cancel_bq_session(4)");
        // The observer kills admin's backend while its transaction, holding a new session and its
        // cancellation, is still open.
        observer->Exec("SELECT pg_terminate_backend($1::integer)", {PgNumber(admin->BackendPid())});
        try {
            admin->Exec("COMMIT");
            QFAIL("COMMIT on a lost connection succeeded");
        } catch (const PgError& e) {
            // In PostgreSQL, SQLSTATE class 08 is a connection exception and 57P01 is
            // admin_shutdown, the code a terminated backend reports. The failure message shows the
            // actual state.
            QVERIFY2(e.SqlState().startsWith(QLatin1String("08")) || e.SqlState() == QLatin1String("57P01"),
                     qPrintable(e.SqlState() + QLatin1Char(' ') + e.Message()));
        }
        // The snapshot taken before BEGIN must equal the one taken after, so nothing of the lost
        // transaction was kept.
        QCOMPARE(Snapshot(*observer), before);
        // A new connection goes on where the lost one left nothing.
        auto again = FDb->Connect(QStringLiteral("admin"));
        // The lost session 4 never committed, so the next calculation gets number 4 again.
        QCOMPARE(Int(again->Value("CALL krz_for53xx.bq_pack__add_bq_session(NULL)")), qint64(4));
    }
};

QTEST_GUILESS_MAIN(TestPgTransactions)
#include "test_pg_transactions.moc"
