// Procedure calls through the view-and-trigger convention: IN and OUT
// parameters, functions, positional package calls, errors raised by the
// procedure leaving nothing behind, a missing procedure named.
#include <QtTest>

#include <memory>

#include "platform/data/OraPackage.h"
#include "platform/data/OraStoredProc.h"
#include "test_data_fixture.h"

// Each test gets a fresh fixture and session from init. The procedures the tests call behave as
// follows: ZS.PK.ADD_SESSION inserts a SESSIONS row and returns its id, and raises "note must not
// be BAD" when the note is BAD. ZS.PK.GET_COUNT returns a count that ADD_SESSION raises and LOG
// leaves alone. ZS.PK.LOG takes two positional values.
class TestDataProc : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void callForms_data();
    void callForms();
    void functionResult();
    void directionDecidesWhatComesBack_data();
    void directionDecidesWhatComesBack();
    void raiseLeavesNothingBehind();
    void packageCallsArePositional();
    void missingProcedureIsNamed_data();
    void missingProcedureIsNamed();
    void renamedProcedureKeepsItsParameters();
    void errorHandlerSeesTheError();

public:
    // Public so MethodOf can bind it as the error handler's callback. It keeps only the database
    // text, which is what errorHandlerSeesTheError compares.
    void OnError(QObject*, const EOraError& e) { FSeen = e.DatabaseText(); }

private:
    // cleanup frees FSession before this, because the session was made by the fixture and works on
    // its files.
    std::unique_ptr<TDataFixture> FFixture;
    std::unique_ptr<TOraSession> FSession;
    // Cleared in init, so an error seen in one test cannot satisfy the check in another.
    QString FSeen;
};

void TestDataProc::init()
{
    // A new fixture for every test, so ids and counts start afresh. callForms relies on that when
    // it expects ids 1 and 2.
    FFixture = std::make_unique<TDataFixture>();
    // A second schema with the same procedure, for the renaming test, in the
    // older form that keeps OUT values in a table of the file.
    RunOnFile(FFixture->Folder() + "/ZT.sqlite", {
        "CREATE TABLE SESSIONS(SESSION_ID INTEGER PRIMARY KEY, NOTE TEXT)",
        "INSERT INTO SESSIONS VALUES(100, 'zt')",
        "CREATE TABLE zel_call_out(name TEXT PRIMARY KEY, value)",
        "CREATE VIEW zel_call_PK_ADD_SESSION AS SELECT NULL AS P_NOTE, NULL AS P_SESSION_ID",
        "CREATE TRIGGER t INSTEAD OF INSERT ON zel_call_PK_ADD_SESSION BEGIN "
        "INSERT INTO SESSIONS(NOTE) VALUES(NEW.P_NOTE); "
        "INSERT OR REPLACE INTO zel_call_out VALUES('P_SESSION_ID', last_insert_rowid()); END",
    });
    // The session is made only after ZT.sqlite has been written.
    // renamedProcedureKeepsItsParameters calls ZT.PK.ADD_SESSION through this session.
    FSession.reset(FFixture->NewSession());
    // The handler test reads FSeen, so a value left from a previous test must not survive into it.
    FSeen.clear();
}

void TestDataProc::cleanup()
{
    // The session goes first, while the fixture whose files it uses still exists.
    FSession.reset();
    FFixture.reset();
}

// There are three ways to give the call. By name, PrepareSQL builds the call text. The other two
// give the block directly, on three lines or on one. An empty procName marks a row that sets SQL
// only.
void TestDataProc::callForms_data()
{
    QTest::addColumn<QString>("procName");
    QTest::addColumn<QStringList>("sql");
    QTest::newRow("by name") << "ZS.PK.ADD_SESSION" << QStringList();
    QTest::newRow("as call text")
        << "" << QStringList { "begin", "  ZS.PK.ADD_SESSION(:P_NOTE, :P_SESSION_ID);", "end;" };
    QTest::newRow("call text on one line") << "" << QStringList { "begin ZS.PK.ADD_SESSION(:P_NOTE, :P_SESSION_ID); end;" };
}

