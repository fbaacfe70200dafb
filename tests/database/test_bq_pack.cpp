// BQ_PACK through the package call convention, on database files made by the
// test; every result is read back through an independent connection.
#include "DbTestSupport.h"

#include <memory>

using namespace dbtest;

namespace {

// Card numbers are CardBase plus the card's index, so card 6 is 7826010000000006. The trigger in
// failedCalculationLeavesNothing matches that literal number, so changing the base also means
// changing that trigger.
constexpr qint64 CardBase = 7826010000000000;
qint64 Card(int n)
{
    return CardBase + n;
}

// These are the user_name values of users 1 and 2 as inserted by Database(). Tests compare every
// stamped name with them (CREATE_USER_NAME, CANCEL_USER_NAME, F_I_O), so they must match the
// inserted rows exactly.
const QString Ivanov = QStringLiteral("Иванов И.И.");
const QString Petrov = QStringLiteral("Петров П.П.");

// A database with three users (1 and 2 have the right to the service, 3 has
// not), session user 1, and whatever the test adds.
class Database {
public:
    // The order matters. The database files must exist before Host opens them, and the users must
    // exist before SetSessionUser, which throws for an unknown id (see sessionUserMustExist).
    Database()
    {
        zel::database::CreateDatabase(FDir.path());
        FHost = std::make_unique<Host>(FDir.path());
        // The two placeholders are bound in order, to Ivanov and then Petrov. User 3 gets
        // can_service 0, which is the user the "no right" refusal rows pick.
        FHost->Exec(QStringLiteral("INSERT INTO krz_for53xx.bq_user (user_id, login, user_name, can_service) "
                                   "VALUES (1, 'ivanov', ?, 1), (2, 'petrov', ?, 1), (3, 'guest', 'Гость', 0)"),
                    {Ivanov, Petrov});
        // Only the host connection gets user 1. Other Host objects on the same folder set their
        // own user; eachConnectionWorksAsItsOwnUser relies on that.
        zel::database::SetSessionUser(FHost->Db(), 1);
    }

    // Other Host or Reader objects open the same files through this path, as in the lock test and
    // the multi-user test.
    QString Folder() const { return FDir.path(); }
    // The reference belongs to this object and must not outlive it.
    Host& H() { return *FHost; }
    // The host connection's user; 0: none.
    void SetUser(qint64 user)
    {
        // A user of 0 becomes std::nullopt, which clears the session user. The "no session user"
        // data rows pass 0 for this reason, and sessionUserMustExist then sees SessionUser empty.
        zel::database::SetSessionUser(FHost->Db(), user ? std::optional<qint64>(user) : std::nullopt);
    }
    // Each call opens a fresh Reader, so every check reads through its own connection. A temporary
    // such as db.Read()->DumpCorrections() is closed again at the end of that expression.
    std::unique_ptr<Reader> Read() const { return std::make_unique<Reader>(FDir.path()); }

