// The SQLite dialect: Oracle constructs in, SQLite out; constructs it cannot
// carry give an error naming them; the acquirer query runs as written.
#include <QtTest>

#include "tests/platform/WindowQueries.h"

#include <memory>

#include "platform/data/OraQuery.h"
#include "platform/data/SqliteDialect.h"
#include "test_data_fixture.h"

// Most cases need only a TSqliteDialect. The ones that run statements make their own fixture and
// session.
class TestDataDialect : public QObject {
    Q_OBJECT
private slots:
    void translate_data();
    void translate();
    void unsupported_data();
    void unsupported();
    void blocks_data();
    void blocks();
    void declaredTypes_data();
    void declaredTypes();
    void acquirerQueryRunsAsWritten();
    void deepDecodeRuns();
    void unknownFunctionReportsDatabaseText();
};

void TestDataDialect::translate_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QString>("sqlite");
    // Bind names are listed in the order of the positional placeholders.
    QTest::addColumn<QStringList>("binds");

    QTest::newRow("plain query keeps its text") << "select a.x from S.T a where a.id = 1"
                                                << "select a.x from S.T a where a.id = 1" << QStringList();
    // A repeated name appears once per occurrence, so the values are bound by position.
    QTest::newRow("parameters become positional")
        << "select * from T where a = :pSessionID and b = :X or c = :pSessionID"
        << "select * from T where a = ? and b = ? or c = ?" << QStringList { "pSessionID", "X", "pSessionID" };
    // DECODE becomes CASE with IS, which also treats two NULLs as equal, so a NULL search value
    // can match.
    QTest::newRow("decode with default")
        << "select DECODE(x, 1, 'one', 2, 'two', 'many') from T"
        << "select CASE WHEN x IS 1 THEN 'one' WHEN x IS 2 THEN 'two' ELSE 'many' END from T" << QStringList();
    QTest::newRow("decode without default, null search")
        << "select decode(a.b, NULL, '-', '+') r from T a"
        << "select CASE WHEN a.b IS NULL THEN '-' ELSE '+' END r from T a" << QStringList();
    // The subject is bracketed so IS does not bind to part of it.
    QTest::newRow("decode of an expression is bracketed")
        << "select DECODE(a + 1, 2, 'x') from T" << "select CASE WHEN (a + 1) IS 2 THEN 'x' END from T" << QStringList();
    QTest::newRow("nested decode")
        << "SELECT DECODE(V.A, NULL, '-', DECODE(V.C, NULL, '+', '-')) AS RCHECK FROM T V"
        << "SELECT CASE WHEN V.A IS NULL THEN '-' ELSE CASE WHEN V.C IS NULL THEN '+' ELSE '-' END END AS RCHECK FROM T V"
        << QStringList();
    QTest::newRow("nvl") << "SELECT (NVL(MAX(id_dpr), 0) + 1) as dpr_id_next FROM oc_57xx.dpr"
                         << "SELECT (IFNULL(MAX(id_dpr), 0) + 1) as dpr_id_next FROM oc_57xx.dpr" << QStringList();
    QTest::newRow("sysdate") << "update T set d = SYSDATE where id = :ID"
                             << "update T set d = datetime('now', 'localtime') where id = ?" << QStringList { "ID" };
    QTest::newRow("from dual disappears") << "select 1 + 1 from dual" << "select 1 + 1" << QStringList();
    // Text inside literals and comments is not translated, and no placeholders are taken from it.
    QTest::newRow("text and comments are left alone")
        << "select 'DECODE(x) NVL( :p (+)' from T -- NVL(:q)\n where 1 = 1"
        << "select 'DECODE(x) NVL( :p (+)' from T -- NVL(:q)\n where 1 = 1" << QStringList();
    // The table marked with (+) moves into a LEFT JOIN, and its condition moves from WHERE to ON.
    QTest::newRow("outer join")
        << "SELECT E.ID FROM S.A E, S.B V WHERE E.ID = V.A_ID(+) AND E.X = 1 ORDER BY E.ID"
        << "SELECT E.ID FROM S.A E LEFT JOIN S.B V ON E.ID = V.A_ID WHERE E.X = 1 ORDER BY E.ID" << QStringList();
    // Both conditions on y go into its ON. The joined table moves after the others, and the
    // brackets around WHERE are dropped.
    QTest::newRow("outer join, two conditions, bracketed where")
        << "SELECT 1 FROM A x, B y, C z WHERE (x.id = y.xid (+) and y.k (+) = 5 and z.id = x.zid)"
        << "SELECT 1 FROM A x, C z LEFT JOIN B y ON x.id = y.xid AND y.k = 5 WHERE z.id = x.zid" << QStringList();
    QTest::newRow("outer join only condition drops where")
        << "select * from A a, B b where a.id = b.aid(+)" << "select * from A a LEFT JOIN B b ON a.id = b.aid"
        << QStringList();
    // The alias gets AS, and the SET column loses its alias prefix.
    QTest::newRow("update with alias")
        << "UPDATE OC_57xx.DFM t SET t.IS_TRANSLIT = 1 WHERE t.ID_DFM = 5"
        << "UPDATE OC_57xx.DFM AS t SET IS_TRANSLIT = 1 WHERE t.ID_DFM = 5" << QStringList();
    QTest::newRow("delete with alias") << "DELETE FROM S.T x WHERE x.ID = :ID" << "DELETE FROM S.T AS x WHERE x.ID = ?"
                                       << QStringList { "ID" };
    QTest::newRow("insert unchanged")
        << "INSERT INTO oc_57xx.dfm (fk_dpr, name) VALUES(1, 'X')" << "INSERT INTO oc_57xx.dfm (fk_dpr, name) VALUES(1, 'X')"
        << QStringList();
}

