/*
 * Hooks the window procedure of the console's main window, keeping the previous procedure to pass
 * on every other message and to restore in the destructor. A query arrives with the module's
 * window in wParam; it is answered by sending the module the info and session records while the
 * query is still being handled. The schema is held as code page 1251 bytes, so the pointer in the
 * session record stays valid.
 */
#include "console/ConsoleHandshake.h"

#include "console/ConsoleVersion.h"
#include "platform/rtl/Cp1251.h"
#include "platform/vcl/Controls.h"

TConsoleHandshake::TConsoleHandshake(TControl* Window)
    : FWindow(Window)
    , FInfo(ConsoleInfoRecord())
{
    FOldWindowProc = FWindow->WindowProc;
    FWindow->WindowProc = MethodOf(this, &TConsoleHandshake::WndProc);
}

TConsoleHandshake::~TConsoleHandshake()
{
    FWindow->WindowProc = FOldWindowProc;
}

void TConsoleHandshake::SetSession(const QString& Schema, TOraSession* Session)
{
    FSchema = ToCp1251(Schema);
    // An empty schema is handed out as a null pointer, not an empty text.
    FSession.Schema = FSchema.isEmpty() ? nullptr : FSchema.constData();
    FSession.Session = Session;
}

LRESULT TConsoleHandshake::AnswerQuery(HWND ModuleWindow)
{
    const HWND own = FWindow->Handle();
    // A query that names the console's own window or a handle that is not a window is refused
    // without sending anything.
    if (ModuleWindow == own || !IsWindow(ModuleWindow))
        return ConsoleNak;
    // The module copies what it needs while handling each message; the
    // records stay ours.
    const LRESULT info = SendMessage(ModuleWindow, WM_CONSOLE_INFO, own, reinterpret_cast<LPARAM>(&FInfo));
    const LRESULT session = SendMessage(ModuleWindow, WM_CONSOLE_SESSION, own, reinterpret_cast<LPARAM>(&FSession));
    // Both records must be acknowledged; one refusal makes the whole answer ConsoleNak.
    return info == ConsoleAck && session == ConsoleAck ? ConsoleAck : ConsoleNak;
}

void TConsoleHandshake::WndProc(TMessage& Message)
{
    // Only a query whose Event flag is unset is answered here; the callback learns of each answer
    // after it is set.
    if (Message.Msg == WM_CONSOLE_QUERY && !Message.Event) {
        Message.Result = AnswerQuery(static_cast<HWND>(Message.WParam));
        if (OnQueryAnswered)
            OnQueryAnswered(static_cast<HWND>(Message.WParam), Message.Result);
        return;
    }
    FOldWindowProc(Message);
}
