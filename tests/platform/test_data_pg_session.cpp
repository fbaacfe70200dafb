// The data-access layer on a PostgreSQL server (the pg_server fixture's
// throw-away server): the correction database made by the loader, read and
// called through sessions, queries and stored procedures as the windows do,
// checked through a second connection of the test's own. The same demo on
// SQLite gives the same fields and rows.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/platform/WindowQueries.h"

#include <chrono>
#include <thread>

#include <memory>

#include "../database/PgTestSupport.h"
#include "database/ZelDatabase.h"
#include "platform/data/OraPackage.h"
#include "platform/data/OraQuery.h"
#include "platform/data/OraStoredProc.h"
#include "platform/rtl/SysUtils.h"
#include "test_data_fixture.h"

using namespace pgtest;

namespace {

using namespace windowsql;

void SetMacro(TOraQuery& q, const QString& name, const QString& value)
{
    if (TMacro* m = q.FindMacro(name))
        m->SetValue(value);
}

// A query of the windows with the window's macros.
void Prepare(TOraQuery& q, TOraSession& session, const QStringList& sql, const QString& field)
{
    q.SetSession(&session);
    q.SetSQL(sql);
    SetMacro(q, "shema", "krz_for53xx");
    SetMacro(q, "ORDER", "ORDER BY");
    SetMacro(q, "FIELD", field);
    if (TOraParam* p = q.FindParam("pSessionID")) {
        p->SetDataType(ftInteger);
        p->SetValue(3);
    }
}

// Every field as "NAME type size", and every row as text.
QString Layout(TDataSet& q)
{
    QStringList fields;
    for (int i = 0; i < q.FieldCount(); ++i)
        fields.append(QStringLiteral("%1 %2 %3").arg(q.Fields(i)->FieldName()).arg(int(q.Fields(i)->DataType())).arg(q.Fields(i)->Size()));
    return fields.join(QStringLiteral(", "));
}

QStringList Rows(TDataSet& q, const QStringList& skip = {})
{
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList values;
        for (int i = 0; i < q.FieldCount(); ++i)
            if (!skip.contains(q.Fields(i)->FieldName()))
                values.append(q.Fields(i)->IsNull() ? QStringLiteral("<null>") : q.Fields(i)->AsString());
        rows.append(values.join(u'|'));
    }
    return rows;
}

qint64 Scalar(PgConnection& db, const QByteArray& sql, const std::vector<PgValue>& params = {})
{
    return Int(db.Value(sql, params));
}

} // namespace

class TestDataPgSession : public QObject {
    Q_OBJECT

    Server FServer;
    std::unique_ptr<Database> FTemplate;
    std::unique_ptr<Database> FDb;
    std::unique_ptr<PgConnection> FCheck; // the test's own connection, as the owner

    std::unique_ptr<TOraSession> NewSession(const QString& user = QStringLiteral("admin"), const QString& extra = {})
    {
        auto session = std::make_unique<TOraSession>();
        session->SetDriverName(QStringLiteral("QPSQL"));
        session->SetServer(FDb->As(user) + extra);
        session->Connect();
        return session;
    }

    int BackendPid(TOraSession& session)
    {
        TOraQuery q;
        q.SetSession(&session);
        q.SetSQLText("select pg_backend_pid() as PID from dual");
        q.Open();
        return q.FieldByName("PID")->AsInteger();
    }

    QString BackendState(int pid)
    {
        return Text(FCheck->Value("SELECT state FROM pg_stat_activity WHERE pid = $1::integer", { PgNumber(pid) }));
    }

private slots:
    void initTestCase()
    {
        PG_REQUIRE_SERVER(FServer);
        FTemplate = MakeDemoTemplate(FServer.settings);
    }
    void cleanupTestCase() { FTemplate.reset(); }
    void init()
    {
        if (!FTemplate)
            return;
        FDb = std::make_unique<Database>(FServer.settings, UniqueDatabaseName("zel_ds_"), FTemplate->Name());
        FCheck = FDb->Connect();
    }
    void cleanup()
    {
        FCheck.reset();
        FDb.reset();
    }

