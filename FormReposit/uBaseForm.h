#pragma once
// The data form: the base of every data window of the module. A data window
// is made with the console's session, a schema name and an access-mode text;
// TBaseForm binds the window's data-access components to that session and
// schema, switches the access functions a derived window registers, runs one
// set-up pass over its components (grid adapters, query preparation, tool
// bars, edits, stored sort orders, filter indicators), carries the record
// commands of the pop-up menu (find, sort, filter, report, navigation) and
// the check marks of grid rows, and does its closing work exactly once.
//
// Construction in C++: the constructor chain builds the parts (the stored
// description); the work that needs the whole window runs afterwards, in
// the fixed order InitForm, OnCreate (FormCreate of each level), AfterCreate:
// AfterConstruction runs InitForm and then the inherited step, whose
// DoCreate fires OnCreate and ends with AfterCreate. A failure anywhere on
// that road frees the half-made window (Construct<T>) and reaches the caller.
//
// The virtual operations are declared in the window framework's fixed order;
// derived windows override them and call the inherited ones where the
// description says so.
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>

#include "ComUnits/DBGridInterface.h"
#include "ComUnits/uComFormLibInt.h"
#include "ComUnits/uComFunctions.h"
#include "FormReposit/uComBaseForm.h"
#include "platform/data/OraQuery.h"
#include "platform/rtl/ObjectList.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"

class TChkStateList;
class TDBGridOfQuery;
class TFrmQSearch;
class TScrollComponent;
class TScrollComponentList;
class TToolBar;
class TLabel;
class TCustomEdit;
class TCustomGrid;
class TCanvas;
class TStrings;

class TDBNavigator;

class TBaseForm : public TComBaseForm {
    Q_OBJECT
public:
    // pMode: the access-mode text; pSession: the console's session or
    // nullptr; pShema: the schema (empty: the session's user name).
    TBaseForm(TComponent* AOwner, const QString& pMode, TOraSession* pSession, const QString& pShema);
    // The same with an empty access mode (dialogs).
    TBaseForm(TComponent* AOwner, TOraSession* pSession, const QString& pShema);
    ~TBaseForm() override;
    static constexpr const char* ZelClassName = "TBaseForm";

    // --- Published parts, in the order the description makes them --------
    TOraSession* MainSession = nullptr;
    TImageList* ImageList1 = nullptr;
    TOraQuery* OraQuery1 = nullptr;
    // The quick search over every grid of the window.
    TFrmQSearch* FrmQSearch1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* pFind1 = nullptr;
    TMenuItem* pSort1 = nullptr;
    TMenuItem* pReport1 = nullptr;
    TMenuItem* pFilter1 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* pFirst1 = nullptr;
    TMenuItem* pPrev1 = nullptr;
    TMenuItem* pNext1 = nullptr;
    TMenuItem* pLast1 = nullptr;
    TMenuItem* pRefresh1 = nullptr;
    TAction* EmptyAction = nullptr;
    TAction* EmptyAction1 = nullptr;
    TAction* pFind = nullptr;
    TAction* pSort = nullptr;
    TAction* pReport = nullptr;
    TAction* pFilter = nullptr;
    TAction* pFirst = nullptr;
    TAction* pPrev = nullptr;
    TAction* pNext = nullptr;
    TAction* pLast = nullptr;
    TAction* pRefresh = nullptr;

    // --- Platform steps ----------------------------------------------------
    void AfterConstruction() override;
    void BeforeDestruction() override;
    void LoadImages() override;
    void ApplyTexts() override;

