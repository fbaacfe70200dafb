#include "module/uBQServiceForm.h"

#include "module/uBQMain.h"

TCustomForm* CreateServiceMainForm(const QString& AccessMode, IServiceHost* Host, const QString& ServiceGUID,
    const QString& IconName)
{
    // The console check runs in the main-window constructor before anything
    // of the window is made.
    return Construct<TfmBQMain>(AccessMode, Host, ServiceGUID, IconName);
}
