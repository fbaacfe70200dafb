// The component walker: entries by class, handler order, watchers and rescans.
#include <QtTest>

#include "ComUnits/uScrollComponents.h"

namespace {

class TBaseThing : public TNonVisualComponent {
    Q_OBJECT
public:
    using TNonVisualComponent::TNonVisualComponent;
};

class TDerivedThing : public TBaseThing {
    Q_OBJECT
public:
    using TBaseThing::TBaseThing;
};

class TOtherThing : public TNonVisualComponent {
    Q_OBJECT
public:
    using TNonVisualComponent::TNonVisualComponent;
};

class TRecorder {
public:
    // The recorder keeps only a raw pointer to the log, so the log must outlive every handler call
    // made through this recorder.
    explicit TRecorder(QStringList* log, const QString& tag = QString()) : FLog(log), FTag(tag) { }
    // Each handler logs "h1(name)" followed by the tag. The tag tells tests which object's handler
    // ran when one method is bound to two recorders.
    void H1(TComponent* c) { FLog->append(QStringLiteral("h1(%1)%2").arg(c->Name(), FTag)); }
    void H2(TComponent* c) { FLog->append(QStringLiteral("h2(%1)%2").arg(c->Name(), FTag)); }

private:
    QStringList* FLog;
    QString FTag;
};

// The owner is passed to the constructor. Tests release these components only through Free or when
// the stack root goes out of scope, never with delete.
template <class T>
T* Make(TComponent* owner, const QString& name)
{
    auto* c = new T(owner);
    c->SetName(name);
    return c;
}

// Collects names in index order, so each comparison checks the order of an entry's components as
// well as which ones it holds.
QStringList NamesOf(const TScrollComponent* entry)
{
    QStringList names;
    for (int i = 0; i < entry->Count(); ++i)
        names.append(entry->Components(i)->Name());
    return names;
}

} // namespace

class TestScrollComponents : public QObject {
    Q_OBJECT
private slots:
    // An entry for TBaseThing takes A, which is exactly that class, and B, which derives from it,
    // but not C. A later entry for TDerivedThing takes only B, so one component can sit in several
    // entries.
    void entryForABaseClassCollectsDerivedClasses()
    {
        TOtherThing root(nullptr);
        Make<TBaseThing>(&root, "A");
        Make<TDerivedThing>(&root, "B");
        Make<TOtherThing>(&root, "C");
        TScrollComponentList list(&root);
        QStringList log;
        TRecorder rec(&log);
        TScrollComponent* entry = list.AddScrollEvent(ClassOf<TBaseThing>(), MethodOf(&rec, &TRecorder::H1));
        QCOMPARE(NamesOf(entry), (QStringList { "A", "B" }));
        TScrollComponent* derived = list.AddScrollEvent(ClassOf<TDerivedThing>(), MethodOf(&rec, &TRecorder::H1));
        QCOMPARE(NamesOf(derived), QStringList { "B" });
    }

    // The expected log shows the nesting: for each component, every handler runs in the order it
    // was added, before the next component is visited.
    void handlersRunPerComponentInTheOrderAdded()
    {
        TOtherThing root(nullptr);
        Make<TBaseThing>(&root, "A");
        Make<TBaseThing>(&root, "B");
        TScrollComponentList list(&root);
        QStringList log;
        TRecorder rec(&log);
        list.AddScrollEvent(ClassOf<TBaseThing>(), MethodOf(&rec, &TRecorder::H1));
        list.AddScrollEvent(ClassOf<TBaseThing>(), MethodOf(&rec, &TRecorder::H2));
        list.ScrollAll();
        QCOMPARE(log, (QStringList { "h1(A)", "h2(A)", "h1(B)", "h2(B)" }));
    }

    // Handlers are matched by method alone. Binding H1 to a second recorder is refused and returns
    // 0, and deleting through that second binding removes the one bound to the first recorder.
    void sameMethodOnAnotherObjectIsNotAddedTwice()
    {
        TOtherThing root(nullptr);
        Make<TBaseThing>(&root, "A");
        TScrollComponentList list(&root);
        QStringList log;
        TRecorder first(&log, "first"), second(&log, "second");
        TScrollComponent* entry = list.AddScrollEvent(ClassOf<TBaseThing>(), MethodOf(&first, &TRecorder::H1));
        QCOMPARE(entry->AddEvent(MethodOf(&second, &TRecorder::H1)), 0);
        list.ScrollAll();
        QCOMPARE(log, QStringList { "h1(A)first" });
        // EventCount dropping to 0 below shows this call removed the handler bound to first,
        // although it names second.
        list.DelScrollEvent(ClassOf<TBaseThing>(), MethodOf(&second, &TRecorder::H1));
        QCOMPARE(entry->EventCount(), 0);
        QCOMPARE(list.Count(), 1); // the entry stays without handlers
    }

