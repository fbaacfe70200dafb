// The demo data generator: the shape the console demo relies on, and the
// same data for the same options.
#include "DbTestSupport.h"

using namespace dbtest;

namespace {

// The settings dialog's acquirer list, in portable SQL.
const QString AcquirerList = QStringLiteral(
    "SELECT CASE WHEN vaaa.ACQUIRER_ID IS NULL THEN '-' "
    "            WHEN vaaa.CANCEL_USER_ID IS NULL THEN '+' ELSE '-' END AS RCHECK, "
    "       em.ID, em.IN_WORK, em.IN_WORK_KRZ "
    "  FROM V_BQ_ACQUIRER em LEFT JOIN V_BQ_ALLOW_ACQUIRER vaaa ON em.ID = vaaa.ACQUIRER_ID "
    " WHERE ((em.IN_WORK = 1 AND em.IN_WORK_KRZ = 1) OR vaaa.ACQUIRER_ID IS NOT NULL) "
    " ORDER BY em.ID");

// Concatenates the Reader::Dump text of eight tables in a fixed order, passing "1" as the second
// argument of each call. Two databases therefore give equal strings only when every one of these
// tables dumps the same.
QString DumpAll(Reader& reader)
{
    QString text;
    for (const char* table : {"bq_user", "bq_acquirer", "bq_acquirer_admission", "bq_param",
                              "bq_card", "bq_fuel_transaction", "bq_session", "bq_calc_history"})
        text += reader.Dump(QString::fromLatin1(table), QStringLiteral("1"));
    return text;
}

// Builds the schema in the temporary directory first and then fills it with the given options. It
// returns the whole dump, so separate runs can be compared as plain strings.
QString MakeDemo(const QTemporaryDir& dir, const zel::database::DemoOptions& options)
{
    zel::database::CreateDatabase(dir.path());
    zel::database::FillDemoData(dir.path(), options);
    Reader reader(dir.path());
    return DumpAll(reader);
}

} // namespace

