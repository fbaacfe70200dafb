// The PostgreSQL dialect without a server: Oracle constructs in, PostgreSQL
// out; constructs it cannot carry are refused in the SQLite seam's words,
// naming PostgreSQL; server types read as the layer's field types.
#include <QtTest>

#include "platform/data/OraSession.h"
#include "platform/data/PgConnection.h"
#include "platform/data/PostgresDialect.h"
#include "test_data_fixture.h"

class TestDataPgDialect : public QObject {
    Q_OBJECT
private slots:
    void translate_data();
    void translate();
    void unsupported_data();
    void unsupported();
    void blockIsParsedIntoCalls();
    void chosenForTheDriver();
    void fieldTypes_data();
    void fieldTypes();
    void valuesFromText_data();
    void valuesFromText();
    void passwordIsNotShown_data();
    void passwordIsNotShown();
    void failedConnectIsClearAndKeepsThePassword();
};

void TestDataPgDialect::translate_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QString>("postgres");
    QTest::addColumn<QStringList>("binds");

    QTest::newRow("schema names stay as written")
        << "SELECT vads.* FROM krz_for53xx.v_bq_session vads ORDER BY session_id"
        << "SELECT vads.* FROM krz_for53xx.v_bq_session vads ORDER BY session_id" << QStringList();
    QTest::newRow("parameters are numbered, a repeated one twice")
        << "select * from T where a = :pSessionID and b = :X or c = :pSessionID"
        << "select * from T where a = $1 and b = $2 or c = $3" << QStringList { "pSessionID", "X", "pSessionID" };
    QTest::newRow("decode compares nulls as equal")
        << "select DECODE(x, 1, 'one', NULL, 'none', 'many') from T"
        << "select CASE WHEN x IS NOT DISTINCT FROM 1 THEN 'one' WHEN x IS NOT DISTINCT FROM NULL THEN 'none' "
           "ELSE 'many' END from T"
        << QStringList();
    QTest::newRow("decode of an expression is bracketed")
        << "select DECODE(a + 1, 2, 'x') from T"
        << "select CASE WHEN (a + 1) IS NOT DISTINCT FROM 2 THEN 'x' END from T" << QStringList();
    QTest::newRow("nvl") << "SELECT (NVL(MAX(id_dpr), 0) + 1) as dpr_id_next FROM oc_57xx.dpr"
                         << "SELECT (COALESCE(MAX(id_dpr), 0) + 1) as dpr_id_next FROM oc_57xx.dpr" << QStringList();
    QTest::newRow("sysdate has whole seconds") << "update T set d = SYSDATE where id = :ID"
                                               << "update T set d = LOCALTIMESTAMP(0) where id = $1"
                                               << QStringList { "ID" };
    QTest::newRow("from dual disappears") << "select SYSDATE from dual" << "select LOCALTIMESTAMP(0)" << QStringList();
    QTest::newRow("text and comments are left alone")
        << "select 'DECODE(x) NVL( :p (+)' from T -- NVL(:q)\n where 1 = 1"
        << "select 'DECODE(x) NVL( :p (+)' from T -- NVL(:q)\n where 1 = 1" << QStringList();
    QTest::newRow("outer join")
        << "SELECT E.ID FROM S.A E, S.B V WHERE E.ID = V.A_ID(+) AND E.X = 1 ORDER BY E.ID"
        << "SELECT E.ID FROM S.A E LEFT JOIN S.B V ON E.ID = V.A_ID WHERE E.X = 1 ORDER BY E.ID" << QStringList();
    // "A x, C z LEFT JOIN B y ON x.id = ..." would join B to C alone here,
    // and x would be unknown in the ON condition.
    QTest::newRow("outer join keeps the other tables joined before it")
        << "SELECT 1 FROM A x, B y, C z WHERE (x.id = y.xid (+) and y.k (+) = 5 and z.id = x.zid)"
        << "SELECT 1 FROM A x CROSS JOIN C z LEFT JOIN B y ON x.id = y.xid AND y.k = 5 WHERE z.id = x.zid"
        << QStringList();
    QTest::newRow("the acquirer list")
        << "SELECT DECODE(VAAA.ACQUIRER_ID, NULL, '-', \n"
           "              DECODE(VAAA.CANCEL_USER_ID, NULL, '+', '-')) AS RCHECK,\n"
           "       EM.ID\n"
           "FROM  krz_for53xx.V_BQ_ACQUIRER EM, \n"
           "      krz_for53xx.V_BQ_ALLOW_ACQUIRER VAAA\n"
           "WHERE EM.ID = VAAA.ACQUIRER_ID(+)\n"
           "  and ((em.in_work = 1 and em.in_work_krz = 1) or vaaa.acquirer_id is not null)\n"
           "ORDER BY ID"
        << "SELECT CASE WHEN VAAA.ACQUIRER_ID IS NOT DISTINCT FROM NULL THEN '-' ELSE CASE WHEN VAAA.CANCEL_USER_ID "
           "IS NOT DISTINCT FROM NULL THEN '+' ELSE '-' END END AS RCHECK, EM.ID "
           "FROM krz_for53xx.V_BQ_ACQUIRER EM LEFT JOIN krz_for53xx.V_BQ_ALLOW_ACQUIRER VAAA ON EM.ID = "
           "VAAA.ACQUIRER_ID WHERE ((em.in_work = 1 and em.in_work_krz = 1) or vaaa.acquirer_id is not null) "
           "ORDER BY ID"
        << QStringList();
    QTest::newRow("update with alias")
        << "UPDATE OC_57xx.DFM t SET t.IS_TRANSLIT = :V WHERE t.ID_DFM = 5"
        << "UPDATE OC_57xx.DFM AS t SET IS_TRANSLIT = $1 WHERE t.ID_DFM = 5" << QStringList { "V" };
}

