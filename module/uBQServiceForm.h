#pragma once
// Creates the main window of a service of this module.
#include <QString>

class TCustomForm;
class IServiceHost;

TCustomForm* CreateServiceMainForm(const QString& AccessMode, IServiceHost* Host,
    const QString& ServiceGUID, const QString& IconName);
