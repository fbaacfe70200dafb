/*
 * Shows a modal dialog for the bonus calculation settings. It has a grid of acquirers, each with a
 * '+'/'-' check computed by the query, and three numeric edits. The constructor builds every part
 * through BuildDescription. FormShow opens the acquirer query and fills the edits from the
 * parameter view. Exit handlers clamp each edit to its range. ShowBQSettings runs the dialog, and
 * only on OK calls WriteSettings. WriteSettings sends every acquirer's check state and then the
 * three parameters through two stored procedures, so the queries must still be open from FormShow
 * when it runs.
 */
#include "module/uBQSettings.h"

#include "ComUnits/uTwwDBGridInterface_IMPL.h"
#include "module/uBQMain.h"
#include "module/uBQTexts.h"
#include "module/uModuleStartup.h"
#include "phrasebank/PhraseBank.h"
#include "phrasebank/PhraseBankTexts.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/data/OraStoredProc.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/windows/Resources.h"
#include "platform/wwgrids/wwDBGrid.h"

namespace {

constexpr TColor NotInWorkColor = TColor(12171705); // grey 185, 185, 185
// The query computes this column with DECODE: '+' when the acquirer appears in the allowed view
// with no cancelling user, and '-' otherwise. WriteSettings turns '+' into 1 and anything else
// into 0.
const QString CheckField = QStringLiteral("RCHECK");

} // namespace

TfmBQSettings::TfmBQSettings(TComponent* AOwner, TOraSession* Session, const QString& Schema, bool FixedButtons,
                             quint8 DlgMode)
    : TDlgBaseForm(AOwner, Session, Schema, FixedButtons, DlgMode)
{
    // Every part is created here, after the base constructor, so the base form's ActionList1,
    // OraQuery1, OK and Cancel buttons already exist when they are configured.
    BuildDescription();
}