void TestDataDialect::translate()
{
    QFETCH(QString, oracle);
    QFETCH(QString, sqlite);
    QFETCH(QStringList, binds);
    TSqliteDialect dialect;
    const TTranslatedStatement st = dialect.Translate(oracle);
    // Both sides are passed through Squeezed before comparing.
    QCOMPARE(Squeezed(st.Sql), Squeezed(sqlite));
    QCOMPARE(st.Binds, binds);
    // NamedBinds is false for every row.
    QVERIFY(!st.NamedBinds);
}

void TestDataDialect::unsupported_data()
{
    QTest::addColumn<QString>("oracle");
    // Text that the error message must contain, compared without case.
    QTest::addColumn<QString>("named");

    QTest::newRow("connect by") << "select id from T start with p is null connect by prior id = p" << "START WITH";
    QTest::newRow("connect by alone") << "select id from T connect by prior id = p" << "CONNECT BY";
    QTest::newRow("merge") << "MERGE INTO T USING S ON (T.ID = S.ID) WHEN MATCHED THEN UPDATE SET T.X = S.X" << "MERGE";
    QTest::newRow("rownum") << "select * from T where rownum < 10" << "ROWNUM";
    QTest::newRow("sequence") << "insert into T values(S.SEQ_T.NEXTVAL)" << "NEXTVAL";
    QTest::newRow("to_date") << "select * from T where d > to_date('01.01.2024', 'dd.mm.yyyy')" << "TO_DATE";
    QTest::newRow("minus") << "select id from A minus select id from B" << "MINUS";
    QTest::newRow("for update") << "select * from T for update" << "FOR UPDATE";
    QTest::newRow("outer join inside or") << "select * from A a, B b where (a.id = b.aid(+) or a.x = 1)" << "(+) inside OR";
    QTest::newRow("outer join without alias") << "select * from A a, B b where a.id = aid(+)" << "without its table alias";
    QTest::newRow("outer join on two tables") << "select * from A a, B b where a.id(+) = b.aid(+)" << "two tables";
    QTest::newRow("outer join on unknown alias") << "select * from A a, B b where a.id = c.aid(+)" << "not a table";
    QTest::newRow("outer join in a select list") << "select b.x(+) from A a, B b where a.id = b.id" << "not in the WHERE";
    QTest::newRow("declare block") << "declare x number; begin S.P.Q(x); end;" << "DECLARE";
    QTest::newRow("if in block") << "begin if :A = 1 then S.P.Q; end if; end;" << "block statement";
    QTest::newRow("named argument") << "begin S.P.Q(P_A => :A); end;" << "named arguments";
    QTest::newRow("expression argument") << "begin S.P.Q(:A + 1); end;" << "the argument";
    // Nesting that no statement of the system comes near is refused at once
    // instead of taking seconds and gigabytes (or the stack).
    QTest::newRow("brackets nested 100,000 deep")
        << "select " + QString("(").repeated(100000) + "1" + QString(")").repeated(100000) + " from T"
        << "brackets nested more than 256 levels deep (position 264)";
    // Each DECODE opens one bracket, so 3000 levels go far past 256.
    QTest::newRow("DECODE nested 3,000 deep")
        << "select " + QString("DECODE(x, 1, ").repeated(3000) + "0" + QString(")").repeated(3000) + " from T"
        << "brackets nested more than 256 levels deep";
    // 1000 closing brackets come first and must not lower the depth count, or the 300 levels after
    // them would pass.
    QTest::newRow("unmatched brackets do not hide nesting")
        << "select " + QString(")").repeated(1000) + QString("(").repeated(300) + "1" + QString(")").repeated(300)
        << "brackets nested more than 256 levels deep";
    // CASE repeats the subject for every search value: nested in the subject,
    // 40 levels of two search values would write 2^40 copies.
    QTest::newRow("DECODE nested in the subject")
        << "select " + QString("DECODE(").repeated(40) + "x" + QString(", 1, 2, 3, 4)").repeated(40) + " from T"
        << "a DECODE whose translation grows beyond all bounds";
}

