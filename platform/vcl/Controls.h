#pragma once
// Controls: components that are widgets.
//
// TControl is the mix-in of every visual component; a concrete control is a
// Qt widget class that derives from TQtControl<QtWidget, Mixin>, for example
//     class TLabel : public TQtControl<QLabel, TCustomLabel> { Q_OBJECT ... };
// Owner (who frees it, Classes.h) and parent (the widget that contains it) are
// kept apart, as the forms expect.
//
// Window procedure: every Qt event that reaches the widget is turned into a
// TMessage (keys, mouse, wheel, paint... under their Windows numbers; any
// other event as CM_QTEVENT) and handed to WindowProc. WindowProc is a method
// reference that starts as the control's own WndProc, whose default handling
// gives the event back to the Qt widget. A hook keeps the old WindowProc,
// installs its own, passes messages on to the old one and puts it back when
// done; a message it does not pass on never reaches the widget. Texts set
// through SetText travel as WM_SETTEXT through the same chain, so a hook can
// change them on the way.
#include <QFlags>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/windows/Messages.h"

class TControl;
class TWinControl;
class TPopupMenu;
class QKeyEvent;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// The edges of its parent that a control that is not aligned keeps its
// distance to when the parent is resized.
enum TAnchorKind : unsigned { akLeft = 0x1, akTop = 0x2, akRight = 0x4, akBottom = 0x8 };
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)

// Keys and mouse buttons held down with a key or mouse event.
enum TShiftStateFlag : unsigned {
    ssShift = 0x01, ssAlt = 0x02, ssCtrl = 0x04, ssLeft = 0x08, ssRight = 0x10, ssMiddle = 0x20, ssDouble = 0x40,
};
Q_DECLARE_FLAGS(TShiftState, TShiftStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

// Mouse events: the button, the keys held, the position in the control.
enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TMouseEvent = TEvent<QObject*, TMouseButton, TShiftState, int, int>;

// Key events: a handler that sets Key to 0 keeps the key from the control.
using TKeyEvent = TEvent<QObject*, WORD&, TShiftState>;
using TKeyPressEvent = TEvent<QObject*, QChar&>;
// The mouse wheel: WheelDelta positive when turned away from the user; a
// handler that sets Handled keeps the turn from the control.
using TMouseWheelEvent = TEvent<QObject*, TShiftState, int /*WheelDelta*/, QPoint /*MousePos*/, bool& /*Handled*/>;

// The component library's notifications used between controls.
constexpr UINT CM_DIALOGKEY = CM_BASE + 5; // Enter or Esc not taken by the focused control
constexpr UINT CM_ENTER = CM_BASE + 10;
constexpr UINT CM_EXIT = CM_BASE + 11;

// Lays out the aligned and anchored child controls of a container widget
// (Align.cpp); controls call it when their alignment, bounds or visibility
// change (naming themselves as changed: they go first among equals) and
// containers when they are resized.
void AlignChildControls(QWidget* container, TControl* changed = nullptr);

// Windows virtual-key codes of a Qt key (0 when it has none).
WORD VirtualKeyOf(int qtKey);
enum : WORD {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
    VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
    VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
    VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F12 = 0x7B,
};

class TControl : public TComponent, public TWindowTarget {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    virtual QWidget* AsWidget() = 0;
    const QWidget* AsWidget() const { return const_cast<TControl*>(this)->AsWidget(); }
    QObject* AsObject() override { return AsWidget(); }

    // The visual container (a windowed control), or nullptr.
    TWinControl* Parent() const;
    void SetParent(TWinControl* parent);

    // The window procedure chain.
    TWndMethod WindowProc;
    virtual void WndProc(TMessage& message);
    LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);
    void DispatchWindowMessage(TMessage& message) override { WindowProc(message); }

    // The handle of this control in the process's window table; made on
    // first request and gone with the control.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != 0; }

    // The control's text (Caption or Text, as the class publishes it); set
    // through WM_SETTEXT and followed by CM_TEXTCHANGED.
    QString GetText() const { return TextRaw(); }
    void SetText(const QString& text);

    QString Hint() const { return FHint; }
    void SetHint(const QString& hint);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);

    bool Visible() const;
    void SetVisible(bool value);
    bool Enabled() const;
    void SetEnabled(bool value);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int value);
    void SetTop(int value);
    void SetWidth(int value);
    void SetHeight(int value);
    void SetBounds(int left, int top, int width, int height);
    int ClientWidth() const;
    int ClientHeight() const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors anchors);
    // Where the control stood, and the size of its parent's client area, when
    // its bounds were last set by the program; anchored controls keep their
    // distances from that when the parent is resized (Align.cpp).
    struct TAnchorRules {
        QRect Bounds;
        QSize ParentSize;
        bool Valid = false;
    };
    TAnchorRules AnchorRules;

    // The pop-up menu shown on a right click (Menus.h); a control without one
    // leaves the click to its container.
    TPopupMenu* PopupMenu() const;
    void SetPopupMenu(TPopupMenu* menu);

    TColor Color() const { return FColor; }
    void SetColor(TColor color);

    TNotifyEvent OnClick;

    // Gives a Qt event to the widget's own handling (end of the chain).
    virtual bool DefaultQtEvent(QEvent* event) = 0;
    // Turns a Qt event into a message and sends it down WindowProc; returns
    // what the widget's event() should return. Keys typed with Alt held (and
    // Alt itself) travel as WM_SYSKEYDOWN / WM_SYSKEYUP, the character of
    // such a key then as WM_SYSCHAR (without a Qt event; its end of the chain
    // does nothing); a widget shown or hidden gets WM_SHOWWINDOW (1 or 0).
    bool RouteQtEvent(QEvent* event);

