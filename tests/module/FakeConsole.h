#pragma once
// A console stand-in for the module's tests: a hidden window named as the
// application's main window that answers the handshake query as the console
// does, with information the test chooses.
#include "module/uServiceTypes.h"
#include "platform/vcl/Forms.h"
#include "platform/windows/Messages.h"

class TFakeConsole {
public:
    TFakeConsole()
    {
        Info.IsConsole = true;
        Info.VerInfo.FileVersion = QStringLiteral("4.0.1.0");
        Info.VerInfo.ProductVersion = QStringLiteral("4.0");
        Handle = AllocateHWnd(TWndMethod::FromCallable(this, [this](TMessage& m) { WndProc(m); }));
        Application()->SetHandle(Handle);
    }
    ~TFakeConsole()
    {
        Application()->SetHandle(0);
        DeallocateHWnd(Handle);
    }

    void WndProc(TMessage& m)
    {
        if (m.Msg != WM_CONSOLE_QUERY)
            return;
        ++Queries;
        const HWND module = static_cast<HWND>(m.WParam);
        InfoAnswer = SendMessage(module, WM_CONSOLE_INFO, SenderHandle ? SenderHandle : Handle,
            reinterpret_cast<LPARAM>(&Info));
        SessionAnswer = SendMessage(module, WM_CONSOLE_SESSION, SenderHandle ? SenderHandle : Handle,
            reinterpret_cast<LPARAM>(&Session));
        m.Result = (InfoAnswer == ConsoleAck && SessionAnswer == ConsoleAck) ? ConsoleAck : ConsoleNak;
    }

    HWND Handle = 0;
    HWND SenderHandle = 0; // when set, the answers claim to come from another window
    TConsoleInfo Info;
    TConsoleSession Session { "KRZ_FOR53XX", reinterpret_cast<TOraSession*>(0x1) };
    int Queries = 0;
    LRESULT InfoAnswer = 0;
    LRESULT SessionAnswer = 0;
};
