#pragma once
// Follows the data sets that a form's grids show: each entry hooks the
// after-open, after-scroll and after-fetch notifications of one data set and
// tells the list; the list tells the form about the active entry.
#include <QList>
#include <QPointer>

#include "platform/data/OraQuery.h"

class TChkStateList;
class TChkState;

using TChkStateChangeEvent = TEvent<TDataSet*, int>;
using TGridOfDataSetEvent = TMethodRef<TComponent*(TDataSet*)>;
using TChkStateUpdateEvent = TEvent<TChkState*>;

class TChkState {
public:
    TChkState(TOraDataSet* DataSet, const TChkStateUpdateEvent& pUpdEv, TChkStateList* List);
    // Takes its hooks out of the data set's handlers, so that the data set
    // ends with exactly what it had before any entry, whatever order the
    // entries over it are freed in.
    ~TChkState();
    TChkState(const TChkState&) = delete;
    TChkState& operator=(const TChkState&) = delete;

    TOraDataSet* DataSet() const { return FDataSet; }
    int Count() const { return FCount; }

private:
    void HookedAfterOpen(TDataSet* DataSet);
    void HookedAfterScroll(TDataSet* DataSet);
    void HookedAfterFetch(TDataSet* DataSet);
    void Changed();
    using THook = void (TChkState::*)(TDataSet*);
    void Unhook(TDataSetNotifyEvent& Event, THook Hook, TDataSetNotifyEvent TChkState::*Old);

    int FCount = 0;
    TDataSetNotifyEvent FOldAfterOpen;
    TDataSetNotifyEvent FOldAfterScroll;
    TDataSetNotifyEvent FOldAfterFetch;
    TOraDataSet* FDataSet;
    QPointer<QObject> FDataSetAlive; // the data set may go before the entry
    TChkStateUpdateEvent FUpdEv;
};

class TChkStateList {
public:
    // Form: the form the list serves (it owns the list; nothing is kept of it).
    TChkStateList(const TGridOfDataSetEvent& pEvent, TComponent* Form);
    ~TChkStateList();
    TChkStateList(const TChkStateList&) = delete;
    TChkStateList& operator=(const TChkStateList&) = delete;

    TChkState* Add(TOraDataSet* DataSet);
    int IndexOf(TDataSet* DataSet) const;
    TChkState* FindEntry(TDataSet* DataSet) const;
    TChkState* Items(int index) const { return FItems.at(index); }
    int Count() const { return static_cast<int>(FItems.size()); }

    void Activate(TDataSet* DataSet);
    void SetOnChange(const TChkStateChangeEvent& Callback) { FOnChange = Callback; }
    void UpdateState();
    void ItemChanged(TChkState* Entry);

    TChkState* ActiveItem() const { return FActiveItem; }
    // The form's grid lookup, kept for the form.
    const TGridOfDataSetEvent& GridOfDataSet() const { return FGridOfDataSet; }

private:
    QList<TChkState*> FItems;
    TChkStateChangeEvent FOnChange;
    TChkState* FActiveItem = nullptr;
    TGridOfDataSetEvent FGridOfDataSet;
};
