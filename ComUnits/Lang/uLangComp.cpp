/*
 * Translates the texts of a form's components. TLang walks a component tree, wraps each accepted
 * component in a TComponentExt descendant picked from a class table, and keeps one TLangItem per
 * wrapper. A wrapper's Refresh writes its component's texts back through TranslateProp, which
 * calls the item's TranslateText; that calls TLang::TranslateItemText, which calls OnTranslate.
 * Control wrappers also replace the control's window procedure, so texts that arrive later by
 * WM_SETTEXT or list add and insert messages are translated on the way in unless pass-through is
 * on. TranslateItemText splits a text into lines and parts, strips blanks, comment marks and
 * accelerators, translates each phrase, then rebuilds the text.
 */
#include "ComUnits/Lang/uLangComp.h"

#include <typeinfo>

#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/dxeditors/DxEditors.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Used as the unit argument of the Assert in the TConrolExt constructor.
const QString UnitName = QStringLiteral("ComUnits\\Lang\\uLangComp");
// With ltoParts a line is split at this separator; without it, each occurrence is replaced by a
// single space.
const QString PartSeparator = QStringLiteral(" | ");

bool IsBlank(QChar c)
{
    // Space (32) and every control character count as blanks.
    return c.unicode() < 33;
}

// Takes the blanks, the "//" mark and the accelerator off one part; what is
// left is the phrase to translate (unless Info says it is not one).
QString PreparePart(const QString& part, quint8 options, TTextDfnInfo& info)
{
    // Example with ltoAccel: "  &File " gives Leading "  ", Trailing " ", phrase "File" and
    // AccelPos 1. AccelPos is 1-based, so 0 means no accelerator.
    qsizetype begin = 0;
    qsizetype end = part.size();
    while (begin < end && IsBlank(part[begin]))
        ++begin;
    while (end > begin && IsBlank(part[end - 1]))
        --end;
    info.Leading = part.left(begin);
    info.Trailing = part.mid(end);
    QString phrase = part.mid(begin, end - begin);
    // A part made only of blanks keeps them all in Leading and is not translated.
    if (phrase.isEmpty()) {
        info.Untranslatable = true;
        return phrase;
    }
    if (phrase.startsWith(QLatin1String("//"))) {
        // ltoClearComment is tested before ltoKeepComment and wins. With neither flag set, a "//"
        // phrase is translated with its mark kept.
        if (options & ltoClearComment) {
            info.Untranslatable = true;
            return QString();
        }
        if (options & ltoKeepComment) {
            info.Untranslatable = true;
            return Trim(phrase.mid(2));
        }
    }
    // Only the first 10 characters are searched for "&", and a one-character phrase keeps its "&".
    if ((options & ltoAccel) && phrase.size() > 1) {
        const qsizetype at = phrase.left(10).indexOf(QLatin1Char('&'));
        if (at >= 0) {
            phrase.remove(at, 1);
            info.AccelPos = static_cast<qint32>(at + 1);
        }
    }
    return phrase;
}

// Puts the "&" back at its position in the answer, or at its end when the
// answer is shorter.
void RestoreAccel(QString& answer, qint32 accelPos)
{
    // Example: AccelPos 3 and the answer "Ab" give at = 2, which is not below the size 2, so the
    // result is "Ab&". AccelPos 1 and "Fichier" give "&Fichier".
    if (accelPos <= 0)
        return;
    const qsizetype at = accelPos - 1;
    if (at >= answer.size())
        answer.append(QLatin1Char('&'));
    else
        answer.insert(at, QLatin1Char('&'));
}

