/*
 * Keeps the grid's displayed columns. Either they are built from every visible field of the open
 * data set, or the caller adds its own, and AddColumn and SetSelected switch the grid to its own.
 * ClearColumns and GridFieldsChanged rebuild the columns or rebind them to fields. Each column's
 * width in characters becomes pixels through the font's character width plus padding. Column edits
 * go through ColumnChanged, which lends titles to fields, lays the columns out again and repaints.
 * When the indicator is shown, ColCount and ColWidths indexes sit one above the column list's.
 */
#include "platform/wwgrids/wwDBGrid.h"

#include <QFontMetrics>
#include <QHeaderView>

#include "platform/datagrid/GridHeaders.h"

namespace {

// Added to the characters' width when a width in characters becomes pixels, and taken off again on
// the way back; 10 characters at 7 pixels make 10*7+4 = 74 pixels.
constexpr int CellPadding = 4; // pixels beside the characters of a column

} // namespace

// ---------------------------------------------------------------------------
// Columns
// ---------------------------------------------------------------------------

TwwColumn::TwwColumn(TwwCustomDBGrid* grid, const QString& fieldName)
    : FGrid(grid)
    , FFieldName(fieldName)
{
}

// A title set on the column wins, even an empty one. Otherwise the bound field's label is used, or
// the field name while no field is bound.
QString TwwColumn::DisplayLabel() const
{
    if (FLabelSet)
        return FLabel;
    return FField ? FField->DisplayLabel() : FFieldName;
}

void TwwColumn::SetDisplayLabel(const QString& label)
{
    FLabel = label;
    FLabelSet = true;
    FGrid->ColumnChanged();
}

// A width set in pixels comes first and is turned back into whole characters: 74 pixels at 7 per
// character give (74-4)/7 = 10. The divisor is at least 1, so a zero character width cannot divide
// by zero. Without pixels it is the set character width, then the field's, then 10.
int TwwColumn::DisplayWidth() const
{
    if (FPixelWidth >= 0)
        return std::max(0, (FPixelWidth - CellPadding) / std::max(1, FGrid->CharWidth()));
    if (FDisplayWidth >= 0)
        return FDisplayWidth;
    return FField ? FField->DisplayWidth() : 10;
}

// Setting characters drops any pixel width, so ColumnPixelWidth computes from characters again; a
// negative width is stored as 0.
void TwwColumn::SetDisplayWidth(int width)
{
    FDisplayWidth = width < 0 ? 0 : width;
    FPixelWidth = -1;
    FGrid->ColumnChanged();
}

void TwwColumn::SetGroupName(const QString& group)
{
    FGroupName = group;
    FGrid->ColumnChanged();
}

// ---------------------------------------------------------------------------
// The grid
// ---------------------------------------------------------------------------

TwwCustomDBGrid::TwwCustomDBGrid(TComponent* AOwner)
    : TDataGridBase(AOwner)
    , FOptions { TwwDBGridOption::Titles, TwwDBGridOption::Indicator, TwwDBGridOption::ColumnResize,
                 TwwDBGridOption::ColLines, TwwDBGridOption::RowLines, TwwDBGridOption::Tabs,
                 TwwDBGridOption::ConfirmDelete, TwwDBGridOption::CancelOnExit }
{
}

// The grid owns its columns whether they were built from the data set or added, and deletes them.
TwwCustomDBGrid::~TwwCustomDBGrid()
{
    qDeleteAll(FColumns);
}

// The first column added discards the columns built from the data set, so the grid then shows only
// added ones. A field is bound only while the data set is open; GridFieldsChanged binds it later.
// A null title leaves the label unset, while an empty non-null title sets an empty one.
TwwColumn* TwwCustomDBGrid::AddColumn(const QString& fieldName, int displayWidth, const QString& title,
                                      const QString& group)
{
    if (!FOwnColumns) {
        qDeleteAll(FColumns);
        FColumns.clear();
        FOwnColumns = true;
    }
    auto* column = new TwwColumn(this, fieldName);
    column->FDisplayWidth = displayWidth;
    if (!title.isNull()) {
        column->FLabel = title;
        column->FLabelSet = true;
    }
    column->FGroupName = group;
    TDataSet* dataSet = DataSet();
    column->FField = dataSet && dataSet->Active() ? dataSet->FindField(fieldName) : nullptr;
    FColumns.append(column);
    LendLabelsToFields();
    ColumnsChanged();
    return column;
}

void TwwCustomDBGrid::ClearColumns()
{
    qDeleteAll(FColumns);
    FColumns.clear();
    FOwnColumns = false;
    GridFieldsChanged();
    ColumnsChanged();
}

