// The grid interface as the grid-tools library and the forms use it: the
// order of its operations in the virtual table, the adapters' list, and the
// mechanics every adapter shares (data source and data set rules, scroll
// protection, FitColumn, callbacks, reference counting), through a small
// adapter over a real query.
#include <QtTest>
#include <memory>

#include "../platform/test_data_fixture.h"
#include "ComUnits/DBGridInterface.h"
#include "GridIntTestAdapter.h"
#include "platform/data/OraQuery.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"

namespace {

// The slot of a virtual operation in its class's virtual table, from the
// pointer to member (Itanium C++ ABI: 1 + the byte offset in the table).
template <class M>
qptrdiff SlotOf(M method)
{
    // Under the Itanium ABI a pointer to member function is two words. For a virtual function the
    // first word is 1 plus the byte offset of its entry in the table; for a non-virtual one it is
    // an aligned, and therefore even, function address. With 8-byte pointers, offset 16 gives 17,
    // and (17-1)/8 = slot 2.
    static_assert(sizeof(M) == 2 * sizeof(void*));
    qptrdiff raw[2];
    std::memcpy(raw, &method, sizeof raw);
    if ((raw[0] & 1) == 0)
        return -1; // not virtual
    return (raw[0] - 1) / qptrdiff(sizeof(void*));
}

// What the library walks over: a report-like pass reading every column
// through the interface only.
QStringList ColumnsAsLibrarySeesThem(IDBGrid* grid)
{
    // Only visible columns are listed, each as title:field name:width, so a hidden field leaves no
    // entry at all.
    QStringList out;
    for (int i = 0; i < grid->GetColCount(); ++i)
        if (grid->GetColVisible(i))
            out << QStringLiteral("%1:%2:%3").arg(grid->GetColTitle(i), grid->GetColField(i)->FieldName())
                       .arg(grid->GetColWidth(i));
    return out;
}

} // namespace

class TestDBGridInterface : public QObject {
    Q_OBJECT
    std::unique_ptr<TDataFixture> FFixture;
    std::unique_ptr<TOraSession> FSession;

    // Each call opens a new query on the shared session and hands ownership to the caller. The
    // constant RCHECK column serves as the check field.
    std::unique_ptr<TOraQuery> NewQuery(const QString& sql = QStringLiteral(
                                            "select '-' as RCHECK, ID, NAME from ZS.ITEMS order by ID"))
    {
        auto query = std::make_unique<TOraQuery>();
        query->SetSession(FSession.get());
        query->SetSQLText(sql);
        query->SetLocalUpdate(true);
        query->Open();
        return query;
    }

private slots:
    void initTestCase()
    {
        // Turned on before anything else runs, so that messages the code shows are recorded rather
        // than waited on. referencesCountFromOne reads those recordings.
        TModalAnswering::Enable(true);
        FFixture = std::make_unique<TDataFixture>();
        // NewSession returns a raw pointer, which FSession takes over.
        FSession.reset(FFixture->NewSession());
        FSession->Connect();
    }
    void cleanupTestCase() { FSession.reset(); }

