#pragma once
// Runs handlers over all components of a class that a form owns, without
// walking the component tree each time. Components are grouped by their exact
// class once; an entry per class of interest collects the components of that
// class and of every class derived from it, with its list of handlers.
#include <QList>
#include <QMap>
#include <QString>

#include "platform/vcl/Classes.h"

class TScrollComponentList;
class TScrollComponent;

using TOnComponentsScrollEvent = TEvent<TComponent*>;
using TScrollListEvent = TEvent<TScrollComponentList*>;

// The watcher: owned by the watched component, so that it is destroyed with
// it and takes the component out of its entry.
class _TChildComponent : public TNonVisualComponent {
    Q_OBJECT
public:
    _TChildComponent(TComponent* AOwner, TScrollComponent* AEntry);
    ~_TChildComponent() override;

    TScrollComponent* FOwnerList = nullptr;
    TComponent* FCopyOwner = nullptr;
};

class TScrollComponent {
public:
    TScrollComponent(TScrollComponentList* AScrollList, TClass AClass);
    ~TScrollComponent();
    TScrollComponent(const TScrollComponent&) = delete;
    TScrollComponent& operator=(const TScrollComponent&) = delete;

    TClass ComponentClass() const { return FComponentClass; }
    void AddComponent(TComponent* Component);
    void DelComponent(TComponent* Component);
    int AddEvent(const TOnComponentsScrollEvent& Event);
    void DelEvent(const TOnComponentsScrollEvent& Event);
    void Scroll(const TOnComponentsScrollEvent& Event);

    int Count() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(index); }
    int EventCount() const { return static_cast<int>(FEvents.size()); }

private:
    friend class TScrollComponentList;
    friend class _TChildComponent;
    void TakeInMatching();
    void FreeWatchers();

    TScrollComponentList* FOwnerList;
    TClass FComponentClass;
    QList<TComponent*> FComponents;
    QList<_TChildComponent*> FWatchers;
    QList<TOnComponentsScrollEvent> FEvents;
};

class TScrollComponentList {
public:
    explicit TScrollComponentList(TComponent* Root);
    ~TScrollComponentList();
    TScrollComponentList(const TScrollComponentList&) = delete;
    TScrollComponentList& operator=(const TScrollComponentList&) = delete;

    void AddRoot(TComponent* Root);
    void RegisterComponent(TComponent* Component);
    void Rescan();
    void ScrollAll();

    // The entry for exactly that class, made when there is none.
    TScrollComponent* AddScrollEvent(TClass Class, const TOnComponentsScrollEvent& Event);
    void DelScrollEvent(TClass Class, const TOnComponentsScrollEvent& Event);
    int IndexOfClass(TClass Class) const;
    int Count() const { return static_cast<int>(FEntries.size()); }
    TScrollComponent* Entries(int index) const { return FEntries.at(index); }
    // The entry for exactly that class, or nullptr.
    TScrollComponent* EntryOf(TClass Class) const;

    TScrollListEvent OnBeforeScroll;
    TScrollListEvent OnAfterScroll;

private:
    friend class TScrollComponent;
    class TGroupWatch;

    // Groups by exact class, keyed by the class identity written as decimal text.
    QMap<QString, QList<TComponent*>> FClassGroups;
    QList<TComponent*> FRoots;
    QList<int> FRootCounts;
    QList<TScrollComponent*> FEntries;
    // Drops destroyed components from their groups, so that no later scan
    // meets a component that is gone.
    TGroupWatch* FGroupWatch;
};
