/*
 * Keeps a cursor-backed table in memory: a subclass opens a cursor (OpenCursor) and hands rows to
 * FetchRow, which appends them batch by batch to the column store FStore. Each row keeps its
 * physical index for its whole life. Rows inserted locally carry InsertedBit and live in
 * FInserted, and posted changes to fetched rows go into the overlay FEdited; RowValue reads
 * through all three layers. FOrder holds the row order once it stops being the identity, and FView
 * holds the rows passing the filter while a filter is active. Navigation and the
 * dsBrowse/dsEdit/dsInsert state machine work on view positions. Data sources hear of changes
 * through DataEvent, which Open and Refresh silence, which DisableControls folds into one replay,
 * and which TBulkFetchScope defers.
 */
#include "platform/data/DataSet.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "platform/data/DataSource.h"
#include "platform/data/OraErrors.h"

namespace {

// Booleans share the integer storage, and any type that is not numeric, date/time or binary is
// stored as text.
TStoreKind StoreKindOf(TFieldType type)
{
    if (IsIntegerFieldType(type) || type == ftBoolean)
        return TStoreKind::Integer;
    if (IsFloatFieldType(type))
        return TStoreKind::Float;
    if (IsDateTimeFieldType(type))
        return TStoreKind::DateTime;
    if (IsBinaryFieldType(type))
        return TStoreKind::Binary;
    return TStoreKind::Text;
}

// A stored value as the field's type; a value that does not convert stays as
// it is (a text in a number column is shown, not lost).
QVariant QuietConvert(const QVariant& value, TFieldType type)
{
    // A null stays an invalid QVariant, so a missing value never turns into a zero or an empty
    // text.
    if (value.isNull())
        return QVariant();
    try {
        QVariant v = ConvertToFieldType(value, type);
        // A conversion that yields null counts as a failure and the stored value is kept, so the
        // text "abc" in a float column is still shown as "abc".
        return v.isNull() ? value : v;
    } catch (const EConvertError&) {
        return value;
    }
}

} // namespace

// A run of batches: the data sources hear of the rows it added once, when the
// outermost run ends (also when it ends by an exception: the rows are there).
class TBulkFetchScope {
public:
    // The counter lets scopes nest: Locate opens one and EnsureFetched opens another inside it,
    // and only the outermost destructor sends the event.
    explicit TBulkFetchScope(TDataSet* dataSet) : FDataSet(dataSet) { ++FDataSet->FBulkFetch; }
    ~TBulkFetchScope()
    {
        // The decrement comes first even when the function returns early, so the count stays
        // balanced. Nothing is sent if the batches added no view rows.
        if (--FDataSet->FBulkFetch > 0 || !FDataSet->FRowsFetchedPending)
            return;
        FDataSet->FRowsFetchedPending = false;
        // This destructor can run while an exception unwinds, and a second exception escaping it
        // would end the program, so any failure of the event is swallowed.
        try {
            FDataSet->DataEvent(deRowsFetched);
        } catch (...) {
        }
    }
    // A copy would decrement the counter twice and could send the deferred event too early.
    TBulkFetchScope(const TBulkFetchScope&) = delete;
    TBulkFetchScope& operator=(const TBulkFetchScope&) = delete;

private:
    TDataSet* FDataSet;
};

TDataSet::TDataSet(TComponent* AOwner)
    : TNonVisualComponent(AOwner)
{
}

TDataSet::~TDataSet()
{
    // Our fields and data sources refer back to us; cut those links before
    // the members go (the fields themselves are freed as owned components).
    for (TField* f : FFields)
        f->FDataSet = nullptr;
    // The list is cleared before the sources are told, so nothing reached from ActiveChanged can
    // find a half-destroyed field.
    FFields.clear();
    // The copy is taken and the member cleared first, so a source that detaches while being told
    // cannot change the list being walked.
    const auto sources = FDataSources;
    FDataSources.clear();
    for (TDataSource* s : sources) {
        s->FDataSet = nullptr;
        // A copy of the links is walked because ActiveChanged may add or remove links; each link
        // sees its source already without a data set.
        for (TDataLink* link : QList<TDataLink*>(s->FLinks))
            link->ActiveChanged();
    }
}

// ---------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------

void TDataSet::Open()
{
    // Opening an open set does nothing, and neither BeforeOpen nor AfterOpen fires.
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(this);
    // The sources hear of the opening as a whole, below.
    FQuiet = true;
    try {
        QList<TColumnDef> columns;
        OpenCursor(columns);
        // The flag is set only after OpenCursor succeeds, so a failed open never makes CloseAll
        // call CloseCursor on a cursor that was never opened.
        FCursorOpen = true;
        // Fields are bound before ResetRows, which reads each bound field's FColumn and type to
        // choose the store kind of that column.
        BindFields(columns);
        ResetRows(columns);
        FState = dsBrowse;
        // The filter is parsed after the fields exist and before any row is fetched, so FetchBatch
        // can test each new row as it arrives.
        PrepareFilter();
        if (FetchAllOnOpen()) {
            FetchAll();
        } else {
            FetchBatch();
            // Batches continue until at least one row passes the filter or the cursor ends, so a
            // filter that matches nothing reads the whole cursor here.
            while (ViewCount() == 0 && FCursorOpen)
                FetchBatch();
        }
        // Texts of unknown size take the longest of the first rows.
        for (TField* f : FFields)
            if (f->FDynamic && f->FColumn >= 0 && FColumns.at(f->FColumn).SizeFromData
                && IsStringFieldType(f->DataType())) {
                // The width comes only from the rows fetched so far and is at least 1. A longer
                // text fetched later is still stored but is wider than the size set here.
                int size = 1;
                const bool text = FStore.Kind(f->FColumn) == TStoreKind::Text;
                for (qint64 r = 0; r < FStore.RowCount(); ++r)
                    if (!FStore.IsNull(r, f->FColumn))
                        size = std::max(size, int(text ? FStore.TextAt(r, f->FColumn).size()
                                                       : FStore.Value(r, f->FColumn).toString().size()));
                f->SetSize(size);
            }
        // The position is set here whatever FetchBatch did, so an open set with rows always starts
        // at view row 0 with Bof true.
        FCurrent = ViewCount() > 0 ? 0 : -1;
        FBof = true;
        FEof = ViewCount() == 0;
    } catch (...) {
        // FQuiet is cleared before closing so later events are not lost. The set is left inactive
        // and the error goes on, so neither AfterOpen nor AfterScroll fires.
        FQuiet = false;
        CloseAll();
        throw;
    }
    FQuiet = false;
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    if (AfterOpen)
        AfterOpen(this);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(this);
    // This must be read before CloseAll frees the created fields; grids then get deLayoutChange
    // because the columns they showed are gone.
    const bool hadDynamic = std::any_of(FFields.begin(), FFields.end(), [](TField* f) { return f->FDynamic; });
    CloseAll();
    DataEvent(deUpdateState);
    if (hadDynamic)
        DataEvent(deLayoutChange);
    if (AfterClose)
        AfterClose(this);
}