void TfmBQSettings::BuildDescription()
{
    SetName(QStringLiteral("fmBQSettings"));
    SetCaption(QStringLiteral("Настройки"));
    SetClientSize(382, 419);
    OnShow = MethodOf(this, &TfmBQSettings::FormShow);
    ActionList1->OnUpdate = MethodOf(this, &TfmBQSettings::ActionList1Update);
    OkBtn->SetLeft(59);
    CancelBtn->SetLeft(233);
    // Enter in an edit must not close the dialog.
    OkBtn->SetDefault(false);

    // --- Data --------------------------------------------------------------------------
    OraQuery1->SetSQL({QStringLiteral("SELECT DECODE(VAAA.ACQUIRER_ID, NULL, '-', "),
                       QStringLiteral("              DECODE(VAAA.CANCEL_USER_ID, NULL, '+', '-')) AS RCHECK,"),
                       QStringLiteral("       EM.ID,"), QStringLiteral("       EM.NAME,"),
                       QStringLiteral("       EM.IN_WORK,"), QStringLiteral("       EM.IN_WORK_KRZ,"),
                       QStringLiteral("       EM.FULL_NAME"), QStringLiteral("FROM  &SHEMA.V_BQ_ACQUIRER EM, "),
                       QStringLiteral("      &SHEMA.V_BQ_ALLOW_ACQUIRER VAAA"),
                       QStringLiteral("WHERE EM.ID = VAAA.ACQUIRER_ID(+)"),
                       QStringLiteral("  and ((em.in_work = 1 and em.in_work_krz = 1) or vaaa.acquirer_id is not null)"),
                       QStringLiteral("&ORDER &FIELD")});
    // The macros are filled in before the query is opened, so the statement ends with "ORDER BY
    // ID" and rows come in acquirer id order.
    OraQuery1->MacroByName(QStringLiteral("ORDER"))->SetValue(QStringLiteral("ORDER BY"));
    OraQuery1->MacroByName(QStringLiteral("FIELD"))->SetValue(QStringLiteral("ID"));
    // RCHECK holds a single '+' or '-' character. The hidden fields below still have to exist:
    // WriteSettings reads ID, and the cell colouring reads IN_WORK and IN_WORK_KRZ.
    OraQuery1->AddField(CheckField, ftString, 1);
    OraQuery1->AddField(QStringLiteral("ID"), ftInteger, 0, true)->SetVisible(false);
    OraQuery1->AddField(QStringLiteral("NAME"), ftString, 40, true)->SetVisible(false);
    OraQuery1->AddField(QStringLiteral("IN_WORK"), ftInteger, 0, true)->SetVisible(false);
    OraQuery1->AddField(QStringLiteral("IN_WORK_KRZ"), ftFloat, 0, true)->SetVisible(false);
    OraQuery1->AddField(QStringLiteral("FULL_NAME"), ftString, 83);

    // The outer join (+) keeps acquirers that have no allowed-view row. The WHERE clause then
    // limits the list to acquirers fully in work, plus any acquirer already in the allowed view
    // even if it is no longer in work; only the latter can show up grey.
    odsEmitents = new TDataSource(this);
    odsEmitents->SetName(QStringLiteral("odsEmitents"));
    odsEmitents->SetDataSet(OraQuery1);

    oqBQParam = new TOraQuery(this);
    oqBQParam->SetName(QStringLiteral("oqBQParam"));
    oqBQParam->SetSession(MainSession);
    oqBQParam->SetSQL({QStringLiteral("select vap.*"), QStringLiteral("from &shema.v_bq_param vap")});

    // Each procedure component wraps one BQ_PACK call in an anonymous begin/end block. Its named
    // bind variables are configured afterwards through ParamByName.
    auto makeProc = [this](const QString& name, const QString& procedure, const QString& call) {
        auto* proc = new TOraStoredProc(this);
        proc->SetName(name);
        proc->SetSession(MainSession);
        proc->SetStoredProcName(QStringLiteral("krz_for53xx.BQ_PACK.") + procedure);
        proc->SetSQL({QStringLiteral("begin"), call, QStringLiteral("end;")});
        return proc;
    };
    ospSetAcquirerActive = makeProc(QStringLiteral("ospSetAcquirerActive"), QStringLiteral("SET_ACQUIRER_ACTIVE"),
                                    QStringLiteral("  krz_for53xx.BQ_PACK.SET_ACQUIRER_ACTIVE(:P_ACQUIRER_ID, :P_ACTIVE);"));
    for (const char* name : {"P_ACQUIRER_ID", "P_ACTIVE"}) {
        // Both inputs are declared as float, although WriteSettings assigns them with
        // SetAsInteger.
        ospSetAcquirerActive->ParamByName(QLatin1String(name))->SetDataType(ftFloat);
        ospSetAcquirerActive->ParamByName(QLatin1String(name))->SetParamType(ptInput);
    }
    ospSetBQParam = makeProc(QStringLiteral("ospSetBQParam"), QStringLiteral("SET_BQ_PARAM"),
                             QStringLiteral("  krz_for53xx.BQ_PACK.SET_BQ_PARAM(:P_PARAM_NAME, :P_PARAM_VALUE);"));
    ospSetBQParam->ParamByName(QStringLiteral("P_PARAM_NAME"))->SetDataType(ftString);
    // Twenty characters covers the longest parameter name written, MIN_VALUE_FOR_SEND, which has
    // 18.
    ospSetBQParam->ParamByName(QStringLiteral("P_PARAM_NAME"))->SetSize(20);
    ospSetBQParam->ParamByName(QStringLiteral("P_PARAM_NAME"))->SetParamType(ptInput);
    ospSetBQParam->ParamByName(QStringLiteral("P_PARAM_VALUE"))->SetDataType(ftFloat);
    ospSetBQParam->ParamByName(QStringLiteral("P_PARAM_VALUE"))->SetParamType(ptInput);

    // --- Actions -------------------------------------------------------------------------
    auto makeAction = [this](const QString& name, const QString& caption, int image,
                             void (TfmBQSettings::*handler)(QObject*)) {
        auto* action = new TAction(this);
        action->SetName(name);
        action->SetActionList(ActionList1);
        action->SetCategory(QStringLiteral("Emitents"));
        action->SetCaption(caption);
        action->SetHint(caption);
        action->SetImageIndex(image);
        // Caption and hint share one text. The action belongs to ActionList1, so ActionList1Update
        // decides whether it is enabled.
        action->OnExecute = MethodOf(this, handler);
        return action;
    };
    acCheckAll = makeAction(QStringLiteral("acCheckAll"), QStringLiteral("Выделить все"), 9,
                            &TfmBQSettings::acCheckAllExecute);
    acUnCheckAll = makeAction(QStringLiteral("acUnCheckAll"), QStringLiteral("Снять выделение"), 10,
                              &TfmBQSettings::acUnCheckAllExecute);
    acInvertCheck = makeAction(QStringLiteral("acInvertCheck"), QStringLiteral("Обратить выделение"), 11,
                               &TfmBQSettings::acInvertCheckExecute);

    // --- Layout ----------------------------------------------------------------------------
    pnlBQSettings = new TPanel(this);
    pnlBQSettings->SetName(QStringLiteral("pnlBQSettings"));
    pnlBQSettings->SetParent(this);
    pnlBQSettings->SetCaption(QString());
    pnlBQSettings->SetBevelInner(bvLowered);
    pnlBQSettings->SetAlign(alClient);

    gbEmitents = new TGroupBox(this);
    gbEmitents->SetName(QStringLiteral("gbEmitents"));
    gbEmitents->SetParent(pnlBQSettings);
    gbEmitents->SetCaption(QStringLiteral("Активность эквайеров"));
    gbEmitents->SetHeight(295);
    gbEmitents->SetAlign(alTop);

    dbgrdEmitents = new TwwDBGrid(this);
    dbgrdEmitents->SetName(QStringLiteral("dbgrdEmitents"));
    dbgrdEmitents->SetParent(gbEmitents);
    dbgrdEmitents->SetHint(QStringLiteral("Активность эквайеров"));
    dbgrdEmitents->SetShowHint(true);
    dbgrdEmitents->SetDataSource(odsEmitents);
    // As wide as its title.
    dbgrdEmitents->AddColumn(CheckField, 5, QStringLiteral("Выбор"));
    // Only the check column and the full name are shown; the other query fields stay hidden.
    dbgrdEmitents->AddColumn(QStringLiteral("FULL_NAME"), 50, QStringLiteral("[Эквайер] Название"));
    dbgrdEmitents->SetOptions(TwwDBGridOptions {
        TwwDBGridOption::Titles, TwwDBGridOption::Indicator, TwwDBGridOption::ColumnResize,
        TwwDBGridOption::ColLines, TwwDBGridOption::RowLines, TwwDBGridOption::AlwaysShowSelection,
        TwwDBGridOption::CancelOnExit, TwwDBGridOption::TrailingEllipsis, TwwDBGridOption::ShowCellHint});
    dbgrdEmitents->SetTitleLines(1);
    dbgrdEmitents->SetTitleAlignment(taLeftJustify);
    dbgrdEmitents->SetScrollBars(ssBoth);
    dbgrdEmitents->SetAlign(alClient);
    // Rows of acquirers not in work are painted by dbgrdEmitentsCalcCellColors.
    dbgrdEmitents->OnCalcCellColors = MethodOf(this, &TfmBQSettings::dbgrdEmitentsCalcCellColors);

    tbEmitents = new TToolBar(this);
    tbEmitents->SetName(QStringLiteral("tbEmitents"));
    tbEmitents->SetParent(gbEmitents);
    tbEmitents->SetAlign(alBottom);
    tbEmitents->SetHeight(26);
    tbEmitents->SetFlat(true);
    tbEmitents->SetImages(ImageList1);
    tbEmitents->SetShowHint(true);
    tbEmitents->SetEdgeBorders(TEdgeBorders(ebTop));

    dbnEmitents = new TDBNavigator(this);
    dbnEmitents->SetName(QStringLiteral("dbnEmitents"));
    dbnEmitents->SetParent(tbEmitents);
    dbnEmitents->SetVisibleButtons(TButtonSet {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                                               TNavigateBtn::nbLast, TNavigateBtn::nbRefresh});
    dbnEmitents->SetBounds(0, 0, 115, 22);
    dbnEmitents->SetFlat(true);
    dbnEmitents->SetDataSource(odsEmitents);
    auto* separator = new TToolButton(this);
    separator->SetParent(tbEmitents);
    separator->SetStyle(tbsSeparator);
    separator->SetWidth(8);
    // The separator starts where the 115-pixel navigator ends.
    separator->SetLeft(115);
    auto makeButton = [this](const QString& name, TAction* action, int left) {
        auto* button = new TToolButton(this);
        button->SetName(name);
        button->SetParent(tbEmitents);
        button->SetLeft(left);
        button->SetAction(action);
        return button;
    };
    // Button offsets follow the separator: 115 + 8 = 123, then each next button starts 23 pixels
    // further, giving 146 and 169.
    tbtnCheckAll = makeButton(QStringLiteral("tbtnCheckAll"), acCheckAll, 123);
    tbtnUnCheckAll = makeButton(QStringLiteral("tbtnUnCheckAll"), acUnCheckAll, 146);
    tbtnInvertCheck = makeButton(QStringLiteral("tbtnInvertCheck"), acInvertCheck, 169);

    pnlNotifications = new TPanel(this);
    pnlNotifications->SetName(QStringLiteral("pnlNotifications"));
    pnlNotifications->SetParent(gbEmitents);
    pnlNotifications->SetCaption(QString());
    pnlNotifications->SetBevelOuter(bvNone);
    pnlNotifications->SetHeight(24);
    pnlNotifications->SetAlign(alBottom);

    shNotInWork = new TShape(this);
    shNotInWork->SetName(QStringLiteral("shNotInWork"));
    shNotInWork->SetParent(pnlNotifications);
    shNotInWork->SetShape(stRoundSquare);
    shNotInWork->SetBounds(6, 4, 17, 17);
    // The legend swatch's colour is the single source for the grid: dbgrdEmitentsCalcCellColors
    // copies it from this brush.
    shNotInWork->Brush()->SetColor(NotInWorkColor);

    lblNotInWork = new TLabel(this);
    lblNotInWork->SetName(QStringLiteral("lblNotInWork"));
    lblNotInWork->SetParent(pnlNotifications);
    lblNotInWork->SetBounds(25, 6, 120, 13);
    lblNotInWork->SetAutoSize(true);
    lblNotInWork->SetCaption(QStringLiteral(" - Не в работе"));

    auto makeLabel = [this](const QString& name, const QString& caption, int top, TWinControl* edit) {
        auto* label = new TLabel(this);
        label->SetName(name);
        label->SetParent(pnlBQSettings);
        label->SetAutoSize(false);
        label->SetAlignment(taRightJustify);
        // Each label is right-justified across x 8..290 and set 4 pixels lower than its row, so
        // its text lines up with the 21-pixel edit that starts at x 298.
        label->SetBounds(8, top + 4, 282, 13);
        label->SetCaption(caption);
        label->SetFocusControl(edit);
        return label;
    };
    auto makeEdit = [this](const QString& name, int top, int maxLength, const QString& text) {
        auto* edit = new TEdit(this);
        edit->SetName(name);
        edit->SetParent(pnlBQSettings);
        edit->SetBounds(298, top, 60, 21);
        edit->SetMaxLength(maxLength);
        edit->SetText(text);
        // All three edits share one key filter, so the month and delay edits accept the same
        // characters as the minimum-value edit.
        edit->OnKeyPress = MethodOf(this, &TfmBQSettings::edMinValueForSendKeyPress);
        return edit;
    };
    auto makeUpDown = [this](const QString& name, TEdit* edit, int min, int max) {
        auto* updown = new TUpDown(this);
        updown->SetName(name);
        updown->SetParent(pnlBQSettings);
        updown->SetMin(min);
        updown->SetMax(max);
        updown->SetWrap(false);
        // Associating the up-down keeps it and the edit's text in step. With wrap off, stepping
        // stops at the min and max bounds.
        updown->SetAssociate(edit);
        return updown;
    };
    // The initial texts are defaults: FormShow overwrites each one only when the parameter view
    // has a row with the matching name.
    edCalcMonthCount = makeEdit(QStringLiteral("edCalcMonthCount"), 302, 2, QStringLiteral("1"));
    edCalcMonthCount->OnExit = MethodOf(this, &TfmBQSettings::edCalcMonthCountExit);
    updnCalcMonthCount = makeUpDown(QStringLiteral("updnCalcMonthCount"), edCalcMonthCount, 1, 12);
    lblCalcMonthCount = makeLabel(QStringLiteral("lblCalcMonthCount"), QStringLiteral("Количество месяцев расчета"),
                                  302, edCalcMonthCount);
    edCalcDelay = makeEdit(QStringLiteral("edCalcDelay"), 327, 2, QStringLiteral("7"));
    edCalcDelay->OnExit = MethodOf(this, &TfmBQSettings::edCalcDelayExit);
    // The delay range 0..30 matches the clamp in edCalcDelayExit, and the month range 1..12
    // matches edCalcMonthCountExit.
    updnCalcDelay = makeUpDown(QStringLiteral("updnCalcDelay"), edCalcDelay, 0, 30);
    lblCalcDelay = makeLabel(QStringLiteral("lblCalcDelay"), QStringLiteral("Задержка расчета (дней)"), 327,
                             edCalcDelay);
    // The minimum value gets no up-down and starts empty. Only the exit clamp and WriteSettings's
    // StrToInt limit it, and up to five characters can be typed.
    edMinValueForSend = makeEdit(QStringLiteral("edMinValueForSend"), 352, 5, QString());
    edMinValueForSend->OnExit = MethodOf(this, &TfmBQSettings::edMinValueForSendExit);
    lblMinValueForSend = makeLabel(QStringLiteral("lblMinValueForSend"),
                                   QStringLiteral("Минимальное кол-во отправляемых бонусов"), 352,
                                   edMinValueForSend);
}

