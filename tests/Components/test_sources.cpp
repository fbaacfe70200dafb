// The source registry, the link component and the component side of the
// link: texts by number, linking and unlinking, and either side being freed
// first.
#include <QLabel>
#include <QPointer>
#include <QtTest>

#include "Components/sources/uZELComFunctions.h"
#include "Components/sources/uZELSourcesComponent.h"
#include "platform/vcl/Controls.h"

namespace {

// A component that shows source 136 and writes down every re-read.
class TSourcesProbe : public TZELSourcesClient<TNonVisualComponent> {
    Q_OBJECT
    Q_PROPERTY(TZELSourcesReference* SourceReference READ SourceReference WRITE SetSourcesReference)
public:
    // The log is optional; when one is given, each re-read appends this component's Name, so a
    // test can see which components were notified and in what order.
    explicit TSourcesProbe(TComponent* AOwner, QStringList* log = nullptr)
        : TZELSourcesClient(AOwner)
        , Log(log)
    {
    }
    // The client calls this on linking, on unlinking and whenever the link's registry changes,
    // with nullptr when no registry is reached. As the tests below show, GetTextOfID falls back to
    // the built-in default for 136 when Sources is nullptr.
    void _UpdateSource(TZELSources* Sources) override
    {
        // This counts every call, including the repeats that tests expect to be suppressed, so an
        // extra notification shows up as a higher count.
        ++Updates;
        Seen.append(Sources);
        Caption = GetTextOfID(Sources, 136);
        if (Log)
            Log->append(Name());
    }
    int Updates = 0;
    // Holds each registry pointer passed in, nullptr included, in call order, so tests can compare
    // the whole sequence of re-reads.
    QList<TZELSources*> Seen;
    QString Caption;
    QStringList* Log = nullptr;
};

// The same on a widget: its text is source 136.
class TSourcesLabel : public TZELSourcesClient<TQtControl<QLabel, TWinControl>> {
    Q_OBJECT
    Q_PROPERTY(TZELSourcesReference* SourceReference READ SourceReference WRITE SetSourcesReference)
public:
    // The label is built with no owner or with one, exactly like the probe; any Qt parent is
    // attached separately.
    explicit TSourcesLabel(TComponent* AOwner)
        : TZELSourcesClient(AOwner)
    {
    }
    // The widget keeps no counters: the visible text is the only trace of a re-read, and it shows
    // the default again once the link's registry is set to nullptr.
    void _UpdateSource(TZELSources* Sources) override { setText(GetTextOfID(Sources, 136)); }
};

// A registry with its own defaults that records its change hook.
class TRecordingSources : public TZELSources {
public:
    using TZELSources::TZELSources;
    // This supplies the text stored when SetSource gets an empty string for a new number; for
    // example, number 9 stores "def9".
    QString GetDefSource(int Id) const override { return QStringLiteral("def%1").arg(Id); }
    // Records each number handed to the change hook, repeats included. The test below shows that
    // both inserting and replacing a text fire it.
    void ChangeSource(int Id) override { Changed.append(Id); }
    QList<int> Changed;
};

// Returns a heap registry holding the default table with 136 replaced by the given text. The
// caller owns it and either wraps it in unique_ptr or frees it.
TZELDefSources* RegistryWithSearch(const QString& search)
{
    auto* registry = new TZELDefSources(nullptr);
    registry->SetSource(136, search);
    return registry;
}

} // namespace

// The slots run in declaration order, and each builds its own registries and links, so no state
// carries from one test to the next.
class TestSources : public QObject {
    Q_OBJECT
private slots:
    // --- the registry -------------------------------------------------------

    void defaultRegistryHoldsTheTableInOrder()
    {
        TZELDefSources sources(nullptr);
        // The expected order is 99 and 98 first, then 101 to 145 without 120: 2 + 45 - 1 = 46
        // numbers.
        QList<int> expected = { 99, 98 };
        for (int id = 101; id <= 145; ++id)
            if (id != 120)
                expected.append(id);
        QCOMPARE(sources.Count(), 46);
        QList<int> ids;
        for (const QString& line : sources.Lines())
            ids.append(line.section(QLatin1Char('='), 0, 0).toInt());
        QCOMPARE(ids, expected);
        QCOMPARE(sources.Lines().first(), QStringLiteral("99=clHotLight"));
        QCOMPARE(sources.GetSource(103), QStringLiteral("Создать каталог \"%s\"?"));
        QCOMPARE(sources.GetSource(137), QStringLiteral("Поиск данных по полю \"%s\" невозможен"));
        QCOMPARE(sources.Lines().last(), QStringLiteral("145=Квартал"));
    }

