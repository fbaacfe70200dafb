// The local filter: the forms the windows use, comparisons, logic and
// brackets; "= NULL" tests for null; an expression it cannot read is an error
// naming the place; navigation, RecordCount and Locate see only what passes.
#include <QtTest>

#include <memory>

#include "platform/data/OraQuery.h"
#include "test_data_fixture.h"

// Each private slot is a Qt Test case, and Qt Test runs init before it and cleanup after it, so
// every case starts on a freshly built fixture database with the query open on the six items in ID
// order.
class TestDataFilter : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void forms_data();
    void forms();
    void badExpression_data();
    void badExpression();
    void nestingLimit();
    void longChains_data();
    void longChains();
    void navigationHonoursFilter();
    void postedRowLeavesTheFilter();
    void filterOnWhileClosedAppliesOnOpen();

private:
    // Moves the cursor from First to Eof with Next and collects each ID as text, so the list shows
    // whatever filter is in force and leaves the cursor at Eof.
    QStringList VisibleIds();
    // cleanup releases these three in reverse order of declaration: query, then session, then
    // fixture.
    std::unique_ptr<TDataFixture> FFixture;
    std::unique_ptr<TOraSession> FSession;
    std::unique_ptr<TOraQuery> FQuery;
};

void TestDataFilter::init()
{
    FFixture = std::make_unique<TDataFixture>();
    // NewSession returns a new session that is not connected yet, and the unique_ptr takes
    // ownership; the query only gets the raw pointer.
    FSession.reset(FFixture->NewSession());
    FQuery = std::make_unique<TOraQuery>();
    FQuery->SetName("oqItems");
    FQuery->SetSession(FSession.get());
    // Local updates let postedRowLeavesTheFilter Edit and Post a row without a server-side
    // statement.
    FQuery->SetLocalUpdate(true);
    FQuery->SetFetchRows(2); // the filter must reach rows fetched later too
    // RCHECK is the constant '-' on every row; the "check field" row and postedRowLeavesTheFilter
    // rely on that, and "order by v.ID" keeps every expected ID list ascending.
    FQuery->SetSQL({ "select '-' as RCHECK, v.* from ZS.V_ITEMS v", "order by v.ID" });
    FQuery->Open();
}

void TestDataFilter::cleanup()
{
    // The query holds the session as a raw pointer, so the query goes first and never outlives its
    // session; the fixture's temporary folder goes last.
    FQuery.reset();
    FSession.reset();
    FFixture.reset();
}

QStringList TestDataFilter::VisibleIds()
{
    QStringList ids;
    for (FQuery->First(); !FQuery->Eof(); FQuery->Next())
        ids.append(FQuery->FieldByName("ID")->AsString());
    return ids;
}