void TDataSet::CloseAll()
{
    // The flag is cleared before CloseCursor so a cursor that throws on close is not closed again.
    // The error is swallowed so the reset below always runs, including on the failure paths of
    // Open and Refresh.
    if (FCursorOpen) {
        FCursorOpen = false;
        try {
            CloseCursor();
        } catch (...) {
        }
    }
    FreeDynamicFields();
    // Declared fields survive closing but become unbound until the next BindFields.
    for (TField* f : FFields)
        f->FColumn = -1;
    FStore.Reset({});
    FColumns.clear();
    FOrderIdentity = true;
    FOrder.clear();
    FView.clear();
    FInserted.clear();
    FEdited.Clear();
    FPendingWrites.clear();
    FEditBuffer.clear();
    FRowsFetchedPending = false;
    FState = dsInactive;
    FCurrent = -1;
    FBof = FEof = true;
    FModified = false;
    DataSetClosed();
}

// Re-runs the query and tries to keep the current row number.
void TDataSet::Refresh()
{
    CheckActive();
    // A pending edit is posted or cancelled first, because the store is about to be rebuilt.
    CheckBrowseMode();
    const qint64 keep = FCurrent;
    // The old cursor is closed before the new one opens, and its writes still pending for rows to
    // come are dropped with it.
    StopFetching();
    bool layoutChanged = false;
    FQuiet = true;
    try {
        QList<TColumnDef> columns;
        OpenCursor(columns);
        FCursorOpen = true;
        // The layout counts as unchanged when the column count, the names (compared ignoring case)
        // and the types all match.
        bool same = columns.size() == FColumns.size();
        for (int i = 0; same && i < columns.size(); ++i)
            same = columns.at(i).Name.compare(FColumns.at(i).Name, Qt::CaseInsensitive) == 0
                && columns.at(i).DataType == FColumns.at(i).DataType;
        // A set with no fields yet is treated like one with created fields.
        const bool dynamic = std::any_of(FFields.begin(), FFields.end(), [](TField* f) { return f->FDynamic; })
            || FFields.isEmpty();
        if (dynamic && !same) {
            FreeDynamicFields();
            layoutChanged = true;
        }
        // Created fields keep their bindings when the layout is unchanged. Declared fields are
        // always matched again by name, and created fields are rebuilt after FreeDynamicFields
        // removed them.
        if (!dynamic || !same)
            BindFields(columns);
        ResetRows(columns);
        PrepareFilter();
        // Example: keep = 57 and the new result has 40 rows, so all 40 are fetched and FCurrent
        // becomes 39. With keep = -1 only the first row is fetched, and the current row becomes 0
        // if there is one.
        EnsureFetched(std::max<qint64>(keep, 0));
        FCurrent = std::min(keep, ViewCount() - 1);
        if (FCurrent < 0 && ViewCount() > 0)
            FCurrent = 0;
        FBof = FCurrent <= 0;
        FEof = ViewCount() == 0;
    } catch (...) {
        FQuiet = false;
        CloseAll();
        DataEvent(deUpdateState);
        throw;
    }
    FQuiet = false;
    if (layoutChanged)
        DataEvent(deLayoutChange);
    DataEvent(deDataSetChange);
}

void TDataSet::BindFields(const QList<TColumnDef>& columns)
{
    // With no fields, one created field per column is made, in column order, with FColumn equal to
    // its position.
    if (FFields.isEmpty()) {
        for (int i = 0; i < columns.size(); ++i) {
            const TColumnDef& c = columns.at(i);
            auto* f = new TField(this);
            f->FDynamic = true;
            f->FFieldName = c.Name;
            f->FDataType = c.DataType;
            f->FSize = c.Size;
            f->FColumn = i;
            f->FDataSet = this;
            FFields.append(f);
        }
        return;
    }
    for (TField* f : FFields) {
        f->FColumn = -1;
        // Fields of other kinds are left unbound and are not looked up among the columns.
        if (f->FieldKind() != fkData)
            continue;
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).Name.compare(f->FieldName(), Qt::CaseInsensitive) == 0) {
                f->FColumn = i;
                break;
            }
        // A declared data field without a matching column raises an error. Fields earlier in the
        // list may already be bound at that point.
        if (f->FColumn < 0)
            DatabaseError(QStringLiteral("Field '%1' not found").arg(f->FieldName()), this);
        // A field declared without a type takes the type of its column.
        if (f->DataType() == ftUnknown)
            f->SetDataType(columns.at(f->FColumn).DataType);
    }
}

void TDataSet::FreeDynamicFields()
{
    // Deleting a field removes it from FFields, so the loop walks a copy.
    const auto fields = FFields;
    for (TField* f : fields)
        if (f->FDynamic)
            delete f; // leaves FFields in its destructor
}

void TDataSet::ResetRows(const QList<TColumnDef>& columns)
{
    FColumns = columns;
    std::vector<TStoreKind> kinds;
    for (const TColumnDef& c : columns)
        kinds.push_back(StoreKindOf(c.DataType));
    // A bound field's own type overrides the column type, so a field declared as float over an
    // integer column stores floats.
    for (TField* f : FFields)
        if (f->FColumn >= 0)
            kinds[size_t(f->FColumn)] = StoreKindOf(f->DataType());
    FStore.Reset(kinds);
    FOrderIdentity = true;
    FOrder.clear();
    FView.clear();
    FInserted.clear();
    FEdited.Clear();
    FPendingWrites.clear();
    FEditBuffer.clear();
    FCurrent = -1;
    FBof = FEof = true;
}

void TDataSet::StopFetching()
{
    if (!FCursorOpen)
        return;
    FCursorOpen = false;
    // Pending whole-column writes exist only for rows still to come; once the cursor closes none
    // can arrive.
    FPendingWrites.clear(); // no row is still to come
    FStore.Squeeze(); // no more rows: no room kept for them
    CloseCursor();
}

// ---------------------------------------------------------------------------
// Fields
// ---------------------------------------------------------------------------

TField* TDataSet::FindField(const QString& fieldName) const
{
    // Names match ignoring case and the first match wins.
    for (TField* f : FFields)
        if (f->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& fieldName) const
{
    TField* f = FindField(fieldName);
    if (!f)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(fieldName), this);
    return f;
}

