// The session: connecting, the default session, commit against rollback
// (seen through a connection of the test's own), a database locked by
// another connection, write-ahead logging on every file.
#include <QElapsedTimer>
#include <QtTest>

#include <memory>

#include "platform/data/OraQuery.h"
#include "platform/data/OraStoredProc.h"
#include "test_data_fixture.h"

// Each test builds its own fixture and session locally, so the class has no init or cleanup.
class TestDataSession : public QObject {
    Q_OBJECT
private slots:
    void connectRefusals_data();
    void connectRefusals();
    void beforeConnectAndDataSets();
    void defaultSession();
    void commitOrRollback_data();
    void commitOrRollback();
    void disconnectRollsBack();
    void lockedDatabase();
    void failedStatementLeavesNoPartialRows();
    void everyFileInWriteAheadLogging();
    void cursorStillFetchingDoesNotBlockWrites();
    void commitAndRollbackWhileACursorFetches();
    void newQuerySeesWhatOthersCommittedWhileACursorFetches();

public:
    // Bound as the session's BeforeConnect. It counts the calls and keeps the sender, so a test
    // can check that the event fired once and came from the session.
    void Connecting(QObject* sender)
    {
        ++FConnects;
        FConnectSender = sender;
    }

private:
    int FConnects = 0;
    QObject* FConnectSender = nullptr;
};

void TestDataSession::connectRefusals_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("text");
    // An empty server and a path in a missing folder are each refused with their own text.
    QTest::newRow("no server") << "" << "no server is given";
    QTest::newRow("missing file") << "/nonexistent/folder/main.sqlite" << "does not exist";
}

void TestDataSession::connectRefusals()
{
    QFETCH(QString, server);
    QFETCH(QString, text);
    TOraSession session;
    session.SetName("MainSession");
    session.SetServer(server);
    const QString message = MessageOf<EOraError>([&] { session.Connect(); });
    QVERIFY2(message.contains(text), qPrintable(message));
    // A refused connect leaves the session disconnected.
    QVERIFY(!session.Connected());
    // A missing file is not made by connecting.
    if (!server.isEmpty())
        QVERIFY(!QFile::exists(server));
}

void TestDataSession::beforeConnectAndDataSets()
{
    TDataFixture fixture;
    // NewSession hands the session to the caller. Here unique_ptr frees it, while defaultSession
    // deletes it by hand.
    std::unique_ptr<TOraSession> session(fixture.NewSession());
    session->SetName("MainSession");
    session->BeforeConnect = MethodOf(this, &TestDataSession::Connecting);
    TOraQuery a, b;
    a.SetName("OraQuery1");
    b.SetName("OraQuery2");
    a.SetSession(session.get());
    b.SetSession(session.get());
    // SetSession registers each query with the session, in order, so index 1 is the second one
    // set: b.
    QCOMPARE(session->DataSetCount(), 2);
    QCOMPARE(static_cast<TOraDataSet*>(session->DataSets(1)), static_cast<TOraDataSet*>(&b));
    a.SetSQLText("select * from ZS.V_ITEMS");
    a.Open(); // opening connects
    QVERIFY(session->Connected());
    // The first Open fires BeforeConnect once, with the session as sender.
    QCOMPARE(FConnects, 1);
    QCOMPARE(FConnectSender, static_cast<QObject*>(session.get()));
    b.SetSQLText("select * from ZS.V_ITEMS");
    b.Open();
    // b opens on a session that is already connected, so BeforeConnect does not fire again.
    QCOMPARE(FConnects, 1);
    // Disconnecting closes what uses the session.
    session->Disconnect();
    QVERIFY(!a.Active());
    QVERIFY(!b.Active());
    b.SetSession(nullptr);
    // SetSession(nullptr) takes b off the session's list.
    QCOMPARE(session->DataSetCount(), 1);
    // A freed session leaves its data sets without one.
    session.reset();
    // Freeing the session clears the pointer a held to it.
    QVERIFY(!a.Session());
}