void TestDataPgDialect::translate()
{
    QFETCH(QString, oracle);
    QFETCH(QString, postgres);
    QFETCH(QStringList, binds);
    TPostgresDialect dialect;
    const TTranslatedStatement st = dialect.Translate(oracle);
    QCOMPARE(Squeezed(st.Sql), Squeezed(postgres));
    QCOMPARE(st.Binds, binds);
    QVERIFY(!st.NamedBinds);
}

void TestDataPgDialect::unsupported_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QString>("named");
    QTest::newRow("connect by") << "select id from T connect by prior id = p" << "CONNECT BY";
    QTest::newRow("rownum") << "select * from T where rownum < 10" << "ROWNUM";
    QTest::newRow("sequence") << "insert into T values(S.SEQ_T.NEXTVAL)" << "NEXTVAL";
    QTest::newRow("to_date") << "select * from T where d > to_date('01.01.2024', 'dd.mm.yyyy')" << "TO_DATE";
    QTest::newRow("outer join inside or") << "select * from A a, B b where (a.id = b.aid(+) or a.x = 1)" << "(+) inside OR";
    QTest::newRow("declare block") << "declare x number; begin S.P.Q(x); end;" << "DECLARE";
    QTest::newRow("brackets nested 300 deep")
        << "select " + QString("(").repeated(300) + "1" + QString(")").repeated(300) + " from T"
        << "brackets nested more than 256 levels deep";
}

void TestDataPgDialect::unsupported()
{
    QFETCH(QString, oracle);
    QFETCH(QString, named);
    TPostgresDialect dialect;
    const QString message = MessageOf<ESqlDialectError>([&] { dialect.Translate(oracle); });
    QVERIFY2(message.contains(named, Qt::CaseInsensitive), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("The PostgreSQL dialect cannot carry")), qPrintable(message));
}

void TestDataPgDialect::blockIsParsedIntoCalls()
{
    TPostgresDialect dialect;
    const TTranslatedStatement st
        = dialect.Translate("begin\n  krz_for53xx.BQ_PACK.CANCEL_BQ_CALC_HISTORY(:P_CALC_HISTORY_ID, :P_CARD_NUMBER);\nend;");
    QCOMPARE(st.Kind, TStatementKind::Block);
    QCOMPARE(st.Calls.size(), 1);
    QCOMPARE(st.Calls.at(0).Name, QStringLiteral("krz_for53xx.BQ_PACK.CANCEL_BQ_CALC_HISTORY"));
    QCOMPARE(st.Calls.at(0).Args.size(), 2);
}

void TestDataPgDialect::chosenForTheDriver()
{
    QCOMPARE(CreateSqlDialect(QStringLiteral("QPSQL"))->Name(), QStringLiteral("PostgreSQL"));
}

void TestDataPgDialect::fieldTypes_data()
{
    // Server type, type modifier (atttypmod), and what the SQLite dialect
    // gives the same column of the correction database.
    QTest::addColumn<uint>("oid");
    QTest::addColumn<int>("typmod");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::newRow("integer") << 23u << -1 << int(ftInteger) << 0;
    QTest::newRow("bigint") << 20u << -1 << int(ftLargeint) << 0;
    QTest::newRow("numeric(16)") << 1700u << ((16 << 16) + 4) << int(ftLargeint) << 0;
    QTest::newRow("numeric(9)") << 1700u << ((9 << 16) + 4) << int(ftInteger) << 0;
    QTest::newRow("numeric(12,2)") << 1700u << ((12 << 16) + 2 + 4) << int(ftFloat) << 0;
    QTest::newRow("numeric") << 1700u << -1 << int(ftFloat) << 0;
    QTest::newRow("varchar(40)") << 1043u << 44 << int(ftString) << 40;
    QTest::newRow("text") << 25u << -1 << int(ftString) << 0;
    QTest::newRow("date") << 1082u << -1 << int(ftDateTime) << 0;
    QTest::newRow("timestamp(0)") << 1114u << 0 << int(ftDateTime) << 0;
    QTest::newRow("boolean") << 16u << -1 << int(ftBoolean) << 0;
    QTest::newRow("bytea") << 17u << -1 << int(ftBlob) << 0;
}

