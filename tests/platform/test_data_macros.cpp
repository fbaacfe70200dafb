// Macros, parameters and the server-side filter condition of a query.
#include <QtTest>

#include <memory>

#include "platform/data/OraQuery.h"
#include "test_data_fixture.h"

// Each case builds its own query, and only the cases that open one build a fixture database.
class TestDataMacros : public QObject {
    Q_OBJECT
private slots:
    void macrosFollowTheSqlText();
    void finalSql_data();
    void finalSql();
    void inactiveOrderLeavesNoOrderBy();
    void missingMacroAndParamNameTheQuery();
    void paramsByName();
    void paramListsCopy();
    void filterSqlIsAdded_data();
    void filterSqlIsAdded();
    void filterSqlRefused_data();
    void filterSqlRefused();
    void filterSqlOpens();
};

void TestDataMacros::macrosFollowTheSqlText()
{
    TOraQuery q;
    // Three macros come out of the "&" words: shema, ORDER and FIELD.
    q.SetSQL({ "SELECT * FROM &shema.v_bq_session vads", "&ORDER &FIELD" });
    QCOMPARE(q.MacroCount(), 3);
    // The name keeps the spelling it has in the text, but lookups ignore case.
    QCOMPARE(q.Macros()[0]->Name(), QStringLiteral("shema"));
    QVERIFY(q.FindMacro("SHEMA"));
    QVERIFY(q.FindMacro("Order"));
    q.MacroByName("SHEMA")->SetValue("krz");
    q.MacroByName("order")->SetValue("ORDER BY");
    // A new text keeps the macros it still names, with their values.
    q.SetSQL({ "SELECT * FROM &SHEMA.v_bq_calc_history", "&order", "&field" });
    QCOMPARE(q.MacroCount(), 3);
    QCOMPARE(q.MacroByName("shema")->Value(), QStringLiteral("krz"));
    QCOMPARE(q.MacroByName("ORDER")->Value(), QStringLiteral("ORDER BY"));
    // This text names only "other", so the other macros are dropped.
    q.SetSQLText("select 1 from &other");
    QCOMPARE(q.MacroCount(), 1);
    QVERIFY(!q.FindMacro("shema"));
}

void TestDataMacros::finalSql_data()
{
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QString>("final");
    // The lines are joined with "\n" in the final text.
    QTest::newRow("schema and sort")
        << QStringList { "SELECT vads.*", "FROM &shema.v_bq_session vads", "&ORDER &FIELD" }
        << "SELECT vads.*\nFROM krz.v_bq_session vads\nORDER BY session_id";
    QTest::newRow("other case in the text")
        << QStringList { "select * from &SHEMA.v_bq_param vap", "&order", "&field" }
        << "select * from krz.v_bq_param vap\nORDER BY\nsession_id";
    // An "&" inside a quoted literal is not a macro and stays as it is.
    QTest::newRow("ampersand in a text literal stays")
        << QStringList { "select 'a&shema' from &shema.t" } << "select 'a&shema' from krz.t";
    QTest::newRow("unknown macro name stays") << QStringList { "select &nope" } << "select &nope";
}

void TestDataMacros::finalSql()
{
    QFETCH(QStringList, sql);
    QFETCH(QString, final);
    TOraQuery q;
    q.SetSQL(sql);
    // Adding a macro the text does not name must leave the final SQL as it is.
    q.Macros().Add("nothing", "x"); // a macro the text does not name changes nothing
    if (TMacro* m = q.FindMacro("shema"))
        m->SetValue("krz");
    if (TMacro* m = q.FindMacro("order"))
        m->SetValue("ORDER BY");
    if (TMacro* m = q.FindMacro("field"))
        m->SetValue("session_id");
    if (q.FindMacro("nope"))
        q.Macros().Clear();
    QCOMPARE(q.FinalSQL(), final);
}