void TestDataProc::callForms()
{
    QFETCH(QString, procName);
    QFETCH(QStringList, sql);
    TOraStoredProc proc;
    proc.SetName("ospAddBQSession");
    proc.SetSession(FSession.get());
    if (!sql.isEmpty())
        proc.SetSQL(sql);
    if (!procName.isEmpty())
        proc.SetStoredProcName(procName);
    // Connect is called explicitly before PrepareSQL. The comparison shows that the generated text
    // is exactly the three-line block the second row supplies by hand.
    if (!procName.isEmpty()) {
        FSession->Connect();
        proc.PrepareSQL();
        QCOMPARE(proc.SQL(), (QStringList { "begin", "  ZS.PK.ADD_SESSION(:P_NOTE, :P_SESSION_ID);", "end;" }));
    }
    // The parameters come from the call text, so they can be looked up without having been created
    // first.
    proc.ParamByName("P_NOTE")->SetAsString("first");
    // Marked as an output, so ExecProc writes the new id back into it.
    proc.ParamByName("P_SESSION_ID")->SetParamType(ptOutput);
    proc.ExecProc();
    // SESSIONS starts empty in the fixture's schema, so the two calls get ids 1 and then 2.
    QCOMPARE(proc.ParamByName("P_SESSION_ID")->AsInteger(), 1);
    proc.ParamByName("P_NOTE")->SetAsString("second");
    proc.ExecProc();
    QCOMPARE(proc.ParamByName("P_SESSION_ID")->AsInteger(), 2);
    // An input parameter keeps the value it was given across the call.
    QCOMPARE(proc.ParamByName("P_NOTE")->AsString(), QStringLiteral("second"));

    // Uncommitted until the session commits.
    TCheckConnection check(FFixture->SchemaFile());
    // The check connection is separate, so it sees no rows: both calls are still in the session's
    // open transaction.
    QCOMPARE(check.Scalar("select count(*) from SESSIONS").toInt(), 0);
    FSession->Commit();
    QCOMPARE(check.Scalar("select group_concat(NOTE, ',') from SESSIONS order by SESSION_ID").toString(),
             QStringLiteral("first,second"));
}

// Shows that a function's value is returned through a ":RESULT :=" assignment. It reflects rows
// added through the same session even before they are committed.
void TestDataProc::functionResult()
{
    TOraStoredProc proc;
    proc.SetSession(FSession.get());
    proc.SetSQL({ "begin", "  :RESULT := ZS.PK.GET_COUNT;", "end;" });
    proc.ExecProc();
    QCOMPARE(proc.ParamByName("RESULT")->AsInteger(), 0);
    TOraStoredProc add;
    add.SetSession(FSession.get());
    add.SetStoredProcName("ZS.PK.ADD_SESSION");
    // No parameter is set before this call, yet it still adds a row that GET_COUNT counts.
    add.ExecProc();
    // This runs on the same session as add, so it sees the uncommitted row and returns 1.
    proc.ExecProc();
    QCOMPARE(proc.ParamByName("RESULT")->AsInteger(), 1);
    // Described by name, a function gets its result parameter first.
    TOraStoredProc byName;
    byName.SetSession(FSession.get());
    byName.SetStoredProcName("ZS.PK.GET_COUNT");
    byName.PrepareSQL();
    QCOMPARE(byName.SQL().at(1), QStringLiteral("  :RESULT := ZS.PK.GET_COUNT;"));
    // The result parameter has the type ptResult, not ptOutput.
    QCOMPARE(byName.ParamByName("RESULT")->ParamType(), ptResult);
    byName.ExecProc();
    QCOMPARE(byName.ParamByName("RESULT")->AsInteger(), 1);
}

// Only ptInput leaves 42 in place. Output, input-output and an undeclared direction all get the
// new id 1, the first row in the empty SESSIONS.
void TestDataProc::directionDecidesWhatComesBack_data()
{
    QTest::addColumn<int>("paramType");
    QTest::addColumn<int>("after");
    QTest::newRow("input keeps its value") << int(ptInput) << 42;
    QTest::newRow("output receives") << int(ptOutput) << 1;
    QTest::newRow("input-output receives") << int(ptInputOutput) << 1;
    QTest::newRow("undeclared receives") << int(ptUnknown) << 1;
}

void TestDataProc::directionDecidesWhatComesBack()
{
    QFETCH(int, paramType);
    QFETCH(int, after);
    TOraStoredProc proc;
    proc.SetSession(FSession.get());
    proc.SetSQLText("begin ZS.PK.ADD_SESSION(:P_NOTE, :P_SESSION_ID); end;");
    proc.ParamByName("P_NOTE")->SetParamType(ptInput);
    proc.ParamByName("P_NOTE")->SetAsString("n");
    TOraParam* id = proc.ParamByName("P_SESSION_ID");
    // The data column holds the direction as an int, so it is cast back here.
    id->SetParamType(TParamType(paramType));
    // Set before the call, so a receiving direction visibly replaces 42 with 1.
    id->SetAsInteger(42);
    proc.ExecProc();
    QCOMPARE(id->AsInteger(), after);
    QCOMPARE(proc.ParamByName("P_NOTE")->AsString(), QStringLiteral("n"));
}