    // Adds cards 1 to count with one fixed issue date. A count of 0 adds none. Transactions may
    // refer only to cards made here.
    void AddCards(int count)
    {
        for (int n = 1; n <= count; ++n)
            FHost->Exec(QStringLiteral("INSERT INTO krz_for53xx.bq_card (card_num, issue_date) VALUES (?, '2020-01-01')"),
                        {Card(n)});
    }
    // The date goes in as the text given. Nothing here checks the acquirer, so admission is
    // decided entirely by the acquirer tables.
    void AddTransaction(int card, const QString& when, int acquirer, double bonus)
    {
        FHost->Exec(QStringLiteral("INSERT INTO krz_for53xx.bq_fuel_transaction (trans_date, card_num, acquirer_id, "
                                   "bonus_amount) VALUES (?, ?, ?, ?)"),
                    {when, Card(card), acquirer, bonus});
    }
    // All three settings are written in one statement as text made by QString::number, e.g.
    // SetParams(3, 7, 50) stores '3', '7' and '50'. setParam compares stored values against that
    // text form.
    void SetParams(int months, int delay, int minValue)
    {
        FHost->Exec(QStringLiteral("INSERT OR REPLACE INTO krz_for53xx.bq_param (param_name, param_value) VALUES "
                                   "('CALC_MONTH_COUNT', ?), ('CALC_DELAY', ?), ('MIN_VALUE_FOR_SEND', ?)"),
                    {QString::number(months), QString::number(delay), QString::number(minValue)});
    }

private:
    // FDir is declared before FHost, so FHost is destroyed first. The host connection therefore
    // closes before the temporary folder and its files are removed.
    QTemporaryDir FDir;
    std::unique_ptr<Host> FHost;
};

// The calculation fixture. Acquirer 1 is admitted, 2 never was, 3 was
// withdrawn. Settings: 1 month, 5 days of delay, at least 10 bonuses.
// Session 1 (made by hand, paid up to 20 days ago) holds card 6's standing
// correction (30 of 30.60 computed) and card 7's cancelled one.
//   card 1: 12.30 + 8.00 (the last day of the period)      -> 20.30, sends 20
//   card 2: 30.00 at acquirer 2 + 5.00                      -> 5, below 10
//   card 3: 50.00 outside the period + 9.99                 -> 9.99, below 10
//   card 4: 10.00                                           -> exactly 10
//   card 5: 15.00 a day after the period + 40.00 at acq. 3  -> nothing
//   card 6: 7.00 already paid by session 1 + 12.00, with the 0.60 left over
//                                                           -> 12.60, sends 12
//   card 7: 20.00; its only correction was cancelled        -> 20, no previous
void FillCalculationFixture(Database& db)
{
    // All rows below go through the host connection of user 1. Session and correction rows are
    // written directly, without the package.
    Host& h = db.H();
    // All three acquirers are marked in work, so only the admission rows tell them apart.
    h.Exec(QStringLiteral("INSERT INTO krz_for53xx.bq_acquirer (acquirer_id, name, in_work, in_work_krz) VALUES "
                          "(1, 'Допущенный', 1, 1), (2, 'Не допущенный', 1, 1), (3, 'Допуск снят', 1, 1)"));
    // Acquirer 1 has an admission still in force. Acquirer 3 was admitted and later withdrawn by
    // user 2. Acquirer 2 gets no admission row at all.
    h.Exec(QStringLiteral("INSERT INTO krz_for53xx.bq_acquirer_admission (acquirer_id, create_date, create_user_id, "
                          "cancel_date, cancel_user_id) VALUES (1, ?, 1, NULL, NULL), (3, ?, 1, ?, 2)"),
           {Day(100, "09:00:00"), Day(100, "09:00:00"), Day(50, "09:00:00")});
    // 1 month, 5 days of delay, a minimum of 10, matching the fixture comment above.
    db.SetParams(1, 5, 10);
    db.AddCards(7);
    // Session 1 is created by user 2 (Petrov) with a period from Day(50) to Day(20). The package's
    // first session after this must therefore get id 2.
    h.Exec(QStringLiteral("INSERT INTO krz_for53xx.bq_session (session_id, create_date, create_user_id, "
                          "create_user_name, calc_month_count, calc_delay, min_value_for_send, period_begin, period_end) "
                          "VALUES (1, ?, 2, ?, 1, 2, 10, ?, ?)"),
           {Day(18, "10:00:00"), Petrov, Day(50), Day(20)});
    // Card 6 got 30 of 30.6 computed; the 0.60 left over is what turns its new 12.00 into 12.60.
    // Card 7's only row is cancelled (is_canceled 1, real_cancel_value 25), so card 7 shows no
    // previous value.
    h.Exec(QStringLiteral("INSERT INTO krz_for53xx.bq_calc_history (session_id, card_num, real_value, calc_value, "
                          "calc_date, is_canceled, once_cancel_date, once_cancel_user_id, f_i_o, real_cancel_value) "
                          "VALUES (1, ?, 30, 30.6, ?, 0, NULL, NULL, '', NULL), (1, ?, 25, 25, ?, 1, ?, 2, ?, 25)"),
           {Card(6), Day(18, "10:00:00"), Card(7), Day(18, "10:00:00"), Day(17, "11:00:00"), Petrov});

    // The transactions below follow the table in the fixture comment, one line per bonus, in card
    // order.
    db.AddTransaction(1, Day(10, "12:00:00"), 1, 12.30);
    // Per the fixture comment, Day(5) at 23:00 is the last day of the period, so this 8.00 still
    // counts.
    db.AddTransaction(1, Day(5, "23:00:00"), 1, 8.00);
    // This 30.00 falls at acquirer 2, which has no admission, so card 2 keeps only its 5.00.
    db.AddTransaction(2, Day(10, "12:00:00"), 2, 30.00);
    db.AddTransaction(2, Day(10, "13:00:00"), 1, 5.00);
    // Day(60) lies outside the period, leaving card 3 with 9.99, just below the minimum of 10.
    db.AddTransaction(3, Day(60, "12:00:00"), 1, 50.00);
    db.AddTransaction(3, Day(10, "12:00:00"), 1, 9.99);
    db.AddTransaction(4, Day(12, "12:00:00"), 1, 10.00);
    // Per the fixture comment, Day(4) at 00:30 falls a day after the period.
    db.AddTransaction(5, Day(4, "00:30:00"), 1, 15.00);
    // Acquirer 3's admission was withdrawn, so card 5 ends up with nothing at all.
    db.AddTransaction(5, Day(10, "12:00:00"), 3, 40.00);
    // Day(25) lies inside session 1's period of Day(50) to Day(20), so this 7.00 counts as already
    // paid.
    db.AddTransaction(6, Day(25, "12:00:00"), 1, 7.00);
    db.AddTransaction(6, Day(15, "12:00:00"), 1, 12.00);
    db.AddTransaction(7, Day(25, "12:00:00"), 1, 20.00);
}

// Expected values for one correction row. calc is the computed bonus and real the whole amount
// sent. A null QVariant in previousValue or previousDate means the row must show no previous
// correction.
struct Expected {
    int card;
    double calc;
    double real;
    QVariant previousValue;
    QVariant previousDate;
};

// Rows come back ordered by CARD_NUM and are matched to expected by position, so expected must
// list cards in ascending order. Every row must also be standing, have an empty F_I_O, and carry a
// calculation date on Day(0).
void CheckCorrections(Reader& reader, qint64 session, const QList<Expected>& expected)
{
    const QList<QVariantList> rows = reader.Rows(
        QStringLiteral("SELECT CARD_NUM, CALC_VALUE, REAL_VALUE, PREVIOUS_VALUE, PREVIOUS_DATE, IS_CANCELED, F_I_O, "
                       "CALC_DATE FROM v_bq_calc_history WHERE SESSION_ID = ? ORDER BY CARD_NUM"),
        {session});
    // If this or any later check fails, it only returns from this helper. The calling test still
    // counts as failed, but its own later lines run anyway.
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariantList& row = rows[i];
        const Expected& e = expected[i];
        QCOMPARE(row[0].toLongLong(), Card(e.card));
        QCOMPARE(row[1].toDouble(), e.calc);
        QCOMPARE(row[2].toDouble(), e.real);
        QCOMPARE(row[3].isNull(), e.previousValue.isNull());
        if (!e.previousValue.isNull())
            QCOMPARE(row[3].toDouble(), e.previousValue.toDouble());
        // Dates are compared as text. An expected null gives an empty string, so the view must
        // give a NULL that reads back empty.
        QCOMPARE(row[4].toString(), e.previousDate.toString());
        QCOMPARE(row[5].toInt(), 0);
        QCOMPARE(row[6].toString(), QString());
        // The calculation date is stamped at run time, so only its day prefix is checked.
        QVERIFY(row[7].toString().startsWith(Day(0)));
    }
}

// Cards 2, 3 and 5 are absent: below the minimum, or nothing due. Sent values are whole numbers,
// e.g. 20.30 sends 20 and 12.60 sends 12. Card 6's previous value is session 1's 30, dated at
// session 1's create time. The list serves both the first run and the redo after cancelling.
const QList<Expected> FixtureCorrections{
    {1, 20.30, 20, QVariant(), QVariant()},
    {4, 10.00, 10, QVariant(), QVariant()},
    {6, 12.60, 12, 30.0, Day(18, "10:00:00")},
    {7, 20.00, 20, QVariant(), QVariant()},
};

// Sessions 1 to 3 through the package, each paying one new transaction of
// card 1 (settings: 12 months, no delay, at least 1 bonus); card 2 gets a
// correction in session 1 only.
void FillThreeSessions(Database& db)
{
    // One acquirer, admitted long before any transaction, so admission never filters anything
    // here.
    db.H().Exec(QStringLiteral("INSERT INTO krz_for53xx.bq_acquirer (acquirer_id, name) VALUES (1, 'Допущенный')"));
    db.H().Exec(QStringLiteral("INSERT INTO krz_for53xx.bq_acquirer_admission (acquirer_id, create_date, "
                               "create_user_id) VALUES (1, '2020-01-01', 1)"));
    // 12 months, no delay and a minimum of 1, so a single transaction is enough for a correction.
    db.SetParams(12, 0, 1);
    db.AddCards(2);
    // Card 2's 4.0 is paid only by session 1. After that pass it is moved to Day(200) like every
    // other transaction. This yields correction ids 1 (card 1) and 2 (card 2) in session 1, 3 in
    // session 2 and 4 in session 3; both ids 3 and 4 belong to card 1.
    db.AddTransaction(2, Day(3, "10:00:00"), 1, 4.0);
    for (int i = 0; i < 3; ++i) {
        // Each session pays up to the end of today, so every next one needs
        // a later transaction: take the older ones back out of the period.
        db.AddTransaction(1, Day(1, "10:00:00"), 1, 5.0 + i);
        // A failed check here only leaves this helper. The calling test goes on with fewer
        // sessions and its later comparisons fail.
        QVERIFY2(db.H().Bq(QStringLiteral("ADD_BQ_SESSION")).ok, "calculation failed");
        // This and the next line rewrite every transaction date and every session's period_end.
        // The transaction added in the next pass is then the only one due, as the comment above
        // explains.
        db.H().Exec(QStringLiteral("UPDATE krz_for53xx.bq_fuel_transaction SET trans_date = ?"), {Day(200)});
        db.H().Exec(QStringLiteral("UPDATE krz_for53xx.bq_session SET period_end = ?"), {Day(1)});
    }
}

} // namespace

