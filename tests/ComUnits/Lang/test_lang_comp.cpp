// The language component: how texts are cut into phrases and put together
// again, which components the walk wraps, the window-procedure hooks and
// their removal, live translation, and failures during the write-back.
// Phrases go through the translation package in English, as a form does.
#include <QtTest>

#include <functional>
#include <memory>
#include <typeinfo>

#include "ComUnits/Lang/uLangComp.h"
#include "phrasebank/PhraseBank.h"
#include "platform/data/OraQuery.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/dxeditors/DxEditors.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// OnTranslate as a form binds it: the package's translation; every phrase
// that reaches it is kept in order.
class TRecorder {
public:
    // Records the phrase before anything else, so a phrase that makes the call throw still appears
    // in Phrases. It throws only when FailOn is non-empty and equals the text exactly. Otherwise
    // it replaces Text in place with the package's English answer.
    void Translate(TLang*, TLangItem*, QString& Text)
    {
        Phrases.append(Text);
        // The isEmpty test comes first, so a recorder with no FailOn set never throws, even for an
        // empty phrase.
        if (!FailOn.isEmpty() && Text == FailOn)
            throw Exception(QStringLiteral("no translation for ") + Text);
        Text = TranslateAplText(Text);
    }
    // Replaces whatever OnTranslate the lang had. The tests declare the recorder before the TLang,
    // so the bound method outlives every ApplyAll and every live translation the lang can start.
    void Bind(TLang& lang) { lang.OnTranslate = MethodOf(this, &TRecorder::Translate); }

    // Every phrase handed to OnTranslate, in call order, with duplicates kept. Tests compare it to
    // the exact sequence they expect.
    QStringList Phrases;
    QString FailOn;
};

// Refuses the named components in OnFilter, or changes their walk flags.
class TFilter {
public:
    // Records the component before deciding anything, so Seen shows every component the walk asked
    // about, including refused ones. Skip and Flags are set independently, so one component could
    // be both refused and given new flags.
    void Filter(TComponent* Component, bool& Skip, quint8& Flags)
    {
        Seen.append(Component->Name());
        // Names are compared exactly, with letter case, against the whole refusal list.
        if (Refuse.contains(Component->Name()))
            Skip = true;
        // Only the one component named here gets NewFlags. Every other component keeps the flags
        // the walk passed in.
        if (Component->Name() == ChangeFlagsOf)
            Flags = NewFlags;
    }
    QStringList Refuse;
    QString ChangeFlagsOf;
    // Used only when ChangeFlagsOf matches a component. With the default of zero, that component
    // walks nothing below it.
    quint8 NewFlags = 0;
    // Lets a test prove that nothing below a refused component was ever offered to the filter.
    QStringList Seen;
};

// A window procedure hook installed by someone else before the language
// component.
class TForeignHook {
public:
    // Saves the current WindowProc and puts its own in front of it. Built before the TLang, it
    // therefore sits directly on the control's own WndProc, and the lang's hook chains on top of
    // it.
    explicit TForeignHook(TControl* control) : FControl(control)
    {
        FOld = control->WindowProc;
        control->WindowProc = MethodOf(this, &TForeignHook::Hook);
    }
    // Puts back the saved procedure as it stands. The test destroys this object after the TLang is
    // gone and before the form is freed, because the control must still exist when this runs.
    ~TForeignHook() { FControl->WindowProc = FOld; }
    // Counts WM_SETTEXT messages, then forwards every message, counted or not, to the saved
    // procedure.
    void Hook(TMessage& message)
    {
        if (message.Msg == WM_SETTEXT)
            ++SetTexts;
        FOld(message);
    }
    // Builds a fresh binding only so tests can compare it with SameBinding against the label's
    // current WindowProc.
    TWndMethod Method() { return MethodOf(this, &TForeignHook::Hook); }
    int SetTexts = 0;

private:
    TControl* FControl;
    TWndMethod FOld;
};

// True when no hook is chained on the control, because WindowProc is bound to the control's own
// WndProc. Tests read its negation as "hooked".
bool HasOwnWindowProc(TControl* control)
{
    return control->WindowProc.SameBinding(MethodOf(control, &TControl::WndProc));
}

// Creates a T owned by owner and gives it its name. A parent is set only when T is a control and
// parent is non-null; for actions, lists and queries the parent branch is dropped at compile time.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const QString& name)
{
    auto* c = new T(owner);
    c->SetName(name);
    if constexpr (std::is_base_of_v<TControl, T>) {
        if (parent)
            c->SetParent(parent);
    }
    return c;
}

// Maps the kind strings used in data rows to six control classes, each owned by the form and
// placed on it. An unknown kind gives nullptr, so the caller's QVERIFY fails the row instead of
// crashing.
TControl* MakeControl(const QString& kind, TForm* form, const QString& name)
{
    if (kind == u"TLabel")
        return Make<TLabel>(form, form, name);
    if (kind == u"TButton")
        return Make<TButton>(form, form, name);
    if (kind == u"TGroupBox")
        return Make<TGroupBox>(form, form, name);
    if (kind == u"TPanel")
        return Make<TPanel>(form, form, name);
    if (kind == u"TEdit")
        return Make<TEdit>(form, form, name);
    if (kind == u"TMemo")
        return Make<TMemo>(form, form, name);
    return nullptr;
}

