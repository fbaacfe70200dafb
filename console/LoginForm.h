#pragma once
// The console's login dialog: who works with the services. It lists the
// users of the database (full name and login) and offers the one who logged
// in last first. It is a form of the platform shown with ShowModal, so the
// answering service works it in tests and unattended runs and nothing waits.
//
// Keyboard: the list has the focus; Enter logs in, Esc cancels.
#include <QList>
#include <QString>

#include "database/ZelDatabase.h"
#include "platform/vcl/Forms.h"

class QBoxLayout;
class TButton;
class TComboBox;

// The console dialogs' button row: a default button with OkCaption that ends
// the dialog with mrOk and Cancel (Esc), right-aligned under Root.
void AddLoginButtons(TForm* Form, QBoxLayout* Root, const QString& OkCaption, TButton** Ok, TButton** Cancel);

class TConsoleLoginForm : public TForm {
    Q_OBJECT
public:
    // Users: the users to offer; Remembered: the login to offer first (the
    // first user when none of them has it).
    TConsoleLoginForm(TComponent* AOwner, const QList<zel::database::User>& Users, const QString& Remembered);

    // The login of the user chosen in the list; empty when the list is empty.
    QString ChosenLogin() const;

    TComboBox* UserBox() const { return FUserBox; }
    TButton* OkButton() const { return FOkButton; }
    TButton* CancelButton() const { return FCancelButton; }

private:
    QStringList FLogins;
    TComboBox* FUserBox = nullptr;
    TButton* FOkButton = nullptr;
    TButton* FCancelButton = nullptr;
};
