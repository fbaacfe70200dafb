#pragma once
// The console's side of the module handshake.
//
// A module that opens its first window sends WM_CONSOLE_QUERY to the
// application's main window, with its hidden window in wParam. While that
// message is being handled, the console sends the module WM_CONSOLE_INFO
// (its console information) and WM_CONSOLE_SESSION (schema and database
// session), and answers the query with ConsoleAck when the module
// acknowledged both, otherwise with ConsoleNak.
//
// TConsoleHandshake hooks the window procedure of the console's main window:
// it answers the query itself and passes every other message on.
#include <QByteArray>
#include <functional>

#include "module/uServiceTypes.h"
#include "platform/windows/Messages.h"

class TControl;

class TConsoleHandshake {
public:
    // Hooks Window's procedure; the hook is taken out again by the destructor,
    // which must run while Window still exists.
    explicit TConsoleHandshake(TControl* Window);
    ~TConsoleHandshake();
    TConsoleHandshake(const TConsoleHandshake&) = delete;
    TConsoleHandshake& operator=(const TConsoleHandshake&) = delete;

    // What the modules receive in WM_CONSOLE_SESSION. The schema text is kept
    // here, so the pointer handed out stays valid for the console's life.
    void SetSession(const QString& Schema, TOraSession* Session);
    const TConsoleSession& Session() const { return FSession; }
    const TConsoleInfo& Info() const { return FInfo; }

    // Called after each answered query with the module's window and the
    // answer given (for the console's status line).
    std::function<void(HWND ModuleWindow, LRESULT Answer)> OnQueryAnswered;

    // The answer to a query from the module window ModuleWindow.
    LRESULT AnswerQuery(HWND ModuleWindow);

private:
    void WndProc(TMessage& Message);

    TControl* FWindow;
    TWndMethod FOldWindowProc;
    TConsoleInfo FInfo;
    QByteArray FSchema; // code page 1251, zero-terminated
    TConsoleSession FSession;
};