    // The library calls IDBGrid through the virtual table: the 40 operations
    // must sit in this order right after IInterface's.
    void operationsKeepTheirSlots()
    {
        // The first grid operation must take the slot right after _Release. The loop then requires
        // each following operation to sit exactly one slot further on.
        const qptrdiff first = SlotOf(&IDBGrid::GetColCount);
        QCOMPARE(first, SlotOf(&IInterface::_Release) + 1);
        const QList<qptrdiff> order = {
            SlotOf(&IDBGrid::GetColCount), SlotOf(&IDBGrid::GetColTitle), SlotOf(&IDBGrid::GetColWidth),
            SlotOf(&IDBGrid::GetColField), SlotOf(&IDBGrid::GetOptions), SlotOf(&IDBGrid::SetOptions),
            SlotOf(&IDBGrid::GetOnDrawCell), SlotOf(&IDBGrid::SetOnDrawCell), SlotOf(&IDBGrid::GetFont),
            SlotOf(&IDBGrid::GetOnCellClick), SlotOf(&IDBGrid::SetOnCellClick), SlotOf(&IDBGrid::GetOnKeyDown),
            SlotOf(&IDBGrid::SetOnKeyDown), SlotOf(&IDBGrid::GetDataSet), SlotOf(&IDBGrid::GetGrid),
            SlotOf(&IDBGrid::GetCheckFieldName), SlotOf(&IDBGrid::SetCheckFieldName),
            SlotOf(&IDBGrid::GetIsNeedCheck), SlotOf(&IDBGrid::GetRowChecked), SlotOf(&IDBGrid::GetColVisible),
            SlotOf(&IDBGrid::SetRowChecked), SlotOf(&IDBGrid::CheckAll), SlotOf(&IDBGrid::UnCheckAll),
            SlotOf(&IDBGrid::InvertCheck), SlotOf(&IDBGrid::CheckAllBy), SlotOf(&IDBGrid::UnCheckAllBy),
            SlotOf(&IDBGrid::InvertCheckBy), SlotOf(&IDBGrid::GetDataSource), SlotOf(&IDBGrid::SetDataSource),
            SlotOf(&IDBGrid::SetDataSet), SlotOf(&IDBGrid::GetWindowProc), SlotOf(&IDBGrid::SetWindowProc),
            SlotOf(&IDBGrid::GetOnDataSetChange), SlotOf(&IDBGrid::SetOnDataSetChange),
            SlotOf(&IDBGrid::GetOnDataSourceChange), SlotOf(&IDBGrid::SetOnDataSourceChange),
            SlotOf(&IDBGrid::FitLastColumn), SlotOf(&IDBGrid::FitColumn), SlotOf(&IDBGrid::GetOnResize),
            SlotOf(&IDBGrid::SetOnResize),
        };
        // The count check catches an operation left out of the list, which the slot loop alone
        // would not notice.
        QCOMPARE(order.size(), 40);
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(order[i], first + i);
        // The interface identifier must stay equal to this fixed value.
        QCOMPARE(IDBGrid::IID, QUuid(QStringLiteral("{45E61263-A5C6-461C-B10A-6C1CF8961E1E}")));
    }

    // A caller holding only IDBGrid* (as the library does) reads the columns,
    // moves through the data set and writes marks.
    void libraryWalksAGridThroughTheInterface()
    {
        auto query = NewQuery();
        TDataSource source;
        source.SetDataSet(query.get());
        TTestGrid grid;
        grid.DataSource = &source;
        query->FieldByName(QStringLiteral("NAME"))->SetDisplayLabel(QStringLiteral("Имя"));
        // Hiding RCHECK removes it from the walk, so only ID and NAME appear. ID keeps its field
        // name as title, while NAME shows its display label.
        query->FieldByName(QStringLiteral("RCHECK"))->SetVisible(false);
        TDBIntList list;
        list.Add(new TTestGridIntObj(&grid));
        IDBGrid* intf = list.GetItem(0);
        intf->SetCheckFieldName(QStringLiteral("RCHECK"));

        // The test adapter reports each column's width as the field's DisplayWidth times 8.
        QCOMPARE(ColumnsAsLibrarySeesThem(intf),
                 QStringList({ QStringLiteral("ID:ID:%1").arg(query->FieldByName("ID")->DisplayWidth() * 8),
                               QStringLiteral("Имя:NAME:%1").arg(query->FieldByName("NAME")->DisplayWidth() * 8) }));
        QVERIFY(intf->GetIsNeedCheck());
        TDataSet* dataSet = intf->GetDataSet();
        QCOMPARE(dataSet, query.get());
        // Marks rows with even IDs. Reading back "-+-+-+" shows six rows in which every second one
        // was marked.
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
            intf->SetRowChecked(dataSet->FieldByName("ID")->AsInteger() % 2 == 0);
        QString marks;
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
            marks += intf->GetRowChecked() ? u'+' : u'-';
        QCOMPARE(marks, QStringLiteral("-+-+-+"));
        // The data set is back in browse state, so each SetRowChecked posted its own edit.
        QCOMPARE(dataSet->State(), dsBrowse);
    }

    void itemWithoutTheInterfaceIsAnError()
    {
        TTestGrid grid;
        TDBIntList list;
        list.Add(new TTestGridIntObj(&grid));
        list.Add(new TTestGridIntObj(&grid));
        // A plain TGridInterfaced item does not supply the interface, so GetItem(2) raises an
        // Exception that quotes the index. Index 3 lies past the list and raises EListError.
        // Neither failure removes an item, so the count stays 3.
        list.Add(new TGridInterfaced(&grid));
        QVERIFY(list.GetItem(1));
        QCOMPARE(MessageOf<Exception>([&] { list.GetItem(2); }),
                 QStringLiteral("TDBIntList.GetItem(2): IDBGrid interface is not obtained"));
        QCOMPARE(MessageOf<EListError>([&] { list.GetItem(3); }), QStringLiteral("List index out of bounds (3)"));
        QCOMPARE(list.Count(), 3);
    }

