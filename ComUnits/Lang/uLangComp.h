#pragma once
// The language component: translates every user-visible text of a form's
// components through one callback.
//
// TLang walks the components (AddComponents), makes one TLangItem for each
// component that has texts, and each item owns a wrapper of the
// TComponentExt family that knows the texts of its kind of component: how to
// read them and how to write them back (ApplyAll). Texts are cut into bare
// phrases before they reach OnTranslate (lines, " | " parts, blanks around
// them, the accelerator "&"), and the answer is put together again around the
// same pieces. TLang knows nothing of the translation package; the form
// supplies OnTranslate.
//
// Control wrappers hook the control's window procedure: the texts that reach
// the control as WM_SETTEXT, LB_/CB_ADDSTRING and LB_/CB_INSERTSTRING are
// translated on their way, so writing a text back is sending it again. The
// hooks pass everything through untouched except while a wrapper refreshes,
// or for good while the TLang lives when it was made with LiveTranslate
// (switchable wrappers only). Freeing the TLang gives every control its old
// window procedure back.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/vcl/Controls.h"

class TLang;
class TLangItem;
class TComponentExt;

// The lines of a text, or the parts of a line.
using TStrList = QStringList;

// What was taken off one part of a text before translation, to be put back
// around the answer.
struct TTextDfnInfo {
    qint32 AccelPos = 0; // 1-based position of the removed "&", 0 when none
    QString Leading;     // blanks (codes below 33) taken from the front
    QString Trailing;    // blanks taken from the end
    bool Untranslatable = false;
};

// TLangItem::TextOptions bits.
enum TLangTextOption : quint8 {
    ltoLines = 0x01,        // each line by itself
    ltoParts = 0x02,        // " | " separates parts translated one by one
    ltoClearComment = 0x04, // a "//" part is emptied
    ltoKeepComment = 0x08,  // a "//" part loses the "//" only
    ltoReserved = 0x10,     // set on every item, read nowhere
    ltoAccel = 0x20,        // the accelerator "&" of the first part is kept aside
};

// AddComponents walk flags.
enum TLangWalkFlag : quint8 {
    lwfOwned = 0x01,     // descend into the components each one owns
    lwfContained = 0x02, // descend into child controls, menu items, actions, fields
    lwfSkipRoot = 0x04,  // no item for the root itself (not passed down)
};

// The Tag that keeps a component's caption or text as it is (its hint is
// still translated).
constexpr qint32 LangKeepTextTag = 2147483647;

// Gets one bare phrase and replaces it with its translation.
using TLangTranslateEvent = TEvent<TLang*, TLangItem*, QString&>;
// Asked about every component the walk meets; Skip comes in false, Flags are
// the walk flags of this step and may be changed for it.
using TLangFilterEvent = TEvent<TComponent*, bool&, quint8&>;
// An item's texts have been written back.
using TLangItemEvent = TEvent<TLang*, TLangItem*>;

// The callbacks between a wrapper, its item and the item's TLang.
using TLangItemTranslateProc = TEvent<TLangItem*, QString&>;
using TLangItemChangeProc = TEvent<TLangItem*>;
using TExtTranslateProc = TEvent<QString&>;
using TExtChangeProc = TEvent<>;

// ---------------------------------------------------------------------------
// Wrappers
// ---------------------------------------------------------------------------

// Base of the wrappers. A wrapper is made through NewComponentExt<T>, which
// runs AfterConstruction once the most derived constructor is done (the
// decisions that depend on the concrete wrapper class are taken there).
class TComponentExt {
public:
    explicit TComponentExt(TComponent* AComponent);
    virtual ~TComponentExt();
    TComponentExt(const TComponentExt&) = delete;
    TComponentExt& operator=(const TComponentExt&) = delete;

    // Whether a wrapper of this class is made for the component; every
    // wrapper class has its own (the nearest one up the chain applies).
    // Base: the class publishes "Hint", "Caption" or "Text".
    static bool CanWrap(TComponent* AComponent);

    virtual QString GetMainText();
    // Translates every text of the component and writes it back.
    virtual void WriteBackTexts() = 0;
    virtual void AfterConstruction() { }

