// Owner and parent, free notification, class references and published
// properties of the component model.
#include <QLabel>
#include <QtTest>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace {

// A non-visual component that appends its Name to one log shared by every probe when destroyed and
// keeps the names of components reported to it as removed; Caption is a Q_PROPERTY so it can be
// reached by name.
class TProbe : public TNonVisualComponent {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TProbe(TComponent* AOwner) : TNonVisualComponent(AOwner) { }
    // This body runs before any base-class destructor, which is why
    // ownerFreesOwnedComponentsLastFirst finds the owner's name ahead of the components it owns.
    ~TProbe() override { Log().append(Name()); }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& c) { FCaption = c; }
    // Only opRemove is recorded, and the name is read while the notification is delivered, so the
    // removed component must still answer Name() at that point.
    void Notification(TComponent* component, TOperation operation) override
    {
        if (operation == opRemove)
            Removed.append(component->Name());
    }
    // A function-local static, so the list outlives each probe and carries over from one test to
    // the next; a test that reads it clears it first.
    static QStringList& Log()
    {
        static QStringList log;
        return log;
    }
    QStringList Removed;

private:
    QString FCaption;
};

// Inherits every constructor unchanged; it gives the class-reference and registry tests a class
// distinct from TProbe.
class TDerivedProbe : public TProbe {
    Q_OBJECT
public:
    using TProbe::TProbe;
};

// Wraps a QLabel as a TWinControl through TQtControl, so it can both be a parent and be owned.
class TLabelControl : public TQtControl<QLabel, TWinControl> {
    Q_OBJECT
public:
    using TQtControl::TQtControl;
};

} // namespace

class TestComponents : public QObject {
    Q_OBJECT
private slots:
    void ownerFreesOwnedComponentsLastFirst()
    {
        // Clear first, since the static log still holds names from any earlier test.
        TProbe::Log().clear();
        auto* owner = new TProbe(nullptr);
        owner->SetName(QStringLiteral("Owner"));
        auto* a = new TProbe(owner);
        a->SetName(QStringLiteral("A"));
        auto* b = new TProbe(owner);
        b->SetName(QStringLiteral("B"));
        // Owned components are indexed in the order they were made: a at 0, b at 1.
        QCOMPARE(owner->ComponentCount(), 2);
        QCOMPARE(owner->Components(0), a);
        QCOMPARE(b->ComponentIndex(), 1);
        owner->Free();
        // The owner's own clean-up runs first, then what it owns, last made first.
        QCOMPARE(TProbe::Log(), (QStringList { "Owner", "B", "A" }));
    }

    void freedComponentLeavesItsOwner()
    {
        // On the stack, so it is destroyed at scope end, after a has already been freed and taken
        // out of its list.
        TProbe owner(nullptr);
        auto* a = new TProbe(&owner);
        a->SetName(QStringLiteral("A"));
        // Freeing an owned component takes it out of its owner's list and sends the owner
        // opRemove, which lands in Removed.
        a->Free();
        QCOMPARE(owner.ComponentCount(), 0);
        QCOMPARE(owner.Removed, QStringList { "A" });
    }

    void duplicateNameUnderOneOwnerIsRefused()
    {
        TProbe owner(nullptr);
        auto* a = new TProbe(&owner);
        a->SetName(QStringLiteral("Same"));
        auto* b = new TProbe(&owner);
        // Names are compared without regard to case, so "same" clashes with "Same" and throws;
        // FindComponent also ignores case and still returns a. b stays owned and is destroyed with
        // owner.
        QVERIFY_THROWS_EXCEPTION(EComponentError, b->SetName(QStringLiteral("same")));
        QCOMPARE(owner.FindComponent(QStringLiteral("SAME")), a);
    }

    void freeNotificationTellsTheOtherSide()
    {
        TProbe watcher(nullptr);
        auto* watched = new TProbe(nullptr);
        watched->SetName(QStringLiteral("Watched"));
        // There is no owner link between the two; FreeNotification alone makes freeing watched
        // send opRemove to watcher, which is still alive on the stack.
        watched->FreeNotification(&watcher);
        watched->Free();
        QCOMPARE(watcher.Removed, QStringList { "Watched" });
    }

    void classReferencesTestInheritanceAndExactClass()
    {
        TDerivedProbe derived(nullptr);
        // InheritsFrom accepts a base class, while IsExactly accepts only the object's own class;
        // InheritsFromName ignores case.
        QVERIFY(derived.InheritsFrom(ClassOf<TProbe>()));
        QVERIFY(!derived.IsExactly(ClassOf<TProbe>()));
        QVERIFY(derived.IsExactly(ClassOf<TDerivedProbe>()));
        QCOMPARE(derived.ClassName(), QStringLiteral("TDerivedProbe"));
        QVERIFY(derived.InheritsFromName(QStringLiteral("tprobe")));
    }

    void registryCreatesByName()
    {
        // A class must be registered before Create can find it by name; the lookup ignores case,
        // and an unknown name throws EClassNotFound. The made object is owned by the stack owner,
        // which frees it.
        RegisterClass<TDerivedProbe>();
        TProbe owner(nullptr);
        TComponent* made = ClassRegistry::Create(QStringLiteral("TDERIVEDPROBE"), &owner);
        QVERIFY(Is<TDerivedProbe>(made));
        QCOMPARE(made->Owner(), &owner);
        QVERIFY_THROWS_EXCEPTION(EClassNotFound, ClassRegistry::Create(QStringLiteral("TNoSuch"), &owner));
    }

    void publishedPropertiesByName()
    {
        TProbe probe(nullptr);
        QVERIFY(probe.HasProperty("Caption"));
        QVERIFY(!probe.HasProperty("Lines"));
        QVERIFY(probe.SetPropValue("Caption", QStringLiteral("Сессии")));
        QCOMPARE(probe.Caption(), QStringLiteral("Сессии"));
        // Tag is not declared on TProbe, so it is found on a base class; a fresh component reads
        // 0.
        QCOMPARE(probe.GetPropValue("Tag").toInt(), 0);
    }

    void ownerAndParentAreSeparate()
    {
        auto* form = Construct<TForm>(nullptr);
        auto* panel = new TLabelControl(nullptr); // no owner: freed by its parent
        panel->SetParent(form);
        auto* label = new TLabelControl(form); // owned by the form
        label->SetParent(panel);
        QCOMPARE(label->Owner(), form);
        QCOMPARE(label->Parent(), panel);
        QCOMPARE(panel->Parent(), form);
        // ComponentCount counts only what the form owns (the label), while ControlCount counts
        // children by parent (the panel holds the label).
        QCOMPARE(form->ComponentCount(), 1);
        QCOMPARE(panel->ControlCount(), 1);
        form->Free(); // frees the label (owner) and the panel (parent) without a double free
    }
};

QTEST_MAIN(TestComponents)
#include "test_components.moc"
