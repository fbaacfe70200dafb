// The check-state counters follow the data sets of a form's grids.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "ComUnits/uChkCount.h"
#include "platform/data/OraSession.h"

namespace {

// One notification received by the probe: the data set it names and the count it carries.
struct TCall {
    TDataSet* dataSet;
    int count;
};

// Stands in for the form. It records every CheckStateChanged call in Calls and answers every grid
// lookup with nullptr.
class TFormProbe : public TNonVisualComponent {
public:
    using TNonVisualComponent::TNonVisualComponent;
    // Calls are appended in arrival order, and the tests clear Calls before the step they measure.
    void CheckStateChanged(TDataSet* DataSet, int Count) { Calls.append({ DataSet, Count }); }
    TComponent* FindGridOfDataSet(TDataSet*) { return nullptr; }
    QList<TCall> Calls;
};

} // namespace

class TestChkCount : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;
    // Created once in initTestCase over the SQLite file and shared by every query of every slot.
    // It is deleted in cleanupTestCase.
    TOraSession* FSession = nullptr;

    // Each query reads ids 1 to 35 from t in order, with a fetch size that makes walking to the
    // end take several fetches.
    TOraQuery* NewQuery(TComponent* owner)
    {
        auto* q = new TOraQuery(owner);
        q->SetSession(FSession);
        q->SetSQLText(QStringLiteral("select id from t order by id"));
        // Ten rows per fetch gives 35 rows in four batches (10, 10, 10 and 5). Open takes the
        // first batch, so Last needs three more.
        q->SetFetchRows(10);
        return q;
    }