void TestDataDialect::unsupported()
{
    QFETCH(QString, oracle);
    QFETCH(QString, named);
    TSqliteDialect dialect;
    // Translate must throw ESqlDialectError. It names the construct and contains the common
    // phrase.
    const QString message = MessageOf<ESqlDialectError>([&] { dialect.Translate(oracle); });
    QVERIFY2(message.contains(named, Qt::CaseInsensitive), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("SQLite dialect cannot carry")), qPrintable(message));
}

void TestDataDialect::blocks_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QStringList>("args");

    // For each call, the rows give its name, the parameter that takes its result (empty for a
    // procedure) and its arguments as rendered in blocks().
    QTest::newRow("function") << "begin :RESULT := S.PKG.F; end;" << QStringList { "S.PKG.F" } << QStringList { "RESULT" }
                              << QStringList { "" };
    QTest::newRow("procedure") << "begin S.PKG.P(:A, :B); end;" << QStringList { "S.PKG.P" } << QStringList { "" }
                               << QStringList { ":A,:B" };
    QTest::newRow("three lines") << "begin\n  krz_for53xx.BQ_PACK.ADD_BQ_SESSION(:P_SESSION_ID);\nend;"
                                 << QStringList { "krz_for53xx.BQ_PACK.ADD_BQ_SESSION" } << QStringList { "" }
                                 << QStringList { ":P_SESSION_ID" };
    QTest::newRow("function over three lines") << "begin\n  :RESULT := krz_for53xx.BQ_PACK.GET_CAN_SERVICE;\nend;"
                                               << QStringList { "krz_for53xx.BQ_PACK.GET_CAN_SERVICE" }
                                               << QStringList { "RESULT" } << QStringList { "" };
    // 'x''y' arrives unescaped as x'y. NULL is a null literal. The null; statement makes no call,
    // and S.P.B() has no arguments.
    QTest::newRow("two calls and literals") << "BEGIN S.P.A(1, 'x''y', NULL, -2.5); null; S.P.B(); END;"
                                            << QStringList { "S.P.A", "S.P.B" } << QStringList { "", "" }
                                            << QStringList { "1,x'y,<null>,-2.5", "" };
    // A block of null; alone has no calls.
    QTest::newRow("null only") << "begin\nnull;\nend;" << QStringList() << QStringList() << QStringList();
}

void TestDataDialect::blocks()
{
    QFETCH(QString, block);
    QFETCH(QStringList, names);
    QFETCH(QStringList, results);
    QFETCH(QStringList, args);
    TSqliteDialect dialect;
    const TTranslatedStatement st = dialect.Translate(block);
    QCOMPARE(st.Kind, TStatementKind::Block);
    QCOMPARE(st.Calls.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        const TProcCall& c = st.Calls.at(i);
        QCOMPARE(c.Name, names.at(i));
        QCOMPARE(c.ResultParam, results.at(i));
        QStringList got;
        for (const TProcArg& a : c.Args)
            got.append(a.IsParam ? u':' + a.ParamName : a.Literal.isNull() ? QStringLiteral("<null>") : a.Literal.toString());
        QCOMPARE(got.join(u','), args.at(i));
    }
}

void TestDataDialect::declaredTypes_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::newRow("varchar2") << "VARCHAR2(40)" << int(ftString) << 40;
    QTest::newRow("integer") << "INTEGER" << int(ftInteger) << 0;
    // A scale above zero gives a float. NUMBER(9) gives an integer and NUMBER(15,0) a large
    // integer.
    QTest::newRow("number(10,2)") << "NUMBER(10,2)" << int(ftFloat) << 0;
    QTest::newRow("number(9)") << "number(9)" << int(ftInteger) << 0;
    QTest::newRow("number(15,0)") << "NUMBER(15,0)" << int(ftLargeint) << 0;
    QTest::newRow("number") << "NUMBER" << int(ftFloat) << 0;
    QTest::newRow("date") << "DATE" << int(ftDateTime) << 0;
    QTest::newRow("timestamp") << "TIMESTAMP" << int(ftTimeStamp) << 0;
    QTest::newRow("blob") << "BLOB" << int(ftBlob) << 0;
    QTest::newRow("clob") << "CLOB" << int(ftMemo) << 0;
    // An empty declaration is ftUnknown.
    QTest::newRow("none") << "" << int(ftUnknown) << 0;
}

