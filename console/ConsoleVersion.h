#pragma once
// The console's version, as modules read it in the handshake.
#include <QString>

#include "module/uServiceTypes.h"

// The file and product version of the console ("4.0.1.0").
QString ConsoleVersion();

// The version texts of the console's file.
TFileVerInfo ConsoleVersionInfo();

// What the console tells a module about itself: it is the standard console,
// with ConsoleVersionInfo. NeedVersion and VersionOK are the module's to fill.
TConsoleInfo ConsoleInfoRecord();