private slots:
    void initTestCase()
    {
        const QString file = FDir.filePath(QStringLiteral("main.sqlite"));
        {
            // A separate "setup" connection creates and fills the file before the session opens
            // the same file.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("create table t(id integer primary key)")));
            // The recursive CTE counts i from 1 to 35 and inserts each value as an id.
            QVERIFY(q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 35) "
                                          "insert into t select i from n")));
            db.close();
        }
        // Qt requires every QSqlDatabase copy to be gone before removeDatabase. The inner block
        // destroys db first.
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
        FSession = new TOraSession();
        FSession->SetServer(file);
        FSession->Connect();
    }
    void cleanupTestCase() { delete FSession; }

    void aFormWithoutGridsIsNeverTold()
    {
        TFormProbe form(nullptr);
        // With no data set added, Activate(nullptr) and UpdateState must not reach the form at
        // all.
        TChkStateList list(MethodOf(&form, &TFormProbe::FindGridOfDataSet), &form);
        list.SetOnChange(MethodOf(&form, &TFormProbe::CheckStateChanged));
        list.Activate(nullptr);
        list.UpdateState();
        QVERIFY(form.Calls.isEmpty());
    }

    void onlyTheActiveDataSetTellsTheForm()
    {
        TFormProbe form(nullptr);
        TOraQuery* first = NewQuery(&form);
        TOraQuery* second = NewQuery(&form);
        int secondOwnScrolls = 0;
        // The second query already has its own AfterScroll handler. The list must keep calling it
        // after hooking the data set.
        second->AfterScroll = TDataSetNotifyEvent::FromCallable(nullptr, [&](TDataSet*) { ++secondOwnScrolls; });
        QStringList order;
        first->AfterScroll = TDataSetNotifyEvent::FromCallable(nullptr, [&](TDataSet*) { order.append("own"); });

        TChkStateList list(MethodOf(&form, &TFormProbe::FindGridOfDataSet), &form);
        list.SetOnChange(MethodOf(&form, &TFormProbe::CheckStateChanged));
        list.Add(first);
        list.Add(second);
        // The first data set added becomes the active entry.
        QCOMPARE(list.ActiveItem(), list.FindEntry(first));
        // Calls made while adding are discarded, so only what Open causes is measured.
        form.Calls.clear();

        first->Open();
        QVERIFY(!form.Calls.isEmpty()); // after open (and the first fetch)
        for (const TCall& call : form.Calls) {
            QCOMPARE(call.dataSet, first);
            // Nothing is checked yet, so every notification during Open carries a count of 0.
            QCOMPARE(call.count, 0);
        }
        form.Calls.clear();
        order.clear();
        first->Next();
        // One Next produces exactly one notification.
        QCOMPARE(form.Calls.size(), 1);
        QCOMPARE(order, QStringList { "own" }); // the earlier handler still runs, before the notification

        form.Calls.clear();
        second->Open();
        second->Next();
        // Opening the second finishes the first's pending cursor (a fetch
        // the first tells about); the second itself is never told.
        for (const TCall& call : form.Calls)
            QCOMPARE(call.dataSet, first);
        // The second query's own scroll handler still runs even though the form never hears about
        // that query.
        QVERIFY(secondOwnScrolls >= 1);
    }

    void fetchingMoreRowsTellsTheForm()
    {
        TFormProbe form(nullptr);
        TOraQuery* query = NewQuery(&form);
        TChkStateList list(MethodOf(&form, &TFormProbe::FindGridOfDataSet), &form);
        list.SetOnChange(MethodOf(&form, &TFormProbe::CheckStateChanged));
        list.Add(query);
        query->Open();
        form.Calls.clear();
        query->Last(); // 35 rows in batches of 10: three more batches
        int fetches = 0;
        for (const TCall& call : form.Calls)
            fetches += call.dataSet == query ? 1 : 0;
        // There is at least one notification for the query per fetched batch, which means at least
        // three.
        QVERIFY(fetches >= 3);
    }

    void entriesGiveTheHandlersBack()
    {
        TFormProbe form(nullptr);
        TOraQuery* query = NewQuery(&form);
        const auto own = TDataSetNotifyEvent::FromCallable(&form, [](TDataSet*) { });
        query->AfterOpen = own;
        {
            TChkStateList list(MethodOf(&form, &TFormProbe::FindGridOfDataSet), &form);
            list.Add(query);
            // While the entry exists, the data set's AfterOpen is replaced by the entry's own.
            QVERIFY(!query->AfterOpen.SameBinding(own));
        }
        // Once the list and its entries are gone, AfterOpen is the original handler again, and the
        // events that were unassigned before stay unassigned.
        QVERIFY(query->AfterOpen.SameBinding(own));
        QVERIFY(!query->AfterScroll.Assigned());
        QVERIFY(!query->AfterFetch.Assigned());
    }

    // Two grids over one data set give it two entries. However the entries
    // go, the data set ends with exactly the handlers it had before them, and
    // opening and scrolling it afterwards reaches none of the freed entries.
    void twoEntriesOverOneDataSetGiveBackItsOwnHandlers_data()
    {
        QTest::addColumn<QString>("freeing");
        QTest::newRow("the list freed") << "list";
        QTest::newRow("entries freed in creation order") << "creation";
        QTest::newRow("entries freed newest first") << "newest";
    }

    void twoEntriesOverOneDataSetGiveBackItsOwnHandlers()
    {
        QFETCH(QString, freeing);
        TFormProbe form(nullptr);
        TOraQuery* query = NewQuery(&form);
        QStringList seen;
        const auto ownOpen = TDataSetNotifyEvent::FromCallable(&seen, [&](TDataSet*) { seen.append("open"); });
        const auto ownScroll = TDataSetNotifyEvent::FromCallable(&ownOpen, [&](TDataSet*) { seen.append("scroll"); });
        query->AfterOpen = ownOpen;
        query->AfterScroll = ownScroll;

        // "list": both entries are made through Add and freed by deleting the list.
        if (freeing == u"list") {
            auto* list = new TChkStateList(MethodOf(&form, &TFormProbe::FindGridOfDataSet), &form);
            list->SetOnChange(MethodOf(&form, &TFormProbe::CheckStateChanged));
            list->Add(query);
            list->Add(query);
            query->Open();
            QVERIFY(!form.Calls.isEmpty());
            QCOMPARE(seen.count("open"), 1); // one data set's own handler, called once through both entries
            query->Close();
            delete list;
        } else {
            TChkStateList list(MethodOf(&form, &TFormProbe::FindGridOfDataSet), &form);
            // The entries are built directly with the list's ItemChanged as their callback, so
            // each one can be deleted alone, in either order.
            const auto changed = MethodOf(&list, &TChkStateList::ItemChanged);
            auto* first = new TChkState(query, changed, &list);
            auto* second = new TChkState(query, changed, &list);
            if (freeing == u"creation") {
                delete first;
                // After the first entry is freed, the second must still hook the data set and work
                // on its own.
                query->Open(); // the second entry alone, still whole
                query->Close();
                delete second;
            } else {
                delete second;
                delete first;
            }
        }

        // Whatever the freeing order, the data set's own handlers are back and AfterFetch is
        // unassigned again.
        QVERIFY(query->AfterOpen.SameBinding(ownOpen));
        QVERIFY(query->AfterScroll.SameBinding(ownScroll));
        QVERIFY(!query->AfterFetch.Assigned());
        seen.clear();
        form.Calls.clear();
        query->Open();
        query->Next();
        query->Last(); // fetches the remaining batches
        QCOMPARE(seen.count("open"), 1);
        QVERIFY(seen.count("scroll") >= 2);
        // Opening, scrolling and fetching to the end must reach no freed entry, so the form hears
        // nothing.
        QVERIFY(form.Calls.isEmpty());
    }

    void assertionsOfTheList()
    {
        TFormProbe form(nullptr);
        try {
            // An empty grid lookup must make the constructor throw EAssertionFailed with
            // "pEvent=nil". QFAIL is reached only if nothing is thrown.
            TChkStateList list(TGridOfDataSetEvent(), &form);
            QFAIL("a list without grid lookup was made");
        } catch (const EAssertionFailed& e) {
            QCOMPARE(e.Message(), QStringLiteral("pEvent=nil"));
        }
        try {
            // An empty update callback must make the entry's constructor throw with the message
            // checked below.
            TChkState state(nullptr, TChkStateUpdateEvent(), nullptr);
            QFAIL("an entry without callback was made");
        } catch (const EAssertionFailed& e) {
            QCOMPARE(e.Message(), QStringLiteral("TChkState.Create: pUpdEv=nil"));
        }
    }
};

QTEST_MAIN(TestChkCount)
#include "test_chk_count.moc"
