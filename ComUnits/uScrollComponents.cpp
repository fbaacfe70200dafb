/*
 * Groups the components a form owns by their exact class and keeps one entry per class of
 * interest, holding the components of that class or a derived class along with handlers to run
 * over them. TScrollComponentList registers the roots' components into groups. Each
 * TScrollComponent takes in every group whose first member inherits from its class and gives each
 * component a _TChildComponent watcher, so that a destroyed component leaves the entry. A hidden
 * TGroupWatch gets free notifications from roots and grouped components and removes destroyed
 * ones. Rescan registers components added to a root since its last count and rebuilds every entry;
 * ScrollAll runs each entry's handlers between OnBeforeScroll and OnAfterScroll.
 */
#include "ComUnits/uScrollComponents.h"

#include <typeinfo>

namespace {

const QString UnitName = QStringLiteral("ComUnits\\uScrollComponents");

// The key comes from the object's dynamic type, so objects of the same most-derived class share a
// group, while a subclass gets a group of its own.
QString ClassKey(const TComponent* component)
{
    return QString::number(static_cast<qulonglong>(typeid(*component).hash_code()));
}

QString ClassNameOf(TClass cls)
{
    return cls ? cls->Name : QString();
}

} // namespace

// A hidden component told by every registered component when it is destroyed.
class TScrollComponentList::TGroupWatch : public TNonVisualComponent {
public:
    explicit TGroupWatch(TScrollComponentList* list) : TNonVisualComponent(nullptr), FList(list) { }
    void Notification(TComponent* component, TOperation operation) override
    {
        // Only removal matters: the freed component is taken out of every group and out of the
        // roots.
        if (operation != opRemove)
            return;
        for (auto it = FList->FClassGroups.begin(); it != FList->FClassGroups.end(); ++it)
            it.value().removeAll(component);
        // FRoots and FRootCounts are kept parallel by index, so both lose the same position.
        const qsizetype root = FList->FRoots.indexOf(component);
        if (root >= 0) {
            FList->FRoots.removeAt(root);
            FList->FRootCounts.removeAt(root);
        }
        // The component is still in its owner's list: when the owner is a
        // root and the component lies within the part already taken in,
        // that part is one shorter once it has gone, or the next Rescan
        // would start one past the first component added after it.
        const qsizetype owner = FList->FRoots.indexOf(component->Owner());
        // With a taken-in count of 5 and the component at index 2, the count becomes 4; Rescan
        // then starts at the index the first new component will hold once this one has gone.
        if (owner >= 0 && component->ComponentIndex() < FList->FRootCounts.at(owner))
            --FList->FRootCounts[owner];
    }

private:
    TScrollComponentList* FList;
};

// ---- watcher ---------------------------------------------------------------

_TChildComponent::_TChildComponent(TComponent* AOwner, TScrollComponent* AEntry)
    : TNonVisualComponent(AOwner)
    , FOwnerList(AEntry)
    , FCopyOwner(AOwner)
{
    // The owner is the watched component itself, and the destructor later looks the component up
    // in the entry through FCopyOwner.
    Assert(AOwner != nullptr, QStringLiteral("_TChildComponent.Create: AOwner = nil"), UnitName);
}

_TChildComponent::~_TChildComponent()
{
    // Destructors must not throw; a broken invariant is a programming error
    // that the assertion texts describe, so it stops the program here.
    if (!FCopyOwner)
        qFatal("%s", qPrintable(QStringLiteral("_TChildComponent.Destroy: program error: FCopyOwner = nil")));
    // FOwnerList is null when DelComponent already took the component out. Otherwise the component
    // and this watcher are removed at one index, since FComponents and FWatchers are kept
    // parallel.
    if (FOwnerList) {
        const qsizetype index = FOwnerList->FComponents.indexOf(FCopyOwner);
        if (index < 0)
            qFatal("%s", qPrintable(QStringLiteral("_TChildComponent.Destroy: program error: pIndex = -1")));
        FOwnerList->FComponents.removeAt(index);
        FOwnerList->FWatchers.removeAt(index);
    }
}

// ---- entry -----------------------------------------------------------------

TScrollComponent::TScrollComponent(TScrollComponentList* AScrollList, TClass AClass)
    : FOwnerList(AScrollList)
    , FComponentClass(AClass)
{
    // Only one entry per class is allowed. The entry puts itself into the list and at once
    // collects the components already grouped.
    Assert(AScrollList != nullptr, QStringLiteral("TScrollComponent.Create: AScrollList = nil"), UnitName);
    Assert(AScrollList->IndexOfClass(AClass) < 0,
        QStringLiteral("TScrollComponent.Create: components of Class \"%1\" Is already added").arg(ClassNameOf(AClass)),
        UnitName);
    AScrollList->FEntries.append(this);
    TakeInMatching();
}

