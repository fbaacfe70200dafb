/*
 * Builds and runs the service's main form: a sessions grid on the left and, beside it, a grid of
 * the corrections in the current session. Stored procedures create a session, cancel a session, or
 * cancel marked corrections, and each is committed at once. The constructor builds every
 * component. FormShow checks that the service may run, opens the sessions and applies both
 * filters. Every change of the current session reopens the corrections for it. ActionList1Update
 * enables the commands from the access flags the base form fills and from the rows that are
 * current.
 */
#include "module/uBQMain.h"

#include <QPointer>
#include <QTimer>

#include <optional>

#include "ComUnits/uTwwDBGridInterface_IMPL.h"
#include "module/uBQSettings.h"
#include "module/uBQTexts.h"
#include "module/uModuleStartup.h"
#include "phrasebank/PhraseBank.h"
#include "phrasebank/PhraseBankTexts.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/data/OraStoredProc.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/windows/Resources.h"
#include "platform/wwgrids/wwDBGrid.h"

namespace {

// Date-time format used for the creation and cancellation columns that show a time of day.
const QString DateTimeFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss");
// The dates of a correction fit their ten characters without the time.
const QString DateFormat = QStringLiteral("dd.mm.yyyy");
// A check column is as wide as its title.
constexpr int CheckColumnWidth = 5;
constexpr TColor CancelledColor = TColor(16760445); // red 125, green 190, blue 255
constexpr int MaxCardsListed = 20;

const QString CheckField = QStringLiteral("RCHECK");

// Both grids share these options. Title buttons are switched off separately in SetUpGrid.
TwwDBGridOptions GridOptions()
{
    return TwwDBGridOptions {TwwDBGridOption::Titles,        TwwDBGridOption::Indicator,
                             TwwDBGridOption::ColumnResize,  TwwDBGridOption::ColLines,
                             TwwDBGridOption::RowLines,      TwwDBGridOption::AlwaysShowSelection,
                             TwwDBGridOption::CancelOnExit,  TwwDBGridOption::TrailingEllipsis,
                             TwwDBGridOption::ShowCellHint};
}

// Applied after a grid's columns are added, so the two title lines can hold a column's group name
// above its own title.
void SetUpGrid(TwwDBGrid* Grid)
{
    Grid->SetOptions(GridOptions());
    Grid->SetTitleLines(2);
    Grid->SetTitleAlignment(taLeftJustify);
    Grid->SetTitleButtons(false);
    Grid->SetFixedCols(0);
    Grid->SetScrollBars(ssBoth);
    // The delimiter is set to two semicolons.
    Grid->IniAttributes()->SetDelimiter(QStringLiteral(";;"));
    Grid->SetShowHint(true);
    Grid->SetAlign(alClient);
}

// Every separator is 8 wide, and the toolbar lefts in BuildDescription are counted with that
// width.
TToolButton* AddSeparator(TComponent* Owner, TToolBar* Bar, int Left)
{
    auto* separator = new TToolButton(Owner);
    separator->SetParent(Bar);
    separator->SetStyle(tbsSeparator);
    separator->SetWidth(8);
    separator->SetLeft(Left);
    return separator;
}

} // namespace

// ---------------------------------------------------------------------------
// TRedrawLock
// ---------------------------------------------------------------------------

TRedrawLock::TRedrawLock(TWinControl* Control)
    : FControl(Control)
{
    // Stops the control from repainting until the lock is destroyed. Bulk changes to a grid's data
    // set then do not redraw row by row.
    SendMessage(FControl->Handle(), WM_SETREDRAW, 0, 0);
}

