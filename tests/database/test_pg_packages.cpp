// The correction packages on a PostgreSQL server: every procedure's effect
// as a second connection sees it, the refusals with their texts, the
// connected role as the user and its rights, and the demo data equal to the
// SQLite database's.
#include "PgTestSupport.h"

#include "database/ZelDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace pgtest;

namespace {

// Checks the correction package's server-side procedures on PostgreSQL by calling them as
// different database roles and reading the results through the owner's connection. A template
// database is built once per run, and each test gets its own database created from it. Every test
// therefore starts from the same demo sessions, users and settings. Most tests take a Snapshot
// through the owner's connection before acting and compare it afterwards, so a refusal or a
// rollback must leave the data exactly as it was. Refusal returns the server's error text for a
// call expected to fail.
const QString Admin = QStringLiteral("admin");     // right to the service, user 1
const QString Petrova = QStringLiteral("petrova"); // right to the service, user 2
const QString Sidorov = QStringLiteral("sidorov"); // no right, user 3
// A role the server accepts for connections that matches none of the package's users. It is used
// for the no-user answers.
const QString Stranger = StrangerRole();

// Pins the demo's notion of today so the SQLite and PostgreSQL demos can be generated with
// identical dates and rows.
zel::database::DemoOptions FixedDemo()
{
    zel::database::DemoOptions options;
    options.today = QDate(2027, 3, 30);
    return options;
}

} // namespace

class TestPgPackages : public QObject {
    Q_OBJECT

    Server FServer;
    // Built once in initTestCase. It stays null if that step did not complete, and then init makes
    // no per-test database.
    std::unique_ptr<Database> FTemplate;
    // A database with a unique name for each test, created from the template's name. Tests can
    // commit freely without touching the next one.
    std::unique_ptr<Database> FDb;

    // The owner's view of the data: the second, independent connection.
    std::unique_ptr<PgConnection> Reader() { return FDb->Connect(); }

private slots:
    // The template is built only after PG_REQUIRE_SERVER has passed for the configured server.
    void initTestCase()
    {
        PG_REQUIRE_SERVER(FServer);
        FTemplate = MakeDemoTemplate(FServer.settings);
    }
    void cleanupTestCase() { FTemplate.reset(); }
    void init()
    {
        // Guarded on FTemplate, since FTemplate->Name() is needed to create the per-test copy.
        if (FTemplate)
            FDb = std::make_unique<Database>(FServer.settings, UniqueDatabaseName("zel_t_"), FTemplate->Name());
    }
    void cleanup() { FDb.reset(); }