protected:
    bool RouteSystemKey(QKeyEvent* event);
    // How the concrete widget stores its text.
    virtual QString TextRaw() const { return QString(); }
    virtual void SetTextRaw(const QString&) { }
    // Lays the control out again inside its parent after Align changed.
    void Realign();

private:
    HWND FHandle = 0;
    QString FHint;
    bool FShowHint = false;
    TAlign FAlign = alNone;
    TAnchors FAnchors = TAnchors(akLeft | akTop);
    QPointer<QObject> FPopupMenu;
    TColor FColor = clDefault;
};

// A control that can contain others.
class TWinControl : public TControl {
public:
    using TControl::TControl;
    static constexpr const char* ZelClassName = "TWinControl";

    int ControlCount() const;
    TControl* Controls(int index) const;
    bool CanFocus() const;
    void SetFocus();
    bool Focused() const;

    // Keys reach these from WM_KEYDOWN, WM_CHAR and WM_KEYUP in WndProc, so a
    // hooked window procedure sees them first; only the control that has the
    // focus fires them. Focus moves inside the form fire OnEnter and OnExit.
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TMouseWheelEvent OnMouseWheel;

    void WndProc(TMessage& message) override;

protected:
    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyUp(WORD& key, TShiftState shift);
    virtual void KeyPress(QChar& key);
    virtual void DoEnter();
    virtual void DoExit();

private:
    bool HasKeyFocus() const;
    void KeyDownMessage(TMessage& message);
    void CharMessage(TMessage& message);
};

// Binds a Qt widget class to a control mix-in.
template <class QtBase, class Mixin>
class TQtControl : public QtBase, public Mixin {
public:
    explicit TQtControl(TComponent* AOwner)
        : QtBase(nullptr)
        , Mixin(AOwner)
    {
    }
    QWidget* AsWidget() override { return this; }
    bool DefaultQtEvent(QEvent* event) override { return QtBase::event(event); }

protected:
    bool event(QEvent* event) override
    {
        // While the component part is being torn down (an owner freeing what
        // it owns) the window procedure is gone; Qt's own handling remains.
        if (this->HasState(csDestroying))
            return QtBase::event(event);
        return this->RouteQtEvent(event);
    }
};

// The control behind a widget (itself or its nearest control ancestor).
TControl* ControlOf(QWidget* widget);