// The wrapper class of an item, by name.
QString WrapperName(const TComponentExt* ext)
{
    // A missing wrapper gives an empty string, which matches the empty wrapper column for kinds
    // that get no item.
    if (!ext)
        return QString();
    // typeid on the dereferenced polymorphic object yields its dynamic type. The checks below are
    // exact matches, so a subclass of a listed wrapper yields "?", not its base's name.
    const std::type_info& t = typeid(*ext);
// Each expansion returns the class name as written in the macro argument when the dynamic type
// matches it exactly.
#define ZEL_WRAPPER(T)                                                                                     \
    if (t == typeid(T))                                                                                    \
        return QStringLiteral(#T);
    ZEL_WRAPPER(TFieldExt)
    ZEL_WRAPPER(TMenuItemExt)
    ZEL_WRAPPER(TCustomActionExt)
    ZEL_WRAPPER(TCustomcxCheckBoxExt)
    ZEL_WRAPPER(TConrolExt)
    ZEL_WRAPPER(TConrolTxtExt)
    ZEL_WRAPPER(TButtonControlExt)
    ZEL_WRAPPER(TCustomLabelExt)
    ZEL_WRAPPER(TCustomEditExt)
    ZEL_WRAPPER(TCustomMemoExt)
    ZEL_WRAPPER(TCustomComboBoxExt)
    ZEL_WRAPPER(TCustomListBoxExt)
#undef ZEL_WRAPPER
    return QStringLiteral("?");
}

// Collects component names in item order. Callers sort the result, because the tests check which
// items exist, not the order the walk makes them in.
QStringList ItemNames(const TLang& lang)
{
    QStringList names;
    for (int i = 0; i < lang.Count(); ++i)
        names.append(lang.Items(i)->Ext()->Component()->Name());
    return names;
}

// Source items for the combo and list boxes. The entry at each position in the second list is the
// English answer expected for the entry at the same position in the first.
const QStringList ComboItems{QStringLiteral("Все"), QStringLiteral("Отмененные"), QStringLiteral("Неотмененные")};
const QStringList ComboItemsEn{QStringLiteral("All"), QStringLiteral("Cancelled"), QStringLiteral("Not cancelled")};

// A form whose ownership and containment differ:
//   fmWalk owns pnTop, lbOwnedByForm, alMain, acSave; pnTop owns lbOwnedByPanel;
//   fmWalk contains pnTop and lbOwnedByPanel; pnTop contains lbOwnedByForm.
struct TWalkForm {
    // Ownership and containment are crossed on purpose, so each walk flag reaches a different set
    // of components. AutoSize is turned off on both labels so a test can tell when a walk through
    // containment switched it back on.
    TWalkForm()
    {
        // Created with no owner, so the fixture itself must free the form.
        Form = Construct<TForm>(nullptr);
        Form->SetName(QStringLiteral("fmWalk"));
        Form->SetCaption(QStringLiteral("Сессии"));
        Panel = Make<TPanel>(Form, Form, QStringLiteral("pnTop"));
        // Owned by the form but placed on the panel.
        LabelOfForm = Make<TLabel>(Form, Panel, QStringLiteral("lbOwnedByForm"));
        // Owned by the panel but placed on the form. Freeing the panel frees this label too.
        LabelOfPanel = Make<TLabel>(Panel, Form, QStringLiteral("lbOwnedByPanel"));
        LabelOfForm->SetAutoSize(false);
        LabelOfPanel->SetAutoSize(false);
        // Neither the list nor the action is a control, so the null parent is ignored. Both are
        // owned by the form.
        Actions = Make<TActionList>(Form, nullptr, QStringLiteral("alMain"));
        Action = Make<TAction>(Form, nullptr, QStringLiteral("acSave"));
        // Links the action into the list, which makes the list the action's container.
        Action->SetActionList(Actions);
    }
    // Freeing the form releases everything it owns, including the panel and, through it,
    // lbOwnedByPanel.
    ~TWalkForm() { Form->Free(); }

    TForm* Form;
    TPanel* Panel;
    TLabel* LabelOfForm;
    TLabel* LabelOfPanel;
    TActionList* Actions;
    TAction* Action;
};

} // namespace

// One test object runs every slot. initTestCase chooses English once, so every phrase goes through
// the package's English translation.
class TestLangComp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(InitComLanguages(LANG_ID_ENGLISH)); }
    void cleanupTestCase() { DoneComLanguages(); }

    // Each _data slot fills a table that Qt runs the slot of the same name against, once per row.
    void controlTexts_data();
    void controlTexts();
    void componentTexts_data();
    void componentTexts();
    void comboBoxKeepsSelection_data();
    void comboBoxKeepsSelection();
    void listBoxKeepsSelectionAndChecks();
    void hiddenTabSheetGetsNoItem();
    void wrapperOfEachKind_data();
    void wrapperOfEachKind();
    void walkFlags_data();
    void walkFlags();
    void refusedComponentTakesItsSubtree_data();
    void refusedComponentTakesItsSubtree();
    void filterFlagsHoldForOneLevel_data();
    void filterFlagsHoldForOneLevel();
    void containedComponentNeedsItsContainer_data();
    void containedComponentNeedsItsContainer();
    void containedObjectsOfMenusListsAndDataSets();
    void duplicateCheck_data();
    void duplicateCheck();
    void freeingTheLangUnhooksEveryControl();
    void controlFreedWhileTheLangLives();
    void liveTranslation_data();
    void liveTranslation();
    void failureGivesPassThroughBack_data();
    void failureGivesPassThroughBack();
    void itemChangedAfterEachWriteBack();
    void controlWrapperNeedsAControl();
};

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

void TestLangComp::controlTexts_data()
{
    // The phrases column is exactly what OnTranslate must receive, in order. Shown and shownHint
    // are the texts left on the control after the lang is destroyed.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("shownHint");

    // A " | " separator. For a label, each part is translated alone and the answers are joined
    // with a blank: "Number of months" + " " + "(1 to 12)" gives the shown text.
    const QString months = QStringLiteral("Количество месяцев | (от 1 до 12)");
    QTest::newRow("label: parts one by one")
        << "TLabel" << "lbMonths" << 0 << months << ""
        << QStringList{"Количество месяцев", "(от 1 до 12)"} << "Number of months (1 to 12)" << "";
    // For a button, the separator becomes a blank before translating, so the whole text reaches
    // OnTranslate as a single phrase.
    QTest::newRow("button: separator becomes a blank")
        << "TButton" << "btnMonths" << 0 << months << ""
        << QStringList{"Количество месяцев (от 1 до 12)"} << "Number of months, 1 to 12" << "";
    // Blanks around the text are taken off before translating and put back afterwards: " Период "
    // sends "Период" and shows " Period ".
    QTest::newRow("group box: blanks around kept")
        << "TGroupBox" << "gbPeriod" << 0 << " Период " << ""
        << QStringList{"Период"} << " Period " << "";
    QTest::newRow("panel: tab and blank around kept")
        << "TPanel" << "pnPeriod" << 0 << "\t Период\t" << ""
        << QStringList{"Период"} << "\t Period\t" << "";
    // The hint is translated too, so OnTranslate sees the phrase twice. The ampersand is left out
    // of the phrase and put back at the same position: index 0 in "Cancel" gives "&Cancel".
    QTest::newRow("ampersand before the first letter")
        << "TButton" << "btnCancel" << 0 << "&Отменить" << "Отменить"
        << QStringList{"Отменить", "Отменить"} << "&Cancel" << "Cancel";
    // The ampersand sits at index 2 in "От&менить", so it goes back at index 2 of the answer:
    // "Ca&ncel".
    QTest::newRow("ampersand inside")
        << "TButton" << "btnCancel" << 0 << "От&менить" << ""
        << QStringList{"Отменить"} << "Ca&ncel" << "";
    // Here the ampersand sits at index 7, past the end of the six-letter "Cancel", so it is
    // appended: "Cancel&".
    QTest::newRow("ampersand past a shorter answer")
        << "TButton" << "btnCancel" << 0 << "Отменит&ь" << ""
        << QStringList{"Отменить"} << "Cancel&" << "";
    // An ampersand at index 11 is not taken out. It stays in the phrase, and the package's answer
    // carries its own.
    QTest::newRow("ampersand beyond ten characters stays in")
        << "TButton" << "btnMonths" << 0 << "Количество &месяцев" << ""
        << QStringList{"Количество &месяцев"} << "Number of &months" << "";
    // Only the first part's ampersand would be taken out. The second part keeps "&" in its phrase,
    // and the answers are joined with a blank.
    QTest::newRow("ampersand of the first part only")
        << "TLabel" << "lbParts" << 0 << "Сессии | &Поправки" << ""
        << QStringList{"Сессии", "&Поправки"} << "Sessions &Corrections" << "";
    // For an edit, the ampersand is not treated as a marker and stays in the phrase.
    QTest::newRow("edit: ampersand stays in the phrase")
        << "TEdit" << "edCancel" << 0 << "&Отменить" << ""
        << QStringList{"&Отменить"} << "&Cancel" << "";
    // A text equal to the component's name is never offered for translation and stays as it is.
    QTest::newRow("caption equal to the name")
        << "TLabel" << "Label1" << 0 << "Label1" << ""
        << QStringList{} << "Label1" << "";
    // The name check respects letter case, so "label1" differs from "Label1" and is translated.
    // The package returns it unchanged.
    QTest::newRow("name compared with its letter case")
        << "TLabel" << "Label1" << 0 << "label1" << ""
        << QStringList{"label1"} << "label1" << "";
    // Text starting with "//" loses the prefix and is not translated.
    QTest::newRow("comment prefix taken off")
        << "TLabel" << "lbComment" << 0 << "//Служебная" << ""
        << QStringList{} << "Служебная" << "";
    // Leading blanks are kept, the "//" prefix is dropped and so is one blank after it: "  //
    // Служебная" shows as "  Служебная".
    QTest::newRow("comment prefix with blanks")
        << "TButton" << "btnComment" << 0 << "  // Служебная" << ""
        << QStringList{} << "  Служебная" << "";
    // Text made only of blanks gives no phrase and is left as it was.
    QTest::newRow("blank text")
        << "TLabel" << "lbBlank" << 0 << "   " << ""
        << QStringList{} << "   " << "";
    // Each memo line is a separate phrase, and the answers are joined again with CR LF.
    QTest::newRow("memo: three lines")
        << "TMemo" << "mmInfo" << 0
        << "Расчет запускается для выбранных эквайеров.\r\n"
           "Поправки отправляются, когда их сумма не меньше минимальной.\r\n"
           "Отменить можно только последнюю сессию."
        << ""
        << QStringList{"Расчет запускается для выбранных эквайеров.",
                       "Поправки отправляются, когда их сумма не меньше минимальной.",
                       "Отменить можно только последнюю сессию."}
        << "The run covers the selected acquirers.\r\n"
           "Corrections are sent when their sum is at least the minimum.\r\n"
           "Only the newest session can be cancelled."
        << "";
    // Within a memo line, parts are still split on the separator. An empty line gives no phrase
    // and survives as an empty line.
    QTest::newRow("memo: parts and an empty line")
        << "TMemo" << "mmParts" << 0 << "Сессии | Поправки\r\n\r\nПериод" << ""
        << QStringList{"Сессии", "Поправки", "Период"} << "Sessions Corrections\r\n\r\nPeriod" << "";
    // LangKeepTextTag leaves the caption alone, but the hint is still translated.
    QTest::newRow("tag keeps the caption, hint translated")
        << "TLabel" << "lbMinSum" << LangKeepTextTag << "Минимальная сумма бонусов"
        << "Бонусы отправляются, начиная с этой суммы"
        << QStringList{"Бонусы отправляются, начиная с этой суммы"} << "Минимальная сумма бонусов"
        << "Bonuses are sent from this sum on";
}

