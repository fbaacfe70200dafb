/*
 * Implements the data grid's columns and the grid that shows them. TDBGridColumns starts in
 * csDefault, where GridFieldsChanged rebuilds one column per visible field of the open data set.
 * The first Add switches it to csCustomized; from then on columns keep their field names and are
 * only rebound to fields. Column and title setters report to the grid through ColumnChanged, which
 * lays the columns out again and refreshes the headers.
 */
#include "platform/dbgrids/DBGrids.h"

#include <QFontMetrics>
#include <QHeaderView>

#include "platform/datagrid/GridHeaders.h"

// ---------------------------------------------------------------------------
// Columns
// ---------------------------------------------------------------------------

QString TColumnTitle::Caption() const
{
    // An explicit caption wins, then the field's display label, then the field name when the
    // column is unbound.
    if (FCaptionSet)
        return FCaption;
    const TField* field = FColumn ? FColumn->Field() : nullptr;
    if (field)
        return field->DisplayLabel();
    return FColumn ? FColumn->FieldName() : QString();
}

void TColumnTitle::SetCaption(const QString& caption)
{
    FCaption = caption;
    FCaptionSet = true;
    if (FColumn)
        FColumn->Grid()->ColumnChanged(FColumn);
}

TColumn::TColumn(TCustomDBGrid* grid, int index)
    : FGrid(grid)
    , FIndex(index)
{
    FTitle.FColumn = this;
}

void TColumn::SetFieldName(const QString& name)
{
    FFieldName = name;
    TDataSet* dataSet = FGrid->DataSet();
    // The field is looked up only in an open data set; otherwise the column stays unbound until it
    // is rebound.
    FField = dataSet && dataSet->Active() ? dataSet->FindField(name) : nullptr;
    FGrid->ColumnChanged(this);
}

int TColumn::Width() const
{
    if (FWidth >= 0)
        return FWidth;
    // With no explicit width: the field's display width in characters times the grid's character
    // width plus 4, e.g. 10 * 7 + 4 = 74; an unbound column gets 64.
    if (FField)
        return FField->DisplayWidth() * FGrid->CharWidth() + 4;
    return 64;
}

void TColumn::SetWidth(int width)
{
    // A negative width is stored as 0, an explicit width of zero pixels.
    FWidth = width < 0 ? 0 : width;
    FGrid->ColumnChanged(this);
}

void TColumn::SetVisible(bool visible)
{
    FVisible = visible;
    FGrid->ColumnChanged(this);
}

TDBGridColumns::~TDBGridColumns()
{
    qDeleteAll(FItems);
}

TColumn* TDBGridColumns::Add()
{
    // The first Add on automatic columns discards them, so customized columns start from an empty
    // list.
    if (FState == csDefault) {
        qDeleteAll(FItems);
        FItems.clear();
        FState = csCustomized;
    }
    auto* column = new TColumn(FGrid, int(FItems.size()));
    FItems.append(column);
    FGrid->ColumnsChanged();
    return column;
}

void TDBGridColumns::Clear()
{
    qDeleteAll(FItems);
    FItems.clear();
    // Back in csDefault, the columns are rebuilt from the data set's fields before the grid learns
    // of the new set.
    FState = csDefault;
    FGrid->GridFieldsChanged();
    FGrid->ColumnsChanged();
}

void TDBGridColumns::Rebuild(const QList<TField*>& fields)
{
    qDeleteAll(FItems);
    FItems.clear();
    for (TField* field : fields) {
        auto* column = new TColumn(FGrid, int(FItems.size()));
        // Fields are set directly rather than through SetFieldName, so building the list sends no
        // ColumnChanged per column; callers notify afterwards.
        column->FFieldName = field->FieldName();
        column->FField = field;
        FItems.append(column);
    }
}

// ---------------------------------------------------------------------------
// The grid
// ---------------------------------------------------------------------------

TCustomDBGrid::TCustomDBGrid(TComponent* AOwner)
    : TDataGridBase(AOwner)
    , FColumns(this)
    , FOptions { dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete,
                 dgCancelOnExit }
{
}

TCustomDBGrid::~TCustomDBGrid() = default;