void TestDataProc::raiseLeavesNothingBehind()
{
    TOraStoredProc proc;
    proc.SetName("ospAdd");
    proc.SetSession(FSession.get());
    proc.SetSQL({ "begin", "  ZS.PK.ADD_SESSION(:P_NOTE, :P_SESSION_ID);", "end;" });
    // A failing first call leaves no transaction holding the database.
    proc.ParamByName("P_NOTE")->SetAsString("BAD");
    // The note BAD makes the procedure raise. This is the first call on the session.
    QVERIFY_THROWS_EXCEPTION(EOraError, proc.ExecProc());
    QVERIFY(!FSession->InTransaction());
    {
        TCheckConnection other(FFixture->SchemaFile());
        // BEGIN IMMEDIATE takes the write lock. It succeeds only if the failed call left the
        // session holding no lock, and the ROLLBACK releases it at once.
        QVERIFY(other.Exec("BEGIN IMMEDIATE"));
        QVERIFY(other.Exec("ROLLBACK"));
    }
    proc.ParamByName("P_NOTE")->SetAsString("kept");
    // This succeeds and leaves a transaction open that holds the "kept" row.
    proc.ExecProc();
    proc.ParamByName("P_NOTE")->SetAsString("BAD");
    // Cleared, so the IsNull check below shows that the failed call wrote nothing back. Without
    // this, the id from the "kept" call would still be there.
    proc.ParamByName("P_SESSION_ID")->Clear();
    try {
        proc.ExecProc();
        QFAIL("the procedure's error did not arrive");
    } catch (const EOraError& e) {
        QCOMPARE(e.DatabaseText(), QStringLiteral("note must not be BAD"));
        // Message puts the component name and the procedure name before the procedure's own text,
        // which DatabaseText gives alone.
        QVERIFY2(e.Message().startsWith(QLatin1String("ospAdd: ZS.PK.ADD_SESSION: note must not be BAD")),
                 qPrintable(e.Message()));
        QCOMPARE(e.ErrorCode(), 1811); // SQLite: raised by a trigger
    }
    QVERIFY(proc.ParamByName("P_SESSION_ID")->IsNull());
    // The failed call's row is gone, the earlier call's row is still in the
    // open transaction; a second block of two calls fails as a whole.
    proc.SetSQL({ "begin", "  ZS.PK.ADD_SESSION('one', :X);", "  ZS.PK.ADD_SESSION('BAD', :Y);", "end;" });
    // The 'one' call succeeds inside the block, but the failing second call undoes it as well.
    QVERIFY_THROWS_EXCEPTION(EOraError, proc.ExecProc());
    // The transaction begun by the "kept" call is still open after the failed block.
    QVERIFY(FSession->InTransaction());
    FSession->Commit();
    TCheckConnection check(FFixture->SchemaFile());
    // Only "kept" reaches the file. Neither the BAD calls nor 'one' leave a row.
    QCOMPARE(check.Scalar("select group_concat(NOTE, ',') from SESSIONS").toString(), QStringLiteral("kept"));
}

void TestDataProc::packageCallsArePositional()
{
    TOraPackage pack;
    pack.SetSession(FSession.get());
    pack.SetPackageName("ZS.PK");
    // LOG is a procedure, so ExecProc returns an invalid QVariant.
    QVERIFY(!pack.ExecProc("LOG", { 5, "five" }).isValid());
    pack.ExecProc("LOG", { 6 }); // a missing trailing argument is null
    // The two LOG calls leave GET_COUNT at 0.
    QCOMPARE(pack.ExecProc("GET_COUNT").toInt(), 0);
    // Three values for LOG must fail, with a message about the number of arguments.
    const QString message = MessageOf<EOraError>([&] { pack.ExecProc("LOG", { 1, 2, 3 }); });
    QVERIFY2(message.contains(QLatin1String("wrong number of arguments")), qPrintable(message));
    FSession->Commit();
    TCheckConnection check(FFixture->SchemaFile());
    // After the commit, LOG holds the two successful calls in order. ifnull shows the missing
    // second value of the call with 6 as null, and the failed three-value call left nothing.
    QCOMPARE(check.Scalar("select group_concat(A || ':' || ifnull(B, 'null'), ',') from LOG").toString(),
             QStringLiteral("5:five,6:null"));
    // The default session serves a package without one of its own.
    SetDefaultSession(FSession.get());
    TOraPackage other;
    other.SetPackageName("ZS.PK");
    QCOMPARE(other.ExecProc("GET_COUNT").toInt(), 0);
    SetDefaultSession(nullptr);
}