class TestDemoData : public QObject {
    Q_OBJECT

private slots:
    // The demo fill is done at the Small scale. The summary's counts are then cross-checked
    // against what the tables actually hold.
    void smallScaleHasTheAdvertisedShape()
    {
        QTemporaryDir dir;
        zel::database::CreateDatabase(dir.path());
        const zel::database::DemoSummary summary = zel::database::FillDemoData(dir.path(), zel::database::DemoScale::Small);
        QCOMPARE(summary.cards, 300);
        QCOMPARE(summary.acquirers, 20);
        QCOMPARE(summary.sessions, 3);

        Reader reader(dir.path());
        QCOMPARE(reader.Value(QStringLiteral("SELECT COUNT(*) FROM bq_card")).toInt(), 300);
        QCOMPARE(reader.Value(QStringLiteral("SELECT COUNT(*) FROM V_BQ_ACQUIRER")).toInt(), 20);
        // Transactions over the past year.
        QVERIFY(reader.Value(QStringLiteral("SELECT MIN(trans_date) FROM bq_fuel_transaction")).toString() >= Day(365));
        // Both bounds are string comparisons against Day's text. The earliest trans_date must not
        // sort before Day(365), and the latest must sort strictly before Day(0).
        QVERIFY(reader.Value(QStringLiteral("SELECT MAX(trans_date) FROM bq_fuel_transaction")).toString() < Day(0));
        // The 300 Small-scale cards must average more than four transactions each, which means
        // more than 1200 rows in all.
        QVERIFY(summary.transactions > 300 * 4);

        // Acquirers: the list holds each at most once; not-in-work ones
        // exist; one in work but not for the calculation is listed because
        // it has an admission row, another is not because it has none.
        const QList<QVariantList> list = reader.Rows(AcquirerList);
        // listed collects acquirer IDs so that a repeated ID fails the test at once. marks
        // collects the RCHECK values seen.
        QSet<qlonglong> listed;
        QSet<QString> marks;
        for (const QVariantList& row : list) {
            QVERIFY(!listed.contains(row[1].toLongLong()));
            listed.insert(row[1].toLongLong());
            marks.insert(row[0].toString());
        }
        // Both marks must occur. A '+' comes from an admission row with no CANCEL_USER_ID; a '-'
        // comes from a missing or cancelled admission row.
        QCOMPARE(marks, (QSet<QString>{QStringLiteral("+"), QStringLiteral("-")}));
        // Pairs each acquirer that is in work but has IN_WORK_KRZ = 0 with whether it has any
        // admission row. AcquirerList's WHERE clause can admit such an acquirer only through the
        // joined admission row.
        const QList<QVariantList> notForCalculation = reader.Rows(QStringLiteral(
            "SELECT a.ID, EXISTS (SELECT 1 FROM bq_acquirer_admission x WHERE x.acquirer_id = a.ID) "
            "FROM V_BQ_ACQUIRER a WHERE a.IN_WORK = 1 AND a.IN_WORK_KRZ = 0"));
        bool listedWithAdmission = false, hiddenWithout = false;
        for (const QVariantList& row : notForCalculation) {
            // The flags are ORed across rows, so one acquirer of each kind is enough to pass.
            listedWithAdmission |= row[1].toBool() && listed.contains(row[0].toLongLong());
            hiddenWithout |= !row[1].toBool() && !listed.contains(row[0].toLongLong());
        }
        QVERIFY(listedWithAdmission);
        QVERIFY(hiddenWithout);
        QVERIFY(reader.Value(QStringLiteral("SELECT COUNT(*) FROM V_BQ_ACQUIRER WHERE IN_WORK = 0")).toInt() > 0);

        // Three sessions, the middle one cancelled with all its corrections;
        // the newest stands and can be cancelled from the window.
        QCOMPARE(reader.Rows(QStringLiteral("SELECT SESSION_ID, CANCEL_DATE IS NOT NULL, MAX_SESSION_ID "
                                            "FROM v_bq_session ORDER BY SESSION_ID")),
                 (QList<QVariantList>{{qlonglong(1), qlonglong(0), qlonglong(3)},
                                      {qlonglong(2), qlonglong(1), qlonglong(3)},
                                      {qlonglong(3), qlonglong(0), qlonglong(3)}}));
        // Each row is SESSION_ID, the number of history rows and the number of cancelled rows.
        // ORDER BY 1 puts sessions 1, 2, 3 at indexes 0, 1, 2.
        const QList<QVariantList> perSession = reader.Rows(QStringLiteral(
            "SELECT SESSION_ID, COUNT(*), SUM(IS_CANCELED) FROM v_bq_calc_history GROUP BY SESSION_ID ORDER BY 1"));
        QCOMPARE(perSession.size(), 3);
        QVERIFY(perSession[0][1].toInt() > 0);
        // In the middle session the cancelled count equals the row count, so every correction
        // there is cancelled.
        QCOMPARE(perSession[1][2].toInt(), perSession[1][1].toInt());
        QVERIFY(perSession[2][1].toInt() > 0);
        // The newest session has some cancelled corrections but not all of them.
        QVERIFY(perSession[2][2].toInt() > 0 && perSession[2][2].toInt() < perSession[2][1].toInt());
        // Some cards were below the minimum in the newest session.
        QVERIFY(perSession[2][1].toInt() < 300);

        // Parameters are sorted by name, and their values are compared as strings, not numbers.
        QCOMPARE(reader.Rows(QStringLiteral("SELECT PARAM_NAME, PARAM_VALUE FROM v_bq_param ORDER BY 1")),
                 (QList<QVariantList>{{QStringLiteral("CALC_DELAY"), QStringLiteral("7")},
                                      {QStringLiteral("CALC_MONTH_COUNT"), QStringLiteral("3")},
                                      {QStringLiteral("MIN_VALUE_FOR_SEND"), QStringLiteral("50")}}));
    }

