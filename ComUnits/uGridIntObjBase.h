#pragma once
// What the two grid adapters (standard grid, richer grid) do alike, written
// once: the adapter's own reference count, the check-field name, the stored
// callbacks and their dispatchers, the data-source and data-set rules with
// their change callbacks, the window procedure hook with the scroll
// protection (the grid's child controls are hidden while one scroll message
// is handled and shown again afterwards), the check-mark operations that go
// to the grid-tools library, the FitColumn arithmetic, and construction and
// destruction.
//
// An adapter derives from this class, casts the grid to its own grid class
// (CastGrid) and calls Attach in its constructor; it supplies what depends on
// its grid through the protected virtual operations below and implements the
// remaining IDBGrid operations (columns, options, font, check rules, resize).
#include <QList>
#include <QPointer>
#include <QWidget>

#include "ComUnits/DBGridInterface.h"
#include "ComUnits/uComFormLibInt.h"
#include "platform/data/DataSource.h"

class TGridIntObjBase : public TGridInterfaced, public IDBGrid {
public:
    ~TGridIntObjBase() override;

    // --- IInterface: the adapter's own count, 1 after construction (the
    // owning list's reference). Reaching 0 shows "<grid name>_Release:
    // RefCount=0" and frees the adapter.
    bool QueryInterface(const QUuid& iid, void** obj) override;
    int _AddRef() override;
    int _Release() override;
    int IntRefCount() const { return FIntRefCount; }

    // --- IDBGrid operations that are the same for every grid
    TGridDrawCellEvent GetOnDrawCell() override { return FOnDrawCell; }
    void SetOnDrawCell(const TGridDrawCellEvent& Value) override;
    TGridCellClickEvent GetOnCellClick() override { return FOnCellClick; }
    void SetOnCellClick(const TGridCellClickEvent& Value) override;
    TKeyEvent GetOnKeyDown() override;
    void SetOnKeyDown(const TKeyEvent& Value) override;
    TDataSet* GetDataSet() override;
    TWinControl* GetGrid() override { return FGridControl; }
    QString GetCheckFieldName() override { return FCheckFieldName; }
    void SetCheckFieldName(const QString& Value) override { FCheckFieldName = Value; }
    void CheckAll() override;
    void UnCheckAll() override;
    void InvertCheck() override;
    void CheckAllBy(const TSelectRowHandler& RowHandler, const TSelectAuxHandler& AuxHandler) override;
    void UnCheckAllBy(const TSelectRowHandler& RowHandler, const TSelectAuxHandler& AuxHandler) override;
    void InvertCheckBy(const TSelectRowHandler& RowHandler, const TSelectAuxHandler& AuxHandler) override;
    TDataSource* GetDataSource() override;
    void SetDataSource(TDataSource* Source) override;
    void SetDataSet(TDataSet* DataSet) override;
    TWndMethod GetWindowProc() override;
    void SetWindowProc(const TWndMethod& Value) override;
    TGridDataSetChangeEvent GetOnDataSetChange() override { return FOnDataSetChange; }
    void SetOnDataSetChange(const TGridDataSetChangeEvent& Value) override { FOnDataSetChange = Value; }
    TGridDataSourceChangeEvent GetOnDataSourceChange() override { return FOnDataSourceChange; }
    void SetOnDataSourceChange(const TGridDataSourceChangeEvent& Value) override { FOnDataSourceChange = Value; }
    void FitLastColumn(int MinWidth) override;
    void FitColumn(int Index, int MinWidth) override;

    // The window procedure the adapter passes messages on to (the grid's
    // procedure when the adapter was made).
    TWndMethod OldWndMethod() const { return FOldWndMethod; }

protected:
    explicit TGridIntObjBase(TComponent* AGrid);

    // The grid as the adapter's grid class; an object of another class (or
    // none) raises EInvalidCast.
    template <class G>
    static G* CastGrid(TComponent* AGrid)
    {
        auto* grid = dynamic_cast<G*>(AGrid);
        if (!grid)
            throw EInvalidCast(QStringLiteral("Invalid class typecast"));
        return grid;
    }