TScrollComponent::~TScrollComponent()
{
    if (FOwnerList)
        FOwnerList->FEntries.removeOne(this);
    // Each DelComponent call removes the front component and frees its watcher, so the loop ends
    // when the entry is empty.
    while (!FComponents.isEmpty())
        DelComponent(FComponents.first());
}

void TScrollComponent::TakeInMatching()
{
    // All members of a group share one exact class, so testing the first member decides for the
    // whole group; groups emptied by destroyed components are skipped.
    for (const QList<TComponent*>& group : FOwnerList->FClassGroups) {
        if (group.isEmpty() || !group.first()->InheritsFrom(FComponentClass))
            continue;
        for (TComponent* component : group)
            if (!FComponents.contains(component))
                AddComponent(component);
    }
}

void TScrollComponent::AddComponent(TComponent* Component)
{
    Assert(Component && Component->InheritsFrom(FComponentClass),
        QStringLiteral("TScrollComponent.AddComponent: \"%1\" class is not inherited \"%2\" class")
            .arg(Component ? Component->ClassName() : QString(), ClassNameOf(FComponentClass)),
        UnitName);
    // Adding a component twice keeps one component and one watcher, so the two parallel lists stay
    // aligned.
    if (FComponents.contains(Component))
        return;
    FComponents.append(Component);
    // The watcher is owned by the component, so destroying the component destroys the watcher,
    // whose destructor takes the component out of this entry.
    FWatchers.append(new _TChildComponent(Component, this));
}

void TScrollComponent::DelComponent(TComponent* Component)
{
    Assert(Component && Component->InheritsFrom(FComponentClass),
        QStringLiteral("TScrollComponent.DelComponent: \"%1\" class is not inherited \"%2\" class")
            .arg(Component ? Component->ClassName() : QString(), ClassNameOf(FComponentClass)),
        UnitName);
    // An empty entry returns quietly; a component missing from a non-empty entry raises
    // EListError.
    if (FComponents.isEmpty())
        return;
    const qsizetype index = FComponents.indexOf(Component);
    if (index < 0)
        throw EListError(QStringLiteral("List index out of bounds (-1)"));
    _TChildComponent* watcher = FWatchers.at(index);
    FComponents.removeAt(index);
    FWatchers.removeAt(index);
    // The watcher no longer follows the component; nothing refers to it, so
    // it goes now.
    watcher->FOwnerList = nullptr;
    Component->RemoveComponent(watcher);
    delete watcher;
}

int TScrollComponent::AddEvent(const TOnComponentsScrollEvent& Event)
{
    // The same handler code is not added twice: adding a handler already at index 1 of three
    // returns 1 rather than 3.
    for (int i = 0; i < FEvents.size(); ++i)
        if (FEvents.at(i).SameCode(Event))
            return i;
    FEvents.append(Event);
    return static_cast<int>(FEvents.size()) - 1;
}

void TScrollComponent::DelEvent(const TOnComponentsScrollEvent& Event)
{
    // Only the first handler with the same code is removed; a handler that is not there is
    // ignored.
    for (int i = 0; i < FEvents.size(); ++i) {
        if (FEvents.at(i).SameCode(Event)) {
            FEvents.removeAt(i);
            return;
        }
    }
}

void TScrollComponent::Scroll(const TOnComponentsScrollEvent& Event)
{
    if (!Event.Assigned())
        return;
    // A handler may destroy components: walk a copy and skip those gone.
    const QList<TComponent*> components = FComponents;
    for (TComponent* component : components)
        if (FComponents.contains(component))
            Event(component);
}

void TScrollComponent::FreeWatchers()
{
    // Each watcher takes its component out of the entry as it goes.
    while (!FWatchers.isEmpty()) {
        // Deleting the front watcher runs its destructor, which removes the front of both lists,
        // so the loop ends.
        _TChildComponent* watcher = FWatchers.first();
        watcher->Owner()->RemoveComponent(watcher);
        delete watcher;
    }
    FWatchers.clear();
    FComponents.clear();
}

// ---- list ------------------------------------------------------------------

TScrollComponentList::TScrollComponentList(TComponent* Root)
    : FGroupWatch(new TGroupWatch(this))
{
    AddRoot(Root);
}

