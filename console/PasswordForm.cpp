/*
 * Builds the password dialog in code as one column: the server line, the labelled password edit
 * and the login buttons. Password() returns whatever the edit holds at the time of the call.
 */
#include "console/PasswordForm.h"

#include <QVBoxLayout>

#include "console/ConsoleTexts.h"
#include "console/LoginForm.h"
#include "platform/vcl/StdCtrls.h"

TConsolePasswordForm::TConsolePasswordForm(TComponent* AOwner, const QString& Role, const QString& Server)
    : TForm(AOwner)
{
    SetName(QStringLiteral("ConsolePasswordForm"));
    SetCaption(Tr("Вход на сервер"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);

    auto* root = new QVBoxLayout(this);
    auto* server = new TLabel(this);
    server->SetParent(this);
    server->SetCaption(TrFormat("Сервер: %s", Server));
    root->addWidget(server);
    auto* label = new TLabel(this);
    label->SetParent(this);
    label->SetCaption(TrFormat("&Пароль пользователя %s:", Role));
    root->addWidget(label);

    FPasswordEdit = new TEdit(this);
    FPasswordEdit->SetParent(this);
    FPasswordEdit->SetName(QStringLiteral("PasswordEdit"));
    FPasswordEdit->SetPasswordChar(u'*');
    FPasswordEdit->setMinimumWidth(320);
    // Ties the label's & accelerator to the edit, so that key combination jumps straight to the
    // password field.
    label->SetFocusControl(FPasswordEdit);
    root->addWidget(FPasswordEdit);

    // FOkButton and FCancelButton are handed over by address, and the accessors return what ends
    // up stored there.
    AddLoginButtons(this, root, Tr("&Войти"), &FOkButton, &FCancelButton);

    SetActiveControl(FPasswordEdit);
}

QString TConsolePasswordForm::Password() const
{
    return FPasswordEdit->Text();
}
