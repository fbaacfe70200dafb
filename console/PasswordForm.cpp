#include "console/PasswordForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "console/ConsoleTexts.h"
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
    label->SetFocusControl(FPasswordEdit);
    root->addWidget(FPasswordEdit);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOkButton = new TButton(this);
    FOkButton->SetParent(this);
    FOkButton->SetName(QStringLiteral("OkButton"));
    FOkButton->SetCaption(Tr("&Войти"));
    FOkButton->SetDefault(true);
    FOkButton->SetModalResult(mrOk);
    FCancelButton = new TButton(this);
    FCancelButton->SetParent(this);
    FCancelButton->SetName(QStringLiteral("CancelButton"));
    FCancelButton->SetCaption(Tr("Отмена"));
    FCancelButton->SetCancel(true);
    FCancelButton->SetModalResult(mrCancel);
    buttons->addWidget(FOkButton);
    buttons->addWidget(FCancelButton);
    root->addLayout(buttons);

    SetActiveControl(FPasswordEdit);
}

QString TConsolePasswordForm::Password() const
{
    return FPasswordEdit->Text();
}
