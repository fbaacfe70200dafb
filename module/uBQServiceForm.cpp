#include "module/uBQServiceForm.h"

#include "FormReposit/uMainBaseForm.h"
#include "phrasebank/PhraseBank.h"
#include "platform/rtl/Exceptions.h"

TCustomForm* CreateServiceMainForm(const QString&, IServiceHost*, const QString&, const QString&)
{
    // The console check runs first, as for every main window; the window of
    // the corrections service is not part of this build yet, and saying so is
    // better than showing an empty window.
    TMainBaseForm::CheckConsole();
    throw Exception(CaseMessageTxt(
        QStringLiteral("Окно сервиса \"Вельта (КРЖ)\" в этой сборке модуля BQ.dll ещё не реализовано."),
        QStringLiteral("The window of the service \"Вельта (КРЖ)\" is not implemented in this build of BQ.dll yet.")));
}