    void demoDataIsTheSameOnBothBackends()
    {
        // Builds both demos from scratch with the same options, independently of the template and
        // FDb, and compares them row by row as text.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        zel::database::CreateDatabase(folder.path());
        zel::database::FillDemoData(folder.path(), FixedDemo());
        Database pg(FServer.settings, UniqueDatabaseName("zel_demo_"));
        zel::database::CreatePgDatabase(pg.As());
        zel::database::FillPgDemoData(pg.As(), FixedDemo());

        // The scope below ensures the QSqlDatabase and QSqlQuery are destroyed before
        // removeDatabase, which Qt expects for a connection it removes.
        const QString sqliteName = QStringLiteral("demo-sqlite");
        QStringList fromSqlite;
        {
            QSqlDatabase sqlite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), sqliteName);
            sqlite.setDatabaseName(folder.filePath(zel::database::SchemaFileName(QStringLiteral("krz_for53xx"))));
            QVERIFY(sqlite.open());
            QSqlQuery query(sqlite);
            // Each correction with its session becomes one '|'-joined line. Amounts are multiplied
            // by 100 and rounded to integers so both backends print the same digits, and NULLs
            // become empty strings so every field keeps its place.
            QVERIFY(query.exec(QStringLiteral(
                "SELECT h.session_id || '|' || h.card_num || '|' || CAST(ROUND(h.real_value * 100) AS INTEGER)"
                " || '|' || CAST(ROUND(h.calc_value * 100) AS INTEGER) || '|' || h.calc_date"
                " || '|' || COALESCE(CAST(ROUND(h.previous_value * 100) AS INTEGER), '') || '|'"
                " || COALESCE(h.previous_date, '') || '|' || h.is_canceled || '|' || COALESCE(h.once_cancel_date, '')"
                " || '|' || h.f_i_o || '|' || COALESCE(s.cancel_user_name, '') || '|' || s.period_begin"
                " || '|' || s.period_end"
                " FROM bq_calc_history h JOIN bq_session s ON s.session_id = h.session_id"
                " ORDER BY h.session_id, h.card_num")));
            while (query.next())
                fromSqlite.append(query.value(0).toString());
        }
        QSqlDatabase::removeDatabase(sqliteName);

        auto reader = pg.Connect();
        // The same line built on the server. Timestamps go through to_char so they compare as text
        // with SQLite's values. The identical ORDER BY makes the two lists line up entry by entry.
        const PgRows rows = reader->Exec(
            "SELECT h.session_id || '|' || h.card_num || '|' || (h.real_value * 100)::bigint"
            " || '|' || (h.calc_value * 100)::bigint || '|' || to_char(h.calc_date, 'YYYY-MM-DD HH24:MI:SS')"
            " || '|' || COALESCE(((h.previous_value * 100)::bigint)::text, '') || '|'"
            " || COALESCE(to_char(h.previous_date, 'YYYY-MM-DD HH24:MI:SS'), '') || '|' || h.is_canceled"
            " || '|' || COALESCE(to_char(h.once_cancel_date, 'YYYY-MM-DD HH24:MI:SS'), '')"
            " || '|' || h.f_i_o || '|' || COALESCE(s.cancel_user_name, '') || '|' || s.period_begin"
            " || '|' || s.period_end"
            " FROM krz_for53xx.bq_calc_history h JOIN krz_for53xx.bq_session s ON s.session_id = h.session_id"
            " ORDER BY h.session_id, h.card_num");
        QStringList fromPg;
        for (const auto& row : rows.rows)
            fromPg.append(Text(row[0]));
        // Requiring more than 100 lines keeps the comparison from passing on two empty lists.
        QVERIFY(fromSqlite.size() > 100);
        QCOMPARE(fromPg, fromSqlite);
    }

    void canService_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("expected");
        QTest::newRow("administrator") << Admin << 1;
        QTest::newRow("operator with the right") << Petrova << 1;
        QTest::newRow("guest without the right") << Sidorov << 0;
        QTest::newRow("role that is no user") << Stranger << 0;
    }
    // The function form takes no argument, so the answer depends only on the connected role; the
    // stranger role gets 0.
    void canService()
    {
        QFETCH(QString, role);
        QFETCH(int, expected);
        auto db = FDb->Connect(role);
        QCOMPARE(Int(db->Value("SELECT krz_for53xx.bq_pack__get_can_service()")), qint64(expected));
    }

    void calculationIsStampedWithTheConnectedRoleAndPermanentOnlyOnCommit()
    {
        auto petrova = FDb->Connect(Petrova);
        auto reader = Reader();
        const QByteArray before = Snapshot(*reader);

        // An explicit BEGIN keeps the call's work uncommitted, so the reader's snapshot can be
        // compared before COMMIT.
        petrova->Exec("BEGIN");
        // A procedure with an OUT parameter returns it as a one-row result column named
        // p_session_id, with NULL filling its slot in the call. 4 follows the demo's three
        // sessions.
        const PgRows out = petrova->Exec("CALL krz_for53xx.bq_pack__add_bq_session(NULL)");
        QCOMPARE(out.columns, QList<QByteArray>{"p_session_id"});
        QCOMPARE(Int(out.Value(0, "p_session_id")), qint64(4));
        // Nothing of it is seen from elsewhere before the commit.
        QCOMPARE(Snapshot(*reader), before);
        petrova->Exec("COMMIT");

        // The unnamed comparison column gets PostgreSQL's default name '?column?', and a true
        // boolean reads back as 't'.
        const PgRows session = reader->Exec("SELECT create_user_id, create_user_name, cancel_date, max_session_id,"
                                            " create_date > localtimestamp - interval '1 minute'"
                                            " FROM krz_for53xx.v_bq_session WHERE session_id = 4");
        QCOMPARE(session.Size(), 1);
        QCOMPARE(Int(session.Value(0, "create_user_id")), qint64(2));
        QCOMPARE(Text(session.Value(0, "create_user_name")), QStringLiteral("Петрова А.С."));
        QVERIFY(!session.Value(0, "cancel_date"));
        QCOMPARE(Int(session.Value(0, "max_session_id")), qint64(4));
        QCOMPARE(Text(session.Value(0, "?column?")), QStringLiteral("t"));
    }

    void workRolledBackLeavesNothing()
    {
        auto admin = FDb->Connect(Admin);
        auto reader = Reader();
        const QByteArray before = Snapshot(*reader);
        // Every kind of write the package offers runs in one transaction, including cancelling
        // session 4 just created. The rollback must undo all of them together.
        admin->Exec("BEGIN");
        admin->Exec("CALL krz_for53xx.bq_pack__add_bq_session(NULL)");
        admin->Exec("CALL krz_for53xx.bq_pack__cancel_bq_session(4)");
        admin->Exec("CALL krz_for53xx.bq_pack__set_bq_param('CALC_DELAY', 3)");
        admin->Exec("CALL krz_for53xx.bq_pack__set_acquirer_active(14, 1)");
        admin->Exec("ROLLBACK");
        QCOMPARE(Snapshot(*reader), before);
    }

    void cancelNewestSession()
    {
        auto reader = Reader();
        // Corrections of session 3 still standing before the cancel. They are the ones expected to
        // receive this cancellation's stamp.
        const qint64 standing =
            Int(reader->Value("SELECT COUNT(*) FROM krz_for53xx.bq_calc_history WHERE session_id = 3 AND is_canceled = 0"));
        // The demo holds exactly three corrections of session 3 that were cancelled one at a time.
        // Mapping the count to a word turns any other count into a plain mismatch.
        const QByteArray cancelledBefore =
            reader->Exec("SELECT calc_history_id, once_cancel_user_id, once_cancel_date, f_i_o"
                         " FROM krz_for53xx.bq_calc_history WHERE session_id = 3 AND is_canceled = 1 ORDER BY 1")
                .rows.size() == 3 ? QByteArray("three") : QByteArray("other");
        QCOMPARE(cancelledBefore, QByteArray("three"));
        QVERIFY(standing > 0);

        auto petrova = FDb->Connect(Petrova);
        // No BEGIN, so the call commits on its own and the reader sees its effect at once.
        petrova->Exec("CALL krz_for53xx.bq_pack__cancel_bq_session(3)");

        const PgRows session = reader->Exec("SELECT cancel_user_id, cancel_user_name, cancel_date IS NOT NULL AS done"
                                            " FROM krz_for53xx.v_bq_session WHERE session_id = 3");
        QCOMPARE(Int(session.Value(0, "cancel_user_id")), qint64(2));
        QCOMPARE(Text(session.Value(0, "cancel_user_name")), QStringLiteral("Петрова А.С."));
        QCOMPARE(Text(session.Value(0, "done")), QStringLiteral("t"));
        // Every correction is cancelled; those cancelled one by one before
        // keep their own stamp (the demo's were cancelled by petrova 28 days
        // ago), the rest carry this cancellation's.
        QCOMPARE(Int(reader->Value("SELECT COUNT(*) FROM krz_for53xx.v_bq_calc_history"
                                   " WHERE session_id = 3 AND is_canceled = 0")),
                 qint64(0));
        // The rows stamped within the last minute by user 2 must number exactly the standing ones.
        // Their cancelled amount must equal the real amount.
        QCOMPARE(Int(reader->Value("SELECT COUNT(*) FROM krz_for53xx.v_bq_calc_history WHERE session_id = 3"
                                   " AND once_cancel_date > localtimestamp - interval '1 minute'"
                                   " AND once_cancel_user_id = 2 AND f_i_o = 'Петрова А.С.'"
                                   " AND real_cancel_value = real_value")),
                 standing);
        // The three corrections cancelled earlier keep their older stamps.
        QCOMPARE(Int(reader->Value("SELECT COUNT(*) FROM krz_for53xx.v_bq_calc_history WHERE session_id = 3"
                                   " AND once_cancel_date < localtimestamp - interval '20 days'")),
                 qint64(3));
    }

    void cancelCorrection()
    {
        auto reader = Reader();
        // One standing correction of session 3, lowest card first.
        const PgRows pick = reader->Exec("SELECT calc_history_id, card_num, real_value FROM krz_for53xx.bq_calc_history"
                                         " WHERE session_id = 3 AND is_canceled = 0 ORDER BY card_num LIMIT 1");
        QCOMPARE(pick.Size(), 1);
        auto petrova = FDb->Connect(Petrova);
        // The id and card are passed as integer and numeric parameters, taken straight from the
        // row just read.
        petrova->Exec("CALL krz_for53xx.bq_pack__cancel_bq_calc_history($1::integer, $2::numeric)",
                      {pick.Value(0, "calc_history_id"), pick.Value(0, "card_num")});
        const PgRows row = reader->Exec(
            "SELECT is_canceled, once_cancel_user_id, f_i_o, real_cancel_value,"
            " once_cancel_date > localtimestamp - interval '1 minute' AS recent"
            " FROM krz_for53xx.v_bq_calc_history WHERE calc_history_id = $1::integer",
            {pick.Value(0, "calc_history_id")});
        QCOMPARE(Int(row.Value(0, "is_canceled")), qint64(1));
        QCOMPARE(Int(row.Value(0, "once_cancel_user_id")), qint64(2));
        QCOMPARE(Text(row.Value(0, "f_i_o")), QStringLiteral("Петрова А.С."));
        // The cancelled amount must equal the correction's real value, compared as text.
        QCOMPARE(Text(row.Value(0, "real_cancel_value")), Text(pick.Value(0, "real_value")));
        QCOMPARE(Text(row.Value(0, "recent")), QStringLiteral("t"));
        // The session itself stands.
        QVERIFY(!reader->Value("SELECT cancel_date FROM krz_for53xx.bq_session WHERE session_id = 3"));
    }

    void acquirerAdmissionAndSettings()
    {
        auto petrova = FDb->Connect(Petrova);
        auto reader = Reader();
        petrova->Exec("CALL krz_for53xx.bq_pack__set_acquirer_active(14, 1)");
        // Admitting 14 twice must still leave a single uncancelled admission, created by user 2.
        petrova->Exec("CALL krz_for53xx.bq_pack__set_acquirer_active(14, 1)"); // again: one admission
        // Withdrawing acquirer 1 stamps user 2 as its canceller in v_bq_allow_acquirer.
        petrova->Exec("CALL krz_for53xx.bq_pack__set_acquirer_active(1, 0)");
        petrova->Exec("CALL krz_for53xx.bq_pack__set_bq_param('CALC_DELAY', 10)");

        QCOMPARE(Int(reader->Value("SELECT COUNT(*) FROM krz_for53xx.bq_acquirer_admission"
                                   " WHERE acquirer_id = 14 AND cancel_user_id IS NULL AND create_user_id = 2")),
                 qint64(1));
        // For acquirer 14 the view shows no canceller.
        QVERIFY(!reader->Value("SELECT cancel_user_id FROM krz_for53xx.v_bq_allow_acquirer WHERE acquirer_id = 14"));
        QCOMPARE(Int(reader->Value("SELECT cancel_user_id FROM krz_for53xx.v_bq_allow_acquirer WHERE acquirer_id = 1")),
                 qint64(2));
        // The setting is stored as text, and user 2 is recorded as its changer.
        QCOMPARE(Text(reader->Value("SELECT param_value FROM krz_for53xx.v_bq_param WHERE param_name = 'CALC_DELAY'")),
                 QStringLiteral("10"));
        QCOMPARE(Int(reader->Value("SELECT change_user_id FROM krz_for53xx.bq_param WHERE param_name = 'CALC_DELAY'")),
                 qint64(2));
        // The settings list's query as the window writes it, with the outer
        // join in the server's form: withdrawn 1 shows "-", admitted 14 "+".
        const PgRows list = reader->Exec(
            "SELECT em.id, CASE WHEN vaaa.acquirer_id IS NULL THEN '-'"
            " WHEN vaaa.cancel_user_id IS NULL THEN '+' ELSE '-' END AS rcheck"
            " FROM krz_for53xx.V_BQ_ACQUIRER em LEFT JOIN krz_for53xx.V_BQ_ALLOW_ACQUIRER vaaa"
            " ON em.id = vaaa.acquirer_id WHERE em.id IN (1, 14) ORDER BY em.id");
        QCOMPARE(Text(list.Value(0, "rcheck")), QStringLiteral("-"));
        QCOMPARE(Text(list.Value(1, "rcheck")), QStringLiteral("+"));
    }

    // Each row holds the role, the call without its schema prefix and the exact refusal text. In
    // the demo, session 1 is older than the newest, session 2 is cancelled and session 3 is the
    // newest standing one. Settings are tried just outside their ranges, with a fraction for an
    // integer setting and with NULL values.
    void refusals_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QByteArray>("call");
        QTest::addColumn<QString>("message");
        const QString noRight = QStringLiteral("Нет права на сервис корректировки бонусов");
        QTest::newRow("guest calculates") << Sidorov << QByteArray("bq_pack__add_bq_session(NULL)") << noRight;
        QTest::newRow("guest cancels") << Sidorov << QByteArray("bq_pack__cancel_bq_session(3)") << noRight;
        QTest::newRow("guest sets") << Sidorov << QByteArray("bq_pack__set_bq_param('CALC_DELAY', 1)") << noRight;
        QTest::newRow("guest admits") << Sidorov << QByteArray("bq_pack__set_acquirer_active(14, 1)") << noRight;
        QTest::newRow("role that is no user") << Stranger << QByteArray("bq_pack__add_bq_session(NULL)")
                                              << QStringLiteral("Не задан пользователь сессии");
        QTest::newRow("older session") << Admin << QByteArray("bq_pack__cancel_bq_session(1)")
                                       << QStringLiteral("Отменить можно только последнюю неотмененную сессию");
        QTest::newRow("cancelled session") << Admin << QByteArray("bq_pack__cancel_bq_session(2)")
                                           << QStringLiteral("Сессия уже отменена");
        QTest::newRow("missing session") << Admin << QByteArray("bq_pack__cancel_bq_session(99)")
                                         << QStringLiteral("Сессия не найдена");
        QTest::newRow("no session") << Admin << QByteArray("bq_pack__cancel_bq_session(NULL)")
                                    << QStringLiteral("Не задан номер сессии");
        QTest::newRow("missing correction") << Admin << QByteArray("bq_pack__cancel_bq_calc_history(999999, 1)")
                                            << QStringLiteral("Поправка не найдена");
        QTest::newRow("wrong card") << Admin << QByteArray("bq_pack__cancel_bq_calc_history(1, 1)")
                                    << QStringLiteral("Номер карты не совпадает с картой поправки");
        QTest::newRow("no card") << Admin << QByteArray("bq_pack__cancel_bq_calc_history(1, NULL)")
                                 << QStringLiteral("Не задан номер карты");
        QTest::newRow("missing acquirer") << Admin << QByteArray("bq_pack__set_acquirer_active(999, 1)")
                                          << QStringLiteral("Эквайер не найден");
        QTest::newRow("active flag") << Admin << QByteArray("bq_pack__set_acquirer_active(1, 2)")
                                     << QStringLiteral("Признак активности эквайера должен быть 0 или 1");
        QTest::newRow("unknown setting") << Admin << QByteArray("bq_pack__set_bq_param('CALC_DAYS', 1)")
                                         << QStringLiteral("Неизвестный параметр расчета");
        QTest::newRow("fraction") << Admin << QByteArray("bq_pack__set_bq_param('CALC_DELAY', 1.5)")
                                  << QStringLiteral("Значение параметра должно быть целым числом");
        QTest::newRow("months") << Admin << QByteArray("bq_pack__set_bq_param('CALC_MONTH_COUNT', 13)")
                                << QStringLiteral("Количество месяцев расчета должно быть от 1 до 12");
        QTest::newRow("delay") << Admin << QByteArray("bq_pack__set_bq_param('CALC_DELAY', -1)")
                               << QStringLiteral("Задержка расчета должна быть от 0 до 30 дней");
        QTest::newRow("least bonuses") << Admin << QByteArray("bq_pack__set_bq_param('MIN_VALUE_FOR_SEND', 0)")
                                       << QStringLiteral("Минимальное кол-во отправляемых бонусов должно быть от 1 до 99999");
        QTest::newRow("no setting value") << Admin << QByteArray("bq_pack__set_bq_param('CALC_DELAY', NULL)")
                                          << QStringLiteral("Не задано значение параметра");
    }
    // The refused call must leave the owner's snapshot unchanged, so no refusal may do partial
    // work.
    void refusals()
    {
        QFETCH(QString, role);
        QFETCH(QByteArray, call);
        QFETCH(QString, message);
        auto reader = Reader();
        const QByteArray before = Snapshot(*reader);
        auto db = FDb->Connect(role);
        QCOMPARE(Refusal(*db, "CALL krz_for53xx." + call), message);
        QCOMPARE(Snapshot(*reader), before);
    }

    void storedSettingOutOfRangeRefusesTheCalculation()
    {
        auto owner = Reader();
        // The owner writes a non-integer value straight into the table, past SET_BQ_PARAM's
        // checks. The snapshot is taken afterwards, so only the calculation's effect is compared.
        owner->Exec("UPDATE krz_for53xx.bq_param SET param_value = '1x' WHERE param_name = 'CALC_MONTH_COUNT'");
        const QByteArray before = Snapshot(*owner);
        auto admin = FDb->Connect(Admin);
        // The calculation checks the stored setting itself and refuses with a text that names
        // CALC_MONTH_COUNT, different from SET_BQ_PARAM's refusal for the same setting.
        QCOMPARE(Refusal(*admin, "CALL krz_for53xx.bq_pack__add_bq_session(NULL)"),
                 QStringLiteral("Количество месяцев расчета (CALC_MONTH_COUNT) должно быть целым числом от 1 до 12"));
        QCOMPARE(Snapshot(*owner), before);
    }

    // Each row fixes the run time, month count and delay, and expects the period stored on the
    // session. The rows cover runs near a month's end, a leap-year February, three months and a
    // week's delay.
    void calculationPeriod_data()
    {
        QTest::addColumn<QString>("runAt");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("delay");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::newRow("30 March, one month") << "2027-03-30 10:00:00" << 1 << 0 << "2027-02-28" << "2027-03-31";
        QTest::newRow("31 March, one month") << "2027-03-31 10:00:00" << 1 << 0 << "2027-03-01" << "2027-04-01";
        QTest::newRow("leap February") << "2028-02-28 10:00:00" << 1 << 0 << "2028-01-29" << "2028-02-29";
        QTest::newRow("three months") << "2027-05-30 23:59:59" << 3 << 0 << "2027-02-28" << "2027-05-31";
        QTest::newRow("a week's delay") << "2027-04-07 08:00:00" << 1 << 7 << "2027-03-01" << "2027-04-01";
    }
    void calculationPeriod()
    {
        QFETCH(QString, runAt);
        QFETCH(int, months);
        QFETCH(int, delay);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        auto owner = Reader();
        // All of this runs in the owner's transaction and is rolled back, so the period is read
        // before ROLLBACK and the database is left unchanged.
        owner->Exec("BEGIN");
        // The bq_do_ entry points take the time and the acting user id (1 here) as arguments. The
        // permission tests below show that users cannot call them.
        owner->Exec("CALL krz_for53xx.bq_do_set_param('CALC_MONTH_COUNT', $1::numeric, localtimestamp, 1)",
                    {PgNumber(months)});
        owner->Exec("CALL krz_for53xx.bq_do_set_param('CALC_DELAY', $1::numeric, localtimestamp, 1)",
                    {PgNumber(delay)});
        // bq_do_add_session is given the run time instead of the clock, and it returns the new
        // session id as its single value.
        const qint64 session =
            Int(owner->Value("CALL krz_for53xx.bq_do_add_session($1::timestamp, 1, NULL)", {PgText(runAt)}));
        const PgRows period = owner->Exec(
            "SELECT period_begin, period_end FROM krz_for53xx.bq_session WHERE session_id = $1::integer",
            {PgNumber(session)});
        owner->Exec("ROLLBACK");
        QCOMPARE(Text(period.Value(0, "period_begin")), begin);
        QCOMPARE(Text(period.Value(0, "period_end")), end);
    }

    // Users reach the data only through the views and the package.
    void usersCannotWriteTablesOrCallTheWorkEntryPoints_data()
    {
        // Each statement either writes a table directly or calls a work entry point. As the role
        // without the right, each must fail with PostgreSQL's 'permission denied' text.
        QTest::addColumn<QByteArray>("sql");
        QTest::newRow("update a session") << QByteArray("UPDATE krz_for53xx.bq_session SET cancel_date = NULL");
        QTest::newRow("make oneself a user") << QByteArray(
            "INSERT INTO krz_for53xx.bq_user VALUES (9, 'sidorov2', 'x', 1)");
        QTest::newRow("calculate as someone else")
            << QByteArray("CALL krz_for53xx.bq_do_add_session(localtimestamp, 1, NULL)");
        QTest::newRow("cancel as someone else")
            << QByteArray("CALL krz_for53xx.bq_do_cancel_session(3, localtimestamp, 1)");
        QTest::newRow("write a phrase") << QByteArray(
            "INSERT INTO oc_57xx.dpr VALUES (5, 'x')");
    }
    void usersCannotWriteTablesOrCallTheWorkEntryPoints()
    {
        QFETCH(QByteArray, sql);
        auto reader = Reader();
        const QByteArray before = Snapshot(*reader);
        auto db = FDb->Connect(Sidorov);
        QVERIFY(Refusal(*db, sql).startsWith(QLatin1String("permission denied")));
        QCOMPARE(Snapshot(*reader), before);
        // What the windows read stays readable, and so do the users the
        // console lists at log-in.
        QCOMPARE(Int(db->Value("SELECT COUNT(*) FROM krz_for53xx.v_bq_session")), qint64(3));
        QCOMPARE(Int(db->Value("SELECT COUNT(*) FROM krz_for53xx.bq_user")), qint64(3));
    }

    void tempSelectPack()
    {
        auto admin = FDb->Connect(Admin);
        auto reader = Reader();
        const QByteArray ins = "CALL krz_for53xx.temp_select_pack__ins_order_lines_report($1, $2, $3)";
        const QByteArray del = "CALL krz_for53xx.temp_select_pack__del_order_lines_report($1, $2, $3)";
        const std::vector<PgValue> row{PgText("{guid-1}"), PgText("qrCalcHistory"), PgText("17")};
        admin->Exec(ins, row);
        // The same GUID, query and key twice store one row. A different key adds a second row, 2
        // in all.
        admin->Exec(ins, row); // checked twice: one row
        admin->Exec(ins, {PgText("{guid-1}"), PgText("qrCalcHistory"), PgText("18")});
        QCOMPARE(Int(reader->Value("SELECT COUNT(*) FROM krz_for53xx.zel_temp_select")), qint64(2));
        admin->Exec(del, row);
        // Deleting a triple that is no longer stored raises no error, and only key 18 remains.
        admin->Exec(del, row); // unchecking a row not stored is fine
        QCOMPARE(Text(reader->Value("SELECT string_agg(rowid_query, ',') FROM krz_for53xx.zel_temp_select")),
                 QStringLiteral("18"));
        // An empty GUID, a missing query name (std::nullopt as the value) and an empty key are
        // each refused with their own text.
        QCOMPARE(Refusal(*admin, ins, {PgText(""), PgText("q"), PgText("1")}),
                 QStringLiteral("Не задан идентификатор сервиса (GUID)"));
        QCOMPARE(Refusal(*admin, del, {PgText("g"), std::nullopt, PgText("1")}), QStringLiteral("Не задано имя запроса"));
        QCOMPARE(Refusal(*admin, ins, {PgText("g"), PgText("q"), PgText("")}), QStringLiteral("Не задан ключ строки"));
    }

    void langPack()
    {
        auto owner = Reader();
        // The owner creates form 7 under a new project row, because users may not write these
        // tables.
        owner->Exec("INSERT INTO oc_57xx.dpr VALUES (1, 'BQ'); INSERT INTO oc_57xx.dfm VALUES (7, 1, 'TfmBQMain', 0)");
        auto petrova = FDb->Connect(Petrova);
        const QByteArray save = "CALL oc_57xx.lang_pack__save_russian_phrase($1, $2::integer, $3)";
        // Saving the same phrase twice for form 7 must keep one row. Its note stays NULL, even
        // though the second call passes one.
        petrova->Exec(save, {PgText("Расчет поправок"), PgNumber(7), PgText("")});
        petrova->Exec(save, {PgText("Расчет поправок"), PgNumber(7), PgText("again")});
        const PgRows phrases = owner->Exec("SELECT phrase, note FROM oc_57xx.lang_phrase WHERE fk_dfm = 7");
        QCOMPARE(phrases.Size(), 1);
        QCOMPARE(Text(phrases.Value(0, "phrase")), QStringLiteral("Расчет поправок"));
        QVERIFY(!phrases.Value(0, "note"));
        // A text of spaces counts as missing; a NULL form number and an unknown form 99 are
        // refused too.
        QCOMPARE(Refusal(*petrova, save, {PgText("  "), PgNumber(7), PgText("")}), QStringLiteral("Не задан текст фразы"));
        QCOMPARE(Refusal(*petrova, save, {PgText("x"), std::nullopt, PgText("")}), QStringLiteral("Не задан номер формы"));
        QCOMPARE(Refusal(*petrova, save, {PgText("x"), PgNumber(99), PgText("")}), QStringLiteral("Форма не найдена"));
    }

    void loaderRefusesAFilledDatabase()
    {
        // FDb already holds the demo data copied from the template, so creating or filling it
        // again must throw DatabaseError.
        QVERIFY_THROWS_EXCEPTION(zel::database::DatabaseError, zel::database::CreatePgDatabase(FDb->As()));
        QVERIFY_THROWS_EXCEPTION(zel::database::DatabaseError,
                                 zel::database::FillPgDemoData(FDb->As(), zel::database::DemoOptions()));
        // Replacing starts from empty schemas.
        zel::database::PgCreateOptions replace;
        // With replaceExisting the schemas are recreated, and afterwards no sessions are left.
        replace.replaceExisting = true;
        zel::database::CreatePgDatabase(FDb->As(), replace);
        QCOMPARE(Int(Reader()->Value("SELECT COUNT(*) FROM krz_for53xx.bq_session")), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestPgPackages)
#include "test_pg_packages.moc"