// While it lives, the message carries the translation of its text (the
// control reads the text when the message reaches the end of the chain);
// the sender's own text is pointed at again afterwards.
class TTranslatedMessageText {
public:
    // A message with a null LParam is left as it is. Otherwise LParam points at FText, so the
    // object must outlive the call to the next window procedure. Copying is deleted because a copy
    // would restore LParam a second time and leave it pointing at the wrong FText.
    TTranslatedMessageText(TComponentExt* ext, TMessage& message)
        : FMessage(message)
        , FOldLParam(message.LParam)
    {
        if (!message.LParam)
            return;
        FText = *reinterpret_cast<const QString*>(message.LParam);
        ext->TranslateProp(FText);
        message.LParam = reinterpret_cast<LPARAM>(&FText);
    }
    ~TTranslatedMessageText() { FMessage.LParam = FOldLParam; }
    TTranslatedMessageText(const TTranslatedMessageText&) = delete;
    TTranslatedMessageText& operator=(const TTranslatedMessageText&) = delete;

private:
    TMessage& FMessage;
    LPARAM FOldLParam;
    QString FText;
};

// Writes every string of a list again at its own position; the list's
// control gets each one as an insert message, which its hook translates.
void ReassignStrings(TStrings* strings)
{
    // A null list is ignored.
    if (!strings)
        return;
    for (int i = 0; i < strings->Count(); ++i)
        strings->Put(i, strings->Get(i));
}

// IsInstance uses dynamic_cast, so descendants of Component match the entry too.
template <class Component, class Ext>
TComponentExtClass ExtClassEntry(const char* name)
{
    return TComponentExtClass{
        name,
        [](const TComponent* c) { return dynamic_cast<const Component*>(c) != nullptr; },
        &Ext::CanWrap,
        [](TComponent* c) -> TComponentExt* { return NewComponentExt<Ext>(c); },
    };
}

// Matches only the exact dynamic type, never a descendant. The component must not be null.
template <class T>
bool IsExactly(const TComponent* component)
{
    return typeid(*component) == typeid(T);
}

} // namespace

// ---------------------------------------------------------------------------
// TComponentExt
// ---------------------------------------------------------------------------

TComponentExt::TComponentExt(TComponent* AComponent)
    : FComponent(AComponent)
{
    // A null component leaves every field at its default. The tag and the presence of the three
    // properties are read once here, so later changes to them are not seen.
    if (!AComponent)
        return;
    FAlive = AComponent->AsObject();
    FTag = AComponent->Tag();
    FHasHint = AComponent->HasProperty("Hint");
    FHasCaption = AComponent->HasProperty("Caption");
    FHasText = AComponent->HasProperty("Text");
}

TComponentExt::~TComponentExt() = default;

bool TComponentExt::CanWrap(TComponent* AComponent)
{
    // A component qualifies when it has at least one of the Hint, Caption or Text properties.
    return AComponent
           && (AComponent->HasProperty("Hint") || AComponent->HasProperty("Caption")
               || AComponent->HasProperty("Text"));
}

QString TComponentExt::GetMainText()
{
    return QString();
}

void TComponentExt::TranslateProp(QString& Text)
{
    // Without TranslateProc the text stays unchanged. TLang::AddComponent assigns it.
    if (TranslateProc.Assigned())
        TranslateProc(Text);
}

void TComponentExt::SetLiveOn(bool Value)
{
    // Only switchable wrappers take Value; the others keep their FLiveOn. In every case
    // pass-through follows FLiveOn.
    if (FSwitchable)
        FLiveOn = Value;
    FPassThrough = !FLiveOn;
}

void TComponentExt::Refresh()
{
    // A component freed while its wrapper lives has nothing to write to.
    if (!ComponentAlive())
        return;
    // TRestore puts FPassThrough back when the method leaves, even when an exception is thrown.
    struct TRestore {
        bool& Flag;
        bool Value;
        ~TRestore() { Flag = Value; }
    } restore{FPassThrough, FPassThrough};
    // Pass-through is off while writing, so the hook translates the texts that WriteBackTexts
    // sends as messages.
    FPassThrough = false;
    WriteBackTexts();
    if (ChangeProc.Assigned())
        ChangeProc();
}

// ---------------------------------------------------------------------------
// Wrappers without a hook
// ---------------------------------------------------------------------------

bool TFieldExt::CanWrap(TComponent*)
{
    // Every field is wrapped, whatever properties it has.
    return true;
}

QString TFieldExt::GetMainText()
{
    auto* field = dynamic_cast<TField*>(FComponent);
    return field ? field->DisplayLabel() : QString();
}

