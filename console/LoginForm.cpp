/*
 * Builds the login dialog and the OK/Cancel row that other console dialogs share, all in code. The
 * constructor fills a drop-down list with "full name (login)" entries and keeps the logins in
 * FLogins at the same indexes. ChosenLogin maps the list's selection back to a login by that
 * index. The remembered login picks the starting entry.
 */
#include "console/LoginForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "console/ConsoleTexts.h"
#include "platform/vcl/StdCtrls.h"

// Both buttons are owned by and parented to Form. The row starts with a stretch, so the buttons
// sit at the right.
void AddLoginButtons(TForm* Form, QBoxLayout* Root, const QString& OkCaption, TButton** Ok, TButton** Cancel)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new TButton(Form);
    ok->SetParent(Form);
    ok->SetName(QStringLiteral("OkButton"));
    ok->SetCaption(OkCaption);
    // Enter presses the default button and Esc the cancel button. Each ends ShowModal with its
    // modal result.
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = new TButton(Form);
    cancel->SetParent(Form);
    cancel->SetName(QStringLiteral("CancelButton"));
    cancel->SetCaption(Tr("Отмена"));
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    Root->addLayout(buttons);
    *Ok = ok;
    *Cancel = cancel;
}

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
    // The first user is preselected, or nothing (-1) when the list is empty.
    int current = Users.isEmpty() ? -1 : 0;
    for (const zel::database::User& user : Users) {
        // Matched against the trimmed remembered login, ignoring case, so " Admin " finds "admin".
        // When several logins match, the last one is preselected.
        if (user.login.compare(Remembered.trimmed(), Qt::CaseInsensitive) == 0)
            current = int(FLogins.size());
        FLogins.append(user.login);
        FUserBox->Items()->Add(QStringLiteral("%1 (%2)").arg(user.name, user.login));
    }
    FUserBox->SetItemIndex(current);
    label->SetFocusControl(FUserBox);
    root->addWidget(FUserBox);

    AddLoginButtons(this, root, Tr("&Войти"), &FOkButton, &FCancelButton);
    // With no users there is nothing to log in as, so OK is disabled and only Cancel ends the
    // dialog.
    FOkButton->setEnabled(!FLogins.isEmpty());

    SetActiveControl(FUserBox);
}

QString TConsoleLoginForm::ChosenLogin() const
{
    const int index = FUserBox->ItemIndex();
    // An index of -1, or one past FLogins, gives an empty login instead of failing.
    return index >= 0 && index < FLogins.size() ? FLogins.at(index) : QString();
}
