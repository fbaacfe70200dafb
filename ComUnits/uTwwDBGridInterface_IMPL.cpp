/*
 * Adapts a TwwDBGrid to the shared grid interface by forwarding each query to the grid's own API.
 * The grid's displayed fields stand for the columns. The constructor casts and attaches the grid,
 * and every method after it works on FGrid. Drawing and clicking reach the base class only through
 * the OnDrawDataCell and OnMouseDown handlers that the two hook methods install. Check marks are
 * read and written through the data set of GetDataSet and the field named FCheckFieldName.
 */
#include "ComUnits/uTwwDBGridInterface_IMPL.h"

#include "platform/rtl/Exceptions.h"

TwwDBGridIntObj::TwwDBGridIntObj(TComponent* AGrid)
    : TGridIntObjBase(AGrid)
    , FGrid(CastGrid<TwwDBGrid>(AGrid))
{
    // Attach runs only after FGrid is set, so anything it calls back through the overrides already
    // sees the cast grid.
    Attach(FGrid);
}

int TwwDBGridIntObj::GetColCount()
{
    // Column indexes here and in GetColField and GetColVisible count the grid's displayed fields.
    return FGrid->FieldCount();
}

QString TwwDBGridIntObj::GetColTitle(int Index)
{
    return FGrid->Columns(Index)->DisplayLabel();
}

int TwwDBGridIntObj::GetColWidth(int Index)
{
    return FGrid->Columns(Index)->DisplayWidth();
}

TField* TwwDBGridIntObj::GetColField(int Index)
{
    return FGrid->Fields(Index);
}

TDBGridOptions TwwDBGridIntObj::GetOptions()
{
    quint16 bits = 0;
    const TwwDBGridOptions options = FGrid->Options();
    // Copies ordinals 0 to 14 one for one into bits. For example, a grid set with options of
    // ordinals 0 and 3 gives bits 0b1001, which is 9.
    for (int i = 0; i <= 14; ++i)
        if (options.ContainsOrdinal(i))
            bits = quint16(bits | (1u << i));
    return TDBGridOptions::FromBits(bits);
}

void TwwDBGridIntObj::SetOptions(TDBGridOptions)
{
}

TFont* TwwDBGridIntObj::GetFont()
{
    return FGrid->Font();
}

bool TwwDBGridIntObj::GetIsNeedCheck()
{
    TDataSet* dataSet = GetDataSet();
    Assert(dataSet != nullptr,
           QStringLiteral("TwwDBGridIntObj.GetIsNeedCheck: Not set DataSet for main Grid=\"%1\"").arg(GridName()),
           QStringLiteral("ComUnits\\uTwwDBGridInterface_IMPL"));
    return HasField(dataSet, FCheckFieldName, false);
}

bool TwwDBGridIntObj::GetRowChecked()
{
    TDataSet* dataSet = GetDataSet();
    if (!dataSet)
        return false;
    // The mark is read in the field's own type: text counts only when it is exactly "+", an
    // integer only when it is non-null and 1, and any other type gives false.
    TField* field = dataSet->FieldByName(FCheckFieldName);
    const TFieldType type = field->DataType();
    if (IsStringFieldType(type))
        return field->AsString() == QLatin1String("+");
    if (IsIntegerFieldType(type))
        return !field->IsNull() && field->AsInteger() == 1;
    if (type == ftBoolean)
        return field->AsBoolean();
    return false;
}

bool TwwDBGridIntObj::GetColVisible(int Index)
{
    TField* field = FGrid->Fields(Index);
    return field && field->Visible();
}

void TwwDBGridIntObj::SetRowChecked(bool Value)
{
    TDataSet* dataSet = GetDataSet();
    if (!dataSet)
        return;
    TField* field = dataSet->FieldByName(FCheckFieldName);
    dataSet->DisableControls();
    try {
        // The data set is put into edit and posted only when it was not already editing or
        // inserting. An edit the caller has open is left for the caller to post.
        const bool opened = dataSet->State() != dsEdit && dataSet->State() != dsInsert;
        if (opened)
            dataSet->Edit();
        field->SetAsString(Value ? QStringLiteral("+") : QStringLiteral("-"));
        if (opened)
            dataSet->Post();
    } catch (...) {
        dataSet->EnableControls();
        throw;
    }
    dataSet->EnableControls();
}

TNotifyEvent TwwDBGridIntObj::GetOnResize()
{
    return FGrid->OnResize;
}

void TwwDBGridIntObj::SetOnResize(const TNotifyEvent& Value)
{
    FGrid->OnResize = Value;
}

TDataSource* TwwDBGridIntObj::GridDataSource()
{
    return FGrid->DataSource();
}

void TwwDBGridIntObj::SetGridDataSource(TDataSource* Source)
{
    FGrid->SetDataSource(Source);
}

void TwwDBGridIntObj::HookDrawCellEvent()
{
    // A handler already on the grid stays in place, and the base class's cell drawing is then
    // never reached for this grid.
    if (!FGrid->OnDrawDataCell.Assigned())
        FGrid->OnDrawDataCell = TwwDrawDataCellEvent::Bind(this, &TwwDBGridIntObj::DrawDataCell);
}

void TwwDBGridIntObj::HookCellClickEvent()
{
    if (!FGrid->OnMouseDown.Assigned())
        FGrid->OnMouseDown = TMouseEvent::Bind(this, &TwwDBGridIntObj::MouseDown);
}

void TwwDBGridIntObj::DrawDataCell(QObject*, const QRect& Rect, TField* Field, TGridDrawState State)
{
    QRect rect = Rect;
    // The default drawing captures rect by reference, so it uses whatever rectangle
    // DispatchDrawCell has left in it.
    DispatchDrawCell(FGrid->Canvas(), Field, rect, State, [&] { FGrid->DefaultDrawDataCell(rect, Field, State); });
}

void TwwDBGridIntObj::MouseDown(QObject*, TMouseButton, TShiftState, int, int)
{
    // Button, keys and position are ignored. A press counts as a click only when the grid has a
    // selected field and a click handler is set.
    TField* field = FGrid->SelectedField();
    if (field && FOnCellClick.Assigned())
        DispatchCellClick(field);
}

int TwwDBGridIntObj::FitColumnCount()
{
    return FGrid->ColCount();
}

int TwwDBGridIntObj::FitColumnWidth(int Index)
{
    return FGrid->ColWidths(Index);
}

void TwwDBGridIntObj::SetFitColumnWidth(int Index, int Width)
{
    FGrid->SetColWidths(Index, Width);
}