// Every test builds its own Database in a fresh temporary folder, so no state carries over between
// tests or data rows.
class TestBqPack : public QObject {
    Q_OBJECT

private slots:
    // Runs the package once on the calculation fixture. It then checks the corrections and both
    // the stored session row and the hand-made one.
    void calculationMakesTheExpectedCorrections()
    {
        Database db;
        FillCalculationFixture(db);

        const CallResult call = db.H().Bq(QStringLiteral("ADD_BQ_SESSION"));
        QVERIFY2(call.ok, qPrintable(call.error));
        // Session 1 already exists, so the package's session gets id 2.
        QCOMPARE(call.out.value(QStringLiteral("P_SESSION_ID")).toLongLong(), 2);

        auto reader = db.Read();
        CheckCorrections(*reader, 2, FixtureCorrections);
        const QList<QVariantList> sessions = reader->Rows(QStringLiteral(
            "SELECT SESSION_ID, CREATE_DATE, CREATE_USER_ID, CREATE_USER_NAME, CANCEL_DATE, CANCEL_USER_ID, "
            "CANCEL_USER_NAME, CALC_MONTH_COUNT, MAX_SESSION_ID FROM v_bq_session ORDER BY SESSION_ID"));
        QCOMPARE(sessions.size(), 2);
        const QVariantList& made = sessions[1];
        QCOMPARE(made[0].toInt(), 2);
        QVERIFY(made[1].toString().startsWith(Day(0)));
        // The creator is the host connection's session user 1, and the stamped name must be that
        // user's user_name.
        QCOMPARE(made[2].toInt(), 1);
        QCOMPARE(made[3].toString(), Ivanov);
        QVERIFY(made[4].isNull());
        QVERIFY(made[5].isNull());
        QVERIFY(made[6].isNull());
        // The session keeps the month count in force when it ran, 1 here.
        QCOMPARE(made[7].toInt(), 1);
        // MAX_SESSION_ID is 2 on session 1's row too, so the view gives the newest id on every
        // row, not the row's own id.
        QCOMPARE(sessions[0][8].toInt(), 2);
        QCOMPARE(made[8].toInt(), 2);
    }

    // Shows that paid transactions stay paid across runs until the sessions that paid them are
    // cancelled.
    void paidTransactionsAreNotPaidTwiceUntilCancelled()
    {
        Database db;
        FillCalculationFixture(db);
        QVERIFY(db.H().Bq(QStringLiteral("ADD_BQ_SESSION")).ok);

        // Everything due was paid by session 2.
        const CallResult again = db.H().Bq(QStringLiteral("ADD_BQ_SESSION"));
        QVERIFY2(again.ok, qPrintable(again.error));
        // A run with nothing due still creates a session (id 3); it just has no corrections.
        QCOMPARE(again.out.value(QStringLiteral("P_SESSION_ID")).toLongLong(), 3);
        {
            auto reader = db.Read();
            QCOMPARE(reader->Value(QStringLiteral("SELECT COUNT(*) FROM v_bq_calc_history WHERE SESSION_ID = 3")).toInt(), 0);
        }

        // Taking sessions 3 and 2 back makes the same corrections due again.
        QVERIFY(db.H().Bq(QStringLiteral("CANCEL_BQ_SESSION"), {{QStringLiteral("P_SESSION_ID"), 3}}).ok);
        QVERIFY(db.H().Bq(QStringLiteral("CANCEL_BQ_SESSION"), {{QStringLiteral("P_SESSION_ID"), 2}}).ok);
        const CallResult redo = db.H().Bq(QStringLiteral("ADD_BQ_SESSION"));
        QVERIFY2(redo.ok, qPrintable(redo.error));
        // Ids are not reused after cancellation, so the redo gets 4. Card 6's previous value still
        // comes from session 1, which stands.
        QCOMPARE(redo.out.value(QStringLiteral("P_SESSION_ID")).toLongLong(), 4);
        auto reader = db.Read();
        CheckCorrections(*reader, 4, FixtureCorrections);
    }

    // user 0 means no session user. setup is SQL run after the fixture and before the call, to
    // break one stored setting.
    void calculationRefusals_data()
    {
        QTest::addColumn<qint64>("user"); // 0: none
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("no session user") << qint64(0) << QString() << "Не задан пользователь сессии";
        QTest::newRow("user without the right") << qint64(3) << QString()
                                                << "Нет права на сервис корректировки бонусов";
        QTest::newRow("setting missing")
            << qint64(1) << "DELETE FROM krz_for53xx.bq_param WHERE param_name = 'MIN_VALUE_FOR_SEND'"
            << "Не задан параметр расчета MIN_VALUE_FOR_SEND";
        // 45 lies outside the 0 to 30 days the message names.
        QTest::newRow("stored delay out of range")
            << qint64(1) << "UPDATE krz_for53xx.bq_param SET param_value = '45' WHERE param_name = 'CALC_DELAY'"
            << "Задержка расчета (CALC_DELAY) должна быть целым числом от 0 до 30 дней";
        // A non-numeric stored value is refused with the same message as an out-of-range one.
        QTest::newRow("stored month count not a number")
            << qint64(1) << "UPDATE krz_for53xx.bq_param SET param_value = 'три' WHERE param_name = 'CALC_MONTH_COUNT'"
            << "Количество месяцев расчета (CALC_MONTH_COUNT) должно быть целым числом от 1 до 12";
    }

    void calculationRefusals()
    {
        QFETCH(qint64, user);
        QFETCH(QString, setup);
        QFETCH(QString, message);
        Database db;
        FillCalculationFixture(db);
        db.SetUser(user);
        if (!setup.isEmpty())
            db.H().Exec(setup);
        // The snapshot is taken after setup, so only the call's own effect is compared.
        const QString before = db.Read()->DumpCorrections();

        const CallResult call = db.H().Bq(QStringLiteral("ADD_BQ_SESSION"));
        QVERIFY(!call.ok);
        QCOMPARE(call.error, message);
        // A refused call returns no output values at all.
        QVERIFY(call.out.isEmpty());
        QCOMPARE(db.Read()->DumpCorrections(), before);
    }

    // A failure after the session row was written takes that row back too.
    void failedCalculationLeavesNothing()
    {
        Database db;
        FillCalculationFixture(db);
        // The trigger aborts only the insert of card 6's correction. Its literal number must equal
        // Card(6). RAISE(ABORT) makes the given text the call's error exactly.
        db.H().Exec(QStringLiteral("CREATE TRIGGER krz_for53xx.test_breaks_card_6 BEFORE INSERT ON bq_calc_history "
                                   "WHEN NEW.card_num = 7826010000000006 BEGIN SELECT RAISE(ABORT, 'сбой записи'); END"));
        const QString before = db.Read()->DumpCorrections();

        const CallResult call = db.H().Bq(QStringLiteral("ADD_BQ_SESSION"));
        QVERIFY(!call.ok);
        QCOMPARE(call.error, QStringLiteral("сбой записи"));
        // The unchanged snapshot shows that the session row and any corrections written before
        // card 6 were rolled back too.
        QCOMPARE(db.Read()->DumpCorrections(), before);
    }

