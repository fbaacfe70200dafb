#pragma once
// Pictures of the standard window-frame buttons (close, minimise, maximise,
// restore, help) in the platform's flat style, for controls that show such a
// button themselves. The type and state values are the Windows ones.
#include <QRect>

#include "platform/windows/WinTypes.h"

class QPainter;

constexpr UINT DFC_CAPTION = 1;
constexpr UINT DFC_MENU = 2;
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFC_BUTTON = 4;

// Which caption button (the low bits of the state).
constexpr UINT DFCS_CAPTIONCLOSE = 0x0000;
constexpr UINT DFCS_CAPTIONMIN = 0x0001;
constexpr UINT DFCS_CAPTIONMAX = 0x0002;
constexpr UINT DFCS_CAPTIONRESTORE = 0x0003;
constexpr UINT DFCS_CAPTIONHELP = 0x0004;
// How it looks.
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_FLAT = 0x4000;
constexpr UINT DFCS_MONO = 0x8000;

// Draws the caption button given by state over rect: a raised frame (none
// with DFCS_FLAT, sunken with DFCS_PUSHED) and the button's sign in the
// button-text colour (grey with DFCS_INACTIVE). Only DFC_CAPTION is drawn;
// other types draw nothing and give false.
bool DrawFrameControl(QPainter& painter, const QRect& rect, UINT type, UINT state);
