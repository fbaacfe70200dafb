#pragma once
// The standard controls: labels, edits, memos, combo and list boxes,
// buttons, check boxes, radio buttons and group boxes.
//
// Each platform class is a mix-in (TCustomEdit, TCustomListBox, ...) so that
// "is it an edit" is a dynamic_cast whatever Qt widget carries it; each
// concrete control is a Qt widget class bound to its mix-in.
//
// Texts travel as WM_SETTEXT (Caption and Text setters go through
// TControl::SetText), the items of combo boxes as CB_ADDSTRING and
// CB_INSERTSTRING and those of list boxes as LB_ADDSTRING and LB_INSERTSTRING,
// all through the control's WindowProc: LParam points at the QString, and
// the control reads it when the message reaches the end of the chain, so a
// hook may point it at another string. The scroll areas (memo, list boxes)
// send the mouse and wheel events of their viewport through WindowProc too.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "platform/rtl/StringList.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Published.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// A control without a window of its own on the platform (labels, shapes,
// bevels, speed buttons, splitters): it takes no focus.
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
    static constexpr const char* ZelClassName = "TGraphicControl";
};

// A windowed control that paints itself (panels, group boxes, grids).
class TCustomControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    static constexpr const char* ZelClassName = "TCustomControl";
};

// A scroll area whose viewport's mouse and wheel events (and context-menu
// requests) also travel down WindowProc; the end of the chain gives them
// back to the viewport's own handling.
template <class QtBase, class Mixin>
class TQtScrollControl : public TQtControl<QtBase, Mixin> {
public:
    using TQtControl<QtBase, Mixin>::TQtControl;
    bool DefaultQtEvent(QEvent* event) override
    {
        if (event == FViewportEvent)
            return QtBase::viewportEvent(event);
        return QtBase::event(event);
    }

protected:
    bool viewportEvent(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu: {
            if (this->HasState(csDestroying))
                break;
            QEvent* outer = FViewportEvent;
            FViewportEvent = event;
            const bool result = this->RouteQtEvent(event);
            FViewportEvent = outer;
            return result;
        }
        default:
            break;
        }
        return QtBase::viewportEvent(event);
    }

private:
    QEvent* FViewportEvent = nullptr;
};

// ---------------------------------------------------------------------------
// Labels
// ---------------------------------------------------------------------------

class TCustomLabel : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    static constexpr const char* ZelClassName = "TCustomLabel";

    QString Caption() const { return GetText(); }
    void SetCaption(const QString& caption) { SetText(caption); }
    virtual bool AutoSize() const = 0;
    virtual void SetAutoSize(bool value) = 0;
};

// "&" before a letter marks the accelerator (Alt+letter focuses
// FocusControl); "&&" shows one ampersand.
class TLabel : public TQtControl<QLabel, TCustomLabel> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    ZEL_PUBLISHED_COLOR
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
public:
    explicit TLabel(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TLabel";

    bool AutoSize() const override { return FAutoSize; }
    void SetAutoSize(bool value) override;
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool value);
    TWinControl* FocusControl() const;
    void SetFocusControl(TWinControl* control);

    TNotifyEvent OnDblClick;

protected:
    QString TextRaw() const override { return FCaption; }
    void SetTextRaw(const QString& text) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void UpdateDisplay();
    void AdjustBounds();

    QString FCaption;
    bool FAutoSize = true;
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FTransparent = false;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
    QPointer<QWidget> FFocusControl;
};

// The caption without its accelerator marks ("&&" becomes "&").
QString StripHotkey(const QString& caption);

// ---------------------------------------------------------------------------
// Edits
// ---------------------------------------------------------------------------

class TCustomEdit : public TWinControl {
public:
    using TWinControl::TWinControl;
    static constexpr const char* ZelClassName = "TCustomEdit";

