#pragma once
// Functions shared by the package's components and the forms that use them.
#include <QString>

// The locale's formats, read once when the package is loaded.
QString GetLocaleDateFormat();
QString GetLocaleTimeFormat();
// The date format, a blank, the time format.
QString GetLocaleDateTimeFormat();

// Reads the formats again (for hosts that change the locale before any
// window exists, and for tests); FreeLocaleFormats forgets them.
void InitLocaleFormats();
void FreeLocaleFormats();
