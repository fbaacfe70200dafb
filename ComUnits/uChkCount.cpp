#include "ComUnits/uChkCount.h"

namespace {
const QString UnitName = QStringLiteral("ComUnits\\uChkCount");
}

TChkState::TChkState(TOraDataSet* DataSet, const TChkStateUpdateEvent& pUpdEv, TChkStateList*)
    : FDataSet(DataSet)
    , FDataSetAlive(DataSet)
    , FUpdEv(pUpdEv)
{
    Assert(pUpdEv.Assigned(), QStringLiteral("TChkState.Create: pUpdEv=nil"), UnitName);
    if (FDataSet) {
        FOldAfterOpen = FDataSet->AfterOpen;
        FDataSet->AfterOpen = MethodOf(this, &TChkState::HookedAfterOpen);
        FOldAfterScroll = FDataSet->AfterScroll;
        FDataSet->AfterScroll = MethodOf(this, &TChkState::HookedAfterScroll);
        FOldAfterFetch = FDataSet->AfterFetch;
        FDataSet->AfterFetch = MethodOf(this, &TChkState::HookedAfterFetch);
    }
    FCount = 0;
}

TChkState::~TChkState()
{
    if (FDataSet && FDataSetAlive) {
        Unhook(FDataSet->AfterOpen, &TChkState::HookedAfterOpen, &TChkState::FOldAfterOpen);
        Unhook(FDataSet->AfterScroll, &TChkState::HookedAfterScroll, &TChkState::FOldAfterScroll);
        Unhook(FDataSet->AfterFetch, &TChkState::HookedAfterFetch, &TChkState::FOldAfterFetch);
    }
}

void TChkState::Unhook(TDataSetNotifyEvent& Event, THook Hook, TDataSetNotifyEvent TChkState::*Old)
{
    // Entries over one data set form a chain: the data set holds the newest
    // entry's hook, each entry keeps the one before it. Whoever holds this
    // entry's hook gets what this entry kept, so the chain closes over the
    // gap whatever order entries go in.
    const TDataSetNotifyEvent mine = MethodOf(this, Hook);
    TDataSetNotifyEvent* link = &Event;
    while (link->Assigned()) {
        if (link->SameBinding(mine)) {
            *link = this->*Old;
            return;
        }
        // A handler that is not an entry's ends the chain we can follow.
        if (!link->SameCode(mine))
            return;
        auto* later = static_cast<TChkState*>(const_cast<void*>(link->Data()));
        link = &(later->*Old);
    }
}

void TChkState::HookedAfterOpen(TDataSet* DataSet)
{
    if (FOldAfterOpen.Assigned())
        FOldAfterOpen(DataSet);
    Changed();
}

void TChkState::HookedAfterScroll(TDataSet* DataSet)
{
    if (FOldAfterScroll.Assigned())
        FOldAfterScroll(DataSet);
    Changed();
}

void TChkState::HookedAfterFetch(TDataSet* DataSet)
{
    if (FOldAfterFetch.Assigned())
        FOldAfterFetch(DataSet);
    Changed();
}

void TChkState::Changed()
{
    FCount = 0;
    FUpdEv(this);
}

TChkStateList::TChkStateList(const TGridOfDataSetEvent& pEvent, TComponent*)
    : FGridOfDataSet(pEvent)
{
    Assert(pEvent.Assigned(), QStringLiteral("pEvent=nil"), UnitName);
}

TChkStateList::~TChkStateList()
{
    // The newest entry first: each gives back the handler it found on top.
    while (!FItems.isEmpty())
        delete FItems.takeLast();
}

TChkState* TChkStateList::Add(TOraDataSet* DataSet)
{
    auto* entry = new TChkState(DataSet, MethodOf(this, &TChkStateList::ItemChanged), this);
    FItems.append(entry);
    if (FItems.size() == 1)
        Activate(DataSet);
    return entry;
}

int TChkStateList::IndexOf(TDataSet* DataSet) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems.at(i)->DataSet() == DataSet)
            return i;
    return -1;
}

TChkState* TChkStateList::FindEntry(TDataSet* DataSet) const
{
    const int index = IndexOf(DataSet);
    return index >= 0 ? FItems.at(index) : nullptr;
}

void TChkStateList::Activate(TDataSet* DataSet)
{
    if (TChkState* entry = FindEntry(DataSet)) {
        FActiveItem = entry;
        UpdateState();
    }
}

void TChkStateList::UpdateState()
{
    if (FItems.isEmpty())
        return;
    Assert(FActiveItem != nullptr, QStringLiteral("TChkStateList.UpdateState: FActiveItem=nil"), UnitName);
    if (FOnChange.Assigned())
        FOnChange(FActiveItem->DataSet(), FActiveItem->Count());
}

void TChkStateList::ItemChanged(TChkState* Entry)
{
    if (Entry == FActiveItem)
        UpdateState();
}
