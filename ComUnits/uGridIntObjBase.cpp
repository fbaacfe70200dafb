/*
 * Adapts a grid control to the IDBGrid interface that the grid-tools library works with. Attach
 * records the grid, its data source and its data set, then puts itself in front of the grid's
 * window procedure. Scroll messages are wrapped so that child controls on the grid are hidden
 * before the scroll and shown again after it, and the destructor puts the saved procedure back.
 * The setters raise the change events before they switch, the check-mark commands forward to the
 * library with the "RCHECK" field, and FitColumn gives one column the width the others leave.
 */
#include "ComUnits/uGridIntObjBase.h"

#include "platform/data/Fields.h"
#include "platform/data/OraQuery.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

namespace {
const char* const CheckFieldForLibrary = "RCHECK";
}

TGridIntObjBase::TGridIntObjBase(TComponent* AGrid)
    : TGridInterfaced(AGrid)
{
}

TGridIntObjBase::~TGridIntObjBase()
{
    if (FGridControl && FGridWidget)
        FGridControl->WindowProc = FOldWndMethod;
}

void TGridIntObjBase::Attach(TWinControl* Grid)
{
    // The adapter starts with one reference of its own, so a balanced _AddRef/_Release pair from
    // the library brings the count back to 1, not to 0.
    FIntRefCount = 1;
    FGridControl = Grid;
    FGridWidget = Grid->AsWidget();
    // The data source and data set are cached, so GetDataSource and GetDataSet still have an
    // answer after the grid loses its source.
    if (TDataSource* source = GridDataSource()) {
        FDataSource = source;
        if (TDataSet* dataSet = source->DataSet())
            FDataSet = dataSet;
    }
    FHiddenControls.clear();
    FBeforeScroll = TEvent<TGridIntObjBase*>::Bind(this, &TGridIntObjBase::HideChildControls);
    FAfterScroll = TEvent<TGridIntObjBase*>::Bind(this, &TGridIntObjBase::ShowChildControls);
    // The previous procedure is saved before it is replaced. NewWindowProc passes every non-scroll
    // message to it, and the destructor restores it.
    FOldWndMethod = Grid->WindowProc;
    Grid->WindowProc = TWndMethod::Bind(this, &TGridIntObjBase::WindowProcEntry);
}

bool TGridIntObjBase::QueryInterface(const QUuid& iid, void** obj)
{
    // Only IDBGrid and IInterface are served; any other iid gets a null pointer and false.
    if (iid == IDBGrid::IID || iid == IInterface::IID) {
        *obj = static_cast<IDBGrid*>(this);
        return true;
    }
    *obj = nullptr;
    return false;
}

int TGridIntObjBase::_AddRef()
{
    return ++FIntRefCount;
}

int TGridIntObjBase::_Release()
{
    const int count = --FIntRefCount;
    if (count == 0) {
        MessageBox(0, QStringLiteral("%1_Release: RefCount=%2").arg(GridName()).arg(count),
                   Application()->Title(), MB_OK);
        FreeOwned();
    }
    return count;
}

QString TGridIntObjBase::GridName() const
{
    return FGridControl ? FGridControl->Name() : QString();
}

void TGridIntObjBase::SetOnDrawCell(const TGridDrawCellEvent& Value)
{
    FOnDrawCell = Value;
    HookDrawCellEvent();
}

void TGridIntObjBase::SetOnCellClick(const TGridCellClickEvent& Value)
{
    FOnCellClick = Value;
    HookCellClickEvent();
}

void TGridIntObjBase::DispatchDrawCell(TCanvas* Canvas, TField* Field, QRect& Rect, TGridDrawState State,
                                       const std::function<void()>& DefaultDraw)
{
    if (!FOnDrawCell.Assigned())
        return;
    // A false result means the handler did not draw the cell, so DefaultDraw runs when one is
    // given. With no handler assigned, neither of them runs.
    if (!FOnDrawCell(FGridControl ? FGridControl->AsObject() : nullptr, Canvas, Field, Rect, State) && DefaultDraw)
        DefaultDraw();
}

void TGridIntObjBase::DispatchCellClick(TField* Field)
{
    if (FOnCellClick.Assigned())
        FOnCellClick(FGridControl ? FGridControl->AsObject() : nullptr, Field);
}

TKeyEvent TGridIntObjBase::GetOnKeyDown()
{
    return FGridControl->OnKeyDown;
}

void TGridIntObjBase::SetOnKeyDown(const TKeyEvent& Value)
{
    FGridControl->OnKeyDown = Value;
}

TDataSet* TGridIntObjBase::GetDataSet()
{
    if (TDataSource* source = GridDataSource())
        if (TDataSet* dataSet = source->DataSet())
            return dataSet;
    return FDataSet;
}

TDataSource* TGridIntObjBase::GetDataSource()
{
    if (TDataSource* source = GridDataSource())
        return source;
    return FDataSource;
}

void TGridIntObjBase::SetDataSource(TDataSource* Source)
{
    // The event sees the new source while the grid still has the old one, and fires only when the
    // two differ.
    if (FOnDataSourceChange.Assigned() && Source != GridDataSource())
        FOnDataSourceChange(this, Source);
    SetGridDataSource(Source);
    // Setting the data set afterwards keeps FDataSet and the source in step, and may raise
    // OnDataSetChange as well.
    SetDataSet(Source ? Source->DataSet() : nullptr);
}