QStringList TDataSet::FieldNames() const
{
    QStringList names;
    for (TField* f : FFields)
        names.append(f->FieldName());
    return names;
}

// Fields can be added only to a closed set. Because FindField ignores case, "Name" and "NAME"
// count as duplicates.
TField* TDataSet::AddField(const QString& fieldName, TFieldType dataType, int size, bool required, TFieldKind kind)
{
    if (Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"), this);
    if (FindField(fieldName))
        DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(fieldName), this);
    auto* f = new TField(this);
    f->SetFieldName(fieldName);
    f->SetDataType(dataType);
    f->SetSize(size);
    f->SetRequired(required);
    f->SetFieldKind(kind);
    f->SetDataSet(this);
    return f;
}

QVariant TDataSet::RowValue(std::uint32_t phys, int fieldIndex) const
{
    // An inserted row is found by its slot in FInserted, without the flag bit. A row shorter than
    // the field list, for example after a field was added, reads null past its end.
    if (phys & InsertedBit) {
        const auto& row = FInserted[phys & ~InsertedBit];
        return size_t(fieldIndex) < row.size() ? row[size_t(fieldIndex)] : QVariant();
    }
    if (!FEdited.Empty()) {
        // A value posted locally wins over the stored one.
        if (const QVariant* changed = FEdited.Find(phys, fieldIndex))
            return *changed;
    }
    const TField* f = FFields.at(fieldIndex);
    const int column = f->FColumn;
    if (column < 0 || FStore.IsNull(phys, column))
        return QVariant();
    // The common pairs of stored kind and field type, as ConvertToFieldType
    // makes them, without a detour through a QVariant of the stored value:
    // grids, filters and searches read every row this way.
    const TFieldType type = f->DataType();
    switch (FStore.Kind(column)) {
    case TStoreKind::Integer:
        if (IsIntegerFieldType(type)) {
            const qint64 i = FStore.IntegerAt(phys, column);
            // ftLargeint always gives qlonglong. Other integer types give int only when the value
            // fits, so 3000000000 stays qlonglong.
            if (type == ftLargeint || i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                return qlonglong(i);
            return int(i);
        }
        // An integer column read through a float field is widened to double.
        if (IsFloatFieldType(type))
            return double(FStore.IntegerAt(phys, column));
        break;
    case TStoreKind::Float:
        if (IsFloatFieldType(type))
            return FStore.DoubleAt(phys, column);
        break;
    case TStoreKind::Text:
        if (IsStringFieldType(type))
            return FStore.Value(phys, column);
        break;
    case TStoreKind::DateTime:
        if (IsDateTimeFieldType(type))
            return FStore.Value(phys, column);
        break;
    case TStoreKind::Binary:
        break;
    }
    // Every other pairing, such as binary data or a type that differs from the stored kind, goes
    // through the general conversion. That conversion keeps the raw value when it cannot convert.
    return QuietConvert(FStore.Value(phys, column), type);
}

std::vector<QVariant> TDataSet::RowValues(std::uint32_t phys) const
{
    // The result is indexed by field position, not by store column.
    std::vector<QVariant> values(size_t(FFields.size()));
    for (int i = 0; i < FFields.size(); ++i)
        values[size_t(i)] = RowValue(phys, i);
    return values;
}

std::vector<QVariant> TDataSet::CurrentValues() const
{
    // While editing, the current values are the unposted ones in the buffer.
    if (FState == dsEdit || FState == dsInsert)
        return FEditBuffer;
    if (FCurrent < 0)
        return std::vector<QVariant>(size_t(FFields.size()));
    return RowValues(ViewAt(FCurrent));
}

QVariant TDataSet::GetFieldValue(const TField* field) const
{
    if (FState == dsInactive)
        return QVariant();
    const int index = field->Index();
    if (index < 0)
        return QVariant();
    // While FDisplayRow is set, field reads come from that fetched row instead of the current one,
    // and this is checked before the edit state.
    if (FDisplayRow >= 0)
        return FetchedValueAt(FDisplayRow, index);
    if (FState == dsEdit || FState == dsInsert)
        return size_t(index) < FEditBuffer.size() ? FEditBuffer[size_t(index)] : QVariant();
    if (FCurrent < 0 || FCurrent >= ViewCount())
        return QVariant();
    return RowValue(ViewAt(FCurrent), index);
}

void TDataSet::SetFieldValue(TField* field, const QVariant& value)
{
    if (FState != dsEdit && FState != dsInsert)
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"), this);
    if (field->ReadOnly())
        DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayName()), this);
    // The value is converted before anything is stored. If conversion throws, the buffer and
    // FModified stay as they were.
    const QVariant converted = ConvertToFieldType(value, field->DataType());
    const int index = field->Index();
    // The buffer grows to one slot per field when it is shorter than the field's index.
    if (size_t(index) >= FEditBuffer.size())
        FEditBuffer.resize(size_t(FFields.size()));
    FEditBuffer[size_t(index)] = converted;
    FModified = true;
    DataEvent(deFieldChange, field);
}

// ---------------------------------------------------------------------------
// Fetching
// ---------------------------------------------------------------------------

