/*
 * Implements the control mix-ins that sit on Qt widgets. Each Qt event arrives through
 * RouteQtEvent, which wraps it in a TMessage under a Windows message number and sends it down
 * WindowProc, starting at the control's own WndProc. TControl::WndProc ends the chain by giving
 * the event back to the widget through DefaultQtEvent and then laying out children; messages sent
 * by Perform carry no Qt event and deliver text and notifications instead. TWinControl::WndProc
 * sits in front of that and turns key, wheel and focus messages into the OnKeyDown, OnKeyPress,
 * OnKeyUp, OnMouseWheel, OnEnter and OnExit handlers, so a handler that zeroes a key keeps it from
 * the widget. Alignment, anchors and the bounds kept in AnchorRules are refreshed through Realign
 * whenever bounds, alignment or parent change, and the layout itself is left to
 * AlignChildControls.
 */
#include "platform/vcl/Controls.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

// Letters and digits map by offset because both Qt keys and virtual-key codes run contiguously:
// Qt::Key_C gives 'A' + 2, the code 0x43. A key not listed gives 0, which the key handlers below
// treat as no key and do not fire for.
WORD VirtualKeyOf(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<WORD>('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<WORD>('0' + (qtKey - Qt::Key_0));
    // Function keys map the same way: Qt::Key_F5 is four past F1, so it gives VK_F1 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return static_cast<WORD>(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    // The main Enter and the keypad Enter both become VK_RETURN, so the dialog-key handling treats
    // them alike.
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

// Modifiers and held buttons merge into one set. Buttons default to none for key events, and
// ssDouble is never set here.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState shift;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner)
{
    // WindowProc starts at this object's virtual WndProc, so the chain reaches a subclass
    // override; a hook replaces it later.
    WindowProc = MethodOf(this, &TControl::WndProc);
}

TControl::~TControl()
{
    // A window-table entry exists only if Handle() was called, so a control that never made one
    // has nothing to unregister.
    if (FHandle)
        WindowHandles::Unregister(FHandle);
}

TWinControl* TControl::Parent() const
{
    const QWidget* widget = AsWidget();
    // ControlOf climbs from the parent widget to the nearest control, skipping plain Qt widgets in
    // between; if that control is not windowed the result is nullptr.
    return widget ? dynamic_cast<TWinControl*>(ControlOf(widget->parentWidget())) : nullptr;
}

void TControl::SetParent(TWinControl* parent)
{
    QWidget* widget = AsWidget();
    // Qt hides a widget whose parent changes, so visibility is saved and restored. Clearing
    // Qt::Window makes the widget a child rather than a top-level window. Realign then records
    // anchor rules against the new parent, or marks them invalid when there is none.
    const bool visible = !widget->isHidden();
    widget->setParent(parent ? parent->AsWidget() : nullptr, widget->windowFlags() & ~Qt::Window);
    if (visible)
        widget->show();
    Realign();
}

HWND TControl::Handle()
{
    // The handle is made on first request and cached, so repeated calls return the same value.
    if (!FHandle)
        FHandle = WindowHandles::Register(this);
    return FHandle;
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A message built here carries no Qt event, so WndProc handles it by number alone; the caller
    // gets whatever the chain stored in Result.
    TMessage message;
    message.Msg = msg;
    message.WParam = wParam;
    message.LParam = lParam;
    WindowProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage& message)
{
    if (message.Event) {
        QEvent* event = message.Event;
        if (event->type() == QEvent::ContextMenu) {
            // The control's own pop-up menu; without one the widget's own
            // handling decides, and an unhandled click goes on to the parent.
            TPopupMenu* menu = PopupMenu();
            // When AutoPopup is off the menu is ignored here, and the event falls through to the
            // widget as it would for a control without a menu.
            if (menu && menu->AutoPopup()) {
                const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
                menu->SetPopupComponent(this);
                GuardEvent([&] { menu->Popup(at.x(), at.y()); });
                // Accepting the event and setting Result makes RouteQtEvent report it handled, so
                // the parent never sees the click.
                event->accept();
                message.Result = 1;
                return;
            }
        }
        // The widget handles the event first, so children are laid out against its new geometry.
        message.Result = DefaultQtEvent(event) ? 1 : 0;
        switch (event->type()) {
        case QEvent::Resize:
            AlignChildControls(AsWidget());
            break;
        case QEvent::ChildRemoved:
            AlignChildControls(AsWidget());
            break;
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            // Showing or hiding an aligned control changes the space its siblings get, so the
            // parent lays out again; an unaligned one changes nothing.
            if (FAlign != alNone)
                Realign();
            break;
        default:
            break;
        }
        return;
    }
    switch (message.Msg) {
    // With no Qt event, the message came through Perform. For the text messages LParam points to a
    // QString; a zero LParam is skipped but still answered with 1.
    case WM_SETTEXT:
        if (message.LParam)
            SetTextRaw(*reinterpret_cast<const QString*>(message.LParam));
        message.Result = 1;
        break;
    case WM_GETTEXT:
        if (message.LParam)
            *reinterpret_cast<QString*>(message.LParam) = TextRaw();
        message.Result = 1;
        break;
    default:
        break;
    }
}

void TControl::SetText(const QString& text)
{
    // An unchanged text sends neither message, so CM_TEXTCHANGED follows only a real change.
    if (text == TextRaw())
        return;
    // The copy is what travels by pointer, so a hook in the chain may rewrite it before SetTextRaw
    // stores it, and the caller's string stays untouched.
    QString copy = text;
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&copy));
    Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetHint(const QString& hint)
{
    FHint = hint;
    // The tooltip holds the hint only while ShowHint is on. SetShowHint restores or clears it from
    // the stored FHint, so the two setters may be called in any order.
    AsWidget()->setToolTip(FShowHint ? hint : QString());
}

void TControl::SetShowHint(bool value)
{
    FShowHint = value;
    AsWidget()->setToolTip(value ? FHint : QString());
}

bool TControl::Visible() const { return !AsWidget()->isHidden(); }
void TControl::SetVisible(bool value)
{
    AsWidget()->setVisible(value);
    // The notification goes out after the widget has changed, so a handler reading Visible sees
    // the new value.
    Perform(CM_VISIBLECHANGED, value ? 1 : 0, 0);
}
bool TControl::Enabled() const { return AsWidget()->isEnabled(); }
void TControl::SetEnabled(bool value)
{
    AsWidget()->setEnabled(value);
    // The notification goes out after the widget has changed, so a handler reading Enabled sees
    // the new value.
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

int TControl::Left() const { return AsWidget()->x(); }
int TControl::Top() const { return AsWidget()->y(); }
int TControl::Width() const { return AsWidget()->width(); }
int TControl::Height() const { return AsWidget()->height(); }
// Each single-edge setter reads the other three edges from the widget and goes through SetBounds,
// so anchor rules and layout update the same way.
void TControl::SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
void TControl::SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
void TControl::SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
void TControl::SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
void TControl::SetBounds(int left, int top, int width, int height)
{
    QWidget* widget = AsWidget();
    const QSize oldSize = widget->size();
    widget->setGeometry(left, top, width, height);
    // Set by the program: anchors count from here; an aligned control makes
    // its parent lay out again; a hidden container gets no resize event.
    Realign();
    // Realign covers the parent's layout; this call covers the control's own children, and only
    // when the size actually changed.
    if (widget->size() != oldSize)
        AlignChildControls(widget);
}
// Client size is the widget's contents rectangle, which excludes its margins.
int TControl::ClientWidth() const { return AsWidget()->contentsRect().width(); }
int TControl::ClientHeight() const { return AsWidget()->contentsRect().height(); }

void TControl::SetAlign(TAlign align)
{
    FAlign = align;
    Realign();
}

void TControl::SetAnchors(TAnchors anchors)
{
    FAnchors = anchors;
    Realign();
}

void TControl::Realign()
{
    QWidget* widget = AsWidget();
    QWidget* parent = widget->parentWidget();
    // A parentless or top-level widget has nothing to anchor to, so its rules are marked invalid
    // and nothing is laid out.
    if (!parent || widget->isWindow()) {
        AnchorRules.Valid = false;
        return;
    }
    // Example: a control at (10, 20) sized 100x30, inside a parent whose client area is 400x300,
    // records that rectangle and 400x300 as the reference Align.cpp measures from.
    AnchorRules.Bounds = widget->geometry();
    AnchorRules.ParentSize = parent->contentsRect().size();
    AnchorRules.Valid = true;
    // Only an aligned control makes its parent lay out again, naming itself as the changed
    // control.
    if (FAlign != alNone)
        AlignChildControls(parent, this);
}

TPopupMenu* TControl::PopupMenu() const
{
    // FPopupMenu is a guarded pointer, so a deleted menu reads as null here; the cast also gives
    // null for any object that is not a TPopupMenu.
    return dynamic_cast<TPopupMenu*>(FPopupMenu.data());
}

void TControl::SetPopupMenu(TPopupMenu* menu)
{
    FPopupMenu = menu;
}

void TControl::SetColor(TColor color)
{
    FColor = color;
    QWidget* widget = AsWidget();
    // The two sentinel colours restore the default palette and stop filling the background. Any
    // other colour is written into the widget's background role and filled.
    if (color == clDefault || color == clNone) {
        widget->setAutoFillBackground(false);
        widget->setPalette(QPalette());
        return;
    }
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), ColorToQColor(color));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

namespace {

// A key typed with Alt held is a system key, as is Alt itself; Ctrl+Alt is
// AltGr, which types ordinary characters.
bool IsSystemKey(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Alt+F is a system key, while Ctrl+Alt+Q (AltGr) and a plain F are not.
    return event->key() == Qt::Key_Alt
           || ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier));
}

} // namespace

