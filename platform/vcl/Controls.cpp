#include "platform/vcl/Controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

WORD VirtualKeyOf(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<WORD>('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<WORD>('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return static_cast<WORD>(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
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

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner)
{
    WindowProc = MethodOf(this, &TControl::WndProc);
}

TControl::~TControl()
{
    if (FHandle)
        WindowHandles::Unregister(FHandle);
}

TWinControl* TControl::Parent() const
{
    const QWidget* widget = AsWidget();
    return widget ? dynamic_cast<TWinControl*>(ControlOf(widget->parentWidget())) : nullptr;
}

void TControl::SetParent(TWinControl* parent)
{
    QWidget* widget = AsWidget();
    const bool visible = !widget->isHidden();
    widget->setParent(parent ? parent->AsWidget() : nullptr, widget->windowFlags() & ~Qt::Window);
    if (visible)
        widget->show();
    Realign();
}

HWND TControl::Handle()
{
    if (!FHandle)
        FHandle = WindowHandles::Register(this);
    return FHandle;
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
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
        message.Result = DefaultQtEvent(message.Event) ? 1 : 0;
        return;
    }
    switch (message.Msg) {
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
    if (text == TextRaw())
        return;
    QString copy = text;
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&copy));
    Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetHint(const QString& hint)
{
    FHint = hint;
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
    Perform(CM_VISIBLECHANGED, value ? 1 : 0, 0);
}
bool TControl::Enabled() const { return AsWidget()->isEnabled(); }
void TControl::SetEnabled(bool value)
{
    AsWidget()->setEnabled(value);
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

int TControl::Left() const { return AsWidget()->x(); }
int TControl::Top() const { return AsWidget()->y(); }
int TControl::Width() const { return AsWidget()->width(); }
int TControl::Height() const { return AsWidget()->height(); }
void TControl::SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
void TControl::SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
void TControl::SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
void TControl::SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
void TControl::SetBounds(int left, int top, int width, int height)
{
    AsWidget()->setGeometry(left, top, width, height);
}
int TControl::ClientWidth() const { return AsWidget()->contentsRect().width(); }
int TControl::ClientHeight() const { return AsWidget()->contentsRect().height(); }

void TControl::SetAlign(TAlign align)
{
    FAlign = align;
    Realign();
}

void TControl::Realign()
{
    // Aligned children are laid out by their parent's layout; the forms set
    // that up (see Forms.cpp). Nothing to do for a free-standing control.
}

void TControl::SetColor(TColor color)
{
    FColor = color;
    QWidget* widget = AsWidget();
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

bool TControl::RouteQtEvent(QEvent* event)
{
    TMessage message;
    message.Event = event;
    switch (event->type()) {
    case QEvent::KeyPress:
        message.Msg = WM_KEYDOWN;
        message.WParam = VirtualKeyOf(static_cast<QKeyEvent*>(event)->key());
        break;
    case QEvent::KeyRelease:
        message.Msg = WM_KEYUP;
        message.WParam = VirtualKeyOf(static_cast<QKeyEvent*>(event)->key());
        break;
    case QEvent::Wheel:
        message.Msg = WM_MOUSEWHEEL;
        message.WParam = static_cast<WPARAM>(static_cast<QWheelEvent*>(event)->angleDelta().y()) << 16;
        break;
    case QEvent::MouseButtonPress: {
        const auto button = static_cast<QMouseEvent*>(event)->button();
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
    default: message.Msg = CM_QTEVENT; break;
    }
    WindowProc(message);
    // A message that a hook kept to itself counts as handled.
    return message.Result != 0 || event->isAccepted();
}

int TWinControl::ControlCount() const
{
    int count = 0;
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
        if (count == index)
            return control;
        ++count;
    }
    return nullptr;
}

bool TWinControl::CanFocus() const
{
    const QWidget* widget = AsWidget();
    return widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

void TWinControl::SetFocus()
{
    AsWidget()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const
{
    return AsWidget()->hasFocus();
}

TControl* ControlOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* control = dynamic_cast<TControl*>(w))
            return control;
    return nullptr;
}