int TDataSet::FetchBatch()
{
    // Returns the number of rows added to the view, not the number read: under a filter a batch
    // can read rows and still return 0.
    if (!FCursorOpen)
        return 0;
    // A batch size of zero or less still reads one row, so the loops in EnsureFetched and FetchAll
    // always make progress.
    const int batch = std::max(1, FetchBatchSize());
    const qint64 viewBefore = ViewCount();
    const qint64 firstNew = FStore.RowCount();
    const int columns = int(FColumns.size());
    // The types follow the same rule as ResetRows, the bound field's type over the column's, so
    // FetchRow converts into the kind each store column holds.
    std::vector<TFieldType> types(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        types[size_t(c)] = FColumns.at(c).DataType;
    for (TField* f : FFields)
        if (f->FColumn >= 0)
            types[size_t(f->FColumn)] = f->DataType();
    int fetched = 0;
    bool atEnd = false;
    auto indexNewRows = [&] {
        for (qint64 p = firstNew; p < FStore.RowCount(); ++p) {
            // Pending whole-column writes are applied before the filter test, so a row is filtered
            // by its written value.
            if (!FPendingWrites.empty())
                ApplyPendingWrites(std::uint32_t(p));
            // The order vector is extended only once it exists. While the order is the identity, a
            // new physical row is already in place.
            if (!FOrderIdentity)
                FOrder.push_back(std::uint32_t(p));
            if (FilterActive() && RowMatches(std::uint32_t(p)))
                FView.push_back(std::uint32_t(p));
        }
    };
    try {
        for (; fetched < batch; ++fetched) {
            if (!FetchRow(FStore, types)) {
                atEnd = true;
                break;
            }
        }
    } catch (...) {
        indexNewRows();
        StopFetching();
        throw;
    }
    indexNewRows();
    if (atEnd)
        StopFetching();
    // The position is moved to the first row only in browse state; an edit or insert in progress
    // keeps its row.
    if (FCurrent < 0 && ViewCount() > 0 && FState == dsBrowse) {
        FCurrent = 0;
        FBof = true;
        FEof = false;
    }
    const int added = int(ViewCount() - viewBefore);
    if (added > 0) {
        // Inside a TBulkFetchScope the notice is only marked, and the outermost scope sends it
        // once.
        if (FBulkFetch > 0)
            FRowsFetchedPending = true;
        else
            DataEvent(deRowsFetched);
    }
    // The hook runs whenever rows were read, even when none of them passed the filter.
    if (fetched > 0)
        DoAfterFetch();
    return added;
}

// Fetches until the view has the given row or the cursor ends, and says whether the row exists. A
// negative row gives false. Example without a filter: 100 rows fetched, batches of 100, row 250
// asked, so three more batches are read.
bool TDataSet::EnsureFetched(qint64 row)
{
    if (row < ViewCount() || !FCursorOpen)
        return row >= 0 && row < ViewCount();
    TBulkFetchScope bulk(this);
    while (row >= ViewCount() && FCursorOpen)
        FetchBatch();
    return row >= 0 && row < ViewCount();
}

// At least one batch is read even when minRows is zero or less.
int TDataSet::FetchMore(int minRows)
{
    if (!CanFetchMore())
        return 0;
    TBulkFetchScope bulk(this);
    int added = FetchBatch();
    while (added < minRows && CanFetchMore())
        added += FetchBatch();
    return added;
}

void TDataSet::FetchAll()
{
    TBulkFetchScope bulk(this);
    // The loop also stops if the set is closed while fetching.
    while (FState != dsInactive && FCursorOpen)
        FetchBatch();
}

// Fetches as far as needed, while FetchedValueAt below never fetches and returns null past the
// rows already read.
QVariant TDataSet::ValueAt(int row, int fieldIndex)
{
    if (FState == dsInactive || fieldIndex < 0 || fieldIndex >= FFields.size())
        return QVariant();
    if (!EnsureFetched(row))
        return QVariant();
    // The row being edited shows its unposted values.
    if ((FState == dsEdit || FState == dsInsert) && row == FCurrent)
        return size_t(fieldIndex) < FEditBuffer.size() ? FEditBuffer[size_t(fieldIndex)] : QVariant();
    return RowValue(ViewAt(row), fieldIndex);
}

QVariant TDataSet::FetchedValueAt(int row, int fieldIndex) const
{
    if (FState == dsInactive || fieldIndex < 0 || fieldIndex >= FFields.size() || row < 0 || row >= ViewCount())
        return QVariant();
    if ((FState == dsEdit || FState == dsInsert) && row == FCurrent)
        return size_t(fieldIndex) < FEditBuffer.size() ? FEditBuffer[size_t(fieldIndex)] : QVariant();
    return RowValue(ViewAt(row), fieldIndex);
}

QString TDataSet::FetchedDisplayTextAt(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= FFields.size())
        return QString();
    return FFields.at(fieldIndex)->DisplayTextOf(FetchedValueAt(row, fieldIndex));
}

// The count covers the store, the index vectors by capacity, the slots of inserted rows and the
// overlay. Data that a QVariant holds on the heap is not counted.
size_t TDataSet::MemoryUsed() const
{
    size_t bytes = FStore.MemoryBytes() + (FOrder.capacity() + FView.capacity()) * sizeof(std::uint32_t);
    for (const auto& row : FInserted)
        bytes += sizeof(row) + row.capacity() * sizeof(QVariant);
    bytes += FEdited.MemoryBytes();
    return bytes;
}

QString TDataSet::DisplayTextAt(int row, int fieldIndex)
{
    if (fieldIndex < 0 || fieldIndex >= FFields.size())
        return QString();
    return FFields.at(fieldIndex)->DisplayTextOf(ValueAt(row, fieldIndex));
}

// ---------------------------------------------------------------------------
// Order, view and filter
// ---------------------------------------------------------------------------

void TDataSet::MaterializeOrder()
{
    // An identity order is kept as an empty FOrder. It is written out the first time a row must be
    // inserted or removed. Example: 5 fetched rows give 0, 1, 2, 3, 4.
    if (!FOrderIdentity)
        return;
    FOrder.resize(size_t(FStore.RowCount()));
    std::iota(FOrder.begin(), FOrder.end(), std::uint32_t(0));
    FOrderIdentity = false;
}

bool TDataSet::RowMatches(std::uint32_t phys) const
{
    // The filter reads values through RowValue, so inserted and locally changed rows are judged by
    // their current values.
    return FFilter->Matches([this, phys](int i) { return RowValue(phys, i); });
}

void TDataSet::RebuildView()
{
    // Without an active filter FView stays empty.
    FView.clear();
    if (!FilterActive())
        return;
    const qint64 n = OrderCount();
    for (qint64 i = 0; i < n; ++i) {
        const std::uint32_t p = OrderAt(i);
        if (RowMatches(p))
            FView.push_back(p);
    }
}

void TDataSet::PrepareFilter()
{
    // A filter object is always built. Its text is parsed only while Filtered is on, so turning
    // filtering off leaves an empty filter.
    TLocalFilter filter;
    filter.CaseInsensitive = FFilterOptions.testFlag(foCaseInsensitive);
    filter.PartialCompare = !FFilterOptions.testFlag(foNoPartialCompare);
    if (FFiltered) {
        try {
            filter.Parse(
                FFilterText, [this](const QString& name) { TField* f = FindField(name); return f ? f->Index() : -1; },
                [this](int i) { return FFields.at(i)->DataType(); });
        } catch (EFilterError& e) {
            if (!Name().isEmpty())
                e.SetMessage(Name() + QStringLiteral(": ") + e.Message());
            throw;
        }
    }
    // The filter is shared and const, so a pending write can keep the filter it was made under
    // after a later PrepareFilter replaces FFilter.
    FFilter = std::make_shared<const TLocalFilter>(std::move(filter));
    RebuildView();
}

