#pragma once
// The data set: a cursor over rows with fields, states, navigation, events,
// local editing and a local filter. The rows come from a descendant (the
// Oracle data sets of OraQuery.h) in batches; they are kept in a compact
// store and fetched only as far as navigation, a grid or an operation that
// needs all of them (Last, RecordCount, Locate without a match) asks.
//
// Rows are addressed three ways: a "physical" row is a fetched row's index
// in the store (rows inserted locally get indexes with the top bit set); the
// "order" lists the live rows in data set order (deleted rows removed,
// inserted ones placed); the "view" is the order as the local filter lets it
// through. RecNo, navigation and the grid access below work on the view.
#include <QFlags>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/data/EditOverlay.h"
#include "platform/data/Fields.h"
#include "platform/data/LocalFilter.h"
#include "platform/data/RowStore.h"
#include "platform/rtl/Method.h"
#include "platform/vcl/Classes.h"

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a data set tells its data sources.
enum TDataEvent {
    deFieldChange,   // a field of the current record changed (Field given)
    deRecordChange,  // the current record changed as a whole (posted)
    deDataSetChange, // rows changed (opened, refreshed, filtered, deleted, inserted)
    deDataSetScroll, // the current record moved
    deLayoutChange,  // the fields changed
    deUpdateState,   // the state changed
    deRowsFetched,   // rows were added at the end of the view (fetched)
};

enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

enum TFilterOption { foCaseInsensitive = 0x1, foNoPartialCompare = 0x2 };
Q_DECLARE_FLAGS(TFilterOptions, TFilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFilterOptions)

class TDataSet;
class TDataSource;
using TDataSetNotifyEvent = TEvent<TDataSet*>;

class TDataSet : public TNonVisualComponent {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(bool Filtered READ Filtered WRITE SetFiltered)
public:
    explicit TDataSet(TComponent* AOwner = nullptr);
    ~TDataSet() override;

    // --- opening and closing -------------------------------------------
    void Open();
    void Close();
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    // Runs the query again and keeps the current record number as far as the
    // new rows reach. Local changes are dropped.
    void Refresh();
    TDataSetState State() const { return FState; }

    // --- fields ---------------------------------------------------------
    int FieldCount() const { return int(FFields.size()); }
    TField* Fields(int index) const { return FFields.at(index); }
    // Case-insensitive; FindField gives null, FieldByName raises
    // EDatabaseError "<name>: Field 'X' not found".
    TField* FindField(const QString& fieldName) const;
    TField* FieldByName(const QString& fieldName) const;
    QStringList FieldNames() const;
    // A persistent field: made once, kept across Close and Open, bound to the
    // column of the same name on every open. A data set without persistent
    // fields makes one field per column on open and frees them on close.
    TField* AddField(const QString& fieldName, TFieldType dataType, int size = 0, bool required = false,
                     TFieldKind kind = fkData);

