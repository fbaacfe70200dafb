#pragma once
// The owning object list: a list of pointers that, with OwnsObjects on,
// frees an item when it is deleted or removed and frees every item with the
// list. Out-of-range indexes raise the list's index error, as the platform's
// lists do. Extract takes an item out without freeing it; Notify tells a
// descendant of every item that enters or leaves.
#include <QString>
#include <vector>

#include "platform/rtl/Exceptions.h"

template <class T>
class TObjectList {
public:
    explicit TObjectList(bool ownsObjects = true)
        : FOwnsObjects(ownsObjects)
    {
    }
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;
    virtual ~TObjectList() { Clear(); }

    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool value) { FOwnsObjects = value; }

    int Count() const { return int(FItems.size()); }
    T* Items(int index) const
    {
        CheckIndex(index);
        return FItems[size_t(index)];
    }
    int Add(T* item)
    {
        FItems.push_back(item);
        Notify(item, true);
        return Count() - 1;
    }
    int IndexOf(const T* item) const
    {
        for (size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i] == item)
                return int(i);
        return -1;
    }
    void Delete(int index)
    {
        CheckIndex(index);
        T* item = FItems[size_t(index)];
        FItems.erase(FItems.begin() + index);
        Notify(item, false);
        if (FOwnsObjects)
            delete item;
    }
    // Deletes item (freeing it when the list owns it); returns its former
    // index, -1 when it was not in the list.
    int Remove(T* item)
    {
        const int index = IndexOf(item);
        if (index >= 0)
            Delete(index);
        return index;
    }
    // Takes item out of the list without freeing it.
    T* Extract(T* item)
    {
        const int index = IndexOf(item);
        if (index < 0)
            return nullptr;
        FItems.erase(FItems.begin() + index);
        Notify(item, false);
        return item;
    }
    void Clear()
    {
        // Items leave the list before they are freed, so a destructor that
        // looks at the list finds it consistent.
        while (!FItems.empty()) {
            T* item = FItems.back();
            FItems.pop_back();
            Notify(item, false);
            if (FOwnsObjects)
                delete item;
        }
    }

protected:
    // An item entered (added) or left the list. A descendant that overrides
    // this calls Clear in its own destructor, while the override still runs.
    virtual void Notify(T* /*item*/, bool /*added*/) { }

private:
    void CheckIndex(int index) const
    {
        if (index < 0 || index >= Count())
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    }

    std::vector<T*> FItems;
    bool FOwnsObjects;
};
