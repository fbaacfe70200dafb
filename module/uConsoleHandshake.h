#pragma once
// The console handshake: the module learns, when it opens its first window,
// whether it runs inside the standard console, which version that console has,
// and which database session and schema it must use.
//
// The module sends WM_CONSOLE_QUERY to the application's main window; while
// that message is being handled, the console sends WM_CONSOLE_INFO and
// WM_CONSOLE_SESSION back to the module's hidden window (nested sends). The
// answers are cached for every later window of the module.
#include "module/uServiceTypes.h"
#include "platform/windows/Messages.h"

// The hidden message window of one handshake attempt.
class TApplicationMessaging {
public:
    TApplicationMessaging();
    ~TApplicationMessaging();
    TApplicationMessaging(const TApplicationMessaging&) = delete;
    TApplicationMessaging& operator=(const TApplicationMessaging&) = delete;

    HWND Handle() const { return FHandle; }
    bool Waiting() const { return FWaiting; }

    // Sends the query to the application's main window and returns its answer
    // (-1 when the main window is this very window).
    LRESULT Ask();

private:
    void WndProc(TMessage& message);
    void ConsoleInfo(TMessage& message);
    void ConsoleSession(TMessage& message);

    HWND FHandle = 0;
    bool FWaiting = false;
};

// The version the module needs at least.
inline constexpr const char* NeedConsoleVersion = "4.0.1.0";

// Plain byte-by-byte comparison of version texts, as the console check has
// always made it: "4.0.10.0" passes against "4.0.1.0", "10.0.0.0" does not.
bool ConsoleVersionOK(const QString& fileVersion);

// Runs the handshake once (until one is acknowledged) and gives the cached data.
void GetConsoleInfo(TConsoleInfo& Info);
void GetConsoleSession(TConsoleSession& Data);

// True once a handshake has been acknowledged.
bool ConsoleAnswered();

// Empties the cache: nothing asked yet.
void ResetConsoleCache();

// Runs one handshake attempt (what GetConsoleInfo and GetConsoleSession do
// while ConsoleAnswered is false).
void AskConsole();
