#pragma once
// Colour names as forms and settings write them ("clHotLight", "clRed"), and
// the conversion of a colour's text into the colour.
#include <QString>

#include "platform/vcl/Graphics.h"

// The four extra standard colours of the platform's palette.
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

// The colour of a name, ignoring letter case; false for an unknown name.
bool IdentToColor(const QString& ident, TColor& color);
// A colour name, or an integer (decimal, or hexadecimal after "$"):
// "clHotLight", "16711680" and "$FF0000" all work. Anything else raises
// EConvertError "'<text>' is not a valid integer value".
TColor StringToColor(const QString& text);