bool TControl::RouteSystemKey(QKeyEvent* event)
{
    TMessage message;
    // The key-down goes first and carries its Qt event, so the widget's own handling runs at the
    // end of that chain.
    message.Event = event;
    message.Msg = WM_SYSKEYDOWN;
    message.WParam = VirtualKeyOf(event->key());
    WindowProc(message);
    // The key counts as handled if any link set Result or the Qt event was accepted.
    bool handled = message.Result != 0 || event->isAccepted();
    // The character follows whatever the key-down's handlers did with the
    // key, as the system's message loop makes it from the key alone. It
    // carries no Qt event: the widget has had the key already.
    const QString text = event->text();
    // Only a single printable character follows, and none once the control is being destroyed. A
    // nonzero WM_SYSCHAR result accepts the original event.
    if (text.size() == 1 && text[0].isPrint() && !HasState(csDestroying)) {
        TMessage charMessage;
        charMessage.Msg = WM_SYSCHAR;
        charMessage.WParam = text[0].unicode();
        WindowProc(charMessage);
        if (charMessage.Result != 0) {
            event->accept();
            handled = true;
        }
    }
    return handled;
}

bool TControl::RouteQtEvent(QEvent* event)
{
    TMessage message;
    message.Event = event;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // System keys take their own route, which also sends WM_SYSCHAR. Other key-downs may
        // produce WM_CHAR inside TWinControl.
        if (IsSystemKey(key))
            return RouteSystemKey(key);
        message.Msg = WM_KEYDOWN;
        message.WParam = VirtualKeyOf(key->key());
        break;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key-up has no character to follow; the system-key test only picks the message number.
        message.Msg = IsSystemKey(key) ? WM_SYSKEYUP : WM_KEYUP;
        message.WParam = VirtualKeyOf(key->key());
        break;
    }
    case QEvent::Show:
    case QEvent::Hide:
        message.Msg = WM_SHOWWINDOW;
        message.WParam = event->type() == QEvent::Show ? 1 : 0;
        break;
    case QEvent::Wheel:
        message.Msg = WM_MOUSEWHEEL;
        // The vertical delta goes into WParam shifted left 16 bits; one notch away from the user,
        // 120, gives 0x780000.
        message.WParam = static_cast<WPARAM>(static_cast<QWheelEvent*>(event)->angleDelta().y()) << 16;
        break;
    case QEvent::MouseButtonPress: {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        // Only the right button gets its own numbers; left, middle and any other button all travel
        // as left-button messages.
        message.Msg = button == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        message.Msg = button == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP;
        break;
    }
    case QEvent::MouseButtonDblClick: message.Msg = WM_LBUTTONDBLCLK; break;
    case QEvent::MouseMove: message.Msg = WM_MOUSEMOVE; break;
    case QEvent::Paint: message.Msg = WM_PAINT; break;
    case QEvent::Resize: message.Msg = WM_SIZE; break;
    case QEvent::FocusIn: message.Msg = WM_SETFOCUS; break;
    case QEvent::FocusOut: message.Msg = WM_KILLFOCUS; break;
    case QEvent::Close: message.Msg = WM_CLOSE; break;
    case QEvent::ContextMenu: message.Msg = WM_CONTEXTMENU; break;
    // Every other event still passes through the chain, so a hook sees it, and it reaches the
    // widget through TControl::WndProc.
    default: message.Msg = CM_QTEVENT; break;
    }
    WindowProc(message);
    // A message that a hook kept to itself counts as handled.
    return message.Result != 0 || event->isAccepted();
}

