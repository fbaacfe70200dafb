#pragma once
// Code page 1251 (Windows Cyrillic) at the export boundary: the system's texts
// are 8-bit in this code page wherever they leave or enter the process (INI
// files, texts handed over by pointer). This is an exact table codec of our
// own, the same mapping as Windows' MultiByteToWideChar/WideCharToMultiByte
// for code page 1251; it does not depend on QStringConverter or ICU.
#include <QByteArray>
#include <QChar>
#include <QString>

// Every character becomes one byte; a character that has no byte in the code
// page (and every character outside the Basic Multilingual Plane, counted
// once) becomes '?'. The byte 0x98, unassigned in the code page, is the image
// of U+0098, as Windows maps it in the other direction.
QByteArray ToCp1251(const QString& text);

// Every byte becomes one character. A null pointer gives an empty text.
QString FromCp1251(const char* zeroTerminated);
QString FromCp1251(const QByteArray& bytes);

// One byte and one character.
char16_t Cp1251ToUnicode(unsigned char byte);
// The byte of a character, or -1 when the code page has none for it.
int UnicodeToCp1251(char16_t ch);