TScrollComponentList::~TScrollComponentList()
{
    // Each entry's destructor removes it from FEntries, so deleting the last one shortens the list
    // on every pass.
    while (!FEntries.isEmpty())
        delete FEntries.last();
    // Free notifications are withdrawn from every grouped component and every root before the
    // watch is deleted, so none of them can notify it afterwards.
    for (const QList<TComponent*>& group : FClassGroups)
        for (TComponent* component : group)
            component->RemoveFreeNotification(FGroupWatch);
    for (TComponent* root : FRoots)
        root->RemoveFreeNotification(FGroupWatch);
    delete FGroupWatch;
}

void TScrollComponentList::AddRoot(TComponent* Root)
{
    if (!Root || FRoots.contains(Root))
        return;
    FRoots.append(Root);
    // The count is recorded before registering and is the point from which Rescan later looks for
    // new components.
    FRootCounts.append(Root->ComponentCount());
    Root->FreeNotification(FGroupWatch);
    for (int i = 0; i < Root->ComponentCount(); ++i)
        RegisterComponent(Root->Components(i));
    // Existing entries take in any groups of their class that the new root brought.
    for (TScrollComponent* entry : FEntries)
        entry->TakeInMatching();
}

void TScrollComponentList::RegisterComponent(TComponent* Component)
{
    if (!Component)
        return;
    // The first component of a class creates its group here.
    QList<TComponent*>& group = FClassGroups[ClassKey(Component)];
    if (!group.contains(Component)) {
        group.append(Component);
        Component->FreeNotification(FGroupWatch);
    }
}

void TScrollComponentList::Rescan()
{
    for (int i = 0; i < FRoots.size(); ++i) {
        TComponent* root = FRoots.at(i);
        const int count = root->ComponentCount();
        // Only components from the stored count onwards are new: with a count of 4 and a root that
        // now owns 6, indexes 4 and 5 are registered and the count becomes 6.
        for (int c = FRootCounts.at(i); c < count; ++c)
            RegisterComponent(root->Components(c));
        FRootCounts[i] = count;
    }
    for (TScrollComponent* entry : FEntries) {
        // Each entry drops all its watchers and takes its components in again from the groups, so
        // that it matches the current groups.
        entry->FreeWatchers();
        entry->TakeInMatching();
    }
}

void TScrollComponentList::ScrollAll()
{
    if (OnBeforeScroll.Assigned())
        OnBeforeScroll(this);
    // Handlers may change entries, components or handlers, so copies are walked and each item is
    // checked against the live lists before use.
    const QList<TScrollComponent*> entries = FEntries;
    for (TScrollComponent* entry : entries) {
        if (!FEntries.contains(entry) || entry->FComponents.isEmpty() || entry->FEvents.isEmpty())
            continue;
        const QList<TComponent*> components = entry->FComponents;
        for (TComponent* component : components) {
            for (const TOnComponentsScrollEvent& event : QList<TOnComponentsScrollEvent>(entry->FEvents)) {
                // Once a handler has taken this component out of the entry, the remaining handlers
                // skip it.
                if (!entry->FComponents.contains(component))
                    break;
                if (event.Assigned())
                    event(component);
            }
        }
    }
    if (OnAfterScroll.Assigned())
        OnAfterScroll(this);
}

TScrollComponent* TScrollComponentList::AddScrollEvent(TClass Class, const TOnComponentsScrollEvent& Event)
{
    TScrollComponent* entry = EntryOf(Class);
    if (!entry)
        entry = new TScrollComponent(this, Class);
    entry->AddEvent(Event);
    return entry;
}

void TScrollComponentList::DelScrollEvent(TClass Class, const TOnComponentsScrollEvent& Event)
{
    if (TScrollComponent* entry = EntryOf(Class))
        entry->DelEvent(Event);
}

int TScrollComponentList::IndexOfClass(TClass Class) const
{
    // Classes match when they are the same pointer or describe the same type; a null class matches
    // only an entry whose class is null.
    for (int i = 0; i < FEntries.size(); ++i)
        if (FEntries.at(i)->FComponentClass == Class
            || (Class && FEntries.at(i)->FComponentClass && *FEntries.at(i)->FComponentClass->Type == *Class->Type))
            return i;
    return -1;
}

TScrollComponent* TScrollComponentList::EntryOf(TClass Class) const
{
    const int index = IndexOfClass(Class);
    return index >= 0 ? FEntries.at(index) : nullptr;
}