void TfmBQSettings::DynamicAssignGridIntClass(TComponent* Grid, TGridInterfacedClass& AdapterClass)
{
    // The base class chooses first. For a TwwDBGrid the choice is then replaced, so the
    // grid-specific adapter always wins for that type.
    TDlgBaseForm::DynamicAssignGridIntClass(Grid, AdapterClass);
    if (Is<TwwDBGrid>(Grid))
        AdapterClass = GridInterfacedClassOf<TwwDBGridIntObj>();
}

void TfmBQSettings::ApplyTexts()
{
    TDlgBaseForm::ApplyTexts();
    // Inherited grid actions are translated together with the three check actions declared here.
    bqtext::TranslateActions({acCheckAll, acUnCheckAll, acInvertCheck, pFind, pSort, pReport, pFilter, pFirst,
                              pPrev, pNext, pLast, pRefresh});
}

void TfmBQSettings::AfterTranslate()
{
    TDlgBaseForm::AfterTranslate();
    // Column titles are passed through the translator one by one. ColumnChanged then makes the
    // grid take the new labels.
    for (int i = 0; i < dbgrdEmitents->FieldCount(); ++i) {
        TwwColumn* column = dbgrdEmitents->Columns(i);
        column->SetDisplayLabel(TranslateAplText(column->DisplayLabel()));
    }
    dbgrdEmitents->ColumnChanged();
}