TRedrawLock::~TRedrawLock()
{
    // Turns repainting back on. The control must still exist when the lock goes out of scope.
    SendMessage(FControl->Handle(), WM_SETREDRAW, 1, 0);
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

TfmBQMain::TfmBQMain(const QString& AccessMode, IServiceHost* Host, const QString& ServiceGUID,
                     const QString& IconName)
    : TMainBaseForm(AccessMode, Host, ServiceGUID, IconName)
{
    // All components, data sets and stored procedures are created here in code, after the base
    // form's constructor has run.
    BuildDescription();
}

void TfmBQMain::BuildDescription()
{
    SetName(QStringLiteral("fmBQMain"));
    SetCaption(QStringLiteral("Вельта (КРЖ)"));
    SetClientSize(986, 415);
    OnShow = MethodOf(this, &TfmBQMain::FormShow);
    ActionList1->OnUpdate = MethodOf(this, &TfmBQMain::ActionList1Update);

    // --- Data ------------------------------------------------------------------
    OraQuery1->SetSQL({QStringLiteral("SELECT vads.*"), QStringLiteral("FROM &shema.v_bq_session vads"),
                       QStringLiteral("&ORDER &FIELD")});
    // The ORDER and FIELD macros complete the text as ORDER BY session_id. The shema macro is not
    // set here.
    OraQuery1->MacroByName(QStringLiteral("ORDER"))->SetValue(QStringLiteral("ORDER BY"));
    OraQuery1->MacroByName(QStringLiteral("FIELD"))->SetValue(QStringLiteral("session_id"));
    OraQuery1->AddField(QStringLiteral("SESSION_ID"), ftInteger, 0, true);
    OraQuery1->AddField(QStringLiteral("CREATE_DATE"), ftDateTime)->SetDisplayFormat(DateTimeFormat);
    // Hidden fields are still loaded, because ActionList1Update reads MAX_SESSION_ID and the
    // colour handler reads CANCEL_DATE.
    OraQuery1->AddField(QStringLiteral("CREATE_USER_ID"), ftFloat)->SetVisible(false);
    OraQuery1->AddField(QStringLiteral("CREATE_USER_NAME"), ftString, 40);
    OraQuery1->AddField(QStringLiteral("CANCEL_DATE"), ftDateTime)->SetDisplayFormat(DateTimeFormat);
    OraQuery1->AddField(QStringLiteral("CANCEL_USER_ID"), ftFloat)->SetVisible(false);
    OraQuery1->AddField(QStringLiteral("CANCEL_USER_NAME"), ftString, 40);
    OraQuery1->AddField(QStringLiteral("CALC_MONTH_COUNT"), ftFloat)->SetVisible(false);
    OraQuery1->AddField(QStringLiteral("MAX_SESSION_ID"), ftFloat)->SetVisible(false);

    odsBQSession = new TDataSource(this);
    odsBQSession->SetName(QStringLiteral("odsBQSession"));
    odsBQSession->SetDataSet(OraQuery1);
    // Every data change of the sessions, including a move to another row, reloads the corrections
    // through this handler.
    odsBQSession->OnDataChange = MethodOf(this, &TfmBQMain::odsBQSessionDataChange);

    oqBQCalcHistory = new TOraQuery(this);
    oqBQCalcHistory->SetName(QStringLiteral("oqBQCalcHistory"));
    oqBQCalcHistory->SetSession(MainSession);
    // Every row starts with '-' in RCHECK. A row counts as marked when that column holds '+', and
    // acCancelCalcHistory looks for exactly that.
    oqBQCalcHistory->SetSQL({QStringLiteral("select '-' as RCHECK,"), QStringLiteral("       vadch.*"),
                             QStringLiteral("from &shema.v_bq_calc_history vadch"),
                             QStringLiteral("where vadch.session_id = :pSessionID"), QStringLiteral("&order"),
                             QStringLiteral("&field")});
    oqBQCalcHistory->MacroByName(QStringLiteral("order"))->SetValue(QStringLiteral("order by"));
    oqBQCalcHistory->MacroByName(QStringLiteral("field"))->SetValue(QStringLiteral("card_num"));
    // The session id is an integer input parameter. odsBQSessionDataChange sets it before each
    // open.
    oqBQCalcHistory->ParamByName(QStringLiteral("pSessionID"))->SetDataType(ftInteger);
    oqBQCalcHistory->ParamByName(QStringLiteral("pSessionID"))->SetParamType(ptInput);
    oqBQCalcHistory->SetLocalUpdate(true);
    // The one-character check field is added first so it becomes the first field of each
    // correction row.
    oqBQCalcHistory->AddField(CheckField, ftString, 1);
    oqBQCalcHistory->AddField(QStringLiteral("CALC_HISTORY_ID"), ftInteger, 0, true)->SetVisible(false);
    oqBQCalcHistory->AddField(QStringLiteral("SESSION_ID"), ftInteger, 0, true)->SetVisible(false);
    // Sixteen digits: shown whole, passed on as a floating-point number.
    oqBQCalcHistory->AddField(QStringLiteral("CARD_NUM"), ftLargeint, 0, true);
    oqBQCalcHistory->AddField(QStringLiteral("REAL_VALUE"), ftFloat);
    oqBQCalcHistory->AddField(QStringLiteral("CALC_VALUE"), ftFloat)->SetVisible(false);
    oqBQCalcHistory->AddField(QStringLiteral("CALC_DATE"), ftDateTime)->SetDisplayFormat(DateFormat);
    oqBQCalcHistory->AddField(QStringLiteral("PREVIOUS_VALUE"), ftFloat);
    oqBQCalcHistory->AddField(QStringLiteral("PREVIOUS_DATE"), ftDateTime)->SetDisplayFormat(DateFormat);
    oqBQCalcHistory->AddField(QStringLiteral("IS_CANCELED"), ftInteger)->SetVisible(false);
    oqBQCalcHistory->AddField(QStringLiteral("ONCE_CANCEL_DATE"), ftDateTime)->SetDisplayFormat(DateTimeFormat);
    oqBQCalcHistory->AddField(QStringLiteral("ONCE_CANCEL_USER_ID"), ftFloat)->SetVisible(false);
    oqBQCalcHistory->AddField(QStringLiteral("F_I_O"), ftString, 40);
    oqBQCalcHistory->AddField(QStringLiteral("REAL_CANCEL_VALUE"), ftFloat)->SetVisible(false);

    odsBQCalcHistory = new TDataSource(this);
    odsBQCalcHistory->SetName(QStringLiteral("odsBQCalcHistory"));
    odsBQCalcHistory->SetDataSet(oqBQCalcHistory);

    // Each procedure lives in the krz_for53xx.BQ_PACK package, and its SQL is an anonymous block
    // that wraps the single call.
    auto makeProc = [this](const QString& name, const QString& procedure, const QString& call) {
        auto* proc = new TOraStoredProc(this);
        proc->SetName(name);
        proc->SetSession(MainSession);
        proc->SetStoredProcName(QStringLiteral("krz_for53xx.BQ_PACK.") + procedure);
        proc->SetSQL({QStringLiteral("begin"), call, QStringLiteral("end;")});
        return proc;
    };
    ospServiceInit = makeProc(QStringLiteral("ospServiceInit"), QStringLiteral("GET_CAN_SERVICE"),
                              QStringLiteral("  :RESULT := krz_for53xx.BQ_PACK.GET_CAN_SERVICE;"));
    // ospServiceInit returns a number in RESULT, which FormShow reads to decide whether the
    // service may run.
    ospServiceInit->ParamByName(QStringLiteral("RESULT"))->SetDataType(ftFloat);
    ospServiceInit->ParamByName(QStringLiteral("RESULT"))->SetParamType(ptOutput);
    ospAddBQSession = makeProc(QStringLiteral("ospAddBQSession"), QStringLiteral("ADD_BQ_SESSION"),
                               QStringLiteral("  krz_for53xx.BQ_PACK.ADD_BQ_SESSION(:P_SESSION_ID);"));
    ospAddBQSession->ParamByName(QStringLiteral("P_SESSION_ID"))->SetDataType(ftFloat);
    // P_SESSION_ID is an output here: ADD_BQ_SESSION hands back the id that acCalcValueExecute
    // then locates. In the cancel procedure the same name is an input.
    ospAddBQSession->ParamByName(QStringLiteral("P_SESSION_ID"))->SetParamType(ptOutput);
    ospCancelBQSession = makeProc(QStringLiteral("ospCancelBQSession"), QStringLiteral("CANCEL_BQ_SESSION"),
                                  QStringLiteral("  krz_for53xx.BQ_PACK.CANCEL_BQ_SESSION(:P_SESSION_ID);"));
    ospCancelBQSession->ParamByName(QStringLiteral("P_SESSION_ID"))->SetDataType(ftFloat);
    ospCancelBQSession->ParamByName(QStringLiteral("P_SESSION_ID"))->SetParamType(ptInput);
    ospCancelBQCalcHistory = makeProc(
        QStringLiteral("ospCancelBQCalcHistory"), QStringLiteral("CANCEL_BQ_CALC_HISTORY"),
        QStringLiteral("  krz_for53xx.BQ_PACK.CANCEL_BQ_CALC_HISTORY(:P_CALC_HISTORY_ID, :P_CARD_NUMBER);"));
    ospCancelBQCalcHistory->ParamByName(QStringLiteral("P_CALC_HISTORY_ID"))->SetDataType(ftFloat);
    ospCancelBQCalcHistory->ParamByName(QStringLiteral("P_CALC_HISTORY_ID"))->SetParamType(ptInput);
    // The card number is passed as a float, matching how acCancelCalcHistoryExecute reads
    // CARD_NUM.
    ospCancelBQCalcHistory->ParamByName(QStringLiteral("P_CARD_NUMBER"))->SetDataType(ftFloat);
    ospCancelBQCalcHistory->ParamByName(QStringLiteral("P_CARD_NUMBER"))->SetParamType(ptInput);

    // --- Actions -------------------------------------------------------------------
    auto makeAction = [this](const QString& name, const QString& category, const QString& caption, int image,
                             void (TfmBQMain::*handler)(QObject*)) {
        auto* action = new TAction(this);
        action->SetName(name);
        action->SetActionList(ActionList1);
        action->SetCategory(category);
        action->SetCaption(caption);
        action->SetHint(caption);
        action->SetImageIndex(image);
        action->OnExecute = MethodOf(this, handler);
        return action;
    };
    acSettings = makeAction(QStringLiteral("acSettings"), QStringLiteral("Settings"), QStringLiteral("Настройки"),
                            bqimage::SettingsImage, &TfmBQMain::acSettingsExecute);
    acCalcValue = makeAction(QStringLiteral("acCalcValue"), QStringLiteral("BQSession"),
                             QStringLiteral("Расчет поправок"), bqimage::CalcImage, &TfmBQMain::acCalcValueExecute);
    acCancelSession = makeAction(QStringLiteral("acCancelSession"), QStringLiteral("BQSession"),
                                 QStringLiteral("Отмена поправок по сессии"), bqimage::CancelImage,
                                 &TfmBQMain::acCancelSessionExecute);
    acCancelCalcHistory = makeAction(QStringLiteral("acCancelCalcHistory"), QStringLiteral("BQCalcHistory"),
                                     QStringLiteral("Отмена поправки"), bqimage::CancelImage,
                                     &TfmBQMain::acCancelCalcHistoryExecute);
    acCheckAll = makeAction(QStringLiteral("acCheckAll"), QStringLiteral("BQCalcHistory"),
                            QStringLiteral("Выделить все"), 9, &TfmBQMain::acCheckAllExecute);
    acUnCheckAll = makeAction(QStringLiteral("acUnCheckAll"), QStringLiteral("BQCalcHistory"),
                              QStringLiteral("Снять выделение"), 10, &TfmBQMain::acUnCheckAllExecute);
    acInvertCheck = makeAction(QStringLiteral("acInvertCheck"), QStringLiteral("BQCalcHistory"),
                               QStringLiteral("Обратить выделение"), 11, &TfmBQMain::acInvertCheckExecute);
    // These four stay disabled until ActionList1Update enables them. Each depends on an access
    // flag set through FillAccessList.
    for (TAction* action : {acSettings, acCalcValue, acCancelSession, acCancelCalcHistory})
        action->SetEnabled(false);

    // --- Bottom panel -------------------------------------------------------------
    bbtnSettings = new TBitBtn(this);
    bbtnSettings->SetName(QStringLiteral("bbtnSettings"));
    bbtnSettings->SetParent(Panel1);
    bbtnSettings->SetBounds(8, 6, 100, 30);
    bbtnSettings->SetAction(acSettings);
    bbtnSettings->SetShowHint(true);

    shCancel = new TShape(this);
    shCancel->SetName(QStringLiteral("shCancel"));
    shCancel->SetParent(Panel1);
    shCancel->SetShape(stRoundSquare);
    shCancel->SetBounds(124, 12, 17, 17);
    // The legend shape holds the one colour for cancelled rows. Both colour handlers copy their
    // brush colour from this shape.
    shCancel->Brush()->SetColor(CancelledColor);

    lblCancel = new TLabel(this);
    lblCancel->SetName(QStringLiteral("lblCancel"));
    lblCancel->SetParent(Panel1);
    lblCancel->SetBounds(143, 14, 220, 13);
    lblCancel->SetAutoSize(true);
    lblCancel->SetCaption(QStringLiteral(" - отмененная сессия/поправка"));

    // --- Client panel -------------------------------------------------------------------
    pnlBqMain = new TPanel(this);
    pnlBqMain->SetName(QStringLiteral("pnlBqMain"));
    pnlBqMain->SetParent(this);
    pnlBqMain->SetCaption(QString());
    pnlBqMain->SetBevelInner(bvLowered);
    pnlBqMain->SetAlign(alClient);

    gbBQSession = new TGroupBox(this);
    gbBQSession->SetName(QStringLiteral("gbBQSession"));
    gbBQSession->SetParent(pnlBqMain);
    gbBQSession->SetCaption(QStringLiteral("Сессии"));
    gbBQSession->SetWidth(331);
    gbBQSession->SetAlign(alLeft);

    Splitter1 = new TSplitter(this);
    Splitter1->SetName(QStringLiteral("Splitter1"));
    Splitter1->SetParent(pnlBqMain);
    // Placing the splitter right after the group box keeps it aligned to the right of the
    // sessions, not to the left of them.
    Splitter1->SetLeft(gbBQSession->Left() + gbBQSession->Width());
    Splitter1->SetWidth(5);
    Splitter1->SetAlign(alLeft);
    // Splitter1CanResize keeps the sessions pane from shrinking below 50.
    Splitter1->OnCanResize = MethodOf(this, &TfmBQMain::Splitter1CanResize);

    gbBQCalcHistory = new TGroupBox(this);
    gbBQCalcHistory->SetName(QStringLiteral("gbBQCalcHistory"));
    gbBQCalcHistory->SetParent(pnlBqMain);
    gbBQCalcHistory->SetCaption(QStringLiteral("Поправки"));
    gbBQCalcHistory->SetAlign(alClient);

    // Both toolbars sit at the bottom of their group box, under the grid that fills the rest of
    // it.
    auto makeToolBar = [this](const QString& name, TWinControl* parent) {
        auto* bar = new TToolBar(this);
        bar->SetName(name);
        bar->SetParent(parent);
        bar->SetAlign(alBottom);
        bar->SetHeight(26);
        bar->SetFlat(true);
        bar->SetImages(ImageList1);
        bar->SetShowHint(true);
        bar->SetEdgeBorders(TEdgeBorders(ebTop));
        return bar;
    };
    auto makeNavigator = [this](const QString& name, TToolBar* bar, TDataSource* source) {
        auto* navigator = new TDBNavigator(this);
        navigator->SetName(name);
        navigator->SetParent(bar);
        // The navigators offer only moving and refreshing, with no insert, delete or edit buttons.
        navigator->SetVisibleButtons(TButtonSet {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior,
                                                 TNavigateBtn::nbNext, TNavigateBtn::nbLast,
                                                 TNavigateBtn::nbRefresh});
        navigator->SetBounds(0, 0, 115, 22);
        navigator->SetFlat(true);
        navigator->SetDataSource(source);
        navigator->SetShowHint(true);
        return navigator;
    };
    auto makeButton = [this](const QString& name, TToolBar* bar, TAction* action, int left) {
        auto* button = new TToolButton(this);
        button->SetName(name);
        button->SetParent(bar);
        button->SetLeft(left);
        button->SetAction(action);
        return button;
    };
    // The items are ordered not cancelled, cancelled, all. The filter handlers switch on exactly
    // these indices 0, 1 and 2.
    auto makeFilter = [this](const QString& name, TToolBar* bar, int left,
                             void (TfmBQMain::*handler)(QObject*)) {
        auto* combo = new TComboBox(this);
        combo->SetName(name);
        combo->SetParent(bar);
        combo->SetStyle(csDropDownList);
        combo->SetBounds(left, 0, 120, 22);
        combo->Items()->Add(QStringLiteral("Неотмененные"));
        combo->Items()->Add(QStringLiteral("Отмененные"));
        combo->Items()->Add(QStringLiteral("Все"));
        // Starting at index 0 means the unfiltered state is never shown. FormShow calls the
        // handlers directly to apply that first choice.
        combo->SetItemIndex(0);
        combo->OnChange = MethodOf(this, handler);
        return combo;
    };

    // "Сессии"
    dbgrdBQSession = new TwwDBGrid(this);
    dbgrdBQSession->SetName(QStringLiteral("dbgrdBQSession"));
    dbgrdBQSession->SetParent(gbBQSession);
    dbgrdBQSession->SetHint(QStringLiteral("Сессии"));
    dbgrdBQSession->SetDataSource(odsBQSession);
    // The column width is in characters. A fourth argument names the group shown on the first
    // title line.
    dbgrdBQSession->AddColumn(QStringLiteral("SESSION_ID"), 8, QStringLiteral("№"));
    dbgrdBQSession->AddColumn(QStringLiteral("CREATE_DATE"), 19, QStringLiteral("Дата"), QStringLiteral("Расчет"));
    dbgrdBQSession->AddColumn(QStringLiteral("CREATE_USER_NAME"), 20, QStringLiteral("Исполнитель"),
                              QStringLiteral("Расчет"));
    dbgrdBQSession->AddColumn(QStringLiteral("CANCEL_DATE"), 19, QStringLiteral("Дата"), QStringLiteral("Отмена"));
    dbgrdBQSession->AddColumn(QStringLiteral("CANCEL_USER_NAME"), 20, QStringLiteral("Исполнитель"),
                              QStringLiteral("Отмена"));
    SetUpGrid(dbgrdBQSession);
    // Rows of a cancelled session are coloured while this grid is drawn.
    dbgrdBQSession->OnCalcCellColors = MethodOf(this, &TfmBQMain::dbgrdBQSessionCalcCellColors);

    tbBQSession = makeToolBar(QStringLiteral("tbBQSession"), gbBQSession);
    dbnBQSession = makeNavigator(QStringLiteral("dbnBQSession"), tbBQSession, odsBQSession);
    // Refresh on the sessions navigator first closes the corrections. The handler at the end of
    // this file explains why.
    dbnBQSession->BeforeAction = MethodOf(this, &TfmBQMain::dbnBQSessionBeforeAction);
    // The lefts add up from the navigator's width of 115: a separator at 115 and 8 wide gives 123,
    // two buttons follow at 123 and 146, another separator at 169 gives 177 for the combo box.
    AddSeparator(this, tbBQSession, 115);
    tbtnCalcValue = makeButton(QStringLiteral("tbtnCalcValue"), tbBQSession, acCalcValue, 123);
    tbtnCancelSession = makeButton(QStringLiteral("tbtnCancelSession"), tbBQSession, acCancelSession, 146);
    AddSeparator(this, tbBQSession, 169);
    cbBQSessionFilter = makeFilter(QStringLiteral("cbBQSessionFilter"), tbBQSession, 177,
                                   &TfmBQMain::cbBQSessionFilterChange);

    // "Поправки"
    dbgrdBQCalcHistory = new TwwDBGrid(this);
    dbgrdBQCalcHistory->SetName(QStringLiteral("dbgrdBQCalcHistory"));
    dbgrdBQCalcHistory->SetParent(gbBQCalcHistory);
    dbgrdBQCalcHistory->SetHint(QStringLiteral("Поправки"));
    dbgrdBQCalcHistory->SetDataSource(odsBQCalcHistory);
    // The check column sits first, so a user marks rows where they see the card.
    dbgrdBQCalcHistory->AddColumn(CheckField, CheckColumnWidth, QStringLiteral("Выбор"));
    // Card numbers have sixteen digits.
    dbgrdBQCalcHistory->AddColumn(QStringLiteral("CARD_NUM"), 16, QStringLiteral("Карта"));
    dbgrdBQCalcHistory->AddColumn(QStringLiteral("REAL_VALUE"), 10, QStringLiteral("Поправка"));
    dbgrdBQCalcHistory->AddColumn(QStringLiteral("CALC_DATE"), 10, QStringLiteral("Дата поправки"));
    dbgrdBQCalcHistory->AddColumn(QStringLiteral("PREVIOUS_VALUE"), 10, QStringLiteral("Пред. поправка"));
    dbgrdBQCalcHistory->AddColumn(QStringLiteral("PREVIOUS_DATE"), 10, QStringLiteral("Дата пред. поправки"));
    // Nineteen characters, as the sessions' dates: the time would be cut.
    dbgrdBQCalcHistory->AddColumn(QStringLiteral("ONCE_CANCEL_DATE"), 19, QStringLiteral("Дата"),
                                  QStringLiteral("Отмена поправки"));
    dbgrdBQCalcHistory->AddColumn(QStringLiteral("F_I_O"), 20, QStringLiteral("Исполнитель"),
                                  QStringLiteral("Отмена поправки"));
    SetUpGrid(dbgrdBQCalcHistory);
    // Rows whose IS_CANCELED is 1 are coloured while this grid is drawn.
    dbgrdBQCalcHistory->OnCalcCellColors = MethodOf(this, &TfmBQMain::dbgrdBQCalcHistoryCalcCellColors);

    tbBQCalcHistory = makeToolBar(QStringLiteral("tbBQCalcHistory"), gbBQCalcHistory);
    dbnBQCalcHistory = makeNavigator(QStringLiteral("dbnBQCalcHistory"), tbBQCalcHistory, odsBQCalcHistory);
    // The same arithmetic as the sessions toolbar: buttons at 123, 146 and 169, a separator at
    // 192, the cancel button at 200, a separator at 223 and the combo box at 231.
    AddSeparator(this, tbBQCalcHistory, 115);
    tbtnCheckAll = makeButton(QStringLiteral("tbtnCheckAll"), tbBQCalcHistory, acCheckAll, 123);
    tbtnUnCheckAll = makeButton(QStringLiteral("tbtnUnCheckAll"), tbBQCalcHistory, acUnCheckAll, 146);
    tbtnInvertCheck = makeButton(QStringLiteral("tbtnInvertCheck"), tbBQCalcHistory, acInvertCheck, 169);
    AddSeparator(this, tbBQCalcHistory, 192);
    tbtnCancelCalcHistory =
        makeButton(QStringLiteral("tbtnCancelCalcHistory"), tbBQCalcHistory, acCancelCalcHistory, 200);
    AddSeparator(this, tbBQCalcHistory, 223);
    cbBQHistoryFilter = makeFilter(QStringLiteral("cbBQHistoryFilter"), tbBQCalcHistory, 231,
                                   &TfmBQMain::cbBQHistoryFilterChange);
}

// ---------------------------------------------------------------------------
// Overrides
// ---------------------------------------------------------------------------

void TfmBQMain::DynamicAssignGridIntClass(TComponent* Grid, TGridInterfacedClass& AdapterClass)
{
    // The base form's choice is kept for every other grid type. Only a TwwDBGrid gets the
    // TwwDBGridIntObj adapter.
    TMainBaseForm::DynamicAssignGridIntClass(Grid, AdapterClass);
    if (Is<TwwDBGrid>(Grid))
        AdapterClass = GridInterfacedClassOf<TwwDBGridIntObj>();
}

void TfmBQMain::FillAccessList()
{
    TMainBaseForm::FillAccessList();
    // The four setters are added in the same order as entries 1 to 4 of ServiceAccessList, which
    // sets the meaning of each number.
    AccessAdd(MethodOf(this, &TfmBQMain::SetCanSettings));
    AccessAdd(MethodOf(this, &TfmBQMain::SetCanCalc));
    AccessAdd(MethodOf(this, &TfmBQMain::SetCanCancelSession));
    AccessAdd(MethodOf(this, &TfmBQMain::SetCanCancelCorrection));
}

void TfmBQMain::LoadImages()
{
    TMainBaseForm::LoadImages();
    // The bitmaps come from the resource module returned by ZELResHandle, not from the image
    // list's own resources.
    const HMODULE library = ZELResHandle();
    const struct {
        int Image;
        int Bitmap;
    } images[] = {{bqimage::SettingsImage, bqimage::SettingsBitmap},
                  {bqimage::CalcImage, bqimage::CalcBitmap},
                  {bqimage::CancelImage, bqimage::CancelBitmap}};
    // A slot that already exists in ImageList1 is replaced. Otherwise the bitmap is appended at
    // the end of the list.
    for (const auto& entry : images) {
        const QPixmap bitmap = LoadBitmap(library, entry.Bitmap);
        if (entry.Image < ImageList1->Count())
            ImageList1->ReplaceMasked(entry.Image, bitmap, TColor(0xFF00FF));
        else
            ImageList1->AddMasked(bitmap, TColor(0xFF00FF));
    }
    bbtnSettings->SetGlyph(LoadBitmap(library, bqimage::SettingsGlyph));
    // A glyph with two frames gives the button its own picture when it is disabled.
    bbtnSettings->SetNumGlyphs(2);
}

void TfmBQMain::ApplyTexts()
{
    TMainBaseForm::ApplyTexts();
    // The inherited p* actions are translated here together with this form's own actions.
    bqtext::TranslateActions({acSettings, acCalcValue, acCancelSession, acCancelCalcHistory, acCheckAll,
                              acUnCheckAll, acInvertCheck, pFind, pSort, pReport, pFilter, pFirst, pPrev, pNext,
                              pLast, pRefresh});
}

void TfmBQMain::AfterTranslate()
{
    TMainBaseForm::AfterTranslate();
    // The language component leaves the titles of the richer grid alone.
    for (TwwDBGrid* grid : {dbgrdBQSession, dbgrdBQCalcHistory}) {
        // The count of columns is taken from FieldCount, and each title and non-empty group name
        // is passed through the translator.
        for (int i = 0; i < grid->FieldCount(); ++i) {
            TwwColumn* column = grid->Columns(i);
            column->SetDisplayLabel(TranslateAplText(column->DisplayLabel()));
            if (!column->GroupName().isEmpty())
                column->SetGroupName(TranslateAplText(column->GroupName()));
        }
        // ColumnChanged makes the grid take up the new titles.
        grid->ColumnChanged();
    }
}

// ---------------------------------------------------------------------------
// Show and update
// ---------------------------------------------------------------------------

void TfmBQMain::FormShow(QObject* Sender)
{
    TMainBaseForm::FormShow(Sender);
    // Runs before any data is opened. The service may run only when the returned number is not 0.
    ospServiceInit->ExecProc();
    if (ospServiceInit->Params().Items(0)->AsInteger() == 0) {
        MessageBox(Handle(), TranslateAplText(bqtext::ServiceUnavailable), TranslateAplText(bqtext::Error),
                   MB_OK | MB_ICONERROR);
        // Closes once the showing is over; the data are still opened.
        QPointer<QWidget> self(AsWidget());
        // The close waits for the event loop, so it does not happen in the middle of FormShow. If
        // the form is destroyed first, the QPointer is null and the close is skipped.
        QTimer::singleShot(0, AsWidget(), [this, self] {
            if (self)
                GuardEvent([this] { Close(); });
        });
    }
    // The sessions open whatever the check returned.
    OraQuery1->Open();
    // Calling the handlers directly applies the initial choice of each combo box, since setting
    // ItemIndex in the constructor did not raise OnChange.
    cbBQSessionFilterChange(cbBQSessionFilter);
    cbBQHistoryFilterChange(cbBQHistoryFilter);
}

void TfmBQMain::ActionList1Update(TBasicAction* Action, bool& Handled)
{
    TMainBaseForm::ActionList1Update(Action, Handled);
    // FCanSettings, FCanCalc and the two cancel flags are set through the access functions
    // registered in FillAccessList.
    acSettings->SetEnabled(FCanSettings);
    acCalcValue->SetEnabled(FCanCalc);

    // RecNo above 0 means a current session row exists. A closed or empty data set leaves every
    // session-dependent command disabled.
    const bool sessionRow = OraQuery1->Active() && OraQuery1->RecNo() > 0;
    const bool sessionValid = sessionRow && OraQuery1->FieldByName(QStringLiteral("CANCEL_DATE"))->IsNull();
    // Only the newest session can be cancelled. For example, with sessions 7 and 8, only row 8 has
    // SESSION_ID equal to MAX_SESSION_ID.
    const bool newest = sessionRow
        && OraQuery1->FieldByName(QStringLiteral("SESSION_ID"))->AsVariant()
               == OraQuery1->FieldByName(QStringLiteral("MAX_SESSION_ID"))->AsVariant();
    acCancelSession->SetEnabled(FCanCancelSession && sessionValid && newest);

    // At least one row, without fetching them all.
    const bool corrections = oqBQCalcHistory->Active() && !oqBQCalcHistory->IsEmpty();
    // Cancelling corrections also needs the session itself to be uncancelled.
    acCancelCalcHistory->SetEnabled(FCanCancelCorrection && sessionValid && corrections);

    const bool correctionRow = oqBQCalcHistory->Active() && oqBQCalcHistory->RecNo() > 0;
    for (TAction* action : {acCheckAll, acUnCheckAll, acInvertCheck})
        action->SetEnabled(correctionRow);
}

void TfmBQMain::odsBQSessionDataChange(QObject*, TField*)
{
    // The corrections grid is not repainted while its query is closed and reopened.
    TRedrawLock lock(dbgrdBQCalcHistory);
    oqBQCalcHistory->Close();
    const bool row = OraQuery1->Active() && !OraQuery1->IsEmpty();
    // With no current session, 0 is passed as the session id.
    oqBQCalcHistory->ParamByName(QStringLiteral("pSessionID"))
        ->SetAsInteger(row ? OraQuery1->FieldByName(QStringLiteral("SESSION_ID"))->AsInteger() : 0);
    oqBQCalcHistory->Open();
}

void TfmBQMain::cbBQSessionFilterChange(QObject*)
{
    // Index -1, with nothing chosen, falls to default and leaves the current filter as it is.
    switch (cbBQSessionFilter->ItemIndex()) {
    case 0:
        // These filters are applied locally to the rows already fetched, and an unset CANCEL_DATE
        // marks a session that is still valid.
        OraQuery1->SetFilter(QStringLiteral("CANCEL_DATE = NULL"));
        OraQuery1->SetFiltered(true);
        break;
    case 1:
        OraQuery1->SetFilter(QStringLiteral("CANCEL_DATE <> NULL"));
        OraQuery1->SetFiltered(true);
        break;
    case 2: OraQuery1->SetFiltered(false); break;
    default: break;
    }
}

void TfmBQMain::cbBQHistoryFilterChange(QObject*)
{
    switch (cbBQHistoryFilter->ItemIndex()) {
    case 0:
        // IS_CANCELED is 0 or 1 here. Index 2 turns filtering off and shows every correction.
        oqBQCalcHistory->SetFilter(QStringLiteral("IS_CANCELED = 0"));
        oqBQCalcHistory->SetFiltered(true);
        break;
    case 1:
        oqBQCalcHistory->SetFilter(QStringLiteral("IS_CANCELED = 1"));
        oqBQCalcHistory->SetFiltered(true);
        break;
    case 2: oqBQCalcHistory->SetFiltered(false); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------

bool TfmBQMain::Confirm(const QString& Question)
{
    // True only when the user presses OK. Cancel or closing the box counts as no.
    return MessageBox(Handle(), TranslateAplText(Question), TranslateAplText(bqtext::Confirmation),
                      MB_OKCANCEL | MB_ICONINFORMATION)
        == IDOK;
}

void TfmBQMain::ShowErrorBox(const QString& Text)
{
    MessageBox(Handle(), Text, TranslateAplText(bqtext::Error), MB_OK | MB_ICONERROR);
}

void TfmBQMain::acSettingsExecute(QObject*)
{
    ShowBQSettings(GetSession(), GetShema());
}

void TfmBQMain::acCalcValueExecute(QObject*)
{
    // Each command that writes asks first and does nothing unless the user confirms.
    if (!Confirm(bqtext::AskCalc))
        return;
    ospAddBQSession->ExecProc();
    // The new session is committed before the list is refreshed, so the refreshed view already
    // contains it.
    GetSession()->Commit();
    // The id is read after ExecProc, because the procedure returns it in P_SESSION_ID.
    const int session = ospAddBQSession->ParamByName(QStringLiteral("P_SESSION_ID"))->AsInteger();
    TRedrawLock lock(dbgrdBQSession);
    // Refreshing and locating move the current row, which reloads the corrections of the new
    // session through odsBQSessionDataChange.
    OraQuery1->Refresh();
    OraQuery1->Locate(QStringLiteral("SESSION_ID"), session);
}

void TfmBQMain::acCancelSessionExecute(QObject*)
{
    if (!Confirm(bqtext::AskCancelSession))
        return;
    // The id comes from the current row. ActionList1Update only enables this command on the newest
    // uncancelled session.
    const int session = OraQuery1->FieldByName(QStringLiteral("SESSION_ID"))->AsInteger();
    ospCancelBQSession->ParamByName(QStringLiteral("P_SESSION_ID"))->SetAsInteger(session);
    ospCancelBQSession->ExecProc();
    GetSession()->Commit();
    TRedrawLock lock(dbgrdBQSession);
    OraQuery1->Refresh();
    // The cancelled session is located again, and it stays visible only if the chosen filter still
    // shows cancelled sessions.
    OraQuery1->Locate(QStringLiteral("SESSION_ID"), session);
}

void TfmBQMain::acCancelCalcHistoryExecute(QObject*)
{
    if (!Confirm(bqtext::AskCancelCorrections))
        return;
    TOraQuery* history = oqBQCalcHistory;
    // The current correction is kept so it can be found again after the refresh. A null id means
    // no row was current.
    const QVariant current = history->FieldByName(QStringLiteral("CALC_HISTORY_ID"))->AsVariant();
    // The lock is held in an optional so it can be released before the commit, while the early
    // return below still releases it on scope exit.
    std::optional<TRedrawLock> lock(std::in_place, dbgrdBQCalcHistory);
    // Locate looks for any row marked '+'. Without one the user is told and nothing is cancelled.
    if (!history->Locate(CheckField, QStringLiteral("+"))) {
        ShowErrorBox(TranslateAplText(bqtext::NoCheckedRows));
        return;
    }

    // Each cancellation stands on its own: when one fails, those made before
    // it stay, and the user is told which they are.
    QStringList cancelledCards;
    QString failure;
    // Controls are disabled so walking every row does not redraw the grid or fire its events.
    history->DisableControls();
    try {
        history->First();
        // Each row is visited, and only rows marked '+' are sent to the cancel procedure.
        while (!history->Eof()) {
            if (history->FieldByName(CheckField)->AsString() == QLatin1String("+")) {
                ospCancelBQCalcHistory->ParamByName(QStringLiteral("P_CALC_HISTORY_ID"))
                    ->SetAsInteger(history->FieldByName(QStringLiteral("CALC_HISTORY_ID"))->AsInteger());
                const double card = history->FieldByName(QStringLiteral("CARD_NUM"))->AsFloat();
                ospCancelBQCalcHistory->ParamByName(QStringLiteral("P_CARD_NUMBER"))->SetAsFloat(card);
                ospCancelBQCalcHistory->ExecProc();
                // The card is added to the list only after ExecProc returns, so a failing card is
                // not counted as cancelled.
                cancelledCards << history->FieldByName(QStringLiteral("CARD_NUM"))->AsString();
            }
            history->Next();
        }
    } catch (const EAbort&) {
        history->EnableControls();
        throw;
    } catch (const std::exception& error) {
        // Any other error ends the loop. Its message is kept and shown after the commit.
        failure = ExceptionMessage(error);
    }
    history->EnableControls();

    // Reloading drops the '+' marks, because RCHECK is rebuilt as '-' for every row.
    history->Refresh();
    if (!current.isNull())
        history->Locate(QStringLiteral("CALC_HISTORY_ID"), current);
    lock.reset();
    // The commit runs on failure too, so the cancellations that succeeded before the error are
    // kept.
    GetSession()->Commit();
    if (failure.isEmpty())
        return;

    QString done;
    if (cancelledCards.isEmpty()) {
        done = TranslateAplText(bqtext::NothingCancelledBeforeFailure);
    } else {
        // At most 20 card numbers are listed, and '...' is added when there were more. For
        // example, 25 cancelled cards show 20 numbers with '...', while the count in the message
        // stays 25.
        QStringList listed = cancelledCards.mid(0, MaxCardsListed);
        if (cancelledCards.size() > MaxCardsListed)
            listed << QStringLiteral("...");
        done = Format(TranslateAplText(bqtext::CancelledBeforeFailure),
                      {int(cancelledCards.size()), listed.join(QStringLiteral(", "))});
    }
    // The error message comes first, followed by a blank line and the summary of what was
    // cancelled.
    ShowErrorBox(failure + QStringLiteral("\r\n\r\n") + done);
}

void TfmBQMain::acCheckAllExecute(QObject*)
{
    // CheckAllRows, UnCheckAllRows and InvertCheckRows act on the corrections grid's marks.
    // ActionList1Update enables them only when a current correction row exists.
    CheckAllRows(dbgrdBQCalcHistory);
}

void TfmBQMain::acUnCheckAllExecute(QObject*)
{
    UnCheckAllRows(dbgrdBQCalcHistory);
}

void TfmBQMain::acInvertCheckExecute(QObject*)
{
    InvertCheckRows(dbgrdBQCalcHistory);
}

// ---------------------------------------------------------------------------
// Cell colours and the splitter
// ---------------------------------------------------------------------------

void TfmBQMain::dbgrdBQSessionCalcCellColors(QObject*, TField* Field, TGridDrawState, bool Highlight, TFont*,
                                             TBrush* ABrush)
{
    // Selected cells keep their highlight colours, and a cell without a field or data set is left
    // alone.
    if (Highlight || !Field || !Field->DataSet())
        return;
    // A session with a cancel date is painted in the legend shape's colour, so the grid and the
    // legend always agree.
    if (!Field->DataSet()->FieldByName(QStringLiteral("CANCEL_DATE"))->IsNull())
        ABrush->SetColor(shCancel->Brush()->Color());
}

void TfmBQMain::dbgrdBQCalcHistoryCalcCellColors(QObject*, TField* Field, TGridDrawState, bool Highlight, TFont*,
                                                 TBrush* ABrush)
{
    if (Highlight || !Field || !Field->DataSet())
        return;
    // The test is on IS_CANCELED of the row being drawn, whatever column the cell belongs to.
    if (Field->DataSet()->FieldByName(QStringLiteral("IS_CANCELED"))->AsInteger() == 1)
        ABrush->SetColor(shCancel->Brush()->Color());
}

void TfmBQMain::dbnBQSessionBeforeAction(QObject*, TNavigateBtn Button)
{
    // The corrections are opened again for the current session after the
    // refresh anyway; closing them first spares the refresh reading the
    // rest of a long corrections list that is still being fetched.
    if (Button == TNavigateBtn::nbRefresh)
        oqBQCalcHistory->Close();
}

void TfmBQMain::Splitter1CanResize(QObject*, int& NewSize, bool& Accept)
{
    // The sessions pane cannot be made narrower than 50. Any larger width is accepted.
    Accept = NewSize >= 50;
}