// Each row expects its message to name the fault. A missing view and a missing schema both read as
// a missing procedure. The ":R :=" form on a procedure and a bare call of a function each get
// their own text.
void TestDataProc::missingProcedureIsNamed_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("text");
    QTest::newRow("no view") << "begin ZS.PK.NOPE(:A); end;" << "procedure ZS.PK.NOPE does not exist";
    QTest::newRow("no schema") << "begin QQ.PK.NOPE(:A); end;" << "procedure QQ.PK.NOPE does not exist";
    QTest::newRow("procedure as function") << "begin :R := ZS.PK.LOG(1, 2); end;" << "is not a function";
    QTest::newRow("function as procedure") << "begin ZS.PK.GET_COUNT; end;" << "is a function";
}

void TestDataProc::missingProcedureIsNamed()
{
    QFETCH(QString, block);
    QFETCH(QString, text);
    TOraStoredProc proc;
    proc.SetSession(FSession.get());
    proc.SetSQLText(block);
    // The error surfaces from ExecProc. The check only looks for the text inside the message.
    const QString message = MessageOf<EOraError>([&] { proc.ExecProc(); });
    QVERIFY2(message.contains(text), qPrintable(message));
}

void TestDataProc::renamedProcedureKeepsItsParameters()
{
    FSession->Connect();
    TOraStoredProc proc;
    proc.SetSession(FSession.get());
    proc.SetStoredProcName("ZS.PK.ADD_SESSION");
    proc.PrepareSQL();
    // The type and value are set after PrepareSQL. This makes sure they belong to the parameter
    // list that is about to be copied away.
    proc.ParamByName("P_NOTE")->SetDataType(ftString);
    proc.ParamByName("P_NOTE")->SetAsString("moved");
    proc.ParamByName("P_SESSION_ID")->SetParamType(ptOutput);
    // The schema helpers' way: keep the parameters, rename, prepare the call
    // text again, give the parameters back.
    TParams kept;
    // Copies the current parameters, with their types, directions and values, before the rename
    // rebuilds the list.
    kept.Assign(proc.Params());
    proc.SetStoredProcName("ZT.PK.ADD_SESSION");
    proc.PrepareSQL();
    // Both Assign and AssignValues are called, as the schema helpers do. The direction check below
    // shows that P_SESSION_ID is still an output after they run.
    proc.Params().Assign(kept);
    proc.Params().AssignValues(kept);
    QCOMPARE(proc.SQL().at(1), QStringLiteral("  ZT.PK.ADD_SESSION(:P_NOTE, :P_SESSION_ID);"));
    proc.ExecProc();
    // ZT's SESSIONS already holds row 100, so the trigger's insert gets rowid 101. The trigger
    // stores that in zel_call_out, and it comes back as P_SESSION_ID.
    QCOMPARE(proc.ParamByName("P_SESSION_ID")->AsInteger(), 101);
    QCOMPARE(proc.ParamByName("P_SESSION_ID")->ParamType(), ptOutput);
    FSession->Commit();
    TCheckConnection zt(FFixture->Folder() + "/ZT.sqlite");
    // The row landed in ZT.sqlite, the file the renamed call points at.
    QCOMPARE(zt.Scalar("select NOTE from SESSIONS where SESSION_ID = 101").toString(), QStringLiteral("moved"));
    // Setting a name without a schema part to a name of the same value
    // changes nothing.
    proc.SetStoredProcName("ZT.PK.ADD_SESSION");
    // The call text stays as the previous PrepareSQL built it.
    QCOMPARE(proc.SQL().at(1), QStringLiteral("  ZT.PK.ADD_SESSION(:P_NOTE, :P_SESSION_ID);"));
}

// The handler is attached to the session and sees the error text. The exception still reaches the
// caller of ExecProc.
void TestDataProc::errorHandlerSeesTheError()
{
    TOraErrorHandler handler;
    handler.SetSession(FSession.get());
    handler.OnError = MethodOf(this, &TestDataProc::OnError);
    TOraStoredProc proc;
    proc.SetSession(FSession.get());
    proc.SetSQLText("begin ZS.PK.ADD_SESSION('BAD', :X); end;");
    QVERIFY_THROWS_EXCEPTION(EOraError, proc.ExecProc());
    QCOMPARE(FSeen, QStringLiteral("note must not be BAD"));
}

// GUI-less main: these tests create no widgets.
QTEST_GUILESS_MAIN(TestDataProc)
#include "test_data_proc.moc"
