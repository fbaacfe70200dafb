// The correction package as the windows call it, through the data-access
// layer's stored-procedure component, on the small demo database of the
// backend the run names (SQLite, or the PostgreSQL server: ctest runs this
// program on both). Each effect is read back through a second, independent
// connection, and each refusal reaches the caller with the package's text.
#include <QtTest>

#include "tests/database/DbTestSupport.h"
#include "tests/database/DemoDatabaseSupport.h"
#include "platform/data/OraErrors.h"
#include "platform/data/OraQuery.h"
#include "platform/data/OraSession.h"
#include "platform/data/OraStoredProc.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Runs the correction package's procedures through TOraStoredProc on a demo database made fresh
// for each test, logged in as three logins whose rights differ. Bq wraps each call in an anonymous
// begin/end block, binds the IN values and marks the OUT parameters, and turns a thrown exception
// into error text instead of letting it escape the test. Each test then reads the tables through a
// dbtest::Reader on the same database location, a connection separate from the caller's. What that
// reader sees therefore shows only what the caller has committed.
const QString Admin = QStringLiteral("admin");
const QString Petrova = QStringLiteral("petrova");
const QString Sidorov = QStringLiteral("sidorov");

// One call of BQ_PACK: "PROC(:A, :B)" with its IN values; OUT parameters
// named in outs. Returns the OUT values, or the error text.
struct TCall {
    // True only when ExecProc returned without throwing. Error is filled only when it threw, and
    // Out only when it did not.
    bool Ok = false;
    QString Error;
    QVariantMap Out;
};

// Builds the call as three SQL lines and executes it. IN values are bound before the OUT
// parameters are marked. The OUT values are read back only after a successful execution, so a
// failed call returns an empty Out.
TCall Bq(TOraSession& session, const QString& call, const QVariantMap& in = {}, const QStringList& outs = {})
{
    TOraStoredProc proc;
    proc.SetSession(&session);
    // "[:R := ]PROC(...)": the package's name goes before the procedure.
    const qsizetype assign = call.indexOf(QStringLiteral(":= "));
    // left(assign + 3) keeps the ':= ' itself. For ':RESULT := GET_CAN_SERVICE' the match is at
    // index 8, so target is ':RESULT := ' and mid(11) leaves 'GET_CAN_SERVICE'. The middle line
    // becomes '  :RESULT := krz_for53xx.BQ_PACK.GET_CAN_SERVICE;'. With no ':= ' target is empty
    // and the whole call follows the package name.
    const QString target = assign < 0 ? QString() : call.left(assign + 3);
    proc.SetSQL({ QStringLiteral("begin"),
                  QStringLiteral("  %1krz_for53xx.BQ_PACK.%2;").arg(target, call.mid(target.size())),
                  QStringLiteral("end;") });
    // Keys of in and entries of outs are matched by ParamByName against the ':NAME' placeholders
    // written in the call text.
    for (auto it = in.cbegin(); it != in.cend(); ++it)
        proc.ParamByName(it.key())->SetValue(it.value());
    for (const QString& name : outs)
        proc.ParamByName(name)->SetParamType(ptOutput);
    TCall result;
    try {
        proc.ExecProc();
        result.Ok = true;
        for (const QString& name : outs)
            result.Out.insert(name, proc.ParamByName(name)->Value());
    } catch (const std::exception& error) {
        result.Error = ExceptionMessage(error);
    }
    return result;
}

// Returns -1 when the call fails. That value differs from both 0 and 1 the tests expect, so a
// refusal can never pass as an answer.
int CanService(TOraSession& session)
{
    const TCall call = Bq(session, QStringLiteral(":RESULT := GET_CAN_SERVICE"), {}, { QStringLiteral("RESULT") });
    return call.Ok ? call.Out.value(QStringLiteral("RESULT")).toInt() : -1;
}

} // namespace

class TestPackages : public QObject {
    Q_OBJECT
    std::unique_ptr<dbtest::DemoDatabase> FDemo;

