#pragma once
// One interface over every kind of data grid. The form framework does all it
// does to a grid (check marks, find, sort, filter, reports, column settings,
// cell painting, keys and clicks) through IDBGrid, which an adapter object
// implements over one concrete grid; the form keeps its adapters in a
// TDBIntList and finds the adapter of a control there.
//
// The grid-tools library GridDesk.dll receives IDBGrid pointers (RunSelectGrid)
// and calls them through the virtual table, so the identifier and the order
// of the 40 operations below are shared with that library: never reorder,
// insert or remove an operation. Append nothing either; a new need is a new
// interface.
//
// This unit names no concrete grid class: the adapters (one per grid family)
// live in units of their own and share their common mechanics through
// TGridIntObjBase (uGridIntObjBase.h).
#include <QRect>
#include <QString>
#include <functional>

#include "ComUnits/uGridDeskAbi.h"
#include "platform/rtl/Method.h"
#include "platform/rtl/ObjectList.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/GridTypes.h"
#include "platform/vcl/Interfaces.h"
#include "platform/windows/Messages.h"

class TDataSet;
class TDataSource;
class TField;

// Draws a cell: Sender the grid control, Canvas the grid's canvas, Field the
// field of the cell (may be null), Rect the cell (the callback may change
// it), State how the cell is drawn. True: the callback has drawn the cell
// itself; false: the grid draws it in its default way.
using TGridDrawCellEvent = TMethodRef<bool(QObject* Sender, TCanvas* Canvas, TField* Field, QRect& Rect,
                                          TGridDrawState State)>;
// A click on a cell: Sender the grid control, Field the field of the cell.
using TGridCellClickEvent = TEvent<QObject* /*Sender*/, TField* /*Field*/>;
// The adapter's data set is about to become NewDataSet (may be null).
using TGridDataSetChangeEvent = TEvent<IDBGrid* /*Grid*/, TDataSet* /*NewDataSet*/>;
// The grid's data source is about to become NewSource (may be null).
using TGridDataSourceChangeEvent = TEvent<IDBGrid* /*Grid*/, TDataSource* /*NewSource*/>;

// Column indexes are 0-based positions among the grid's columns as each
// adapter counts them (its unit says how); an index outside them is a
// programming error: the grid's own index error or an undefined answer.
class IDBGrid : public IInterface {
public:
    ZEL_INTERFACE_ID("{45E61263-A5C6-461C-B10A-6C1CF8961E1E}")

    // 1. Number of columns the grid shows.
    virtual int GetColCount() = 0;
    // 2. Title text of column Index. Pre: 0 <= Index < GetColCount().
    virtual QString GetColTitle(int Index) = 0;
    // 3. Width of column Index in the grid's unit (pixels for the standard
    // grid, characters for the richer one). Pre: 0 <= Index < GetColCount().
    virtual int GetColWidth(int Index) = 0;
    // 4. The data set field shown in column Index, or null (no data set, or
    // no such field). Pre: 0 <= Index < GetColCount().
    virtual TField* GetColField(int Index) = 0;
    // 5. The grid's options as the standard option set.
    virtual TDBGridOptions GetOptions() = 0;
    // 6. Sets the grid's options (an adapter may leave a grid with an option
    // set of its own unchanged).
    virtual void SetOptions(TDBGridOptions Value) = 0;
    // 7. The stored draw callback (unassigned until set).
    virtual TGridDrawCellEvent GetOnDrawCell() = 0;
    // 8. Stores the draw callback and, when the grid's cell-drawing event is
    // empty, puts the adapter's dispatcher there (never removed again). A
    // handler already on the grid's event stays, and the callback is then
    // never called.
    virtual void SetOnDrawCell(const TGridDrawCellEvent& Value) = 0;
    // 9. The grid's own font object, not a copy: callers change it in place.
    virtual TFont* GetFont() = 0;
    // 10. The stored click callback.
    virtual TGridCellClickEvent GetOnCellClick() = 0;
    // 11. Stores the click callback and hooks the grid's click event as
    // SetOnDrawCell does.
    virtual void SetOnCellClick(const TGridCellClickEvent& Value) = 0;
    // 12. The grid's key-down event.
    virtual TKeyEvent GetOnKeyDown() = 0;
    // 13. Sets the grid's key-down event.
    virtual void SetOnKeyDown(const TKeyEvent& Value) = 0;
    // 14. The data set of the grid's data source when the grid has a source
    // with a data set; otherwise the data set last given to SetDataSet (or
    // found at construction). May be null.
    virtual TDataSet* GetDataSet() = 0;
    // 15. The wrapped grid; never null while the adapter lives.
    virtual TWinControl* GetGrid() = 0;
    // 16. Name of the field holding a row's check mark; empty until set.
    virtual QString GetCheckFieldName() = 0;
    // 17. Sets it. Nothing is checked here; the check operations look the
    // field up when they run.
    virtual void SetCheckFieldName(const QString& Value) = 0;
    // 18. Whether check marks apply to this grid (the rule is the adapter's).
    virtual bool GetIsNeedCheck() = 0;
    // 19. Check mark of the current record; false without a data set. Pre:
    // the data set has the check field (else its field-not-found error).
    virtual bool GetRowChecked() = 0;
    // 20. Whether column Index is visible. Pre: 0 <= Index < GetColCount().
    virtual bool GetColVisible(int Index) = 0;
    // 21. Writes the check mark of the current record and posts it (an edit
    // already open stays open). Nothing without a data set. Pre: the data set
    // has the check field; nothing changes when it has not.
    virtual void SetRowChecked(bool Value) = 0;
    // 22-24. Check, uncheck, invert every row through the library's
    // RunSelectGrid(this, mode 0 / 1 / 3, "RCHECK", true). The library must
    // be present (else the bridge's errors).
    virtual void CheckAll() = 0;
    virtual void UnCheckAll() = 0;
    virtual void InvertCheck() = 0;
    // 25-27. The same through the library's RunMySelect(the adapter's data
    // set as last set, mode, RowHandler, AuxHandler, "RCHECK", true); the
    // handlers are passed through unchanged and not kept.
    virtual void CheckAllBy(const TSelectRowHandler& RowHandler, const TSelectAuxHandler& AuxHandler) = 0;
    virtual void UnCheckAllBy(const TSelectRowHandler& RowHandler, const TSelectAuxHandler& AuxHandler) = 0;
    virtual void InvertCheckBy(const TSelectRowHandler& RowHandler, const TSelectAuxHandler& AuxHandler) = 0;
    // 28. The grid's data source, or the one it had when the adapter was
    // made when the grid has none now. May be null.
    virtual TDataSource* GetDataSource() = 0;
    // 29. Tells OnDataSourceChange first (when set and Source differs from the
    // grid's source), sets the grid's source, then SetDataSet(Source's data
    // set, or null).
    virtual void SetDataSource(TDataSource* Source) = 0;
    // 30. Tells OnDataSetChange first (when set and DataSet differs from the
    // adapter's; GetDataSet still gives the old one inside the callback),
    // keeps DataSet, and sets it into the grid's data source when there is one.
    virtual void SetDataSet(TDataSet* DataSet) = 0;
    // 31. The grid's current window procedure.
    virtual TWndMethod GetWindowProc() = 0;
    // 32. Replaces the grid's window procedure; the procedure the adapter
    // passes messages on to stays as it was.
    virtual void SetWindowProc(const TWndMethod& Value) = 0;
    // 33-36. Stored callbacks; storing hooks nothing.
    virtual TGridDataSetChangeEvent GetOnDataSetChange() = 0;
    virtual void SetOnDataSetChange(const TGridDataSetChangeEvent& Value) = 0;
    virtual TGridDataSourceChangeEvent GetOnDataSourceChange() = 0;
    virtual void SetOnDataSourceChange(const TGridDataSourceChangeEvent& Value) = 0;
    // 37. FitColumn(last column, MinWidth).
    virtual void FitLastColumn(int MinWidth) = 0;
    // 38. Gives column Index the room the other columns leave in the grid's
    // client area, when that room is at least MinWidth and at least
    // MinFitColumnWidth pixels; otherwise, or when Index is not below the
    // column count, nothing changes.
    virtual void FitColumn(int Index, int MinWidth) = 0;
    // 39. The grid's resize event.
    virtual TNotifyEvent GetOnResize() = 0;
    // 40. Sets the grid's resize event.
    virtual void SetOnResize(const TNotifyEvent& Value) = 0;
};