// The TLang lives in an inner scope, so its destructor runs before the checks. The translated
// texts must survive the lang's removal, and the recorder, declared outside, outlives it.
void TestLangComp::controlTexts()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(int, tag);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    QFETCH(QStringList, phrases);
    QFETCH(QString, shown);
    QFETCH(QString, shownHint);

    TForm* form = Construct<TForm>(nullptr);
    TControl* control = MakeControl(kind, form, name);
    QVERIFY(control);
    // The tag is set before the item is made, so the item is created with the tag already in
    // place.
    control->SetTag(tag);
    control->SetText(text);
    control->SetHint(hint);

    TRecorder recorder;
    {
        TLang lang;
        recorder.Bind(lang);
        QVERIFY(lang.AddComponent(control));
        lang.ApplyAll();
    }
    QCOMPARE(recorder.Phrases, phrases);
    QCOMPARE(control->GetText(), shown);
    QCOMPARE(control->Hint(), shownHint);
    // The form is freed only after the lang is gone, so the lang never refers to a freed control.
    form->Free();
}

void TestLangComp::componentTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("shownCaption");
    QTest::addColumn<QString>("shownHint");

    // Menu item: the ampersand is handled as for a button, and the hint is translated separately.
    QTest::newRow("menu item")
        << "TMenuItem" << 0 << "&Обновить данные" << "Обновить данные" << "&Refresh data" << "Refresh data";
    QTest::newRow("menu item: tag keeps the caption")
        << "TMenuItem" << LangKeepTextTag << "&Обновить данные" << "Обновить данные" << "&Обновить данные"
        << "Refresh data";
    QTest::newRow("action") << "TAction" << 0 << "&Сохранить" << "Сохранить" << "&Save" << "Save";
    // An action is translated even when it carries LangKeepTextTag, unlike a menu item.
    QTest::newRow("action: tag not looked at")
        << "TAction" << LangKeepTextTag << "&Сохранить" << "Сохранить" << "&Save" << "Save";
    // A field has only a display label. Its hint column stays empty.
    QTest::newRow("field label") << "TField" << 0 << "Сумма бонусов" << "" << "Bonus sum" << "";
    QTest::newRow("DevExpress check box")
        << "TcxCheckBox" << 0 << "Только последняя сессия" << "Сессии" << "Only the newest session" << "Sessions";
}

// The lambdas read each kind's own text property: Caption for a menu item or an action,
// DisplayLabel for a field, the Properties caption for the check box. One pair of comparisons then
// covers every kind.
void TestLangComp::componentTexts()
{
    QFETCH(QString, kind);
    QFETCH(int, tag);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QString, shownCaption);
    QFETCH(QString, shownHint);

    TForm* form = Construct<TForm>(nullptr);
    TComponent* component = nullptr;
    std::function<QString()> captionOf;
    std::function<QString()> hintOf;
    if (kind == u"TMenuItem") {
        // The item is put into a popup menu's tree before being added, so it has a container as it
        // would on a form.
        auto* menu = Make<TPopupMenu>(form, nullptr, QStringLiteral("pmGrid"));
        auto* item = Make<TMenuItem>(form, nullptr, QStringLiteral("miRefresh"));
        menu->Items()->Add(item);
        item->SetCaption(caption);
        item->SetHint(hint);
        component = item;
        captionOf = [item] { return item->Caption(); };
        hintOf = [item] { return item->Hint(); };
    } else if (kind == u"TAction") {
        auto* action = Make<TAction>(form, nullptr, QStringLiteral("acSave"));
        action->SetCaption(caption);
        action->SetHint(hint);
        component = action;
        captionOf = [action] { return action->Caption(); };
        hintOf = [action] { return action->Hint(); };
    } else if (kind == u"TField") {
        auto* query = Make<TOraQuery>(form, nullptr, QStringLiteral("qrSums"));
        TField* field = query->AddField(QStringLiteral("SUM_BONUS"), ftFloat);
        field->SetName(QStringLiteral("qrSumsSUM_BONUS"));
        field->SetDisplayLabel(caption);
        component = field;
        captionOf = [field] { return field->DisplayLabel(); };
        // Fields have no hint, so an empty string is always compared.
        hintOf = [] { return QString(); };
    } else {
        auto* box = Make<TcxCheckBox>(form, form, QStringLiteral("cbLast"));
        box->Properties()->SetCaption(caption);
        box->SetHint(hint);
        component = box;
        captionOf = [box] { return box->Properties()->Caption(); };
        hintOf = [box] { return box->Hint(); };
    }
    component->SetTag(tag);

    TRecorder recorder;
    TLang lang;
    recorder.Bind(lang);
    QVERIFY(lang.AddComponent(component));
    lang.ApplyAll();
    QCOMPARE(captionOf(), shownCaption);
    QCOMPARE(hintOf(), shownHint);
    // For the check box, the text it displays must follow the translated Properties caption as
    // well.
    if (kind == u"TcxCheckBox")
        QCOMPARE(static_cast<TcxCheckBox*>(component)->text(), shownCaption);
    form->Free();
}

