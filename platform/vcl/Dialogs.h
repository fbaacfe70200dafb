#pragma once
// Message boxes and modal results, through one service.
//
// Every message box and every modal dialog of the system goes through
// TModalAnswering. Normally a box is shown and waits for the user. When
// answering is on (Enable(), or the environment variable ZEL_AUTO_ANSWER), no
// window waits: each box is recorded (owner, caption, text, icon, buttons)
// and answered with the next queued answer, or with its default button; a
// modal dialog is handed to the dialog handler (which may fill it in and set
// its ModalResult) and otherwise answered with the queued or default result.
// Tests and unattended runs use this; nothing then waits on a modal window.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/windows/WinTypes.h"

class TCustomForm;

// Flags of a message box (the Windows values).
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_TOPMOST = 0x40000;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONMASK = 0x00F0;

// Answers of a message box.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Modal results of a form.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = IDOK;
constexpr TModalResult mrCancel = IDCANCEL;
constexpr TModalResult mrAbort = IDABORT;
constexpr TModalResult mrRetry = IDRETRY;
constexpr TModalResult mrIgnore = IDIGNORE;
constexpr TModalResult mrYes = IDYES;
constexpr TModalResult mrNo = IDNO;

// Shows a modal message box owned by the window owner (0: none) and returns
// the button chosen.
int MessageBox(HWND owner, const QString& text, const QString& caption, UINT flags);

// One recorded box or dialog.
struct TRecordedBox {
    enum Kind { Box, Dialog };
    Kind kind = Box;
    HWND owner = 0;
    QString ownerName;
    QString caption;
    QString text;
    UINT flags = 0;
    int answer = 0;
    UINT icon() const { return flags & MB_ICONMASK; }
    UINT buttons() const { return flags & MB_TYPEMASK; }
};

// Appends one line (fields separated by tabs, line breaks shown as \n) to
// the file named by ZEL_AUTO_ANSWER_LOG, when there is one.
void AppendAnsweringLog(const QStringList& fields);

class TModalAnswering {
public:
    static bool Enabled();
    static void Enable(bool on = true);

    // Answers used in turn by the next boxes and dialogs; an answer that a
    // box does not offer gives way to its default button.
    static void QueueAnswers(const QList<int>& answers);
    static void ClearAnswers();

    // Called with each modal dialog while answering; it may work the dialog
    // (type, click) and return the modal result, or mrNone to take the queued
    // or default answer.
    using TDialogHandler = std::function<int(TCustomForm*)>;
    static void SetDialogHandler(TDialogHandler handler);

    static const QList<TRecordedBox>& Recorded();
    static void ClearRecorded();

    // Used by MessageBox and TCustomForm::ShowModal.
    static int AnswerBox(HWND owner, const QString& text, const QString& caption, UINT flags);
    static int AnswerDialog(TCustomForm* form);
};