    // --- Virtual operations, in their fixed order ---------------------------
    // Before-delete handler of queries: abandons the delete silently.
    virtual void AbortDelete(TDataSet* DataSet);
    // Called before FMainQuery changes, with the new query.
    virtual void MainQueryChanging(TOraQuery* Query);
    // A derived window calls the inherited one, then AccessAdd for each of
    // its access functions in the order of its access rights.
    virtual void FillAccessList();
    virtual bool GetCheckFldValue(TField* Field);
    virtual void SetCheckFldValue(TField* Field, bool Value);
    // Key-down callback of check grids: the space key toggles the row.
    virtual void CheckGridKeyDown(QObject* Sender, WORD& Key, TShiftState Shift);
    // Refresh, staying on the record with the same first-field value.
    virtual void RefreshKeepPosition(TDataSet* DataSet);
    // Refresh, then the last record.
    virtual void RefreshToLast(TDataSet* DataSet);
    virtual void SetShema(const QString& Shema);
    virtual void SetSession(TOraSession* Session);
    virtual void Filter();
    virtual void SpareHook();
    virtual void Find();
    virtual void Sort();
    virtual void Report();
    virtual bool HasSelectHandler(TDataSet* DataSet, TSelectMode Mode);
    virtual void GetSelectAuxHandler(TDataSet* DataSet, TSelectMode Mode, TSelectAuxHandler& Handler);
    virtual void GetSelectRowHandler(TDataSet* DataSet, TSelectMode Mode, TSelectRowHandler& Handler);
    // The focused grid; without one a message and nullptr.
    virtual TCustomGrid* GetActiveGrid();
    virtual void SetNavigatorHints(TDBNavigator* Navigator);
    virtual void DynamicAssignGridIntClass(TComponent* Grid, TGridInterfacedClass& AdapterClass);
    // For windows that make components in code, after the creation handler.
    virtual void CreateExtraComponents();
    // Told by the check-state list.
    virtual void CheckStateChanged(TDataSet* DataSet, int Count);
    virtual void SetDefaultBeforeDelete(TOraQuery* Query);
    // Shows pFind and pReport exactly when DataSet has records.
    virtual void UpdateGridActions(TDataSet* DataSet);
    virtual void RegisterSetUpHandlers();
    virtual void UnregisterSetUpHandlers();
    // A derived window sets its macro values here.
    virtual void PrepareQueryMacros(TOraQuery* Query, TMacro* Macro);
    virtual void SetUpLabel(TLabel* Label);
    virtual void SetUpEdit(TCustomEdit* Edit);
    virtual void SetUpToolBar(TToolBar* ToolBar);
    virtual void SettDBGrid(TCustomGrid* Grid);
    virtual void SetUpNavigator(TDBNavigator* Navigator);
    // Adds the entries for "all" to a choice list.
    virtual void FillAllChoice(QObject* Sender, TStrings* Items);
    // At the end of the closing work.
    virtual void AfterCloseWork();

    // --- Session, schema, access ----------------------------------------------
    // The session; nullptr after an error box when there is none.
    TOraSession* GetSession();
    // The schema; empty after an error box when there is none.
    QString GetShema();
    // Applies the access-mode text to the registered access functions.
    bool FillAccess(QString& ErrorText);
    // Appends an access function.
    void AccessAdd(const TAccessFunc& Func);
    TAccessList* AccessList() const { return FuncAccessList.get(); }
    QString Mode() const { return FMode; }
    // The session and schema as they are, without the boxes of GetSession
    // and GetShema.
    TOraSession* Session() const { return FSession; }
    QString Shema() const { return FShema; }
    bool SessionShemaKnown() const { return FSessionShemaKnown; }

    // --- The main query ----------------------------------------------------------
    TOraQuery* MainQuery() const { return FMainQuery; }
    void SetMainQuery(TOraQuery* Query);
    TOraQuery* OwnQuery() const { return FOwnQuery; }

    // --- Lookups -------------------------------------------------------------------
    // The form's active control when it is a grid, else nullptr (no message).
    TCustomGrid* GetFocusedGrid();
    // The first grid, in component order, whose adapter shows DataSet.
    TCustomGrid* FindGridOfDataSet(TDataSet* DataSet);
    // The data set that a data grid shows as detail of DataSet, or nullptr.
    TDataSet* FindDetailDataSet(TDataSet* DataSet);
    // The adapters of the form's grids.
    TDBIntList* Adapters() const { return FAdapters.get(); }
    TChkStateList* ChkStateList() const { return FChkStateList.get(); }
    // The filter indicators of the grids.
    TObjectList<TDBGridOfQuery>* FilterButtons() const { return FFilterButtons.get(); }
    TScrollComponentList* ScrollList() const { return FScrollList.get(); }
    QString CheckFieldName() const { return FCheckFieldName; }

    // --- Message boxes over this window ---------------------------------------------
    int ShowMsgBox(const QString& Text, const QString& Caption, int Kind);
    int ShowKindMsg(const QString& Text, int Kind);
    int ShowError(const QString& Text);

    // --- Busy state --------------------------------------------------------------------
    // Disables the window (true) or enables it again and handles what waited
    // for it meanwhile (false).
    void SetBusy(bool Busy);
    bool Busy() const { return FBusy; }
    bool CanClose() const { return FCanClose; }
    bool Constructed() const { return FConstructed; }
    bool CloseDone() const { return FCloseDone; }
    bool MainQueryFiltered() const { return FMainQueryFiltered; }
    // Where a maximised data window stands: below the application's main
    // form, down to the bottom of the screen's work area (without a main
    // form from 500 down, 600 high). Left and width stay as proposed.
    QRect MaximizedBounds(const QRect& Proposed);