void TFieldExt::WriteBackTexts()
{
    auto* field = dynamic_cast<TField*>(FComponent);
    if (!field)
        return;
    QString label = field->DisplayLabel();
    TranslateProp(label);
    // The label is set only when the translation changed it.
    if (label != field->DisplayLabel())
        field->SetDisplayLabel(label);
}

QString TMenuItemExt::GetMainText()
{
    auto* item = dynamic_cast<TMenuItem*>(FComponent);
    return item ? item->Caption() : QString();
}

void TMenuItemExt::WriteBackTexts()
{
    auto* item = dynamic_cast<TMenuItem*>(FComponent);
    if (!item)
        return;
    QString hint = item->Hint();
    TranslateProp(hint);
    if (hint != item->Hint())
        item->SetHint(hint);
    // With LangKeepTextTag the hint is still translated, but the caption is not.
    if (FTag == LangKeepTextTag)
        return;
    QString caption = item->Caption();
    TranslateProp(caption);
    if (caption != item->Caption())
        item->SetCaption(caption);
}

QString TCustomActionExt::GetMainText()
{
    auto* action = dynamic_cast<TCustomAction*>(FComponent);
    return action ? action->Caption() : QString();
}

void TCustomActionExt::WriteBackTexts()
{
    auto* action = dynamic_cast<TCustomAction*>(FComponent);
    if (!action)
        return;
    QString hint = action->Hint();
    TranslateProp(hint);
    if (hint != action->Hint())
        action->SetHint(hint);
    QString caption = action->Caption();
    TranslateProp(caption);
    if (caption != action->Caption())
        action->SetCaption(caption);
}

namespace {
TcxCheckBoxProperties* CheckBoxProperties(TComponent* component)
{
    auto* box = dynamic_cast<TcxCheckBox*>(component);
    return box ? box->Properties() : nullptr;
}
} // namespace

QString TCustomcxCheckBoxExt::GetMainText()
{
    TcxCheckBoxProperties* properties = CheckBoxProperties(FComponent);
    return properties ? properties->Caption() : QString();
}

void TCustomcxCheckBoxExt::WriteBackTexts()
{
    // The hint is reached through TControl and the caption through the check box's Properties;
    // either step is skipped when the cast fails.
    if (auto* control = dynamic_cast<TControl*>(FComponent)) {
        QString hint = control->Hint();
        TranslateProp(hint);
        if (hint != control->Hint())
            control->SetHint(hint);
    }
    if (TcxCheckBoxProperties* properties = CheckBoxProperties(FComponent)) {
        QString caption = properties->Caption();
        TranslateProp(caption);
        if (caption != properties->Caption())
            properties->SetCaption(caption);
    }
}

// ---------------------------------------------------------------------------
// TConrolExt
// ---------------------------------------------------------------------------

TConrolExt::TConrolExt(TComponent* AComponent)
    : TComponentExt(AComponent)
    , FControl(dynamic_cast<TControl*>(AComponent))
{
    Assert(FControl != nullptr,
           QStringLiteral("TConrolExt.Create: ") + (AComponent ? AComponent->Name() : QString())
               + QLatin1Char('(') + (AComponent ? AComponent->ClassName() : QString()) + QLatin1Char(')')
               + QStringLiteral(" not is TControl"),
           UnitName);
    // The previous procedure is kept so that the hook can pass every message on to it. FHooked
    // lets RemoveHook restore it only once.
    FOldWindowProc = FControl->WindowProc;
    FControl->WindowProc = MethodOf(this, &TConrolExt::HookWindowProc);
    FHooked = true;
}

TConrolExt::~TConrolExt()
{
    RemoveHook();
}

void TConrolExt::RemoveHook()
{
    // The procedure is not restored into a control that ComponentAlive reports as gone.
    if (FHooked && ComponentAlive())
        FControl->WindowProc = FOldWindowProc;
    FHooked = false;
}

