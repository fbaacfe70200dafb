#pragma once
// The platform's ready-made message boxes: the simple one, the message
// dialog of a kind, and the system's sounds. They are boxes of the answering
// service (Dialogs.h) like every other, so tests see and answer them.
#include <QString>

#include "platform/vcl/Dialogs.h"

// The platform's simple message box: Text with an OK button, captioned with
// the application's title, over the active form.
void ShowMessage(const QString& text);

// The platform's message dialog: the kind chooses the caption ("Warning",
// "Error", "Information", "Confirmation"; the application's title for a
// custom one) and the icon; the buttons are one of the sets a message box
// offers (OK alone for any other set). Returns the modal result chosen.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
    mbYes = 0x01, mbNo = 0x02, mbOK = 0x04, mbCancel = 0x08, mbAbort = 0x10, mbRetry = 0x20, mbIgnore = 0x40,
};
using TMsgDlgButtons = unsigned;
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);

// Sounds the system's sound of a message-box kind (MB_ICONEXCLAMATION...).
void MessageBeep(UINT type);