    // Passes Text through the item's translation.
    void TranslateProp(QString& Text);
    // WriteBackTexts with the hooks translating, then the change callback.
    void Refresh();

    TComponent* Component() const { return FComponent; }
    qint32 Tag() const { return FTag; }
    bool HasHint() const { return FHasHint; }
    bool HasCaption() const { return FHasCaption; }
    bool HasText() const { return FHasText; }
    bool Switchable() const { return FSwitchable; }
    bool LiveOn() const { return FLiveOn; }
    // Only a switchable wrapper takes the value; PassThrough follows.
    void SetLiveOn(bool Value);
    bool PassThrough() const { return FPassThrough; }

    // Bound by the item.
    TExtTranslateProc TranslateProc;
    TExtChangeProc ChangeProc;

protected:
    // False once the component has been destroyed.
    bool ComponentAlive() const { return !FAlive.isNull(); }

    TComponent* FComponent;
    qint32 FTag = 0;
    bool FHasHint = false;
    bool FHasCaption = false;
    bool FHasText = false;
    bool FSwitchable = false;
    bool FLiveOn = false;
    bool FPassThrough = true;

private:
    QPointer<QObject> FAlive;
};

// Makes a wrapper of class T for the component.
template <class T>
T* NewComponentExt(TComponent* AComponent)
{
    std::unique_ptr<T> ext(new T(AComponent));
    ext->AfterConstruction();
    return ext.release();
}

// Data set fields: the display label, no hook.
class TFieldExt : public TComponentExt {
public:
    using TComponentExt::TComponentExt;
    static bool CanWrap(TComponent* AComponent);
    QString GetMainText() override;
    void WriteBackTexts() override;
};

// Menu items: hint, then the caption unless the Tag keeps it.
class TMenuItemExt : public TComponentExt {
public:
    using TComponentExt::TComponentExt;
    QString GetMainText() override;
    void WriteBackTexts() override;
};

// Actions: hint and caption; the Tag is not looked at.
class TCustomActionExt : public TComponentExt {
public:
    using TComponentExt::TComponentExt;
    QString GetMainText() override;
    void WriteBackTexts() override;
};

// DevExpress check boxes: the hint, and the caption of the check box's
// properties object.
class TCustomcxCheckBoxExt : public TComponentExt {
public:
    using TComponentExt::TComponentExt;
    QString GetMainText() override;
    void WriteBackTexts() override;
};

// Controls: hooks the control's window procedure for as long as it lives
// (the old one is kept in FOldWindowProc and given back).
class TConrolExt : public TComponentExt {
public:
    // EAssertionFailed when the component is not a control.
    explicit TConrolExt(TComponent* AComponent);
    ~TConrolExt() override;

    // The hint.
    void WriteBackTexts() override;
    // The body of the hook while it translates; the base passes the message on.
    virtual void InterceptMessage(TMessage& Message);

    TControl* Control() const { return FControl; }
    bool Hooked() const { return FHooked; }

protected:
    // Gives the control its old window procedure back.
    void RemoveHook();

    TWndMethod FOldWindowProc;

private:
    void HookWindowProc(TMessage& Message);

    TControl* FControl = nullptr;
    bool FHooked = false;
};

// Controls with a main text (caption or text), sent again as WM_SETTEXT and
// translated by the hook on its way.
class TConrolTxtExt : public TConrolExt {
public:
    explicit TConrolTxtExt(TComponent* AComponent);
    // Tab sheets only while their tab is visible.
    static bool CanWrap(TComponent* AComponent);
    QString GetMainText() override;
    void WriteBackTexts() override;
    void InterceptMessage(TMessage& Message) override;
    // Without a main text to translate, or with the Tag that keeps it, the
    // control gets its own window procedure back at once.
    void AfterConstruction() override;
    virtual bool HasMainText();
};

class TButtonControlExt : public TConrolTxtExt {
public:
    using TConrolTxtExt::TConrolTxtExt;
};

class TCustomLabelExt : public TConrolTxtExt {
public:
    using TConrolTxtExt::TConrolTxtExt;
};

// Edits: what the user typed is not translated later, so not switchable.
class TCustomEditExt : public TConrolTxtExt {
public:
    explicit TCustomEditExt(TComponent* AComponent);
};