// The smallest width FitColumn gives a column, in pixels.
constexpr int MinFitColumnWidth = 20;

class TGridInterfaced;

// A class reference to TGridInterfaced or a descendant: how a form names the
// adapter class for a grid and makes one. The reference to TGridInterfaced
// itself means that no adapter is known for the grid.
struct TGridInterfacedClassInfo {
    QString Name;
    const std::type_info* Type = nullptr;
    // The virtual constructor: an adapter of the class over Grid.
    std::function<TGridInterfaced*(TComponent* Grid)> Create;
};
using TGridInterfacedClass = const TGridInterfacedClassInfo*;

class TDBIntList;

// The base of the adapters: a reference-counted object with a virtual
// constructor that takes the grid (the base ignores it). The base itself does
// not implement IDBGrid.
class TGridInterfaced : public TInterfacedObject {
public:
    static constexpr const char* ZelClassName = "TGridInterfaced";
    explicit TGridInterfaced(TComponent* AGrid);
    ~TGridInterfaced() override;

protected:
    // Frees this object, taking it out of the list that owns it first, so
    // that the list never frees it a second time.
    void FreeOwned();

private:
    friend class TDBIntList;
    TDBIntList* FOwnerList = nullptr;
};

// The class reference of T (TGridInterfaced or a descendant that names
// itself with ZelClassName and has a constructor taking the grid).
template <class T>
TGridInterfacedClass GridInterfacedClassOf()
{
    static const TGridInterfacedClassInfo info {
        QString::fromLatin1(T::ZelClassName), &typeid(T),
        [](TComponent* grid) -> TGridInterfaced* { return new T(grid); } };
    return &info;
}

// Whether Class is the base class reference (no adapter known).
bool IsNoAdapterClass(TGridInterfacedClass Class);

// The list of a form's adapters. It owns them: deleting an item or freeing
// the list frees the adapters.
class TDBIntList : public TObjectList<TGridInterfaced> {
public:
    TDBIntList();
    ~TDBIntList() override;


    // The IDBGrid of the item at Index. An item without IDBGrid raises
    // Exception "TDBIntList.GetItem(<Index>): IDBGrid interface is not
    // obtained"; an index outside the list raises the list's index error.
    IDBGrid* GetItem(int Index) const;
    // The first adapter, from index 0 up, whose grid's window handle is
    // Control's (asking for the handles makes them); null for a null Control
    // or when no adapter wraps it.
    IDBGrid* FindByControl(TWinControl* Control) const;

protected:
    void Notify(TGridInterfaced* Item, bool Added) override;
};
