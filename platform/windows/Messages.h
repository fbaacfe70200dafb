#pragma once
// Window handles and synchronous messages.
//
// Every window that takes part in message traffic (a form, a control, a hidden
// message window) gets a handle from one process-wide table. SendMessage
// looks the handle up and calls the target's window procedure at once, on the
// caller's stack, so a handler may itself send messages (nested sends), as
// the console handshake does. Qt events reaching a control are turned into
// the same messages (see Controls.h), so a replaced window procedure sees
// keys, mouse and wheel as well as the texts set through messages.
#include <QString>

#include "platform/rtl/Method.h"
#include "platform/windows/WinTypes.h"

class QEvent;

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
    QEvent* Event = nullptr; // the Qt event behind the message, when there is one
};

// A window procedure: a method reference taking the message by reference.
using TWndMethod = TMethodRef<void(TMessage&)>;

// What the handle table dispatches to.
class TWindowTarget {
public:
    virtual ~TWindowTarget();
    virtual void DispatchWindowMessage(TMessage& message) = 0;
};

namespace WindowHandles {
HWND Register(TWindowTarget* target);
void Unregister(HWND handle);
TWindowTarget* Find(HWND handle);
}

bool IsWindow(HWND handle);

// Calls the window procedure of handle and returns its result; 0 for a
// handle that is not (or no longer) a window.
LRESULT SendMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam);

// A hidden window that has nothing but a window procedure (messages that the
// procedure leaves alone answer 0).
HWND AllocateHWnd(const TWndMethod& method);
void DeallocateHWnd(HWND handle);

// Message numbers the system uses.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_INSERTSTRING = 0x014A;

// The scroll request in the low word of WM_HSCROLL / WM_VSCROLL's WParam.
constexpr WPARAM SB_LINEUP = 0;
constexpr WPARAM SB_LINELEFT = 0;
constexpr WPARAM SB_LINEDOWN = 1;
constexpr WPARAM SB_LINERIGHT = 1;
constexpr WPARAM SB_PAGEUP = 2;
constexpr WPARAM SB_PAGELEFT = 2;
constexpr WPARAM SB_PAGEDOWN = 3;
constexpr WPARAM SB_PAGERIGHT = 3;
constexpr WPARAM SB_THUMBPOSITION = 4;
constexpr WPARAM SB_THUMBTRACK = 5;
constexpr WPARAM SB_TOP = 6;
constexpr WPARAM SB_LEFT = 6;
constexpr WPARAM SB_BOTTOM = 7;
constexpr WPARAM SB_RIGHT = 7;
constexpr WPARAM SB_ENDSCROLL = 8;

// The component library's own notifications.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 9;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 3;
// Any other Qt event on its way to a control.
constexpr UINT CM_QTEVENT = CM_BASE + 0x0F00;