void TestDataMacros::inactiveOrderLeavesNoOrderBy()
{
    TOraQuery q;
    q.SetSQL({ "SELECT vads.*", "FROM &shema.v_bq_session vads", "&ORDER &FIELD" });
    q.MacroByName("shema")->SetValue("krz");
    q.MacroByName("ORDER")->SetValue("ORDER BY");
    q.MacroByName("FIELD")->SetValue("session_id");
    // An inactive macro expands to nothing, whatever its value.
    q.MacroByName("ORDER")->SetActive(false);
    q.MacroByName("FIELD")->SetActive(false);
    QVERIFY(!q.FinalSQL().contains(QLatin1String("ORDER"), Qt::CaseInsensitive));
    QVERIFY(!q.FinalSQL().contains(QLatin1String("session_id")));
    // An empty value contributes nothing either.
    q.MacroByName("ORDER")->SetActive(true);
    q.MacroByName("ORDER")->SetValue("");
    QVERIFY(!q.FinalSQL().contains(QLatin1String("ORDER"), Qt::CaseInsensitive));

    // And the query runs without it.
    TDataFixture fixture;
    std::unique_ptr<TOraSession> session(fixture.NewSession());
    q.SetSession(session.get());
    q.SetSQL({ "select * from &shema.V_ITEMS", "&ORDER &FIELD" });
    q.MacroByName("shema")->SetValue("ZS");
    q.MacroByName("ORDER")->SetValue("ORDER BY");
    q.MacroByName("FIELD")->SetValue("NAME DESC");
    // SetSQL kept ORDER and FIELD with their states: ORDER was turned back on above and FIELD is
    // still off, so only FIELD needs turning on.
    q.MacroByName("FIELD")->SetActive(true); // the state stays with the macro across texts
    q.Open();
    // Lowercase sorts after uppercase, so "alpine" comes first in descending order.
    QCOMPARE(q.FieldByName("NAME")->AsString(), QStringLiteral("alpine"));
    q.Close();
    q.MacroByName("ORDER")->SetActive(false);
    q.MacroByName("FIELD")->SetActive(false);
    q.Open();
    // With both macros off, the statement has no ORDER BY and still returns all six rows.
    QCOMPARE(q.RecordCount(), 6);
}

void TestDataMacros::missingMacroAndParamNameTheQuery()
{
    TOraQuery q;
    q.SetName("OraQuery1");
    q.SetSQLText("select * from T where ID = :ID");
    // Each message starts with the query's name; the FieldByName lookup fails on the closed query
    // too.
    QCOMPARE(MessageOf<EDatabaseError>([&] { q.MacroByName("Shema"); }), QStringLiteral("OraQuery1: Macro 'Shema' not found"));
    QCOMPARE(MessageOf<EDatabaseError>([&] { q.ParamByName("pX"); }), QStringLiteral("OraQuery1: Parameter 'pX' not found"));
    QCOMPARE(MessageOf<EDatabaseError>([&] { q.FieldByName("RCHECK"); }), QStringLiteral("OraQuery1: Field 'RCHECK' not found"));
}

void TestDataMacros::paramsByName()
{
    TDataFixture fixture;
    std::unique_ptr<TOraSession> session(fixture.NewSession());
    TOraQuery q;
    q.SetSession(session.get());
    q.SetSQL({ "select v.* from ZS.V_ITEMS v", "where v.IS_CANCELED = :pCanceled and (v.ID = :pId or v.ID = :PID + 1)" });
    // ":pId" and ":PID" are the same parameter, so only two parameters are counted.
    QCOMPARE(q.ParamCount(), 2); // repeated names are one parameter
    QCOMPARE(q.Params()[0]->Name(), QStringLiteral("pCanceled"));
    q.ParamByName("PCANCELED")->SetAsInteger(0);
    q.ParamByName("pid")->SetAsInteger(2);
    // SetAsInteger sets the data type, but the parameter's direction stays ptUnknown.
    QCOMPARE(q.ParamByName("pId")->DataType(), ftInteger);
    QCOMPARE(q.ParamByName("pId")->ParamType(), ptUnknown);
    q.Open();
    // ID 2 is cancelled, ID 3 is not: only 3 passes.
    QCOMPARE(q.RecordCount(), 1);
    QCOMPARE(q.FieldByName("ID")->AsInteger(), 3);
    // A parameter left null binds NULL.
    q.Close();
    // Clear makes the parameter null; "IS_CANCELED = NULL" is never true in SQL, so no row comes
    // back.
    q.ParamByName("pCanceled")->Clear();
    q.Open();
    QVERIFY(q.IsEmpty());
    QCOMPARE(q.RecNo(), 0);
    // On an empty result RecNo is 0 and an integer field reads 0.
    QCOMPARE(q.FieldByName("ID")->AsInteger(), 0);
}

void TestDataMacros::paramListsCopy()
{
    // What the schema helpers do with a procedure's parameters: keep them,
    // let the list be rebuilt, give definitions and values back.
    TParams original;
    original.Add("P_ID", ftInteger, ptInput)->SetAsInteger(7);
    original.Add("P_OUT", ftFloat, ptOutput);
    TParams kept;
    kept.Assign(original);
    original.Clear();
    original.Add("P_OUT");
    // Assign copies names, types and directions, so it rebuilds the list to match kept, two
    // entries; AssignValues then copies the value 7 back.
    original.Assign(kept);
    original.AssignValues(kept);
    QCOMPARE(original.Count(), 2);
    QCOMPARE(original[0]->Name(), QStringLiteral("P_ID"));
    QCOMPARE(original[0]->AsInteger(), 7);
    QCOMPARE(original[0]->ParamType(), ptInput);
    QCOMPARE(original[1]->DataType(), ftFloat);
    QCOMPARE(original[1]->ParamType(), ptOutput);
    // The copy is independent.
    original[0]->SetAsInteger(8);
    QCOMPARE(kept[0]->AsInteger(), 7);
}