void TestDataDialect::declaredTypes()
{
    QFETCH(QString, declared);
    QFETCH(int, type);
    QFETCH(int, size);
    // -1 shows whether the size was written. Every type but the string expects 0.
    int gotSize = -1;
    QCOMPARE(int(TSqliteDialect::FieldTypeOfDeclaration(declared, &gotSize)), type);
    QCOMPARE(gotSize, size);
}

void TestDataDialect::acquirerQueryRunsAsWritten()
{
    TDataFixture fixture;
    std::unique_ptr<TOraSession> session(fixture.NewSession());
    TOraQuery query;
    query.SetSession(session.get());
    query.SetSQL(windowsql::AcquirersQuery);
    // Macros are filled in before Open. The names "shema", "order" and "field" are the ones the
    // statement uses.
    query.MacroByName("shema")->SetValue("ZS");
    query.MacroByName("order")->SetValue("ORDER BY");
    query.MacroByName("field")->SetValue("ID");
    query.Open();
    QStringList got;
    for (query.First(); !query.Eof(); query.Next())
        got.append(query.FieldByName("ID")->AsString() + query.FieldByName("RCHECK")->AsString());
    // In work in both senses (1, 2), or ever admitted (3, 5); "+" only while
    // the admission is in force.
    QCOMPARE(got, (QStringList { "1-", "2+", "3+", "5-" }));
    // FULL_NAME's size of 83 is derived by the query, not declared on a column.
    QCOMPARE(query.FieldByName("FULL_NAME")->Size(), 83);

    // The server-side filter condition goes into the same WHERE.
    query.Close();
    // The filter condition joins the statement's own WHERE, leaving 2 rows.
    query.SetFilterSQL("EM.IN_WORK_KRZ = 0");
    query.Open();
    QCOMPARE(query.RecordCount(), 2);
}

void TestDataDialect::deepDecodeRuns()
{
    // DECODE nested `depth` levels, level k matching ID = depth - k + 1 (so
    // ID 1 matches at the innermost level), and its CASE form.
    auto statements = [](int depth) {
        // With depth 2 the pair is "select DECODE(ID, 2, 'L1', DECODE(ID, 1, 'L2', '-'))..." and
        // "select CASE WHEN ID IS 2 THEN 'L1' ELSE CASE WHEN ID IS 1 THEN 'L2' ELSE '-' END
        // END..." plus the tail.
        QString decodes = "select ", cases = "select ";
        for (int level = 1; level <= depth; ++level) {
            decodes += QStringLiteral("DECODE(ID, %1, 'L%2', ").arg(depth - level + 1).arg(level);
            cases += QStringLiteral("CASE WHEN ID IS %1 THEN 'L%2' ELSE ").arg(depth - level + 1).arg(level);
        }
        const QString tail = " as R from ZS.V_ITEMS order by ID";
        return std::make_pair(decodes + "'-'" + QString(")").repeated(depth) + tail,
                              cases + "'-'" + QString(" END").repeated(depth) + tail);
    };
    // 250 levels, within the limit, are translated level for level.
    TSqliteDialect dialect;
    const auto [deep, deepCases] = statements(250);
    // 250 levels is below the 256-level limit that unsupported() tests.
    QCOMPARE(Squeezed(dialect.Translate(deep).Sql), Squeezed(deepCases));

    // SQLite's own parser takes some tens of levels; it runs them to the
    // innermost one.
    TDataFixture fixture;
    std::unique_ptr<TOraSession> session(fixture.NewSession());
    TOraQuery query;
    query.SetSession(session.get());
    query.SetSQLText(statements(20).first);
    query.Open();
    QStringList got;
    for (query.First(); !query.Eof(); query.Next())
        got.append(query.FieldByName("R")->AsString());
    // Level k matches ID 21 - k: ID 1 meets level 20 and ID 6 level 15. The six rows give these
    // six values.
    QCOMPARE(got, (QStringList { "L20", "L19", "L18", "L17", "L16", "L15" }));
}

void TestDataDialect::unknownFunctionReportsDatabaseText()
{
    TDataFixture fixture;
    std::unique_ptr<TOraSession> session(fixture.NewSession());
    TOraQuery query;
    query.SetName("qBad");
    query.SetSession(session.get());
    query.SetSQLText("select NO_SUCH_FUNC(ID) from ZS.V_ITEMS");
    // The dialect passes the unknown function on. SQLite then rejects it at Open with its own
    // text, after the query's name.
    const QString message = MessageOf<EOraError>([&] { query.Open(); });
    QVERIFY2(message.startsWith(QLatin1String("qBad: ")), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("no such function")), qPrintable(message));
    // The failed Open leaves the query inactive.
    QVERIFY(!query.Active());
}

QTEST_GUILESS_MAIN(TestDataDialect)
#include "test_data_dialect.moc"