    // --- Check marks ---------------------------------------------------------------------
    // Toggles the mark of the current row.
    void SetRCheck(TDataSet* DataSet);
    // Toggles when Field is the check field; true when it did.
    bool DoCheckIfNeed(TField* Field);
    // The adapters' cell-click and draw callbacks.
    void CheckCellClick(QObject* Sender, TField* Field);
    bool DrawGridCell(QObject* Sender, TCanvas* Canvas, TField* Field, QRect& Rect, TGridDrawState State);
    bool DrawCheckCell(TCanvas* Canvas, TField* Field, const QRect& Rect);
    // The all-rows commands (modes 0, 1 and 3).
    void CheckAllRows(TCustomGrid* Grid);
    void UnCheckAllRows(TCustomGrid* Grid);
    void InvertCheckRows(TCustomGrid* Grid);

    // --- Record commands --------------------------------------------------------------
    void RunGridReport(IDBGrid* Master, IDBGrid* Detail, const QString& Title);

    // --- Published handlers -------------------------------------------------------------
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void FormDestroy(QObject* Sender);
    void FormActivate(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void AnotherBeforeConnect(QObject* Sender);
    void ActionList1Update(TBasicAction* Action, bool& Handled);
    void EmptyActionExecute(QObject* Sender);
    void pFindExecute(QObject* Sender);
    void pSortExecute(QObject* Sender);
    void pReportExecute(QObject* Sender);
    void pFilterExecute(QObject* Sender);
    void pFirstExecute(QObject* Sender);
    void pPrevExecute(QObject* Sender);
    void pNextExecute(QObject* Sender);
    void pLastExecute(QObject* Sender);
    void pRefreshExecute(QObject* Sender);
    // Installed by the form itself.
    void PopupMenuPopup(QObject* Sender);
    void GridMouseWheel(QObject* Sender, TShiftState Shift, int WheelDelta, QPoint MousePos, bool& Handled);

    // --- Diagnostics -----------------------------------------------------------------------
    // The text of the preparation error report of a grid's query.
    QString PrepareErrorText(TOraDataSet* Query, const QString& Error) const;
    QString DescribeDataSet(TOraDataSet* DataSet) const;
    void CheckGridHints();

protected:
    void DoCreate() override;
    void WndProc(TMessage& Message) override;

    void InitForm();
    void AfterCreate();
    void ApplyToNewComponents(int First);
    void RescanComponents();
    void SetUpComponents();
    void CloseWork();
    // The adapter of a data grid; nullptr for other grids.
    IDBGrid* CreateGridAdapter(TCustomGrid* Grid);
    TGridInterfacedClass AssignInterfacedClass(TComponent* Grid);
    // The adapter of a control, or nullptr.
    IDBGrid* AdapterOf(QObject* Control) const;

private:
    void Init(const QString& pMode, TOraSession* pSession, const QString& pShema);
    void BuildDescription();
    void ExecuteNavigation(void (TDataSet::*Step)());
    void RunCheckCommand(TCustomGrid* Grid, TSelectMode Mode);
    // Handlers of the set-up pass, taking the component as the walker gives it.
    void ScrollSettDBGrid(TComponent* Component);
    void ScrollSetUpToolBar(TComponent* Component);
    void ScrollSetUpNavigator(TComponent* Component);
    void ScrollSetUpLabel(TComponent* Component);
    void ScrollSetUpEdit(TComponent* Component);
    void ScrollSetDefaultBeforeDelete(TComponent* Component);
    void ScrollApplyStoredOrder(TComponent* Component);
    void ReadOnlyEditKeyDown(QObject* Sender, WORD& Key, TShiftState Shift);

    // Fields, in the order of the description.
    bool FCloseDone = false;
    std::unique_ptr<TObjectList<TDBGridOfQuery>> FFilterButtons;
    bool FConstructed = false;
    std::unique_ptr<TScrollComponentList> FScrollList;
    TScrollComponent* FQueryScroll = nullptr;
    QString FMode;
    QPointer<TOraSession> FSession;
    QString FShema;
    std::unique_ptr<TDBIntList> FAdapters;
    TOraQuery* FMainQuery = nullptr;
    TOraQuery* FOwnQuery = nullptr;
    TNotifyEvent FOldPopup;
    bool FBusy = false;
    bool FSessionShemaKnown = false;
    bool FCreateFilterButtons = false;
    bool FCanClose = false;
    QString FBusyText;
    bool FMainQueryFiltered = false;
    std::unique_ptr<TChkStateList> FChkStateList;
    std::unique_ptr<TAccessList> FuncAccessList;
    QString FCheckFieldName;
};
