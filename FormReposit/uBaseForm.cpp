/*
 * Builds a base data window and runs its set-up: the window creates its own session, query, image
 * list, action list and popup menu, and applies access rights taken from a mode string. The
 * constructor runs Init and then BuildDescription. AfterConstruction runs InitForm before the
 * inherited step. DoCreate ends in AfterCreate, whose set-up pass walks the components through
 * FScrollList to prepare query macros and to set up grids, toolbars, navigators, labels, edits and
 * the queries' delete and sort-order handling. FAdapters maps each data grid to its IDBGrid
 * adapter; the find, sort, filter, report, navigation and check-mark commands all reach a grid's
 * data set through it. On close, CloseWork saves the queries' stored sort order, and
 * BeforeDestruction runs it if no close did.
 */
#include "FormReposit/uBaseForm.h"

#include "Components/QSearch/FrmQSearch.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

#include "ComUnits/uBaseFormSettings.h"
#include "ComUnits/uChkCount.h"
#include "ComUnits/uOraFunctions.h"
#include "ComUnits/uScrollComponents.h"
#include "ComUnits/uTDBGridInterface_IMPL.h"
#include "module/uModuleStartup.h"
#include "phrasebank/PhraseBank.h"
#include "phrasebank/PhraseBankTexts.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/dbgrids/DBGrids.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ShortCuts.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/windows/Modules.h"
#include "platform/windows/Resources.h"
#include "platform/wwgrids/wwDBGrid.h"