void TestLangComp::comboBoxKeepsSelection_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    // The expected text is the English entry at the selected index. Index -1 in an editable
    // drop-down means no selection and an empty text.
    QTest::newRow("drop-down list, second item") << int(csDropDownList) << 1 << "Cancelled";
    QTest::newRow("drop-down list, first item") << int(csDropDownList) << 0 << "All";
    QTest::newRow("drop-down, second item") << int(csDropDown) << 1 << "Cancelled";
    QTest::newRow("drop-down, nothing selected") << int(csDropDown) << -1 << "";
}

// All three items are replaced by their translations, and the check expects the same ItemIndex
// afterwards. Text and currentText must both show the translated entry: index 1 gives "Cancelled".
void TestLangComp::comboBoxKeepsSelection()
{
    QFETCH(int, style);
    QFETCH(int, index);
    QFETCH(QString, text);

    TForm* form = Construct<TForm>(nullptr);
    auto* combo = Make<TComboBox>(form, form, QStringLiteral("cbState"));
    combo->SetStyle(TComboBoxStyle(style));
    combo->Items()->AddStrings(ComboItems);
    combo->SetItemIndex(index);

    TRecorder recorder;
    {
        TLang lang;
        recorder.Bind(lang);
        lang.AddComponent(combo);
        lang.ApplyAll();
    }
    QCOMPARE(combo->Items()->ToStringList(), ComboItemsEn);
    QCOMPARE(combo->ItemIndex(), index);
    QCOMPARE(combo->Text(), text);
    QCOMPARE(combo->currentText(), text);
    form->Free();
}

// Rewriting every entry of a list box must keep its selection, and for a check list box also keep
// each entry's check state.
void TestLangComp::listBoxKeepsSelectionAndChecks()
{
    TForm* form = Construct<TForm>(nullptr);
    auto* list = Make<TListBox>(form, form, QStringLiteral("lbState"));
    list->Items()->AddStrings(ComboItems);
    list->SetItemIndex(2);
    auto* checks = Make<TCheckListBox>(form, form, QStringLiteral("clbState"));
    checks->Items()->AddStrings(ComboItems);
    checks->SetChecked(0, true);
    checks->SetChecked(2, true);
    checks->SetItemIndex(1);

    TRecorder recorder;
    {
        TLang lang;
        recorder.Bind(lang);
        lang.AddComponent(list);
        lang.AddComponent(checks);
        lang.ApplyAll();
    }
    QCOMPARE(list->Items()->ToStringList(), ComboItemsEn);
    QCOMPARE(list->ItemIndex(), 2);
    QCOMPARE(checks->Items()->ToStringList(), ComboItemsEn);
    QCOMPARE(checks->ItemIndex(), 1);
    QVERIFY(checks->Checked(0));
    QVERIFY(!checks->Checked(1));
    QVERIFY(checks->Checked(2));
    form->Free();
}

// A tab sheet whose tab is hidden gets no item and no hook. Its caption is never offered for
// translation, while the visible sheet and its tab text are translated.
void TestLangComp::hiddenTabSheetGetsNoItem()
{
    TForm* form = Construct<TForm>(nullptr);
    auto* pages = Make<TPageControl>(form, form, QStringLiteral("pcMain"));
    auto* sessions = Make<TTabSheet>(form, nullptr, QStringLiteral("tsSessions"));
    sessions->SetPageControl(pages);
    sessions->SetCaption(QStringLiteral("Сессии"));
    auto* hidden = Make<TTabSheet>(form, nullptr, QStringLiteral("tsInternal"));
    hidden->SetPageControl(pages);
    hidden->SetCaption(QStringLiteral("Служебная"));
    hidden->SetTabVisible(false);

    TRecorder recorder;
    {
        TLang lang;
        recorder.Bind(lang);
        // lwfOwned | lwfSkipRoot makes items for the components the form owns, but none for the
        // form itself.
        lang.AddComponents(form, nullptr, lwfOwned | lwfSkipRoot);
        QCOMPARE(lang.IndexOfComponent(hidden), -1);
        QVERIFY(lang.IndexOfComponent(sessions) >= 0);
        // Checked while the lang is still alive, since after its destruction every control is
        // unhooked anyway.
        QVERIFY(HasOwnWindowProc(hidden));
        lang.ApplyAll();
    }
    QCOMPARE(sessions->Caption(), QStringLiteral("Sessions"));
    // The page control's tab text follows the visible sheet's translated caption.
    QCOMPARE(pages->tabText(0), QStringLiteral("Sessions"));
    QCOMPARE(hidden->Caption(), QStringLiteral("Служебная"));
    QVERIFY(!recorder.Phrases.contains(QStringLiteral("Служебная")));
    form->Free();
}

// ---------------------------------------------------------------------------
// Which components get which wrapper
// ---------------------------------------------------------------------------

void TestLangComp::wrapperOfEachKind_data()
{
    // Options are the item's raw TextOptions, compared as an integer. Switchable is expected on
    // both the item and its wrapper. Hooked means the control's WindowProc was replaced. An empty
    // wrapper means no item is made.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("wrapper");
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("switchable");
    QTest::addColumn<bool>("hooked");

    QTest::newRow("field") << "TField" << "TFieldExt" << 56 << false << false;
    QTest::newRow("menu item") << "TMenuItem" << "TMenuItemExt" << 56 << false << false;
    QTest::newRow("action") << "TAction" << "TCustomActionExt" << 56 << false << false;
    // An action list has no text of its own, so AddComponent makes no item.
    QTest::newRow("action list: no texts") << "TActionList" << "" << 0 << false << false;
    QTest::newRow("memo") << "TMemo" << "TCustomMemoExt" << 27 << false << true;
    QTest::newRow("edit") << "TEdit" << "TCustomEditExt" << 24 << false << true;
    QTest::newRow("spin edit is an edit") << "TSpinEdit" << "TCustomEditExt" << 24 << false << true;
    QTest::newRow("combo box") << "TComboBox" << "TCustomComboBoxExt" << 24 << false << true;
    QTest::newRow("list box") << "TListBox" << "TCustomListBoxExt" << 56 << false << true;
    QTest::newRow("check list box") << "TCheckListBox" << "TCustomListBoxExt" << 56 << false << true;
    QTest::newRow("DevExpress check box") << "TcxCheckBox" << "TCustomcxCheckBoxExt" << 56 << false << false;
    QTest::newRow("label") << "TLabel" << "TCustomLabelExt" << 58 << true << true;
    QTest::newRow("button") << "TButton" << "TButtonControlExt" << 56 << true << true;
    QTest::newRow("check box") << "TCheckBox" << "TButtonControlExt" << 56 << true << true;
    QTest::newRow("panel") << "TPanel" << "TConrolTxtExt" << 56 << true << true;
    QTest::newRow("speed button") << "TSpeedButton" << "TConrolTxtExt" << 56 << true << true;
    // These two get the text wrapper for their hint, but their WindowProc is left alone.
    QTest::newRow("page control: hint only, unhooked") << "TPageControl" << "TConrolTxtExt" << 56 << true << false;
    QTest::newRow("date-time picker: hint only, unhooked")
        << "TDateTimePicker" << "TConrolTxtExt" << 56 << true << false;
}

