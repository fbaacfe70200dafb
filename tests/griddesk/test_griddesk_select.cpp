// Check, uncheck and invert every row through GridDesk.dll: called as the
// grid adapters call it (IDBGrid::CheckAll and friends reach RunSelectGrid
// and RunMySelect through the module's bridge) on 100,000 rows of a real
// SQLite file; every mark is checked afterwards, and the handlers of
// RunMySelect see each changed row.
#include <QtTest>

#include "GridDeskFixture.h"
#include "GridIntTestAdapter.h"

namespace {

// The size of the MANY table built in initTestCase. The invert case expects Rows / 2, which is
// 50,000 checked rows, because the even IDs start checked and inverting leaves the odd ones
// checked.
constexpr int Rows = 100000;

// Counts marks; "+" rows by their ID parity when asked.
struct TMarks {
    int Checked = 0;
    int Wrong = 0;
};

// Reads the fetched rows by index through ValueAt, so the cursor and RecNo stay where they are.
// Wrong counts every row whose "+" disagrees with expected(id). For example, after an invert, ID 3
// is "+" and expected(3) is true, so it is not counted.
TMarks CountMarks(TDataSet* dataSet, const std::function<bool(int id)>& expected)
{
    TMarks marks;
    const int mark = dataSet->FieldByName("RCHECK")->Index();
    const int id = dataSet->FieldByName("ID")->Index();
    for (int row = 0; row < dataSet->RowCountFetched(); ++row) {
        const bool checked = dataSet->ValueAt(row, mark).toString() == QLatin1String("+");
        marks.Checked += checked;
        marks.Wrong += checked != expected(dataSet->ValueAt(row, id).toInt());
    }
    return marks;
}

// Row keeps the IDs of the rows handed to the row handler, in the order they come. Aux only counts
// its calls.
class TSelectHandlers {
public:
    void Row(TDataSet* dataSet) { RowIds << dataSet->FieldByName("ID")->AsInteger(); }
    void Aux(TDataSet*) { ++AuxCalls; }
    QList<int> RowIds;
    int AuxCalls = 0;
};

} // namespace

class TestGridDeskSelect : public QObject {
    Q_OBJECT
    std::unique_ptr<TCardsFixture> FCards;

    std::unique_ptr<TOraQuery> ManyRows()
    {
        auto q = std::make_unique<TOraQuery>();
        q->SetSession(FCards->Session());
        q->SetLocalUpdate(true);
        // Fetching 500 rows at a time leaves most of the 100,000 rows unfetched after Open. This
        // is what lets the test tell whether a marking command read every row.
        q->SetFetchRows(500);
        // Even IDs start checked.
        q->SetSQL({ "select case when ID % 2 = 0 then '+' else '-' end as RCHECK, ID, NAME from ZS.MANY order by ID" });
        q->Open();
        return q;
    }

private slots:
    void initTestCase()
    {
        TModalAnswering::Enable(true);
        SetHostExecutableFolder(qEnvironmentVariable("ZEL_BIN_DIR"));
        LoadLib();
        FCards = std::make_unique<TCardsFixture>();
        // The table is built once in the shared schema. FCards lives until cleanupTestCase, so
        // every test function reads the same rows.
        RunOnFile(FCards->Schema(), {
            QStringLiteral("CREATE TABLE MANY(ID INTEGER PRIMARY KEY, NAME VARCHAR2(20))"),
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO MANY SELECT i, 'row ' || i FROM n").arg(Rows),
        });
    }
    void cleanupTestCase() { FCards.reset(); }