void TfmBQSettings::FormShow(QObject* Sender)
{
    TDlgBaseForm::FormShow(Sender);
    // The acquirer query is opened first so the grid has rows when the parameter values are
    // loaded.
    OraQuery1->Open();
    oqBQParam->Open();
    oqBQParam->First();
    while (!oqBQParam->Eof()) {
        const QString name = oqBQParam->FieldByName(QStringLiteral("PARAM_NAME"))->AsString();
        const QString value = oqBQParam->FieldByName(QStringLiteral("PARAM_VALUE"))->AsString();
        // Unknown parameter names are skipped. If a name is missing, its edit keeps the default
        // set in BuildDescription.
        if (name == QLatin1String("CALC_MONTH_COUNT"))
            edCalcMonthCount->SetText(value);
        else if (name == QLatin1String("CALC_DELAY"))
            edCalcDelay->SetText(value);
        else if (name == QLatin1String("MIN_VALUE_FOR_SEND"))
            edMinValueForSend->SetText(value);
        oqBQParam->Next();
    }
}

void TfmBQSettings::ActionList1Update(TBasicAction* Action, bool& Handled)
{
    TDlgBaseForm::ActionList1Update(Action, Handled);
    // RecNo above zero means the query is open with a current record. On an empty or closed query,
    // all three check actions are disabled.
    const bool row = OraQuery1->Active() && OraQuery1->RecNo() > 0;
    for (TAction* action : {acCheckAll, acUnCheckAll, acInvertCheck})
        action->SetEnabled(row);
}