void TWinControl::WndProc(TMessage& message)
{
    if (message.Event) {
        switch (message.Msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Both kinds of key-down share KeyDownMessage; only WM_KEYDOWN can then produce
            // WM_CHAR.
            KeyDownMessage(message);
            return;
        case WM_CHAR:
            CharMessage(message);
            return;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            // A key-up fires only in the control that holds the focus. A key zeroed by OnKeyUp is
            // accepted and kept from the widget; any other key goes to the default handling below.
            if (HasKeyFocus()) {
                auto* event = static_cast<QKeyEvent*>(message.Event);
                WORD key = static_cast<WORD>(message.WParam);
                if (key) {
                    GuardEvent([&] { KeyUp(key, ShiftStateOf(event->modifiers())); });
                    // key is passed by reference, so the handler may have set it to 0 in the call
                    // above.
                    if (key == 0) {
                        event->accept();
                        message.Result = 1;
                        return;
                    }
                }
            }
            break;
        case WM_MOUSEWHEEL:
            // Without a handler, or when the handler leaves Handled false, the wheel goes to the
            // widget as usual.
            if (OnMouseWheel.Assigned()) {
                auto* wheel = static_cast<QWheelEvent*>(message.Event);
                bool handled = false;
                GuardEvent([&] {
                    OnMouseWheel(AsWidget(), ShiftStateOf(wheel->modifiers(), wheel->buttons()),
                                 wheel->angleDelta().y(), wheel->position().toPoint(), handled);
                });
                if (handled) {
                    wheel->accept();
                    message.Result = 1;
                    return;
                }
            }
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            // Focus moving between controls, not a menu or another window
            // taking it for a while.
            TControl::WndProc(message);
            const auto reason = static_cast<QFocusEvent*>(message.Event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                Perform(message.Msg == WM_SETFOCUS ? CM_ENTER : CM_EXIT, 0, 0);
            return;
        }
        default:
            break;
        }
        TControl::WndProc(message);
        return;
    }
    switch (message.Msg) {
    case CM_ENTER:
        GuardEvent([this] { DoEnter(); });
        return;
    case CM_EXIT:
        GuardEvent([this] { DoExit(); });
        return;
    case CM_DIALOGKEY:
        // Offered to every control inside until one takes it (buttons with
        // Default or Cancel set).
        for (QObject* child : AsWidget()->children()) {
            // Only direct children are asked, but each child's WndProc asks its own children in
            // turn, so the offer goes depth-first in child order. Hidden or dying controls are
            // skipped; if none takes the key, Result is left as it came.
            auto* control = dynamic_cast<TWinControl*>(child);
            if (!control || control->HasState(csDestroying) || !control->AsWidget()->isVisible())
                continue;
            if (control->Perform(CM_DIALOGKEY, message.WParam, message.LParam) != 0) {
                message.Result = 1;
                return;
            }
        }
        return;
    default:
        TControl::WndProc(message);
        return;
    }
}