void TestDataSession::defaultSession()
{
    TDataFixture fixture;
    TOraQuery q;
    q.SetName("q");
    q.SetSQLText("select count(*) as N from ZS.V_ITEMS");
    // With no session of its own and no default, Open throws EDatabaseError. The message starts
    // with the query's name.
    QCOMPARE(MessageOf<EDatabaseError>([&] { q.Open(); }),
             QStringLiteral("q: No session is assigned and there is no default session"));
    auto* session = fixture.NewSession();
    SetDefaultSession(session);
    QCOMPARE(DefaultSession(), session);
    q.Open();
    // The fixture's V_ITEMS has 6 rows. The query found them through the default session.
    QCOMPARE(q.FieldByName("N")->AsInteger(), 6);
    QCOMPARE(q.UsedSession(), session);
    delete session;
    // Deleting the default session clears DefaultSession and closes the query that was using it.
    QVERIFY(!DefaultSession());
    QVERIFY(!q.Active());
}

void TestDataSession::commitOrRollback_data()
{
    QTest::addColumn<bool>("commit");
    QTest::addColumn<int>("rows");
    QTest::newRow("commit") << true << 1;
    QTest::newRow("rollback") << false << 0;
}

void TestDataSession::commitOrRollback()
{
    QFETCH(bool, commit);
    QFETCH(int, rows);
    TDataFixture fixture;
    std::unique_ptr<TOraSession> session(fixture.NewSession());
    TOraQuery insert;
    insert.SetSession(session.get());
    insert.SetSQLText("insert into ZS.SESSIONS(NOTE) values(:NOTE)");
    insert.ParamByName("NOTE")->SetAsString("n");
    // No transaction exists until the first write. ExecSQL starts one implicitly.
    QVERIFY(!session->InTransaction());
    insert.ExecSQL();
    QCOMPARE(insert.RowsAffected(), 1);
    QVERIFY(session->InTransaction());
    TCheckConnection check(fixture.SchemaFile());
    // The check connection is separate and sees nothing before the commit.
    QCOMPARE(check.Scalar("select count(*) from SESSIONS").toInt(), 0);
    // Our own session sees its change before the commit.
    TOraQuery count;
    count.SetSession(session.get());
    count.SetSQLText("select count(*) as N from ZS.SESSIONS");
    count.Open();
    QCOMPARE(count.FieldByName("N")->AsInteger(), 1);
    count.Close();
    // Commit leaves 1 row for the check connection, rollback leaves 0.
    commit ? session->Commit() : session->Rollback();
    QVERIFY(!session->InTransaction());
    QCOMPARE(check.Scalar("select count(*) from SESSIONS").toInt(), rows);
}

void TestDataSession::disconnectRollsBack()
{
    TDataFixture fixture;
    std::unique_ptr<TOraSession> session(fixture.NewSession());
    TOraQuery insert;
    insert.SetSession(session.get());
    insert.SetSQLText("insert into ZS.SESSIONS(NOTE) values('x')");
    insert.ExecSQL();
    // Disconnecting with a transaction open discards the insert.
    session->Disconnect();
    TCheckConnection check(fixture.SchemaFile());
    QCOMPARE(check.Scalar("select count(*) from SESSIONS").toInt(), 0);
}