    // The period is the given number of months that end with the day the
    // delay before the run date; E, the day after, is its open end, and it
    // starts on E's day of the month that many months back, or on that
    // month's last day when the month is shorter. Each case pays the
    // transactions on its first and last day, and none just outside.
    void calculationPeriod_data()
    {
        // run is the run timestamp as text. begin is the first day of the period and end its open
        // end E, both as dates.
        QTest::addColumn<QString>("run");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("delay");
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        // Dates are parsed as ISO text. An unparsable date would give an invalid QDate and break
        // the moments built from it.
        auto row = [](const char* name, const char* run, int months, int delay, const char* begin, const char* end) {
            QTest::newRow(name) << QString::fromLatin1(run) << months << delay
                                << QDate::fromString(QLatin1String(begin), Qt::ISODate)
                                << QDate::fromString(QLatin1String(end), Qt::ISODate);
        };
        // Run 30 March with no delay: the last day is 30 March and E is 31 March. One month back
        // on day 31 falls in February, which has 28 days, so the period begins 28 February.
        row("30 March", "2027-03-30 15:00:00", 1, 0, "2027-02-28", "2027-03-31");
        row("29 March", "2027-03-29 09:00:00", 1, 0, "2027-02-28", "2027-03-30");
        row("31 March", "2027-03-31 15:00:00", 1, 0, "2027-03-01", "2027-04-01");
        row("28 February", "2027-02-28 10:00:00", 1, 0, "2027-02-01", "2027-03-01");
        // E is 29 February 2028, a leap day. One month back on day 29 is 29 January.
        row("28 February, leap year", "2028-02-28 10:00:00", 1, 0, "2028-01-29", "2028-02-29");
        row("29 February", "2028-02-29 10:00:00", 1, 0, "2028-02-01", "2028-03-01");
        row("30 March, leap year", "2028-03-30 10:00:00", 1, 0, "2028-02-29", "2028-03-31");
        row("30 December", "2027-12-30 10:00:00", 1, 0, "2027-11-30", "2027-12-31");
        row("31 December", "2027-12-31 23:30:00", 1, 0, "2027-12-01", "2028-01-01");
        row("1 January", "2028-01-01 00:10:00", 1, 0, "2027-12-02", "2028-01-02");
        row("1 January, two months", "2028-01-01 10:00:00", 2, 0, "2027-11-02", "2028-01-02");
        // One day's delay makes 31 December the last day, so E is 1 January and the period begins
        // 1 December.
        row("1 January, one day's delay", "2028-01-01 10:00:00", 1, 1, "2027-12-01", "2028-01-01");
        row("three months to 30 May", "2027-05-30 10:00:00", 3, 0, "2027-02-28", "2027-05-31");
        row("six months over the year end", "2028-03-30 10:00:00", 6, 0, "2027-09-30", "2028-03-31");
        // E is 29 February 2028. Twelve months back, February 2027 has no 29th, so the period
        // begins on its last day, 28 February.
        row("twelve months to 28 February", "2028-02-28 10:00:00", 12, 0, "2027-02-28", "2028-02-29");
        // 5 April minus 6 days is 30 March, so E is 31 March. February has no 31st, so the period
        // begins 28 February.
        row("delay back over a month end", "2027-04-05 10:00:00", 1, 6, "2027-02-28", "2027-03-31");
        row("delay to the end of February", "2027-03-02 10:00:00", 1, 2, "2027-02-01", "2027-03-01");
        // 31 March minus 30 days is 1 March, so E is 2 March and the period begins 2 February.
        row("delay of 30 days", "2027-03-31 10:00:00", 1, 30, "2027-02-02", "2027-03-02");
    }

    // Checks the period bounds by placing one transaction on each side of each bound, then sets
    // the calculation off at a fixed run date.
    void calculationPeriod()
    {
        QFETCH(QString, run);
        QFETCH(int, months);
        QFETCH(int, delay);
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        Database db;
        db.H().Exec(QStringLiteral("INSERT INTO krz_for53xx.bq_acquirer (acquirer_id, name) VALUES (1, 'Допущенный')"));
        db.H().Exec(QStringLiteral("INSERT INTO krz_for53xx.bq_acquirer_admission (acquirer_id, create_date, "
                                   "create_user_id) VALUES (1, '2020-01-01', 1)"));
        // A minimum of 1 keeps the 11 bonuses from being held back by the minimum rule.
        db.SetParams(months, delay, 1);
        db.AddCards(2);
        // Builds an "YYYY-MM-DD hh:mm:ss" text from a date and a time.
        auto moment = [](const QDate& day, const char* time) {
            return day.toString(Qt::ISODate) + QLatin1Char(' ') + QLatin1String(time);
        };
        // Card 1: 10 on the first day, 1 on the last, 100 and 1000 just outside.
        db.AddTransaction(1, moment(begin.addDays(-1), "23:59:59"), 1, 100.0);
        db.AddTransaction(1, moment(begin, "00:00:00"), 1, 10.0);
        db.AddTransaction(1, moment(end.addDays(-1), "23:59:59"), 1, 1.0);
        db.AddTransaction(1, moment(end, "00:00:00"), 1, 1000.0);
        // Card 2: only outside the period.
        db.AddTransaction(2, moment(begin.addDays(-1), "12:00:00"), 1, 50.0);
        db.AddTransaction(2, moment(end, "12:00:00"), 1, 50.0);

        // The work entry point takes the run date the package gives it.
        db.H().Exec(QStringLiteral("INSERT INTO krz_for53xx.bq_do_add_session (AS_OF, USER_ID) VALUES (?, 1)"), {run});

        auto reader = db.Read();
        // period_end holds the open end E, not the last day. create_date is the run text exactly.
        QCOMPARE(reader->Rows(QStringLiteral("SELECT period_begin, period_end, create_date FROM bq_session")),
                 (QList<QVariantList>{{begin.toString(Qt::ISODate), end.toString(Qt::ISODate), run}}));
        QCOMPARE(reader->Rows(QStringLiteral("SELECT CARD_NUM, CALC_VALUE, REAL_VALUE FROM v_bq_calc_history")),
                 (QList<QVariantList>{{Card(1), 11.0, 11.0}}));
    }