void TfmBQSettings::acCheckAllExecute(QObject*)
{
    // The check helpers work on the grid, so they act on the rows of OraQuery1 that dbgrdEmitents
    // shows.
    CheckAllRows(dbgrdEmitents);
}

void TfmBQSettings::acUnCheckAllExecute(QObject*)
{
    UnCheckAllRows(dbgrdEmitents);
}

void TfmBQSettings::acInvertCheckExecute(QObject*)
{
    InvertCheckRows(dbgrdEmitents);
}

void TfmBQSettings::dbgrdEmitentsCalcCellColors(QObject*, TField* Field, TGridDrawState, bool Highlight, TFont*,
                                                TBrush* ABrush)
{
    // Highlighted cells keep the selection colours, and a cell without a field or dataset is left
    // as it is.
    if (Highlight || !Field || !Field->DataSet())
        return;
    TDataSet* dataSet = Field->DataSet();
    // A row counts as in work only when both flags are non-zero. For example, IN_WORK = 1 with
    // IN_WORK_KRZ = 0 gets the grey brush.
    const bool inWork = dataSet->FieldByName(QStringLiteral("IN_WORK"))->AsFloat() != 0
        && dataSet->FieldByName(QStringLiteral("IN_WORK_KRZ"))->AsFloat() != 0;
    if (!inWork)
        ABrush->SetColor(shNotInWork->Brush()->Color());
}