// ControlOf walks up from the focused widget, so focus on a plain Qt sub-widget of this control
// still counts as this control's focus.
bool TWinControl::HasKeyFocus() const
{
    // Keys that a child left alone travel on to its containers; only the
    // control with the focus (or the one inside which Qt has it) fires them.
    return ControlOf(QApplication::focusWidget()) == this || QApplication::focusWidget() == nullptr;
}

void TWinControl::KeyDownMessage(TMessage& message)
{
    auto* event = static_cast<QKeyEvent*>(message.Event);
    const TShiftState shift = ShiftStateOf(event->modifiers());
    // A control without key focus fires no handler and passes the event straight to the widget and
    // the dialog-key check.
    if (HasKeyFocus()) {
        WORD key = static_cast<WORD>(message.WParam);
        if (key)
            GuardEvent([&] { KeyDown(key, shift); });
        // A key zeroed by OnKeyDown is accepted and goes no further. A key with no virtual-key
        // code (WParam 0) is not treated that way and falls through.
        if (message.WParam && key == 0) {
            event->accept();
            message.Result = 1;
            return;
        }
        // A key that makes a character travels on as WM_CHAR, which gives the
        // event to the widget (or keeps it, when OnKeyPress swallows it).
        // A system key's character comes apart, as WM_SYSCHAR.
        const QString text = event->text();
        // Printable characters plus Backspace, Enter and Esc become WM_CHAR, which carries the
        // same Qt event; its result stands for the key-down's. System key-downs never take this
        // path.
        if (message.Msg == WM_KEYDOWN && text.size() == 1 && (text[0].isPrint() || text[0] == u'\b' || text[0] == u'\r' || text[0] == u'\x1b')) {
            TMessage charMessage;
            charMessage.Msg = WM_CHAR;
            charMessage.WParam = text[0].unicode();
            charMessage.Event = event;
            WindowProc(charMessage);
            message.Result = charMessage.Result;
            return;
        }
    }
    // Keys that make no character, such as arrows and F keys, and keys reaching a control without
    // focus go to the widget here.
    message.Result = DefaultQtEvent(event) ? 1 : 0;
    // Enter and Esc that nobody took: the window offers them to its default
    // and cancel buttons.
    const WORD vk = static_cast<WORD>(message.WParam);
    // The dialog-key offer is made only for an unmodified key, only in a top-level window, and
    // only when the widget left the event unaccepted.
    if (!event->isAccepted() && (vk == VK_RETURN || vk == VK_ESCAPE) && shift == TShiftState()
        && AsWidget()->isWindow()) {
        if (Perform(CM_DIALOGKEY, vk, 0) != 0) {
            event->accept();
            message.Result = 1;
        }
    }
}