void TDataSet::SetFilter(const QString& text)
{
    if (text == FFilterText)
        return;
    // On a closed or unfiltered set the text is only stored; it is parsed at the next Open or
    // SetFiltered(true).
    if (!Active() || !FFiltered) {
        FFilterText = text;
        return;
    }
    // A pending edit is finished first because the view is about to be rebuilt.
    CheckBrowseMode();
    const QString old = FFilterText;
    FFilterText = text;
    try {
        PrepareFilter();
    } catch (...) {
        // The previous text, which parsed before, is restored and its view rebuilt, so a bad text
        // leaves the set as it was. First is not called then.
        FFilterText = old;
        PrepareFilter();
        throw;
    }
    First();
    DataEvent(deDataSetChange);
}

void TDataSet::SetFiltered(bool filtered)
{
    if (filtered == FFiltered)
        return;
    if (!Active()) {
        FFiltered = filtered;
        return;
    }
    CheckBrowseMode();
    FFiltered = filtered;
    try {
        PrepareFilter();
    } catch (...) {
        // Same rollback as SetFilter: the old setting is restored and its view rebuilt before the
        // error goes on.
        FFiltered = !filtered;
        PrepareFilter();
        throw;
    }
    First();
    DataEvent(deDataSetChange);
}

void TDataSet::SetFilterOptions(TFilterOptions options)
{
    if (options == FFilterOptions)
        return;
    // The options are stored even on a closed or unfiltered set and take effect at the next
    // PrepareFilter.
    FFilterOptions = options;
    if (Active() && FFiltered) {
        CheckBrowseMode();
        PrepareFilter();
        First();
        DataEvent(deDataSetChange);
    }
}

// ---------------------------------------------------------------------------
// Navigation
// ---------------------------------------------------------------------------

