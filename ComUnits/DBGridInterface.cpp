/*
 * Implements the adapter base and the adapter list. The list owns its adapters and, through
 * Notify, records itself in each one it holds, so an adapter that frees itself can first take
 * itself out of that list; the list's lookups ask each item for IDBGrid.
 */
#include "ComUnits/DBGridInterface.h"

TGridInterfaced::TGridInterfaced(TComponent* /*AGrid*/)
{
}

TGridInterfaced::~TGridInterfaced() = default;

void TGridInterfaced::FreeOwned()
{
    // Extract takes the item out without freeing it, so the owning list will not delete this
    // object a second time; delete this comes last because nothing of the object may be touched
    // after it.
    if (FOwnerList)
        FOwnerList->Extract(this);
    delete this;
}

bool IsNoAdapterClass(TGridInterfacedClass Class)
{
    return Class == nullptr || Class == GridInterfacedClassOf<TGridInterfaced>();
}

TDBIntList::TDBIntList()
    : TObjectList<TGridInterfaced>(true)
{
}

TDBIntList::~TDBIntList()
{
    Clear();
}

void TDBIntList::Notify(TGridInterfaced* Item, bool Added)
{
    // FOwnerList points at this list only while the item is in it, which is what FreeOwned relies
    // on.
    if (Item)
        Item->FOwnerList = Added ? this : nullptr;
}

IDBGrid* TDBIntList::GetItem(int Index) const
{
    TGridInterfaced* item = Items(Index);
    void* grid = nullptr;
    if (!item || !item->QueryInterface(IDBGrid::IID, &grid) || !grid)
        throw Exception(QStringLiteral("TDBIntList.GetItem(%1): IDBGrid interface is not obtained").arg(Index));
    return static_cast<IDBGrid*>(grid);
}

IDBGrid* TDBIntList::FindByControl(TWinControl* Control) const
{
    if (!Control)
        return nullptr;
    for (int i = 0; i < Count(); ++i) {
        void* raw = nullptr;
        // An item without IDBGrid is skipped here, whereas GetItem raises on it.
        if (!Items(i) || !Items(i)->QueryInterface(IDBGrid::IID, &raw) || !raw)
            continue;
        auto* grid = static_cast<IDBGrid*>(raw);
        TWinControl* wrapped = grid->GetGrid();
        if (wrapped && wrapped->Handle() == Control->Handle())
            return grid;
    }
    return nullptr;
}