// Every kind is made under the same name, except the field, which a query named "qr" creates as a
// ten-character string field "F".
void TestLangComp::wrapperOfEachKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, wrapper);
    QFETCH(int, options);
    QFETCH(bool, switchable);
    QFETCH(bool, hooked);

    TForm* form = Construct<TForm>(nullptr);
    TComponent* component = nullptr;
    const QString name = QStringLiteral("x");
    if (kind == u"TField")
        component = Make<TOraQuery>(form, nullptr, QStringLiteral("qr"))->AddField(QStringLiteral("F"), ftString, 10);
    else if (kind == u"TMenuItem")
        component = Make<TMenuItem>(form, nullptr, name);
    else if (kind == u"TAction")
        component = Make<TAction>(form, nullptr, name);
    else if (kind == u"TActionList")
        component = Make<TActionList>(form, nullptr, name);
    else if (kind == u"TMemo")
        component = Make<TMemo>(form, form, name);
    else if (kind == u"TEdit")
        component = Make<TEdit>(form, form, name);
    else if (kind == u"TSpinEdit")
        component = Make<TSpinEdit>(form, form, name);
    else if (kind == u"TComboBox")
        component = Make<TComboBox>(form, form, name);
    else if (kind == u"TListBox")
        component = Make<TListBox>(form, form, name);
    else if (kind == u"TCheckListBox")
        component = Make<TCheckListBox>(form, form, name);
    else if (kind == u"TcxCheckBox")
        component = Make<TcxCheckBox>(form, form, name);
    else if (kind == u"TLabel")
        component = Make<TLabel>(form, form, name);
    else if (kind == u"TButton")
        component = Make<TButton>(form, form, name);
    else if (kind == u"TCheckBox")
        component = Make<TCheckBox>(form, form, name);
    else if (kind == u"TPanel")
        component = Make<TPanel>(form, form, name);
    else if (kind == u"TSpeedButton")
        component = Make<TSpeedButton>(form, form, name);
    else if (kind == u"TPageControl")
        component = Make<TPageControl>(form, form, name);
    else if (kind == u"TDateTimePicker")
        component = Make<TDateTimePicker>(form, form, name);
    // An unknown kind leaves component null, and the row fails here.
    QVERIFY(component);

    TLang lang;
    TLangItem* item = lang.AddComponent(component);
    QCOMPARE(WrapperName(item ? item->Ext() : nullptr), wrapper);
    // A component that gets no item must also leave the lang empty.
    if (!item) {
        QCOMPARE(lang.Count(), 0);
        form->Free();
        return;
    }
    QCOMPARE(int(item->TextOptions()), options);
    QCOMPARE(item->Switchable(), switchable);
    QCOMPARE(item->Ext()->Switchable(), switchable);
    // Only controls have a WindowProc, so non-controls skip the hook check.
    if (auto* control = dynamic_cast<TControl*>(component))
        QCOMPARE(!HasOwnWindowProc(control), hooked);
    form->Free();
}

// ---------------------------------------------------------------------------
// The walk
// ---------------------------------------------------------------------------

void TestLangComp::walkFlags_data()
{
    // As the row names show, the flag bits are 1 for owned components, 2 for contained controls
    // and 4 to skip the root. alMain never appears, because an action list gets no item.
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("labelsAutoSized");

    const QStringList all{"acSave", "fmWalk", "lbOwnedByForm", "lbOwnedByPanel", "pnTop"};
    QTest::newRow("0: the root only") << 0 << QStringList{"fmWalk"} << false;
    QTest::newRow("1: owned components") << 1 << all << false;
    // acSave has no parent and is not contained, so it is missing here. Labels met through
    // containment are switched to automatic sizing.
    QTest::newRow("2: contained controls") << 2 << QStringList{"fmWalk", "lbOwnedByForm", "lbOwnedByPanel", "pnTop"}
                                           << true;
    // lbOwnedByPanel and lbOwnedByForm are reachable both ways, yet each gets only one item.
    QTest::newRow("3: both, each once") << 3 << all << true;
    // Skipping the root with no walk flags leaves nothing at all.
    QTest::newRow("4: nothing") << 4 << QStringList{} << false;
    QTest::newRow("5: owned, not the root")
        << 5 << QStringList{"acSave", "lbOwnedByForm", "lbOwnedByPanel", "pnTop"} << false;
    QTest::newRow("6: contained, not the root")
        << 6 << QStringList{"lbOwnedByForm", "lbOwnedByPanel", "pnTop"} << true;
}

// AddComponents returns the last item it made, or null when it made none.
void TestLangComp::walkFlags()
{
    QFETCH(int, flags);
    QFETCH(QStringList, items);
    QFETCH(bool, labelsAutoSized);

    TWalkForm fixture;
    TLang lang;
    TLangItem* last = lang.AddComponents(fixture.Form, nullptr, quint8(flags));
    QStringList names = ItemNames(lang);
    names.sort();
    QCOMPARE(names, items);
    QCOMPARE(last, lang.Count() > 0 ? lang.Items(lang.Count() - 1) : nullptr);
    // Both labels are switched to automatic sizing only by walks that follow containment.
    QCOMPARE(fixture.LabelOfForm->AutoSize(), labelsAutoSized);
    QCOMPARE(fixture.LabelOfPanel->AutoSize(), labelsAutoSized);
}

void TestLangComp::refusedComponentTakesItsSubtree_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("byFilter");
    QTest::addColumn<QStringList>("items");

    // pnTop owns lbOwnedByPanel and contains lbOwnedByForm.
    QTest::newRow("owned, excluded") << 1 << false << QStringList{"acSave", "fmWalk", "lbOwnedByForm"};
    QTest::newRow("owned, filtered") << 1 << true << QStringList{"acSave", "fmWalk", "lbOwnedByForm"};
    // In a contained walk, refusing pnTop drops lbOwnedByForm, which sits inside it.
    // lbOwnedByPanel is placed on the form and stays.
    QTest::newRow("contained, excluded") << 2 << false << QStringList{"fmWalk", "lbOwnedByPanel"};
    QTest::newRow("contained, filtered") << 2 << true << QStringList{"fmWalk", "lbOwnedByPanel"};
}