void TConrolExt::HookWindowProc(TMessage& Message)
{
    // In pass-through every message goes on untouched. Otherwise InterceptMessage runs, and
    // descendants override it for the messages they translate.
    if (FPassThrough)
        FOldWindowProc(Message);
    else
        InterceptMessage(Message);
}

void TConrolExt::InterceptMessage(TMessage& Message)
{
    FOldWindowProc(Message);
}

void TConrolExt::WriteBackTexts()
{
    QString hint = FControl->Hint();
    TranslateProp(hint);
    // Unlike the non-control wrappers, the hint is set even when it did not change.
    FControl->SetHint(hint);
}

// ---------------------------------------------------------------------------
// TConrolTxtExt and descendants
// ---------------------------------------------------------------------------

TConrolTxtExt::TConrolTxtExt(TComponent* AComponent)
    : TConrolExt(AComponent)
{
    // Switchable, so SetLiveOn's value is taken.
    FSwitchable = true;
}

void TConrolTxtExt::AfterConstruction()
{
    TConrolExt::AfterConstruction();
    // This runs after the object is fully built, so HasMainText dispatches to the final class (for
    // example TCustomMemoExt's Lines test), which a constructor call would not do. Once the hook
    // is removed, no message is intercepted.
    if (FTag == LangKeepTextTag || !HasMainText())
        RemoveHook();
}

bool TConrolTxtExt::CanWrap(TComponent* AComponent)
{
    // A tab sheet is wrapped only while its tab is visible.
    if (auto* sheet = dynamic_cast<TTabSheet*>(AComponent))
        return sheet->TabVisible();
    return TComponentExt::CanWrap(AComponent);
}

bool TConrolTxtExt::HasMainText()
{
    return FHasCaption || FHasText;
}

QString TConrolTxtExt::GetMainText()
{
    return Control()->GetText();
}

void TConrolTxtExt::WriteBackTexts()
{
    TConrolExt::WriteBackTexts();
    if (!HasMainText())
        return;
    QString text = GetMainText();
    // The current text is sent back as WM_SETTEXT so that the hook translates it; with the hook
    // removed, it is set unchanged. CM_TEXTCHANGED then lets the control react.
    Control()->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text));
    Control()->Perform(CM_TEXTCHANGED, 0, 0);
}

void TConrolTxtExt::InterceptMessage(TMessage& Message)
{
    // The translated text is in LParam only for the call inside this branch; leaving the branch
    // restores the sender's pointer. At design time the text passes untranslated.
    if (Message.Msg == WM_SETTEXT && !FComponent->HasState(csDesigning)) {
        const TTranslatedMessageText translated(this, Message);
        TConrolExt::InterceptMessage(Message);
        return;
    }
    TConrolExt::InterceptMessage(Message);
}

TCustomEditExt::TCustomEditExt(TComponent* AComponent)
    : TConrolTxtExt(AComponent)
{
    // Edits are not switchable: SetLiveOn does not change their FLiveOn.
    FSwitchable = false;
}

TCustomMemoExt::TCustomMemoExt(TComponent* AComponent)
    : TCustomEditExt(AComponent)
    , FHasLines(AComponent && AComponent->HasProperty("Lines"))
{
}

QString TCustomMemoExt::GetMainText()
{
    return Control()->GetText();
}

bool TCustomMemoExt::HasMainText()
{
    // A memo counts as having text when it has a Lines property, not a Caption or Text property.
    return FHasLines;
}

void TCustomComboBoxExt::WriteBackTexts()
{
    auto* combo = dynamic_cast<TCustomComboBox*>(FComponent);
    // The text may name an item not yet translated, which would lose the
    // selection: it is taken first and given back at the end.
    const int selected = combo ? combo->ItemIndex() : -1;
    TCustomEditExt::WriteBackTexts();
    if (!combo)
        return;
    ReassignStrings(combo->Items());
    // The selection is given back only when there was one.
    if (selected != -1)
        combo->SetItemIndex(selected);
}

