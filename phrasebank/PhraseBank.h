#pragma once
// The translation package PhraseBank: named texts and colours, the
// language module and the translation functions. Everything runs on the
// user-interface thread.
//
// Host side: the console chooses the user's language once, before windows
// are opened:
//     InitComLanguages(LanguageIdFromName(setting));   // "ru", "en", "9", ...
// Until then (and after DoneComLanguages) there is no language module and
// nothing is translated.
#include <QString>

#include "phrasebank/LanguagesDM.h"
#include "phrasebank/PhraseBankGlobal.h"
#include "phrasebank/PhraseBankTexts.h"

// Text in the user's application language. Text is one of the named texts
// or a caller's own Russian text; it comes back unchanged when there is no
// language module, when the user's language is Russian, when the text is in
// the module's no-translate list, and when the catalogue has no entry for it.
// A translated template keeps the placeholders of the Russian one.
PHRASEBANK_EXPORT QString TranslateAplText(const QString& Text);

// RussianText, or EnglishText when a language module exists and the user's
// language is not Russian (an empty EnglishText falls back to RussianText).
PHRASEBANK_EXPORT QString CaseMessageTxt(const QString& RussianText, const QString& EnglishText);

// True when Text holds a Russian (Cyrillic) letter.
PHRASEBANK_EXPORT bool RusCharExists(const QString& Text);

// The language module, or nullptr: translate nothing. The pointer stays
// valid until the next InitComLanguages or DoneComLanguages.
PHRASEBANK_EXPORT TLanguagesDM* GetComLanguages();

// Creates the language module for LangId (25 Russian, 9 English), replacing
// the existing one. Returns false, and leaves the current module as it is,
// for a language the package does not know (e.g. -1 from LanguageIdFromName)
// or whose catalogue cannot be loaded.
PHRASEBANK_EXPORT bool InitComLanguages(int LangId);

// Frees the language module; GetComLanguages() is nullptr afterwards.
PHRASEBANK_EXPORT void DoneComLanguages();

// The language number for a name as a setting or a command-line option
// gives it: "ru", "rus", "russian", "25" -> 25; "en", "eng", "english", "9" -> 9
// (letter case and blanks around it ignored); anything else -> -1.
PHRASEBANK_EXPORT int LanguageIdFromName(const QString& Name);

// Whether the package knows the language number LangId (25 or 9).
PHRASEBANK_EXPORT bool IsKnownLanguage(int LangId);