void TestDataFilter::forms_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("ids");
    // ID NAME   AMOUNT CREATED     CANCEL_DATE IS_CANCELED
    // 1  Alpha  5.5    2024-01-05  null        0
    // 2  Beta   12     2024-01-06  2024-02-01  1
    // 3  alpine 25     2024-01-07  null        0
    // 4  Gamma  null   2024-01-08  2024-02-02  1
    // 5  Delta  10     null        null        0
    // 6  null   3      2024-01-01  null        0
    QTest::newRow("null date") << "CANCEL_DATE = NULL" << QStringList { "1", "3", "5", "6" };
    // "<> NULL" is the not-null test, so the rows with a cancel date pass: 2 and 4.
    QTest::newRow("not null date") << "CANCEL_DATE <> NULL" << QStringList { "2", "4" };
    QTest::newRow("not cancelled") << "IS_CANCELED = 0" << QStringList { "1", "3", "5", "6" };
    QTest::newRow("cancelled") << "IS_CANCELED = 1" << QStringList { "2", "4" };
    // Only the cancelled rows 2 and 4 are candidates, and of those only row 4 has a null AMOUNT.
    QTest::newRow("lower case keywords and names") << "is_canceled = 1 and amount = null" << QStringList { "4" };
    QTest::newRow("greater") << "AMOUNT > 10" << QStringList { "2", "3" };
    // Row 5 (10) passes, and row 4 is left out because its AMOUNT is null.
    QTest::newRow("greater or equal, null never compares") << "AMOUNT >= 10" << QStringList { "2", "3", "5" };
    // 5.5 < 5.6 lets row 1 pass and 3 lets row 6 pass; 10, 12 and 25 do not.
    QTest::newRow("less, decimal") << "AMOUNT < 5.6" << QStringList { "1", "6" };
    QTest::newRow("less or equal") << "AMOUNT <= 10" << QStringList { "1", "5", "6" };
    QTest::newRow("text equal") << "NAME = 'Beta'" << QStringList { "2" };
    // Row 6 has a null NAME, so it does not pass even though it is not 'Beta'.
    QTest::newRow("text differs, null excluded") << "NAME <> 'Beta'" << QStringList { "1", "3", "4", "5" };
    // 'Gamma' sorts after 'Delta', and the lowercase 'alpine' sorts after every capitalised name;
    // 'Alpha' and 'Beta' sort before it.
    QTest::newRow("text order, case counts") << "NAME > 'Delta'" << QStringList { "3", "4" };
    // 'Al*' matches 'Alpha' but not 'alpine', so the prefix match is case-sensitive too.
    QTest::newRow("prefix") << "NAME = 'Al*'" << QStringList { "1" };
    QTest::newRow("and") << "AMOUNT >= 10 AND IS_CANCELED = 0" << QStringList { "3", "5" };
    QTest::newRow("or") << "IS_CANCELED = 1 OR NAME = 'Alpha'" << QStringList { "1", "2", "4" };
    QTest::newRow("not and brackets") << "NOT (IS_CANCELED = 1 OR AMOUNT = NULL)" << QStringList { "1", "3", "5", "6" };
    // AMOUNT < 5 picks row 6 (3) and AMOUNT > 20 picks row 3 (25); both have no cancel date, so
    // both pass.
    QTest::newRow("brackets change precedence")
        << "(AMOUNT < 5 OR AMOUNT > 20) AND CANCEL_DATE = NULL" << QStringList { "3", "6" };
    // The text reads as day.month.year, so this is 6 January: row 2 (6 January 08:00), row 3 and
    // row 4 pass, row 1 (5 January) fails and row 5's null date fails.
    QTest::newRow("date against text") << "CREATED >= '06.01.2024'" << QStringList { "2", "3", "4" };
    // A doubled quote is one quote inside the text; no row has that name, so nothing passes.
    QTest::newRow("quoted quote") << "NAME = 'O''Neil'" << QStringList();
    QTest::newRow("is null form") << "CREATED IS NULL" << QStringList { "5" };
    QTest::newRow("bracketed field name") << "[IS_CANCELED] = 1" << QStringList { "2", "4" };
    QTest::newRow("check field") << "RCHECK = '-'" << QStringList { "1", "2", "3", "4", "5", "6" };
    QTest::newRow("empty filter shows all") << "" << QStringList { "1", "2", "3", "4", "5", "6" };
}

void TestDataFilter::forms()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, ids);
    FQuery->SetFilter(filter);
    FQuery->SetFiltered(true);
    QCOMPARE(VisibleIds(), ids);
    // While the filter is on, RecordCount counts only the rows that pass.
    QCOMPARE(FQuery->RecordCount(), ids.size());
    FQuery->SetFiltered(false);
    // Turning Filtered off shows all six rows again while the filter text stays set.
    QCOMPARE(FQuery->RecordCount(), 6);
}