void TestLangComp::refusedComponentTakesItsSubtree()
{
    QFETCH(int, flags);
    QFETCH(bool, byFilter);
    QFETCH(QStringList, items);

    TWalkForm fixture;
    TLang lang;
    TFilter filter;
    QList<TComponent*> excluded;
    if (byFilter) {
        filter.Refuse = QStringList{"pnTop"};
        lang.OnFilter = MethodOf(&filter, &TFilter::Filter);
    } else {
        // The same exclusion as a list entry instead of a filter refusal. The excluded list is
        // passed empty in the filter case.
        excluded.append(fixture.Panel);
    }
    lang.AddComponents(fixture.Form, &excluded, quint8(flags));
    QStringList names = ItemNames(lang);
    names.sort();
    QCOMPARE(names, items);
    // Nothing below the refused panel was even asked about.
    if (byFilter) {
        // The owned walk reaches lbOwnedByPanel only through the panel, and the contained walk
        // reaches lbOwnedByForm only through it. Neither may be seen.
        QVERIFY(!filter.Seen.contains(flags == 1 ? QStringLiteral("lbOwnedByPanel") : QStringLiteral("lbOwnedByForm")));
        // The refused panel itself is asked about exactly once.
        QCOMPARE(filter.Seen.count(QStringLiteral("pnTop")), 1);
    }
}

void TestLangComp::filterFlagsHoldForOneLevel_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<int>("newFlags");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("labelsAutoSized");

    // The walk starts with lwfOwned only, and the filter changes flags for one component.
    const QStringList all{"acSave", "fmWalk", "lbOwnedByForm", "lbOwnedByPanel", "pnTop"};
    // The root also walks its child controls, but the levels below it get
    // the flags given to the root: a label met with "contained" would have
    // been switched to automatic sizing.
    QTest::newRow("root walks contained, below it not") << "fmWalk" << int(lwfOwned | lwfContained) << all << false;
    // The root asks for no item of its own: the levels below still get theirs.
    QTest::newRow("root skips itself")
        << "fmWalk" << int(lwfOwned | lwfSkipRoot) << QStringList{"acSave", "lbOwnedByForm", "lbOwnedByPanel", "pnTop"}
        << false;
    // The panel keeps its own item but walks nothing below it.
    QTest::newRow("panel walks nothing")
        << "pnTop" << 0 << QStringList{"acSave", "fmWalk", "lbOwnedByForm", "pnTop"} << false;
}

void TestLangComp::filterFlagsHoldForOneLevel()
{
    QFETCH(QString, component);
    QFETCH(int, newFlags);
    QFETCH(QStringList, items);
    QFETCH(bool, labelsAutoSized);

    TWalkForm fixture;
    TLang lang;
    TFilter filter;
    filter.ChangeFlagsOf = component;
    filter.NewFlags = quint8(newFlags);
    lang.OnFilter = MethodOf(&filter, &TFilter::Filter);
    // Every row starts from owned-only flags, and only the filter changes them, for a single
    // component.
    lang.AddComponents(fixture.Form, nullptr, lwfOwned);
    QStringList names = ItemNames(lang);
    names.sort();
    QCOMPARE(names, items);
    QCOMPARE(fixture.LabelOfForm->AutoSize(), labelsAutoSized);
    QCOMPARE(fixture.LabelOfPanel->AutoSize(), labelsAutoSized);
}

void TestLangComp::containedComponentNeedsItsContainer_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<bool>("byFilter");
    QTest::addColumn<bool>("item");

    // Each row starts the walk at a contained object with flags 0. It gets an item only when every
    // container above it is accepted: miSave needs both miFile and mmMain.
    QTest::newRow("action, list accepted") << "acSave" << "" << false << true;
    QTest::newRow("action, list excluded") << "acSave" << "alMain" << false << false;
    QTest::newRow("action, list filtered") << "acSave" << "alMain" << true << false;
    QTest::newRow("menu item, all accepted") << "miSave" << "" << false << true;
    QTest::newRow("menu item, menu excluded") << "miSave" << "mmMain" << false << false;
    QTest::newRow("menu item, parent item excluded") << "miSave" << "miFile" << false << false;
    QTest::newRow("menu item, parent item filtered") << "miSave" << "miFile" << true << false;
    QTest::newRow("field, data set accepted") << "fdSum" << "" << false << true;
    QTest::newRow("field, data set excluded") << "fdSum" << "qrSums" << false << false;
    QTest::newRow("field, data set filtered") << "fdSum" << "qrSums" << true << false;
}

void TestLangComp::containedComponentNeedsItsContainer()
{
    QFETCH(QString, root);
    QFETCH(QString, refused);
    QFETCH(bool, byFilter);
    QFETCH(bool, item);

    TForm* form = Construct<TForm>(nullptr);
    auto* actions = Make<TActionList>(form, nullptr, QStringLiteral("alMain"));
    Make<TAction>(form, nullptr, QStringLiteral("acSave"))->SetActionList(actions);
    auto* menu = Make<TMainMenu>(form, nullptr, QStringLiteral("mmMain"));
    auto* file = Make<TMenuItem>(form, nullptr, QStringLiteral("miFile"));
    menu->Items()->Add(file);
    file->Add(Make<TMenuItem>(form, nullptr, QStringLiteral("miSave")));
    auto* query = Make<TOraQuery>(form, nullptr, QStringLiteral("qrSums"));
    query->AddField(QStringLiteral("SUM_BONUS"), ftFloat)->SetName(QStringLiteral("fdSum"));

    // Looks among the form's components first, then among the components each of those owns, one
    // level down.
    auto find = [form](const QString& name) -> TComponent* {
        if (TComponent* c = form->FindComponent(name))
            return c;
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (TComponent* c = form->Components(i)->FindComponent(name))
                return c;
        return nullptr;
    };
    TComponent* component = find(root);
    QVERIFY(component);

    TLang lang;
    TFilter filter;
    QList<TComponent*> excluded;
    if (!refused.isEmpty()) {
        QVERIFY(find(refused));
        if (byFilter)
            filter.Refuse = QStringList{refused};
        else
            excluded.append(find(refused));
    }
    // Bound in every row. With an empty Refuse list it accepts everything and only records what it
    // saw.
    lang.OnFilter = MethodOf(&filter, &TFilter::Filter);
    // Flags 0 asks for the root alone, so the result shows whether the root itself was accepted.
    TLangItem* made = lang.AddComponents(component, &excluded, 0);
    QCOMPARE(made != nullptr, item);
    QCOMPARE(lang.IndexOfComponent(component) >= 0, item);
    form->Free();
}