void TDataSet::CheckActive() const
{
    if (!Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"), this);
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (FState == dsEdit || FState == dsInsert) {
        // A modified edit is posted, which can raise an error, for example for a required field.
        // An unmodified one is cancelled, which drops an inserted row that was never filled.
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::First()
{
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(this);
    const qint64 old = FCurrent;
    // Only the first batch is needed to know whether a first row exists.
    EnsureFetched(0);
    FCurrent = ViewCount() > 0 ? 0 : -1;
    FBof = true;
    FEof = ViewCount() == 0;
    // The scroll event needs a real move, but AfterScroll fires on every call.
    if (FCurrent != old)
        DataEvent(deDataSetScroll);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::Last()
{
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(this);
    const qint64 old = FCurrent;
    // Reaching the last row reads the whole cursor.
    FetchAll();
    FCurrent = ViewCount() - 1;
    FEof = true;
    FBof = ViewCount() == 0;
    if (FCurrent != old)
        DataEvent(deDataSetScroll);
    if (AfterScroll)
        AfterScroll(this);
}

int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    if (distance == 0)
        return 0;
    if (BeforeScroll)
        BeforeScroll(this);
    const qint64 old = FCurrent;
    if (distance > 0) {
        const qint64 target = FCurrent + distance;
        // Example: FCurrent 5, distance 10, and the cursor holds 12 rows in all. Row 15 does not
        // exist, so FCurrent becomes 11, Eof is set and the call returns 6.
        if (EnsureFetched(target)) {
            FCurrent = target;
            FEof = false;
        } else {
            FCurrent = ViewCount() - 1;
            FEof = true;
        }
        // After a forward move Bof stays set only for an empty view.
        FBof = ViewCount() == 0;
    } else {
        const qint64 target = FCurrent + distance;
        // No fetch is needed going back, because every row before the current one has been read.
        // Example: FCurrent 2, distance -5, so FCurrent becomes 0, Bof is set and the call returns
        // -2.
        if (target >= 0) {
            FCurrent = target;
            FBof = false;
        } else {
            FCurrent = ViewCount() > 0 ? 0 : -1;
            FBof = true;
        }
        FEof = ViewCount() == 0;
    }
    // The distance actually moved is returned, which can be shorter than asked. BeforeScroll has
    // fired even when the result is 0.
    const int moved = int(FCurrent - old);
    if (moved != 0) {
        DataEvent(deDataSetScroll);
        if (AfterScroll)
            AfterScroll(this);
    }
    return moved;
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

bool TDataSet::IsEmpty()
{
    if (!Active())
        return true;
    // Only enough rows to find one are fetched, not the whole cursor.
    EnsureFetched(0);
    return ViewCount() == 0;
}

void TDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    // Record numbers count from 1. Values below 1 go to the first row, and values past the end go
    // to the last: with 120 rows, 500 gives row 119.
    qint64 row = std::max(recNo, 1) - 1;
    if (!EnsureFetched(row))
        row = ViewCount() - 1;
    if (row >= 0)
        MoveTo(row);
}

void TDataSet::MoveTo(qint64 row)
{
    if (row == FCurrent)
        return;
    if (BeforeScroll)
        BeforeScroll(this);
    FCurrent = row;
    // Both flags are cleared even when the target is the first or the last row.
    FBof = FEof = false;
    DataEvent(deDataSetScroll);
    if (AfterScroll)
        AfterScroll(this);
}

int TDataSet::RecordCount()
{
    if (!Active())
        return 0;
    // Counting reads the whole cursor, because the total is unknown until it ends.
    FetchAll();
    return int(ViewCount());
}

bool TDataSet::KeyMatches(std::uint32_t phys, const QList<TField*>& fields, const QVariantList& values,
                          TLocateOptions options) const
{
    const Qt::CaseSensitivity cs = options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = 0; i < fields.size(); ++i) {
        const TField* f = fields.at(i);
        const QVariant v = RowValue(phys, f->Index());
        const QVariant& key = values.at(i);
        // A null key matches only a null value.
        if (key.isNull() || !key.isValid()) {
            if (!v.isNull())
                return false;
            continue;
        }
        if (v.isNull())
            return false;
        // Text comparison also covers a text value kept in a non-text field, for example one that
        // QuietConvert could not convert.
        if (IsStringFieldType(f->DataType()) || v.typeId() == QMetaType::QString) {
            const QString s = v.toString();
            const QString k = key.toString();
            if (options.testFlag(loPartialKey) ? !s.startsWith(k, cs) : s.compare(k, cs) != 0)
                return false;
            continue;
        }
        QVariant k;
        try {
            // A double key for a date/time field is taken as a TDateTime serial, not converted as
            // a number.
            if (IsDateTimeFieldType(f->DataType()) && key.typeId() == QMetaType::Double)
                k = DateTimeToQDateTime(key.toDouble());
            else
                k = ConvertToFieldType(key, f->DataType());
        } catch (const EConvertError&) {
            // A key that cannot take the field's type matches no row, and Locate does not raise an
            // error for it.
            return false;
        }
        if (IsFloatFieldType(f->DataType()) || IsIntegerFieldType(f->DataType())) {
            // Numbers compare as doubles, so an integer 42 matches a key of 42.0.
            if (v.toDouble() != k.toDouble())
                return false;
        } else if (IsDateTimeFieldType(f->DataType())) {
            if (v.toDateTime() != k.toDateTime())
                return false;
        } else if (v != k) {
            return false;
        }
    }
    return true;
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    CheckBrowseMode();
    QList<TField*> fields;
    // Names are separated by ';', trimmed, and empty parts are skipped; an unknown name raises an
    // error through FieldByName.
    for (const QString& name : keyFields.split(u';', Qt::SkipEmptyParts))
        fields.append(FieldByName(name.trimmed()));
    if (fields.isEmpty())
        DatabaseError(QStringLiteral("No fields to locate"), this);
    QVariantList values;
    // One key value or a list with one value per field, in the same order as the names.
    if (keyValues.typeId() == QMetaType::QVariantList)
        values = keyValues.toList();
    else
        values.append(keyValues);
    if (values.size() != fields.size())
        DatabaseError(QStringLiteral("Locate: %1 fields but %2 values").arg(fields.size()).arg(values.size()), this);
    // The keys as the stored values compare with them, where the store can
    // answer by itself; rows changed locally still go through KeyMatches.
    std::vector<TLocateKey> keys;
    // The store can test keys without building QVariants only when every field is bound and its
    // key fits the column's stored kind. If any field does not, every row goes through KeyMatches.
    bool storeKeys = true;
    for (int i = 0; i < fields.size() && storeKeys; ++i) {
        const TField* f = fields.at(i);
        const QVariant& key = values.at(i);
        TLocateKey k;
        k.Column = f->FColumn;
        k.Partial = options.testFlag(loPartialKey);
        k.Sensitivity = options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (k.Column < 0) {
            storeKeys = false;
            break;
        }
        const TStoreKind kind = FStore.Kind(k.Column);
        const TFieldType type = f->DataType();
        if (key.isNull() || !key.isValid()) {
            k.IsNull = true;
        } else if (kind == TStoreKind::Text && IsStringFieldType(type)) {
            k.IsText = true;
            k.Text = key.toString();
        } else if ((kind == TStoreKind::Integer && (IsIntegerFieldType(type) || IsFloatFieldType(type)))
                   || (kind == TStoreKind::Float && IsFloatFieldType(type))) {
            k.IsInteger = kind == TStoreKind::Integer;
            try {
                k.Number = ConvertToFieldType(key, type).toDouble();
            } catch (const EConvertError&) {
                // Never mirrors KeyMatches, which returns false when the key cannot be converted.
                k.Never = true;
            }
        } else {
            storeKeys = false;
        }
        keys.push_back(std::move(k));
    }
    // Batches fetched during the search are announced once, when the search ends.
    TBulkFetchScope bulk(this);
    // The search always starts at view row 0, not at the current row. A miss reads the whole
    // cursor.
    for (qint64 row = 0; EnsureFetched(row); ++row) {
        const std::uint32_t phys = ViewAt(row);
        // -1 means the store cannot answer for this row, because it was inserted or changed
        // locally, so the slower comparison decides.
        const int match = storeKeys ? StoreKeyMatches(phys, keys) : -1;
        if (match == 1 || (match < 0 && KeyMatches(phys, fields, values, options))) {
            // The first matching row in view order wins.
            MoveTo(row);
            return true;
        }
    }
    return false;
}

int TDataSet::StoreKeyMatches(std::uint32_t phys, const std::vector<TLocateKey>& keys) const
{
    // Returns 1 for a match, 0 for none, and -1 when the store's value may not be the row's
    // current value.
    if ((phys & InsertedBit) || (!FEdited.Empty() && FEdited.RowChanged(phys)))
        return -1;
    for (const TLocateKey& k : keys) {
        const bool null = FStore.IsNull(phys, k.Column);
        if (k.IsNull) {
            if (!null)
                return 0;
            continue;
        }
        if (null || k.Never)
            return 0;
        if (k.IsText) {
            const QStringView s = FStore.TextAt(phys, k.Column);
            if (k.Partial ? !s.startsWith(k.Text, k.Sensitivity) : s.compare(k.Text, k.Sensitivity) != 0)
                return 0;
            continue;
        }
        // An integer column compares as double against the key converted to the field's type, so
        // the key "42" on an integer field becomes 42.0.
        const double v = k.IsInteger ? double(FStore.IntegerAt(phys, k.Column)) : FStore.DoubleAt(phys, k.Column);
        if (v != k.Number)
            return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------

void TDataSet::Edit()
{
    CheckActive();
    if (FState == dsEdit || FState == dsInsert)
        return;
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
    // Editing an empty set starts an insert instead.
    if (IsEmpty()) {
        Insert();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(this);
    // The physical row is kept, so the edit still targets the right row if the view changes; the
    // buffer starts as a copy of the row's current values.
    FEditRow = ViewAt(FCurrent);
    FEditBuffer = RowValues(FEditRow);
    FModified = false;
    FState = dsEdit;
    DataEvent(deUpdateState);
}

void TDataSet::Insert()
{
    InsertRecord(false);
}

void TDataSet::Append()
{
    InsertRecord(true);
}

void TDataSet::InsertRecord(bool append)
{
    CheckBrowseMode();
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
    if (BeforeInsert)
        BeforeInsert(this);
    if (BeforeScroll)
        BeforeScroll(this);
    // Append reads the whole cursor first, so the new row goes after the real last row and not
    // after the last one fetched.
    if (append)
        FetchAll();
    // The order must exist as a vector before a row can be inserted into it.
    MaterializeOrder();
    // Insert puts the new row before the current one, or at position 0 in an empty view. Append
    // puts it after the last row.
    const qint64 viewPos = append ? ViewCount() : std::max<qint64>(FCurrent, 0);
    // The new row's id is its slot in FInserted with the flag bit set.
    const std::uint32_t phys = InsertedBit | std::uint32_t(FInserted.size());
    FInserted.emplace_back(size_t(FFields.size()));
    size_t orderPos = FOrder.size();
    if (viewPos < ViewCount())
        orderPos = size_t(std::find(FOrder.begin(), FOrder.end(), ViewAt(viewPos)) - FOrder.begin());
    FOrder.insert(FOrder.begin() + qsizetype(orderPos), phys);
    if (FilterActive())
        FView.insert(FView.begin() + qsizetype(viewPos), phys);
    FCurrent = viewPos;
    FBof = FEof = false;
    FEditRow = phys;
    // Both the buffer and the inserted row start with one null per field.
    FEditBuffer.assign(size_t(FFields.size()), QVariant());
    FModified = false;
    FState = dsInsert;
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::Post()
{
    CheckActive();
    if (FState != dsEdit && FState != dsInsert)
        return;
    if (BeforePost)
        BeforePost(this);
    for (int i = 0; i < FFields.size(); ++i) {
        const TField* f = FFields.at(i);
        // Only data fields are checked for required values.
        if (f->Required() && f->FieldKind() == fkData && FEditBuffer[size_t(i)].isNull())
            DatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()), this);
    }
    // The database is written first. If that throws, the set stays in edit or insert state with
    // the buffer intact.
    if (!LocalUpdates()) {
        if (FState == dsInsert)
            ApplyInsert(FEditBuffer);
        else
            ApplyUpdate(RowValues(FEditRow), FEditBuffer);
    }
    if (FEditRow & InsertedBit) {
        // An inserted row is replaced as a whole.
        FInserted[FEditRow & ~InsertedBit] = FEditBuffer;
    } else {
        // Only the fields whose value changed go to the overlay.
        for (int i = 0; i < FFields.size() && size_t(i) < FEditBuffer.size(); ++i) {
            const QVariant& value = FEditBuffer[size_t(i)];
            const QVariant stored = RowValue(FEditRow, i);
            // Both null counts as the same. Otherwise type and value must both match: a stored int
            // 5 against a buffer qlonglong 5 is written to the overlay.
            const bool same = value.isNull() || stored.isNull() ? value.isNull() == stored.isNull()
                                                                 : value.typeId() == stored.typeId() && value == stored;
            if (!same)
                FEdited.Set(FEditRow, i, value);
        }
    }
    const std::uint32_t posted = FEditRow;
    FState = dsBrowse;
    FModified = false;
    FEditBuffer.clear();
    DataEvent(deUpdateState);
    if (FilterActive() && !RowMatches(posted)) {
        // A posted row that no longer passes the filter leaves the view. The next row takes its
        // place, or the last row if it was the last, after one more fetch attempt.
        FView.erase(FView.begin() + qsizetype(FCurrent));
        if (FCurrent >= ViewCount() && !EnsureFetched(FCurrent))
            FCurrent = ViewCount() - 1;
        if (ViewCount() == 0)
            FBof = FEof = true;
        DataEvent(deDataSetChange);
    } else {
        DataEvent(deRecordChange);
    }
    if (AfterPost)
        AfterPost(this);
}

void TDataSet::RemoveViewRow(qint64 row)
{
    // The physical row stays in the store or in FInserted; it leaves only the order and the view.
    const std::uint32_t phys = ViewAt(row);
    MaterializeOrder();
    const auto it = std::find(FOrder.begin(), FOrder.end(), phys);
    if (it != FOrder.end())
        FOrder.erase(it);
    if (FilterActive())
        FView.erase(FView.begin() + qsizetype(row));
    // When the removed row was the last one fetched, one more fetch is tried before the position
    // moves back to the new last row.
    if (FCurrent >= ViewCount() && !EnsureFetched(FCurrent))
        FCurrent = ViewCount() - 1;
    if (ViewCount() == 0) {
        FCurrent = -1;
        FBof = FEof = true;
    }
}

void TDataSet::Cancel()
{
    CheckActive();
    if (FState != dsEdit && FState != dsInsert)
        return;
    const bool inserting = FState == dsInsert;
    FState = dsBrowse;
    FEditBuffer.clear();
    FModified = false;
    // Cancelling an insert removes its placeholder row from the view.
    if (inserting)
        RemoveViewRow(FCurrent);
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    if (AfterCancel)
        AfterCancel(this);
}

void TDataSet::Delete()
{
    CheckActive();
    if (FState == dsInsert) {
        // Deleting during an insert only cancels the row that was never posted.
        Cancel();
        return;
    }
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
    if (IsEmpty())
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"), this);
    // A handler may abort (EAbort): nothing has changed then.
    if (BeforeDelete)
        BeforeDelete(this);
    // An edit in progress is dropped, not posted, before the row goes.
    if (FState == dsEdit) {
        FState = dsBrowse;
        FEditBuffer.clear();
        FModified = false;
        DataEvent(deUpdateState);
    }
    if (BeforeScroll)
        BeforeScroll(this);
    const std::uint32_t phys = ViewAt(FCurrent);
    // The database gets the row's current values, including local changes, before the row is
    // removed locally. If that write throws, nothing local has changed.
    if (!LocalUpdates())
        ApplyDelete(RowValues(phys));
    RemoveViewRow(FCurrent);
    // Overlay entries for the removed row are dropped.
    FEdited.RemoveRow(phys);
    DataEvent(deDataSetChange);
    if (AfterDelete)
        AfterDelete(this);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::ApplyInsert(const std::vector<QVariant>&)
{
    // These three are called only when LocalUpdates is false; at this level they always raise.
    DatabaseError(QStringLiteral("Changes of this data set cannot be written to the database"), this);
}

void TDataSet::ApplyUpdate(const std::vector<QVariant>&, const std::vector<QVariant>&)
{
    DatabaseError(QStringLiteral("Changes of this data set cannot be written to the database"), this);
}

void TDataSet::ApplyDelete(const std::vector<QVariant>&)
{
    DatabaseError(QStringLiteral("Changes of this data set cannot be written to the database"), this);
}

// ---------------------------------------------------------------------------
// Data sources
// ---------------------------------------------------------------------------

void TDataSet::DataEvent(TDataEvent event, TField* field)
{
    if (FQuiet)
        return;
    // While controls are disabled, events are recorded, not sent. The first field event sets one
    // changed field with count 1, and further events for the same field keep it. An event for
    // another field, or a record change with none recorded before, sets count 2. Every event not
    // named in the switch marks the rows as changed.
    if (FDisableCount > 0) {
        switch (event) {
        case deUpdateState: FStateChangedWhileDisabled = true; break;
        case deLayoutChange: FLayoutChangedWhileDisabled = true; break;
        case deFieldChange:
        case deRecordChange:
            if (field && (FFieldChangesWhileDisabled == 0 || FFieldChangedWhileDisabled == field)) {
                FFieldChangedWhileDisabled = field;
                FFieldChangesWhileDisabled = 1;
            } else if (field || FFieldChangesWhileDisabled == 0) {
                FFieldChangedWhileDisabled = nullptr;
                FFieldChangesWhileDisabled = 2;
            }
            break;
        default: FRowsChangedWhileDisabled = true; break;
        }
        return;
    }
    // A copy is walked because a source's handler may add or remove sources.
    for (TDataSource* source : QList<TDataSource*>(FDataSources))
        source->DataEvent(event, field);
}

void TDataSet::DisableControls()
{
    // Calls nest, and the recorded changes are reset only by the outermost call.
    if (FDisableCount++ == 0) {
        FStateChangedWhileDisabled = FLayoutChangedWhileDisabled = FRowsChangedWhileDisabled = false;
        FFieldChangesWhileDisabled = 0;
        FFieldChangedWhileDisabled = nullptr;
    }
}

void TDataSet::EnableControls()
{
    // An EnableControls without a matching DisableControls is ignored; only the outermost one
    // replays.
    if (FDisableCount == 0 || --FDisableCount > 0)
        return;
    if (FStateChangedWhileDisabled) {
        FStateChangedWhileDisabled = false;
        DataEvent(deUpdateState);
    }
    // One data change: a new layout tells everything a change of rows does.
    const bool onlyFields = !FRowsChangedWhileDisabled && FFieldChangesWhileDisabled > 0;
    TField* field = FFieldChangesWhileDisabled == 1 ? FFieldChangedWhileDisabled : nullptr;
    FRowsChangedWhileDisabled = false;
    FFieldChangesWhileDisabled = 0;
    FFieldChangedWhileDisabled = nullptr;
    if (FLayoutChangedWhileDisabled) {
        FLayoutChangedWhileDisabled = false;
        DataEvent(deLayoutChange);
    } else if (onlyFields && Active()) {
        DataEvent(field ? deFieldChange : deRecordChange, field);
    } else if (Active()) {
        DataEvent(deDataSetChange);
    }
}

void TDataSet::SetMasterSource(TDataSource* source)
{
    if (source == FMasterSource)
        return;
    if (FMasterSource)
        RemoveFreeNotification(FMasterSource);
    FMasterSource = source;
    // With a free notification, destroying the source reaches Notification below, which clears the
    // pointer.
    if (source)
        FreeNotification(source);
}

void TDataSet::Notification(TComponent* component, TOperation operation)
{
    TNonVisualComponent::Notification(component, operation);
    if (operation == opRemove && component == FMasterSource)
        FMasterSource = nullptr;
}

// ---------------------------------------------------------------------------
// Writing one field of every row
// ---------------------------------------------------------------------------

int TDataSet::CheckWritableField(TField* field)
{
    CheckBrowseMode();
    // Whole-column writes are allowed only on sets whose changes stay local. A pending edit is
    // finished first.
    if (!LocalUpdates())
        DatabaseError(QStringLiteral("Changes of this dataset go to the database; write them record by record"),
                      this);
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
    // A null field, or one from another set, is rejected; the field's index is returned.
    const int index = field ? FFields.indexOf(field) : -1;
    if (index < 0)
        DatabaseError(QStringLiteral("Field does not belong to this dataset"), this);
    if (field->ReadOnly())
        DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayName()), this);
    return index;
}

int TDataSet::SetFieldValues(TField* field, const std::function<bool(const QVariant& old, QVariant& now)>& Change,
                             std::vector<int>* Changed)
{
    const int index = CheckWritableField(field);
    // Every row of the cursor is fetched, so the callback sees all of them.
    FetchAll();
    return WriteViewRows(index, Change, Changed);
}

int TDataSet::SetFieldValueOfAll(TField* field, const QVariant& Value)
{
    const int index = CheckWritableField(field);
    // The value is converted once, so a value the field cannot take raises an error before any row
    // changes.
    const QVariant value = ConvertToFieldType(Value, field->DataType());
    if (FCursorOpen) {
        // The rows to come that an earlier write would reach are all
        // reached by this one, which comes after it.
        if (!FilterActive())
            std::erase_if(FPendingWrites, [index](const TPendingWrite& w) { return w.Field == index; });
        // While the cursor is open, the write is also recorded for rows still to come, together
        // with the filter in force now.
        FPendingWrites.push_back({index, value, FilterActive() ? FFilter : nullptr});
    }
    if (FilterActive())
        return WriteViewRows(index, [&value](const QVariant&, QVariant& now) {
            now = value;
            return true;
        }, nullptr);
    // Every fetched row is in the view (a deleted one is never shown again):
    // one fill instead of a visit per row.
    FEdited.SetFirstRows(std::uint32_t(FStore.RowCount()), index, value);
    for (auto& values : FInserted) {
        values.resize(size_t(FFields.size()));
        values[size_t(index)] = value;
    }
    // The count is the view rows, which are the fetched and inserted rows not deleted.
    const int count = int(ViewCount());
    if (count > 0)
        DataEvent(deDataSetChange);
    return count;
}

void TDataSet::ApplyPendingWrites(std::uint32_t phys)
{
    // Writes apply in the order they were made, so later ones win. A filtered write tests the row
    // as the earlier writes left it.
    for (const TPendingWrite& w : FPendingWrites)
        if (!w.Filter || w.Filter->Matches([this, phys](int i) { return RowValue(phys, i); }))
            FEdited.Set(phys, w.Field, w.Value);
}

int TDataSet::WriteViewRows(int index, const std::function<bool(const QVariant& old, QVariant& now)>& Change,
                            std::vector<int>* Changed)
{
    TField* field = FFields.at(index);
    const TFieldType type = field->DataType();
    int count = 0;
    const qint64 rows = ViewCount();
    QVariant now, lastNow, lastValue;
    bool haveLast = false;
    // Change gets the old value in now and returns false to leave the row alone; Changed collects
    // the view positions written.
    for (qint64 row = 0; row < rows; ++row) {
        const std::uint32_t phys = ViewAt(row);
        const QVariant old = RowValue(phys, index);
        now = old;
        if (!Change(old, now))
            continue;
        // Most writes repeat one or two values: convert each once.
        if (!haveLast || now.typeId() != lastNow.typeId() || now != lastNow) {
            lastNow = now;
            lastValue = ConvertToFieldType(now, type);
            haveLast = true;
        }
        const QVariant& value = lastValue;
        if (phys & InsertedBit) {
            auto& values = FInserted[phys & ~InsertedBit];
            values.resize(size_t(FFields.size()));
            values[size_t(index)] = value;
        } else {
            // The edit overlay keeps the field alone, coded into a short
            // table of distinct values.
            FEdited.Set(phys, index, value);
        }
        ++count;
        if (Changed)
            Changed->push_back(int(row));
    }
    // Written values can change which rows pass the filter, so the view is rebuilt. The positions
    // in Changed refer to the view as it was before the rebuild.
    if (FilterActive())
        RebuildView();
    // A rebuilt view may be shorter, so the current row is clamped to the last one, or -1 when the
    // view is empty.
    if (FCurrent >= ViewCount())
        FCurrent = ViewCount() - 1;
    if (count > 0)
        DataEvent(deDataSetChange);
    return count;
}