void TestDataSession::lockedDatabase()
{
    TDataFixture fixture;
    std::unique_ptr<TOraSession> session(fixture.NewSession(200));
    session->Connect(); // WAL is on from here
    TCheckConnection other(fixture.SchemaFile());
    // The other connection takes the write lock on the schema file and keeps it by writing without
    // committing.
    QVERIFY(other.Exec("BEGIN IMMEDIATE"));
    QVERIFY(other.Exec("INSERT INTO LOG VALUES(1, 'other')"));

    TOraStoredProc proc;
    proc.SetName("ospAddBQSession");
    proc.SetSession(session.get());
    proc.SetSQL({ "begin", "  ZS.PK.ADD_SESSION(:P_NOTE, :P_SESSION_ID);", "end;" });
    proc.ParamByName("P_NOTE")->SetAsString("blocked");
    QElapsedTimer timer;
    timer.start();
    try {
        // The call writes to the schema file that the other connection has locked, so it must fail
        // with EDatabaseLocked rather than a plain EOraError.
        proc.ExecProc();
        QFAIL("the locked database was written");
    } catch (const EDatabaseLocked& e) {
        QVERIFY2(e.Message().startsWith(QLatin1String("ospAddBQSession: ")), qPrintable(e.Message()));
        // The file the other connection holds, not the session's main file.
        QVERIFY2(e.Message().contains(fixture.SchemaFile()), qPrintable(e.Message()));
        QVERIFY2(!e.Message().contains(fixture.MainFile()), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(QLatin1String("locked by another connection")), qPrintable(e.Message()));
        QCOMPARE(e.DatabaseText(), QStringLiteral("database is locked"));
        QCOMPARE(e.ErrorCode(), 5);
    }
    // At least 150 ms passed, so the call waited for the lock before giving up.
    QVERIFY(timer.elapsed() >= 150);
    // The failed call leaves no transaction open on the session.
    QVERIFY(!session->InTransaction());
    QVERIFY(other.Exec("ROLLBACK"));

    // Nothing was written; once the lock is gone the same call goes through.
    TCheckConnection check(fixture.SchemaFile());
    QCOMPARE(check.Scalar("select count(*) from SESSIONS").toInt(), 0);
    // With the other connection rolled back, the same object's call now writes. After the commit,
    // the check connection counts 1 row.
    proc.ExecProc();
    session->Commit();
    QCOMPARE(check.Scalar("select count(*) from SESSIONS").toInt(), 1);
}

void TestDataSession::failedStatementLeavesNoPartialRows()
{
    TDataFixture fixture;
    RunOnFile(fixture.SchemaFile(), { "CREATE TABLE U(ID INTEGER PRIMARY KEY)", "INSERT INTO U VALUES(3)" });
    std::unique_ptr<TOraSession> session(fixture.NewSession());
    TOraQuery insert;
    insert.SetSession(session.get());
    insert.SetSQLText("insert into ZS.U(ID) values(1)");
    // The row 1 stays in the session's open transaction.
    insert.ExecSQL();
    // 2 goes in before 3 collides: the statement as a whole is undone.
    insert.SetSQLText("insert into ZS.U(ID) select 2 union all select 3");
    // 2 and 3 are inserted by one statement. 3 collides with the existing key, so the exception is
    // thrown.
    QVERIFY_THROWS_EXCEPTION(EOraError, insert.ExecSQL());
    session->Commit();
    TCheckConnection check(fixture.SchemaFile());
    // The commit keeps 1 from the first statement and the pre-existing 3. The 2 from the failed
    // statement is not there.
    QCOMPARE(check.Scalar("select group_concat(ID, ',') from (select ID from U order by ID)").toString(),
             QStringLiteral("1,3"));
}

