#pragma once
// The console's password dialog, shown when a database server wants a
// password for the role a user works as and libpq's password file has none.
// The text typed is handed to the session and kept in its memory only: the
// console neither writes it anywhere nor shows it. A form of the platform
// shown with ShowModal, so the answering service works it in tests.
//
// Keyboard: the edit has the focus; Enter logs in, Esc cancels.
#include <QString>

#include "platform/vcl/Forms.h"

class TButton;
class TEdit;

class TConsolePasswordForm : public TForm {
    Q_OBJECT
public:
    // Role: whose password; Server: where (shown without a password).
    TConsolePasswordForm(TComponent* AOwner, const QString& Role, const QString& Server);

    QString Password() const;

    TEdit* PasswordEdit() const { return FPasswordEdit; }
    TButton* OkButton() const { return FOkButton; }
    TButton* CancelButton() const { return FCancelButton; }

private:
    TEdit* FPasswordEdit = nullptr;
    TButton* FOkButton = nullptr;
    TButton* FCancelButton = nullptr;
};