// Falls back to looking the name up in the data set, so an unbound column still yields a field
// when the data set has one of that name.
TField* TwwCustomDBGrid::Fields(int index) const
{
    if (index < 0 || index >= FColumns.size())
        return nullptr;
    if (TField* field = FColumns.at(index)->Field())
        return field;
    TDataSet* dataSet = DataSet();
    return dataSet ? dataSet->FindField(FColumns.at(index)->FieldName()) : nullptr;
}

// Each item joins name, width in characters, title and an optional group with the delimiter; with
// ";;" a column Date 10 wide titled Date gives "Date;;10;;Date".
QStringList TwwCustomDBGrid::Selected() const
{
    const QString d = FIniAttributes.Delimiter();
    QStringList items;
    for (const TwwColumn* c : FColumns) {
        QString item = c->FieldName() + d + QString::number(c->DisplayWidth()) + d + c->DisplayLabel();
        if (!c->GroupName().isEmpty())
            item += d + c->GroupName();
        items.append(item);
    }
    return items;
}

// Items without a field name are skipped, and a missing or non-numeric width leaves the field's
// own width. Every other item goes through AddColumn, whose first call turns on own columns. An
// empty list returns the grid to the data set's columns.
void TwwCustomDBGrid::SetSelected(const QStringList& items)
{
    qDeleteAll(FColumns);
    FColumns.clear();
    FOwnColumns = false;
    const QString d = FIniAttributes.Delimiter();
    for (const QString& item : items) {
        const QStringList parts = item.split(d);
        if (parts.isEmpty() || parts.at(0).trimmed().isEmpty())
            continue;
        bool ok = false;
        const int width = parts.size() > 1 ? parts.at(1).toInt(&ok) : -1;
        AddColumn(parts.at(0).trimmed(), ok ? width : -1, parts.size() > 2 ? parts.at(2) : QString(),
                  parts.size() > 3 ? parts.at(3) : QString());
    }
    if (items.isEmpty())
        ClearColumns();
}

// Only the options that have a view setting reach the view; editing, confirm and the options from
// WordWrap on are only stored.
void TwwCustomDBGrid::SetOptions(TwwDBGridOptions options)
{
    FOptions = options;
    TViewOptions view;
    view.Titles = options.Contains(TwwDBGridOption::Titles);
    view.Indicator = options.Contains(TwwDBGridOption::Indicator);
    view.ColumnResize = options.Contains(TwwDBGridOption::ColumnResize);
    view.ColLines = options.Contains(TwwDBGridOption::ColLines);
    view.RowLines = options.Contains(TwwDBGridOption::RowLines);
    view.Tabs = options.Contains(TwwDBGridOption::Tabs);
    view.RowSelect = options.Contains(TwwDBGridOption::RowSelect);
    view.AlwaysShowSelection = options.Contains(TwwDBGridOption::AlwaysShowSelection);
    ApplyViewOptions(view);
}

void TwwCustomDBGrid::SetFixedCols(int value)
{
    FFixedCols = value < 0 ? 0 : value;
    View()->SetFixedColumns(FFixedCols);
}

int TwwCustomDBGrid::TitleLines() const
{
    return View()->TitleHeader()->TitleLines();
}

void TwwCustomDBGrid::SetTitleLines(int lines)
{
    View()->TitleHeader()->SetTitleLines(lines);
    // The title row's height comes from its size hint: the view lays out again.
    QMetaObject::invokeMethod(View(), "updateGeometries");
    ColumnChanged();
}

// Right and centre map to their Qt alignments; any other alignment maps to left.
void TwwCustomDBGrid::SetTitleAlignment(TAlignment alignment)
{
    FTitleAlignment = alignment;
    View()->TitleHeader()->SetTitleAlignment(alignment == taRightJustify ? Qt::AlignRight
                                             : alignment == taCenter     ? Qt::AlignHCenter
                                                                         : Qt::AlignLeft);
}

int TwwCustomDBGrid::ColCount() const
{
    return FieldCount() + (HasIndicator() ? 1 : 0);
}

// Index 0 is the indicator when it is shown, so data column n is cell column n+1.
int TwwCustomDBGrid::ColWidths(int index) const
{
    if (HasIndicator()) {
        if (index == 0)
            return TGridIndicator::IndicatorWidth;
        --index;
    }
    return ColumnPixelWidth(index);
}

void TwwCustomDBGrid::SetColWidths(int index, int width)
{
    if (HasIndicator()) {
        if (index == 0)
            return; // the indicator keeps its width
        --index;
    }
    if (index < 0 || index >= FColumns.size())
        return;
    // From now on the pixel width overrides the column's width in characters, including in
    // DisplayWidth.
    FColumns.at(index)->FPixelWidth = width < 0 ? 0 : width;
    ColumnChanged();
}

// Without a font, 7 pixels per character are assumed.
int TwwCustomDBGrid::CharWidth() const
{
    return Font() ? GridCharWidth(Font()->QtFont()) : 7;
}

TField* TwwCustomDBGrid::GridColumnField(int column) const
{
    return column >= 0 && column < FColumns.size() ? FColumns.at(column)->Field() : nullptr;
}