void TCustomDBGrid::SetOptions(TDBGridOptions options)
{
    FOptions = options;
    // Only display options reach the view; dgEditing, dgConfirmDelete and dgCancelOnExit stay in
    // FOptions alone.
    TViewOptions view;
    view.Titles = options.Contains(dgTitles);
    view.Indicator = options.Contains(dgIndicator);
    view.ColumnResize = options.Contains(dgColumnResize);
    view.ColLines = options.Contains(dgColLines);
    view.RowLines = options.Contains(dgRowLines);
    view.Tabs = options.Contains(dgTabs);
    view.RowSelect = options.Contains(dgRowSelect);
    view.AlwaysShowSelection = options.Contains(dgAlwaysShowSelection);
    ApplyViewOptions(view);
}

int TCustomDBGrid::IndicatorWidth() const
{
    return TGridIndicator::IndicatorWidth;
}

int TCustomDBGrid::CharWidth() const
{
    // Without a font, a character is taken as 7 pixels wide.
    return Font() ? GridCharWidth(Font()->QtFont()) : 7;
}

TField* TCustomDBGrid::GridColumnField(int column) const
{
    return column >= 0 && column < FColumns.Count() ? FColumns[column]->Field() : nullptr;
}

QString TCustomDBGrid::GridColumnTitle(int column) const
{
    return column >= 0 && column < FColumns.Count() ? FColumns[column]->Title()->Caption() : QString();
}

void TCustomDBGrid::GridFieldsChanged()
{
    TDataSet* dataSet = DataSet();
    const bool active = dataSet && dataSet->Active();
    if (FColumns.State() == csDefault) {
        QList<TField*> fields;
        for (int i = 0; active && i < dataSet->FieldCount(); ++i)
            if (dataSet->Fields(i)->Visible())
                fields.append(dataSet->Fields(i));
        FColumns.Rebuild(fields);
    } else {
        BindColumns();
    }
}

void TCustomDBGrid::BindColumns()
{
    TDataSet* dataSet = DataSet();
    const bool active = dataSet && dataSet->Active();
    for (TColumn* column : FColumns.FItems)
        column->FField = active ? dataSet->FindField(column->FieldName()) : nullptr;
}

void TCustomDBGrid::ColumnChanged(TColumn*)
{
    // Before the grid has a model, a change only updates the column itself.
    if (!Model())
        return;
    LayoutColumns();
    // std::max keeps the range valid with no columns, giving 0 to 0.
    emit Model()->headerDataChanged(Qt::Horizontal, 0, std::max(0, FColumns.Count() - 1));
    View()->viewport()->update();
}

bool TCustomDBGrid::ColumnShown(int column) const
{
    return column >= 0 && column < FColumns.Count() && FColumns[column]->Visible();
}

int TCustomDBGrid::ColumnPixelWidth(int column) const
{
    return column >= 0 && column < FColumns.Count() ? FColumns[column]->Width() : 64;
}

void TCustomDBGrid::ColumnResizedByUser(int column, int width)
{
    // The dragged width is stored without ColumnChanged, so no relayout or header update follows.
    if (column >= 0 && column < FColumns.Count())
        FColumns[column]->FWidth = width;
}

void TCustomDBGrid::DefaultDrawColumnCell(const QRect& rect, int, TColumn* column, TGridDrawState)
{
    DrawCellText(rect, column ? column->Field() : nullptr);
}

void TCustomDBGrid::DrawCell(const QRect& rect, int column, TField*, TGridDrawState state)
{
    TColumn* col = column < FColumns.Count() ? FColumns[column] : nullptr;
    // Default drawing and OnDrawColumnCell can both run, the handler after the default text.
    if (FDefaultDrawing)
        DefaultDrawColumnCell(rect, column, col, state);
    if (OnDrawColumnCell)
        OnDrawColumnCell(AsWidget(), rect, column, col, state);
}

void TCustomDBGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TDataGridBase::MouseUp(button, shift, x, y);
    if (button != mbLeft || !OnCellClick)
        return;
    TDataGridView* view = View();
    // The mouse position is in view coordinates and is mapped to the viewport before the cell is
    // looked up.
    const QModelIndex index = view->indexAt(view->viewport()->mapFrom(view, QPoint(x, y)));
    if (index.isValid() && index.column() < FColumns.Count())
        OnCellClick(FColumns[index.column()]);
}

TDBGrid::TDBGrid(TComponent* AOwner)
    : TQtScrollControl<TDataGridView, TCustomDBGrid>(AOwner)
{
    InitGrid();
    // Passes the default options through SetOptions so the view starts with them applied.
    SetOptions(Options());
    resize(320, 120);
}