    // Construction after the cast: count 1, the grid's data source and its
    // data set remembered, the scroll handlers set, the grid's window
    // procedure kept and replaced by NewWindowProc. Call once, from the
    // adapter's constructor body (the virtual operations below are then the
    // adapter's own).
    void Attach(TWinControl* Grid);

    // --- what depends on the grid
    // The grid's data source, and setting it.
    virtual TDataSource* GridDataSource() = 0;
    virtual void SetGridDataSource(TDataSource* Source) = 0;
    // Put the adapter's dispatcher on the grid's cell-drawing / click event
    // when that event is empty (DispatchDrawCell, DispatchCellClick).
    virtual void HookDrawCellEvent() = 0;
    virtual void HookCellClickEvent() = 0;
    // The columns FitColumn works on, their widths in pixels, and the width
    // taken by anything else in the row (an indicator not among the columns).
    virtual int FitColumnCount() = 0;
    virtual int FitColumnWidth(int Index) = 0;
    virtual void SetFitColumnWidth(int Index, int Width) = 0;
    virtual int FitExtraWidth() { return 0; }

    // The grid's window procedure while the adapter lives. By default every
    // WM_HSCROLL and WM_VSCROLL is protected (ProtectedScroll) and every
    // other message goes to OldWndMethod unchanged.
    virtual void NewWindowProc(TMessage& Message);
    // Hides the visible child controls, passes the message on, shows them.
    void ProtectedScroll(TMessage& Message);
    static bool IsScrollMessage(const TMessage& Message)
    {
        return Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL;
    }

    // The draw dispatcher: nothing without a draw callback; otherwise the
    // callback, and DefaultDraw when it did not draw the cell.
    void DispatchDrawCell(TCanvas* Canvas, TField* Field, QRect& Rect, TGridDrawState State,
                          const std::function<void()>& DefaultDraw);
    // The click dispatcher: the click callback with the grid and Field.
    void DispatchCellClick(TField* Field);

    // Before and after one scroll message; called with the adapter.
    void HideChildControls(TGridIntObjBase* Sender);
    void ShowChildControls(TGridIntObjBase* Sender);

    // Whether DataSet has the field Name (visible, when Visible is asked for).
    // A closed Oracle data set without fields of its own answers from the
    // columns its statement describes, as persistent fields would: the form
    // sets its grids up before their queries open. A statement that cannot
    // be described, or one whose session is not connected, has no such field.
    static bool HasField(TDataSet* DataSet, const QString& Name, bool Visible);

    // The grid's component name (messages).
    QString GridName() const;

    int FIntRefCount = 0;
    QString FCheckFieldName;
    TGridDrawCellEvent FOnDrawCell;
    TGridCellClickEvent FOnCellClick;
    TWndMethod FOldWndMethod;
    TEvent<TGridIntObjBase*> FBeforeScroll;
    TEvent<TGridIntObjBase*> FAfterScroll;
    TGridDataSetChangeEvent FOnDataSetChange;
    TGridDataSourceChangeEvent FOnDataSourceChange;
    // Child controls hidden for one scroll message; a control freed meanwhile
    // drops out.
    QList<QPointer<QWidget>> FHiddenControls;
    // Not owned; a data set or source freed elsewhere reads as null.
    QPointer<TDataSet> FDataSet;
    QPointer<TDataSource> FDataSource;

private:
    void RunSelect(TSelectMode Mode);
    void RunSelectBy(TSelectMode Mode, const TSelectRowHandler& RowHandler, const TSelectAuxHandler& AuxHandler);
    void WindowProcEntry(TMessage& Message) { NewWindowProc(Message); }

    TWinControl* FGridControl = nullptr;
    // The grid's widget: the window procedure is given back only while the
    // grid still exists.
    QPointer<QWidget> FGridWidget;
};