    // Opens a new session logged in as the given login on the current demo database. Each caller
    // owns its session and its transaction.
    std::unique_ptr<TOraSession> As(const QString& login)
    {
        auto session = std::make_unique<TOraSession>();
        FDemo->ConnectAs(*session, login);
        return session;
    }
    // Highest session id as the reader sees it. Tests compare it before and after a call to learn
    // whether a new session became visible.
    qint64 Newest(dbtest::Reader& reader)
    {
        return reader.Value(QStringLiteral("SELECT MAX(session_id) FROM bq_session")).toLongLong();
    }

private slots:
    // A freshly made demo per test means nothing committed by one test reaches the next. A failed
    // build stops the test with the demo's error text.
    void init()
    {
        FDemo = std::make_unique<dbtest::DemoDatabase>();
        QVERIFY2(FDemo->Make(), qPrintable(FDemo->Error()));
    }
    void cleanup() { FDemo.reset(); }

    void rightsComeFromTheUser_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<int>("canService");
        QTest::newRow("administrator") << Admin << 1;
        QTest::newRow("with the right") << Petrova << 1;
        QTest::newRow("without it") << Sidorov << 0;
    }
    // The right is asked for with no argument, so the connected login is the only thing that
    // differs between rows.
    void rightsComeFromTheUser()
    {
        QFETCH(QString, login);
        QFETCH(int, canService);
        auto session = As(login);
        QCOMPARE(CanService(*session), canService);
        // Reading leaves nothing open.
        QVERIFY(!session->InTransaction());
    }

    // A calculation is the caller's until commit: a second connection sees
    // nothing of it before, everything after, stamped with the caller's name.
    void calculationIsPermanentOnlyOnCommit()
    {
        dbtest::Reader reader(FDemo->Location());
        const qint64 before = Newest(reader);
        auto session = As(Petrova);
        // The OUT parameter carries the new session's id. It must exceed the maximum the reader
        // saw before the call.
        const TCall call = Bq(*session, QStringLiteral("ADD_BQ_SESSION(:P_SESSION_ID)"), {},
                              { QStringLiteral("P_SESSION_ID") });
        QVERIFY2(call.Ok, qPrintable(call.Error));
        const qint64 made = call.Out.value(QStringLiteral("P_SESSION_ID")).toLongLong();
        QVERIFY(made > before);
        // The call leaves the caller's transaction open. Until Commit below, the reader still
        // finds the old maximum.
        QVERIFY(session->InTransaction());
        QCOMPARE(Newest(reader), before);
        session->Commit();
        QCOMPARE(Newest(reader), made);
        // The creator's name is found by joining the stored create_user_id to bq_user. The stamp
        // therefore comes from the login, since no user is passed to the procedure.
        QCOMPARE(reader.Value(QStringLiteral("SELECT u.user_name FROM bq_session s JOIN bq_user u "
                                             "ON u.user_id = s.create_user_id WHERE s.session_id = ?"),
                              { made })
                     .toString(),
                 QStringLiteral("Петрова А.С."));
    }

    void calculationRefusedWithoutTheRight()
    {
        dbtest::Reader reader(FDemo->Location());
        const qint64 before = Newest(reader);
        auto session = As(Sidorov);
        const TCall call = Bq(*session, QStringLiteral("ADD_BQ_SESSION(:P_SESSION_ID)"), {},
                              { QStringLiteral("P_SESSION_ID") });
        QVERIFY(!call.Ok);
        QVERIFY2(call.Error.contains(QStringLiteral("Нет права на сервис корректировки бонусов")),
                 qPrintable(call.Error));
        // Committing after the refusal shows that the failed call left nothing to commit: the
        // reader's newest id stays where it was.
        session->Commit();
        QCOMPARE(Newest(reader), before);
    }

    // Only the newest uncancelled session can be cancelled; the canceller's
    // name is the caller's.
    void cancelSessions()
    {
        dbtest::Reader reader(FDemo->Location());
        auto session = As(Admin);
        const TCall made = Bq(*session, QStringLiteral("ADD_BQ_SESSION(:P_SESSION_ID)"), {},
                              { QStringLiteral("P_SESSION_ID") });
        QVERIFY2(made.Ok, qPrintable(made.Error));
        // Committed before the cancels so that the second login's connection and the reader can
        // both see the new session.
        session->Commit();
        const qint64 newest = made.Out.value(QStringLiteral("P_SESSION_ID")).toLongLong();
        // The next-lower id is the previous session. older > 0 ensures one exists, so the first
        // refusal really concerns an older session.
        const qint64 older = reader.Value(QStringLiteral("SELECT MAX(session_id) FROM bq_session WHERE session_id < ?"),
                                          { newest })
                                 .toLongLong();
        QVERIFY(older > 0);

        const TCall refused = Bq(*session, QStringLiteral("CANCEL_BQ_SESSION(:P_SESSION_ID)"),
                                 { { QStringLiteral("P_SESSION_ID"), older } });
        QVERIFY(!refused.Ok);
        QVERIFY2(refused.Error.contains(QStringLiteral("Отменить можно только последнюю неотмененную сессию")),
                 qPrintable(refused.Error));
        const TCall missing = Bq(*session, QStringLiteral("CANCEL_BQ_SESSION(:P_SESSION_ID)"),
                                 { { QStringLiteral("P_SESSION_ID"), newest + 100 } });
        QVERIFY2(missing.Error.contains(QStringLiteral("Сессия не найдена")), qPrintable(missing.Error));

        // Cancelled from another login's session, so the stamped canceller must come from this
        // connection's user rather than from the session's creator.
        auto petrova = As(Petrova);
        const TCall cancelled = Bq(*petrova, QStringLiteral("CANCEL_BQ_SESSION(:P_SESSION_ID)"),
                                   { { QStringLiteral("P_SESSION_ID"), newest } });
        QVERIFY2(cancelled.Ok, qPrintable(cancelled.Error));
        // Before this login commits, the reader still sees no canceller on the session.
        QVERIFY(reader.Value(QStringLiteral("SELECT cancel_user_id FROM bq_session WHERE session_id = ?"), { newest })
                    .isNull());
        petrova->Commit();
        QCOMPARE(reader.Value(QStringLiteral("SELECT u.login FROM bq_session s JOIN bq_user u "
                                             "ON u.user_id = s.cancel_user_id WHERE s.session_id = ?"),
                              { newest })
                     .toString(),
                 Petrova);
        // A second cancel of the same, now committed, session is refused.
        const TCall again = Bq(*petrova, QStringLiteral("CANCEL_BQ_SESSION(:P_SESSION_ID)"),
                               { { QStringLiteral("P_SESSION_ID"), newest } });
        QVERIFY2(again.Error.contains(QStringLiteral("Сессия уже отменена")), qPrintable(again.Error));
    }

    void cancelCorrection()
    {
        dbtest::Reader reader(FDemo->Location());
        // Two uncancelled corrections from uncancelled sessions, ordered by id. The second row
        // only supplies a card number to pair with the first row's id.
        const QList<QVariantList> rows = reader.Rows(QStringLiteral(
            "SELECT h.calc_history_id, h.card_num FROM bq_calc_history h JOIN bq_session s "
            "ON s.session_id = h.session_id WHERE s.cancel_user_id IS NULL AND h.once_cancel_user_id IS NULL "
            "ORDER BY h.calc_history_id LIMIT 2"));
        QCOMPARE(rows.size(), 2);
        auto session = As(Admin);
        // The first correction's id with the second row's card must be refused with the
        // card-mismatch text.
        const TCall wrongCard = Bq(*session, QStringLiteral("CANCEL_BQ_CALC_HISTORY(:ID, :CARD)"),
                                   { { QStringLiteral("ID"), rows.at(0).at(0) }, { QStringLiteral("CARD"), rows.at(1).at(1) } });
        QVERIFY2(wrongCard.Error.contains(QStringLiteral("Номер карты не совпадает с картой поправки")),
                 qPrintable(wrongCard.Error));
        const TCall done = Bq(*session, QStringLiteral("CANCEL_BQ_CALC_HISTORY(:ID, :CARD)"),
                              { { QStringLiteral("ID"), rows.at(0).at(0) }, { QStringLiteral("CARD"), rows.at(0).at(1) } });
        QVERIFY2(done.Ok, qPrintable(done.Error));
        session->Commit();
        // 1 is the user id the administrator's cancel is expected to stamp on the correction.
        QCOMPARE(reader.Value(QStringLiteral("SELECT once_cancel_user_id FROM bq_calc_history WHERE calc_history_id = ?"),
                              { rows.at(0).at(0) })
                     .toInt(),
                 1);
    }

    // An empty refusal means the value must be accepted and stored; otherwise the call must fail
    // with that text. The rows sit at and just past the limits: 12 and 13 months, 30 and 31 days,
    // plus a setting name the package does not know.
    void settingsAndRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("refusal"); // empty: stored
        QTest::newRow("months 12") << "CALC_MONTH_COUNT" << QVariant(12) << QString();
        QTest::newRow("months 13") << "CALC_MONTH_COUNT" << QVariant(13)
                                   << "Количество месяцев расчета должно быть от 1 до 12";
        QTest::newRow("delay 30") << "CALC_DELAY" << QVariant(30) << QString();
        QTest::newRow("delay 31") << "CALC_DELAY" << QVariant(31) << "Задержка расчета должна быть от 0 до 30 дней";
        QTest::newRow("unknown") << "CALC_SPEED" << QVariant(5) << "Неизвестный параметр расчета";
    }
    void settingsAndRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(QString, refusal);
        dbtest::Reader reader(FDemo->Location());
        auto session = As(Admin);
        const TCall call = Bq(*session, QStringLiteral("SET_BQ_PARAM(:NAME, :VALUE)"),
                              { { QStringLiteral("NAME"), name }, { QStringLiteral("VALUE"), value } });
        // Committed whether or not the call succeeded, so the read below shows what a refused call
        // leaves in bq_param.
        session->Commit();
        const QVariant stored = reader.Value(
            QStringLiteral("SELECT param_value FROM bq_param WHERE param_name = ?"), { name });
        if (refusal.isEmpty()) {
            QVERIFY2(call.Ok, qPrintable(call.Error));
            QCOMPARE(stored.toInt(), value.toInt());
        } else {
            QVERIFY2(call.Error.contains(refusal), qPrintable(call.Error));
            // For a refused row, such as months 13, the committed value must not be 13.
            QVERIFY(stored.toInt() != value.toInt());
        }
    }

    // A failed call inside the caller's transaction takes back only itself.
    void failedCallKeepsEarlierWork()
    {
        dbtest::Reader reader(FDemo->Location());
        auto session = As(Admin);
        // Stores 7 for the delay inside the caller's still-open transaction.
        const TCall first = Bq(*session, QStringLiteral("SET_BQ_PARAM(:NAME, :VALUE)"),
                               { { QStringLiteral("NAME"), QStringLiteral("CALC_DELAY") }, { QStringLiteral("VALUE"), 7 } });
        QVERIFY2(first.Ok, qPrintable(first.Error));
        // 99 lies outside the delay's allowed range, so this second call is refused.
        const TCall failed = Bq(*session, QStringLiteral("SET_BQ_PARAM(:NAME, :VALUE)"),
                                { { QStringLiteral("NAME"), QStringLiteral("CALC_DELAY") }, { QStringLiteral("VALUE"), 99 } });
        QVERIFY(!failed.Ok);
        // The refusal does not end the caller's transaction, and after commit the reader finds the
        // 7 from the first call.
        QVERIFY(session->InTransaction());
        session->Commit();
        QCOMPARE(reader.Value(QStringLiteral("SELECT param_value FROM bq_param WHERE param_name = 'CALC_DELAY'"))
                     .toInt(),
                 7);
    }
};

QTEST_MAIN(TestPackages)
#include "test_packages.moc"