    QString Text() const { return GetText(); }
    virtual int MaxLength() const = 0; // 0: no limit
    virtual void SetMaxLength(int value) = 0;
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnly(bool value) = 0;
    virtual int SelStart() const = 0;
    virtual void SetSelStart(int value) = 0;
    virtual int SelLength() const = 0;
    virtual void SetSelLength(int value) = 0;
    virtual QString SelText() const = 0;
    virtual void SetSelText(const QString& text) = 0;
    virtual void SelectAll() = 0;
    virtual bool Modified() const = 0;
    virtual void SetModified(bool value) = 0;
    virtual void Clear() { SetText(QString()); }

    // Every change of the text, also one made by the program.
    TNotifyEvent OnChange;

protected:
    virtual void Change();
};

class TEdit : public TQtControl<QLineEdit, TCustomEdit> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    ZEL_PUBLISHED_COLOR
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TEdit(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TEdit";

    // Limits what the user types; the program may still set a longer text.
    int MaxLength() const override { return FMaxLength; }
    void SetMaxLength(int value) override;
    bool ReadOnly() const override { return isReadOnly(); }
    void SetReadOnly(bool value) override { setReadOnly(value); }
    int SelStart() const override;
    void SetSelStart(int value) override;
    int SelLength() const override;
    void SetSelLength(int value) override;
    QString SelText() const override { return selectedText(); }
    void SetSelText(const QString& text) override { insert(text); }
    void SelectAll() override { selectAll(); }
    bool Modified() const override { return isModified(); }
    void SetModified(bool value) override { setModified(value); }

    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar value);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase value);
    bool BorderStyleSingle() const { return hasFrame(); }
    void SetBorderStyleSingle(bool value) { setFrame(value); }

protected:
    QString TextRaw() const override { return text(); }
    void SetTextRaw(const QString& value) override;
    void KeyPress(QChar& key) override;

private:
    int FMaxLength = 0;
    QChar FPasswordChar;
    TEditCharCase FCharCase = ecNormal;
};

class TCustomMemo : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
    static constexpr const char* ZelClassName = "TCustomMemo";

    // The lines of the text; changing them changes the text.
    virtual TStrings* Lines() const = 0;
    void SetLines(TStrings* lines);
};

class TMemo : public TQtScrollControl<QPlainTextEdit, TCustomMemo> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    ZEL_PUBLISHED_COLOR
    Q_PROPERTY(TStrings* Lines READ Lines WRITE SetLines)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;
    static constexpr const char* ZelClassName = "TMemo";

    TStrings* Lines() const override { return FLines; }
    int MaxLength() const override { return FMaxLength; }
    void SetMaxLength(int value) override { FMaxLength = value; }
    bool ReadOnly() const override { return isReadOnly(); }
    void SetReadOnly(bool value) override { setReadOnly(value); }
    int SelStart() const override;
    void SetSelStart(int value) override;
    int SelLength() const override;
    void SetSelLength(int value) override;
    QString SelText() const override;
    void SetSelText(const QString& text) override;
    void SelectAll() override { selectAll(); }
    bool Modified() const override { return document()->isModified(); }
    void SetModified(bool value) override { document()->setModified(value); }

    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool value);
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool value) { FWantReturns = value; }

protected:
    QString TextRaw() const override;
    void SetTextRaw(const QString& value) override;
    void KeyPress(QChar& key) override;

private:
    TStrings* FLines;
    int FMaxLength = 0;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FWantTabs = false;
    bool FWantReturns = true;
};

// ---------------------------------------------------------------------------
// Combo boxes and list boxes
// ---------------------------------------------------------------------------

class TCustomListControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    static constexpr const char* ZelClassName = "TCustomListControl";

    virtual TStrings* Items() const = 0;
    void SetItems(TStrings* items);
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int index) = 0;
    int ItemCount() const { return Items()->Count(); }
    void AddItem(const QString& item, void* object) { Items()->AddObject(item, object); }
    virtual void Clear() { Items()->Clear(); }
};

// A combo box is a list control on the platform, not an edit.
class TCustomComboBox : public TCustomListControl {
public:
    using TCustomListControl::TCustomListControl;
    static constexpr const char* ZelClassName = "TCustomComboBox";

