/*
 * Maps the platform's message calls onto MessageBox with a caption and flags, over the active
 * form.
 */
#include "platform/vcl/MessageDialogs.h"

#include <QApplication>

#include "platform/vcl/Forms.h"

void ShowMessage(const QString& text)
{
    // An empty application title falls back to the Qt application name.
    QString title = Application()->Title();
    if (title.isEmpty())
        title = QCoreApplication::applicationName();
    MessageBox(Application()->ActiveFormHandle(), text, title, MB_OK);
}

// The help context is ignored. Buttons must match a set exactly: mbYes | mbNo | mbCancel gives
// MB_YESNOCANCEL, but mbYes | mbCancel falls to MB_OK.
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    QString caption;
    UINT flags = 0;
    switch (type) {
    case mtWarning: caption = QStringLiteral("Warning"); flags = MB_ICONWARNING; break;
    case mtError: caption = QStringLiteral("Error"); flags = MB_ICONERROR; break;
    case mtInformation: caption = QStringLiteral("Information"); flags = MB_ICONINFORMATION; break;
    case mtConfirmation: caption = QStringLiteral("Confirmation"); flags = MB_ICONQUESTION; break;
    // A custom dialog sets no icon flag.
    case mtCustom: caption = Application()->Title(); break;
    }
    switch (buttons) {
    case mbOK | mbCancel: flags |= MB_OKCANCEL; break;
    case mbYes | mbNo: flags |= MB_YESNO; break;
    case mbYes | mbNo | mbCancel: flags |= MB_YESNOCANCEL; break;
    case mbAbort | mbRetry | mbIgnore: flags |= MB_ABORTRETRYIGNORE; break;
    case mbRetry | mbCancel: flags |= MB_RETRYCANCEL; break;
    default: flags |= MB_OK; break;
    }
    return MessageBox(Application()->ActiveFormHandle(), text, caption, flags);
}

// The kind of sound is ignored; every call gives the same beep.
void MessageBeep(UINT)
{
    // Only while a person may hear it: unattended runs stay quiet.
    if (!TModalAnswering::Enabled())
        QApplication::beep();
}