void TWinControl::CharMessage(TMessage& message)
{
    auto* event = static_cast<QKeyEvent*>(message.Event);
    // WParam holds one UTF-16 unit. The QChar is passed by reference, so the handler can replace
    // it or clear it to 0.
    QChar key(static_cast<char16_t>(message.WParam));
    if (key.unicode())
        GuardEvent([&] { KeyPress(key); });
    if (key.unicode() == 0) {
        event->accept();
        message.Result = 1;
        return;
    }
    // Example: OnKeyPress turns 'a' into 'A'. The widget then gets a copy of the event with text
    // "A", and the copy's acceptance is carried back to the original.
    if (key.unicode() != message.WParam) {
        // The handler changed the character: the widget gets the new one.
        QKeyEvent changed(event->type(), event->key(), event->modifiers(), QString(key), event->isAutoRepeat(),
                          static_cast<quint16>(event->count()));
        message.Result = DefaultQtEvent(&changed) ? 1 : 0;
        event->setAccepted(changed.isAccepted());
        return;
    }
    message.Result = DefaultQtEvent(event) ? 1 : 0;
    const WORD vk = VirtualKeyOf(event->key());
    // This repeats the dialog-key offer for Enter and Esc that arrive as characters; here any
    // modifier at all rules it out.
    if (!event->isAccepted() && (vk == VK_RETURN || vk == VK_ESCAPE) && event->modifiers() == Qt::NoModifier
        && AsWidget()->isWindow()) {
        if (Perform(CM_DIALOGKEY, vk, 0) != 0) {
            event->accept();
            message.Result = 1;
        }
    }
}

void TWinControl::KeyDown(WORD& key, TShiftState shift)
{
    // The default handlers only fire the published events; subclasses override them to act on keys
    // alongside or instead of those events.
    if (OnKeyDown.Assigned())
        OnKeyDown(AsWidget(), key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift)
{
    if (OnKeyUp.Assigned())
        OnKeyUp(AsWidget(), key, shift);
}

void TWinControl::KeyPress(QChar& key)
{
    if (OnKeyPress.Assigned())
        OnKeyPress(AsWidget(), key);
}

void TWinControl::DoEnter()
{
    if (OnEnter.Assigned())
        OnEnter(AsWidget());
}

void TWinControl::DoExit()
{
    if (OnExit.Assigned())
        OnExit(AsWidget());
}

int TWinControl::ControlCount() const
{
    int count = 0;
    // Counts direct child widgets that are controls. Non-widget children and plain Qt widgets are
    // skipped, so the count matches the indexing in Controls.
    for (QObject* child : AsWidget()->children())
        if (child->isWidgetType() && dynamic_cast<TControl*>(child))
            ++count;
    return count;
}

TControl* TWinControl::Controls(int index) const
{
    int count = 0;
    for (QObject* child : AsWidget()->children()) {
        if (!child->isWidgetType())
            continue;
        auto* control = dynamic_cast<TControl*>(child);
        if (!control)
            continue;
        // Indexes follow Qt's child order; a negative or too large index returns nullptr.
        if (count == index)
            return control;
        ++count;
    }
    return nullptr;
}

bool TWinControl::CanFocus() const
{
    const QWidget* widget = AsWidget();
    // isVisible is true only when every ancestor is shown too, so a control on a hidden form
    // cannot take focus.
    return widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

void TWinControl::SetFocus()
{
    // OtherFocusReason is neither a popup nor a window activation, so the resulting focus events
    // fire CM_ENTER and CM_EXIT.
    AsWidget()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const
{
    return AsWidget()->hasFocus();
}

TControl* ControlOf(QWidget* widget)
{
    // The widget itself is checked first, then each ancestor in turn. A null widget, or no control
    // along the way, gives nullptr.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* control = dynamic_cast<TControl*>(w))
            return control;
    return nullptr;
}
