#pragma once
// The link between a data set and what shows it: a data source passes the
// data set's changes on to its OnDataChange and OnStateChange handlers and
// to the data links of data-aware controls (grids), while it is enabled and
// the data set's controls are not disabled.
#include <QList>

#include "platform/data/DataSet.h"

class TDataLink;
using TDataChangeEvent = TEvent<QObject*, TField*>;

class TDataSource : public TNonVisualComponent {
    Q_OBJECT
    Q_PROPERTY(TDataSet* DataSet READ DataSet WRITE SetDataSet)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
public:
    explicit TDataSource(TComponent* AOwner = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* dataSet);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    // The data set's state; dsInactive without an open data set or disabled.
    TDataSetState State() const;

    // Sender is this data source; Field the changed field, or null when the
    // record moved or the rows changed.
    TDataChangeEvent OnDataChange;
    TNotifyEvent OnStateChange;

    int DataLinkCount() const { return int(FLinks.size()); }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent event, TField* field);
    QList<TDataLink*> FLinks;
    TDataSet* FDataSet = nullptr;
    bool FEnabled = true;
    bool FWasActive = false;
};

// The side of a data-aware control: override the notifications it needs.
class TDataLink {
public:
    TDataLink() = default;
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;
    virtual ~TDataLink();

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
    // The data source is enabled and its data set open.
    bool Active() const;

protected:
    friend class TDataSource;
    friend class TDataSet;
    virtual void ActiveChanged() { }         // the data set opened or closed (or the link moved)
    virtual void DataSetChanged() { }        // the rows changed as a whole
    virtual void DataSetScrolled() { }       // the current record moved
    virtual void RecordChanged(TField*) { }  // a field or the current record changed
    virtual void EditingChanged() { }        // the state changed
    virtual void LayoutChanged() { }         // the fields changed
    virtual void RowsFetched() { }           // rows were added at the end

private:
    TDataSource* FDataSource = nullptr;
};