void TCustomComboBoxExt::InterceptMessage(TMessage& Message)
{
    // Combo boxes also get WM_SETTEXT translated, through the TConrolTxtExt chain.
    if (Message.Msg == CB_ADDSTRING || Message.Msg == CB_INSERTSTRING) {
        const TTranslatedMessageText translated(this, Message);
        TCustomEditExt::InterceptMessage(Message);
        return;
    }
    TCustomEditExt::InterceptMessage(Message);
}

void TCustomListBoxExt::WriteBackTexts()
{
    // This goes straight to TConrolExt, so the list box writes back only its hint and its items.
    TConrolExt::WriteBackTexts();
    if (auto* list = dynamic_cast<TCustomListBox*>(FComponent))
        ReassignStrings(list->Items());
}

void TCustomListBoxExt::InterceptMessage(TMessage& Message)
{
    if (Message.Msg == LB_ADDSTRING || Message.Msg == LB_INSERTSTRING) {
        const TTranslatedMessageText translated(this, Message);
        // WM_SETTEXT is not translated for list boxes, since TConrolTxtExt is bypassed.
        TConrolExt::InterceptMessage(Message);
        return;
    }
    TConrolExt::InterceptMessage(Message);
}

// ---------------------------------------------------------------------------
// Wrapper classes
// ---------------------------------------------------------------------------

const TComponentExtClass* ComponentExtClassOf(const TComponent* AComponent)
{
    // The table is built once, and the first matching entry wins, so each class comes before its
    // ancestors: TCustomMemo before TCustomEdit, and TControl last to catch any other control. A
    // component matching no entry gets null.
    static const TComponentExtClass classes[] = {
        ExtClassEntry<TField, TFieldExt>("TFieldExt"),
        ExtClassEntry<TMenuItem, TMenuItemExt>("TMenuItemExt"),
        ExtClassEntry<TCustomAction, TCustomActionExt>("TCustomActionExt"),
        ExtClassEntry<TCustomMemo, TCustomMemoExt>("TCustomMemoExt"),
        ExtClassEntry<TCustomEdit, TCustomEditExt>("TCustomEditExt"),
        ExtClassEntry<TCustomComboBox, TCustomComboBoxExt>("TCustomComboBoxExt"),
        ExtClassEntry<TCustomListBox, TCustomListBoxExt>("TCustomListBoxExt"),
        ExtClassEntry<TcxCustomCheckBox, TCustomcxCheckBoxExt>("TCustomcxCheckBoxExt"),
        ExtClassEntry<TCustomLabel, TCustomLabelExt>("TCustomLabelExt"),
        ExtClassEntry<TButtonControl, TButtonControlExt>("TButtonControlExt"),
        ExtClassEntry<TControl, TConrolTxtExt>("TConrolTxtExt"),
    };
    if (!AComponent)
        return nullptr;
    for (const TComponentExtClass& cls : classes)
        if (cls.IsInstance(AComponent))
            return &cls;
    return nullptr;
}

// ---------------------------------------------------------------------------
// TLangItem
// ---------------------------------------------------------------------------

TLangItem::TLangItem(TLang* ALang)
    : FLang(ALang)
{
}

TLangItem::~TLangItem() = default;

int TLangItem::Index() const
{
    // Linear search; -1 without a TLang or when the item is not in it.
    if (!FLang)
        return -1;
    for (int i = 0; i < FLang->Count(); ++i)
        if (FLang->Items(i) == this)
            return i;
    return -1;
}

void TLangItem::TranslateText(QString& Text)
{
    if (FTranslate.Assigned())
        FTranslate(this, Text);
}

void TLangItem::Changed()
{
    if (FChange.Assigned())
        FChange(this);
}

// ---------------------------------------------------------------------------
// TLang
// ---------------------------------------------------------------------------

TLang::TLang() = default;

TLang::~TLang()
{
    Clear();
}

void TLang::Clear()
{
    // Items are destroyed from the last one back, each taking its wrapper (and any
    // window-procedure hook) with it.
    while (!FItems.empty())
        FItems.pop_back();
}

int TLang::IndexOfComponent(const TComponent* Component) const
{
    if (!Component)
        return -1;
    for (int i = 0; i < Count(); ++i) {
        const TComponentExt* ext = FItems[static_cast<size_t>(i)]->Ext();
        if (ext && ext->Component() == Component)
            return i;
    }
    return -1;
}

