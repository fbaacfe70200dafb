#pragma once
// TLanguagesDM: the language module of the translation package.
// It knows the user's application language and looks Russian texts up in the
// catalogue of that language. One module exists at a time; the host creates
// it with InitComLanguages (PhraseBank.h) and everybody reaches it through
// GetComLanguages().
#include <QString>
#include <QStringList>
#include <memory>

#include "phrasebank/PhraseBankGlobal.h"

class QTranslator;
class TOraSession;  // the data-access layer (ODAC stand-in) comes later

// Windows primary language numbers: the languages the package knows.
constexpr int LANG_ID_RUSSIAN = 25;
constexpr int LANG_ID_ENGLISH = 9;

class PHRASEBANK_EXPORT TLanguagesDM {
public:
    // A module for the user language LangId. Russian (25) needs no
    // catalogue; any other language loads its compiled catalogue from the
    // library's resources. An unknown language gets an empty catalogue (it
    // translates nothing); HasCatalogue() tells whether one was loaded.
    explicit TLanguagesDM(int LangId);
    ~TLanguagesDM();
    TLanguagesDM(const TLanguagesDM&) = delete;
    TLanguagesDM& operator=(const TLanguagesDM&) = delete;

    // Application texts must be translated: the user's language is not Russian.
    bool IsNecessaryAplTrans() const;
    // Report texts must be translated: the user's language is not Russian.
    bool IsNecessaryRepTrans() const;
    // The user's application language number (25 Russian, 9 English).
    int GET_USER_APL_LANG_ID() const;

    // Translates Text in place by its Russian source text. For the Russian
    // user the text stays as it is; otherwise Text becomes the catalogue's
    // translation, or EMPTY when the catalogue has none (also for an empty
    // Text). The no-translate list is not consulted here (see
    // TranslateAplText and the form base, which check it before asking).
    void RESOURCE_APL_TXT(QString& Text) const;

    // Whether a compiled catalogue is loaded (always false for Russian).
    bool HasCatalogue() const;

    // Texts that stay untranslated (searched for the exact text).
    bool IsNoTranslate(const QString& Text) const;
    void AddNoTranslate(const QString& Text);  // no duplicates are added
    QStringList& NoTranslate();
    const QStringList& NoTranslate() const;

    // The module's own database session (used only by the developer command
    // of the form base). Not owned; null by default.
    TOraSession* Session() const;
    void SetSession(TOraSession* Session);

    // The catalogue context in which every Russian source text is looked up.
    static const char* const CatalogueContext;  // "PhraseBank"
    // The resource path of a language's compiled catalogue ("" for Russian
    // and for languages without one).
    static QString CataloguePath(int LangId);

private:
    int FLangId;
    std::unique_ptr<QTranslator> FTranslator;
    QStringList FNoTranslate;
    TOraSession* FSession = nullptr;
};