    QString Text() const { return GetText(); }
    virtual TComboBoxStyle Style() const = 0;
    virtual void SetStyle(TComboBoxStyle value) = 0;

    // A change the user made: a choice from the list (when there is no
    // OnSelect) or typing in the edit part.
    TNotifyEvent OnChange;
    // A choice from the list.
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

protected:
    virtual void Change();
    virtual void Select();
};

class TComboBox : public TQtControl<QComboBox, TCustomComboBox> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    ZEL_PUBLISHED_COLOR
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(TStrings* Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;
    static constexpr const char* ZelClassName = "TComboBox";

    TStrings* Items() const override { return FItems; }
    int ItemIndex() const override { return currentIndex(); }
    void SetItemIndex(int index) override;
    TComboBoxStyle Style() const override { return FStyle; }
    void SetStyle(TComboBoxStyle value) override;
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int value) { setMaxVisibleItems(value); }
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value);
    bool DroppedDown() const;
    void SetDroppedDown(bool value);

    void WndProc(TMessage& message) override;
    void showPopup() override;
    void hidePopup() override;

protected:
    QString TextRaw() const override;
    void SetTextRaw(const QString& value) override;

private:
    friend class TComboBoxStrings;
    // Inserts without moving the selection or the edit text.
    int InsertItemKeepingSelection(int index, const QString& text);
    void ConnectEditor();

    TStrings* FItems;
    QPointer<QLineEdit> FConnectedEditor;
    TComboBoxStyle FStyle = csDropDown;
    bool FSorted = false;
    int FMaxLength = 0;
};

class TCustomListBox : public TCustomListControl {
public:
    using TCustomListControl::TCustomListControl;
    static constexpr const char* ZelClassName = "TCustomListBox";

    virtual bool MultiSelect() const = 0;
    virtual void SetMultiSelect(bool value) = 0;
    virtual bool Selected(int index) const = 0;
    virtual void SetSelected(int index, bool value) = 0;
    virtual int SelCount() const = 0;

    TNotifyEvent OnDblClick;
};

// The list box proper; the check list box adds check marks.
template <class Mixin>
class TListBoxBase : public TQtScrollControl<QListWidget, Mixin> {
public:
    explicit TListBoxBase(TComponent* AOwner);
    ~TListBoxBase() override;

    TStrings* Items() const override { return FItems; }
    int ItemIndex() const override;
    void SetItemIndex(int index) override;
    bool MultiSelect() const override { return FMultiSelect; }
    void SetMultiSelect(bool value) override;
    bool ExtendedSelect() const { return FExtendedSelect; }
    void SetExtendedSelect(bool value);
    bool Selected(int index) const override;
    void SetSelected(int index, bool value) override;
    int SelCount() const override;
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    void Clear() override;

    void WndProc(TMessage& message) override;

    // The items as the list holds them (used by its TStrings).
    int InsertListItem(int index, const QString& text);

protected:
    virtual void ItemAdded(QListWidgetItem*) { }
    void UpdateSelectionMode();

    TStrings* FItems;
    bool FMultiSelect = false;
    bool FExtendedSelect = true;
    bool FSorted = false;
    int FQuiet = 0; // changes made by the program fire no OnClick
};