    void windowsSeeTheSameFieldsAndRowsAsOnSqlite_data()
    {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("dates");
        QTest::newRow("sessions") << SessionsQuery << "session_id" << QStringList { "CREATE_DATE", "CANCEL_DATE" };
        QTest::newRow("corrections") << CorrectionsQuery << "card_num"
                                     << QStringList { "CALC_DATE", "PREVIOUS_DATE", "ONCE_CANCEL_DATE" };
        QTest::newRow("acquirers: DECODE and the (+) join") << AcquirersQuery << "ID" << QStringList();
        QTest::newRow("settings") << ParamsQuery << "" << QStringList();
    }
    void windowsSeeTheSameFieldsAndRowsAsOnSqlite()
    {
        QFETCH(QStringList, sql);
        QFETCH(QString, field);
        QFETCH(QStringList, dates);
        QTemporaryDir folder;
        zel::database::CreateDatabase(folder.path());
        zel::database::FillDemoData(folder.path(), zel::database::DemoOptions());
        TOraSession lite;
        lite.SetServer(folder.path() + u'/' + zel::database::MainFileName());
        const auto pg = NewSession();

        TOraQuery onLite, onPg;
        Prepare(onLite, lite, sql, field);
        Prepare(onPg, *pg, sql, field);
        onLite.Open();
        onPg.Open();
        QCOMPARE(Layout(onPg), Layout(onLite));
        // The demo's moments are days before its making, which the two
        // generators ran seconds apart; everything else is the same.
        const QStringList pgRows = Rows(onPg, dates);
        QVERIFY(!pgRows.isEmpty());
        QCOMPARE(pgRows, Rows(onLite, dates));
    }

    void nvlAndSysdate()
    {
        const auto session = NewSession();
        TOraQuery q;
        q.SetSession(session.get());
        q.SetSQLText("select NVL(MAX(s.cancel_user_id), -1) as A, NVL(MIN(s.cancel_user_id), -1) as B, "
                     "SYSDATE as NOW_ from krz_for53xx.v_bq_session s where s.session_id > :FROM_ID");
        q.ParamByName("FROM_ID")->SetValue(2);
        q.Open();
        QCOMPARE(q.FieldByName("A")->AsInteger(), -1); // session 3 stands
        const QDateTime now = DateTimeToQDateTime(q.FieldByName("NOW_")->AsDateTime());
        QCOMPARE(now.time().msec(), 0);
        QVERIFY2(qAbs(now.secsTo(QDateTime::currentDateTime())) < 300, qPrintable(now.toString(Qt::ISODate)));
        q.Close();
        q.ParamByName("FROM_ID")->SetValue(0);
        q.Open();
        QVERIFY(q.FieldByName("A")->AsInteger() > 0); // session 2 was cancelled
    }

    void storedProcWritesNothingBeforeCommit()
    {
        const auto session = NewSession();
        TOraStoredProc proc;
        proc.SetName("spAdd");
        proc.SetSession(session.get());
        proc.SetStoredProcName("krz_for53xx.BQ_PACK.ADD_BQ_SESSION");
        proc.ExecProc();
        QCOMPARE(proc.ParamCount(), 1);
        QCOMPARE(proc.Params()[0]->Name(), QStringLiteral("P_SESSION_ID"));
        QCOMPARE(proc.Params()[0]->ParamType(), ptOutput);
        QCOMPARE(proc.ParamByName("P_SESSION_ID")->Value().toInt(), 4);
        QVERIFY(session->InTransaction());
        QCOMPARE(Scalar(*FCheck, "SELECT count(*) FROM krz_for53xx.bq_session"), 3);
        QCOMPARE(BackendState(BackendPid(*session)), QStringLiteral("idle in transaction"));
        session->Commit();
        QVERIFY(!session->InTransaction());
        QCOMPARE(Scalar(*FCheck, "SELECT count(*) FROM krz_for53xx.bq_session"), 4);
        QCOMPARE(Text(FCheck->Value("SELECT create_user_name FROM krz_for53xx.bq_session WHERE session_id = 4")),
                 QStringLiteral("Администратор"));
    }