    // Passing the constructor's root to AddRoot again and then rescanning must still leave A once
    // in the entry. The single log line shows this.
    void sameRootTwiceRegistersOnce()
    {
        TOtherThing root(nullptr);
        Make<TBaseThing>(&root, "A");
        TScrollComponentList list(&root);
        list.AddRoot(&root);
        list.Rescan();
        QStringList log;
        TRecorder rec(&log);
        list.AddScrollEvent(ClassOf<TBaseThing>(), MethodOf(&rec, &TRecorder::H1));
        list.ScrollAll();
        QCOMPARE(log, QStringList { "h1(A)" });
    }

    // B's ComponentCount of 1 is the watcher the entry attached to it. Freeing B through that
    // watcher drops B from the entry, and neither a rescan nor a repeated AddScrollEvent brings it
    // back.
    void destroyedComponentLeavesItsEntryWithItsWatcher()
    {
        TOtherThing root(nullptr);
        Make<TBaseThing>(&root, "A");
        auto* b = Make<TBaseThing>(&root, "B");
        Make<TBaseThing>(&root, "C");
        TScrollComponentList list(&root);
        QStringList log;
        TRecorder rec(&log);
        TScrollComponent* entry = list.AddScrollEvent(ClassOf<TBaseThing>(), MethodOf(&rec, &TRecorder::H1));
        QCOMPARE(b->ComponentCount(), 1); // its watcher
        b->Free();
        QCOMPARE(NamesOf(entry), (QStringList { "A", "C" }));
        list.ScrollAll();
        QCOMPARE(log, (QStringList { "h1(A)", "h1(C)" }));
        // A later rescan or a new entry does not meet it either.
        list.Rescan();
        QCOMPARE(NamesOf(entry), (QStringList { "A", "C" }));
        TScrollComponent* second = list.AddScrollEvent(ClassOf<TBaseThing>(), MethodOf(&rec, &TRecorder::H2));
        // AddScrollEvent for a class that already has an entry hands back that same entry and adds
        // the handler to it.
        QCOMPARE(second, entry);
    }

    // A is freed after the list exists but before any entry is made. The entry built later holds
    // only B.
    void componentDestroyedBeforeAnyEntryIsNeverMet()
    {
        TOtherThing root(nullptr);
        auto* a = Make<TBaseThing>(&root, "A");
        Make<TBaseThing>(&root, "B");
        TScrollComponentList list(&root);
        a->Free();
        QStringList log;
        TRecorder rec(&log);
        TScrollComponent* entry = list.AddScrollEvent(ClassOf<TBaseThing>(), MethodOf(&rec, &TRecorder::H1));
        QCOMPARE(NamesOf(entry), QStringList { "B" });
    }

    // Components created after the entry stay out of it until Rescan (Count is still 1). Rescan
    // then appends B and C, the derived one, and skips D, which is of another class.
    void rescanTakesInExactlyTheNewComponents()
    {
        TOtherThing root(nullptr);
        Make<TBaseThing>(&root, "A");
        TScrollComponentList list(&root);
        QStringList log;
        TRecorder rec(&log);
        TScrollComponent* entry = list.AddScrollEvent(ClassOf<TBaseThing>(), MethodOf(&rec, &TRecorder::H1));
        Make<TBaseThing>(&root, "B");
        Make<TDerivedThing>(&root, "C");
        Make<TOtherThing>(&root, "D");
        QCOMPARE(entry->Count(), 1);
        list.Rescan();
        QCOMPARE(NamesOf(entry), (QStringList { "A", "B", "C" }));
        // A was already watched before the rescan. Each component, A included, ends with exactly
        // one watcher, so a rescan does not watch a component twice.
        for (int i = 0; i < entry->Count(); ++i)
            QCOMPARE(entry->Components(i)->ComponentCount(), 1); // one watcher each, not two
    }

