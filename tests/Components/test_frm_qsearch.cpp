// The form-wide quick search: on the form's first showing one item per grid
// the form owns, with the frame's settings, registry link and events passed
// on; later changes reach every item.
#include <QtTest>

#include "Components/QSearch/FrmQSearch.h"
#include "QSearchFixture.h"
#include "platform/vcl/ExtCtrls.h"

namespace {

// The cards form with a second data grid of the other kind, a third grid
// that is neither, and a grid owned by a panel (not by the form).
struct TThreeGrids : TCardsForm {
    explicit TThreeGrids(const TCardsDatabase& db)
        : TCardsForm(db, TGridKind::Standard)
    {
        rich = new TwwDBGrid(form);
        rich->SetName(QStringLiteral("Grid2"));
        rich->SetDataSource(source);
        rich->SetParent(form);
        rich->SetBounds(10, 300, 300, 90);
        plain = new TQtControl<QWidget, TCustomGrid>(form);
        plain->SetParent(form);
        holder = new TPanel(form);
        holder->SetParent(form);
        holder->SetBounds(320, 300, 300, 90);
        foreign = new TDBGrid(holder);
        foreign->SetParent(holder);
    }
    TwwDBGrid* rich;
    TCustomGrid* plain;
    TPanel* holder;
    TDBGrid* foreign;
};

bool PanelOpen(TQSearch* item)
{
    return item->Panel() && item->Panel()->isVisible();
}

} // namespace