    // The demo is ready for the console: its administrator may use the
    // service and a calculation runs on it.
    void smallScaleWorksWithThePackage()
    {
        QTemporaryDir dir;
        zel::database::CreateDatabase(dir.path());
        zel::database::FillDemoData(dir.path(), zel::database::DemoScale::Small);
        Host host(dir.path());
        // Nobody works on a new connection until the host names its user.
        QCOMPARE(host.Bq(QStringLiteral("GET_CAN_SERVICE")).out.value(QStringLiteral("RESULT")).toInt(), 0);
        const std::optional<zel::database::User> admin
            = zel::database::FindUser(host.Db(), zel::database::DemoAdministratorLogin());
        QVERIFY(admin && admin->canService);
        // Naming the administrator as this connection's user is what turns GET_CAN_SERVICE from 0
        // into 1.
        zel::database::SetSessionUser(host.Db(), admin->id);
        QCOMPARE(host.Bq(QStringLiteral("GET_CAN_SERVICE")).out.value(QStringLiteral("RESULT")).toInt(), 1);
        const CallResult calc = host.Bq(QStringLiteral("ADD_BQ_SESSION"));
        QVERIFY2(calc.ok, qPrintable(calc.error));
        // The demo already holds sessions 1 to 3, so the new calculation gets ID 4.
        QCOMPARE(calc.out.value(QStringLiteral("P_SESSION_ID")).toInt(), 4);
        // Session 4 is cancelled before session 3. This leaves 3 as the newest uncancelled session
        // when its cancel is called.
        QVERIFY(host.Bq(QStringLiteral("CANCEL_BQ_SESSION"), {{QStringLiteral("P_SESSION_ID"), 4}}).ok);
        QVERIFY(host.Bq(QStringLiteral("CANCEL_BQ_SESSION"), {{QStringLiteral("P_SESSION_ID"), 3}}).ok);
    }

    void sameOptionsGiveTheSameData()
    {
        zel::database::DemoOptions options = zel::database::DemoOptions::ForScale(zel::database::DemoScale::Small);
        // Pins the date the generator treats as today, so both runs produce the same dates
        // whatever the clock says.
        options.today = QDate(2024, 3, 31);
        QTemporaryDir first, second, third;
        const QString a = MakeDemo(first, options);
        // A second build into a fresh directory with identical options must dump the same text.
        QCOMPARE(MakeDemo(second, options), a);
        // Changing only the seed must change the dump, which shows the seed drives the generated
        // content.
        options.seed += 1;
        QVERIFY(MakeDemo(third, options) != a);
    }

    // The large scale's shape on fewer cards: one session with a correction
    // for every card.
    void correctionForEveryCard()
    {
        // Keeps the Large-scale settings but cuts the card count to 2000, so the test stays quick.
        zel::database::DemoOptions options = zel::database::DemoOptions::ForScale(zel::database::DemoScale::Large);
        options.cards = 2000;
        QTemporaryDir dir;
        zel::database::CreateDatabase(dir.path());
        const zel::database::DemoSummary summary = zel::database::FillDemoData(dir.path(), options);
        QCOMPARE(summary.sessions, 1);
        QCOMPARE(summary.corrections, 2000);
        Reader reader(dir.path());
        // Counts distinct cards among session 1's uncancelled history rows. The result must equal
        // the card count, so each card has at least one standing correction.
        QCOMPARE(reader.Value(QStringLiteral("SELECT COUNT(DISTINCT CARD_NUM) FROM v_bq_calc_history "
                                             "WHERE SESSION_ID = 1 AND IS_CANCELED = 0")).toInt(),
                 2000);
    }

    void demoGoesOnlyIntoAnEmptyDatabase()
    {
        QTemporaryDir dir;
        zel::database::CreateDatabase(dir.path());
        // Uses default options except for a card count of 20, keeping the data small.
        zel::database::DemoOptions options;
        options.cards = 20;
        zel::database::FillDemoData(dir.path(), options);
        // The reader exists only inside the lambda, so it is destroyed before the second
        // FillDemoData call.
        const QString before = [&] { Reader reader(dir.path()); return DumpAll(reader); }();

        // A second fill into a database that already holds demo data must throw DatabaseError.
        QVERIFY_THROWS_EXCEPTION(zel::database::DatabaseError, zel::database::FillDemoData(dir.path(), options));
        Reader reader(dir.path());
        // The dump after the refused fill matches the earlier one, so the failed call left no rows
        // behind.
        QCOMPARE(DumpAll(reader), before);
    }
};

QTEST_GUILESS_MAIN(TestDemoData)
#include "test_demo_data.moc"
