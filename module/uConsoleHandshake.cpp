/*
 * Runs the console handshake through a hidden window and keeps the answers in one cache for the
 * life of the module. Ask sends WM_CONSOLE_QUERY to the main window. While that send is handled,
 * the console's nested WM_CONSOLE_INFO and WM_CONSOLE_SESSION reach WndProc, which fills the cache
 * only while FWaiting is set. AskConsole wraps one attempt and records whether it was
 * acknowledged. GetConsoleInfo and GetConsoleSession repeat the attempt until one is, and
 * ResetConsoleCache starts over.
 */
#include "module/uConsoleHandshake.h"

#include "platform/rtl/Cp1251.h"
#include "platform/vcl/Forms.h"

namespace {

struct TConsoleCache {
    TConsoleInfo Info;
    TConsoleSession Session;
    bool Answered = false;
};

TConsoleCache& Cache()
{
    // Created on first use, so it outlives every TApplicationMessaging and is shared by all of
    // them.
    static TConsoleCache cache;
    return cache;
}

} // namespace

TApplicationMessaging::TApplicationMessaging()
{
    FHandle = AllocateHWnd(MethodOf(this, &TApplicationMessaging::WndProc));
}

TApplicationMessaging::~TApplicationMessaging()
{
    DeallocateHWnd(FHandle);
}

LRESULT TApplicationMessaging::Ask()
{
    // Set before the send because the console's replies arrive as nested messages during
    // SendMessage. An exception still clears it, so any reply that comes later is refused with -1.
    FWaiting = true;
    LRESULT answer = -1;
    try {
        const HWND mainWindow = Application()->Handle();
        if (mainWindow != FHandle)
            answer = SendMessage(mainWindow, WM_CONSOLE_QUERY, FHandle, WM_CONSOLE_QUERY);
    } catch (...) {
        FWaiting = false;
        throw;
    }
    FWaiting = false;
    return answer;
}

void TApplicationMessaging::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_CONSOLE_INFO:
        ConsoleInfo(message);
        break;
    case WM_CONSOLE_SESSION:
        ConsoleSession(message);
        break;
    default:
        message.Result = 0;
        break;
    }
}

void TApplicationMessaging::ConsoleInfo(TMessage& message)
{
    // Only the console's main window may answer, and only while we wait.
    if (message.WParam != Application()->Handle())
        return;
    // A reply that comes outside an attempt is refused with -1, and nothing is cached.
    if (!FWaiting) {
        message.Result = -1;
        return;
    }
    const auto* console = reinterpret_cast<const TConsoleInfo*>(message.LParam);
    if (!console) {
        message.Result = ConsoleNak;
        return;
    }
    TConsoleInfo& info = Cache().Info;
    info.IsConsole = console->IsConsole;
    info.NeedVersion = QString::fromLatin1(NeedConsoleVersion);
    info.VersionOK = ConsoleVersionOK(console->VerInfo.FileVersion);
    info.VerInfo = console->VerInfo;
    message.Result = info.IsConsole ? ConsoleAck : ConsoleNak;
}

void TApplicationMessaging::ConsoleSession(TMessage& message)
{
    if (message.WParam != Application()->Handle())
        return;
    if (!FWaiting) {
        message.Result = -1;
        return;
    }
    const auto* console = reinterpret_cast<const TConsoleSession*>(message.LParam);
    if (!console) {
        message.Result = ConsoleNak;
        return;
    }
    // The pointers are kept, not the texts: the console keeps them alive.
    Cache().Session = *console;
    message.Result = (console->Schema && console->Session) ? ConsoleAck : ConsoleNak;
}

bool ConsoleVersionOK(const QString& fileVersion)
{
    return QByteArray(NeedConsoleVersion) <= ToCp1251(fileVersion);
}

void AskConsole()
{
    TApplicationMessaging messaging;
    try {
        // Only a ConsoleAck returned by the main window counts. Info or session data cached during
        // a refused attempt stays, but Answered remains false, so the next GetConsoleInfo or
        // GetConsoleSession asks again.
        Cache().Answered = messaging.Ask() == ConsoleAck;
    } catch (...) {
        Cache().Answered = false;
        throw;
    }
}

void GetConsoleInfo(TConsoleInfo& Info)
{
    if (!Cache().Answered)
        AskConsole();
    Info = Cache().Info;
}

void GetConsoleSession(TConsoleSession& Data)
{
    if (!Cache().Answered)
        AskConsole();
    Data = Cache().Session;
}

bool ConsoleAnswered()
{
    return Cache().Answered;
}

void ResetConsoleCache()
{
    Cache() = TConsoleCache();
}