class TCustomMemoExt : public TCustomEditExt {
public:
    explicit TCustomMemoExt(TComponent* AComponent);
    // The whole text, lines joined with CR LF.
    QString GetMainText() override;
    bool HasMainText() override;

private:
    bool FHasLines = false;
};

// Combo boxes: the text, then every item; the selection stays.
class TCustomComboBoxExt : public TCustomEditExt {
public:
    using TCustomEditExt::TCustomEditExt;
    void WriteBackTexts() override;
    void InterceptMessage(TMessage& Message) override;
};

// List boxes: the hint, then every item.
class TCustomListBoxExt : public TConrolExt {
public:
    using TConrolExt::TConrolExt;
    void WriteBackTexts() override;
    void InterceptMessage(TMessage& Message) override;
};

// A wrapper class: which components it is for, whether it wraps one, and
// how it is made.
struct TComponentExtClass {
    const char* Name;
    bool (*IsInstance)(const TComponent* AComponent);
    bool (*CanWrap)(TComponent* AComponent);
    TComponentExt* (*Create)(TComponent* AComponent);
};

// The wrapper class for a component: the first of field, menu item, action,
// memo, edit, combo box, list box, DevExpress check box, label, button
// control, control that it is an instance of; nullptr for none.
const TComponentExtClass* ComponentExtClassOf(const TComponent* AComponent);

// ---------------------------------------------------------------------------
// Items and the collection
// ---------------------------------------------------------------------------

class TLangItem {
public:
    explicit TLangItem(TLang* ALang);
    ~TLangItem();
    TLangItem(const TLangItem&) = delete;
    TLangItem& operator=(const TLangItem&) = delete;

    TLang* Lang() const { return FLang; }
    TComponentExt* Ext() const { return FExt.get(); }
    bool Switchable() const { return FSwitchable; }
    quint8 TextOptions() const { return FTextOptions; }
    int Index() const;

    // The callbacks the wrapper is bound to.
    void TranslateText(QString& Text);
    void Changed();

private:
    friend class TLang;
    TLang* FLang;
    std::unique_ptr<TComponentExt> FExt;
    TLangItemTranslateProc FTranslate;
    TLangItemChangeProc FChange;
    bool FSwitchable = false;
    quint8 FTextOptions = 0;
};

class TLang {
public:
    TLang();
    // Frees the items, the last made first, so that hooks chained on one
    // control come off in the order they went on.
    ~TLang();
    TLang(const TLang&) = delete;
    TLang& operator=(const TLang&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    TLangItem* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
    void Clear();

    TLangTranslateEvent OnTranslate;
    TLangFilterEvent OnFilter;
    TLangItemEvent OnItemChanged;

    // Read when an item is made: its switchable wrapper keeps translating the
    // texts set later on its control.
    bool LiveTranslate() const { return FLiveTranslate; }
    void SetLiveTranslate(bool Value) { FLiveTranslate = Value; }
    // When false, a component that already has an item gets no second one.
    bool NoDuplicateCheck() const { return FNoDuplicateCheck; }
    void SetNoDuplicateCheck(bool Value) { FNoDuplicateCheck = Value; }

    // Walks Root with the walk flags (TLangWalkFlag); a component in
    // Excluded (nullptr: none), or one that OnFilter skips, is refused with
    // everything below it. Returns the last item made, or nullptr.
    TLangItem* AddComponents(TComponent* Root, const QList<TComponent*>* Excluded, quint8 Flags);
    // One item for the component, or nullptr when it gets none.
    TLangItem* AddComponent(TComponent* Component);
    int IndexOfComponent(const TComponent* Component) const;
    // Writes back the texts of every item, in item order.
    void ApplyAll();
    // Cuts Text into bare phrases by the item's text options, passes each
    // through OnTranslate and puts the answers together again.
    void TranslateItemText(TLangItem* Item, QString& Text);

private:
    bool Accepted(TComponent* Component, const QList<TComponent*>* Excluded, quint8& Flags);
    void ItemChanged(TLangItem* Item);

    std::vector<std::unique_ptr<TLangItem>> FItems;
    bool FLiveTranslate = false;
    bool FNoDuplicateCheck = false;
};