    // --- navigation -------------------------------------------------------
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance); // returns the distance moved
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    bool IsEmpty();
    // 1-based number of the current record in the view; 0 when there is none.
    int RecNo() const { return FState == dsInactive ? 0 : int(FCurrent + 1); }
    void SetRecNo(int recNo);
    // The true number of records the view holds (all rows are fetched).
    int RecordCount();
    // Moves to the first record whose fields (names separated by ";") hold
    // the values (one value, or a QVariantList with one per field). Partial
    // key compares the start of text fields. Fetches as far as it must.
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = {});

    // --- editing ------------------------------------------------------------
    void Edit();   // on an empty data set this inserts, as the platform does
    void Insert(); // a new record before the current one
    void Append(); // a new record at the end
    void Post();
    void Cancel();
    // A BeforeDelete handler may call Abort(): its EAbort passes on to the
    // caller (the silent exception) and the record stays as it was.
    void Delete();
    bool Modified() const { return FModified; }
    virtual bool CanModify() const { return true; }
    // Posted changes stay in the data set (they never reach the database).
    bool ChangesStayLocal() const { return LocalUpdates(); }

    // Writes one field of every row of the view at once, for changes that
    // stay local (check marks over a million rows): all rows are fetched,
    // Change(old, now) gives each row's new value (true) or leaves the row
    // (false). No record moves, no event fires per row, and only the field is
    // stored for a changed row (two bytes a row and the distinct values), not
    // the whole row; the data sources hear one deDataSetChange at the end. An
    // edit in progress is posted first. Raises EDatabaseError for a data set
    // whose changes go to the database, a read-only data set or field.
    // Returns the number of rows changed; Changed receives their view rows
    // (as they were before the write, when a local filter drops some).
    int SetFieldValues(TField* field, const std::function<bool(const QVariant& old, QVariant& now)>& Change,
                       std::vector<int>* Changed = nullptr);

    // Writes Value into one field of every row of the view, the rows not
    // fetched yet too, without fetching them: the rows fetched so far at
    // once, each later row as it is fetched (when it passes the local filter
    // in force now, as it would have in the view). Checking or unchecking a
    // million rows then costs what the fetched rows cost. The same checks and
    // the one data-set change as SetFieldValues. Returns the number of
    // fetched rows written.
    int SetFieldValueOfAll(TField* field, const QVariant& Value);

    // --- data sources -------------------------------------------------------
    void DisableControls();
    // The last one tells the data sources once: a change of rows or position
    // as a data-set change, a change of fields of the current record alone
    // as a record change (of the one field, when only one changed).
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }
    // The data source of a master data set (kept for the framework's lookups).
    TDataSource* MasterSource() const { return FMasterSource; }
    void SetMasterSource(TDataSource* source);

    // --- local filter -------------------------------------------------------
    QString Filter() const { return FFilterText; }
    void SetFilter(const QString& text);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool filtered);
    TFilterOptions FilterOptions() const { return FFilterOptions; }
    void SetFilterOptions(TFilterOptions options);

    // --- access for grids (rows are 0-based view rows) ---------------------
    // A run of batches (FetchMore, FetchAll, Last, Locate, RecNo) tells the
    // data sources of the new rows once, at its end; AfterFetch (the
    // descendant's DoAfterFetch) still comes after every batch.
    int RowCountFetched() const { return FState == dsInactive ? 0 : int(ViewCount()); }
    bool CanFetchMore() const { return FState != dsInactive && FCursorOpen; }
    // Fetches batches until at least minRows rows were added to the view or
    // the rows are all there; returns the rows added.
    int FetchMore(int minRows = 1);
    void FetchAll();
    int CurrentRow() const { return FState == dsInactive ? -1 : int(FCurrent); }
    // The value and the text shown of a field at a row, without moving; rows
    // up to that one are fetched first. The current row shows the record
    // being edited.
    QVariant ValueAt(int row, int fieldIndex);
    QString DisplayTextAt(int row, int fieldIndex);
    // The same for a row already fetched, without fetching anything: null
    // (an empty text) for a row beyond the fetched ones. What a grid reads
    // while it paints.
    QVariant FetchedValueAt(int row, int fieldIndex) const;
    QString FetchedDisplayTextAt(int row, int fieldIndex) const;

    // The display row: while set (a grid painting row N), the fields read
    // that fetched row instead of the current record. Nothing moves and no
    // event fires; -1 reads the current record again. TDisplayRowScope sets
    // it for a block.
    void SetDisplayRow(int row) { FDisplayRow = row; }
    int DisplayRow() const { return FDisplayRow; }

    // Bytes the data set holds for its rows: the row store, the row order,
    // the filtered view and the rows changed or inserted locally.
    size_t MemoryUsed() const;

    // --- events -------------------------------------------------------------
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeDelete, AfterDelete;
    TDataSetNotifyEvent BeforeEdit, BeforeInsert, AfterCancel;