QString TwwCustomDBGrid::GridColumnTitle(int column) const
{
    return column >= 0 && column < FColumns.size() ? FColumns.at(column)->DisplayLabel() : QString();
}

QString TwwCustomDBGrid::GridColumnGroup(int column) const
{
    return column >= 0 && column < FColumns.size() ? FColumns.at(column)->GroupName() : QString();
}

// Without own columns, the list is rebuilt with one column per visible field of the open data set,
// or none when it is closed. With own columns, each column is only rebound by name (null when the
// data set is closed or lacks the field), and titles are lent again.
void TwwCustomDBGrid::GridFieldsChanged()
{
    TDataSet* dataSet = DataSet();
    const bool active = dataSet && dataSet->Active();
    if (!FOwnColumns) {
        qDeleteAll(FColumns);
        FColumns.clear();
        for (int i = 0; active && i < dataSet->FieldCount(); ++i)
            if (dataSet->Fields(i)->Visible()) {
                auto* column = new TwwColumn(this, dataSet->Fields(i)->FieldName());
                column->FField = dataSet->Fields(i);
                FColumns.append(column);
            }
        return;
    }
    for (TwwColumn* column : FColumns)
        column->FField = active ? dataSet->FindField(column->FieldName()) : nullptr;
    LendLabelsToFields();
}

void TwwCustomDBGrid::LendLabelsToFields()
{
    // Only the fields bound now are remembered: a data set reopened has new
    // fields.
    QHash<const TField*, QString> lent;
    for (const TwwColumn* column : std::as_const(FColumns)) {
        TField* field = column->FField;
        if (!field || !column->FLabelSet || column->FLabel.trimmed().isEmpty() || lent.contains(field))
            continue; // a field shown twice takes the first column's title
        const QString label =
            column->FGroupName.isEmpty() ? column->FLabel : column->FGroupName + QStringLiteral(": ") + column->FLabel;
        const QString own = field->DisplayLabel();
        const auto before = FLentLabels.constFind(field);
        // A field takes the lent title only while its label is still its field name or exactly the
        // title lent last time; a label changed since then stays.
        if (own != field->FieldName() && (before == FLentLabels.constEnd() || *before != own))
            continue;
        field->SetDisplayLabel(label);
        lent.insert(field, label);
    }
    // Replacing the map forgets fields that are no longer lent to, so their current labels count
    // as their own next time.
    FLentLabels = std::move(lent);
}

// Titles are lent even before a model exists; layout and repaint need the model. The header range
// spans all columns, and is 0 to 0 when there are none.
void TwwCustomDBGrid::ColumnChanged()
{
    LendLabelsToFields();
    if (!Model())
        return;
    LayoutColumns();
    emit Model()->headerDataChanged(Qt::Horizontal, 0, std::max(0, int(FColumns.size()) - 1));
    View()->horizontalHeader()->viewport()->update();
    View()->viewport()->update();
}

// An out-of-range column gets 64 pixels. Otherwise a pixel width wins, else characters times
// character width plus padding, 10*7+4 = 74.
int TwwCustomDBGrid::ColumnPixelWidth(int column) const
{
    if (column < 0 || column >= FColumns.size())
        return 64;
    const TwwColumn* c = FColumns.at(column);
    if (c->FPixelWidth >= 0)
        return c->FPixelWidth;
    return c->DisplayWidth() * CharWidth() + CellPadding;
}

// Records the user's width in pixels without going through ColumnChanged.
void TwwCustomDBGrid::ColumnResizedByUser(int column, int width)
{
    if (column >= 0 && column < FColumns.size())
        FColumns.at(column)->FPixelWidth = width;
}

void TwwCustomDBGrid::DefaultDrawDataCell(const QRect& rect, TField* field, TGridDrawState)
{
    DrawCellText(rect, field);
}

// The colour event can change the canvas font and brush before the default text is drawn; the
// owner-draw event runs after it and paints over that text.
void TwwCustomDBGrid::DrawCell(const QRect& rect, int, TField* field, TGridDrawState state)
{
    if (OnCalcCellColors)
        OnCalcCellColors(AsWidget(), field, state, state.testFlag(gdSelected), Canvas()->Font(), Canvas()->Brush());
    DefaultDrawDataCell(rect, field, state);
    if (OnDrawDataCell)
        OnDrawDataCell(AsWidget(), rect, field, state);
}

TwwDBGrid::TwwDBGrid(TComponent* AOwner)
    : TQtScrollControl<TDataGridView, TwwCustomDBGrid>(AOwner)
{
    InitGrid();
    // It scrolls sideways by whole columns, keeping its fixed columns.
    View()->SetScrollByColumns(true);
    // Passes the constructor's default options on to the view, which exists only after InitGrid.
    SetOptions(Options());
    resize(320, 120);
}