class TestFrmQSearch : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TModalAnswering::Enable();
        TModalAnswering::ClearRecorded();
    }

    void oneItemPerGridOfTheFormOnFirstShow()
    {
        TCardsDatabase db;
        TThreeGrids f(db);
        auto* frame = new TFrmQSearch(f.form);
        QCOMPARE(frame->ItemCount(), 0);
        f.Show();
        QCOMPARE(frame->ItemCount(), 3);
        QCOMPARE(frame->Items(0)->GetGrid(), static_cast<TCustomGrid*>(f.grid));
        QCOMPARE(frame->Items(1)->GetGrid(), static_cast<TCustomGrid*>(f.rich));
        QCOMPARE(frame->Items(2)->GetGrid(), f.plain);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(frame->Items(i)->Owner(), static_cast<TComponent*>(f.form));
        // The selected column only where the grid has columns.
        QVERIFY(frame->Items(0)->UseSelectedColumn());
        QVERIFY(frame->Items(1)->UseSelectedColumn());
        QVERIFY(!frame->Items(2)->UseSelectedColumn());

        // Shown again, and a grid made afterwards: nothing more.
        f.form->Hide();
        new TDBGrid(f.form);
        f.form->Show();
        QCoreApplication::processEvents();
        QCOMPARE(frame->ItemCount(), 3);

        // The items work: Alt+7 on the richer grid searches its column.
        f.rich->SetFocus();
        AltKey(f.rich, u'7');
        QVERIFY(PanelOpen(frame->Items(1)));
        TypeText(frame->Items(1)->Edit(), QStringLiteral("0000150"));
        QCOMPARE(f.Card(), QStringLiteral("70000150"));
    }

    void settingsArePassedOnAndFollowed()
    {
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Standard);
        auto* frame = new TFrmQSearch(f.form);
        frame->SetAutoSearch(false);
        frame->SetUseSelectedColumn(false);
        frame->SetLocateOptions(TLocateOptions(loPartialKey)); // case matters
        f.Show(1);
        QCOMPARE(frame->ItemCount(), 1);
        TQSearch* item = frame->Items(0);
        QVERIFY(!item->SearchEnabled());
        QVERIFY(!item->UseSelectedColumn());
        QCOMPARE(item->LocateOptions(), TLocateOptions(loPartialKey));
        AltKey(f.gridWidget, u's');
        QVERIFY(!item->Panel());

        frame->SetAutoSearch(true);
        frame->SetUseSelectedColumn(true);
        AltKey(f.gridWidget, u's');
        QVERIFY(PanelOpen(item));
        // Case-sensitive now: "s" finds "smirnov", not "Smith".
        QCOMPARE(f.Card(), QStringLiteral("70000005"));
        frame->SetLocateOptions(TLocateOptions(loCaseInsensitive | loPartialKey));
        QCOMPARE(item->LocateOptions(), TLocateOptions(loCaseInsensitive | loPartialKey));
    }

    void gridEventsNameTheGrid_data()
    {
        QTest::addColumn<bool>("beforeFirst"); // events set before or after the first showing
        QTest::newRow("set before showing") << true;
        QTest::newRow("set afterwards") << false;
    }
    void gridEventsNameTheGrid()
    {
        QFETCH(bool, beforeFirst);
        TCardsDatabase db;
        TThreeGrids f(db);
        auto* frame = new TFrmQSearch(f.form);
        QStringList calls;
        const auto search = TGrdSearchEvent::FromCallable(
            nullptr, [&](QObject* sender, TCustomGrid* grid, const QString& field, const QString& value) {
                QCOMPARE(sender, static_cast<QObject*>(frame));
                calls << grid->Name() + QLatin1Char(':') + field + QLatin1Char('=') + value;
            });
        const auto before = TGrdBeforeSearchEvent::FromCallable(
            nullptr, [&](QObject*, TCustomGrid* grid, QString& field, bool& cancel) {
                calls << QStringLiteral("before ") + grid->Name() + QLatin1Char(':') + field;
                cancel = field == QLatin1String("BONUS");
            });
        if (beforeFirst) {
            frame->SetGrdOnSearch(search);
            frame->SetGrdBeforeSearch(before);
        }
        f.Show(1);
        if (!beforeFirst) {
            frame->SetGrdOnSearch(search);
            frame->SetGrdBeforeSearch(before);
        }
        AltKey(f.gridWidget, u'S');
        QCOMPARE(calls, (QStringList { "before Grid1:HOLDER", "Grid1:HOLDER=S" }));
        // The items search no more by themselves.
        QCOMPARE(f.Card(), QStringLiteral("70000001"));
        QTest::keyClick(frame->Items(0)->Edit(), Qt::Key_Escape);

        // Cancelled: the panel closes without a search.
        calls.clear();
        f.grid->SetSelectedIndex(2);
        AltKey(f.gridWidget, u'1');
        QCOMPARE(calls, QStringList { "before Grid1:BONUS" });
        QVERIFY(!PanelOpen(frame->Items(0)));
        QVERIFY(f.grid->Focused());

        // Taken away again: the items go back to their own search.
        frame->SetGrdOnSearch(nullptr);
        frame->SetGrdBeforeSearch(nullptr);
        calls.clear();
        f.grid->SetSelectedIndex(1);
        AltKey(f.gridWidget, u'S');
        QVERIFY(calls.isEmpty());
        QCOMPARE(f.Card(), QStringLiteral("70000002"));
    }

    void registryLinkReachesTheItems()
    {
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Rich);
        auto* registry = new TZELDefSources(f.form);
        registry->SetSource(136, QStringLiteral("Find"));
        auto* link = new TZELSourcesReference(f.form);
        link->SetZELSources(registry);
        auto* frame = new TFrmQSearch(f.form);
        frame->SetSourcesReference(link);
        f.Show();
        TQSearch* item = frame->Items(0);
        QCOMPARE(item->SourceReference(), link);
        QVERIFY(link->IsLinked(item));
        AltKey(f.gridWidget, u'7');
        QCOMPARE(item->Panel()->findChild<TLabel*>()->Caption(), QStringLiteral("Find"));

        // A new registry on the link: the items stay linked.
        auto* other = new TZELDefSources(f.form);
        link->SetZELSources(other);
        QCOMPARE(item->GetSources(), static_cast<TZELSources*>(other));
    }

    void ownerMustBeAControl()
    {
        TNonVisualComponent owner;
        QVERIFY_THROWS_EXCEPTION(EInvalidCast, new TFrmQSearch(&owner));
        QCOMPARE(owner.ComponentCount(), 0);
        // Without an owner nothing is hooked and no grid looked for.
        TFrmQSearch loose(nullptr);
        loose.BrowseForGrdComponents();
        QVERIFY(!loose.Browsed());
        QCOMPARE(loose.ItemCount(), 0);
    }

    void errorsOfTheWindowAreShownNotPassedOn()
    {
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Standard);
        f.form->OnShow = TNotifyEvent::FromCallable(nullptr, [](QObject*) {
            throw Exception(QStringLiteral("Нет связи с базой"));
        });
        auto* frame = new TFrmQSearch(f.form);
        f.form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form));
        QCOMPARE(frame->ItemCount(), 1);
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        QCOMPARE(TModalAnswering::Recorded().at(0).text, QStringLiteral("Нет связи с базой"));
    }

    void frameFreedBeforeItsForm()
    {
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Standard);
        const TWndMethod original = f.form->WindowProc;
        auto* frame = new TFrmQSearch(f.form);
        QVERIFY(!f.form->WindowProc.SameBinding(original));
        f.Show();
        TQSearch* item = frame->Items(0);
        frame->Free();
        QVERIFY(f.form->WindowProc.SameBinding(original));
        // The form lives on, and so does the item it owns.
        f.form->Hide();
        f.form->Show();
        QCoreApplication::processEvents();
        f.grid->SetFocus();
        AltKey(f.gridWidget, u'7');
        QVERIFY(PanelOpen(item));
    }
};

QTEST_MAIN(TestFrmQSearch)
#include "test_frm_qsearch.moc"
