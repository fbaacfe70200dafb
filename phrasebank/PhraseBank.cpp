/*
 * Implements the language module and the package functions around one module held in a
 * function-local unique_ptr. InitComLanguages builds a TLanguagesDM, which loads the catalogue for
 * a non-Russian language, and installs it only if a needed catalogue loaded. TranslateAplText then
 * asks that module for each text. It skips Russian users and no-translate texts, and it falls back
 * to the source text whenever the catalogue yields nothing.
 */
#include "phrasebank/PhraseBank.h"

#include <QTranslator>
#include <QtGlobal>
#include <memory>

// ---------------------------------------------------------------- TLanguagesDM

const char* const TLanguagesDM::CatalogueContext = "PhraseBank";

QString TLanguagesDM::CataloguePath(int LangId)
{
    switch (LangId) {
    case LANG_ID_ENGLISH:
        return QStringLiteral(":/phrasebank/i18n/phrasebank_en.qm");
    default:
        return {};
    }
}

TLanguagesDM::TLanguagesDM(int LangId)
    : FLangId(LangId)
{
    const QString path = CataloguePath(LangId);
    if (!path.isEmpty()) {
        // A failed load leaves FTranslator null, so HasCatalogue is false and RESOURCE_APL_TXT
        // empties every text.
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(path))
            FTranslator = std::move(translator);
        else
            qWarning("PhraseBank: cannot load the catalogue %s", qPrintable(path));
    }
}

TLanguagesDM::~TLanguagesDM() = default;

bool TLanguagesDM::IsNecessaryAplTrans() const
{
    return FLangId != LANG_ID_RUSSIAN;
}

bool TLanguagesDM::IsNecessaryRepTrans() const
{
    return FLangId != LANG_ID_RUSSIAN;
}

int TLanguagesDM::GET_USER_APL_LANG_ID() const
{
    return FLangId;
}

void TLanguagesDM::RESOURCE_APL_TXT(QString& Text) const
{
    if (!IsNecessaryAplTrans())
        return;
    if (Text.isEmpty() || !FTranslator) {
        Text.clear();
        return;
    }
    // The Russian source is passed as UTF-8 under the single context. QTranslator returns an empty
    // string when it has no entry, which callers treat as untranslated.
    const QByteArray source = Text.toUtf8();
    Text = FTranslator->translate(CatalogueContext, source.constData());
}

bool TLanguagesDM::HasCatalogue() const
{
    return FTranslator != nullptr;
}

bool TLanguagesDM::IsNoTranslate(const QString& Text) const
{
    return FNoTranslate.contains(Text, Qt::CaseSensitive);
}

void TLanguagesDM::AddNoTranslate(const QString& Text)
{
    if (!IsNoTranslate(Text))
        FNoTranslate.append(Text);
}

QStringList& TLanguagesDM::NoTranslate()
{
    return FNoTranslate;
}

const QStringList& TLanguagesDM::NoTranslate() const
{
    return FNoTranslate;
}

TOraSession* TLanguagesDM::Session() const
{
    return FSession;
}

void TLanguagesDM::SetSession(TOraSession* Session)
{
    FSession = Session;
}

// ------------------------------------------------------------ package state

namespace {
std::unique_ptr<TLanguagesDM>& ComLanguages()
{
    static std::unique_ptr<TLanguagesDM> module;
    return module;
}
} // namespace

TLanguagesDM* GetComLanguages()
{
    return ComLanguages().get();
}

bool IsKnownLanguage(int LangId)
{
    return LangId == LANG_ID_RUSSIAN || LangId == LANG_ID_ENGLISH;
}

bool InitComLanguages(int LangId)
{
    if (!IsKnownLanguage(LangId))
        return false;
    auto module = std::make_unique<TLanguagesDM>(LangId);
    // Only English has a catalogue path, so a Russian module is always installed. An English
    // module whose catalogue did not load is discarded, and the previous module is kept.
    if (!TLanguagesDM::CataloguePath(LangId).isEmpty() && !module->HasCatalogue())
        return false;
    // Assigning frees any previous module, which invalidates pointers returned by earlier
    // GetComLanguages calls.
    ComLanguages() = std::move(module);
    return true;
}

void DoneComLanguages()
{
    ComLanguages().reset();
}

int LanguageIdFromName(const QString& Name)
{
    // For example, " EN " becomes "en" and maps to 9.
    const QString name = Name.trimmed().toLower();
    if (name == u"ru" || name == u"rus" || name == u"russian" || name == u"25")
        return LANG_ID_RUSSIAN;
    if (name == u"en" || name == u"eng" || name == u"english" || name == u"9")
        return LANG_ID_ENGLISH;
    return -1;
}

// ---------------------------------------------------------------- functions

QString TranslateAplText(const QString& Text)
{
    const TLanguagesDM* languages = GetComLanguages();
    if (!languages || !languages->IsNecessaryAplTrans() || Text.isEmpty()
        || languages->IsNoTranslate(Text))
        return Text;
    QString translated = Text;
    languages->RESOURCE_APL_TXT(translated);
    // An empty result means there is no catalogue entry, so the Russian text is shown rather than
    // a blank.
    return translated.isEmpty() ? Text : translated;
}

QString CaseMessageTxt(const QString& RussianText, const QString& EnglishText)
{
    const TLanguagesDM* languages = GetComLanguages();
    if (languages && languages->IsNecessaryAplTrans() && !EnglishText.isEmpty())
        return EnglishText;
    return RussianText;
}

bool RusCharExists(const QString& Text)
{
    for (const QChar ch : Text) {
        // Digits, Latin letters and punctuation never match; only a letter in Cyrillic script
        // does.
        if (ch.isLetter() && ch.script() == QChar::Script_Cyrillic)
            return true;
    }
    return false;
}
