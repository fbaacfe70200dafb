#pragma once
// The framework's message boxes: one place that turns a message kind into
// the icon, flags and caption of a system message box, so that every data
// window and helper unit shows its errors, warnings and notices alike.
//
// Kind 0 is a warning, 1 an error, 2 a notice; kind 3 is a confirmation for
// ShowKindMsg and an error for ShowMsgBox (callers rely on both). Captions are
// the translation package's texts, translated when the box is shown. The
// owner is the given window while it is visible, otherwise the application's
// active window; the versions without a window always use the latter.
//
// Every box goes through the platform's MessageBox, and so through the
// answering service when answering is on.
#include <QString>

#include "platform/windows/WinTypes.h"

// The window a box is shown over: Wnd while it is visible, else the active one.
HWND MsgBoxOwner(HWND Wnd);

int ShowKindMsg(HWND Wnd, const QString& Text, int Kind);
int ShowKindMsg(const QString& Text, int Kind);
int ShowMsgBox(HWND Wnd, const QString& Text, const QString& Caption, int Kind);
int ShowMsgBox(const QString& Text, const QString& Caption, int Kind);
// An error box captioned with the translated "reports" text (kind 1).
int ShowError(HWND Wnd, const QString& Text);
int ShowError(const QString& Text);