void TestDataPgDialect::fieldTypes()
{
    QFETCH(uint, oid);
    QFETCH(int, typmod);
    QFETCH(int, type);
    QFETCH(int, size);
    int gotSize = -1;
    QCOMPARE(int(PgFieldType(oid, typmod, &gotSize)), type);
    QCOMPARE(gotSize, size);
}

void TestDataPgDialect::valuesFromText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("oid");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("timestamp") << QByteArray("2027-03-30 14:05:09") << 1114u << int(ftDateTime)
                               << QVariant(QDateTime(QDate(2027, 3, 30), QTime(14, 5, 9)));
    QTest::newRow("timestamp with microseconds, to the millisecond")
        << QByteArray("2027-03-30 14:05:09.123456") << 1114u << int(ftDateTime)
        << QVariant(QDateTime(QDate(2027, 3, 30), QTime(14, 5, 9, 123)));
    QTest::newRow("date") << QByteArray("2028-02-29") << 1082u << int(ftDateTime)
                          << QVariant(QDateTime(QDate(2028, 2, 29), QTime(0, 0)));
    QTest::newRow("infinity stays text") << QByteArray("infinity") << 1114u << int(ftDateTime)
                                         << QVariant(QStringLiteral("infinity"));
    QTest::newRow("card number") << QByteArray("9643000000000017") << 1700u << int(ftLargeint)
                                 << QVariant(qlonglong(9643000000000017LL));
    QTest::newRow("money amount") << QByteArray("-12.50") << 1700u << int(ftFloat) << QVariant(-12.5);
    QTest::newRow("boolean") << QByteArray("t") << 16u << int(ftBoolean) << QVariant(true);
    QTest::newRow("cyrillic text") << QByteArray("Сессия уже отменена") << 1043u << int(ftString)
                                   << QVariant(QStringLiteral("Сессия уже отменена"));
}

void TestDataPgDialect::valuesFromText()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, oid);
    QFETCH(int, wanted);
    QFETCH(QVariant, value);
    const QVariant got = PgValue(text.constData(), int(text.size()), oid, TFieldType(wanted));
    QCOMPARE(got.typeId(), value.typeId());
    QCOMPARE(got, value);
}

void TestDataPgDialect::passwordIsNotShown_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("shown");
    QTest::newRow("uri without password") << "postgresql://anna@db.example:5432/corrections"
                                          << "postgresql://anna@db.example:5432/corrections";
    QTest::newRow("uri with password") << "postgresql://anna:s3cret@db.example/corrections"
                                       << "postgresql://anna:***@db.example/corrections";
    QTest::newRow("uri with password parameter") << "postgresql://db.example/corrections?user=anna&password=s3cret"
                                                 << "postgresql://db.example/corrections?user=anna&password=***";
    QTest::newRow("keywords") << "host=db.example password='s3 cret' dbname=corrections"
                              << "host=db.example password=*** dbname=corrections";
}

void TestDataPgDialect::passwordIsNotShown()
{
    QFETCH(QString, server);
    QFETCH(QString, shown);
    QCOMPARE(TPostgresDialect().ServerText(server), shown);
}

void TestDataPgDialect::failedConnectIsClearAndKeepsThePassword()
{
    // Nothing listens on port 1 of this machine.
    TOraSession session;
    session.SetDriverName(QStringLiteral("QPSQL"));
    session.SetServer(QStringLiteral("postgresql://anna:s3cret@127.0.0.1:1/corrections?connect_timeout=5"));
    const QString message = MessageOf<EOraError>([&] { session.Connect(); });
    QVERIFY2(message.startsWith(QLatin1String("Connecting to postgresql://anna:***@127.0.0.1:1/corrections")),
             qPrintable(message));
    QVERIFY2(!message.contains(QLatin1String("s3cret")), qPrintable(message));
    QVERIFY(!session.Connected());
}

QTEST_GUILESS_MAIN(TestDataPgDialect)
#include "test_data_pg_dialect.moc"
