/*
 * Presents a TDataSet, reached through a data link, as a Qt table model whose row count grows only
 * as rows are fetched. Link notifications land in the On handlers. These either bring the row
 * counter up to date through SyncRows or, while suspended, only set FStale (and FReset when a full
 * reset is due) for Resume to act on. Columns, titles and groups come from the TGridColumnSource,
 * which OnActiveChanged asks to rebind before each reset.
 */
#include "platform/datagrid/GridModel.h"

#include "platform/vcl/Forms.h"

TGridModel::TGridModel(TGridColumnSource* columns, QObject* parent)
    : QAbstractTableModel(parent)
    , FColumns(columns)
    , FLink(this)
{
}

TGridModel::~TGridModel()
{
    Detach();
}

void TGridModel::Detach()
{
    // No notification may reach a half-destroyed grid or model.
    FColumns = nullptr;
    // FColumns is cleared first, so if dropping the source reports ActiveChanged, OnActiveChanged
    // returns at once.
    FLink.SetDataSource(nullptr);
}

TDataSet* TGridModel::DataSet() const
{
    TDataSource* source = FLink.DataSource();
    return source && source->Enabled() ? source->DataSet() : nullptr;
}

int TGridModel::CurrentRow() const
{
    if (!Active() || FEmptyRow)
        return -1;
    const int row = DataSet()->CurrentRow();
    // The data set's row may lie beyond the rows the view knows of until SyncRows takes them in;
    // such a row counts as none.
    return row < FRows ? row : -1;
}

void TGridModel::ColumnsChanged()
{
    beginResetModel();
    endResetModel();
    emit CurrentRowChanged(CurrentRow());
}

void TGridModel::Suspend()
{
    ++FSuspended;
}

void TGridModel::Resume()
{
    // A call with the counter already at zero is ignored; only the call that brings it to zero
    // acts, and only if something was notified meanwhile.
    if (FSuspended == 0 || --FSuspended > 0 || !FStale)
        return;
    FStale = false;
    if (FReset) {
        FReset = false;
        // A pending reset replaces the lighter sync, since it rebinds the columns and recounts
        // every row.
        OnActiveChanged();
        return;
    }
    // What was missed is unknown, so every shown row is treated as changed.
    SyncRows(true);
    emit EditingChanged();
    emit CurrentRowChanged(CurrentRow());
}

int TGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FRows;
}

int TGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !FColumns ? 0 : FColumns->GridColumnCount();
}

QVariant TGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || FEmptyRow || !Active())
        return QVariant();
    const TField* field = FColumns->GridColumnField(index.column());
    TDataSet* dataSet = DataSet();
    // A field that belongs to a data set other than the one shown yields an empty cell.
    if (!field || field->DataSet() != dataSet)
        return QVariant();
    return dataSet->FetchedDisplayTextAt(index.row(), field->Index());
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !FColumns || section < 0 || section >= FColumns->GridColumnCount())
        return QVariant();
    if (role == Qt::DisplayRole)
        return FColumns->GridColumnTitle(section);
    if (role == GroupTitleRole)
        return FColumns->GridColumnGroup(section);
    return QVariant();
}

bool TGridModel::canFetchMore(const QModelIndex& parent) const
{
    // While suspended the view cannot pull rows, so nothing is fetched during a suspended redraw.
    return !parent.isValid() && FSuspended == 0 && Active() && DataSet()->CanFetchMore();
}

void TGridModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // Called from the view's layout and scrolling: a database error is shown
    // by the application, not thrown through Qt.
    GuardEvent([this] { DataSet()->FetchMore(FFetchRows); });
    // The rows the fetch added, possibly fewer than asked for, are taken in as appended rows.
    SyncRows(false);
}

// ---------------------------------------------------------------------------
// Notifications of the data link
// ---------------------------------------------------------------------------

void TGridModel::OnActiveChanged()
{
    if (!FColumns)
        return;
    if (FSuspended > 0) {
        FStale = FReset = true;
        return;
    }
    // Columns are rebound before the reset so the view reads the new column count.
    FColumns->GridFieldsChanged();
    // The first screens at once, so that the first paint is a full one.
    if (Active() && DataSet()->CanFetchMore() && DataSet()->RowCountFetched() < FFetchRows) {
        TDataSet* dataSet = DataSet();
        GuardEvent([&] { dataSet->FetchMore(FFetchRows - dataSet->RowCountFetched()); });
    }
    beginResetModel();
    const int fetched = Active() ? DataSet()->RowCountFetched() : 0;
    // An open data set with no rows shows one empty row; a closed one shows none.
    FEmptyRow = Active() && fetched == 0;
    FRows = FEmptyRow ? 1 : fetched;
    FEditedFields.clear();
    endResetModel();
    emit EditingChanged();
    emit CurrentRowChanged(CurrentRow());
}

