#include "console/LoginForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "console/ConsoleTexts.h"
#include "platform/vcl/StdCtrls.h"

TConsoleLoginForm::TConsoleLoginForm(TComponent* AOwner, const QList<zel::database::User>& Users,
    const QString& Remembered)
    : TForm(AOwner)
{
    SetName(QStringLiteral("ConsoleLoginForm"));
    SetCaption(Tr("Вход в консоль"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);

    auto* root = new QVBoxLayout(this);
    auto* label = new TLabel(this);
    label->SetParent(this);
    label->SetCaption(Tr("&Пользователь:"));
    root->addWidget(label);

    FUserBox = new TComboBox(this);
    FUserBox->SetParent(this);
    FUserBox->SetName(QStringLiteral("UserBox"));
    FUserBox->SetStyle(csDropDownList);
    FUserBox->setMinimumWidth(320);
    int current = Users.isEmpty() ? -1 : 0;
    for (const zel::database::User& user : Users) {
        if (user.login.compare(Remembered.trimmed(), Qt::CaseInsensitive) == 0)
            current = int(FLogins.size());
        FLogins.append(user.login);
        FUserBox->Items()->Add(QStringLiteral("%1 (%2)").arg(user.name, user.login));
    }
    FUserBox->SetItemIndex(current);
    label->SetFocusControl(FUserBox);
    root->addWidget(FUserBox);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOkButton = new TButton(this);
    FOkButton->SetParent(this);
    FOkButton->SetName(QStringLiteral("OkButton"));
    FOkButton->SetCaption(Tr("&Войти"));
    FOkButton->SetDefault(true);
    FOkButton->SetModalResult(mrOk);
    FOkButton->setEnabled(!FLogins.isEmpty());
    FCancelButton = new TButton(this);
    FCancelButton->SetParent(this);
    FCancelButton->SetName(QStringLiteral("CancelButton"));
    FCancelButton->SetCaption(Tr("Отмена"));
    FCancelButton->SetCancel(true);
    FCancelButton->SetModalResult(mrCancel);
    buttons->addWidget(FOkButton);
    buttons->addWidget(FCancelButton);
    root->addLayout(buttons);

    SetActiveControl(FUserBox);
}

QString TConsoleLoginForm::ChosenLogin() const
{
    const int index = FUserBox->ItemIndex();
    return index >= 0 && index < FLogins.size() ? FLogins.at(index) : QString();
}
