/*
 * Adapts the standard data grid to IDBGrid on top of TGridIntObjBase. The constructor casts the
 * component to TDBGrid, which throws for any other class, and then calls Attach. Column, option,
 * font, resize and check-row operations read or write the grid and its data set directly. The
 * operations the base needs map onto the grid's columns, data source and indicator. Draw and click
 * events are routed to the base dispatchers only when the form left them empty, and scroll
 * messages other than the end of a scroll are protected.
 */
#include "ComUnits/uTDBGridInterface_IMPL.h"

#include "ComUnits/uComFunctions.h"
#include "platform/rtl/Exceptions.h"

TDBGridIntObj::TDBGridIntObj(TComponent* AGrid)
    : TGridIntObjBase(AGrid)
    , FGrid(CastGrid<TDBGrid>(AGrid))
{
    Attach(FGrid);
}

int TDBGridIntObj::GetColCount()
{
    return FGrid->Columns()->Count();
}

QString TDBGridIntObj::GetColTitle(int Index)
{
    return FGrid->Columns()->Items(Index)->Title()->Caption();
}

int TDBGridIntObj::GetColWidth(int Index)
{
    return FGrid->Columns()->Items(Index)->Width();
}

TField* TDBGridIntObj::GetColField(int Index)
{
    TDataSet* dataSet = GetDataSet();
    if (!dataSet)
        return nullptr;
    TColumn* column = FGrid->Columns()->Items(Index);
    // An open data set answers through the column's own field; a closed one is searched by the
    // column's field name, which gives null when no such field exists.
    if (dataSet->Active())
        return column->Field();
    return dataSet->FindField(column->FieldName());
}

TDBGridOptions TDBGridIntObj::GetOptions()
{
    return FGrid->Options();
}

void TDBGridIntObj::SetOptions(TDBGridOptions Value)
{
    FGrid->SetOptions(Value);
}

TFont* TDBGridIntObj::GetFont()
{
    return FGrid->Font();
}

bool TDBGridIntObj::GetIsNeedCheck()
{
    // Only a visible check field counts, so a hidden one turns row checking off.
    return HasField(GetDataSet(), FCheckFieldName, true);
}

bool TDBGridIntObj::GetRowChecked()
{
    TDataSet* dataSet = GetDataSet();
    if (!dataSet)
        return false;
    return GetCheckFldValue(dataSet->FieldByName(FCheckFieldName));
}

bool TDBGridIntObj::GetColVisible(int Index)
{
    return FGrid->Columns()->Items(Index)->Visible();
}

void TDBGridIntObj::SetRowChecked(bool Value)
{
    TDataSet* dataSet = GetDataSet();
    if (!dataSet)
        return;
    TField* field = dataSet->FieldByName(FCheckFieldName);
    // Edit and Post run only when the data set is not already editing or inserting, so a row
    // already in edit stays in edit for whoever opened it.
    const bool opened = dataSet->State() != dsEdit && dataSet->State() != dsInsert;
    if (opened)
        dataSet->Edit();
    SetCheckFldValue(field, Value);
    if (opened)
        dataSet->Post();
}

TNotifyEvent TDBGridIntObj::GetOnResize()
{
    return FGrid->OnResize;
}

void TDBGridIntObj::SetOnResize(const TNotifyEvent& Value)
{
    FGrid->OnResize = Value;
}

TDataSource* TDBGridIntObj::GridDataSource()
{
    return FGrid->DataSource();
}

void TDBGridIntObj::SetGridDataSource(TDataSource* Source)
{
    FGrid->SetDataSource(Source);
}

void TDBGridIntObj::HookDrawCellEvent()
{
    if (!FGrid->OnDrawColumnCell.Assigned())
        FGrid->OnDrawColumnCell = TDrawColumnCellEvent::Bind(this, &TDBGridIntObj::DrawColumnCell);
}

void TDBGridIntObj::HookCellClickEvent()
{
    if (!FGrid->OnCellClick.Assigned())
        FGrid->OnCellClick = TDBGridClickEvent::Bind(this, &TDBGridIntObj::CellClick);
}

void TDBGridIntObj::DrawColumnCell(QObject*, const QRect& Rect, int DataCol, TColumn* Column, TGridDrawState State)
{
    // A writable copy of the rectangle: the dispatcher takes it by reference and the default-draw
    // lambda reads the same copy, so a callback that changes it also moves the default drawing.
    QRect rect = Rect;
    DispatchDrawCell(FGrid->Canvas(), Column ? Column->Field() : nullptr, rect, State,
                     [&] { FGrid->DefaultDrawColumnCell(rect, DataCol, Column, State); });
}

void TDBGridIntObj::CellClick(TColumn* Column)
{
    // A click outside any column passes a null field.
    DispatchCellClick(Column ? Column->Field() : nullptr);
}

int TDBGridIntObj::FitColumnCount()
{
    return FGrid->Columns()->Count();
}

int TDBGridIntObj::FitColumnWidth(int Index)
{
    return FGrid->Columns()->Items(Index)->Width();
}

void TDBGridIntObj::SetFitColumnWidth(int Index, int Width)
{
    FGrid->Columns()->Items(Index)->SetWidth(Width);
}

int TDBGridIntObj::FitExtraWidth()
{
    // The indicator is not among the Columns, so its width is reported as extra, and only while
    // dgIndicator is in the options.
    return FGrid->Options().Contains(dgIndicator) ? FGrid->IndicatorWidth() : 0;
}

void TDBGridIntObj::NewWindowProc(TMessage& Message)
{
    // The end of a scroll is passed on unprotected.
    if (IsScrollMessage(Message) && Message.WParam != SB_ENDSCROLL) {
        ProtectedScroll(Message);
        return;
    }
    // Every message that is not protected needs the grid's earlier procedure; without it the
    // assertion stops the call.
    Assert(FOldWndMethod.Assigned(), QStringLiteral("DBGridIntObj.NewWindowProc: FOldWndMethod = nil!!!"),
           QStringLiteral("ComUnits\\uTDBGridInterface_IMPL"));
    FOldWndMethod(Message);
}
