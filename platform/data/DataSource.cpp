/*
 * Connects data sets to data links in both directions. SetDataSet and TDataLink::SetDataSource
 * keep the data set's FDataSources list and this source's FLinks list in step. DataEvent, called
 * by the data set, passes each event to every link and then to the handlers.
 */
#include "platform/data/DataSource.h"

TDataSource::TDataSource(TComponent* AOwner)
    : TNonVisualComponent(AOwner)
{
}

TDataSource::~TDataSource()
{
    // Detaching first lets the links see ActiveChanged while still attached; clearing their back
    // pointers afterwards keeps their destructors from touching this source.
    SetDataSet(nullptr);
    for (TDataLink* link : FLinks)
        link->FDataSource = nullptr;
    FLinks.clear();
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == FDataSet)
        return;
    if (FDataSet) {
        FDataSet->FDataSources.removeOne(this);
        RemoveFreeNotification(FDataSet);
    }
    FDataSet = dataSet;
    // Baseline for deUpdateState, which treats only a change from this value as opening or
    // closing.
    FWasActive = dataSet && dataSet->Active();
    if (dataSet) {
        dataSet->FDataSources.append(this);
        FreeNotification(dataSet);
    }
    // Iterates a copy because a link's ActiveChanged may call SetDataSource and edit FLinks.
    for (TDataLink* link : QList<TDataLink*>(FLinks))
        link->ActiveChanged();
}

void TDataSource::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    // A link's Active() depends on Enabled, so enabling or disabling reaches the links as an
    // active change.
    for (TDataLink* link : QList<TDataLink*>(FLinks))
        link->ActiveChanged();
}

TDataSetState TDataSource::State() const
{
    return FDataSet && FEnabled ? FDataSet->State() : dsInactive;
}

void TDataSource::Notification(TComponent* component, TOperation operation)
{
    TNonVisualComponent::Notification(component, operation);
    if (operation == opRemove && component == FDataSet) {
        // The data set is going away, so it is only dropped here, without leaving its list or its
        // free notification.
        FDataSet = nullptr;
        FWasActive = false;
        for (TDataLink* link : QList<TDataLink*>(FLinks))
            link->ActiveChanged();
    }
}

void TDataSource::DataEvent(TDataEvent event, TField* field)
{
    // While disabled, neither links nor handlers hear any event.
    if (!FEnabled)
        return;
    const QList<TDataLink*> links = FLinks;
    switch (event) {
    case deUpdateState: {
        const bool active = FDataSet && FDataSet->Active();
        // E.g. FWasActive false and the data set now open calls ActiveChanged; open before and
        // after, as on entering edit mode, calls EditingChanged.
        const bool activeChanged = active != FWasActive;
        FWasActive = active;
        for (TDataLink* link : links)
            activeChanged ? link->ActiveChanged() : link->EditingChanged();
        if (OnStateChange)
            OnStateChange(this);
        return;
    }
    case deRowsFetched:
        for (TDataLink* link : links)
            link->RowsFetched();
        // Fetched rows skip OnDataChange.
        return;
    case deFieldChange:
    case deRecordChange:
        for (TDataLink* link : links)
            link->RecordChanged(field);
        break;
    case deDataSetChange:
        for (TDataLink* link : links)
            link->DataSetChanged();
        break;
    case deDataSetScroll:
        for (TDataLink* link : links)
            link->DataSetScrolled();
        break;
    case deLayoutChange:
        for (TDataLink* link : links)
            link->LayoutChanged();
        break;
    }
    // Only deFieldChange passes its field; deRecordChange passes null.
    if (OnDataChange)
        OnDataChange(this, event == deFieldChange ? field : nullptr);
}

TDataLink::~TDataLink()
{
    if (FDataSource)
        FDataSource->FLinks.removeOne(this);
}

void TDataLink::SetDataSource(TDataSource* source)
{
    if (source == FDataSource)
        return;
    if (FDataSource)
        FDataSource->FLinks.removeOne(this);
    FDataSource = source;
    if (source)
        source->FLinks.append(this);
    ActiveChanged();
}

bool TDataLink::Active() const
{
    return FDataSource && FDataSource->Enabled() && FDataSource->DataSet() && FDataSource->DataSet()->Active();
}