// Walking contained objects from an action list, a menu or a data set must reach its actions, its
// menu items at every depth (miSave sits under miFile), and its fields.
void TestLangComp::containedObjectsOfMenusListsAndDataSets()
{
    TForm* form = Construct<TForm>(nullptr);
    auto* actions = Make<TActionList>(form, nullptr, QStringLiteral("alMain"));
    Make<TAction>(form, nullptr, QStringLiteral("acSave"))->SetActionList(actions);
    Make<TAction>(form, nullptr, QStringLiteral("acCancel"))->SetActionList(actions);
    auto* menu = Make<TPopupMenu>(form, nullptr, QStringLiteral("pmGrid"));
    auto* file = Make<TMenuItem>(form, nullptr, QStringLiteral("miFile"));
    menu->Items()->Add(file);
    file->Add(Make<TMenuItem>(form, nullptr, QStringLiteral("miSave")));
    auto* query = Make<TOraQuery>(form, nullptr, QStringLiteral("qrSums"));
    query->AddField(QStringLiteral("SUM_BONUS"), ftFloat)->SetName(QStringLiteral("fdSum"));

    // Contained objects only (the form owns them all, the walk does not look).
    const QList<QPair<TComponent*, QStringList>> cases{
        {actions, {"acCancel", "acSave"}},
        {menu, {"miFile", "miSave"}},
        {query, {"fdSum"}},
    };
    // A fresh TLang for each root, so the items of one case never mix with another's.
    for (const auto& [root, expected] : cases) {
        TLang lang;
        lang.AddComponents(root, nullptr, lwfContained | lwfSkipRoot);
        QStringList names = ItemNames(lang);
        names.sort();
        QCOMPARE(names, expected);
    }
    form->Free();
}

void TestLangComp::duplicateCheck_data()
{
    QTest::addColumn<bool>("noDuplicateCheck");
    QTest::newRow("checked") << false;
    QTest::newRow("not checked") << true;
}

// With the check on, a second AddComponent for the same label returns null. IndexOfComponent
// returns the first index, and gives -1 for null or for a component that was never added.
void TestLangComp::duplicateCheck()
{
    QFETCH(bool, noDuplicateCheck);

    TForm* form = Construct<TForm>(nullptr);
    auto* label = Make<TLabel>(form, form, QStringLiteral("lbSessions"));
    label->SetCaption(QStringLiteral("Сессии"));
    TRecorder recorder;
    {
        TLang lang;
        recorder.Bind(lang);
        lang.SetNoDuplicateCheck(noDuplicateCheck);
        QVERIFY(lang.AddComponent(label));
        QCOMPARE(lang.AddComponent(label) != nullptr, noDuplicateCheck);
        QCOMPARE(lang.Count(), noDuplicateCheck ? 2 : 1);
        QCOMPARE(lang.IndexOfComponent(label), 0);
        // Null and the never-added form both give -1, whether the duplicate check is on or off.
        QCOMPARE(lang.IndexOfComponent(nullptr), -1);
        QCOMPARE(lang.IndexOfComponent(form), -1);
        lang.ApplyAll();
    }
    // A second item translates the answer again (the package leaves an
    // English text as it is).
    QCOMPARE(recorder.Phrases.count(), noDuplicateCheck ? 2 : 1);
    QCOMPARE(label->Caption(), QStringLiteral("Sessions"));
    // Even with two hooks chained, destroying the lang leaves the label on its own WndProc.
    QVERIFY(HasOwnWindowProc(label));
    form->Free();
}

// ---------------------------------------------------------------------------
// Hooks
// ---------------------------------------------------------------------------

void TestLangComp::freeingTheLangUnhooksEveryControl()
{
    // Builds one of each hooked control kind on a panel, plus a page control, a sheet and a label
    // carrying LangKeepTextTag. Every one of them must be unhooked at the end.
    TForm* form = Construct<TForm>(nullptr);
    form->SetName(QStringLiteral("fmHooks"));
    form->SetCaption(QStringLiteral("Сессии"));
    auto* panel = Make<TPanel>(form, form, QStringLiteral("pnTop"));
    QList<TControl*> controls{form, panel};
    controls << Make<TLabel>(form, panel, QStringLiteral("lbA")) << Make<TButton>(form, panel, QStringLiteral("btnA"))
             << Make<TEdit>(form, panel, QStringLiteral("edA")) << Make<TMemo>(form, panel, QStringLiteral("mmA"))
             << Make<TComboBox>(form, panel, QStringLiteral("cbA"))
             << Make<TListBox>(form, panel, QStringLiteral("lbxA"))
             << Make<TCheckListBox>(form, panel, QStringLiteral("clbA"))
             << Make<TGroupBox>(form, panel, QStringLiteral("gbA"))
             << Make<TcxCheckBox>(form, panel, QStringLiteral("cxA"))
             << Make<TDateTimePicker>(form, panel, QStringLiteral("dtpA"));
    auto* pages = Make<TPageControl>(form, form, QStringLiteral("pcA"));
    auto* sheet = Make<TTabSheet>(form, nullptr, QStringLiteral("tsA"));
    sheet->SetPageControl(pages);
    auto* kept = Make<TLabel>(form, form, QStringLiteral("lbKept"));
    kept->SetTag(LangKeepTextTag);
    controls << pages << sheet << kept;
    auto* foreignLabel = Make<TLabel>(form, form, QStringLiteral("lbForeign"));
    // Installed before the lang, so the lang's hooks chain on top of the foreign one.
    auto foreign = std::make_unique<TForeignHook>(foreignLabel);
    for (TControl* c : controls)
        c->SetText(QStringLiteral("Сессии"));
    foreignLabel->SetCaption(QStringLiteral("Сессии"));

    TRecorder recorder;
    {
        TLang lang;
        recorder.Bind(lang);
        // Owned and contained, without the duplicate check: most controls
        // get two items, so two hooks are chained on them.
        lang.SetNoDuplicateCheck(true);
        lang.SetLiveTranslate(true);
        lang.AddComponents(form, nullptr, lwfOwned | lwfContained);
        // Duplicates allowed and both walks on give more items than there are controls.
        QVERIFY(lang.Count() > controls.size());
        QVERIFY(!HasOwnWindowProc(panel));
        // The lang's hook now sits in front of the foreign one.
        QVERIFY(!foreignLabel->WindowProc.SameBinding(foreign->Method()));
        lang.ApplyAll();
    }
    // After the lang is destroyed, every control is back on its own WndProc, whichever hooks were
    // chained on it.
    for (TControl* c : controls)
        QVERIFY2(HasOwnWindowProc(c), qPrintable(c->Name()));
    // The foreign hook is in front again, neither lost nor left behind the lang's hook.
    QVERIFY(foreignLabel->WindowProc.SameBinding(foreign->Method()));

    // Texts set now pass untouched, through the foreign hook too.
    const int before = foreign->SetTexts;
    // The message reaches the foreign hook exactly once and the text is no longer translated.
    foreignLabel->SetCaption(QStringLiteral("Поправки"));
    QCOMPARE(foreign->SetTexts, before + 1);
    QCOMPARE(foreignLabel->Caption(), QStringLiteral("Поправки"));
    panel->SetCaption(QStringLiteral("Поправки"));
    QCOMPARE(panel->Caption(), QStringLiteral("Поправки"));
    // Reset before the form is freed, since its destructor writes back into the label's
    // WindowProc.
    foreign.reset();
    form->Free();
}