bool TLang::Accepted(TComponent* Component, const QList<TComponent*>* Excluded, quint8& Flags)
{
    // The excluded list is checked before OnFilter, which may skip the component or change Flags
    // for its level.
    if (Excluded && Excluded->contains(Component))
        return false;
    if (!OnFilter.Assigned())
        return true;
    bool skip = false;
    OnFilter(Component, skip, Flags);
    return !skip;
}

TLangItem* TLang::AddComponents(TComponent* Root, const QList<TComponent*>* Excluded, quint8 Flags)
{
    // result ends up as the item added last in the subtree; the root, added after its children,
    // wins when it is added.
    TLangItem* result = nullptr;
    if (!Root)
        return result;
    quint8 flags = Flags;
    if (!Accepted(Root, Excluded, flags))
        return result;
    // What OnFilter changed holds for this level only.
    const quint8 below = Flags & ~lwfSkipRoot;
    auto visit = [&](TComponent* component) {
        if (TLangItem* item = AddComponents(component, Excluded, below))
            result = item;
    };

    if (flags & lwfOwned) {
        // The children are collected before any is visited, so the walk goes over the list as it
        // stood at this point.
        QList<TComponent*> owned;
        for (int i = 0; i < Root->ComponentCount(); ++i)
            owned.append(Root->Components(i));
        for (TComponent* component : owned)
            visit(component);
    }

    if (flags & lwfContained) {
        if (auto* win = dynamic_cast<TWinControl*>(Root)) {
            QList<TComponent*> children;
            for (int i = 0; i < win->ControlCount(); ++i)
                children.append(win->Controls(i));
            for (TComponent* child : children)
                visit(child);
        } else if (auto* menu = dynamic_cast<TMenu*>(Root)) {
            TMenuItem* rootItem = menu->Items();
            QList<TComponent*> items;
            for (int i = 0; rootItem && i < rootItem->Count(); ++i)
                items.append(rootItem->Items(i));
            for (TComponent* item : items)
                visit(item);
        } else if (IsExactly<TMenuItem>(Root)) {
            auto* parent = static_cast<TMenuItem*>(Root);
            QList<TComponent*> items;
            for (int i = 0; i < parent->Count(); ++i)
                items.append(parent->Items(i));
            for (TComponent* item : items)
                visit(item);
        } else if (auto* list = dynamic_cast<TCustomActionList*>(Root)) {
            QList<TComponent*> actions;
            for (int i = 0; i < list->ActionCount(); ++i)
                actions.append(list->Actions(i));
            for (TComponent* action : actions)
                visit(action);
        } else if (auto* label = dynamic_cast<TCustomLabel*>(Root)) {
            // AutoSize is turned on so that a translated caption of another length resizes the
            // label.
            label->SetAutoSize(true);
        } else if (auto* dataSet = dynamic_cast<TDataSet*>(Root)) {
            QList<TComponent*> fields;
            for (int i = 0; i < dataSet->FieldCount(); ++i)
                fields.append(dataSet->Fields(i));
            for (TComponent* field : fields)
                visit(field);
        }
    }

    // With lwfSkipRoot the children are added but the root is not.
    if (flags & lwfSkipRoot)
        return result;

    // A contained component goes with its container: refused with it.
    auto containerAccepted = [&](TComponent* container) {
        if (!container)
            return true;
        // The container is filtered with a copy of this level's flags, and any change to that copy
        // is dropped. A null container counts as accepted.
        quint8 containerFlags = flags;
        return Accepted(container, Excluded, containerFlags);
    };
    // Only these exact classes are tested against their containers; a descendant class is added
    // without this test.
    if (IsExactly<TAction>(Root)) {
        if (!containerAccepted(static_cast<TAction*>(Root)->ActionList()))
            return result;
    } else if (IsExactly<TMenuItem>(Root)) {
        auto* item = static_cast<TMenuItem*>(Root);
        if (!containerAccepted(item->GetParentMenu()) || !containerAccepted(item->Parent()))
            return result;
    } else if (IsExactly<TField>(Root)) {
        if (!containerAccepted(static_cast<TField*>(Root)->DataSet()))
            return result;
    }
    if (TLangItem* item = AddComponent(Root))
        result = item;
    return result;
}