void TestDataSession::everyFileInWriteAheadLogging()
{
    TDataFixture fixture;
    std::unique_ptr<TOraSession> session(fixture.NewSession());
    session->Connect();
    // This fixture has one schema, ZS.
    QCOMPARE(session->Schemas(), QStringList { "ZS" });
    TCheckConnection main(fixture.MainFile());
    TCheckConnection schema(fixture.SchemaFile());
    // Both the main file and the schema file report wal after a single Connect, each through a
    // connection of its own.
    QCOMPARE(main.Scalar("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
    QCOMPARE(schema.Scalar("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
}

void TestDataSession::cursorStillFetchingDoesNotBlockWrites()
{
    TDataFixture fixture;
    std::unique_ptr<TOraSession> session(fixture.NewSession(200));
    TOraQuery items;
    items.SetSession(session.get());
    // Two rows per fetch against six items, so the cursor is still open after Open.
    items.SetFetchRows(2);
    items.SetSQLText("select * from ZS.V_ITEMS");
    items.Open();
    QVERIFY(items.CanFetchMore()); // a read snapshot is held
    {
        TCheckConnection other(fixture.SchemaFile());
        // The other connection commits at once. In WAL mode, a read that began before this commit
        // cannot be turned into a write, so the session's next write depends on the cursor's read
        // being finished.
        QVERIFY(other.Exec("INSERT INTO LOG VALUES(9, 'meanwhile')"));
    }
    TOraStoredProc proc;
    proc.SetSession(session.get());
    proc.SetSQLText("begin ZS.PK.ADD_SESSION('after', :ID); end;");
    proc.ExecProc();
    // The write went through and got the first id in the empty SESSIONS.
    QCOMPARE(proc.ParamByName("ID")->AsInteger(), 1);
    // The cursor gave its rows before letting go.
    QCOMPARE(items.RecordCount(), 6);
    session->Commit();
}

void TestDataSession::commitAndRollbackWhileACursorFetches()
{
    TDataFixture fixture;
    std::unique_ptr<TOraSession> session(fixture.NewSession());
    TOraQuery items;
    items.SetSession(session.get());
    items.SetFetchRows(2);
    // Fetching two rows at a time keeps the cursor open across the commit and the rollback below.
    items.SetSQLText("select * from ZS.V_ITEMS order by ID");
    items.Open();
    TOraQuery insert;
    insert.SetSession(session.get());
    insert.SetSQLText("insert into ZS.LOG values(1, 'a')");
    insert.ExecSQL();
    session->Commit();
    // This second insert is rolled back, so LOG ends with the one committed row.
    insert.ExecSQL();
    session->Rollback();
    // The cursor goes on where it was.
    QVERIFY(items.CanFetchMore());
    QCOMPARE(items.RecordCount(), 6);
    items.Last();
    // All six items are still there after the commit and the rollback, with the last ID 6.
    QCOMPARE(items.FieldByName("ID")->AsInteger(), 6);
    TCheckConnection check(fixture.SchemaFile());
    QCOMPARE(check.Scalar("select count(*) from LOG").toInt(), 1);
}

// A list still being read must not make a second list, opened later on the
// same session, show the database as it was when the first one opened.
void TestDataSession::newQuerySeesWhatOthersCommittedWhileACursorFetches()
{
    TDataFixture fixture;
    std::unique_ptr<TOraSession> session(fixture.NewSession());
    TOraQuery items;
    items.SetSession(session.get());
    items.SetFetchRows(2);
    items.SetSQLText("select * from ZS.V_ITEMS order by ID");
    items.Open();
    QVERIFY(items.CanFetchMore());
    // A second query on the same session, opened while items is still open.
    TOraQuery log;
    log.SetSession(session.get());
    log.SetSQLText("select * from ZS.LOG");
    log.Open();
    QCOMPARE(log.RecordCount(), 0);
    {
        TCheckConnection other(fixture.SchemaFile());
        QVERIFY(other.Exec("INSERT INTO LOG VALUES(9, 'meanwhile')"));
    }
    // Refresh must see the other connection's commit. It would still show 0 rows if the session's
    // reads stayed on the snapshot taken when items opened.
    log.Refresh();
    QCOMPARE(log.RecordCount(), 1);
    // The first list kept every row it had to give.
    QCOMPARE(items.RecordCount(), 6);
    items.Last();
    // The first list still reaches its last row, ID 6.
    QCOMPARE(items.FieldByName("ID")->AsInteger(), 6);
}

QTEST_GUILESS_MAIN(TestDataSession)
#include "test_data_session.moc"