void TestDataMacros::filterSqlIsAdded_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("result");
    QTest::newRow("new where before order by")
        << "SELECT vads.*\nFROM krz.v_bq_session vads\nORDER BY session_id" << "CANCEL_DATE IS NULL"
        << "SELECT vads.* FROM krz.v_bq_session vads WHERE (CANCEL_DATE IS NULL) ORDER BY session_id";
    QTest::newRow("into an existing where with or")
        << "select * from T where a = 1 or b = 2 order by a" << "((1=1)aNd(1=1))"
        << "select * from T where ( a = 1 or b = 2) AND (((1=1)aNd(1=1))) order by a";
    QTest::newRow("at the end") << "select * from T" << "NAME LIKE 'A%'" << "select * from T WHERE (NAME LIKE 'A%')";
    QTest::newRow("subquery where is not the outer one")
        << "select * from (select * from T where x = 1) q group by q.a" << "q.a > 0"
        << "select * from (select * from T where x = 1) q WHERE (q.a > 0) group by q.a";
}

void TestDataMacros::filterSqlIsAdded()
{
    QFETCH(QString, statement);
    QFETCH(QString, condition);
    QFETCH(QString, result);
    // Squeezed collapses runs of whitespace, so the comparison ignores line breaks and spacing.
    QCOMPARE(Squeezed(AddSqlCondition(statement, condition, "q.FilterSQL")), Squeezed(result));
}

void TestDataMacros::filterSqlRefused_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("reason");
    QTest::newRow("second statement") << "1=1; DROP TABLE T" << "\";\" is not allowed";
    QTest::newRow("comment") << "ID = 1 -- and the rest" << "comment";
    QTest::newRow("closing the where early") << "1=1) OR (1=1" << "unbalanced";
    QTest::newRow("union") << "1=1 UNION SELECT password FROM users" << "\"UNION\"";
    QTest::newRow("subquery") << "ID IN (SELECT ID FROM T)" << "\"SELECT\"";
    QTest::newRow("parameter") << "ID = :p" << "parameter";
    QTest::newRow("macro") << "ID = &x" << "macro";
    QTest::newRow("unterminated text") << "NAME = 'abc" << "Unterminated";
}

void TestDataMacros::filterSqlRefused()
{
    QFETCH(QString, condition);
    QFETCH(QString, reason);
    TOraQuery q;
    q.SetName("oq");
    // A condition that is accepted comes first, so the test can show that a refused one leaves it
    // in place.
    q.SetFilterSQL("ID > 1");
    const QString message = MessageOf<EDatabaseError>([&] { q.SetFilterSQL(condition); });
    // The message starts with the query's name followed by ".FilterSQL".
    QVERIFY2(message.startsWith(QLatin1String("oq.FilterSQL: ")), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(q.FilterSQL(), QStringLiteral("ID > 1"));
}

void TestDataMacros::filterSqlOpens()
{
    TDataFixture fixture;
    std::unique_ptr<TOraSession> session(fixture.NewSession());
    TOraQuery q;
    q.SetSession(session.get());
    q.SetSQL({ "select v.* from &shema.V_ITEMS v", "where v.IS_CANCELED = 0", "&ORDER &FIELD" });
    q.MacroByName("shema")->SetValue("ZS");
    q.MacroByName("ORDER")->SetValue("ORDER BY");
    q.MacroByName("FIELD")->SetValue("ID");
    // The rows that are not cancelled are 1, 3, 5 and 6; row 6 (AMOUNT 3) fails this condition,
    // which leaves 1, 3 and 5.
    q.SetFilterSQL("v.AMOUNT > 4 or v.AMOUNT is null");
    q.Open();
    QStringList ids;
    // Open puts the cursor on the first row, so the loop starts without First.
    for (; !q.Eof(); q.Next())
        ids.append(q.FieldByName("ID")->AsString());
    QCOMPARE(ids, (QStringList { "1", "3", "5" }));
    // The statement that ran keeps the query's own condition whole.
    QVERIFY(Squeezed(q.StatementSQL()).contains(QLatin1String("where ( v.IS_CANCELED = 0) AND (v.AMOUNT > 4 or v.AMOUNT is null)")));
    // FinalSQL shows the text with its macros expanded but without the FilterSQL condition.
    QCOMPARE(Squeezed(q.FinalSQL()), QStringLiteral("select v.* from ZS.V_ITEMS v where v.IS_CANCELED = 0 ORDER BY ID"));
}

// Runs the cases under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestDataMacros)
#include "test_data_macros.moc"
