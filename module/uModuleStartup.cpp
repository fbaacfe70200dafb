/*
 * Opens the module-wide ini files and resource library when the module loads, fixes the short date
 * format, and undoes these steps in reverse order when it unloads. The handles live in one
 * function-local state that the accessors read.
 */
#include "module/uModuleStartup.h"

#include "ComUnits/uBaseFormSettings.h"
#include "ComUnits/uComFormLibInt.h"
#include "module/uConsoleHandshake.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/windows/Modules.h"

namespace {

struct TModuleState {
    TIniFile* Settings = nullptr;
    TIniFile* Bgl = nullptr;
    HMODULE ZELRes = 0;
};

TModuleState& State()
{
    static TModuleState state;
    return state;
}

TIniFile* OpenIni(const QString& name)
{
    try {
        // Any exception from opening the file yields nullptr, which the accessors then hand out.
        return new TIniFile(HostExecutableFolder() + name);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

TIniFile* SettingsIni() { return State().Settings; }
TIniFile* BglIni() { return State().Bgl; }
HMODULE ZELResHandle() { return State().ZELRes; }

QString NormalizeShortDateFormat(const QString& format, QChar dateSeparator)
{
    QString result = format.toUpper();
    const qsizetype first = result.indexOf(QLatin1Char('Y'));
    if (first < 0)
        return result + dateSeparator + QStringLiteral("YYYY");
    // Pads the run of Y, starting at the first one, to four letters. In "DD.MM.YY" the first Y is
    // at index 6, and Y is inserted at 8 and then at 9, giving "DD.MM.YYYY".
    for (qsizetype i = first; i < first + 4; ++i)
        if (i >= result.size() || result.at(i) != QLatin1Char('Y'))
            result.insert(i, QLatin1Char('Y'));
    return result;
}

void ModuleStartup()
{
    TModuleState& state = State();
    state.Settings = OpenIni(QStringLiteral("Settings.ini"));
    state.Bgl = OpenIni(QStringLiteral("bgl.ini"));

    // Suppresses the system's error box while ZELRes.dll is looked for, then restores the previous
    // mode.
    const UINT oldMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    try {
        state.ZELRes = LoadLibrary(QStringLiteral("ZELRes.dll"));
    } catch (...) {
        state.ZELRes = 0;
    }
    SetErrorMode(oldMode);

    try {
        EnsureFormatSettings();
        FormatSettings.ShortDateFormat =
            NormalizeShortDateFormat(FormatSettings.ShortDateFormat, FormatSettings.DateSeparator);
    } catch (...) {
    }

    // Starts with an empty handshake cache, so the first window asks the console.
    ResetConsoleCache();
    CreateFilesForEMail();
}

void ModuleShutdown()
{
    TModuleState& state = State();
    FreeFilesForEMail();
    ResetConsoleCache();
    FreeLib();
    if (state.ZELRes) {
        FreeLibrary(state.ZELRes);
        state.ZELRes = 0;
    }
    delete state.Bgl;
    state.Bgl = nullptr;
    delete state.Settings;
    state.Settings = nullptr;
}
