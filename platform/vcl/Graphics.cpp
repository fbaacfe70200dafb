/*
 * Converts between the packed TColor value and QColor. A value whose top byte is all ones names a
 * system colour: its low byte selects a role of the current application palette. Any other value
 * holds red in the low byte, green in the next and blue in the third.
 */
#include "platform/vcl/Graphics.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

QColor SystemColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    // Only the listed indexes have their own role, and any other index gives the palette's Window
    // colour.
    case 5: return palette.color(QPalette::Base);
    case 8: return palette.color(QPalette::Text);
    case 13: return palette.color(QPalette::Highlight);
    case 14: return palette.color(QPalette::HighlightedText);
    case 15: return palette.color(QPalette::Button);
    case 16: return palette.color(QPalette::Dark);
    case 17: return palette.color(QPalette::PlaceholderText);
    case 18: return palette.color(QPalette::ButtonText);
    case 20: return palette.color(QPalette::Light);
    case 21: return palette.color(QPalette::Shadow);
    case 22: return palette.color(QPalette::Midlight);
    case 23: return palette.color(QPalette::ToolTipText);
    case 24: return palette.color(QPalette::ToolTipBase);
    case 26: return palette.color(QPalette::Link);
    default: return palette.color(QPalette::Window);
    }
}

} // namespace

QColor ColorToQColor(TColor color)
{
    if (color == clNone || color == clDefault)
        return QColor();
    const auto value = static_cast<std::uint32_t>(color);
    // For example, 0xFF00000D has low byte 13, which gives the palette's Highlight colour.
    if ((value & 0xFF000000u) == 0xFF000000u)
        return SystemColor(static_cast<int>(value & 0xFFu));
    // For example, 0x000080FF gives red 255, green 128, blue 0.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

TColor QColorToColor(const QColor& color)
{
    if (!color.isValid())
        return clNone;
    // This is the inverse packing with a zero top byte, so a system colour comes back as its
    // current RGB value, not its system form; alpha is dropped.
    return static_cast<TColor>(color.red() | (color.green() << 8) | (color.blue() << 16));
}