    void findByControlTakesTheFirstAdapterOfTheGrid()
    {
        TTestGrid grid, other;
        TDBIntList list;
        list.Add(new TTestGridIntObj(&other));
        list.Add(new TTestGridIntObj(&grid));
        list.Add(new TTestGridIntObj(&grid));
        // A null control and a control with no adapter both give null. For a grid with two
        // adapters, the earlier one in the list is returned.
        QCOMPARE(list.FindByControl(nullptr), nullptr);
        TPanel stranger(nullptr);
        QCOMPARE(list.FindByControl(&stranger), nullptr);
        QCOMPARE(list.FindByControl(&grid), list.GetItem(1));
        QCOMPARE(list.FindByControl(&other), list.GetItem(0));
    }

    void wrongGridClassMakesNoAdapter()
    {
        TPanel panel(nullptr);
        const TWndMethod before = panel.WindowProc;
        // Creating the adapter on a panel raises EInvalidCast, so delete is never reached. The
        // unchanged WindowProc shows that the panel was not hooked before the cast failed.
        QCOMPARE(MessageOf<EInvalidCast>([&] { delete GridInterfacedClassOf<TTestGridIntObj>()->Create(&panel); }),
                 QStringLiteral("Invalid class typecast"));
        QVERIFY(panel.WindowProc.SameBinding(before));
        // The base class counts as "no adapter"; a real adapter class does not.
        QVERIFY(IsNoAdapterClass(GridInterfacedClassOf<TGridInterfaced>()));
        QVERIFY(!IsNoAdapterClass(GridInterfacedClassOf<TTestGridIntObj>()));
    }

    void dataSetChangeIsToldBeforeItHappens()
    {
        auto first = NewQuery();
        auto second = NewQuery();
        TDataSource source;
        source.SetDataSet(first.get());
        TTestGrid grid;
        grid.DataSource = &source;
        TTestGridIntObj adapter(&grid);
        QStringList calls;
        adapter.SetOnDataSetChange(TGridDataSetChangeEvent::FromCallable(
            &calls, [&](IDBGrid* g, TDataSet* next) {
                // Inside the callback the grid still reports the first data set, which proves the
                // callback runs before the switch.
                calls << QStringLiteral("%1 -> %2").arg(g->GetDataSet() == first.get() ? "first" : "other",
                                                         next == second.get() ? "second" : "other");
            }));

        adapter.SetDataSet(first.get()); // the same: no call, still set into the source
        QVERIFY(calls.isEmpty());
        QCOMPARE(source.DataSet(), first.get());

        adapter.SetDataSet(second.get());
        QCOMPARE(calls, QStringList { QStringLiteral("first -> second") });
        QCOMPARE(source.DataSet(), second.get());
        QCOMPARE(adapter.GetDataSet(), second.get());
    }

    void clearingTheSourceKeepsTheOriginalForGetDataSource()
    {
        auto query = NewQuery();
        TDataSource source;
        source.SetDataSet(query.get());
        TTestGrid grid;
        grid.DataSource = &source;
        TTestGridIntObj adapter(&grid);
        QStringList calls;
        adapter.SetOnDataSourceChange(TGridDataSourceChangeEvent::FromCallable(
            &calls, [&](IDBGrid*, TDataSource* next) { calls << (next ? "source" : "nil"); }));
        adapter.SetOnDataSetChange(TGridDataSetChangeEvent::FromCallable(
            &source, [&](IDBGrid*, TDataSet* next) { calls << (next ? "set" : "set nil"); }));

        adapter.SetDataSource(nullptr);
        // The source callback with nil comes first, then the data-set callback with nil. The grid
        // drops its source, yet GetDataSource still returns the original one.
        QCOMPARE(calls, QStringList({ "nil", "set nil" }));
        QCOMPARE(grid.DataSource, nullptr);
        QCOMPARE(adapter.GetDataSet(), nullptr);
        QCOMPARE(adapter.GetDataSource(), &source);
        // The source itself keeps its data set: only the grid let go of it.
        QCOMPARE(source.DataSet(), query.get());

        calls.clear();
        adapter.SetDataSource(nullptr); // unchanged source: no source call
        // calls is entirely empty, so the repeated clear fires no data-set callback either.
        QCOMPARE(calls, QStringList());
    }

