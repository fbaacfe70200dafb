#include "console/ConsoleVersion.h"

#ifndef ZEL_CONSOLE_VERSION
#error "ZEL_CONSOLE_VERSION comes from the project version (console/CMakeLists.txt)"
#endif

QString ConsoleVersion()
{
    return QStringLiteral(ZEL_CONSOLE_VERSION);
}

TFileVerInfo ConsoleVersionInfo()
{
    // Laid out like a file's version resource; modules read only the two versions.
    TFileVerInfo info;
    info.Text1 = QStringLiteral("ZEL");                      // company
    info.Text2 = QStringLiteral("Консоль сервисов");         // file description
    info.FileVersion = ConsoleVersion();
    info.Text4 = QStringLiteral("ZelConsole");               // internal name
    info.ProductVersion = ConsoleVersion();
    info.Text6 = QStringLiteral("ZEL Back Office");          // product name
    return info;
}

TConsoleInfo ConsoleInfoRecord()
{
    TConsoleInfo info;
    info.IsConsole = true;
    info.VerInfo = ConsoleVersionInfo();
    return info;
}
