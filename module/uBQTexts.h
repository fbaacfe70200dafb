#pragma once
// The Russian texts of the correction windows that are shown through the
// translation package at the moment of use (their English entries are in
// the package's catalogue), and the image and bitmap numbers they use.
#include <QString>

#include <initializer_list>

#include "phrasebank/PhraseBank.h"
#include "platform/vcl/ActnList.h"

namespace bqtext {

inline const QString Error = QStringLiteral("Ошибка");
inline const QString Confirmation = QStringLiteral("Подтверждение");
inline const QString ServiceUnavailable = QStringLiteral("Вельта КРЖ недоступна");
inline const QString AskCalc = QStringLiteral("Рассчитать поправку?");
inline const QString AskCancelSession = QStringLiteral("Отменить сессию?");
inline const QString AskCancelCorrections = QStringLiteral("Отменить поправки?");
inline const QString NoCheckedRows = QStringLiteral("Нет выделенных записей!");
// The list of what a failed cancelling walk did before the failure ("%d"
// the number of corrections, "%s" their cards).
inline const QString CancelledBeforeFailure = QStringLiteral("До ошибки отменено поправок: %d (карты: %s).");
inline const QString NothingCancelledBeforeFailure = QStringLiteral("Ни одна поправка не отменена.");
inline const QString Settings = QStringLiteral("Настройки");

// The data form keeps its action list away from the automatic translation,
// so the windows give their actions (and the data form's record commands,
// whose hints it leaves in Russian) the user's texts themselves.
inline void TranslateActions(std::initializer_list<TAction*> Actions)
{
    for (TAction* action : Actions) {
        action->SetCaption(TranslateAplText(action->Caption()));
        action->SetHint(TranslateAplText(action->Hint()));
    }
}

} // namespace bqtext

// Bitmaps of "ZELRes.dll" behind the images the correction windows add to
// the record commands' image list, and the settings button's glyph.
namespace bqimage {

constexpr int SettingsImage = 12;   // image index of acSettings
constexpr int CalcImage = 13;       // acCalcValue
constexpr int CancelImage = 14;     // acCancelSession, acCancelCalcHistory
constexpr int SettingsBitmap = 13;  // 16x16
constexpr int CalcBitmap = 14;      // 16x16
constexpr int CancelBitmap = 15;    // 16x16
constexpr int SettingsGlyph = 54;   // 32x16, normal and disabled

} // namespace bqimage