TLangItem* TLang::AddComponent(TComponent* Component)
{
    if (!Component)
        return nullptr;
    // Duplicates are refused unless FNoDuplicateCheck is set. A component without a wrapper class,
    // or refused by CanWrap, gives null.
    if (!FNoDuplicateCheck && IndexOfComponent(Component) >= 0)
        return nullptr;
    const TComponentExtClass* cls = ComponentExtClassOf(Component);
    if (!cls || !cls->CanWrap(Component))
        return nullptr;

    auto item = std::make_unique<TLangItem>(this);
    item->FExt.reset(cls->Create(Component));
    TComponentExt* ext = item->FExt.get();
    // This wiring is what makes the wrapper's TranslateProp reach TranslateItemText, and its
    // ChangeProc reach ItemChanged and OnItemChanged.
    item->FTranslate = MethodOf(this, &TLang::TranslateItemText);
    item->FChange = MethodOf(this, &TLang::ItemChanged);
    ext->TranslateProc = MethodOf(item.get(), &TLangItem::TranslateText);
    ext->ChangeProc = MethodOf(item.get(), &TLangItem::Changed);
    item->FSwitchable = ext->Switchable();

    quint8 options = ltoKeepComment | ltoReserved | ltoAccel;
    // Edits and their descendants (memos, combo boxes) drop ltoAccel. The typeid tests below match
    // only the exact wrapper class.
    if (dynamic_cast<TCustomEditExt*>(ext))
        options &= ~ltoAccel;
    if (typeid(*ext) == typeid(TCustomMemoExt))
        options |= ltoLines | ltoParts;
    if (typeid(*ext) == typeid(TCustomLabelExt))
        options |= ltoParts;
    item->FTextOptions = options;

    // The live state is set last, after the wrapper is fully wired.
    ext->SetLiveOn(FLiveTranslate);
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

void TLang::ApplyAll()
{
    for (int i = 0; i < Count(); ++i)
        if (TComponentExt* ext = Items(i)->Ext())
            ext->Refresh();
}

void TLang::ItemChanged(TLangItem* Item)
{
    if (OnItemChanged.Assigned())
        OnItemChanged(this, Item);
}

void TLang::TranslateItemText(TLangItem* Item, QString& Text)
{
    // A blank text is left untouched.
    if (Trim(Text).isEmpty())
        return;
    quint8 options = Item ? Item->TextOptions() : 0;
    const TStrList lines = (options & ltoLines) ? SplitTextLines(Text) : TStrList{Text};
    // A caption nobody has written yet shows the component's name.
    const TComponentExt* ext = Item ? Item->Ext() : nullptr;
    // A single line equal to the component's name is not translated.
    if (lines.size() == 1 && ext && ext->Component() && lines.first() == ext->Component()->Name())
        return;

    TStrList result;
    for (const QString& line : lines) {
        TStrList parts;
        if (options & ltoParts)
            parts = line.split(PartSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
        else
            parts.append(QString(line).replace(PartSeparator, QStringLiteral(" "), Qt::CaseInsensitive));
        for (QString& part : parts) {
            TTextDfnInfo info;
            QString phrase = PreparePart(part, options, info);
            if (!info.Untranslatable) {
                if (OnTranslate.Assigned())
                    OnTranslate(this, Item, phrase);
                RestoreAccel(phrase, info.AccelPos);
            }
            // An untranslatable part still gets its blanks back; a part whose comment was cleared
            // keeps only its blanks.
            part = info.Leading + phrase + info.Trailing;
            // Only the first part of the whole text has an accelerator.
            options &= ~ltoAccel;
        }
        result.append(parts.join(QLatin1Char(' ')));
    }
    // Lines are rejoined with CRLF, whatever line breaks the text had.
    Text = result.join(QStringLiteral("\r\n"));
}