void TGridModel::OnDataSetChanged()
{
    if (FSuspended > 0) {
        FStale = true;
        return;
    }
    SyncRows(true);
    emit CurrentRowChanged(CurrentRow());
}

void TGridModel::OnScrolled()
{
    if (FSuspended > 0) {
        FStale = true;
        return;
    }
    SyncRows(false);
    emit CurrentRowChanged(CurrentRow());
}

void TGridModel::OnRowsFetched()
{
    if (FSuspended > 0) {
        FStale = true;
        return;
    }
    SyncRows(false);
}

void TGridModel::OnRecordChanged(TField* field)
{
    if (FSuspended > 0) {
        FStale = true;
        return;
    }
    const int row = CurrentRow();
    if (row < 0)
        return;
    if (field) {
        // A field may be shown in several columns; each of its cells in the current row is
        // repainted, and the field is remembered so the post that follows repaints nothing more.
        FEditedFields.insert(field->Index());
        for (int column : ColumnsOfField(field))
            CellsChanged(row, column, column);
        return;
    }
    // A post: the fields it changed were repainted as they changed.
    if (!FEditedFields.isEmpty()) {
        FEditedFields.clear();
        return;
    }
    // No field was edited through this record, so the whole current row is repainted; with no
    // columns the last column is -1 and CellsChanged does nothing.
    CellsChanged(row, 0, columnCount() - 1);
}

void TGridModel::OnEditingChanged()
{
    // Entering edit or insert starts a fresh set of edited fields, even while suspended, since
    // this runs before the suspended check.
    if (Active() && (DataSet()->State() == dsEdit || DataSet()->State() == dsInsert))
        FEditedFields.clear();
    if (FSuspended > 0) {
        FStale = true;
        return;
    }
    emit EditingChanged();
}

void TGridModel::SyncRows(bool existingChanged)
{
    const int fetched = Active() ? DataSet()->RowCountFetched() : 0;
    const bool empty = Active() && fetched == 0;
    const int target = empty ? 1 : fetched;
    const bool wasEmpty = FEmptyRow;
    const int columns = columnCount();
    // Switching between the empty row and real rows changes what row 0 shows, so it counts as a
    // change of the existing rows.
    existingChanged = existingChanged || wasEmpty != empty;
    if (target > FRows) {
        // Existing rows are reported before rows are inserted, and after rows are removed, so the
        // range names only rows the view has. Example: one empty row and 5 fetched rows give
        // dataChanged for row 0, then rows 1 to 4 are inserted.
        if (existingChanged && FRows > 0 && columns > 0)
            emit dataChanged(index(0, 0), index(FRows - 1, columns - 1));
        beginInsertRows(QModelIndex(), FRows, target - 1);
        FRows = target;
        FEmptyRow = empty;
        endInsertRows();
    } else if (target < FRows) {
        beginRemoveRows(QModelIndex(), target, FRows - 1);
        FRows = target;
        FEmptyRow = empty;
        endRemoveRows();
        if (existingChanged && FRows > 0 && columns > 0)
            emit dataChanged(index(0, 0), index(FRows - 1, columns - 1));
    } else {
        FEmptyRow = empty;
        if (existingChanged && FRows > 0 && columns > 0)
            emit dataChanged(index(0, 0), index(FRows - 1, columns - 1));
    }
}

void TGridModel::CellsChanged(int row, int firstColumn, int lastColumn)
{
    // Out-of-range rows and empty or negative column ranges are ignored.
    if (row < 0 || row >= FRows || firstColumn > lastColumn || lastColumn < 0)
        return;
    emit dataChanged(index(row, firstColumn), index(row, lastColumn));
}

QList<int> TGridModel::ColumnsOfField(const TField* field) const
{
    QList<int> columns;
    for (int c = 0; FColumns && c < FColumns->GridColumnCount(); ++c)
        if (FColumns->GridColumnField(c) == field)
            columns.append(c);
    return columns;
}