void TestDataFilter::badExpression_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("token");
    // Positions count characters from 1: the second "=" is character 15.
    QTest::newRow("operator twice") << "IS_CANCELED = = 1" << 15 << "=";
    QTest::newRow("unknown field") << "IS_CANCELLED = 1" << 1 << "IS_CANCELLED";
    // The expression is 19 characters long, so position 20 is just past its end.
    QTest::newRow("dangling AND") << "IS_CANCELED = 1 AND" << 20 << "end of expression";
    QTest::newRow("open bracket") << "(IS_CANCELED = 1" << 17 << "end of expression";
    QTest::newRow("stray bracket") << "IS_CANCELED = 1)" << 16 << ")";
    // The token is everything from the opening quote to the end.
    QTest::newRow("unterminated text") << "NAME = 'abc" << 8 << "'abc";
    // NULL can only follow = or <>, so an ordering comparison against it is refused at the NULL.
    QTest::newRow("null ordered") << "AMOUNT < NULL" << 10 << "NULL";
    QTest::newRow("no comparison") << "NAME" << 1 << "NAME";
    QTest::newRow("unknown character") << "AMOUNT ~ 1" << 8 << "~";
    // Nesting beyond the limit is refused at the first level too many
    // instead of exhausting the stack.
    QTest::newRow("100,000 brackets") << QString("(").repeated(100000) + "IS_CANCELED = 1" + QString(")").repeated(100000)
                                      << 257 << "(";
    // Each "NOT " is four characters, so the 257th NOT starts at 4 * 256 + 1 = 1025.
    QTest::newRow("100,000 NOTs") << QString("NOT ").repeated(100000) + "IS_CANCELED = 1" << 1025 << "NOT";
    // Each "NOT (" adds two levels in five characters; 128 copies fill the 256 levels, so the NOT
    // of copy 129, at 5 * 128 + 1 = 641, is refused.
    QTest::newRow("NOT and brackets together") << QString("NOT (").repeated(20000) + "IS_CANCELED = 1" << 641 << "NOT";
}

void TestDataFilter::badExpression()
{
    QFETCH(QString, filter);
    QFETCH(int, position);
    QFETCH(QString, token);
    // A working filter is put in force first, so the test can show that a refused one leaves it in
    // place.
    FQuery->SetFilter("IS_CANCELED = 1");
    FQuery->SetFiltered(true);
    try {
        // SetFilter throws at once while the query is open and filtered.
        FQuery->SetFilter(filter);
        QFAIL("the filter was accepted");
    } catch (const EFilterError& e) {
        QCOMPARE(e.Position(), position);
        QCOMPARE(e.Token(), token);
        // The message starts with the query's name, which init set to "oqItems".
        QVERIFY2(e.Message().startsWith(QLatin1String("oqItems: Cannot read the filter")), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(QStringLiteral("position %1").arg(position)), qPrintable(e.Message()));
    }
    // Nothing lost: the filter that was in force still is.
    QCOMPARE(FQuery->Filter(), QStringLiteral("IS_CANCELED = 1"));
    QCOMPARE(VisibleIds(), (QStringList { "2", "4" }));
}

void TestDataFilter::nestingLimit()
{
    // 256 levels are read and evaluated; the 257th is refused with its text.
    const QString within = QString("NOT ").repeated(128) + QString("(").repeated(128) + "IS_CANCELED = 1"
        + QString(")").repeated(128);
    // 128 NOTs plus 128 brackets make exactly 256 levels, the most allowed.
    FQuery->SetFilter(within);
    FQuery->SetFiltered(true);
    QCOMPARE(VisibleIds(), (QStringList { "2", "4" }));
    // The extra NOT shifts every level up by one, so the last "(" becomes level 257.
    const QString beyond = "NOT " + within;
    try {
        FQuery->SetFilter(beyond);
        QFAIL("the filter was accepted");
    } catch (const EFilterError& e) {
        // 129 NOTs take 516 characters, and the 128 brackets then run through position 516 + 128 =
        // 644.
        QCOMPARE(e.Position(), 4 * 129 + 128); // the last "("
        QVERIFY2(e.Message().contains(QLatin1String("too deeply nested (more than 256 brackets and NOTs)")),
                 qPrintable(e.Message()));
    }
}