    void fitColumn_data()
    {
        QTest::addColumn<int>("clientWidth");
        QTest::addColumn<int>("minWidth");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expected");
        // Three 64-pixel columns, indicator 11 shown: 400-128-11-3-1 = 257.
        QTest::newRow("last column takes the room") << 400 << 0 << 2 << 257;
        // Client width 162 leaves 162-128-11-3-1 = 19. That is under 20, so the column keeps 64.
        // At 163 the room of 20 is accepted.
        QTest::newRow("room of 19 is too little") << 400 - 257 + 19 << 0 << 2 << 64;
        QTest::newRow("room of 20 is enough") << 400 - 257 + 20 << 0 << 2 << 20;
        // MinWidth 258 is above the 257 available, so the width stays 64. An index past the
        // columns changes nothing; -1 marks that case in expected.
        QTest::newRow("below MinWidth") << 400 << 258 << 2 << 64;
        QTest::newRow("index past the columns") << 400 << 0 << 3 << -1;
    }
    void fitColumn()
    {
        QFETCH(int, clientWidth);
        QFETCH(int, minWidth);
        QFETCH(int, index);
        QFETCH(int, expected);
        TTestGrid grid;
        grid.resize(clientWidth, 100);
        grid.Widths = { 64, 64, 64 };
        TTestGridIntObj adapter(&grid);
        adapter.FitColumn(index, minWidth);
        // A negative expected value means all three widths must be left untouched.
        const QList<int> want = expected < 0 ? QList<int> { 64, 64, 64 } : QList<int> { 64, 64, expected };
        QCOMPARE(grid.Widths, want);
        // FitLastColumn on the same widths must give the same result as FitColumn on the last
        // index 2.
        if (index == 2) {
            grid.Widths = { 64, 64, 64 };
            adapter.FitLastColumn(minWidth);
            QCOMPARE(grid.Widths, want);
        }
    }

    // While one scroll message travels down the grid's window procedure the
    // visible child controls are hidden; other messages pass untouched.
    void scrollHidesChildControlsForOneMessage_data()
    {
        QTest::addColumn<uint>("msg");
        QTest::addColumn<bool>("protectedMessage");
        QTest::newRow("horizontal") << uint(WM_HSCROLL) << true;
        QTest::newRow("vertical") << uint(WM_VSCROLL) << true;
        QTest::newRow("other message") << uint(WM_USER + 1) << false;
    }
    void scrollHidesChildControlsForOneMessage()
    {
        QFETCH(uint, msg);
        QFETCH(bool, protectedMessage);
        TTestGrid grid;
        auto* shown = new TPanel(nullptr);
        auto* hidden = new TPanel(nullptr);
        shown->SetParent(&grid);
        hidden->SetParent(&grid);
        hidden->SetVisible(false);
        QStringList seen;
        // The recorder replaces the grid's procedure before the adapter is made, so the adapter
        // passes messages on to it. It notes whether each panel was visible while the watched
        // message was handled, and sets Result to 42.
        grid.WindowProc = TWndMethod::FromCallable(&seen, [&](TMessage& m) {
            if (m.Msg == msg)
                seen << QStringLiteral("%1 %2").arg(shown->Visible()).arg(hidden->Visible());
            m.Result = 42;
        });
        TTestGridIntObj adapter(&grid);
        // The 42 coming back from Perform shows the recorder's result passes back up through the
        // adapter.
        QCOMPARE(grid.Perform(msg, SB_LINEDOWN, 0), LRESULT(42));
        // During a scroll message both panels are hidden. Afterwards only the panel that was
        // visible before is shown again, and the hidden one stays hidden.
        QCOMPARE(seen, QStringList { protectedMessage ? "0 0" : "1 0" });
        QVERIFY(shown->Visible());
        QVERIFY(!hidden->Visible());
    }

    void destructionGivesTheWindowProcedureBack()
    {
        TTestGrid grid;
        const TWndMethod original = grid.WindowProc;
        {
            TTestGridIntObj adapter(&grid);
            QVERIFY(!grid.WindowProc.SameBinding(original));
            QVERIFY(adapter.OldWndMethod().SameBinding(original));
            // GetWindowProc reports the grid's current procedure, which is the adapter's hook, not
            // the one it saved.
            QVERIFY(adapter.GetWindowProc().SameBinding(grid.WindowProc));
        }
        QVERIFY(grid.WindowProc.SameBinding(original));
    }