    void storedProcParametersComeFromTheServer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("described");
        QTest::newRow("a function") << "krz_for53xx.BQ_PACK.GET_CAN_SERVICE" << "RESULT result 3";
        QTest::newRow("one OUT") << "krz_for53xx.BQ_PACK.ADD_BQ_SESSION" << "P_SESSION_ID out 3";
        QTest::newRow("two IN") << "krz_for53xx.BQ_PACK.CANCEL_BQ_CALC_HISTORY"
                                << "P_CALC_HISTORY_ID in 3, P_CARD_NUMBER in 6";
        QTest::newRow("text and number") << "KRZ_FOR53XX.bq_pack.set_bq_param" << "P_PARAM_NAME in 1, P_PARAM_VALUE in 6";
        QTest::newRow("the translation package") << "oc_57xx.LANG_PACK.SAVE_RUSSIAN_PHRASE"
                                                 << "P_TEXT in 1, P_ID_DFM in 3, P_NOTE in 1";
    }
    void storedProcParametersComeFromTheServer()
    {
        QFETCH(QString, name);
        QFETCH(QString, described);
        const auto session = NewSession();
        QStringList got;
        for (const TProcParamDesc& d : session->Dialect().DescribeProcedure(*session, name)) {
            const char* mode = d.ParamType == ptInput ? "in" : d.ParamType == ptOutput ? "out"
                : d.ParamType == ptResult                 ? "result"
                                                          : "other";
            got.append(QStringLiteral("%1 %2 %3").arg(d.Name, QLatin1String(mode)).arg(int(d.DataType)));
        }
        QCOMPARE(got.join(QStringLiteral(", ")), described);
    }

    void storedProcFunctionAndMissingProcedure()
    {
        const auto session = NewSession();
        TOraStoredProc proc;
        proc.SetName("spCan");
        proc.SetSession(session.get());
        proc.SetStoredProcName("krz_for53xx.BQ_PACK.GET_CAN_SERVICE");
        proc.ExecProc();
        QCOMPARE(proc.ParamByName("RESULT")->Value().toInt(), 1);
        QVERIFY(!session->InTransaction());
        proc.SetStoredProcName("krz_for53xx.BQ_PACK.NO_SUCH_THING");
        const QString message = MessageOf<EOraError>([&] { proc.ExecProc(); });
        QVERIFY2(message.contains(QLatin1String("procedure krz_for53xx.BQ_PACK.NO_SUCH_THING does not exist")),
                 qPrintable(message));
    }

    void blockCallsWithInParametersAndRollback()
    {
        const PgRows standing = FCheck->Exec("SELECT calc_history_id, card_num FROM krz_for53xx.bq_calc_history "
                                             "WHERE session_id = 3 AND is_canceled = 0 ORDER BY 1 LIMIT 1");
        QCOMPARE(standing.Size(), 1);
        const int id = standing.rows[0][0]->toInt();
        const double card = standing.rows[0][1]->toDouble();
        const auto session = NewSession();
        TOraQuery block;
        block.SetSession(session.get());
        block.SetSQL({ "begin", "  krz_for53xx.BQ_PACK.CANCEL_BQ_CALC_HISTORY(:P_CALC_HISTORY_ID, :P_CARD_NUMBER);", "end;" });
        block.ParamByName("P_CALC_HISTORY_ID")->SetDataType(ftInteger);
        block.ParamByName("P_CALC_HISTORY_ID")->SetValue(id);
        block.ParamByName("P_CARD_NUMBER")->SetDataType(ftFloat);
        block.ParamByName("P_CARD_NUMBER")->SetValue(card);
        block.ExecSQL();
        const QByteArray canceled = "SELECT is_canceled FROM krz_for53xx.bq_calc_history WHERE calc_history_id = $1::integer";
        QCOMPARE(Scalar(*FCheck, canceled, { PgNumber(id) }), 0);
        session->Rollback();
        QCOMPARE(Scalar(*FCheck, canceled, { PgNumber(id) }), 0);
        block.ExecSQL();
        session->Commit();
        QCOMPARE(Scalar(*FCheck, canceled, { PgNumber(id) }), 1);
        // Once more: the package refuses, in its own words.
        QCOMPARE(MessageOf<EOraError>([&] { block.ExecSQL(); }).section(QStringLiteral(": "), -1),
                 QStringLiteral("Поправка уже отменена"));
    }

    void refusalReachesTheCallerAndLeavesNothing_data()
    {
        QTest::addColumn<int>("sessionId");
        QTest::addColumn<bool>("insideTransaction");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("an older session") << 1 << false << "Отменить можно только последнюю неотмененную сессию";
        QTest::newRow("a cancelled session") << 2 << false << "Сессия уже отменена";
        QTest::newRow("no such session, after a write") << 99 << true << "Сессия не найдена";
    }
    void refusalReachesTheCallerAndLeavesNothing()
    {
        QFETCH(int, sessionId);
        QFETCH(bool, insideTransaction);
        QFETCH(QString, refusal);
        const auto session = NewSession();
        TOraPackage pack;
        pack.SetName("pkBQ");
        pack.SetSession(session.get());
        pack.SetPackageName("krz_for53xx.BQ_PACK");
        if (insideTransaction)
            pack.ExecProc("SET_BQ_PARAM", { "CALC_DELAY", 11 });
        const QByteArray before = Snapshot(*FCheck);
        try {
            pack.ExecProc("CANCEL_BQ_SESSION", { sessionId });
            QFAIL("the package did not refuse");
        } catch (const EOraError& e) {
            QCOMPARE(e.DatabaseText(), refusal);
            QCOMPARE(e.Message(), QStringLiteral("pkBQ: krz_for53xx.BQ_PACK.CANCEL_BQ_SESSION: ") + refusal);
        }
        QCOMPARE(session->InTransaction(), insideTransaction);
        // The earlier write of the transaction stands and commits alone.
        session->Commit();
        QCOMPARE(Text(FCheck->Value("SELECT param_value FROM krz_for53xx.bq_param WHERE param_name = 'CALC_DELAY'"))
                     == QLatin1String("11"),
                 insideTransaction);
        if (!insideTransaction)
            QCOMPARE(Snapshot(*FCheck), before);
    }

    void failedQueryKeepsTheTransaction_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("fetchAll");
        QTest::newRow("fails at once") << "select 1 / 0 as X from dual" << false;
        QTest::newRow("fails on a later row") << "select 1 / (n - 500) as X from generate_series(1, 1000) n" << true;
        QTest::newRow("left before its end") << "select n as X from generate_series(1, 1000000) n" << false;
    }
    void failedQueryKeepsTheTransaction()
    {
        QFETCH(QString, sql);
        QFETCH(bool, fetchAll);
        const auto session = NewSession();
        TOraPackage pack;
        pack.SetSession(session.get());
        pack.SetPackageName("krz_for53xx.BQ_PACK");
        pack.ExecProc("SET_BQ_PARAM", { "CALC_DELAY", 12 });
        {
            TOraQuery q;
            q.SetSession(session.get());
            q.SetFetchRows(10);
            q.SetSQLText(sql);
            try {
                q.Open();
                if (fetchAll)
                    q.Last();
            } catch (const EOraError&) {
            }
        }
        pack.ExecProc("SET_BQ_PARAM", { "CALC_MONTH_COUNT", 2 });
        session->Commit();
        QCOMPARE(Text(FCheck->Value("SELECT string_agg(param_value, ',' ORDER BY param_name) FROM krz_for53xx.bq_param "
                                    "WHERE param_name IN ('CALC_DELAY', 'CALC_MONTH_COUNT')")),
                 QStringLiteral("12,2"));
    }

    void readingCallLeavesNoTransaction()
    {
        const auto session = NewSession();
        TOraQuery block;
        block.SetSession(session.get());
        block.SetSQL({ "begin", "  :RESULT := krz_for53xx.BQ_PACK.GET_CAN_SERVICE;", "end;" });
        block.ParamByName("RESULT")->SetDataType(ftInteger);
        block.ParamByName("RESULT")->SetParamType(ptOutput);
        block.ExecSQL();
        QCOMPARE(block.ParamByName("RESULT")->Value().toInt(), 1);
        QVERIFY(!session->InTransaction());
        QCOMPARE(BackendState(BackendPid(*session)), QStringLiteral("idle"));
        // A role that is no user of the service is told no.
        const auto stranger = NewSession(StrangerRole());
        TOraPackage pack;
        pack.SetSession(stranger.get());
        pack.SetPackageName("krz_for53xx.BQ_PACK");
        QCOMPARE(pack.ExecProc("GET_CAN_SERVICE", {}).toInt(), 0);
    }

    void callWhileACursorIsPendingLosesNoRow()
    {
        const auto session = NewSession();
        TOraQuery q;
        q.SetSession(session.get());
        q.SetFetchRows(50);
        q.SetSQLText("select n as N from generate_series(1, 300000) n order by n");
        q.Open();
        QCOMPARE(q.RowCountFetched(), 50);
        TOraPackage pack;
        pack.SetSession(session.get());
        pack.SetPackageName("krz_for53xx.BQ_PACK");
        QCOMPARE(pack.ExecProc("GET_CAN_SERVICE", {}).toInt(), 1);
        QCOMPARE(pack.ExecProc("ADD_BQ_SESSION", { QVariant() }), QVariant());
        q.Last();
        QCOMPARE(q.RecordCount(), 300000);
        QCOMPARE(q.FieldByName("N")->AsInteger(), 300000);
        session->Commit();
        QCOMPARE(Scalar(*FCheck, "SELECT count(*) FROM krz_for53xx.bq_session"), 4);
    }

    void laterRowsFailingDoNotHoldBackTheFirst()
    {
        const auto session = NewSession();
        TOraQuery q;
        q.SetName("qBig");
        q.SetSession(session.get());
        q.SetFetchRows(50);
        q.SetSQLText("select n as N, 1 / (n - 100000) as X from generate_series(1, 1000000) n");
        QElapsedTimer timer;
        timer.start();
        q.Open();
        const qint64 firstRowsMs = timer.elapsed();
        QCOMPARE(q.RowCountFetched(), 50);
        qInfo("first 50 of a million rows in %lld ms", firstRowsMs);
        const QString message = MessageOf<EOraError>([&] { q.Last(); });
        QVERIFY2(message.startsWith(QLatin1String("qBig: division by zero")), qPrintable(message));
        QCOMPARE(q.RowCountFetched(), 99999);
        // The session goes on.
        TOraPackage pack;
        pack.SetSession(session.get());
        pack.SetPackageName("krz_for53xx.BQ_PACK");
        QCOMPARE(pack.ExecProc("GET_CAN_SERVICE", {}).toInt(), 1);
        // An abandoned query is stopped, and the connection serves at once.
        q.Close();
        q.SetSQLText("select n as N from generate_series(1, 50000000) n");
        q.Open();
        timer.restart();
        q.Close();
        QCOMPARE(pack.ExecProc("GET_CAN_SERVICE", {}).toInt(), 1);
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    }

    void connectionEndedByTheServer()
    {
        const auto session = NewSession();
        TOraPackage pack;
        pack.SetName("pkBQ");
        pack.SetSession(session.get());
        pack.SetPackageName("krz_for53xx.BQ_PACK");
        pack.ExecProc("SET_BQ_PARAM", { "CALC_DELAY", 11 });
        QVERIFY(session->InTransaction());
        const QByteArray before = Snapshot(*FCheck);
        FCheck->Exec("SELECT pg_terminate_backend($1::integer)", { PgNumber(BackendPid(*session)) });
        const QString message = MessageOf<EConnectionLost>([&] { pack.ExecProc("ADD_BQ_SESSION", { QVariant() }); });
        QVERIFY2(message.startsWith(QLatin1String("pkBQ: krz_for53xx.BQ_PACK.ADD_BQ_SESSION: the connection to the "
                                                  "database server was lost")),
                 qPrintable(message));
        QVERIFY(!session->Connected());
        QVERIFY(!session->InTransaction());
        // Nothing is left on the server, and nothing runs on the lost one.
        QCOMPARE(Snapshot(*FCheck), before);
        QVERIFY_THROWS_EXCEPTION(EConnectionLost, pack.ExecProc("GET_CAN_SERVICE", {}));
        session->Disconnect();
        session->Connect();
        QCOMPARE(pack.ExecProc("GET_CAN_SERVICE", {}).toInt(), 1);
        pack.ExecProc("ADD_BQ_SESSION", { QVariant() });
        session->Commit();
        QCOMPARE(Scalar(*FCheck, "SELECT count(*) FROM krz_for53xx.bq_session"), 4);
    }

    // The connection ends while the calculation runs: the call waits inside
    // the package for the sessions' lock another connection holds, and the
    // server ends it there. Nothing of it is written, the error says the
    // connection was lost, and a new connection goes on.
    void connectionEndedInTheMiddleOfACalculation()
    {
        const auto session = NewSession();
        TOraPackage pack;
        pack.SetName("pkBQ");
        pack.SetSession(session.get());
        pack.SetPackageName("krz_for53xx.BQ_PACK");
        const int pid = BackendPid(*session);
        const QByteArray before = Snapshot(*FCheck);
        auto holder = FDb->Connect();
        holder->Exec("BEGIN");
        holder->Exec("LOCK TABLE krz_for53xx.bq_session IN SHARE ROW EXCLUSIVE MODE");
        const QString settings = FDb->As();
        std::thread killer([settings, pid] {
            PgConnection admin(settings);
            // Once the call waits for the lock, end its connection.
            for (int i = 0; i < 200; ++i) {
                const PgValue waiting = admin.Value(
                    "SELECT wait_event_type FROM pg_stat_activity WHERE pid = $1::integer", {PgNumber(pid)});
                if (waiting && *waiting == "Lock")
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            admin.Exec("SELECT pg_terminate_backend($1::integer)", {PgNumber(pid)});
        });
        const QString message = MessageOf<EConnectionLost>([&] { pack.ExecProc("ADD_BQ_SESSION", { QVariant() }); });
        killer.join();
        holder->Exec("ROLLBACK");
        QVERIFY2(message.contains(QLatin1String("the connection to the database server was lost")), qPrintable(message));
        QVERIFY(!session->Connected());
        QCOMPARE(Snapshot(*FCheck), before);
        session->Connect();
        pack.ExecProc("ADD_BQ_SESSION", { QVariant() });
        session->Commit();
        QCOMPARE(Scalar(*FCheck, "SELECT count(*) FROM krz_for53xx.bq_session"), 4);
    }

    void serverStoppingTheStatement_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("said");
        QTest::newRow("statement timeout") << "timeout" << "the statement ran longer than the database server allows";
        QTest::newRow("lock timeout") << "lock" << "stayed locked by another connection; after waiting 300 ms";
    }
    void serverStoppingTheStatement()
    {
        QFETCH(QString, what);
        QFETCH(QString, said);
        auto session = std::make_unique<TOraSession>();
        session->SetDriverName(QStringLiteral("QPSQL"));
        if (what == QLatin1String("timeout"))
            session->SetServer(FDb->As("admin") + QStringLiteral(" options='-c statement_timeout=300'"));
        else
            session->SetServer(FDb->As("admin"));
        session->SetBusyTimeout(300);
        session->Connect();
        TOraPackage pack;
        pack.SetSession(session.get());
        pack.SetPackageName("krz_for53xx.BQ_PACK");
        QString message;
        if (what == QLatin1String("lock")) {
            FCheck->Exec("BEGIN");
            FCheck->Exec("LOCK TABLE krz_for53xx.bq_session IN EXCLUSIVE MODE");
            message = MessageOf<EDatabaseLocked>([&] { pack.ExecProc("ADD_BQ_SESSION", { QVariant() }); });
            FCheck->Exec("ROLLBACK");
        } else {
            TOraQuery q;
            q.SetSession(session.get());
            q.SetSQLText("select pg_sleep(5) as X from dual");
            message = MessageOf<EOraError>([&] { q.Open(); });
        }
        QVERIFY2(message.contains(said), qPrintable(message));
        QVERIFY(session->Connected());
        QVERIFY(!session->InTransaction());
        QCOMPARE(pack.ExecProc("GET_CAN_SERVICE", {}).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDataPgSession)
#include "test_data_pg_session.moc"
