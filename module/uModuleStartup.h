#pragma once
// Start-up and unload of the module, and the module-wide objects they own.
#include <QString>

#include "platform/windows/WinTypes.h"

class TIniFile;

// "Settings.ini" and "bgl.ini" in the host executable's folder; nullptr when
// they could not be opened.
TIniFile* SettingsIni();
TIniFile* BglIni();

// The resource library "ZELRes.dll"; 0 when it could not be loaded.
HMODULE ZELResHandle();

// Short date formats with two-digit (or no) years get four-digit years:
// "DD.MM.YY" -> "DD.MM.YYYY", "MM.DD" -> "MM.DD" + separator + "YYYY".
QString NormalizeShortDateFormat(const QString& format, QChar dateSeparator);

// The start-up steps in order, and their undoing in reverse order. Errors of
// single steps are swallowed: the module starts without what failed.
void ModuleStartup();
void ModuleShutdown();