protected:
    // --- what a descendant provides ---------------------------------------
    struct TColumnDef {
        QString Name;
        TFieldType DataType = ftUnknown;
        int Size = 0;
        bool SizeFromData = false; // size unknown: take the longest text of the first batch
    };
    // Executes the statement and describes its columns; the cursor stays
    // open for FetchRow.
    virtual void OpenCursor(QList<TColumnDef>& columns) = 0;
    // Appends the next row to store (one value per column, each read as the
    // field type types[column]: the dialect's reading); false at the end.
    virtual bool FetchRow(TRowStore& store, const std::vector<TFieldType>& types) = 0;
    virtual void CloseCursor() = 0;
    // Rows per batch.
    virtual int FetchBatchSize() const { return 25; }
    // Fetch everything on open.
    virtual bool FetchAllOnOpen() const { return false; }
    // Called after each batch of rows.
    virtual void DoAfterFetch() { }
    // Called when the data set has closed (or failed to open).
    virtual void DataSetClosed() { }
    // Posted changes stay in the rows only.
    virtual bool LocalUpdates() const { return true; }
    // The database side of Post and Delete when changes are not local.
    virtual void ApplyInsert(const std::vector<QVariant>& values);
    virtual void ApplyUpdate(const std::vector<QVariant>& oldValues, const std::vector<QVariant>& newValues);
    virtual void ApplyDelete(const std::vector<QVariant>& values);

    void DataEvent(TDataEvent event, TField* field = nullptr);
    void CheckActive() const;
    void CheckBrowseMode();
    // Releases the cursor (closing), keeps the rows fetched so far.
    void StopFetching();
    bool CursorOpen() const { return FCursorOpen; }
    // Values of a record (by field index) of the current record.
    std::vector<QVariant> CurrentValues() const;

    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TField;
    friend class TDataSource;

    static constexpr std::uint32_t InsertedBit = 0x80000000u;

    // order and view
    qint64 OrderCount() const { return FOrderIdentity ? FStore.RowCount() : qint64(FOrder.size()); }
    std::uint32_t OrderAt(qint64 i) const { return FOrderIdentity ? std::uint32_t(i) : FOrder[size_t(i)]; }
    bool FilterActive() const { return FFiltered && FFilter && !FFilter->Empty(); }
    qint64 ViewCount() const { return FilterActive() ? qint64(FView.size()) : OrderCount(); }
    std::uint32_t ViewAt(qint64 i) const { return FilterActive() ? FView[size_t(i)] : OrderAt(i); }
    void MaterializeOrder();
    void RebuildView();
    bool RowMatches(std::uint32_t phys) const;

    friend class TBulkFetchScope;

    // rows
    QVariant RowValue(std::uint32_t phys, int fieldIndex) const;
    std::vector<QVariant> RowValues(std::uint32_t phys) const;
    QVariant GetFieldValue(const TField* field) const;
    void SetFieldValue(TField* field, const QVariant& value);

    // fetching
    int FetchBatch();              // returns rows added to the view
    bool EnsureFetched(qint64 row); // row < ViewCount() afterwards?

    void BindFields(const QList<TColumnDef>& columns);
    void FreeDynamicFields();
    void ResetRows(const QList<TColumnDef>& columns);
    void PrepareFilter();
    void MoveTo(qint64 row);       // with scroll events
    void InsertRecord(bool append);
    void RemoveViewRow(qint64 row);
    // A key of Locate as the row store compares it.
    struct TLocateKey {
        int Column = -1;
        bool IsNull = false;    // only null values match
        bool IsText = false;    // Text against a text column
        bool IsInteger = false; // Number against an integer column, else a float column
        bool Never = false;     // the key is no value of the field's type
        bool Partial = false;
        Qt::CaseSensitivity Sensitivity = Qt::CaseSensitive;
        double Number = 0;
        QString Text;
    };
    bool KeyMatches(std::uint32_t phys, const QList<TField*>& fields, const QVariantList& values,
                    TLocateOptions options) const;
    // The same answer read straight from the row store; -1 when the row or a
    // key needs KeyMatches.
    int StoreKeyMatches(std::uint32_t phys, const std::vector<TLocateKey>& keys) const;
    void CloseAll();

    QList<TField*> FFields;
    QList<TDataSource*> FDataSources;
    TDataSource* FMasterSource = nullptr;
    TDataSetState FState = dsInactive;
    bool FCursorOpen = false;
    bool FBof = true;
    bool FEof = true;
    bool FModified = false;
    qint64 FCurrent = -1;
    int FDisableCount = 0;
    bool FStateChangedWhileDisabled = false;
    bool FLayoutChangedWhileDisabled = false;
    // What happened while the controls were disabled: rows or position
    // (told as one data-set change), or only fields of the current record
    // (told as that field's change, so that a grid repaints one cell).
    bool FRowsChangedWhileDisabled = false;
    int FFieldChangesWhileDisabled = 0;
    TField* FFieldChangedWhileDisabled = nullptr;
    bool FQuiet = false; // opening or refreshing: one event at the end
    int FBulkFetch = 0;  // inside a run of batches: rows-fetched told at its end
    bool FRowsFetchedPending = false;
    int FDisplayRow = -1;
    QList<TColumnDef> FColumns;

    TRowStore FStore;
    bool FOrderIdentity = true;
    std::vector<std::uint32_t> FOrder;
    std::vector<std::uint32_t> FView;
    std::vector<std::vector<QVariant>> FInserted;            // rows inserted locally
    TEditOverlay FEdited;                                    // fields of fetched rows changed locally
    std::vector<QVariant> FEditBuffer;                       // the record being edited
    std::uint32_t FEditRow = 0;                              // its physical row

    QString FFilterText;
    bool FFiltered = false;
    TFilterOptions FFilterOptions;
    // Replaced, never changed, when the filter changes: a write waiting for
    // rows not fetched yet keeps the filter it was made under.
    std::shared_ptr<const TLocalFilter> FFilter;
    // A value written into one field of every row of the view while rows
    // were still to come: each row fetched later gets it when it passes
    // Filter (null: every row), in the order the writes were made.
    struct TPendingWrite {
        int Field = -1;
        QVariant Value;
        std::shared_ptr<const TLocalFilter> Filter;
    };
    std::vector<TPendingWrite> FPendingWrites;
    void ApplyPendingWrites(std::uint32_t phys);
    int CheckWritableField(TField* field);
    int WriteViewRows(int index, const std::function<bool(const QVariant& old, QVariant& now)>& Change,
                      std::vector<int>* Changed);
};

// Reads the fields of a data set at a fetched row for the length of a block
// (a grid painting or colouring that row).
class TDisplayRowScope {
public:
    TDisplayRowScope(TDataSet* dataSet, int row)
        : FDataSet(dataSet)
        , FOld(dataSet ? dataSet->DisplayRow() : -1)
    {
        if (FDataSet)
            FDataSet->SetDisplayRow(row);
    }
    ~TDisplayRowScope()
    {
        if (FDataSet)
            FDataSet->SetDisplayRow(FOld);
    }
    TDisplayRowScope(const TDisplayRowScope&) = delete;
    TDisplayRowScope& operator=(const TDisplayRowScope&) = delete;

private:
    TDataSet* FDataSet;
    int FOld;
};