void TestDataFilter::longChains_data()
{
    // Long chains are not nesting: they are read and evaluated whatever
    // their length.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("ids");
    // "ID = 0" matches no row, so only IS_CANCELED = 1 decides, however many ORs come first.
    QTest::newRow("200,000 ORs") << QString("ID = 0 OR ").repeated(200000) + "IS_CANCELED = 1"
                                 << QStringList { "2", "4" };
    // "ID > 0" holds on every row, so again only IS_CANCELED = 1 decides.
    QTest::newRow("200,000 ANDs") << QString("ID > 0 AND ").repeated(200000) + "IS_CANCELED = 1"
                                  << QStringList { "2", "4" };
}

void TestDataFilter::longChains()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, ids);
    FQuery->SetFilter(filter);
    FQuery->SetFiltered(true);
    QCOMPARE(VisibleIds(), ids);
}

void TestDataFilter::navigationHonoursFilter()
{
    FQuery->SetFilter("CANCEL_DATE = NULL");
    FQuery->SetFiltered(true);
    // Turning the filter on puts the cursor on the first passing row, and RecNo counts only
    // passing rows.
    QCOMPARE(FQuery->RecNo(), 1);
    QCOMPARE(FQuery->FieldByName("ID")->AsInteger(), 1);
    FQuery->Last();
    QCOMPARE(FQuery->FieldByName("ID")->AsInteger(), 6);
    // The passing rows are 1, 3, 5 and 6, so ID 6 is the fourth.
    QCOMPARE(FQuery->RecNo(), 4);
    QVERIFY(FQuery->Eof());
    FQuery->Prior();
    QCOMPARE(FQuery->FieldByName("ID")->AsInteger(), 5);
    // SetRecNo also counts passing rows: the second one is ID 3.
    FQuery->SetRecNo(2);
    QCOMPARE(FQuery->FieldByName("ID")->AsInteger(), 3);
    // A row the filter hides cannot be located; one it shows can.
    QVERIFY(!FQuery->Locate("NAME", "Beta", {}));
    // A failed Locate leaves the cursor where it was.
    QCOMPARE(FQuery->FieldByName("ID")->AsInteger(), 3);
    QVERIFY(FQuery->Locate("NAME", "delta", loCaseInsensitive));
    // The case-insensitive match finds "Delta" (ID 5), the third passing row.
    QCOMPARE(FQuery->RecNo(), 3);
    // Grid access sees the filtered rows too.
    QCOMPARE(FQuery->RowCountFetched(), 4);
    // ValueAt counts rows from 0, so row 1 is the second passing row, ID 3.
    QCOMPARE(FQuery->ValueAt(1, FQuery->FieldByName("ID")->Index()).toInt(), 3);
}

void TestDataFilter::postedRowLeavesTheFilter()
{
    FQuery->SetFilter("RCHECK = '-'");
    FQuery->SetFiltered(true);
    FQuery->SetRecNo(2);
    FQuery->Edit();
    FQuery->FieldByName("RCHECK")->SetAsString("+");
    // After Post, row 2's RCHECK is '+', so the filter no longer lets it pass.
    FQuery->Post();
    QCOMPARE(VisibleIds(), (QStringList { "1", "3", "4", "5", "6" }));
    // Setting a new filter while Filtered is on applies it at once.
    FQuery->SetFilter("RCHECK = '+'");
    QCOMPARE(VisibleIds(), (QStringList { "2" }));
}

void TestDataFilter::filterOnWhileClosedAppliesOnOpen()
{
    FQuery->Close();
    FQuery->SetFilter("IS_CANCELED = 1");
    FQuery->SetFiltered(true);
    FQuery->Open();
    // Open applies the filter set while closed and lands on the first passing row.
    QCOMPARE(FQuery->FieldByName("ID")->AsInteger(), 2);
    QCOMPARE(VisibleIds(), (QStringList { "2", "4" }));
    // A bad filter set while closed is reported by Open, which leaves the
    // data set closed.
    FQuery->Close();
    // While the query is closed, SetFilter does not throw; Filtered is still on from before.
    FQuery->SetFilter("IS_CANCELED ==");
    QVERIFY_THROWS_EXCEPTION(EFilterError, FQuery->Open());
    QVERIFY(!FQuery->Active());
}

// Runs the cases under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestDataFilter)
#include "test_data_filter.moc"