    // Another connection holding the write lock: the call waits its busy
    // timeout, fails with the database's error and leaves nothing; once the
    // lock is gone it goes through.
    void lockedDatabaseFailsCleanly()
    {
        Database db;
        FillCalculationFixture(db);
        // A second host on the same files, with a short wait (200) so the blocked call gives up
        // quickly. It needs its own session user, because users are set per connection.
        Host slow(db.Folder(), 200);
        zel::database::SetSessionUser(slow.Db(), 1);
        const QString before = db.Read()->DumpCorrections();

        Reader locker(db.Folder());
        QSqlQuery lock(locker.Db());
        // BEGIN IMMEDIATE takes SQLite's write lock at once. Other connections can still read,
        // which is why the snapshot is taken before the lock.
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        const CallResult blocked = slow.Bq(QStringLiteral("ADD_BQ_SESSION"));
        QVERIFY(!blocked.ok);
        QVERIFY2(blocked.error.contains(QStringLiteral("locked")), qPrintable(blocked.error));
        // Rolling back releases the lock. The same slow connection then succeeds, showing that the
        // failed call left it usable.
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));

        QCOMPARE(db.Read()->DumpCorrections(), before);
        QVERIFY(slow.Bq(QStringLiteral("ADD_BQ_SESSION")).ok);
    }

    void cancelNewestSession()
    {
        Database db;
        FillThreeSessions(db);
        // One correction of session 3 was cancelled on its own before.
        db.SetUser(2);
        QVERIFY(db.H().Bq(QStringLiteral("CANCEL_BQ_CALC_HISTORY"),
                          {{QStringLiteral("P_CALC_HISTORY_ID"), 4}, {QStringLiteral("P_CARD_NUMBER"), double(Card(1))}})
                    .ok);
        const QString alone = db.Read()->Dump(QStringLiteral("bq_calc_history WHERE calc_history_id = 4"),
                                              QStringLiteral("1"));
        db.SetUser(1);
        // A second, standing correction for card 2 with real value 3 is added to session 3 by
        // hand. The session cancel then has one row to cancel and one to leave.
        db.H().Exec(QStringLiteral("INSERT INTO krz_for53xx.bq_calc_history (session_id, card_num, real_value, "
                                   "calc_value, calc_date) VALUES (3, ?, 3, 3.5, ?)"),
                    {Card(2), Day(0, "10:00:00")});

        const CallResult call = db.H().Bq(QStringLiteral("CANCEL_BQ_SESSION"), {{QStringLiteral("P_SESSION_ID"), 3}});
        QVERIFY2(call.ok, qPrintable(call.error));

        auto reader = db.Read();
        const QList<QVariantList> session = reader->Rows(QStringLiteral(
            "SELECT CANCEL_DATE, CANCEL_USER_ID, CANCEL_USER_NAME, MAX_SESSION_ID FROM v_bq_session WHERE SESSION_ID = 3"));
        QCOMPARE(session.size(), 1);
        QVERIFY(session[0][0].toString().startsWith(Day(0)));
        QCOMPARE(session[0][1].toInt(), 1);
        QCOMPARE(session[0][2].toString(), Ivanov);
        // MAX_SESSION_ID stays 3 after the cancel, so cancelled sessions still count as the newest
        // id.
        QCOMPARE(session[0][3].toInt(), 3);
        // The correction cancelled before keeps its own stamp; the other is
        // cancelled with the session and its value taken back.
        QCOMPARE(reader->Dump(QStringLiteral("bq_calc_history WHERE calc_history_id = 4"), QStringLiteral("1")), alone);
        const QList<QVariantList> rest = reader->Rows(QStringLiteral(
            "SELECT IS_CANCELED, ONCE_CANCEL_USER_ID, F_I_O, REAL_CANCEL_VALUE, ONCE_CANCEL_DATE FROM v_bq_calc_history "
            "WHERE SESSION_ID = 3 AND CARD_NUM = ?"),
            {Card(2)});
        QCOMPARE(rest.size(), 1);
        QCOMPARE(rest[0][0].toInt(), 1);
        QCOMPARE(rest[0][1].toInt(), 1);
        QCOMPARE(rest[0][2].toString(), Ivanov);
        // The value taken back equals the real value 3. The cancel date of the correction equals
        // the session's cancel date.
        QCOMPARE(rest[0][3].toDouble(), 3.0);
        QCOMPARE(rest[0][4].toString(), session[0][0].toString());
        // Older sessions are untouched.
        QCOMPARE(reader->Value(QStringLiteral("SELECT COUNT(*) FROM v_bq_calc_history "
                                              "WHERE SESSION_ID < 3 AND IS_CANCELED = 1")).toInt(), 0);
    }

    // The session id is a QVariant so a null int can stand for "no number". prepare is SQL run
    // before the call.
    void cancelSessionRefusals_data()
    {
        QTest::addColumn<QVariant>("session");
        QTest::addColumn<qint64>("user"); // 0: none
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<QString>("message");
        QTest::newRow("older session") << QVariant(2) << qint64(1) << QString()
                                       << "Отменить можно только последнюю неотмененную сессию";
        QTest::newRow("oldest session") << QVariant(1) << qint64(1) << QString()
                                        << "Отменить можно только последнюю неотмененную сессию";
        QTest::newRow("missing session") << QVariant(9) << qint64(1) << QString() << "Сессия не найдена";
        // QVariant(QMetaType(QMetaType::Int)) is a null int, which the package reads as a missing
        // number.
        QTest::newRow("no number") << QVariant(QMetaType(QMetaType::Int)) << qint64(1) << QString()
                                   << "Не задан номер сессии";
        // Session 3 is marked cancelled directly. The package must then report it as already
        // cancelled, not as an older session.
        QTest::newRow("already cancelled")
            << QVariant(3) << qint64(1)
            << "UPDATE krz_for53xx.bq_session SET cancel_date = '2020-01-01', cancel_user_id = 2 WHERE session_id = 3"
            << "Сессия уже отменена";
        QTest::newRow("no right") << QVariant(3) << qint64(3) << QString()
                                  << "Нет права на сервис корректировки бонусов";
        QTest::newRow("no session user") << QVariant(3) << qint64(0) << QString() << "Не задан пользователь сессии";
    }

    void cancelSessionRefusals()
    {
        QFETCH(QVariant, session);
        QFETCH(qint64, user);
        QFETCH(QString, prepare);
        QFETCH(QString, message);
        Database db;
        FillThreeSessions(db);
        // The user is set before prepare runs, so prepare statements run while the row's user is
        // in force.
        db.SetUser(user);
        if (!prepare.isEmpty())
            db.H().Exec(prepare);
        const QString before = db.Read()->DumpCorrections();

        const CallResult call = db.H().Bq(QStringLiteral("CANCEL_BQ_SESSION"), {{QStringLiteral("P_SESSION_ID"), session}});
        QVERIFY(!call.ok);
        QCOMPARE(call.error, message);
        QCOMPARE(db.Read()->DumpCorrections(), before);
    }

    // Once the newest is cancelled, the one before it is the newest
    // standing session and may be cancelled in turn.
    void cancelSessionsNewestFirst()
    {
        Database db;
        FillThreeSessions(db);
        // After 3 is cancelled, 2 is the newest standing session and may be cancelled in turn,
        // leaving only session 1 standing.
        QVERIFY(db.H().Bq(QStringLiteral("CANCEL_BQ_SESSION"), {{QStringLiteral("P_SESSION_ID"), 3}}).ok);
        const CallResult second = db.H().Bq(QStringLiteral("CANCEL_BQ_SESSION"), {{QStringLiteral("P_SESSION_ID"), 2}});
        QVERIFY2(second.ok, qPrintable(second.error));
        auto reader = db.Read();
        QCOMPARE(reader->Rows(QStringLiteral("SELECT SESSION_ID FROM v_bq_session WHERE CANCEL_DATE IS NULL")),
                 (QList<QVariantList>{{qlonglong(1)}}));
    }

    // A failure in the middle of the cancellation keeps the corrections as
    // they were, not only the session row.
    void failedSessionCancelLeavesNothing()
    {
        Database db;
        FillThreeSessions(db);
        // The trigger fires when the session's cancel date is set. The snapshot covers the
        // corrections too, so their cancel stamps must also roll back.
        db.H().Exec(QStringLiteral("CREATE TRIGGER krz_for53xx.test_breaks_session BEFORE UPDATE OF cancel_date ON "
                                   "bq_session BEGIN SELECT RAISE(ABORT, 'сбой записи'); END"));
        const QString before = db.Read()->DumpCorrections();
        const CallResult call = db.H().Bq(QStringLiteral("CANCEL_BQ_SESSION"), {{QStringLiteral("P_SESSION_ID"), 3}});
        QVERIFY(!call.ok);
        QCOMPARE(call.error, QStringLiteral("сбой записи"));
        QCOMPARE(db.Read()->DumpCorrections(), before);
    }

    void cancelCorrection()
    {
        Database db;
        FillThreeSessions(db);
        // The cancel is stamped with user 2, so ONCE_CANCEL_USER_ID is 2 and F_I_O is Petrov.
        db.SetUser(2);
        // Card numbers come from the window as floating-point numbers.
        const CallResult call = db.H().Bq(QStringLiteral("CANCEL_BQ_CALC_HISTORY"),
                                          {{QStringLiteral("P_CALC_HISTORY_ID"), 2},
                                           {QStringLiteral("P_CARD_NUMBER"), double(Card(2))}});
        QVERIFY2(call.ok, qPrintable(call.error));

        auto reader = db.Read();
        const QList<QVariantList> rows = reader->Rows(QStringLiteral(
            "SELECT CALC_HISTORY_ID, IS_CANCELED, ONCE_CANCEL_DATE, ONCE_CANCEL_USER_ID, F_I_O, REAL_CANCEL_VALUE, "
            "REAL_VALUE FROM v_bq_calc_history ORDER BY CALC_HISTORY_ID"));
        // Four rows: two from session 1, one each from sessions 2 and 3. Only correction 2 may
        // change.
        QCOMPARE(rows.size(), 4);
        for (const QVariantList& row : rows) {
            if (row[0].toInt() == 2) {
                QCOMPARE(row[1].toInt(), 1);
                QVERIFY(row[2].toString().startsWith(Day(0)));
                QCOMPARE(row[3].toInt(), 2);
                QCOMPARE(row[4].toString(), Petrov);
                // The value taken back equals the real value sent.
                QCOMPARE(row[5].toDouble(), row[6].toDouble());
            } else {
                QCOMPARE(row[1].toInt(), 0);
                QVERIFY(row[2].isNull());
                QCOMPARE(row[4].toString(), QString());
                QVERIFY(row[5].isNull());
            }
        }
        // The session itself stands.
        QVERIFY(reader->Value(QStringLiteral("SELECT CANCEL_DATE FROM v_bq_session WHERE SESSION_ID = 1")).isNull());
    }

    void cancelCorrectionRefusals_data()
    {
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QVariant>("card");
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<QString>("message");
        const QVariant card1 = double(Card(1));
        const QVariant card2 = double(Card(2));
        // Correction 1 belongs to card 1, so giving card 2 must be refused as a mismatch.
        QTest::newRow("card of another correction") << QVariant(1) << card2 << QString()
                                                    << "Номер карты не совпадает с картой поправки";
        QTest::newRow("missing correction") << QVariant(99) << card1 << QString() << "Поправка не найдена";
        // Null int id and null double card stand for missing inputs.
        QTest::newRow("no correction number") << QVariant(QMetaType(QMetaType::Int)) << card1 << QString()
                                               << "Не задан номер поправки";
        QTest::newRow("no card number") << QVariant(1) << QVariant(QMetaType(QMetaType::Double)) << QString()
                                        << "Не задан номер карты";
        // Correction 1 is marked cancelled directly, with every stamp the package would set.
        QTest::newRow("already cancelled")
            << QVariant(1) << card1
            << "UPDATE krz_for53xx.bq_calc_history SET is_canceled = 1, once_cancel_date = '2020-01-01', "
               "f_i_o = 'x', real_cancel_value = real_value WHERE calc_history_id = 1"
            << "Поправка уже отменена";
        // Correction 4 belongs to session 3. Cancelling that session directly must block
        // cancelling its corrections.
        QTest::newRow("session cancelled")
            << QVariant(4) << card1
            << "UPDATE krz_for53xx.bq_session SET cancel_date = '2020-01-01', cancel_user_id = 1 WHERE session_id = 3"
            << "Сессия поправки отменена";
    }

    void cancelCorrectionRefusals()
    {
        QFETCH(QVariant, id);
        QFETCH(QVariant, card);
        QFETCH(QString, prepare);
        QFETCH(QString, message);
        Database db;
        FillThreeSessions(db);
        if (!prepare.isEmpty())
            db.H().Exec(prepare);
        const QString before = db.Read()->DumpCorrections();

        const CallResult call = db.H().Bq(QStringLiteral("CANCEL_BQ_CALC_HISTORY"),
                                          {{QStringLiteral("P_CALC_HISTORY_ID"), id},
                                           {QStringLiteral("P_CARD_NUMBER"), card}});
        QVERIFY(!call.ok);
        QCOMPARE(call.error, message);
        QCOMPARE(db.Read()->DumpCorrections(), before);
    }

    // Admitting, re-admitting, withdrawing twice and admitting anew one acquirer. Each step is
    // checked through the view and the admission count.
    void acquirerAdmission()
    {
        Database db;
        db.H().Exec(QStringLiteral("INSERT INTO krz_for53xx.bq_acquirer (acquirer_id, name) VALUES (5, 'Эквайер')"));
        // set calls the package with the host connection's current user.
        auto set = [&](int active) {
            return db.H().Bq(QStringLiteral("SET_ACQUIRER_ACTIVE"),
                             {{QStringLiteral("P_ACQUIRER_ID"), 5}, {QStringLiteral("P_ACTIVE"), active}});
        };
        // allowed lists the view's acquirer ids with the withdrawing user. A null CANCEL_USER_ID
        // means the admission is in force.
        auto allowed = [&]() {
            return db.Read()->Rows(QStringLiteral("SELECT ACQUIRER_ID, CANCEL_USER_ID FROM V_BQ_ALLOW_ACQUIRER"));
        };
        auto admissions = [&]() {
            return db.Read()->Value(QStringLiteral("SELECT COUNT(*) FROM bq_acquirer_admission")).toInt();
        };
        // An acquirer without any admission row does not appear in the view.
        QVERIFY(allowed().isEmpty());

        QVERIFY(set(1).ok);
        QCOMPARE(allowed(), (QList<QVariantList>{{qlonglong(5), QVariant()}}));
        QCOMPARE(admissions(), 1);
        const QString admitted = db.Read()->Dump(QStringLiteral("bq_acquirer_admission"), QStringLiteral("1"));

        // Admitting again keeps the admission in force as it is.
        QVERIFY(set(1).ok);
        // The unchanged dump shows that admitting again adds no row and restamps nothing.
        QCOMPARE(db.Read()->Dump(QStringLiteral("bq_acquirer_admission"), QStringLiteral("1")), admitted);

        // User 2 withdraws, so the withdrawal is stamped with user 2.
        db.SetUser(2);
        QVERIFY(set(0).ok);
        QCOMPARE(allowed(), (QList<QVariantList>{{qlonglong(5), qlonglong(2)}}));
        QVERIFY(db.Read()->Value(QStringLiteral("SELECT cancel_date FROM bq_acquirer_admission")).toString()
                    .startsWith(Day(0)));
        QVERIFY(set(0).ok); // withdrawing twice changes nothing
        QCOMPARE(admissions(), 1);

        // Admitted anew: a new admission; the view still holds one row.
        QVERIFY(set(1).ok);
        QCOMPARE(admissions(), 2);
        QCOMPARE(allowed(), (QList<QVariantList>{{qlonglong(5), QVariant()}}));
    }

    void acquirerAdmissionRefusals_data()
    {
        QTest::addColumn<QVariant>("acquirer");
        QTest::addColumn<QVariant>("active");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown acquirer") << QVariant(77) << QVariant(1) << "Эквайер не найден";
        QTest::newRow("no acquirer") << QVariant(QMetaType(QMetaType::Int)) << QVariant(1) << "Не задан эквайер";
        // Only 0 and 1 are accepted. Both 2 and a null int give the same message.
        QTest::newRow("active 2") << QVariant(5) << QVariant(2) << "Признак активности эквайера должен быть 0 или 1";
        QTest::newRow("active null") << QVariant(5) << QVariant(QMetaType(QMetaType::Int))
                                     << "Признак активности эквайера должен быть 0 или 1";
    }

    void acquirerAdmissionRefusals()
    {
        QFETCH(QVariant, acquirer);
        QFETCH(QVariant, active);
        QFETCH(QString, message);
        Database db;
        db.H().Exec(QStringLiteral("INSERT INTO krz_for53xx.bq_acquirer (acquirer_id, name) VALUES (5, 'Эквайер')"));
        const CallResult call = db.H().Bq(QStringLiteral("SET_ACQUIRER_ACTIVE"),
                                          {{QStringLiteral("P_ACQUIRER_ID"), acquirer},
                                           {QStringLiteral("P_ACTIVE"), active}});
        QVERIFY(!call.ok);
        QCOMPARE(call.error, message);
        // Each refusal must leave the admission table empty.
        QCOMPARE(db.Read()->Value(QStringLiteral("SELECT COUNT(*) FROM bq_acquirer_admission")).toInt(), 0);
    }

    // message empty means the value must be stored. Each setting is checked at both bounds and one
    // step beyond each.
    void setParam_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message"); // empty: stored
        const QString months = QStringLiteral("Количество месяцев расчета должно быть от 1 до 12");
        const QString delay = QStringLiteral("Задержка расчета должна быть от 0 до 30 дней");
        const QString minimum = QStringLiteral("Минимальное кол-во отправляемых бонусов должно быть от 1 до 99999");
        QTest::newRow("months 1") << "CALC_MONTH_COUNT" << QVariant(1) << QString();
        QTest::newRow("months 12") << "CALC_MONTH_COUNT" << QVariant(12) << QString();
        QTest::newRow("months 0") << "CALC_MONTH_COUNT" << QVariant(0) << months;
        QTest::newRow("months 13") << "CALC_MONTH_COUNT" << QVariant(13) << months;
        QTest::newRow("delay 0") << "CALC_DELAY" << QVariant(0) << QString();
        QTest::newRow("delay 30") << "CALC_DELAY" << QVariant(30) << QString();
        QTest::newRow("delay -1") << "CALC_DELAY" << QVariant(-1) << delay;
        QTest::newRow("delay 31") << "CALC_DELAY" << QVariant(31) << delay;
        QTest::newRow("minimum 1") << "MIN_VALUE_FOR_SEND" << QVariant(1) << QString();
        QTest::newRow("minimum 99999") << "MIN_VALUE_FOR_SEND" << QVariant(99999) << QString();
        QTest::newRow("minimum 0") << "MIN_VALUE_FOR_SEND" << QVariant(0) << minimum;
        QTest::newRow("minimum 100000") << "MIN_VALUE_FOR_SEND" << QVariant(100000) << minimum;
        // 2.5 and the text "7" are both refused as not integers, so the value's type counts, not
        // only what it looks like.
        QTest::newRow("fraction") << "CALC_DELAY" << QVariant(2.5)
                                  << QStringLiteral("Значение параметра должно быть целым числом");
        QTest::newRow("text") << "CALC_DELAY" << QVariant(QStringLiteral("7"))
                              << QStringLiteral("Значение параметра должно быть целым числом");
        QTest::newRow("no value") << "CALC_DELAY" << QVariant(QMetaType(QMetaType::Int))
                                  << QStringLiteral("Не задано значение параметра");
        QTest::newRow("unknown name") << "CALC_SPEED" << QVariant(5)
                                      << QStringLiteral("Неизвестный параметр расчета");
        // Setting names are matched in upper case only.
        QTest::newRow("name in lower case") << "calc_delay" << QVariant(5)
                                            << QStringLiteral("Неизвестный параметр расчета");
    }

    void setParam()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        Database db;
        // Three settings are stored first, so a stored value replaces one and the count stays 3.
        db.SetParams(3, 7, 50);
        const QString before = db.Read()->Dump(QStringLiteral("bq_param"), QStringLiteral("1"));

        const CallResult call = db.H().Bq(QStringLiteral("SET_BQ_PARAM"), {{QStringLiteral("P_PARAM_NAME"), name},
                                                                            {QStringLiteral("P_PARAM_VALUE"), value}});
        auto reader = db.Read();
        if (message.isEmpty()) {
            QVERIFY2(call.ok, qPrintable(call.error));
            // The stored text must equal value.toString(), e.g. QVariant(12) gives "12".
            QCOMPARE(reader->Value(QStringLiteral("SELECT PARAM_VALUE FROM v_bq_param WHERE PARAM_NAME = ?"), {name})
                         .toString(),
                     value.toString());
            QCOMPARE(reader->Value(QStringLiteral("SELECT COUNT(*) FROM v_bq_param")).toInt(), 3);
        } else {
            QVERIFY(!call.ok);
            QCOMPARE(call.error, message);
            QCOMPARE(reader->Dump(QStringLiteral("bq_param"), QStringLiteral("1")), before);
        }
    }

    // With no settings stored, SET_BQ_PARAM inserts the row. The view then holds exactly that one
    // row, with the value as text "250".
    void setParamStoresTheFirstValueOfASetting()
    {
        Database db;
        const CallResult call = db.H().Bq(QStringLiteral("SET_BQ_PARAM"),
                                          {{QStringLiteral("P_PARAM_NAME"), QStringLiteral("MIN_VALUE_FOR_SEND")},
                                           {QStringLiteral("P_PARAM_VALUE"), 250}});
        QVERIFY2(call.ok, qPrintable(call.error));
        QCOMPARE(db.Read()->Rows(QStringLiteral("SELECT PARAM_NAME, PARAM_VALUE FROM v_bq_param")),
                 (QList<QVariantList>{{QStringLiteral("MIN_VALUE_FOR_SEND"), QStringLiteral("250")}}));
    }

    void canService_data()
    {
        QTest::addColumn<QVariant>("user");
        QTest::addColumn<int>("expected");
        QTest::newRow("user with the right") << QVariant(2) << 1;
        QTest::newRow("user without it") << QVariant(3) << 0;
        // An invalid QVariant means no session user.
        QTest::newRow("no session user") << QVariant() << 0;
    }

    void canService()
    {
        QFETCH(QVariant, user);
        QFETCH(int, expected);
        Database db;
        zel::database::SetSessionUser(db.H().Db(),
                                      user.isValid() ? std::optional<qint64>(user.toLongLong()) : std::nullopt);
        const CallResult call = db.H().Bq(QStringLiteral("GET_CAN_SERVICE"));
        QVERIFY2(call.ok, qPrintable(call.error));
        // GET_CAN_SERVICE returns only a RESULT value, 1 or 0.
        QCOMPARE(call.out.keys(), QStringList{QStringLiteral("RESULT")});
        QCOMPARE(call.out.value(QStringLiteral("RESULT")).toInt(), expected);
    }

    void sessionUserMustExist()
    {
        Database db;
        // User 42 does not exist, so the call throws. The next line shows the previous user 1 is
        // kept.
        QVERIFY_THROWS_EXCEPTION(zel::database::DatabaseError, zel::database::SetSessionUser(db.H().Db(), 42));
        QCOMPARE(zel::database::SessionUser(db.H().Db()).value_or(0), qint64(1));
        db.SetUser(2);
        QCOMPARE(zel::database::SessionUser(db.H().Db()).value_or(0), qint64(2));
        // 0 clears the session user, so SessionUser returns an empty optional.
        db.SetUser(0);
        QVERIFY(!zel::database::SessionUser(db.H().Db()));
    }

    void findUser_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("user"); // 0: none
        // Logins match case-insensitively and ignoring surrounding spaces. Full names match only
        // with exact case, so the lower-case Cyrillic name finds nobody.
        QTest::newRow("login") << "petrov" << qint64(2);
        QTest::newRow("login in another case") << "IvAnOv" << qint64(1);
        QTest::newRow("login with spaces") << "  guest " << qint64(3);
        QTest::newRow("full name") << "Петров П.П." << qint64(2);
        QTest::newRow("full name in another case") << "петров п.п." << qint64(0);
        QTest::newRow("unknown") << "sidorov" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        // Quotes and comment marks in the text are taken as part of the name, so nobody matches.
        QTest::newRow("quote") << "' OR 1=1 --" << qint64(0);
    }

    void findUser()
    {
        QFETCH(QString, name);
        QFETCH(qint64, user);
        Database db;
        // No match gives an empty optional, compared as id 0.
        const std::optional<zel::database::User> found = zel::database::FindUser(db.H().Db(), name);
        QCOMPARE(found ? found->id : 0, user);
    }

    // Three connections on one file, each with its own user: each stamps
    // its own name and is checked against its own right, whatever the
    // others set after it.
    void eachConnectionWorksAsItsOwnUser()
    {
        Database db;
        FillCalculationFixture(db);
        // Two more hosts open the same files, each with its own session user. The host connection
        // keeps user 1.
        Host petrov(db.Folder());
        Host guest(db.Folder());
        zel::database::SetSessionUser(petrov.Db(), 2);
        zel::database::SetSessionUser(guest.Db(), 3);

        auto canService = [](Host& host) {
            return host.Bq(QStringLiteral("GET_CAN_SERVICE")).out.value(QStringLiteral("RESULT")).toInt();
        };
        QCOMPARE(canService(db.H()), 1);
        QCOMPARE(canService(petrov), 1);
        QCOMPARE(canService(guest), 0);

        const QString before = db.Read()->DumpCorrections();
        // The guest (no right) is refused, while the other connections keep their right.
        const CallResult refused = guest.Bq(QStringLiteral("ADD_BQ_SESSION"));
        QVERIFY(!refused.ok);
        QCOMPARE(refused.error, QStringLiteral("Нет права на сервис корректировки бонусов"));
        QCOMPARE(db.Read()->DumpCorrections(), before);

        const CallResult made = db.H().Bq(QStringLiteral("ADD_BQ_SESSION"));
        QVERIFY2(made.ok, qPrintable(made.error));
        // Session 2 is the one just made. Its card 1 correction id is read back so Petrov can
        // cancel that exact row.
        const QVariant card1Correction = db.Read()->Value(
            QStringLiteral("SELECT CALC_HISTORY_ID FROM v_bq_calc_history WHERE SESSION_ID = 2 AND CARD_NUM = ?"),
            {Card(1)});
        // Petrov cancels the correction and then session 2, so both are stamped with user 2.
        QVERIFY(petrov.Bq(QStringLiteral("CANCEL_BQ_CALC_HISTORY"),
                          {{QStringLiteral("P_CALC_HISTORY_ID"), card1Correction},
                           {QStringLiteral("P_CARD_NUMBER"), double(Card(1))}})
                    .ok);
        QVERIFY(petrov.Bq(QStringLiteral("CANCEL_BQ_SESSION"), {{QStringLiteral("P_SESSION_ID"), 2}}).ok);
        // The host runs again as user 1, giving session 3. The users of both connections are
        // unchanged afterwards.
        const CallResult again = db.H().Bq(QStringLiteral("ADD_BQ_SESSION"));
        QVERIFY2(again.ok, qPrintable(again.error));
        QCOMPARE(zel::database::SessionUser(db.H().Db()).value_or(0), qint64(1));
        QCOMPARE(zel::database::SessionUser(petrov.Db()).value_or(0), qint64(2));

        auto reader = db.Read();
        // Session 2 was created by 1 and cancelled by 2. Session 3 was created by 1 and still
        // stands.
        QCOMPARE(reader->Rows(QStringLiteral("SELECT SESSION_ID, CREATE_USER_ID, CREATE_USER_NAME, CANCEL_USER_ID, "
                                             "CANCEL_USER_NAME FROM v_bq_session WHERE SESSION_ID > 1 "
                                             "ORDER BY SESSION_ID")),
                 (QList<QVariantList>{{qlonglong(2), qlonglong(1), Ivanov, qlonglong(2), Petrov},
                                      {qlonglong(3), qlonglong(1), Ivanov, QVariant(), QVariant()}}));
        QCOMPARE(reader->Rows(QStringLiteral("SELECT ONCE_CANCEL_USER_ID, F_I_O FROM v_bq_calc_history "
                                             "WHERE CALC_HISTORY_ID = ?"), {card1Correction}),
                 (QList<QVariantList>{{qlonglong(2), Petrov}}));
    }
};

// The tests need no GUI application. The moc include is required because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestBqPack)
#include "test_bq_pack.moc"
