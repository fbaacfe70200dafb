#pragma once
// Key combinations as the platform stores them: the virtual-key code in the
// low byte, scShift, scCtrl and scAlt above it (Ctrl+F is 0x4046).
#include <QKeySequence>
#include <QString>

#include "platform/vcl/Controls.h"

using TShortCut = WORD;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

TShortCut ShortCut(WORD key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, WORD& key, TShiftState& shift);
// "Ctrl+Shift+F12"; "" for none.
QString ShortCutToText(TShortCut shortCut);
// The inverse of ShortCutToText; 0 for a text it does not understand.
TShortCut TextToShortCut(const QString& text);

// Between Qt's keys and the platform's combinations (0 for a key without a
// virtual-key code).
TShortCut ShortCutOf(int qtKey, Qt::KeyboardModifiers modifiers);
QKeySequence KeySequenceOf(TShortCut shortCut);