class TListBox : public TListBoxBase<TCustomListBox> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    ZEL_PUBLISHED_COLOR
    Q_PROPERTY(TStrings* Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
public:
    explicit TListBox(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TListBox";
};

class TCustomCheckListBox : public TCustomListBox {
public:
    using TCustomListBox::TCustomListBox;
    static constexpr const char* ZelClassName = "TCustomCheckListBox";
    virtual bool Checked(int index) const = 0;
    virtual void SetChecked(int index, bool value) = 0;
    TNotifyEvent OnClickCheck;
};

class TCheckListBox : public TListBoxBase<TCustomCheckListBox> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    ZEL_PUBLISHED_COLOR
    Q_PROPERTY(TStrings* Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
public:
    explicit TCheckListBox(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TCheckListBox";

    bool Checked(int index) const override;
    void SetChecked(int index, bool value) override;
    TCheckBoxState State(int index) const;
    void SetState(int index, TCheckBoxState value);
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool value) { FAllowGrayed = value; }

protected:
    void ItemAdded(QListWidgetItem* item) override;
    void KeyPress(QChar& key) override;

private:
    bool FAllowGrayed = false;
};

// ---------------------------------------------------------------------------
// Buttons, check boxes, radio buttons
// ---------------------------------------------------------------------------

class TButtonControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    static constexpr const char* ZelClassName = "TButtonControl";

    QString Caption() const { return GetText(); }
    void SetCaption(const QString& caption) { SetText(caption); }
    virtual bool Checked() const { return false; }
    virtual void SetChecked(bool) { }
    // The control's click: the action, or OnClick.
    virtual void Click() = 0;
    virtual TCustomAction* Action() const = 0;
    virtual void SetAction(TCustomAction* action) = 0;
};

class TButton : public TQtControl<QPushButton, TButtonControl> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
public:
    explicit TButton(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TButton";

    // Enter in the form clicks the default button (unless another button has
    // the focus); Esc clicks the cancel button.
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    // Clicking sets the form's ModalResult to this, which ends ShowModal.
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }

    void Click() override;
    TCustomAction* Action() const override { return FActionLink.Action(); }
    void SetAction(TCustomAction* action) override;

    void WndProc(TMessage& message) override;

protected:
    QString TextRaw() const override { return text(); }
    void SetTextRaw(const QString& value) override { setText(value); }
    virtual void ApplyAction(TCustomAction* action);

private:
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
    TActionLink FActionLink;
};

class TCheckBox : public TQtControl<QCheckBox, TButtonControl> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    ZEL_PUBLISHED_COLOR
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
public:
    explicit TCheckBox(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TCheckBox";

    bool Checked() const override { return checkState() == Qt::Checked; }
    // A change of state fires OnClick, also when the program makes it.
    void SetChecked(bool value) override { SetState(value ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const;
    void SetState(TCheckBoxState value);
    bool AllowGrayed() const { return isTristate(); }
    void SetAllowGrayed(bool value) { setTristate(value); }
    // taRightJustify (the default): the caption to the right of the box.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);

    void Click() override;
    TCustomAction* Action() const override { return FActionLink.Action(); }
    void SetAction(TCustomAction* action) override;

protected:
    QString TextRaw() const override { return text(); }
    void SetTextRaw(const QString& value) override { setText(value); }

private:
    TAlignment FAlignment = taRightJustify;
    TActionLink FActionLink;
};

class TRadioButton : public TQtControl<QRadioButton, TButtonControl> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    ZEL_PUBLISHED_COLOR
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
public:
    explicit TRadioButton(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TRadioButton";

    bool Checked() const override { return isChecked(); }
    // Becoming checked fires OnClick; the others of the container go off.
    void SetChecked(bool value) override { setChecked(value); }

    void Click() override;
    TCustomAction* Action() const override { return FActionLink.Action(); }
    void SetAction(TCustomAction* action) override;

protected:
    QString TextRaw() const override { return text(); }
    void SetTextRaw(const QString& value) override { setText(value); }

private:
    TActionLink FActionLink;
};

// ---------------------------------------------------------------------------
// Group boxes
// ---------------------------------------------------------------------------

class TCustomGroupBox : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    static constexpr const char* ZelClassName = "TCustomGroupBox";

    QString Caption() const { return GetText(); }
    void SetCaption(const QString& caption) { SetText(caption); }
};

// Its client area (where aligned controls go) is inside the frame and below
// the caption.
class TGroupBox : public TQtControl<QGroupBox, TCustomGroupBox> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    ZEL_PUBLISHED_COLOR
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TGroupBox(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TGroupBox";

protected:
    QString TextRaw() const override { return title(); }
    void SetTextRaw(const QString& value) override;
};