    // Components of the root destroyed between scans must not hide the ones
    // added after them from the next rescan. Steps: "+X" adds X to the root,
    // "-X" frees X, "rescan" rescans.
    void rescanAfterDestructionsTakesInEveryNewComponent_data()
    {
        // start lists the root's initial TBaseThing children, steps are applied in order, and
        // expected is the entry's final name list in index order.
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one gone before three new")
            << QStringList { "A", "B" } << QStringList { "-B", "+N1", "+N2", "+N3", "rescan" }
            << QStringList { "A", "N1", "N2", "N3" };
        QTest::newRow("the first gone") << QStringList { "A", "B" } << QStringList { "-A", "+N1", "rescan" }
                                        << QStringList { "B", "N1" };
        // Trace: -A and a rescan leave {B}. Then +N1, -B and +N2, and the second rescan gives {N1,
        // N2}. The count of the root's children alone would not reveal that N2 is new.
        QTest::newRow("gone between two rescans")
            << QStringList { "A", "B" } << QStringList { "-A", "rescan", "+N1", "-B", "+N2", "rescan" }
            << QStringList { "N1", "N2" };
        // N1 is created and freed with no rescan between. It must never appear, and N2, added
        // after it, must still be taken in.
        QTest::newRow("a new one gone before it was scanned")
            << QStringList { "A" } << QStringList { "+N1", "-N1", "+N2", "rescan" } << QStringList { "A", "N2" };
    }

    void rescanAfterDestructionsTakesInEveryNewComponent()
    {
        QFETCH(QStringList, start);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        TOtherThing root(nullptr);
        for (const QString& name : start)
            Make<TBaseThing>(&root, name);
        TScrollComponentList list(&root);
        QStringList log;
        TRecorder rec(&log);
        TScrollComponent* entry = list.AddScrollEvent(ClassOf<TBaseThing>(), MethodOf(&rec, &TRecorder::H1));
        for (const QString& step : steps) {
            if (step == u"rescan")
                list.Rescan();
            else if (step.startsWith(u'+'))
                Make<TBaseThing>(&root, step.mid(1));
            else
                root.FindComponent(step.mid(1))->Free();
        }
        QCOMPARE(NamesOf(entry), expected);
        list.ScrollAll();
        // One log line per expected name shows ScrollAll reaches every listed component and none
        // that were freed.
        QCOMPARE(log.size(), expected.size());
    }

    // Deleting a handler for a class with no entry creates no entry; Count stays 0.
    void delScrollEventWithoutEntryChangesNothing()
    {
        TOtherThing root(nullptr);
        TScrollComponentList list(&root);
        QStringList log;
        TRecorder rec(&log);
        list.DelScrollEvent(ClassOf<TBaseThing>(), MethodOf(&rec, &TRecorder::H1));
        QCOMPARE(list.Count(), 0);
    }

    // Assertion failures carry both class names and the unit name in the exact text that is
    // compared.
    void assertionsNameTheClasses()
    {
        TOtherThing root(nullptr);
        auto* other = Make<TOtherThing>(&root, "X");
        TScrollComponentList list(&root);
        QStringList log;
        TRecorder rec(&log);
        TScrollComponent* entry = list.AddScrollEvent(ClassOf<TBaseThing>(), MethodOf(&rec, &TRecorder::H1));
        try {
            // The constructor throws for a class already in the list. Because of that, new yields
            // no pointer to keep.
            new TScrollComponent(&list, ClassOf<TBaseThing>());
            QFAIL("second entry for a class");
        } catch (const EAssertionFailed& e) {
            QCOMPARE(e.Message(), QStringLiteral("TScrollComponent.Create: components of Class \"TBaseThing\" Is already added"));
            // The unit name is compared in backslash path form.
            QCOMPARE(e.UnitName(), QStringLiteral("ComUnits\\uScrollComponents"));
        }
        try {
            entry->AddComponent(other);
            QFAIL("a component of another class was added");
        } catch (const EAssertionFailed& e) {
            QCOMPARE(e.Message(), QStringLiteral("TScrollComponent.AddComponent: \"TOtherThing\" class is not inherited \"TBaseThing\" class"));
        }
        // An entry constructed with no list is rejected as well.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TScrollComponent(nullptr, ClassOf<TBaseThing>()));
    }

    // OnBeforeScroll and OnAfterScroll each fire once, around the whole run, not once per
    // component.
    void beforeAndAfterScrollFramesTheRun()
    {
        TOtherThing root(nullptr);
        Make<TBaseThing>(&root, "A");
        TScrollComponentList list(&root);
        QStringList log;
        TRecorder rec(&log);
        list.AddScrollEvent(ClassOf<TBaseThing>(), MethodOf(&rec, &TRecorder::H1));
        list.OnBeforeScroll = TScrollListEvent::FromCallable(nullptr, [&](TScrollComponentList*) { log.append("before"); });
        list.OnAfterScroll = TScrollListEvent::FromCallable(nullptr, [&](TScrollComponentList*) { log.append("after"); });
        list.ScrollAll();
        QCOMPARE(log, (QStringList { "before", "h1(A)", "after" }));
    }
};

// The moc include is needed because this .cpp declares Q_OBJECT classes, and QTEST_MAIN supplies
// main().
QTEST_MAIN(TestScrollComponents)
#include "test_scroll_components.moc"