    void everyRowGetsItsMark_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("checked");
        QTest::addColumn<bool>("fetchesAll"); // the new mark depends on the old one
        QTest::newRow("check all") << 0 << Rows << false;
        QTest::newRow("uncheck all") << 1 << 0 << false;
        // Inverting needs each old mark, so all rows must be fetched. Checking and unchecking set
        // the same mark on every row, so they need not fetch them all.
        QTest::newRow("invert") << 3 << Rows / 2 << true;
    }
    void everyRowGetsItsMark()
    {
        QFETCH(int, mode);
        QFETCH(int, checked);
        QFETCH(bool, fetchesAll);
        auto query = ManyRows();
        // Rows are ordered by ID from 1, so record 10 is ID 10. It is even, so it starts checked.
        query->SetRecNo(10);
        TDataSource source;
        source.SetDataSet(query.get());
        TTestGrid grid;
        grid.DataSource = &source;
        TDBIntList list;
        list.Add(new TTestGridIntObj(&grid));
        IDBGrid* intf = list.GetItem(0);
        intf->SetCheckFieldName("RCHECK");
        int notices = 0;
        // The test expects exactly one data-change notice for the whole command, not one per
        // changed row.
        source.OnDataChange = TDataChangeEvent::FromCallable(&notices, [&](QObject*, TField*) { ++notices; });

        if (mode == 0)
            intf->CheckAll();
        else if (mode == 1)
            intf->UnCheckAll();
        else
            intf->InvertCheck();

        QCOMPARE(query->RowCountFetched() == Rows, fetchesAll);
        // The rows fetched after the marking carry their marks as well.
        QCOMPARE(query->RecordCount(), Rows);
        // Check all expects every row checked, uncheck all expects none, and invert expects only
        // the odd IDs.
        const TMarks marks = CountMarks(query.get(), [&](int id) { return mode == 0 || (mode == 3 && id % 2 == 1); });
        QCOMPARE(marks.Checked, checked);
        QCOMPARE(marks.Wrong, 0);
        QCOMPARE(query->RecNo(), 10);
        QCOMPARE(notices, 1);
        // A form reading the current row (ID 10, checked before) sees its mark.
        QCOMPARE(intf->GetRowChecked(), mode == 0);
    }

    void handlersSeeEachChangedRow()
    {
        auto query = FCards->Cards(); // eight rows, all "-"
        query->SetRecNo(2);
        TDataSource source;
        source.SetDataSet(query.get());
        TTestGrid grid;
        grid.DataSource = &source;
        TTestGridIntObj adapter(&grid);
        adapter.SetCheckFieldName("RCHECK");
        TSelectHandlers handlers;
        const auto row = TSelectRowHandler::Bind(&handlers, &TSelectHandlers::Row);
        const auto aux = TSelectAuxHandler::Bind(&handlers, &TSelectHandlers::Aux);

        // Each of the eight rows changes, so the row handler sees IDs 1 to 8 in order. The record
        // position and the browse state must survive the walk.
        adapter.CheckAllBy(row, aux);
        QCOMPARE(handlers.RowIds, QList<int>({ 1, 2, 3, 4, 5, 6, 7, 8 }));
        QCOMPARE(handlers.AuxCalls, 2);
        QCOMPARE(query->RecNo(), 2);
        QCOMPARE(query->State(), dsBrowse);

        // Only rows whose mark changes are handed over.
        handlers.RowIds.clear();
        query->SetRecNo(5);
        // Unchecking row 5 makes it the only row whose mark changes on the next CheckAllBy.
        adapter.SetRowChecked(false);
        adapter.CheckAllBy(row, aux);
        QCOMPARE(handlers.RowIds, QList<int>({ 5 }));

        handlers.RowIds.clear();
        adapter.InvertCheckBy(row, TSelectAuxHandler());
        QCOMPARE(handlers.RowIds.size(), 8);
        // After check all, inverting sets every one of the eight rows to "-". So a predicate that
        // is always false finds no wrong row.
        QCOMPARE(CountMarks(query.get(), [](int) { return false; }).Wrong, 0);
    }

    void aNumericCheckFieldTakesNumbers()
    {
        TOraQuery query;
        query.SetSession(FCards->Session());
        query.SetLocalUpdate(true);
        query.SetSQL({ "select 0 as RCHECK, ID from ZS.CARDS order by ID" });
        query.Open();
        // RCHECK is numeric here (0), and check all stores 1 in it rather than "+".
        CallRunMySelect(&query, smCheckAll, TSelectRowHandler(), TSelectAuxHandler(), "RCHECK", true);
        for (query.First(); !query.Eof(); query.Next())
            QCOMPARE(query.FieldByName("RCHECK")->AsInteger(), 1);
    }

    void missingCheckFieldIsAnError()
    {
        auto query = FCards->Cards();
        // MessageOf catches the EDatabaseError and returns its text, which must name the missing
        // field.
        QVERIFY(MessageOf<EDatabaseError>([&] {
            CallRunMySelect(query.get(), smCheckAll, TSelectRowHandler(), TSelectAuxHandler(), "NO_SUCH", true);
        }).contains("NO_SUCH"));
    }
};

QTEST_MAIN(TestGridDeskSelect)
#include "test_griddesk_select.moc"