// A control freed while the lang lives must not break ApplyAll. Its item writes nothing, and the
// remaining label is still translated and later unhooked.
void TestLangComp::controlFreedWhileTheLangLives()
{
    TForm* form = Construct<TForm>(nullptr);
    auto* gone = Make<TLabel>(form, form, QStringLiteral("lbGone"));
    gone->SetCaption(QStringLiteral("Сессии"));
    auto* stays = Make<TLabel>(form, form, QStringLiteral("lbStays"));
    stays->SetCaption(QStringLiteral("Поправки"));

    TRecorder recorder;
    {
        TLang lang;
        recorder.Bind(lang);
        lang.SetLiveTranslate(true);
        lang.AddComponents(form, nullptr, lwfOwned | lwfSkipRoot);
        // Two items: the form is skipped and both labels are added.
        QCOMPARE(lang.Count(), 2);
        gone->Free();
        // The freed control's item writes nothing; the other one goes on.
        lang.ApplyAll();
        QCOMPARE(recorder.Phrases, QStringList{QStringLiteral("Поправки")});
        QCOMPARE(stays->Caption(), QStringLiteral("Corrections"));
    }
    QVERIFY(HasOwnWindowProc(stays));
    form->Free();
}

void TestLangComp::liveTranslation_data()
{
    QTest::addColumn<bool>("live");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("later");

    // Kinds with a switchable item translate texts set later. Edits, memos and a lang without live
    // translation leave the later text as it was.
    QTest::newRow("live label") << true << "TLabel" << "Corrections";
    QTest::newRow("live button") << true << "TButton" << "Corrections";
    QTest::newRow("live group box") << true << "TGroupBox" << "Corrections";
    QTest::newRow("live edit: not switchable") << true << "TEdit" << "Поправки";
    QTest::newRow("live memo: not switchable") << true << "TMemo" << "Поправки";
    QTest::newRow("label, not live") << false << "TLabel" << "Поправки";
}

void TestLangComp::liveTranslation()
{
    QFETCH(bool, live);
    QFETCH(QString, kind);
    QFETCH(QString, later);

    TForm* form = Construct<TForm>(nullptr);
    TControl* control = MakeControl(kind, form, QStringLiteral("ctlLive"));
    control->SetText(QStringLiteral("Сессии"));
    TRecorder recorder;
    {
        TLang lang;
        recorder.Bind(lang);
        lang.SetLiveTranslate(live);
        TLangItem* item = lang.AddComponent(control);
        QVERIFY(item);
        // Live translation is on only when it was asked for and the item is switchable.
        // Pass-through is its opposite, before and after ApplyAll.
        QCOMPARE(item->Ext()->LiveOn(), live && item->Switchable());
        QCOMPARE(item->Ext()->PassThrough(), !item->Ext()->LiveOn());
        lang.ApplyAll();
        QCOMPARE(control->GetText(), QStringLiteral("Sessions"));
        QCOMPARE(item->Ext()->PassThrough(), !item->Ext()->LiveOn());

        // Goes through the lang's hook: translated when live is on, left alone otherwise.
        control->SetText(QStringLiteral("Поправки"));
        QCOMPARE(control->GetText(), later);
    }
    // Once the TLang is gone nothing is translated any more.
    control->SetText(QStringLiteral("Период"));
    QCOMPARE(control->GetText(), QStringLiteral("Период"));
    form->Free();
}

void TestLangComp::failureGivesPassThroughBack_data()
{
    QTest::addColumn<bool>("live");
    QTest::newRow("not live") << false;
    QTest::newRow("live") << true;
}

// The second of three labels fails to translate. ApplyAll stops there and throws: the first label
// is written, the second and third keep their text.
void TestLangComp::failureGivesPassThroughBack()
{
    QFETCH(bool, live);

    TForm* form = Construct<TForm>(nullptr);
    auto* first = Make<TLabel>(form, form, QStringLiteral("lbFirst"));
    first->SetCaption(QStringLiteral("Сессии"));
    auto* second = Make<TLabel>(form, form, QStringLiteral("lbSecond"));
    second->SetCaption(QStringLiteral("Поправки"));
    auto* third = Make<TLabel>(form, form, QStringLiteral("lbThird"));
    third->SetCaption(QStringLiteral("Период"));

    TRecorder recorder;
    // Set before ApplyAll, so the second label's phrase is the one that throws.
    recorder.FailOn = QStringLiteral("Поправки");
    TLang lang;
    recorder.Bind(lang);
    lang.SetLiveTranslate(live);
    lang.AddComponents(form, nullptr, lwfOwned | lwfSkipRoot);
    QCOMPARE(lang.Count(), 3);
    QVERIFY_THROWS_EXCEPTION(Exception, lang.ApplyAll());

    QCOMPARE(first->Caption(), QStringLiteral("Sessions"));
    QCOMPARE(second->Caption(), QStringLiteral("Поправки"));
    QCOMPARE(third->Caption(), QStringLiteral("Период"));
    // After the failure, every item's pass-through is back to what live translation implies.
    for (int i = 0; i < lang.Count(); ++i)
        QCOMPARE(lang.Items(i)->Ext()->PassThrough(), !live);

    // The failed control goes on as before: live translation or none.
    recorder.FailOn.clear();
    // Clearing FailOn lets the phrase translate again. A live item shows "Sessions", an item
    // without live translation keeps the text as set.
    second->SetCaption(QStringLiteral("Сессии"));
    QCOMPARE(second->Caption(), live ? QStringLiteral("Sessions") : QStringLiteral("Сессии"));
    form->Free();
}

// OnItemChanged fires after each item's text is written, so the log shows each control's new text
// under its item index: "0:Sessions", then "1:&Cancel".
void TestLangComp::itemChangedAfterEachWriteBack()
{
    TForm* form = Construct<TForm>(nullptr);
    auto* first = Make<TLabel>(form, form, QStringLiteral("lbFirst"));
    first->SetCaption(QStringLiteral("Сессии"));
    auto* second = Make<TButton>(form, form, QStringLiteral("btnSecond"));
    second->SetCaption(QStringLiteral("&Отменить"));

    struct TChanges {
        QStringList Log;
        void Changed(TLang*, TLangItem* Item)
        {
            // Both components in this test are controls, so the cast gives a non-null pointer.
            auto* control = dynamic_cast<TControl*>(Item->Ext()->Component());
            Log.append(QString::number(Item->Index()) + QLatin1Char(':') + control->GetText());
        }
    } changes;

    TRecorder recorder;
    TLang lang;
    recorder.Bind(lang);
    lang.OnItemChanged = MethodOf(&changes, &TChanges::Changed);
    lang.AddComponent(first);
    lang.AddComponent(second);
    lang.ApplyAll();
    QCOMPARE(changes.Log, (QStringList{"0:Sessions", "1:&Cancel"}));
    form->Free();
}

// Building a control wrapper for a menu item raises EAssertionFailed, naming the component and its
// class and giving the unit name. QFAIL is reached only if nothing is thrown.
void TestLangComp::controlWrapperNeedsAControl()
{
    TForm* form = Construct<TForm>(nullptr);
    auto* item = Make<TMenuItem>(form, nullptr, QStringLiteral("miFile"));
    try {
        TConrolExt ext(item);
        QFAIL("a menu item got a control wrapper");
    } catch (const EAssertionFailed& e) {
        QCOMPARE(e.Message(), QStringLiteral("TConrolExt.Create: miFile(TMenuItem) not is TControl"));
        QCOMPARE(e.UnitName(), QStringLiteral("ComUnits\\Lang\\uLangComp"));
    }
    form->Free();
}

QTEST_MAIN(TestLangComp)
#include "test_lang_comp.moc"