void TfmBQSettings::edMinValueForSendKeyPress(QObject*, QChar& Key)
{
    const ushort code = Key.unicode();
    // Accepted keys are digits, backspace (8), tab (9), Enter (13) and '.'. Any other key is
    // replaced by character zero, which the edit then ignores.
    const bool passes = (code >= '0' && code <= '9') || code == 8 || code == 9 || code == 13 || code == '.';
    if (!passes)
        Key = QChar(0);
}

void TfmBQSettings::edCalcMonthCountExit(QObject*)
{
    // Text that cannot be parsed gives -1 and so becomes "1", for example "abc", "" or "2.5". The
    // second check parses again after the first, so "15" becomes "12" and "0" becomes "1".
    if (StrToIntDef(edCalcMonthCount->Text(), -1) <= 0)
        edCalcMonthCount->SetText(QStringLiteral("1"));
    if (StrToIntDef(edCalcMonthCount->Text(), -1) > 12)
        edCalcMonthCount->SetText(QStringLiteral("12"));
}

void TfmBQSettings::edCalcDelayExit(QObject*)
{
    // Here zero is allowed: "" or "x" gives -1 and becomes "0", and "45" becomes "30".
    if (StrToIntDef(edCalcDelay->Text(), -1) < 0)
        edCalcDelay->SetText(QStringLiteral("0"));
    if (StrToIntDef(edCalcDelay->Text(), -1) > 30)
        edCalcDelay->SetText(QStringLiteral("30"));
}

void TfmBQSettings::edMinValueForSendExit(QObject*)
{
    // Only a lower bound is kept. For example, "0" or "2.5" becomes "1", and the five-character
    // limit is the only upper one.
    if (StrToIntDef(edMinValueForSend->Text(), -1) < 1)
        edMinValueForSend->SetText(QStringLiteral("1"));
}

void TfmBQSettings::WriteSettings()
{
    // All three values first: a bad one stops here, before any write.
    const int monthCount = StrToInt(edCalcMonthCount->Text());
    const int delay = StrToInt(edCalcDelay->Text());
    const int minValue = StrToInt(edMinValueForSend->Text());

    {
        // The lock stops the grid from repainting on each step of the walk below. Afterwards the
        // dataset is left at Eof.
        TRedrawLock lock(dbgrdEmitents);
        // Every row is written, changed or not: '+' sends 1 and '-' sends 0 for that acquirer's
        // ID.
        OraQuery1->First();
        while (!OraQuery1->Eof()) {
            ospSetAcquirerActive->ParamByName(QStringLiteral("P_ACQUIRER_ID"))
                ->SetAsInteger(OraQuery1->FieldByName(QStringLiteral("ID"))->AsInteger());
            ospSetAcquirerActive->ParamByName(QStringLiteral("P_ACTIVE"))
                ->SetAsInteger(OraQuery1->FieldByName(CheckField)->AsString() == QLatin1String("+") ? 1 : 0);
            ospSetAcquirerActive->ExecProc();
            OraQuery1->Next();
        }
    }
    const struct {
        const char* Name;
        int Value;
    } settings[] = {{"CALC_MONTH_COUNT", monthCount}, {"CALC_DELAY", delay}, {"MIN_VALUE_FOR_SEND", minValue}};
    for (const auto& setting : settings) {
        ospSetBQParam->ParamByName(QStringLiteral("P_PARAM_NAME"))->SetAsString(QLatin1String(setting.Name));
        ospSetBQParam->ParamByName(QStringLiteral("P_PARAM_VALUE"))->SetAsInteger(setting.Value);
        ospSetBQParam->ExecProc();
    }
}

int ShowBQSettings(TOraSession* Session, const QString& Schema)
{
    // The dialog is owned by the application object but freed explicitly by the guard below.
    auto* dialog = Construct<TfmBQSettings>(Application(), Session, Schema, false, quint8(0));
    // Freed on every way out.
    struct TFreeDialog {
        TfmBQSettings* Dialog;
        ~TFreeDialog() { Dialog->Free(); }
    } freeDialog {dialog};
    dialog->SetCaption(QStringLiteral("Настройки"));
    // Any result other than mrOk, such as Cancel or closing the window, returns with nothing
    // written.
    const int result = dialog->ShowModal();
    if (result != mrOk)
        return result;
    // If WriteSettings throws, the exception leaves this function and the guard still frees the
    // dialog.
    dialog->WriteSettings();
    return mrOk;
}
