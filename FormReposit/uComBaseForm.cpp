/*
 * Gives every module window a common base: the constructor sets the language flags and builds the
 * link component and the developer action. AfterConstruction loads images and fills a translated
 * source registry, FormCreate links source-aware and date controls, and DoShow runs a translation
 * that skips components on the no-translate list and then drops that list. The list exists only
 * from construction to the first translation run, so additions must come before the window is
 * first shown. The Ctrl+Shift+F12 action gathers non-ASCII texts from the control tree and files
 * them in database tables through the language module's session.
 */
#include "FormReposit/uComBaseForm.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaProperty>

#include "ComUnits/Lang/uLangComp.h"
#include "Components/sources/uZELComFunctions.h"
#include "module/uModuleStartup.h"
#include "phrasebank/PhraseBank.h"
#include "platform/dbgrids/DBGrids.h"
#include "platform/data/Fields.h"
#include "platform/data/OraQuery.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/windows/Modules.h"

namespace {

// Published properties are looked up without regard to letter case, as the
// platform's run-time type information does ("caption" finds "Caption").
int PropertyIndex(const TComponent* component, const char* name)
{
    // A component with no object behind it has no properties to find, so it gets -1, the same
    // result as a name that matches nothing.
    const QObject* object = component->AsObject();
    if (!object)
        return -1;
    const QMetaObject* meta = object->metaObject();
    const QLatin1String wanted(name);
    for (int i = 0; i < meta->propertyCount(); ++i) {
        // The first property whose name matches, ignoring case, wins.
        if (QLatin1String(meta->property(i).name()).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant ReadProperty(const TComponent* component, int index)
{
    const QObject* object = component->AsObject();
    // The index must come from PropertyIndex for this same component; callers skip negative
    // indexes before calling.
    return object->metaObject()->property(index).read(object);
}

// The lines of a string-list property (a TStrings object or a plain list).
QStringList ListLines(const QVariant& value)
{
    // An object pointer counts only if it is a TStrings; any other object gives no lines instead
    // of a conversion attempt.
    if (value.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        if (const auto* strings = qobject_cast<const TStrings*>(value.value<QObject*>())) {
            QStringList lines;
            for (int i = 0; i < strings->Count(); ++i)
                lines.append(strings->Strings(i));
            return lines;
        }
        return QStringList();
    }
    // Anything convertible, such as a plain list of strings, goes through the variant conversion;
    // other types give an empty list.
    if (value.canConvert<QStringList>())
        return value.toStringList();
    return QStringList();
}

// Shows a plain message box with the application's title, as the
// platform's ShowMessage does.
void ShowMessage(const QString& text)
{
    // Falls back to the Qt application name when the platform title is empty.
    QString title = Application()->Title();
    if (title.isEmpty())
        title = QCoreApplication::applicationName();
    // The active form's window is passed as the owner of the box.
    MessageBox(Application()->ActiveFormHandle(), text, title, MB_OK);
}

// Property names that CollectPhrases looks up on each control; single texts must be string-typed,
// while list texts may be TStrings objects or string lists.
constexpr const char* SingleTextProps[] = {"caption", "hint", "text"};
constexpr const char* ListTextProps[] = {"hints", "items", "lines"};

} // namespace

bool HasHighChar(const QString& Text)
{
    // Checks UTF-16 code units, so any Cyrillic letter (0x0410 and up) gives true, while "OK" or
    // "123" gives false; an empty text gives false.
    for (const QChar ch : Text) {
        if (ch.unicode() >= 128)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------

TVariantForm::TVariantForm(TComponent* AOwner)
    : TForm(AOwner)
{
}

// ---------------------------------------------------------------------------

TComBaseForm::TComBaseForm(TComponent* AOwner)
    : TVariantForm(AOwner)
{
    // Before anything of the description exists, so that components made
    // below (and by derived windows) may be put on the no-translate list.
    if (TLanguagesDM* languages = Languages()) {
        // Without a language module both flags stay clear, so no translation happens and no
        // no-translate list is made.
        if (languages->IsNecessaryAplTrans())
            FLangFlags |= lfAplTrans;
        if (languages->IsNecessaryRepTrans())
            FLangFlags |= lfRepTrans;
    }
    // The list is allocated only when application texts will be translated; otherwise
    // AddNoTranslate and RemoveNoTranslate do nothing.
    if (FLangFlags & lfAplTrans)
        FNoTranslate = std::make_unique<QList<TComponent*>>();

    // The window description.
    SetName(QStringLiteral("ComBaseForm"));
    SetCaption(QStringLiteral("ComBaseForm"));
    SetColor(clBtnFace);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11); // height -11: 8 points at 96 dots per inch
    AsWidget()->setFont(font);
    // Handlers are wired here, but OnCreate fires later, from the inherited AfterConstruction.
    OnCreate = MethodOf(this, &TComBaseForm::FormCreate);
    OnShow = MethodOf(this, &TComBaseForm::FormShow);
    OnClose = MethodOf(this, &TComBaseForm::FormClose);
    OnDestroy = MethodOf(this, &TComBaseForm::FormDestroy);

    // Each component is given the window as its owner.
    ZELSourcesReference = new TZELSourcesReference(this);
    ZELSourcesReference->SetName(QStringLiteral("ZELSourcesReference"));
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    acDBGExist = new TAction(this);
    acDBGExist->SetName(QStringLiteral("acDBGExist"));
    acDBGExist->SetActionList(ActionList1);
    acDBGExist->SetCaption(QStringLiteral("acDBGExist"));
    // Ctrl+Shift+F12 runs acDBGExistExecute.
    acDBGExist->SetShortCut(ShortCut(VK_F12, ssCtrl | ssShift));
    acDBGExist->OnExecute = MethodOf(this, &TComBaseForm::acDBGExistExecute);
}

TComBaseForm::~TComBaseForm() = default;

void TComBaseForm::AfterConstruction()
{
    // Images load only when the resource library handle is non-zero, texts always, and both before
    // the inherited step so that OnCreate handlers find them ready.
    if (ZELResHandle() != 0)
        LoadImages();
    ApplyTexts();
    TVariantForm::AfterConstruction();
}

void TComBaseForm::AfterTranslate() { }

void TComBaseForm::LoadImages() { }

void TComBaseForm::ApplyTexts()
{
    // QPointer becomes null if the registry is destroyed elsewhere, so a later call builds a new
    // one instead of linking a freed object.
    if (!FSources) {
        // The application object owns it: package components may still read
        // it while the window is being torn down.
        FSources = new TZELDefSources(Application());
        FillSources(FSources);
    }
    ZELSourcesReference->SetZELSources(FSources);
    // The link component itself is never translated; this has effect only while the no-translate
    // list exists.
    AddNoTranslate(ZELSourcesReference);
}

TLanguagesDM* TComBaseForm::Languages()
{
    return GetComLanguages();
}

void TComBaseForm::AddNoTranslate(TComponent* Component)
{
    if (FNoTranslate)
        FNoTranslate->append(Component);
}

bool TComBaseForm::RemoveNoTranslate(TComponent* Component)
{
    if (!FNoTranslate)
        return false;
    // Returns whether the component was listed; removeOne takes out only its first occurrence.
    return FNoTranslate->removeOne(Component);
}

void TComBaseForm::TranslateText(QString& Text) const
{
    TLanguagesDM* languages = Languages();
    // Texts on the language module's skip list and pure-ASCII texts such as "OK" are left
    // unchanged.
    if (!languages || languages->IsNoTranslate(Text) || !HasHighChar(Text))
        return;
    const QString original = Text;
    // For a text T: no catalogue entry leaves Text empty and it becomes "?T"; an entry equal to T
    // gives "!T"; a real translation replaces T unmarked.
    languages->RESOURCE_APL_TXT(Text);
    if (Text.isEmpty())
        Text = QLatin1Char('?') + original;
    else if (Text == original)
        Text = QLatin1Char('!') + original;
}

void TComBaseForm::FillSources(TZELSources* Sources)
{
    // 0xFF0000 is written as the decimal string "16711680" and stored under both ids 98 and 99.
    const QString blue = QString::number(0xFF0000);
    Sources->SetSource(99, blue);
    Sources->SetSource(98, blue);
    const struct {
        int Id;
        // Holds a reference to each string; the table lives only for this call.
        const QString& Text;
    } texts[] = {
        {101, rstr_fmtmsg_ErrorText},
        {102, rstrFldrNotExsts},
        {103, rstr_fmtcnf_CreteFldr},
        {104, rstr_fmtmsg_FldrNotExsts},
        {105, rstr_fmtmsg_FldrNotCrtd},
        {106, rstr_msg_CheckNameIsCorrect},
        {107, rstr_fmtmsg_EnableValueRange},
        {108, rstrAutoPrint},
        {109, rstrInCopies},
        {110, rstrPrinter},
        {111, rstrUseCurrentRecord},
        {112, rstrFormUnderNewName},
        {113, rstrSaveUnderNewName},
        {114, rstrFldrSaveReport},
        {115, rstrFldrSendReport},
        {116, rstr_cnf_FldrSendToChange},
        {117, rstr_act_FldrSendChange},
        {118, rstrAtFixedAddr},
        {119, rstrAddresseeSubFldr},
        {121, rstrIncorrectSymbols},
        {122, rstrIncorrectSymbolsInTitle},
        {123, rstr_to_Open},
        {124, rstr_to_Create},
        {125, rstr_to_Minimize},
        {126, rstr_to_Maximaze},
        {127, rstr_to_View},
        {128, rstr_act_SavingInFile},
        {129, rstrSendingEMail},
        {130, rstr_to_FldrOpenCrtd},
        {131, rstr_to_Clear},
        {132, rstr_to_Choice},
        {133, rstr_act_SelectOfFldr},
        {134, rstr_to_SelectFldr},
        {135, rstr_to_DeSelectFldr},
        {136, rstrSearch},
        {137, rstr_fmtmsg_ImpossibleDatasForFinding},
        {138, rstr_msg_SearchFieldIsNotSelected},
        {139, rstrDay},
        {140, rstrMonth},
        {141, rstrYar},
        {145, rstrQuarter},
        {142, rstr_subdir_sending_report},
        {143, rstr_addresse_subdir},
        {144, rstr_subdir_save_report},
    };
    // Every text goes through TranslateAplText before it is stored, so the registry holds
    // user-language texts under the listed ids.
    for (const auto& entry : texts)
        Sources->SetSource(entry.Id, TranslateAplText(entry.Text));
}

QString TComBaseForm::ModulePath(HMODULE Instance)
{
    // The system call fills a buffer of MAX_PATH characters.
    return GetModuleFileName(Instance).left(260);
}

// ---------------------------------------------------------------------------
// Handlers of the description
// ---------------------------------------------------------------------------

void TComBaseForm::FormCreate(QObject*)
{
    // FPhrases is created here and freed in FormDestroy, so Phrases() is null before OnCreate and
    // after OnDestroy.
    FClosed = false;
    FPhrases = std::make_unique<QStringList>();
    LinkControls(this);
}

void TComBaseForm::LinkControls(TWinControl* Parent)
{
    // Walks every control depth-first, recursing into windowed children so that controls inside
    // panels are linked too.
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        TControl* control = Parent->Controls(i);
        if (control->HasProperty("SourceReference")) {
            // Matched by class name; TScrollDateTime controls get the source link but are kept out
            // of translation.
            if (control->ClassName() == QLatin1String("TScrollDateTime"))
                AddNoTranslate(control);
            control->SetPropValue("SourceReference", QVariant::fromValue(ZELSourcesReference));
        }
        // Only controls with both Format and Date properties are touched; the old format only
        // decides which locale format replaces it.
        if (control->HasProperty("Format") && control->HasProperty("Date")) {
            const QString format = control->GetPropValue("Format").toString().toUpper();
            QString locale;
            // The check is on the upper-cased format: "dd.MM.yyyy" has no H and gets the date
            // format, "hh:mm" has no D and gets the time format, and "dd.MM.yyyy hh:mm" gets the
            // date-time format.
            if (!format.contains(QLatin1Char('H')))
                locale = GetLocaleDateFormat();
            else if (!format.contains(QLatin1Char('D')))
                locale = GetLocaleTimeFormat();
            else
                locale = GetLocaleDateTimeFormat();
            control->SetPropValue("Format", locale);
        }
        if (auto* windowed = dynamic_cast<TWinControl*>(control))
            LinkControls(windowed);
    }
}

void TComBaseForm::FormShow(QObject*) { }

void TComBaseForm::FormClose(QObject*, TCloseAction&)
{
    // From the first close on, DoShow stops translating until FormCreate clears the flag again.
    FClosed = true;
}

void TComBaseForm::FormDestroy(QObject*)
{
    FPhrases.reset();
}

// ---------------------------------------------------------------------------
// Translation
// ---------------------------------------------------------------------------

void TComBaseForm::DoShow()
{
    // Translation runs after the inherited show step.
    TVariantForm::DoShow();
    if (!FClosed)
        Translate();
}

void TComBaseForm::Translate()
{
    // Without application translation there is nothing to do, and the no-translate list is kept.
    if (!NeedAplTranslation())
        return;
    std::unique_ptr<TLang> lang;
    try {
        lang = std::make_unique<TLang>();
        lang->SetNoDuplicateCheck(true);
        lang->OnFilter = MethodOf(this, &TComBaseForm::LangFilter);
        lang->OnTranslate = MethodOf(this, &TComBaseForm::LangTranslate);
        // With KeepCaption set, lwfSkipRoot is added to lwfOwned so that the window's own caption
        // is left as it is.
        const quint8 flags = FKeepCaption ? quint8(lwfOwned | lwfSkipRoot) : quint8(lwfOwned);
        lang->AddComponents(this, FNoTranslate.get(), flags);
        lang->ApplyAll();
    } catch (...) {
        AfterTranslate();
        lang.reset();
        FNoTranslate.reset();
        throw;
    }
    AfterTranslate();
    lang.reset();
    FNoTranslate.reset();
}

void TComBaseForm::LangFilter(TComponent* Component, bool& Skip, quint8&)
{
    // A listed component is skipped and removed, so the list shrinks as the run goes; anything not
    // listed is translated.
    Skip = RemoveNoTranslate(Component);
}

void TComBaseForm::LangTranslate(TLang*, TLangItem*, QString& Text)
{
    TranslateText(Text);
}

// ---------------------------------------------------------------------------
// Developer command
// ---------------------------------------------------------------------------

QString TComBaseForm::ProjectFileName() const
{
    // For example "C:\Bin\Sales.DLL" gives "C:\Bin\Sales.dpr"; every "dll" in the path is
    // replaced, case ignored.
    QString name = ModulePath(ThisModule());
    name.replace(QLatin1String("dll"), QLatin1String("dpr"), Qt::CaseInsensitive);
    return name;
}

void TComBaseForm::CollectPhrases(TWinControl* Parent, QStringList& List) const
{
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        TControl* control = Parent->Controls(i);
        const QString name = control->Name();
        // A control whose Name is exactly one of these two contributes no texts of its own, but
        // its children are still searched below.
        if (name != QLatin1String("TReportSettings") && name != QLatin1String("TScrollDateTime")) {
            for (const char* prop : SingleTextProps) {
                const int index = PropertyIndex(control, prop);
                if (index < 0)
                    continue;
                const QVariant value = ReadProperty(control, index);
                // Only string-typed values count; a property of another type under one of these
                // names is skipped.
                if (value.metaType().id() != QMetaType::QString)
                    continue;
                const QString text = value.toString();
                // Empty and pure-ASCII texts are dropped, and the rest are trimmed.
                if (!text.isEmpty() && HasHighChar(text))
                    List.append(Trim(text));
            }
            for (const char* prop : ListTextProps) {
                const int index = PropertyIndex(control, prop);
                if (index < 0)
                    continue;
                // Empty or pure-ASCII lines fail HasHighChar, so only lines with non-ASCII text
                // are kept.
                for (const QString& line : ListLines(ReadProperty(control, index))) {
                    if (HasHighChar(line))
                        List.append(Trim(line));
                }
            }
            // Column titles of data grids are gathered too and filtered the same way.
            if (auto* grid = dynamic_cast<TCustomDBGrid*>(control)) {
                for (int c = 0; c < grid->Columns()->Count(); ++c) {
                    const QString title = grid->Columns()->Items(c)->Title()->Caption();
                    if (HasHighChar(title))
                        List.append(Trim(title));
                }
            }
        }
        // The recursion happens whether or not the control's own texts were taken.
        if (auto* windowed = dynamic_cast<TWinControl*>(control))
            CollectPhrases(windowed, List);
    }
}

void TComBaseForm::acDBGExistExecute(QObject*)
{
    const QString path = IncludeTrailingPathDelimiter(HostExecutableFolder()) + QStringLiteral("DBG.dll");
    // The command does nothing, with no message, unless the file exists in the host executable's
    // folder.
    if (!QFileInfo(path).isFile())
        return;
    ShowMessage(QStringLiteral("Библиотека \"%1\" загружена").arg(path));

    TLanguagesDM* languages = Languages();
    // A missing language module also ends here, with the same message.
    if (!languages || languages->GET_USER_APL_LANG_ID() != LANG_ID_RUSSIAN) {
        ShowMessage(QStringLiteral("Запустите русскую версию!"));
        return;
    }

    QStringList collected;
    const QString caption = Caption();
    // The caption comes first, then control texts, then the extra phrases a derived window put in
    // FPhrases; the extras are trimmed but not filtered by HasHighChar.
    if (!caption.isEmpty() && HasHighChar(caption))
        collected.append(Trim(caption));
    CollectPhrases(this, collected);
    if (FPhrases) {
        for (const QString& line : *FPhrases)
            collected.append(Trim(line));
    }
    // Sorted without duplicates, letter case ignored, as the platform's
    // sorted string list keeps them.
    TStringList list;
    // Sorted is set before any Add so that dupIgnore drops repeats as they arrive.
    list.SetSorted(true);
    list.SetDuplicates(dupIgnore);
    for (const QString& phrase : collected)
        list.Add(phrase);
    QStringList phrases;
    for (int i = 0; i < list.Count(); ++i)
        phrases.append(list.Strings(i));
    SavePhrases(phrases);
}

void TComBaseForm::SavePhrases(const QStringList& List)
{
    // Session() is read without a null check on the language module; acDBGExistExecute has already
    // returned when it is null.
    TLanguagesDM* languages = Languages();
    // Never the default session: the phrases belong in the translation
    // database, not in whatever the console is connected to.
    Assert(languages->Session() != nullptr, QStringLiteral("TComBaseForm.acDBGExistExecute: Session is not defined!"),
           QStringLiteral("uComBaseForm"));
    TOraQuery query;
    query.SetSession(languages->Session());
    const QString project = ProjectFileName();
    const QString form = ClassName();

    // Names are bound, never pasted into the statements: a file or class
    // name with a quote in it is stored as it is.
    query.SetSQLText(QStringLiteral("SELECT id_dpr FROM oc_57xx.dpr WHERE NAME = :name"));
    query.ParamByName(QStringLiteral("name"))->SetAsString(project);
    query.Open();
    // Find-or-create: an existing project row gives its id; otherwise the next id is the largest
    // plus one (1 on an empty table, because NVL turns the null maximum into 0), and the new row
    // is committed at once.
    qint64 projectId = 0;
    if (query.IsEmpty()) {
        query.Close();
        query.SetSQLText(QStringLiteral("SELECT (NVL(MAX(id_dpr), 0) + 1) as dpr_id_next FROM oc_57xx.dpr"));
        query.Open();
        // The id is read as a string and converted; a value that does not convert becomes 0.
        projectId = query.FieldByName(QStringLiteral("dpr_id_next"))->AsString().toLongLong();
        query.Close();
        query.SetSQLText(QStringLiteral("INSERT INTO oc_57xx.dpr (id_dpr, name) VALUES(:id_dpr, :name)"));
        query.ParamByName(QStringLiteral("id_dpr"))->SetValue(projectId);
        query.ParamByName(QStringLiteral("name"))->SetAsString(project);
        query.ExecSQL();
        query.UsedSession()->Commit();
    } else {
        projectId = query.FieldByName(QStringLiteral("id_dpr"))->AsString().toLongLong();
        query.Close();
    }

    // Form rows are keyed by project id and class name, so the same class in two modules is filed
    // separately.
    query.SetSQLText(QStringLiteral("SELECT id_dfm FROM oc_57xx.dfm WHERE fk_dpr = :fk_dpr AND NAME = :name"));
    query.ParamByName(QStringLiteral("fk_dpr"))->SetValue(projectId);
    query.ParamByName(QStringLiteral("name"))->SetAsString(form);
    query.Open();
    qint64 formId = 0;
    if (query.IsEmpty()) {
        query.Close();
        query.SetSQLText(QStringLiteral("SELECT (NVL(MAX(id_dfm), 0) + 1) as dfm_id_next FROM oc_57xx.dfm"));
        query.Open();
        formId = query.FieldByName(QStringLiteral("dfm_id_next"))->AsString().toLongLong();
        query.Close();
        // A new form row starts with is_translit 0, which is set to 1 after its phrases are saved.
        query.SetSQLText(QStringLiteral("INSERT INTO oc_57xx.dfm (fk_dpr, name, id_dfm,  is_translit) "
                                        "VALUES(:fk_dpr, :name, :id_dfm, 0)"));
        query.ParamByName(QStringLiteral("fk_dpr"))->SetValue(projectId);
        query.ParamByName(QStringLiteral("name"))->SetAsString(form);
        query.ParamByName(QStringLiteral("id_dfm"))->SetValue(formId);
        query.ExecSQL();
        query.UsedSession()->Commit();
    } else {
        formId = query.FieldByName(QStringLiteral("id_dfm"))->AsString().toLongLong();
        query.Close();
    }

    // One statement is executed again with fresh parameters for each phrase; empty phrases are
    // skipped.
    query.SetSQLText(QStringLiteral("begin OC_57xx.lang_pack.SAVE_RUSSIAN_PHRASE(:text, :id_dfm, ''); end;"));
    for (const QString& phrase : List) {
        if (phrase.isEmpty())
            continue;
        query.ParamByName(QStringLiteral("text"))->SetAsString(phrase);
        query.ParamByName(QStringLiteral("id_dfm"))->SetValue(formId);
        query.ExecSQL();
    }
    ShowMessage(QStringLiteral("Слова скопированы"));

    query.SetSQLText(QStringLiteral("UPDATE OC_57xx.DFM t SET t.IS_TRANSLIT = 1 WHERE t.ID_DFM = :id_dfm"));
    query.ParamByName(QStringLiteral("id_dfm"))->SetValue(formId);
    query.ExecSQL();
    // Nothing is permanent until the session commits: without it the
    // phrases would be lost when the session closes.
    query.UsedSession()->Commit();
}

// Forms derived from the base are made by class name.
namespace {
// Runs during static initialisation, so the class is registered before any window is made by name.
const bool registered = [] {
    RegisterClass<TComBaseForm>();
    return true;
}();
}