namespace {

// Line break used to join the parts of the message texts built in this file.
const QString CRLF = QStringLiteral("\r\n");

// Bitmap numbers of the resource library for the images of ImageList1.
constexpr int ImageBitmaps[] = {1, 2, 3, 5, 6, 7, 8, 9, 4, 10, 11, 12};

// The grid-tools library tells an unfiltered query by this condition.
bool IsDataGrid(const TComponent* Grid)
{
    // Used before an adapter is looked up or created, so other grid kinds never get an adapter.
    return Is<TCustomDBGrid>(Grid) || Is<TwwCustomDBGrid>(Grid);
}

// Only TDataGridBase grids report a data source; for any other component the result is null and
// ExecuteNavigation does nothing.
TDataSource* GridDataSourceOf(TComponent* Grid)
{
    if (auto* grid = dynamic_cast<TDataGridBase*>(Grid))
        return grid->DataSource();
    return nullptr;
}

bool HasRecords(TDataSet* DataSet)
{
    // False for a null, closed or empty data set. Find, Report, RunGridReport and CheckCellClick
    // use it as their guard.
    return DataSet && DataSet->Active() && !DataSet->IsEmpty();
}

// Developer mode: [DBG_SETTINGS] CAN of "Settings.ini".
bool DeveloperMode()
{
    // With no settings file there is no developer mode; a missing key also reads as false.
    TIniFile* ini = SettingsIni();
    return ini && ini->ReadBool(QStringLiteral("DBG_SETTINGS"), QStringLiteral("CAN"), false);
}

// The system's check-box picture over the whole cell.
void PaintCheckBox(TCanvas* Canvas, const QRect& Rect, int State /*0 off, 1 on, 2 inactive*/)
{
    // The cell is cleared before the painter check, so it is blanked even when nothing can be
    // drawn on it.
    Canvas->Brush()->SetColor(clMainBackground);
    Canvas->FillRect(Rect);
    Canvas->Font()->SetColor(clBlack);
    QPainter* painter = Canvas->Painter();
    if (!painter)
        return;
    QStyleOptionButton option;
    // The box side is the smaller cell dimension less 2, capped at 13. An 18x40 cell gives min(16,
    // 13) = 13; a 10x40 cell gives 8. The box is centred on the cell.
    const int side = qMin(qMin(Rect.width(), Rect.height()) - 2, 13);
    option.rect = QRect(Rect.center().x() - side / 2, Rect.center().y() - side / 2, side, side);
    option.state = QStyle::State_Enabled;
    // Any state but 1 draws an unchecked box; state 2 also drops the enabled flag, so it is drawn
    // greyed and unchecked.
    if (State == 1)
        option.state |= QStyle::State_On;
    else
        option.state |= QStyle::State_Off;
    if (State == 2)
        option.state &= ~QStyle::State_Enabled;
    // Drawn by the application's current style, so the box matches the platform's own check boxes.
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

TBaseForm::TBaseForm(TComponent* AOwner, const QString& pMode, TOraSession* pSession, const QString& pShema)
    : TComBaseForm(AOwner)
{
    // Mode, session and schema are recorded before the components are built; InitForm later reads
    // FSessionShemaKnown, which Init sets.
    Init(pMode, pSession, pShema);
    BuildDescription();
}

// Delegates with an empty mode; FillAccess then returns true without calling any access function.
TBaseForm::TBaseForm(TComponent* AOwner, TOraSession* pSession, const QString& pShema)
    : TBaseForm(AOwner, QString(), pSession, pShema)
{
}

void TBaseForm::Init(const QString& pMode, TOraSession* pSession, const QString& pShema)
{
    // FCanClose stays false until AfterConstruction, so a close request during construction is
    // refused with FBusyText.
    FMode = pMode;
    FCanClose = false;
    FBusyText = CaseMessageTxt(QStringLiteral("TBaseForm.Create: Приложение занято"),
                               QStringLiteral("TBaseForm.Create: The application occupied"));
    FSession = pSession;
    FShema = Trim(pShema);
    // The test is on the untrimmed argument. A schema of only spaces is therefore not empty: it
    // trims to an empty FShema, and the user name is not used.
    if (pShema.isEmpty())
        FShema = pSession ? Trim(pSession->Username()) : QString();
    if (pSession)
        SetDefaultSession(pSession);
    // Gates the session and schema calls in InitForm and ApplyToNewComponents; both need a session
    // and a non-empty schema.
    FSessionShemaKnown = pSession != nullptr && !FShema.isEmpty();
}

void TBaseForm::BuildDescription()
{
    SetName(QStringLiteral("BaseForm"));
    SetCaption(QStringLiteral("BaseForm"));
    SetPosition(poScreenCenter);
    // The form's life-cycle events and the action list's update are routed to this class's
    // handlers.
    OnActivate = MethodOf(this, &TBaseForm::FormActivate);
    OnCloseQuery = MethodOf(this, &TBaseForm::FormCloseQuery);
    OnCreate = MethodOf(this, &TBaseForm::FormCreate);
    OnShow = MethodOf(this, &TBaseForm::FormShow);
    OnClose = MethodOf(this, &TBaseForm::FormClose);
    OnDestroy = MethodOf(this, &TBaseForm::FormDestroy);
    ActionList1->OnUpdate = MethodOf(this, &TBaseForm::ActionList1Update);

    MainSession = new TOraSession(this);
    MainSession->SetName(QStringLiteral("MainSession"));
    MainSession->SetConnectPrompt(false);
    // NeverConnect is set and BeforeConnect goes to AnotherBeforeConnect, which shows a message
    // naming the session and listing its data sets.
    MainSession->SetNeverConnect(true);
    MainSession->BeforeConnect = MethodOf(this, &TBaseForm::AnotherBeforeConnect);

    ImageList1 = new TImageList(this);
    ImageList1->SetName(QStringLiteral("ImageList1"));
    ActionList1->SetImages(ImageList1);

    OraQuery1 = new TOraQuery(this);
    OraQuery1->SetName(QStringLiteral("OraQuery1"));
    OraQuery1->SetSession(MainSession);
    // The SQL text carries the macros &shema, &ORDER and &FIELD. ORDER and FIELD are set next, so
    // the text ends in ORDER BY ID; shema is not given a value here.
    OraQuery1->SetSQL({QStringLiteral("SELECT * FROM &shema"), QStringLiteral("&ORDER &FIELD")});
    OraQuery1->MacroByName(QStringLiteral("ORDER"))->SetValue(QStringLiteral("ORDER BY"));
    OraQuery1->MacroByName(QStringLiteral("FIELD"))->SetValue(QStringLiteral("ID"));
    // The update SQL is a PL/SQL block that does nothing, and LocalUpdate is turned on as well.
    OraQuery1->SetSQLUpdate({QStringLiteral("begin"), QStringLiteral("null;"), QStringLiteral("end;")});
    // The refresh re-reads one row, chosen by its ID parameter.
    OraQuery1->SetSQLRefresh({QStringLiteral("WHERE"), QStringLiteral("  ID = :ID")});
    OraQuery1->SetLocalUpdate(true);

    FrmQSearch1 = new TFrmQSearch(this);
    FrmQSearch1->SetName(QStringLiteral("FrmQSearch1"));
    FrmQSearch1->SetSourcesReference(ZELSourcesReference);

    const QString category = QStringLiteral("popup menu на ведущий набор");
    // Each action joins ActionList1, and its caption doubles as its hint. Image indexes point into
    // ImageList1, which LoadImages fills. A null handler leaves OnExecute unset, and inCategory
    // puts the action in the category of the popup commands.
    auto makeAction = [&](const QString& name, const QString& caption, TShortCut shortCut, int image,
                          void (TBaseForm::*handler)(QObject*), bool inCategory) {
        auto* action = new TAction(this);
        action->SetName(name);
        action->SetActionList(ActionList1);
        if (inCategory)
            action->SetCategory(category);
        action->SetCaption(caption);
        action->SetHint(caption);
        action->SetShortCut(shortCut);
        action->SetImageIndex(image);
        if (handler)
            action->OnExecute = MethodOf(this, handler);
        return action;
    };
    // EmptyAction binds Ctrl+Del to a handler that does nothing; EmptyAction1 has neither a
    // shortcut nor a handler.
    EmptyAction = makeAction(QStringLiteral("EmptyAction"), QStringLiteral("EmptyAction"),
                             ShortCut(VK_DELETE, ssCtrl), -1, &TBaseForm::EmptyActionExecute, false);
    EmptyAction1 = makeAction(QStringLiteral("EmptyAction1"), QStringLiteral("EmptyAction1"), 0, -1, nullptr, false);
    // The image indexes given here (0 to 8) are positions in ImageList1, so they follow the order
    // of ImageBitmaps.
    pFind = makeAction(QStringLiteral("pFind"), QStringLiteral("Искать"), ShortCut('F', ssCtrl), 0,
                       &TBaseForm::pFindExecute, true);
    pSort = makeAction(QStringLiteral("pSort"), QStringLiteral("Сортировать"), ShortCut('S', ssCtrl), 1,
                       &TBaseForm::pSortExecute, true);
    pReport = makeAction(QStringLiteral("pReport"), QStringLiteral("Отчет"), ShortCut('R', ssCtrl), 2,
                         &TBaseForm::pReportExecute, true);
    pFilter = makeAction(QStringLiteral("pFilter"), QStringLiteral("Фильтровать"), ShortCut('A', ssCtrl), 8,
                         &TBaseForm::pFilterExecute, true);
    pFirst = makeAction(QStringLiteral("pFirst"), QStringLiteral("На первую запись"), ShortCut('F', ssCtrl | ssAlt),
                        3, &TBaseForm::pFirstExecute, true);
    pPrev = makeAction(QStringLiteral("pPrev"), QStringLiteral("На предыдущую запись"),
                       ShortCut('P', ssCtrl | ssAlt), 4, &TBaseForm::pPrevExecute, true);
    pNext = makeAction(QStringLiteral("pNext"), QStringLiteral("На следующую запись"),
                       ShortCut('N', ssCtrl | ssAlt), 5, &TBaseForm::pNextExecute, true);
    pLast = makeAction(QStringLiteral("pLast"), QStringLiteral("На последнюю запись"), ShortCut('L', ssCtrl | ssAlt),
                       6, &TBaseForm::pLastExecute, true);
    pRefresh = makeAction(QStringLiteral("pRefresh"), QStringLiteral("Обновить данные"),
                          ShortCut('R', ssCtrl | ssAlt), 7, &TBaseForm::pRefreshExecute, true);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList1);
    // An item without an action becomes a separator by its "-" caption; every item is appended to
    // PopupMenu1 in the order of these calls.
    auto makeItem = [&](const QString& name, TAction* action) {
        auto* item = new TMenuItem(this);
        item->SetName(name);
        if (action)
            item->SetAction(action);
        else
            item->SetCaption(QStringLiteral("-"));
        PopupMenu1->Items()->Add(item);
        return item;
    };
    pFind1 = makeItem(QStringLiteral("pFind1"), pFind);
    pSort1 = makeItem(QStringLiteral("pSort1"), pSort);
    pReport1 = makeItem(QStringLiteral("pReport1"), pReport);
    pFilter1 = makeItem(QStringLiteral("pFilter1"), pFilter);
    N1 = makeItem(QStringLiteral("N1"), nullptr);
    pFirst1 = makeItem(QStringLiteral("pFirst1"), pFirst);
    pPrev1 = makeItem(QStringLiteral("pPrev1"), pPrev);
    pNext1 = makeItem(QStringLiteral("pNext1"), pNext);
    pLast1 = makeItem(QStringLiteral("pLast1"), pLast);
    pRefresh1 = makeItem(QStringLiteral("pRefresh1"), pRefresh);
    // The menu is the form's own popup; PopupMenuPopup, hooked in InitForm, stops it when no grid
    // has focus.
    SetPopupMenu(PopupMenu1);
}

TBaseForm::~TBaseForm()
{
    // The indicators use the adapters: they go first.
    FFilterButtons.reset();
    FAdapters.reset();
    // The remaining lists are released here, before the inherited destructor runs.
    FuncAccessList.reset();
    FScrollList.reset();
    FChkStateList.reset();
}

void TBaseForm::AfterConstruction()
{
    // InitForm before the creation handler; DoCreate (reached from the
    // inherited step) ends with AfterCreate.
    InitForm();
    TComBaseForm::AfterConstruction();
    // FConstructed lets BeforeDestruction run CloseWork only for a window that finished
    // construction.
    FConstructed = true;
    // Closing is allowed only from here on; see FormCloseQuery.
    FCanClose = true;
}

void TBaseForm::InitForm()
{
    // FCloseDone is reset here; CloseWork sets it when it completes.
    FCloseDone = false;
    QString error;
    // A failure with an empty text (the bad-mode case, which already showed its own message) does
    // not throw. A failure with a text throws and aborts construction.
    if (!FillAccess(error) && !error.isEmpty())
        throw Exception(error);
    FFilterButtons = std::make_unique<TObjectList<TDBGridOfQuery>>();
    FAdapters = std::make_unique<TDBIntList>();
    // The check-state list learns a data set's grid through FindGridOfDataSet, so it can only find
    // grids that already have adapters.
    FChkStateList = std::make_unique<TChkStateList>(
        TGridOfDataSetEvent::FromCallable(this, [this](TDataSet* DataSet) -> TComponent* {
            return FindGridOfDataSet(DataSet);
        }),
        this);
    FChkStateList->SetOnChange(MethodOf(this, &TBaseForm::CheckStateChanged));
    FScrollList = std::make_unique<TScrollComponentList>(this);
    // FQueryScroll is the TOraQuery part of FScrollList. RescanComponents, SetUpComponents,
    // CloseWork and the query handlers read its Count and Components.
    FQueryScroll = new TScrollComponent(FScrollList.get(), ClassOf<TOraQuery>());
    FCheckFieldName = QStringLiteral("RCHECK");
    // This must follow the creation of FChkStateList, which SetMainQuery activates.
    SetMainQuery(OraQuery1);
    FOwnQuery = OraQuery1;
    // The previous OnPopup is kept so that PopupMenuPopup can call it after its own test.
    FOldPopup = PopupMenu1->OnPopup;
    PopupMenu1->OnPopup = MethodOf(this, &TBaseForm::PopupMenuPopup);
    if (FSessionShemaKnown) {
        // The session and schema go to the form and its components as they exist now; components
        // added by creation handlers get them in DoCreate.
        fSetSession(this, FSession);
        fSetShema(this, FShema);
    }
}

void TBaseForm::DoCreate()
{
    // The count is taken before the inherited step, whose creation handlers may add components.
    // Only the added ones get the session and schema, and then a rescan.
    const int count = ComponentCount();
    TComBaseForm::DoCreate();
    if (ComponentCount() != count) {
        ApplyToNewComponents(count);
        RescanComponents();
    }
    AfterCreate();
}

void TBaseForm::ApplyToNewComponents(int First)
{
    if (!FSessionShemaKnown)
        return;
    // Runs from First to the current end, so only components added after the earlier count are
    // touched.
    for (int i = First; i < ComponentCount(); ++i) {
        fSetSession(Components(i), FSession);
        fSetComponentShema(Components(i), FShema);
    }
}

void TBaseForm::RescanComponents()
{
    // The loop starts at the old count, so only queries that the rescan added at the end of the
    // list get PrepareQueryMacros again.
    const int known = FQueryScroll->Count();
    FScrollList->Rescan();
    for (int i = known; i < FQueryScroll->Count(); ++i) {
        auto* query = dynamic_cast<TOraQuery*>(FQueryScroll->Components(i));
        if (!query)
            continue;
        for (int m = 0; m < query->MacroCount(); ++m)
            PrepareQueryMacros(query, query->Macros().Items(m));
    }
}

void TBaseForm::AfterCreate()
{
    const int count = ComponentCount();
    // CreateExtraComponents is a hook; a rescan follows only when it actually added components.
    CreateExtraComponents();
    if (ComponentCount() != count)
        RescanComponents();
    // The set-up pass runs after all components exist, so grids made by descendants also get
    // adapters.
    SetUpComponents();
    // A Debug.ini file beside the host executable turns on the hint check of the adapter grids.
    if (QFileInfo(IncludeTrailingPathDelimiter(HostExecutableFolder()) + QStringLiteral("Debug.ini")).isFile())
        CheckGridHints();
}

void TBaseForm::SetMainQuery(TOraQuery* Query)
{
    // Setting the same query again does nothing. MainQueryChanging sees the new query while
    // FMainQuery still holds the old one.
    if (Query == FMainQuery)
        return;
    MainQueryChanging(Query);
    FMainQuery = Query;
    FChkStateList->Activate(Query);
    FChkStateList->UpdateState();
}

// ---------------------------------------------------------------------------
// Access
// ---------------------------------------------------------------------------

void TBaseForm::AccessAdd(const TAccessFunc& Func)
{
    // The list is made on first use, so access functions can be added before FillAccess runs.
    if (!FuncAccessList)
        FuncAccessList = std::make_unique<TAccessList>();
    FuncAccessList->AccessAdd(Func);
}

bool TBaseForm::FillAccess(QString& ErrorText)
{
    ErrorText.clear();
    if (!FuncAccessList)
        FuncAccessList = std::make_unique<TAccessList>();
    // FillAccessList is the hook where descendants call AccessAdd.
    FillAccessList();
    const int count = FuncAccessList->Count();
    // An empty mode, or no access functions, means no checking and success.
    if (FMode.isEmpty() || count == 0)
        return true;
    // The first character must be '1'. Otherwise an error box is shown and false is returned with
    // an empty ErrorText, so InitForm does not throw.
    if (FMode.at(0) != QLatin1Char('1')) {
        ShowError(Format(TranslateAplText(rstr_msg_IncorrectAccessMode) + QStringLiteral(": FMode = \"%s\""),
                         {FMode}));
        return false;
    }
    // One character per function after the leading '1'. With a wrong length ErrorText is filled,
    // so InitForm throws.
    if (FMode.size() != count + 1) {
        ErrorText = TranslateAplText(rstr_msg_IncorrectAccessRights) + CRLF
            + TranslateAplText(rstr_msg_FulfilServiceRewrite);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const TAccessFunc func = FuncAccessList->GetItems(i);
        Assert(func.Assigned(),
               QStringLiteral("TBaseForm.FillAccess: FuncAccessList.Items[") + QString::number(i)
                   + QStringLiteral("]=nil"),
               QStringLiteral("uBaseForm"));
        // Function i gets the character at i + 1. For mode "101" with two functions, function 0
        // gets false and function 1 gets true.
        func(FMode.at(i + 1) == QLatin1Char('1'));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Session and schema
// ---------------------------------------------------------------------------

TOraSession* TBaseForm::GetSession()
{
    // The error is only shown; a null session is still returned.
    if (!FSession)
        ShowError(CaseMessageTxt(QStringLiteral("TBaseForm.GetSession: Сессия не определена!"),
                                 QStringLiteral("TBaseForm.GetSession: Session is not defined!")));
    return FSession;
}

QString TBaseForm::GetShema()
{
    // As with the session, an empty schema is reported and then returned.
    if (FShema.isEmpty())
        ShowError(CaseMessageTxt(QStringLiteral("TBaseForm.GetShema: Схема не определена!"),
                                 QStringLiteral("TBaseForm.GetShema: Scheme is not defined!")));
    return FShema;
}

void TBaseForm::SetSession(TOraSession* Session)
{
    FSession = Session;
    // The new session is also passed down to the form's components.
    fSetSession(this, Session);
}

void TBaseForm::SetShema(const QString& Shema)
{
    FShema = Trim(Shema);
    // The untrimmed test matches Init: a blank but non-empty argument leaves FShema empty, and the
    // session user name is not used.
    if (Shema.isEmpty())
        FShema = FSession ? Trim(FSession->Username()) : QString();
    fSetShema(this, FShema);
}

// ---------------------------------------------------------------------------
// Virtual operations with simple defaults
// ---------------------------------------------------------------------------

void TBaseForm::AbortDelete(TDataSet*)
{
    // Installed as BeforeDelete by SetDefaultBeforeDelete, so deletes on such queries are stopped
    // by Abort.
    Abort();
}

// Empty hooks that descendants override; the base window does nothing at these points.
void TBaseForm::MainQueryChanging(TOraQuery*) { }
void TBaseForm::FillAccessList() { }
void TBaseForm::SpareHook() { }
void TBaseForm::CreateExtraComponents() { }
void TBaseForm::CheckStateChanged(TDataSet*, int) { }
void TBaseForm::PrepareQueryMacros(TOraQuery*, TMacro*) { }
void TBaseForm::SetUpLabel(TLabel*) { }
void TBaseForm::AfterCloseWork() { }

bool TBaseForm::GetCheckFldValue(TField* Field)
{
    // Delegates to the global function; the virtual method lets descendants read check values
    // their own way.
    return ::GetCheckFldValue(Field);
}

void TBaseForm::SetCheckFldValue(TField* Field, bool Value)
{
    ::SetCheckFldValue(Field, Value);
}

void TBaseForm::RefreshKeepPosition(TDataSet* DataSet)
{
    // The first field's value is kept as the position key; with no fields, or a null value, the
    // refresh keeps no position.
    TField* first = DataSet->FieldCount() > 0 ? DataSet->Fields(0) : nullptr;
    const QVariant value = first && !first->IsNull() ? first->AsVariant() : QVariant();
    const QString name = first ? first->FieldName() : QString();
    DataSet->DisableControls();
    try {
        DataSet->Refresh();
        // Locate uses a partial-key match on the first field's name and remembered value.
        if (value.isValid() && !value.isNull())
            DataSet->Locate(name, value, loPartialKey);
    } catch (...) {
        // Controls are enabled again on both the failure and the success path, so a failing
        // refresh does not leave the bound controls frozen.
        DataSet->EnableControls();
        throw;
    }
    DataSet->EnableControls();
}

void TBaseForm::RefreshToLast(TDataSet* DataSet)
{
    DataSet->DisableControls();
    try {
        DataSet->Refresh();
        // After the refresh the cursor goes to the last record; controls are re-enabled on both
        // paths as above.
        DataSet->Last();
    } catch (...) {
        DataSet->EnableControls();
        throw;
    }
    DataSet->EnableControls();
}

bool TBaseForm::HasSelectHandler(TDataSet* DataSet, TSelectMode Mode)
{
    TSelectRowHandler handler;
    // The base GetSelectRowHandler clears the handler, so this is false unless a descendant
    // assigns one.
    GetSelectRowHandler(DataSet, Mode, handler);
    return handler.Assigned();
}

void TBaseForm::GetSelectAuxHandler(TDataSet*, TSelectMode, TSelectAuxHandler& Handler)
{
    Handler.Clear();
}

void TBaseForm::GetSelectRowHandler(TDataSet*, TSelectMode, TSelectRowHandler& Handler)
{
    Handler.Clear();
}

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

TCustomGrid* TBaseForm::GetFocusedGrid()
{
    // Null whenever the focused control is not a grid.
    return dynamic_cast<TCustomGrid*>(ActiveControl());
}

IDBGrid* TBaseForm::AdapterOf(QObject* Control) const
{
    if (!FAdapters)
        return nullptr;
    // The sender is turned into its component; non-windowed controls, or a form with no adapter
    // list yet, give null.
    auto* control = dynamic_cast<TWinControl*>(ComponentOf(Control));
    return control ? FAdapters->FindByControl(control) : nullptr;
}

TCustomGrid* TBaseForm::FindGridOfDataSet(TDataSet* DataSet)
{
    // Grids without an adapter are skipped, and the first grid whose adapter shows DataSet wins.
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* grid = dynamic_cast<TCustomGrid*>(Components(i));
        if (!grid)
            continue;
        IDBGrid* adapter = FAdapters ? FAdapters->FindByControl(grid) : nullptr;
        if (!adapter)
            continue;
        try {
            if (adapter->GetDataSet() == DataSet)
                return grid;
        } catch (const std::exception& error) {
            // A failing adapter is reported and the search goes on with the next grid.
            ShowKindMsg(ExceptionMessage(error), 1);
        }
    }
    return nullptr;
}

TDataSet* TBaseForm::FindDetailDataSet(TDataSet* DataSet)
{
    // Only one level is searched: the first data grid whose data set has a master source bound to
    // DataSet.
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* component = Components(i);
        if (!IsDataGrid(component))
            continue;
        IDBGrid* adapter = FAdapters ? FAdapters->FindByControl(static_cast<TWinControl*>(
                                           dynamic_cast<TCustomGrid*>(component)))
                                     : nullptr;
        TDataSet* detail = adapter ? adapter->GetDataSet() : nullptr;
        if (!detail)
            continue;
        if (TDataSource* master = detail->MasterSource(); master && master->DataSet() == DataSet)
            return detail;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Message boxes and the busy state
// ---------------------------------------------------------------------------

int TBaseForm::ShowMsgBox(const QString& Text, const QString& Caption, int Kind)
{
    return ::ShowMsgBox(Handle(), Text, Caption, Kind);
}

int TBaseForm::ShowKindMsg(const QString& Text, int Kind)
{
    return ::ShowKindMsg(Handle(), Text, Kind);
}

int TBaseForm::ShowError(const QString& Text)
{
    // Errors use the report caption and message kind 1.
    return ShowMsgBox(Text, TranslateAplText(rstrReports), 1);
}

void TBaseForm::SetBusy(bool Busy)
{
    // Repeating the current state does nothing; going busy only disables the window.
    if (Busy == FBusy)
        return;
    FBusy = Busy;
    if (Busy) {
        SetEnabled(false);
        return;
    }
    QWidget* widget = AsWidget();
    // The window is brought forward only when it is visible.
    if (widget->isVisible())
        widget->activateWindow();
    // What was posted to the window itself while it was busy (not to its
    // child controls) is handled now. A handler's failure never leaves Qt's
    // event delivery (GuardEvent shows it), so the draining always goes on.
    QCoreApplication::sendPostedEvents(widget);
    TWinControl* active = ActiveControl();
    // The active control is cleared before enabling and set again afterwards, but only if it can
    // still take focus.
    SetActiveControl(nullptr);
    SetEnabled(true);
    if (active && active->CanFocus())
        SetActiveControl(active);
}


QRect TBaseForm::MaximizedBounds(const QRect& Proposed)
{
    // These fixed values are used when there is no main form or this window is the main form.
    int top = 500;
    int height = 600;
    if (TCustomForm* main = Application()->MainForm(); main && main != this) {
        const QWidget* mainWidget = main->AsWidget();
        // The window starts just below the main form's frame. With a main frame at top 0, height
        // 120, and screen work area rows 0 to 1039, top is 120 and height is 1039 + 1 - 120 = 920.
        top = mainWidget->frameGeometry().top() + mainWidget->frameGeometry().height();
        const QScreen* screen = AsWidget()->screen();
        const QRect area = screen ? screen->availableGeometry() : Proposed;
        height = area.bottom() + 1 - top;
    }
    // Left and width come from the proposed bounds; only the vertical extent is changed.
    return QRect(Proposed.left(), top, Proposed.width(), height);
}

void TBaseForm::WndProc(TMessage& Message)
{
    // The inherited handling runs first, so the maximised state is already in force when the
    // bounds are replaced.
    TComBaseForm::WndProc(Message);
    // The platform's get-min-max-info: a maximised data window leaves the
    // main form above it visible.
    if (Message.Event && Message.Event->type() == QEvent::WindowStateChange
        && AsWidget()->windowState().testFlag(Qt::WindowMaximized))
        AsWidget()->setGeometry(MaximizedBounds(AsWidget()->geometry()));
}

// ---------------------------------------------------------------------------
// Handlers of the description
// ---------------------------------------------------------------------------

void TBaseForm::FormCreate(QObject* Sender)
{
    TComBaseForm::FormCreate(Sender);
    // The flag is set in the creation handler, ahead of the set-up pass in AfterCreate, where
    // SettDBGrid reads it to decide whether filter buttons are made.
    FCreateFilterButtons = true;
}

void TBaseForm::FormShow(QObject* Sender)
{
    TComBaseForm::FormShow(Sender);
    // Focus goes to the grid showing the main query, if one exists and can take focus.
    if (TCustomGrid* grid = FindGridOfDataSet(FMainQuery); grid && grid->CanFocus())
        grid->SetFocus();
}

void TBaseForm::FormActivate(QObject*) { }

void TBaseForm::FormCloseQuery(QObject*, bool& CanClose)
{
    // FCanClose is false until construction ends, so an early close is refused with the busy text.
    CanClose = FCanClose;
    if (!CanClose)
        ShowMsgBox(FBusyText,
                   CaseMessageTxt(QStringLiteral("Закрытие окна"), QStringLiteral("Closing of the window")), 0);
}

void TBaseForm::FormClose(QObject* Sender, TCloseAction& Action)
{
    TComBaseForm::FormClose(Sender, Action);
    // CloseWork runs after the inherited close handling.
    CloseWork();
}

void TBaseForm::FormDestroy(QObject* Sender)
{
    TComBaseForm::FormDestroy(Sender);
}

void TBaseForm::CloseWork()
{
    // FCloseDone stays false if a step throws, so BeforeDestruction tries CloseWork once more.
    FCloseDone = false;
    // Each Oracle data set among the queries has its sort order saved, but only when saving is
    // enabled for the schema; GetShema reports an empty schema.
    if (FQueryScroll && SaveOrderEnabled(FShema)) {
        for (int i = 0; i < FQueryScroll->Count(); ++i)
            if (auto* query = dynamic_cast<TOraDataSet*>(FQueryScroll->Components(i)))
                SaveStoredOrder(GetShema(), query);
    }
    AfterCloseWork();
    FCloseDone = true;
}

void TBaseForm::BeforeDestruction()
{
    TComBaseForm::BeforeDestruction();
    // Runs CloseWork only for a constructed window whose close work has not completed.
    if (FConstructed && !FCloseDone)
        CloseWork();
}

void TBaseForm::AnotherBeforeConnect(QObject* Sender)
{
    // A sender that is not a session falls back to MainSession.
    auto* session = dynamic_cast<TOraSession*>(ComponentOf(Sender));
    if (!session)
        session = MainSession;
    QString text = CaseMessageTxt(
        QStringLiteral("ВНИМАНИЕ: ") + Name() + QStringLiteral(". Прошел лишний коннект (TOraSession = ")
            + session->Name() + QStringLiteral(", Server = ") + session->Server() + QStringLiteral("),") + CRLF
            + QStringLiteral("для наборов данных: "),
        QStringLiteral("ATTENTION: ") + Name() + QStringLiteral(". Superfluous connection (TOraSession = ")
            + session->Name() + QStringLiteral(", Server = ") + session->Server() + QStringLiteral("),") + CRLF
            + QStringLiteral("for data sets: "));
    text += CRLF;
    // Each data set of the session is named on its own line.
    for (int i = 0; i < session->DataSetCount(); ++i)
        text += session->DataSets(i)->Name() + CRLF;
    ShowKindMsg(text, 0);
}

// ---------------------------------------------------------------------------
// Texts and images
// ---------------------------------------------------------------------------

void TBaseForm::LoadImages()
{
    TComBaseForm::LoadImages();
    const HMODULE library = ZELResHandle();
    // Image i comes from ImageBitmaps[i]. An existing image is replaced and a missing one is
    // appended, so calling this again does not grow the list.
    for (int i = 0; i < int(std::size(ImageBitmaps)); ++i) {
        const QPixmap bitmap = LoadBitmap(library, ImageBitmaps[i]);
        if (i < ImageList1->Count())
            ImageList1->ReplaceMasked(i, bitmap, TColor(0xFF00FF));
        else
            ImageList1->AddMasked(bitmap, TColor(0xFF00FF));
    }
}

void TBaseForm::ApplyTexts()
{
    TComBaseForm::ApplyTexts();
    // Pairs each popup action with its text; the references keep the texts themselves, not copies.
    const struct {
        TAction* Action;
        const QString& Text;
    } texts[] = {
        {pFind, rstr_to_Search},       {pSort, rstr_to_Sort},         {pReport, rstrReport},
        {pFilter, rstr_to_Filter},     {pFirst, rstr_to_FirstRec},    {pPrev, rstr_to_PriorRec},
        {pNext, rstr_to_NextRec},      {pLast, rstr_to_LastRec},      {pRefresh, rstr_to_RefreshData},
    };
    for (const auto& entry : texts) {
        // The caption gets the translated text, while the hint gets the text as it is.
        entry.Action->SetCaption(TranslateAplText(entry.Text));
        entry.Action->SetHint(entry.Text);
    }
    for (TComponent* component : std::initializer_list<TComponent*> {
             MainSession, ImageList1, OraQuery1, FrmQSearch1, PopupMenu1, pFind1, pSort1,
             pReport1, pFilter1, N1, pFirst1, pPrev1, pNext1, pLast1, pRefresh1, ActionList1, EmptyAction, pFind,
             pSort, pReport, pFilter, pFirst, pPrev, pNext, pLast, pRefresh, EmptyAction1}) {
        // These components are kept out of the translation pass; null entries are skipped.
        if (component)
            AddNoTranslate(component);
    }
}

// ---------------------------------------------------------------------------
// Record commands
// ---------------------------------------------------------------------------

void TBaseForm::PopupMenuPopup(QObject* Sender)
{
    // With no focused grid, Abort stops the popup before the previous handler is reached.
    if (!GetFocusedGrid())
        Abort();
    if (FOldPopup.Assigned())
        FOldPopup(Sender);
}

void TBaseForm::ActionList1Update(TBasicAction*, bool&)
{
    TCustomGrid* grid = GetFocusedGrid();
    // Action visibility is updated only for a focused grid with an adapter; otherwise it is left
    // as it was.
    IDBGrid* adapter = grid && FAdapters ? FAdapters->FindByControl(grid) : nullptr;
    if (adapter)
        UpdateGridActions(adapter->GetDataSet());
}

void TBaseForm::UpdateGridActions(TDataSet* DataSet)
{
    // Bof and Eof together mean no records. A null data set also hides Find and Report.
    const bool hasRecords = DataSet && !(DataSet->Bof() && DataSet->Eof());
    pFind->SetVisible(hasRecords);
    pReport->SetVisible(hasRecords);
}

TCustomGrid* TBaseForm::GetActiveGrid()
{
    TCustomGrid* grid = GetFocusedGrid();
    // The message is shown and the null grid is still returned; callers check it.
    if (!grid)
        ShowKindMsg(CaseMessageTxt(TranslateAplText(rstr_SelectTable), QStringLiteral("Select the table")), 0);
    return grid;
}

void TBaseForm::ExecuteNavigation(void (TDataSet::*Step)())
{
    TDataSet* dataSet = nullptr;
    // Failures while finding the grid or its data set are swallowed and nothing moves. A failure
    // of the step itself is not caught.
    try {
        TCustomGrid* grid = GetActiveGrid();
        TDataSource* source = grid ? GridDataSourceOf(grid) : nullptr;
        dataSet = source ? source->DataSet() : nullptr;
    } catch (const std::exception&) {
        dataSet = nullptr;
    }
    if (dataSet)
        (dataSet->*Step)();
}

void TBaseForm::EmptyActionExecute(QObject*) { }
void TBaseForm::pFindExecute(QObject*) { Find(); }
void TBaseForm::pSortExecute(QObject*) { Sort(); }
void TBaseForm::pReportExecute(QObject*) { Report(); }
void TBaseForm::pFilterExecute(QObject*) { Filter(); }
void TBaseForm::pFirstExecute(QObject*) { ExecuteNavigation(&TDataSet::First); }
void TBaseForm::pPrevExecute(QObject*) { ExecuteNavigation(&TDataSet::Prior); }
void TBaseForm::pNextExecute(QObject*) { ExecuteNavigation(&TDataSet::Next); }
void TBaseForm::pLastExecute(QObject*) { ExecuteNavigation(&TDataSet::Last); }
// Refresh goes through the same lookup, so it applies to the focused grid's data set, not the main
// query.
void TBaseForm::pRefreshExecute(QObject*) { ExecuteNavigation(&TDataSet::Refresh); }

void TBaseForm::Find()
{
    TCustomGrid* grid = GetActiveGrid();
    IDBGrid* adapter = grid && FAdapters ? FAdapters->FindByControl(grid) : nullptr;
    if (!adapter)
        return;
    // The grid's hint serves as the search window's title; CheckGridHints reports grids that lack
    // one.
    const QString title = grid->Hint();
    TDataSet* dataSet = adapter->GetDataSet();
    if (!HasRecords(dataSet))
        return;
    int fieldIndex = 0;
    // Only these exact classes give the selected column; descendants search from field 0.
    if (grid->IsExactly(ClassOf<TDBGrid>()) || grid->IsExactly(ClassOf<TwwDBGrid>())) {
        TField* field = static_cast<TDataGridBase*>(dynamic_cast<TDataGridBase*>(grid))->SelectedField();
        fieldIndex = field ? field->Index() : 0;
    }
    CallFindByDBGrid(dataSet, title, fieldIndex);
}

void TBaseForm::Sort()
{
    TCustomGrid* grid = GetActiveGrid();
    IDBGrid* adapter = grid && FAdapters ? FAdapters->FindByControl(grid) : nullptr;
    if (!adapter)
        return;
    // Only TOraQuery data sets can be sorted; others get a message instead.
    if (auto* query = dynamic_cast<TOraQuery*>(adapter->GetDataSet()))
        CallSortDBGrid(query, adapter->GetGrid()->Hint());
    else
        ShowKindMsg(TranslateAplText(rstr_msg_ImpossibleDatasForSorting), 0);
}

void TBaseForm::Filter()
{
    TCustomGrid* grid = GetActiveGrid();
    IDBGrid* adapter = grid && FAdapters ? FAdapters->FindByControl(grid) : nullptr;
    if (!adapter)
        return;
    const QString title = adapter->GetGrid()->Hint();
    TDataSet* dataSet = adapter->GetDataSet();
    // 2 is passed for any data set other than OraQuery1; for OraQuery1 it is 1 when filtered and 0
    // otherwise.
    int state = 2;
    if (dataSet == OraQuery1)
        state = FMainQueryFiltered ? 1 : 0;
    CallFilterByDBGrid(state, dataSet, title);
    // The filtered flag takes the state as it stands after the call.
    if (dataSet == OraQuery1)
        FMainQueryFiltered = state == 1;
}

void TBaseForm::Report()
{
    TCustomGrid* grid = GetActiveGrid();
    IDBGrid* adapter = grid && FAdapters ? FAdapters->FindByControl(grid) : nullptr;
    if (!adapter || !HasRecords(adapter->GetDataSet()))
        return;
    IDBGrid* detailAdapter = nullptr;
    // The report gets a detail part from the first data set found to use this one as master, if
    // that set has an adapter grid.
    if (TDataSet* detail = FindDetailDataSet(adapter->GetDataSet())) {
        if (TCustomGrid* detailGrid = FindGridOfDataSet(detail))
            detailAdapter = FAdapters->FindByControl(detailGrid);
    }
    RunGridReport(adapter, detailAdapter, QString());
}

void TBaseForm::RunGridReport(IDBGrid* Master, IDBGrid* Detail, const QString& Title)
{
    Assert(Master != nullptr, QStringLiteral("grid1 = nil"), QStringLiteral("uBaseForm"));
    // An empty title falls back to the window caption.
    const QString title = Title.isEmpty() ? Caption() : Title;
    const QString detailTitle = Detail ? Detail->GetGrid()->Hint() : QString();
    TDataSet* detailSet = Detail ? Detail->GetDataSet() : nullptr;
    // The master's data source is kept only when a detail set takes part, and it is set back
    // afterwards on both paths.
    TDataSource* keptSource = detailSet ? Master->GetDataSource() : nullptr;
    TDataSet* master = Master->GetDataSet();
    try {
        // A null master set is still passed on; a non-null one must have records.
        if (!master || HasRecords(master))
            CallGridReport(master, detailSet, Master->GetGrid()->Hint(), detailTitle, title);
    } catch (...) {
        if (keptSource)
            Master->SetDataSource(keptSource);
        throw;
    }
    if (keptSource)
        Master->SetDataSource(keptSource);
}

void TBaseForm::GridMouseWheel(QObject* Sender, TShiftState, int WheelDelta, QPoint, bool& Handled)
{
    try {
        auto* component = ComponentOf(Sender);
        if (!component || !component->HasProperty("DataSource"))
            return;
        auto* source = qvariant_cast<TDataSource*>(component->GetPropValue("DataSource"));
        TDataSet* dataSet = source ? source->DataSet() : nullptr;
        if (!dataSet || !dataSet->Active())
            return;
        // A positive delta moves to the prior record; zero or negative moves to the next. Handled
        // is set only when the cursor moved.
        if (WheelDelta > 0)
            dataSet->Prior();
        else
            dataSet->Next();
        Handled = true;
    } catch (const std::exception&) {
        // A grid without a data source or data set: the wheel stays unhandled.
    }
}

namespace {
// The navigator's bitmaps in the resource library and its hints, in the
// order of its buttons: first, prior, next, last, insert, delete, edit,
// post, cancel, refresh.
const int NavigatorBitmaps[] = {101, 102, 103, 104, 106, 108, 107, 109, 110, 105};
// Must stay in the same button order as NavigatorBitmaps, since the list is handed to the
// navigator as it is.
const QString* const NavigatorHints[] = {&rstr_to_FirstRec, &rstr_to_PriorRec, &rstr_to_NextRec,
                                         &rstr_to_LastRec,  &rstr_to_Add,      &rstr_to_Delete,
                                         &rstr_to_Change,   &rstr_to_Save,     &rstr_to_Cancel,
                                         &rstr_to_RefreshData};
} // namespace

void TBaseForm::SetNavigatorHints(TDBNavigator* Navigator)
{
    QStringList hints;
    for (const QString* text : NavigatorHints)
        hints << TranslateAplText(*text);
    Navigator->SetHints(hints);
    Navigator->SetShowHint(true);
}

// Without the resource library the bitmaps are looked for in the host
// executable, and a missing one ends the window's construction.
void TBaseForm::SetUpNavigator(TDBNavigator* Navigator)
{
    const HMODULE library = ZELResHandle();
    for (int i = 0; i < int(std::size(NavigatorBitmaps)); ++i)
        Navigator->SetGlyph(TNavigateBtn(i), LoadBitmap(library, NavigatorBitmaps[i]), 2);
    SetNavigatorHints(Navigator);
    // Kept out of the translation pass so the hints just set are not overwritten.
    AddNoTranslate(Navigator);
}

void TBaseForm::FillAllChoice(QObject*, TStrings* Items)
{
    // Two items are added: the translated text and then a fixed one.
    Items->Add(TranslateAplText(rstrAll));
    Items->Add(QStringLiteral("Все"));
}

// ---------------------------------------------------------------------------
// Check marks
// ---------------------------------------------------------------------------

void TBaseForm::SetRCheck(TDataSet* DataSet)
{
    // A null data set throws; an empty one, or a read-only Oracle set, is left unchanged.
    if (!DataSet)
        throw Exception(QStringLiteral("TBaseForm.SetRCheck: \r\nDS = nil"));
    if (DataSet->IsEmpty())
        return;
    if (auto* oracle = dynamic_cast<TOraDataSet*>(DataSet); oracle && oracle->ReadOnly())
        return;
    DataSet->Edit();
    // A data set that enters insert mode on Edit is cancelled, so no row is created just to hold a
    // check mark.
    if (DataSet->State() == dsInsert) {
        DataSet->Cancel();
        return;
    }
    TField* field = DataSet->FieldByName(FCheckFieldName);
    // Toggles the check field, by default RCHECK; Post follows only while the set is still being
    // edited.
    SetCheckFldValue(field, !GetCheckFldValue(field));
    if (DataSet->State() == dsEdit || DataSet->State() == dsInsert)
        DataSet->Post();
}

bool TBaseForm::DoCheckIfNeed(TField* Field)
{
    // Other fields give false at once; the name match ignores case, so "rcheck" counts.
    if (Field && Field->FieldName().compare(FCheckFieldName, Qt::CaseInsensitive) != 0)
        return false;
    // Reached only for a null field or the check field; a null field throws, as does a check field
    // without a data set.
    if (!Field)
        throw Exception(QStringLiteral("TBaseForm.DoCheckIfNeed: \r\n fld = nil"));
    if (!Field->DataSet())
        throw Exception(QStringLiteral("TBaseForm.DoCheckIfNeed: \r\n fld.DataSet = nil"));
    SetRCheck(Field->DataSet());
    return true;
}

void TBaseForm::CheckCellClick(QObject* Sender, TField* Field)
{
    IDBGrid* adapter = AdapterOf(Sender);
    // Clicks count only on a grid with an adapter whose data set has records.
    if (adapter && HasRecords(adapter->GetDataSet()))
        DoCheckIfNeed(Field);
}

void TBaseForm::CheckGridKeyDown(QObject* Sender, WORD& Key, TShiftState)
{
    IDBGrid* adapter = AdapterOf(Sender);
    // The space key toggles the current row of any adapter grid, whatever the column; the key is
    // not cleared.
    if (adapter && Key == VK_SPACE)
        SetRCheck(adapter->GetDataSet());
}

bool TBaseForm::DrawCheckCell(TCanvas* Canvas, TField* Field, const QRect& Rect)
{
    // A null field still gets an unchecked box, and the cell counts as drawn.
    if (!Field) {
        PaintCheckBox(Canvas, Rect, 0);
        return true;
    }
    if (Field->FieldName().compare(FCheckFieldName, Qt::CaseInsensitive) != 0)
        return false;
    // Without a data set, or with an empty one, the greyed box is drawn.
    if (!Field->DataSet() || Field->DataSet()->IsEmpty()) {
        PaintCheckBox(Canvas, Rect, 2);
        return true;
    }
    PaintCheckBox(Canvas, Rect, GetCheckFldValue(Field) ? 1 : 0);
    return true;
}

bool TBaseForm::DrawGridCell(QObject*, TCanvas* Canvas, TField* Field, QRect& Rect, TGridDrawState State)
{
    // Cells of an empty data set get the no-record colour, set before the check-cell test so the
    // box background can use it.
    const bool empty = Field && Field->DataSet() && Field->DataSet()->IsEmpty();
    if (empty)
        Canvas->Brush()->SetColor(clNotRecord);
    if (DrawCheckCell(Canvas, Field, Rect))
        return true;
    // True means the cell was drawn here; selected cells and cells of non-empty sets are left to
    // the grid's default drawing.
    if (State.testFlag(gdSelected))
        return false;
    if (!empty)
        return false;
    Canvas->Brush()->SetColor(clNotRecord);
    Canvas->FillRect(Rect);
    // A null field leaves only the filled background.
    if (Field)
        Canvas->TextOut(Rect.left() + 1, Rect.top() + 1, Field->DisplayText());
    return true;
}

void TBaseForm::RunCheckCommand(TCustomGrid* Grid, TSelectMode Mode)
{
    IDBGrid* adapter = Grid && FAdapters ? FAdapters->FindByControl(Grid) : nullptr;
    // A grid without an adapter, or one that needs no check column, only gets a beep.
    if (!adapter || !adapter->GetIsNeedCheck()) {
        QApplication::beep();
        return;
    }
    // The window is busy while rows are marked, and released on both the failure and the success
    // path.
    SetBusy(true);
    try {
        TDataSet* dataSet = adapter->GetDataSet();
        // When a descendant gives a row handler, the handler variants of the commands are used
        // together with the extra handler; any mode other than check-all or uncheck-all inverts.
        if (HasSelectHandler(dataSet, Mode)) {
            TSelectRowHandler row;
            TSelectAuxHandler aux;
            GetSelectRowHandler(dataSet, Mode, row);
            GetSelectAuxHandler(dataSet, Mode, aux);
            switch (Mode) {
            case smCheckAll: adapter->CheckAllBy(row, aux); break;
            case smUnCheckAll: adapter->UnCheckAllBy(row, aux); break;
            default: adapter->InvertCheckBy(row, aux); break;
            }
        } else {
            switch (Mode) {
            case smCheckAll: adapter->CheckAll(); break;
            case smUnCheckAll: adapter->UnCheckAll(); break;
            default: adapter->InvertCheck(); break;
            }
        }
    } catch (...) {
        SetBusy(false);
        throw;
    }
    SetBusy(false);
}

void TBaseForm::CheckAllRows(TCustomGrid* Grid) { RunCheckCommand(Grid, smCheckAll); }
void TBaseForm::UnCheckAllRows(TCustomGrid* Grid) { RunCheckCommand(Grid, smUnCheckAll); }
void TBaseForm::InvertCheckRows(TCustomGrid* Grid) { RunCheckCommand(Grid, smInvertCheck); }

// ---------------------------------------------------------------------------
// The set-up pass
// ---------------------------------------------------------------------------

void TBaseForm::SetUpComponents()
{
    // Macros of every query are prepared before the pass, so the queries are ready before grids
    // are set up.
    for (int i = 0; i < FQueryScroll->Count(); ++i) {
        auto* query = dynamic_cast<TOraQuery*>(FQueryScroll->Components(i));
        if (!query)
            continue;
        for (int m = 0; m < query->MacroCount(); ++m)
            PrepareQueryMacros(query, query->Macros().Items(m));
    }
    // The handlers live only for this one ScrollAll and are removed even when it throws, so later
    // rescans do not run them again.
    RegisterSetUpHandlers();
    try {
        FScrollList->ScrollAll();
    } catch (...) {
        UnregisterSetUpHandlers();
        throw;
    }
    UnregisterSetUpHandlers();
}

void TBaseForm::RegisterSetUpHandlers()
{
    FScrollList->AddScrollEvent(ClassOf<TCustomGrid>(), MethodOf(this, &TBaseForm::ScrollSettDBGrid));
    FScrollList->AddScrollEvent(ClassOf<TToolBar>(), MethodOf(this, &TBaseForm::ScrollSetUpToolBar));
    FScrollList->AddScrollEvent(ClassOf<TDBNavigator>(), MethodOf(this, &TBaseForm::ScrollSetUpNavigator));
    FScrollList->AddScrollEvent(ClassOf<TLabel>(), MethodOf(this, &TBaseForm::ScrollSetUpLabel));
    FScrollList->AddScrollEvent(ClassOf<TCustomEdit>(), MethodOf(this, &TBaseForm::ScrollSetUpEdit));
    FQueryScroll->AddEvent(MethodOf(this, &TBaseForm::ScrollSetDefaultBeforeDelete));
    // Stored sort orders are applied only when saving is enabled for the schema.
    if (SaveOrderEnabled(FShema))
        FQueryScroll->AddEvent(MethodOf(this, &TBaseForm::ScrollApplyStoredOrder));
}

void TBaseForm::UnregisterSetUpHandlers()
{
    FScrollList->DelScrollEvent(ClassOf<TCustomGrid>(), MethodOf(this, &TBaseForm::ScrollSettDBGrid));
    FScrollList->DelScrollEvent(ClassOf<TToolBar>(), MethodOf(this, &TBaseForm::ScrollSetUpToolBar));
    FScrollList->DelScrollEvent(ClassOf<TDBNavigator>(), MethodOf(this, &TBaseForm::ScrollSetUpNavigator));
    FScrollList->DelScrollEvent(ClassOf<TLabel>(), MethodOf(this, &TBaseForm::ScrollSetUpLabel));
    FScrollList->DelScrollEvent(ClassOf<TCustomEdit>(), MethodOf(this, &TBaseForm::ScrollSetUpEdit));
    FQueryScroll->DelEvent(MethodOf(this, &TBaseForm::ScrollSetDefaultBeforeDelete));
    // Both query handlers are removed whether or not the order one was added.
    FQueryScroll->DelEvent(MethodOf(this, &TBaseForm::ScrollApplyStoredOrder));
}

void TBaseForm::ScrollSettDBGrid(TComponent* Component)
{
    // The component is cast to the class its event was registered for; SettDBGrid returns on a
    // null grid.
    SettDBGrid(dynamic_cast<TCustomGrid*>(Component));
}
void TBaseForm::ScrollSetUpNavigator(TComponent* Component)
{
    SetUpNavigator(dynamic_cast<TDBNavigator*>(Component));
}
void TBaseForm::ScrollSetUpToolBar(TComponent* Component)
{
    SetUpToolBar(dynamic_cast<TToolBar*>(Component));
}
void TBaseForm::ScrollSetUpLabel(TComponent* Component)
{
    SetUpLabel(dynamic_cast<TLabel*>(Component));
}
void TBaseForm::ScrollSetUpEdit(TComponent* Component)
{
    SetUpEdit(dynamic_cast<TCustomEdit*>(Component));
}
void TBaseForm::ScrollSetDefaultBeforeDelete(TComponent* Component)
{
    // Non-query components are skipped.
    if (auto* query = dynamic_cast<TOraQuery*>(Component))
        SetDefaultBeforeDelete(query);
}
void TBaseForm::ScrollApplyStoredOrder(TComponent* Component)
{
    // Oracle data sets get their saved order for the current schema, with the window handle passed
    // along.
    if (auto* query = dynamic_cast<TOraDataSet*>(Component))
        ApplyStoredOrder(GetShema(), query, Handle());
}

void TBaseForm::SetDefaultBeforeDelete(TOraQuery* Query)
{
    // A query with its own BeforeDelete keeps it; the rest refuse deletes through AbortDelete.
    if (!Query->BeforeDelete.Assigned())
        Query->BeforeDelete = MethodOf(this, &TBaseForm::AbortDelete);
}

void TBaseForm::SetUpToolBar(TToolBar* ToolBar)
{
    if (!ToolBar)
        return;
    // Bottom-aligned toolbars get left, right and bottom edges added to the ones they have.
    if (ToolBar->Align() == alBottom)
        ToolBar->SetEdgeBorders(ToolBar->EdgeBorders() | ebLeft | ebRight | ebBottom);
    ToolBar->SetWrapable(false);
}

void TBaseForm::SetUpEdit(TCustomEdit* Edit)
{
    if (!Edit)
        return;
    // A disabled edit gets the disabled colour. A read-only one without its own key handler beeps
    // on key presses.
    if (!Edit->Enabled())
        Edit->SetColor(clDisabled);
    else if (Edit->ReadOnly() && !Edit->OnKeyDown.Assigned())
        Edit->OnKeyDown = MethodOf(this, &TBaseForm::ReadOnlyEditKeyDown);
}

void TBaseForm::ReadOnlyEditKeyDown(QObject*, WORD&, TShiftState)
{
    QApplication::beep();
}

void TBaseForm::DynamicAssignGridIntClass(TComponent* Grid, TGridInterfacedClass& AdapterClass)
{
    // TDBGrid and its descendants get TDBGridIntObj; every other grid gets TGridInterfaced.
    // Descendants override this to choose other adapter classes.
    if (Is<TDBGrid>(Grid))
        AdapterClass = GridInterfacedClassOf<TDBGridIntObj>();
    else
        AdapterClass = GridInterfacedClassOf<TGridInterfaced>();
}

TGridInterfacedClass TBaseForm::AssignInterfacedClass(TComponent* Grid)
{
    TGridInterfacedClass adapterClass = nullptr;
    DynamicAssignGridIntClass(Grid, adapterClass);
    // With no adapter class, an error is shown only for a TwwDBGrid or a control placed on one;
    // the class is returned either way.
    if (IsNoAdapterClass(adapterClass)) {
        const QString className = Grid->ClassName();
        auto* control = dynamic_cast<TControl*>(Grid);
        const QString parentClass = control && control->Parent() ? control->Parent()->ClassName() : QString();
        if (className.compare(QLatin1String("TwwDBGrid"), Qt::CaseInsensitive) == 0
            || parentClass.compare(QLatin1String("TwwDBGrid"), Qt::CaseInsensitive) == 0) {
            ShowError(CaseMessageTxt(
                QStringLiteral("TBaseForm.AssignInterfacedClass: Класс интерфейса для компонента \"") + className
                    + QStringLiteral("\" не определен.") + CRLF
                    + QStringLiteral("Переопределите процедуру TBaseForm.DynamicAssignGridIntClass"),
                QStringLiteral("TBaseForm.AssignInterfacedClass: The class of the interface for the component \"")
                    + className + QStringLiteral("\" is not defined.") + CRLF
                    + QStringLiteral("Reassign TBaseForm.DynamicAssignGridIntClass procedure!")));
        }
    }
    return adapterClass;
}

IDBGrid* TBaseForm::CreateGridAdapter(TCustomGrid* Grid)
{
    // Grids of other kinds get no adapter.
    if (!IsDataGrid(Grid))
        return nullptr;
    TGridInterfacedClass adapterClass = AssignInterfacedClass(Grid);
    if (!adapterClass)
        return nullptr;
    // The new adapter is appended, so the last item is the one just made.
    FAdapters->Add(adapterClass->Create(Grid));
    return FAdapters->GetItem(FAdapters->Count() - 1);
}

void TBaseForm::SettDBGrid(TCustomGrid* Grid)
{
    if (!Grid)
        return;
    // The wheel handler is set on every grid, even those that get no adapter.
    Grid->OnMouseWheel = MethodOf(this, &TBaseForm::GridMouseWheel);
    IDBGrid* adapter = CreateGridAdapter(Grid);
    if (!adapter)
        return;
    try {
        TDBGridOptions options = adapter->GetOptions();
        // Editing and tab movement are turned off and the selection always stays visible.
        options.Exclude(dgEditing).Exclude(dgTabs).Include(dgAlwaysShowSelection);
        adapter->SetOptions(options);
        adapter->SetCheckFieldName(FCheckFieldName);
        // The grid font's styles are cleared.
        adapter->GetFont()->SetStyle(TFontStyles());
        // Handlers a grid already has are kept; only empty slots get this class's handlers.
        if (!adapter->GetOnDrawCell().Assigned())
            adapter->SetOnDrawCell(MethodOf(this, &TBaseForm::DrawGridCell));
        if (adapter->GetIsNeedCheck()) {
            TDataSet* dataSet = adapter->GetDataSet();
            // The check column gets display width 7 only when its display name equals the
            // translated report text.
            if (TField* check = dataSet ? dataSet->FindField(FCheckFieldName) : nullptr;
                check && check->DisplayName() == TranslateAplText(rstrIntoReport))
                check->SetDisplayWidth(7);
            if (!adapter->GetOnKeyDown().Assigned())
                adapter->SetOnKeyDown(MethodOf(this, &TBaseForm::CheckGridKeyDown));
            if (!adapter->GetOnCellClick().Assigned())
                adapter->SetOnCellClick(MethodOf(this, &TBaseForm::CheckCellClick));
        }
        TDataSource* source = adapter->GetDataSource();
        if (source && source->DataSet()) {
            // An Oracle data set is added to the check-state list once, whatever the number of
            // grids that show it.
            if (auto* oracle = dynamic_cast<TOraDataSet*>(adapter->GetDataSet()))
                if (FChkStateList->IndexOf(oracle) < 0)
                    FChkStateList->Add(oracle);
            if (auto* query = dynamic_cast<TOraQuery*>(source->DataSet())) {
                // A query that was not prepared is prepared only for this test and unprepared
                // again. A query counts as plain when it prepares and is not PL/SQL.
                const bool wasPrepared = query->Prepared();
                bool plain = false;
                try {
                    if (!wasPrepared)
                        query->Prepare();
                    plain = query->Prepared() && !query->IsPLSQL();
                    if (!wasPrepared)
                        query->UnPrepare();
                } catch (const std::exception& error) {
                    // EAbort passes through; any other preparation error is shown with its
                    // diagnostic text, and the query gets no filter button.
                    if (dynamic_cast<const EAbort*>(&error))
                        throw;
                    ShowKindMsg(PrepareErrorText(query, ExceptionMessage(error)), 1);
                    plain = false;
                }
                // Filter buttons are made only after the creation handler set the flag, and only
                // for plain queries.
                if (FCreateFilterButtons && plain)
                    FFilterButtons->Add(new TDBGridOfQuery(this, adapter));
            }
        }
    } catch (...) {
        // Field tags are prepared on both the failure and the success path.
        PrepareFieldTags(adapter->GetDataSet());
        throw;
    }
    PrepareFieldTags(adapter->GetDataSet());
}

// ---------------------------------------------------------------------------
// Diagnostics
// ---------------------------------------------------------------------------

QString TBaseForm::PrepareErrorText(TOraDataSet* Query, const QString& Error) const
{
    QString text;
    // The text starts with the query name in upper case, then the window and query names, then the
    // trimmed error.
    text += QLatin1Char('"') + Query->Name().toUpper() + QLatin1Char('"') + CRLF + CRLF;
    text += CaseMessageTxt(QStringLiteral("TBaseForm.SettDBGrid: Ошибка исполнения: "),
                           QStringLiteral("TBaseForm.SettDBGrid: Error of  executing: "))
        + Name() + QLatin1Char('.') + Query->Name() + QStringLiteral(".Prepare:") + CRLF + CRLF;
    text += Trim(Error) + CRLF + CRLF;
    text += CaseMessageTxt(QStringLiteral("Возможные причины ошибки:"), QStringLiteral("Possible reasons of error:"))
        + CRLF;
    text += QStringLiteral("1 - ")
        + CaseMessageTxt(QStringLiteral("Таблица или просмотр не существует;"),
                         QStringLiteral("Table or view does not exist; "))
        + CaseMessageTxt(QStringLiteral("Неверно выбрана база данных;"),
                         QStringLiteral("Data base is not correctly selected; "))
        + CRLF;
    // Developer mode adds the further possible causes and a dump of the query's SQL and macros.
    if (DeveloperMode()) {
        text += CRLF
            + CaseMessageTxt(
                  QStringLiteral("2 - Права пользователя на соответствующие таблицы или просмотры БД не определены;\r\n"
                                 "3 - Некорректный SQL текст:\r\n"
                                 "   а) Схема для порсмотра или таблицы не определена;\r\n"
                                 "   б) Макросы не определены (пререкройте процедуру \"PrepareQueryMacros\" );"),
                  QStringLiteral("2 - The user rights for DB tables or views is not defined;\r\n"
                                 "3 - The incorrect SQL text:\r\n"
                                 "   a) The scheme for table or view is not defined;\r\n"
                                 "   b) The macro is not defined (Reassign \"PrepareQueryMacros\" procedure);"))
            + CRLF;
        // A "---debug" marker followed by a line of 100 dashes separates the dump.
        text += CRLF + QStringLiteral("---debug") + QString(100, QLatin1Char('-')) + CRLF + CRLF;
        text += DescribeDataSet(Query);
    }
    return text;
}

QString TBaseForm::DescribeDataSet(TOraDataSet* DataSet) const
{
    QString text = CaseMessageTxt(QStringLiteral("компонент: "), QStringLiteral("component: "))
        + QLatin1Char('"') + DataSet->Name() + QLatin1Char('"') + CRLF + CRLF;
    // FinalSQL is the text with macros applied, followed by each macro as name = value.
    text += QStringLiteral("SQL:") + CRLF + CRLF + DataSet->FinalSQL() + CRLF;
    if (DataSet->MacroCount() > 0) {
        text += CaseMessageTxt(QStringLiteral("макросы:"), QStringLiteral("macros:")) + CRLF + CRLF;
        for (int i = 0; i < DataSet->MacroCount(); ++i) {
            const TMacro* macro = DataSet->Macros().Items(i);
            text += macro->Name() + QStringLiteral(" = ") + macro->Value() + CRLF;
        }
    }
    return text;
}

void TBaseForm::CheckGridHints()
{
    QStringList names;
    // Only adapter grids are checked. Their hints are the titles used by Find, Sort, Filter and
    // Report.
    for (int i = 0; i < FAdapters->Count(); ++i) {
        TWinControl* grid = FAdapters->GetItem(i)->GetGrid();
        if (grid->Hint().isEmpty())
            names.append(grid->Name());
    }
    if (names.isEmpty())
        return;
    // One grid name per line, with message kind 2; nothing is shown when every hint is set.
    ShowMsgBox(names.join(CRLF) + CRLF,
               Name() + QLatin1Char(':')
                   + CaseMessageTxt(QStringLiteral("У компонента TGrid не назначено свойство "),
                                    QStringLiteral("For grid is not assigned property "))
                   + QStringLiteral("\"Hint\""),
               2);
}