    // None of these numbers is in the table. 10 and 1 are textual prefixes of 101, so a lookup
    // that matched line starts as strings would wrongly find 101's text.
    void numberNeverSetGivesEmptyText_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("gap 100") << 100;
        QTest::newRow("gap 120") << 120;
        QTest::newRow("after the table") << 150;
        QTest::newRow("negative") << -1;
        QTest::newRow("prefix of 101") << 10;
        QTest::newRow("prefix of 101, 1") << 1;
    }
    void numberNeverSetGivesEmptyText()
    {
        QFETCH(int, id);
        TZELDefSources defaults(nullptr);
        QCOMPARE(defaults.GetSource(id), QString());
        // A number that is not in the list has no local position and gives -1.
        QCOMPARE(defaults.GetLocalId(id), -1);
        TRecordingSources plain(nullptr);
        // A registry with no table returns empty text for unknown numbers; the override of
        // GetDefSource is not consulted on reading, only when storing.
        QCOMPARE(plain.GetSource(id), QString());
    }

    void emptyTextStoresTheDefaultOnce()
    {
        TZELDefSources sources(nullptr);
        // An empty text for a new number appends that number with its default text, so the count
        // goes from 46 to 47 and the new line is last.
        sources.SetSource(150, QString());
        QCOMPARE(sources.Count(), 47);
        QCOMPARE(sources.Lines().last(), QStringLiteral("150=ID_BASE + 50 = Source is not found"));
        QCOMPARE(sources.GetSource(150), QStringLiteral("ID_BASE + 50 = Source is not found"));

        // An empty text never overwrites; a text replaces in place.
        sources.SetSource(136, QString());
        QCOMPARE(sources.GetSource(136), QStringLiteral("Поиск"));
        // The line's position is taken before replacing, to prove that replacement happens in
        // place and does not move the line or append a second one.
        const int position = sources.GetLocalId(136);
        sources.SetSource(136, QStringLiteral("Search"));
        QCOMPARE(sources.GetLocalId(136), position);
        QCOMPARE(sources.GetSource(136), QStringLiteral("Search"));
        QCOMPARE(sources.Count(), 47);
    }

    void ownDefaultsAndTheChangeHook()
    {
        TRecordingSources sources(nullptr);
        // The first call stores "def7" and fires the hook. The second replaces that text and fires
        // it again, which is why Changed lists 7 twice.
        sources.SetSource(7, QString());
        sources.SetSource(7, QStringLiteral("seven"));
        sources.SetSource(8, QStringLiteral("eight"));
        QCOMPARE(sources.Lines(), QStringList({ "7=seven", "8=eight" }));
        QCOMPARE(sources.Changed, QList<int>({ 7, 7, 8 }));
        sources.SetSource(9, QString());
        QCOMPARE(sources.GetSource(9), QStringLiteral("def9"));
    }

    // Lines are stored as "id=text", so reading must split at the first '=' only. These texts put
    // '=' inside, first, alone and next to a line break.
    void textsKeepEveryCharacterAfterTheFirstEquals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("inner") << "a=b";
        QTest::newRow("leading") << "=x";
        QTest::newRow("only equals") << "==";
        QTest::newRow("template") << "%s = %s";
        QTest::newRow("line break") << "one\r\ntwo=2";
    }
    void textsKeepEveryCharacterAfterTheFirstEquals()
    {
        QFETCH(QString, text);
        TZELDefSources sources(nullptr);
        sources.SetSource(1, text);
        // 101 already exists in the table and 1 does not, so both the replace path and the append
        // path are covered.
        sources.SetSource(101, text + QStringLiteral("!"));
        QCOMPARE(sources.GetSource(1), text);
        QCOMPARE(sources.GetSource(101), text + QStringLiteral("!"));
    }

    void changingALineOutsideTheListFails()
    {
        TZELDefSources sources(nullptr);
        // With 46 lines, valid positions are 0 to 45. Both 46 and -1 throw EListError and leave
        // the count unchanged.
        QVERIFY_THROWS_EXCEPTION(EListError, sources._ChangeLocalSource(46, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(EListError, sources._ChangeLocalSource(-1, QStringLiteral("x")));
        QCOMPARE(sources.Count(), 46);
    }

    // --- linking ------------------------------------------------------------

    void linkingGivesTheRegistryAtOnce()
    {
        std::unique_ptr<TZELDefSources> registry(RegistryWithSearch(QStringLiteral("Search")));
        TZELSourcesReference link(nullptr);
        link.SetZELSources(registry.get());
        TSourcesProbe probe(nullptr);
        // Linking triggers one immediate re-read with the link's current registry, so the caption
        // is right without any later change.
        probe.SetSourcesReference(&link);
        QCOMPARE(probe.Updates, 1);
        QCOMPARE(probe.Seen.last(), registry.get());
        QCOMPARE(probe.Caption, QStringLiteral("Search"));
        QCOMPARE(probe.SourceReference(), &link);
        QCOMPARE(probe.GetSources(), registry.get());
        QCOMPARE(link.LinkCount(), 1);

        // Linking again, either way round, leaves one entry and no re-read.
        probe.SetSourcesReference(&link);
        // The probe is passed as both arguments here. Whether linking comes from the component
        // side or the link side, no second entry is added and no re-read happens.
        link.AddLinkSource(&probe, &probe);
        TZELSourcesReference* ref = probe.SourceReference();
        link.AssignSourcesReference(&probe, ref);
        QCOMPARE(link.LinkCount(), 1);
        QCOMPARE(probe.Updates, 1);
    }

    void aComponentWithoutTheInterfaceIsNotLinked()
    {
        TZELSourcesReference link(nullptr);
        TNonVisualComponent plain(nullptr);
        TZELSourcesReference* ref = nullptr;
        // A component that is not a sources client is ignored and ref stays nullptr; a null
        // component is ignored in the same way.
        link.AssignSourcesReference(&plain, ref);
        link.AssignSourcesReference(nullptr, ref);
        QCOMPARE(ref, nullptr);
        QCOMPARE(link.LinkCount(), 0);
    }

    void sameRegistryTwiceNotifiesOnce()
    {
        std::unique_ptr<TZELDefSources> first(RegistryWithSearch(QStringLiteral("one")));
        std::unique_ptr<TZELDefSources> second(RegistryWithSearch(QStringLiteral("two")));
        TZELSourcesReference link(nullptr);
        TSourcesProbe a(nullptr), b(nullptr);
        a.SetSourcesReference(&link);
        b.SetSourcesReference(&link);
        // When the link has no registry yet, linking still re-reads, with nullptr.
        QCOMPARE(a.Seen, QList<TZELSources*>({ nullptr }));

        link.SetZELSources(first.get());
        link.SetZELSources(first.get());
        // Two updates each: one from linking and one from the first SetZELSources; setting the
        // same registry again notifies nobody.
        QCOMPARE(a.Updates, 2);
        QCOMPARE(b.Updates, 2);
        QCOMPARE(a.Caption, QStringLiteral("one"));

        // A different registry notifies every linked component once more.
        link.SetZELSources(second.get());
        QCOMPARE(a.Updates, 3);
        QCOMPARE(b.Caption, QStringLiteral("two"));
    }

    void settingNilUnlinksAndReadsTheDefaultsOnce()
    {
        std::unique_ptr<TZELDefSources> registry(RegistryWithSearch(QStringLiteral("Search")));
        TZELSourcesReference link(nullptr);
        link.SetZELSources(registry.get());
        TSourcesProbe probe(nullptr);
        probe.SetSourcesReference(&link);
        // Setting nullptr removes the probe from the link and re-reads once with nullptr, so the
        // caption falls back to the default.
        probe.SetSourcesReference(nullptr);
        QCOMPARE(link.LinkCount(), 0);
        QCOMPARE(probe.SourceReference(), nullptr);
        QCOMPARE(probe.Seen, QList<TZELSources*>({ registry.get(), nullptr }));
        QCOMPARE(probe.Caption, QStringLiteral("Поиск"));

        // Unlinked already: nil only reads the defaults again.
        probe.SetSourcesReference(nullptr);
        // Three updates: linking, unlinking, and this second nil, which only re-reads.
        QCOMPARE(probe.Updates, 3);
        // Later registries no longer reach it.
        link.SetZELSources(nullptr);
        // Nothing changes here, because the probe is no longer in the link's list.
        QCOMPARE(probe.Updates, 3);
    }

    void switchingLinksLeavesOnlyTheNewOne()
    {
        std::unique_ptr<TZELDefSources> first(RegistryWithSearch(QStringLiteral("one")));
        std::unique_ptr<TZELDefSources> second(RegistryWithSearch(QStringLiteral("two")));
        // The old link is on the heap so it can be freed partway through the test.
        auto* oldLink = new TZELSourcesReference(nullptr);
        oldLink->SetZELSources(first.get());
        TZELSourcesReference newLink(nullptr);
        newLink.SetZELSources(second.get());
        TSourcesProbe probe(nullptr);
        probe.SetSourcesReference(oldLink);
        // Switching links removes the probe from the old link before adding it to the new one, and
        // the probe reads the new link's registry.
        probe.SetSourcesReference(&newLink);
        QCOMPARE(oldLink->LinkCount(), 0);
        QVERIFY(newLink.IsLinked(&probe));
        QCOMPARE(probe.Seen, QList<TZELSources*>({ first.get(), second.get() }));

        // The old link no longer knows the component.
        oldLink->Free();
        // Freeing the old link neither clears the probe's reference nor triggers a read, because
        // the probe was already removed from it.
        QCOMPARE(probe.SourceReference(), &newLink);
        QCOMPARE(probe.Updates, 2);
    }

    void freeingTheLinkUnlinksEveryComponent()
    {
        std::unique_ptr<TZELDefSources> registry(RegistryWithSearch(QStringLiteral("Search")));
        auto* link = new TZELSourcesReference(nullptr);
        link->SetZELSources(registry.get());
        TSourcesProbe a(nullptr), b(nullptr);
        a.SetSourcesReference(link);
        b.SetSourcesReference(link);
        // Freeing a link clears every linked component's reference and re-reads each once with
        // nullptr.
        link->Free();
        for (TSourcesProbe* probe : { &a, &b }) {
            QCOMPARE(probe->SourceReference(), nullptr);
            QCOMPARE(probe->GetSources(), nullptr);
            QCOMPARE(probe->Seen, QList<TZELSources*>({ registry.get(), nullptr }));
            QCOMPARE(probe->Caption, QStringLiteral("Поиск"));
        }
        a.SetSourcesReference(nullptr); // nothing dangling
        QCOMPARE(a.Updates, 3);
    }

    void freeingAComponentUnlinksItQuietly_data()
    {
        // 0 frees the component directly, 1 frees its owner, and 2 deletes it through the C++
        // destructor.
        QTest::addColumn<int>("how");
        QTest::newRow("Free") << 0;
        QTest::newRow("freed by its owner") << 1;
        QTest::newRow("plain delete") << 2;
    }
    void freeingAComponentUnlinksItQuietly()
    {
        QFETCH(int, how);
        QStringList log;
        std::unique_ptr<TZELDefSources> registry(RegistryWithSearch(QStringLiteral("Search")));
        std::unique_ptr<TZELDefSources> other(RegistryWithSearch(QStringLiteral("other")));
        TZELSourcesReference link(nullptr);
        link.SetZELSources(registry.get());
        auto* owner = new TNonVisualComponent(nullptr);
        // "gone" is owned by owner, so freeing the owner in case 1 destroys it too.
        auto* gone = new TSourcesProbe(owner, &log);
        gone->SetName(QStringLiteral("gone"));
        TSourcesProbe kept(nullptr, &log);
        kept.SetName(QStringLiteral("kept"));
        gone->SetSourcesReference(&link);
        kept.SetSourcesReference(&link);
        // The log is cleared so that only reads after the free are checked.
        log.clear();

        if (how == 0)
            gone->Free();
        else if (how == 1)
            owner->Free();
        else
            delete gone;
        // Every way of destroying gone removes it from the link and leaves kept.
        QCOMPARE(link.LinkCount(), 1);
        QVERIFY(link.IsLinked(&kept));
        QVERIFY(log.isEmpty()); // a component being freed reads nothing

        // Only kept is notified. If gone's entry had stayed, this call would reach a destroyed
        // object.
        link.SetZELSources(other.get());
        QCOMPARE(log, QStringList({ "kept" }));
        // In case 1 the owner is already freed; otherwise it is freed here, with no children left.
        if (how != 1)
            owner->Free();
    }

    // A window owns its link component and its components; either may have
    // been created first.
    void freeingAWindowWithItsLinkAndComponents_data()
    {
        QTest::addColumn<bool>("linkFirst");
        QTest::newRow("link created first") << true;
        QTest::newRow("link created last") << false;
    }
    void freeingAWindowWithItsLinkAndComponents()
    {
        QFETCH(bool, linkFirst);
        QStringList log;
        std::unique_ptr<TZELDefSources> registry(RegistryWithSearch(QStringLiteral("Search")));
        auto* window = new TNonVisualComponent(nullptr);
        // linkFirst decides the order of the window's children, so the link is destroyed either
        // before or after the components.
        TZELSourcesReference* link = linkFirst ? new TZELSourcesReference(window) : nullptr;
        auto* a = new TSourcesProbe(window, &log);
        auto* b = new TSourcesProbe(window, &log);
        if (!link)
            link = new TZELSourcesReference(window);
        link->SetZELSources(registry.get());
        a->SetSourcesReference(link);
        b->SetSourcesReference(link);
        // The QPointer becomes null when the link's QObject is destroyed, which shows that freeing
        // the window destroyed it.
        QPointer<QObject> watch(link);
        window->Free();
        QVERIFY(watch.isNull());
        // The registry outlives the window and knows nothing of it.
        QCOMPARE(registry->GetSource(136), QStringLiteral("Search"));
    }

    void freeingTheRegistryFirstFallsBackToTheDefaults()
    {
        // A raw pointer is used because the test frees the registry itself.
        auto* registry = RegistryWithSearch(QStringLiteral("Search"));
        TZELSourcesReference link(nullptr);
        link.SetZELSources(registry);
        TSourcesProbe probe(nullptr);
        probe.SetSourcesReference(&link);
        // Freeing the registry clears the link's registry and notifies the linked components with
        // nullptr.
        registry->Free();
        QCOMPARE(link.ZELSources(), nullptr);
        QCOMPARE(probe.GetSources(), nullptr);
        QCOMPARE(probe.Seen.last(), nullptr);
        QCOMPARE(probe.Caption, QStringLiteral("Поиск"));
    }

    // --- the published property -----------------------------------------------

    void sourceReferenceIsSetByName()
    {
        std::unique_ptr<TZELDefSources> registry(RegistryWithSearch(QStringLiteral("Search")));
        auto* form = new TNonVisualComponent(nullptr);
        // The link is created by class name through ClassRegistry with form as owner; dynamic_cast
        // gives back the typed pointer.
        auto* link = dynamic_cast<TZELSourcesReference*>(ClassRegistry::Create(QStringLiteral("TZELSourcesReference"), form));
        link->SetZELSources(registry.get());
        TZELSourcesReference second(nullptr);
        TSourcesProbe probe(nullptr);
        QVERIFY(probe.HasProperty("SourceReference"));

        // A set through the property system goes through SetSourcesReference, so it links the
        // probe and re-reads the registry.
        QVERIFY(probe.SetPropValue("SourceReference", QVariant::fromValue(link)));
        QCOMPARE(probe.GetPropValue("SourceReference").value<TZELSourcesReference*>(), link);
        QCOMPARE(probe.Caption, QStringLiteral("Search"));

        // A variant holding a plain QObject* is accepted too. Switching removes the probe from the
        // first link.
        QVERIFY(probe.SetPropValue("SourceReference", QVariant::fromValue<QObject*>(&second)));
        QCOMPARE(probe.SourceReference(), &second);
        QCOMPARE(link->LinkCount(), 0);

        // An invalid QVariant clears the reference and removes the probe from the second link.
        QVERIFY(probe.SetPropValue("SourceReference", QVariant()));
        QCOMPARE(probe.SourceReference(), nullptr);
        QCOMPARE(second.LinkCount(), 0);
        // Freeing the form also destroys the link it owns.
        form->Free();
    }

    void widgetDeletedByItsParentLeavesTheLink()
    {
        TZELSourcesReference link(nullptr);
        std::unique_ptr<TZELDefSources> registry(RegistryWithSearch(QStringLiteral("Search")));
        link.SetZELSources(registry.get());
        auto* parent = new QWidget;
        // The label has no component owner; only its Qt parent deletes it.
        auto* label = new TSourcesLabel(nullptr);
        label->setParent(parent);
        label->SetSourcesReference(&link);
        QCOMPARE(label->text(), QStringLiteral("Search"));
        link.SetZELSources(nullptr);
        QCOMPARE(label->text(), QStringLiteral("Поиск"));
        // Deleting the parent widget deletes the label, which removes itself from the link.
        delete parent;
        QCOMPARE(link.LinkCount(), 0);
        link.SetZELSources(registry.get()); // nothing left to call
    }
};

// QTEST_MAIN provides main, which runs each private slot, with its data rows, in turn.
QTEST_MAIN(TestSources)
#include "test_sources.moc"