void TGridIntObjBase::SetDataSet(TDataSet* DataSet)
{
    if (FOnDataSetChange.Assigned() && DataSet != FDataSet)
        FOnDataSetChange(this, DataSet);
    FDataSet = DataSet;
    if (TDataSource* source = GridDataSource())
        source->SetDataSet(DataSet);
}

TWndMethod TGridIntObjBase::GetWindowProc()
{
    return FGridControl->WindowProc;
}

void TGridIntObjBase::SetWindowProc(const TWndMethod& Value)
{
    FGridControl->WindowProc = Value;
}

void TGridIntObjBase::RunSelect(TSelectMode Mode)
{
    CallRunSelectGrid(this, Mode, QString::fromLatin1(CheckFieldForLibrary), true);
}

void TGridIntObjBase::RunSelectBy(TSelectMode Mode, const TSelectRowHandler& RowHandler,
                                  const TSelectAuxHandler& AuxHandler)
{
    // The walk uses the cached FDataSet, not GetDataSet, so it follows the last SetDataSet or
    // Attach.
    CallRunMySelect(FDataSet, Mode, RowHandler, AuxHandler, QString::fromLatin1(CheckFieldForLibrary), true);
}

void TGridIntObjBase::CheckAll() { RunSelect(smCheckAll); }
void TGridIntObjBase::UnCheckAll() { RunSelect(smUnCheckAll); }
void TGridIntObjBase::InvertCheck() { RunSelect(smInvertCheck); }

void TGridIntObjBase::CheckAllBy(const TSelectRowHandler& RowHandler, const TSelectAuxHandler& AuxHandler)
{
    RunSelectBy(smCheckAll, RowHandler, AuxHandler);
}

void TGridIntObjBase::UnCheckAllBy(const TSelectRowHandler& RowHandler, const TSelectAuxHandler& AuxHandler)
{
    RunSelectBy(smUnCheckAll, RowHandler, AuxHandler);
}

void TGridIntObjBase::InvertCheckBy(const TSelectRowHandler& RowHandler, const TSelectAuxHandler& AuxHandler)
{
    RunSelectBy(smInvertCheck, RowHandler, AuxHandler);
}

void TGridIntObjBase::FitLastColumn(int MinWidth)
{
    // With no columns the index is -1, and FitColumn returns at once.
    FitColumn(FitColumnCount() - 1, MinWidth);
}

void TGridIntObjBase::FitColumn(int Index, int MinWidth)
{
    const int count = FitColumnCount();
    if (Index < 0 || Index >= count)
        return;
    // Worked example: with client width 500, FitExtraWidth 20 and three columns whose other two
    // are 100 and 150 wide, the room is 500 - 20 - 3 - 1 - 250 = 226 for the fitted column.
    int room = FGridControl->ClientWidth() - FitExtraWidth() - count - 1;
    for (int i = 0; i < count; ++i)
        if (i != Index)
            room -= FitColumnWidth(i);
    // A room below either minimum leaves the column as it is rather than shrinking it.
    if (room >= MinWidth && room >= MinFitColumnWidth)
        SetFitColumnWidth(Index, room);
}

void TGridIntObjBase::NewWindowProc(TMessage& Message)
{
    if (IsScrollMessage(Message))
        ProtectedScroll(Message);
    else
        FOldWndMethod(Message);
}

void TGridIntObjBase::ProtectedScroll(TMessage& Message)
{
    FBeforeScroll(this);
    try {
        FOldWndMethod(Message);
    } catch (...) {
        // A failing scroll must not leave the child controls hidden.
        FAfterScroll(this);
        throw;
    }
    FAfterScroll(this);
}

void TGridIntObjBase::HideChildControls(TGridIntObjBase* /*Sender*/)
{
    for (int i = 0; i < FGridControl->ControlCount(); ++i) {
        TControl* child = FGridControl->Controls(i);
        // Only controls that are visible now are hidden and recorded, so ones that were already
        // hidden stay hidden after the scroll.
        if (child->Visible()) {
            child->SetVisible(false);
            FHiddenControls.append(child->AsWidget());
        }
    }
}

void TGridIntObjBase::ShowChildControls(TGridIntObjBase* /*Sender*/)
{
    // The list is copied and cleared first, so a hide that runs while controls are being shown
    // starts a new list instead of changing the one being walked. QPointer drops widgets destroyed
    // in between.
    const QList<QPointer<QWidget>> hidden = FHiddenControls;
    FHiddenControls.clear();
    for (const QPointer<QWidget>& widget : hidden)
        if (widget)
            if (TControl* control = ControlOf(widget))
                control->SetVisible(true);
}

bool TGridIntObjBase::HasField(TDataSet* DataSet, const QString& Name, bool Visible)
{
    if (!DataSet)
        return false;
    // With Visible true the found field must also be visible; with false any found field counts.
    if (TField* field = DataSet->FindField(Name))
        return !Visible || field->Visible();
    // When no field is found, an Oracle data set whose fields are not created yet is asked for its
    // field names, and any exception counts as not found.
    auto* oracle = dynamic_cast<TOraDataSet*>(DataSet);
    if (!oracle || oracle->FieldCount() > 0)
        return false;
    // Only a session that is already connected is asked: describing must not
    // be what connects a form's placeholder session.
    TOraSession* session = oracle->UsedSession();
    if (!session || !session->Connected())
        return false;
    try {
        return oracle->GetFieldNames().contains(Name, Qt::CaseInsensitive);
    } catch (const std::exception&) {
        return false;
    }
}