    void drawCallbackGoesOnAnEmptyEventOnly()
    {
        auto query = NewQuery();
        TDataSource source;
        source.SetDataSet(query.get());
        TTestGrid grid;
        grid.DataSource = &source;
        TTestGridIntObj adapter(&grid);
        TField* id = query->FieldByName(QStringLiteral("ID"));
        TField* name = query->FieldByName(QStringLiteral("NAME"));
        QStringList drawn;
        adapter.SetOnDrawCell(TGridDrawCellEvent::FromCallable(
            &drawn, [&](QObject* sender, TCanvas*, TField* field, QRect&, TGridDrawState) {
                // A "?" suffix would mark a sender other than the grid.
                drawn << field->FieldName() + (sender == &grid ? "" : "?");
                return field == id; // draws ID itself, leaves NAME to the grid
            }));
        grid.PaintCell(id);
        grid.PaintCell(name);
        QCOMPARE(drawn, QStringList({ "ID", "NAME" }));
        // The grid draws only the cells for which the callback returned false; ID was claimed, so
        // only NAME is default-drawn.
        QCOMPARE(grid.DefaultDrawn, QStringList { "NAME" });

        // Unassigning keeps the dispatcher, which then does nothing.
        adapter.SetOnDrawCell(nullptr);
        grid.PaintCell(id);
        QCOMPARE(drawn.size(), 2);

        // A handler already on the grid's event stays; the callback is never called.
        TTestGrid busy;
        bool ownHandler = false;
        // OnDrawDataCell is assigned before the adapter is created, and the adapter leaves it in
        // place.
        busy.OnDrawDataCell = [&](QRect&, TField*, TGridDrawState) { ownHandler = true; };
        TTestGridIntObj second(&busy);
        bool callback = false;
        second.SetOnDrawCell(TGridDrawCellEvent::FromCallable(
            &callback, [&](QObject*, TCanvas*, TField*, QRect&, TGridDrawState) { return callback = true; }));
        busy.PaintCell(id);
        QVERIFY(ownHandler);
        QVERIFY(!callback);
    }

    void clickCallbackGetsTheGridAndField()
    {
        TTestGrid grid;
        TTestGridIntObj adapter(&grid);
        QObject* sender = nullptr;
        adapter.SetOnCellClick(TGridCellClickEvent::FromCallable(&sender, [&](QObject* s, TField*) { sender = s; }));
        // Calling Click directly on the grid is enough to reach the adapter's callback, with the
        // grid as sender.
        grid.Click(nullptr);
        QCOMPARE(sender, static_cast<QObject*>(&grid));
    }

    void referencesCountFromOne()
    {
        TTestGrid grid;
        // The grid's name is part of the text recorded when the reference count reaches zero.
        grid.SetName(QStringLiteral("wwDBGrid1"));
        TModalAnswering::ClearRecorded();
        TDBIntList list;
        list.Add(new TTestGridIntObj(&grid));
        IDBGrid* intf = list.GetItem(0);
        auto* adapter = static_cast<TTestGridIntObj*>(list.Items(0));
        QCOMPARE(adapter->IntRefCount(), 1);
        QCOMPARE(intf->_AddRef(), 2);
        QCOMPARE(intf->_Release(), 1);
        QCOMPARE(list.Count(), 1);
        // Counting starts at 1, the list's own reference. One extra _AddRef and _Release pair
        // leaves the adapter in the list and shows no message.
        QVERIFY(TModalAnswering::Recorded().isEmpty());

        // Releasing the list's own reference: the box, then the adapter is
        // freed and leaves the list, which does not free it again.
        QCOMPARE(intf->_Release(), 0);
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        QCOMPARE(TModalAnswering::Recorded().last().text, QStringLiteral("wwDBGrid1_Release: RefCount=0"));
        QCOMPARE(list.Count(), 0);
    }

    void keyDownAndWindowProcAreTheGrids()
    {
        TTestGrid grid;
        TTestGridIntObj adapter(&grid);
        int keys = 0;
        adapter.SetOnKeyDown(TKeyEvent::FromCallable(&keys, [&](QObject*, WORD&, TShiftState) { ++keys; }));
        // The key handler is stored in the grid's own OnKeyDown, and GetOnKeyDown reads that same
        // event back.
        QVERIFY(grid.OnKeyDown.Assigned());
        QVERIFY(adapter.GetOnKeyDown() == grid.OnKeyDown);

        // SetWindowProc replaces the grid's procedure but not the one the
        // adapter passes messages on to.
        int own = 0;
        const TWndMethod kept = adapter.OldWndMethod();
        adapter.SetWindowProc(TWndMethod::FromCallable(&own, [&](TMessage&) { ++own; }));
        grid.Perform(WM_USER, 0, 0);
        QCOMPARE(own, 1);
        QVERIFY(adapter.OldWndMethod().SameBinding(kept));
    }
};

QTEST_MAIN(TestDBGridInterface)
#include "test_dbgrid_interface.moc"
