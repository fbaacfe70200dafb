#pragma once
// The table model of the data grids: rows of a TDataSet, reached through a
// data link, as columns that the grid names (TGridColumnSource).
//
// It is shaped by what a million rows need:
// - The model keeps its own row counter. The view pulls rows with
//   canFetchMore/fetchMore, at least FetchRows a time (the grid sets two
//   screens); rows fetched elsewhere (Last, Locate, a filter) are taken in
//   once, when the data set tells of them or moves to them.
// - data() and the grid's painting read fetched rows only (the data set's
//   FetchedValueAt): reading a cell never fetches and never moves the current
//   record.
// - A change of a field of the current record repaints that cell alone; a
//   refresh updates the rows in place (no model reset), so the view keeps its
//   scroll position and the current row.
// - While the grid's redraw is suspended, notifications only mark the model
//   out of date; resuming brings it up to date in one step.
//
// An open data set without records shows one empty row, as the platform's
// grids do, so that the grid still paints (and colours) a row.
#include <QAbstractTableModel>
#include <QSet>

#include "platform/data/DataSource.h"

class TField;

// What the model needs of its grid: the shown columns and a word when the
// fields of the data set may have changed.
class TGridColumnSource {
public:
    virtual ~TGridColumnSource() = default;
    virtual int GridColumnCount() const = 0;
    // The field shown in column, or null (a column whose field is missing).
    virtual TField* GridColumnField(int column) const = 0;
    virtual QString GridColumnTitle(int column) const = 0;
    // The title above the column's own, shared with its neighbours of the
    // same group; empty for a column without group.
    virtual QString GridColumnGroup(int column) const = 0;
    // The data set opened, closed or changed its fields: the grid binds its
    // columns again (the model resets right after).
    virtual void GridFieldsChanged() = 0;
};

class TGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // headerData role of a horizontal section: the column's group title.
    static constexpr int GroupTitleRole = Qt::UserRole + 1;

    explicit TGridModel(TGridColumnSource* columns, QObject* parent = nullptr);
    ~TGridModel() override;

    TDataSource* DataSource() const { return FLink.DataSource(); }
    void SetDataSource(TDataSource* source) { FLink.SetDataSource(source); }
    // The data set shown: the data source's, while the source is enabled.
    TDataSet* DataSet() const;
    bool Active() const { return FLink.Active(); }

    // The least number of rows one fetchMore adds (the grid: two screens).
    int FetchRows() const { return FFetchRows; }
    void SetFetchRows(int rows) { FFetchRows = rows < 1 ? 1 : rows; }
    // The shown row of the data set's current record; -1 without one.
    int CurrentRow() const;
    // The data set has no records: row 0 is the empty row.
    bool ShowsEmptyRow() const { return FEmptyRow; }

    // The grid is going: no call back into it from here on, no data set.
    void Detach();
    // The columns changed (added, removed, retitled): headers and cells anew.
    void ColumnsChanged();

    // Redraw suspended: notifications only mark the model out of date;
    // Resume brings rows and current row up to date at once.
    void Suspend();
    void Resume();
    bool Suspended() const { return FSuspended > 0; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // DisplayRole: the field's display text of a fetched row; nothing else.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The data set's current record moved to row (-1: none); the view
    // follows it.
    void CurrentRowChanged(int row);
    // The data set's state changed (browse, edit, insert): the indicator.
    void EditingChanged();

private:
    class TLink : public TDataLink {
    public:
        explicit TLink(TGridModel* model) : FModel(model) { }
    protected:
        void ActiveChanged() override { FModel->OnActiveChanged(); }
        void LayoutChanged() override { FModel->OnActiveChanged(); }
        void DataSetChanged() override { FModel->OnDataSetChanged(); }
        void DataSetScrolled() override { FModel->OnScrolled(); }
        void RecordChanged(TField* field) override { FModel->OnRecordChanged(field); }
        void EditingChanged() override { FModel->OnEditingChanged(); }
        void RowsFetched() override { FModel->OnRowsFetched(); }
    private:
        TGridModel* FModel;
    };

    void OnActiveChanged();
    void OnDataSetChanged();
    void OnScrolled();
    void OnRecordChanged(TField* field);
    void OnEditingChanged();
    void OnRowsFetched();

    // Brings the row counter to the data set's fetched rows; existingChanged:
    // the rows already shown may hold other values (a refresh, a filter).
    void SyncRows(bool existingChanged);
    void CellsChanged(int row, int firstColumn, int lastColumn);
    QList<int> ColumnsOfField(const TField* field) const;

    TGridColumnSource* FColumns;
    TLink FLink;
    int FRows = 0;         // rows the view knows of
    bool FEmptyRow = false; // row 0 stands for an empty data set
    int FFetchRows = 1;
    int FSuspended = 0;
    bool FStale = false;   // notified while suspended
    bool FReset = false;   // ... of something that needs a reset
    QSet<int> FEditedFields; // fields changed in the record being edited (by field index)
};
