// PhraseBank: the language module and the translation functions.
#include <QtTest>

#include "phrasebank/PhraseBank.h"

// Each slot drives the one global language module through the free functions. The module installed
// by InitComLanguages outlives the slot unless something removes it.
class TestTranslation : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs cleanup after every test function and every data row. Slots that start by
    // asserting a null module (noModuleTranslatesNothing, initRefusesUnknownLanguage) hold only
    // because this removed the module an earlier slot installed.
    void cleanup() { DoneComLanguages(); }

    void noModuleByDefault();
    void noModuleTranslatesNothing();
    void englishNamedTexts();
    void englishTextWithoutEntry();
    void englishCaseMessage();
    void russianModule();
    void necessaryFlags_data();
    void necessaryFlags();
    void initReplacesModule();
    void initRefusesUnknownLanguage();
    void doneRemovesModule();
    void noTranslateList();
    void sessionDefaultsToNull();
    void unknownLanguageModuleTranslatesNothing();
    void rusCharExists_data();
    void rusCharExists();
    void languageIdFromName_data();
    void languageIdFromName();
};

void TestTranslation::noModuleByDefault()
{
    QVERIFY(GetComLanguages() == nullptr);
}

// With no module installed, TranslateAplText is the identity, even for a null QString.
// CaseMessageTxt returns its first, Russian argument and ignores the English one.
void TestTranslation::noModuleTranslatesNothing()
{
    QVERIFY(GetComLanguages() == nullptr);
    QCOMPARE(TranslateAplText(rstrError), rstrError);
    QCOMPARE(TranslateAplText(QStringLiteral("Рассчитать поправку?")), QStringLiteral("Рассчитать поправку?"));
    QCOMPARE(TranslateAplText(QString()), QString());
    QCOMPARE(CaseMessageTxt(QStringLiteral("Выберите"), QStringLiteral("Select")), QStringLiteral("Выберите"));
}

void TestTranslation::englishNamedTexts()
{
    // A known language makes InitComLanguages return true and install a module with a catalogue.
    // The module reports the numeric id, 9 for English.
    QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
    TLanguagesDM* languages = GetComLanguages();
    QVERIFY(languages != nullptr);
    QVERIFY(languages->HasCatalogue());
    QCOMPARE(languages->GET_USER_APL_LANG_ID(), 9);

    // The rstr names hold Russian source texts, and the English catalogue maps each one to its
    // wording. Format texts keep their %s placeholders unchanged, so callers that substitute
    // arguments still work after translation.
    QCOMPARE(TranslateAplText(rstrError), QStringLiteral("Error"));
    QCOMPARE(TranslateAplText(rstrConfirmation), QStringLiteral("Confirmation"));
    QCOMPARE(TranslateAplText(rstr_to_FirstRec), QStringLiteral("First record"));
    QCOMPARE(TranslateAplText(rstr_fmtmsg_ServiceIsNotFound), QStringLiteral("Service %s not found"));
    QCOMPARE(TranslateAplText(rstr_fmtmsg_EnableValueRange),
             QStringLiteral("The value must be between %s and %s"));

    // RESOURCE_APL_TXT works in place through its reference argument. TranslateAplText instead
    // returns a new value and leaves its input alone.
    QString text = rstrSearch;
    languages->RESOURCE_APL_TXT(text);
    QCOMPARE(text, QStringLiteral("Search"));

    // The lookup is by the Russian text, not by the variable.
    QCOMPARE(TranslateAplText(QStringLiteral("Ошибка")), QStringLiteral("Error"));
}

void TestTranslation::englishTextWithoutEntry()
{
    // The two entry points differ on a miss: RESOURCE_APL_TXT clears the text, while
    // TranslateAplText returns the original.
    QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
    const QString russian = QStringLiteral("Такой фразы в каталоге нет");

    QString text = russian;
    GetComLanguages()->RESOURCE_APL_TXT(text);
    // Because a miss clears the text, a caller of RESOURCE_APL_TXT must keep its own copy of the
    // source text if it wants a fallback.
    QVERIFY(text.isEmpty());

    // TranslateAplText turns the same miss into the untranslated input, so a caller never gets an
    // empty string back for a nonempty text.
    QCOMPARE(TranslateAplText(russian), russian);

    // Near misses are not found either: the lookup is exact.
    text = rstrError + QLatin1Char(' ');
    GetComLanguages()->RESOURCE_APL_TXT(text);
    QVERIFY(text.isEmpty());

    // An empty text stays empty; a text that is not Russian comes back as is.
    text.clear();
    GetComLanguages()->RESOURCE_APL_TXT(text);
    QVERIFY(text.isEmpty());
    QCOMPARE(TranslateAplText(QStringLiteral("OK")), QStringLiteral("OK"));
}

void TestTranslation::englishCaseMessage()
{
    QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
    // With English installed, CaseMessageTxt returns its second argument when one is given. The
    // lookup through the catalogue plays no part here.
    QCOMPARE(CaseMessageTxt(QStringLiteral("Проверка версии консоли"), QStringLiteral("Check console version")),
             QStringLiteral("Check console version"));
    // No English wording given: the Russian one is better than nothing.
    QCOMPARE(CaseMessageTxt(QStringLiteral("Только по-русски"), QString()), QStringLiteral("Только по-русски"));
}

void TestTranslation::russianModule()
{
    // Russian, id 25, is the source language, so nothing is translated. Unlike under English,
    // RESOURCE_APL_TXT leaves an uncatalogued text intact instead of clearing it.
    QVERIFY(InitComLanguages(LANG_ID_RUSSIAN));
    TLanguagesDM* languages = GetComLanguages();
    QVERIFY(languages != nullptr);
    QCOMPARE(languages->GET_USER_APL_LANG_ID(), 25);

    QCOMPARE(TranslateAplText(rstrError), rstrError);
    QCOMPARE(CaseMessageTxt(QStringLiteral("Выберите"), QStringLiteral("Select")), QStringLiteral("Выберите"));

    QString text = rstrError;
    languages->RESOURCE_APL_TXT(text);
    QCOMPARE(text, rstrError);
    text = QStringLiteral("Такой фразы в каталоге нет");
    languages->RESOURCE_APL_TXT(text);
    QCOMPARE(text, QStringLiteral("Такой фразы в каталоге нет"));
}

// Each row pairs a language id with whether translation is needed. Only English (9) needs it,
// since Russian is the language the texts are written in.
void TestTranslation::necessaryFlags_data()
{
    QTest::addColumn<int>("langId");
    QTest::addColumn<bool>("necessary");
    QTest::newRow("Russian") << 25 << false;
    QTest::newRow("English") << 9 << true;
}

void TestTranslation::necessaryFlags()
{
    QFETCH(int, langId);
    QFETCH(bool, necessary);
    QVERIFY(InitComLanguages(langId));
    // The application flag and the report flag follow the same rule for both languages.
    QCOMPARE(GetComLanguages()->IsNecessaryAplTrans(), necessary);
    QCOMPARE(GetComLanguages()->IsNecessaryRepTrans(), necessary);
    QCOMPARE(GetComLanguages()->GET_USER_APL_LANG_ID(), langId);
}

void TestTranslation::initReplacesModule()
{
    // InitComLanguages may be called while a module is installed: it replaces that module, and
    // each switch takes effect for the very next lookup.
    QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
    QCOMPARE(TranslateAplText(rstrDay), QStringLiteral("Day"));
    QVERIFY(InitComLanguages(LANG_ID_RUSSIAN));
    QCOMPARE(GetComLanguages()->GET_USER_APL_LANG_ID(), 25);
    QCOMPARE(TranslateAplText(rstrDay), rstrDay);
    QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
    QCOMPARE(TranslateAplText(rstrDay), QStringLiteral("Day"));
}

void TestTranslation::initRefusesUnknownLanguage()
{
    // An id that maps to no language makes InitComLanguages return false and install nothing.
    QVERIFY(!InitComLanguages(-1));
    QVERIFY(GetComLanguages() == nullptr);
    QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
    QVERIFY(!InitComLanguages(7));  // German: no catalogue
    QVERIFY(GetComLanguages() != nullptr);
    // A refused init keeps the module already installed, which still reports English id 9.
    QCOMPARE(GetComLanguages()->GET_USER_APL_LANG_ID(), 9);
    // IsKnownLanguage accepts 25 and 9 and rejects 7, matching which ids InitComLanguages took or
    // refused above.
    QVERIFY(IsKnownLanguage(25));
    QVERIFY(IsKnownLanguage(9));
    QVERIFY(!IsKnownLanguage(7));
}

void TestTranslation::doneRemovesModule()
{
    QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
    // DoneComLanguages removes the module and resets the global to null. Afterwards
    // TranslateAplText is the identity again.
    DoneComLanguages();
    QVERIFY(GetComLanguages() == nullptr);
    QCOMPARE(TranslateAplText(rstrError), rstrError);
    DoneComLanguages();  // twice is harmless
    QVERIFY(GetComLanguages() == nullptr);
}

void TestTranslation::noTranslateList()
{
    QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
    TLanguagesDM* languages = GetComLanguages();
    // The no-translate list holds exact texts the module must return untranslated, and a fresh
    // module starts with it empty.
    QVERIFY(languages->NoTranslate().isEmpty());
    QVERIFY(!languages->IsNoTranslate(rstrError));

    languages->AddNoTranslate(rstrError);
    // Adding the same text a second time leaves a single entry.
    languages->AddNoTranslate(rstrError);
    QCOMPARE(languages->NoTranslate().size(), 1);
    QVERIFY(languages->IsNoTranslate(rstrError));
    QVERIFY(!languages->IsNoTranslate(rstrError.toUpper()));     // exact text only
    QVERIFY(!languages->IsNoTranslate(rstrError + QLatin1Char(' ')));
    // A listed text comes back unchanged from TranslateAplText, even though the catalogue has an
    // English entry for it.
    QCOMPARE(TranslateAplText(rstrError), rstrError);

    // NoTranslate() hands out the list itself, so appending to it skips AddNoTranslate.
    // IsNoTranslate and TranslateAplText still see the new entry at once.
    languages->NoTranslate().append(rstrDay);  // direct access to the list
    QVERIFY(languages->IsNoTranslate(rstrDay));
    QCOMPARE(TranslateAplText(rstrDay), rstrDay);
    // The month text is not on the list, so it still translates: the list blocks only the texts it
    // holds.
    QCOMPARE(TranslateAplText(rstrMonth), QStringLiteral("Month"));

    languages->NoTranslate().clear();
    // Clearing the list restores translation of a text that was blocked before.
    QCOMPARE(TranslateAplText(rstrError), QStringLiteral("Error"));
}

void TestTranslation::sessionDefaultsToNull()
{
    QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
    TLanguagesDM* languages = GetComLanguages();
    // A new module starts with no session; SetSession stores a pointer and Session returns it.
    QVERIFY(languages->Session() == nullptr);
    auto* session = reinterpret_cast<TOraSession*>(0x1000);  // never dereferenced
    languages->SetSession(session);
    QCOMPARE(languages->Session(), session);
    languages->SetSession(nullptr);
    QVERIFY(languages->Session() == nullptr);
}

void TestTranslation::unknownLanguageModuleTranslatesNothing()
{
    // Constructing the module directly bypasses InitComLanguages, which refuses id 7. Such a
    // module has no catalogue yet still reports translation as necessary. Every lookup then
    // misses, so RESOURCE_APL_TXT clears the text.
    TLanguagesDM module(7);
    QVERIFY(!module.HasCatalogue());
    QVERIFY(module.IsNecessaryAplTrans());
    QString text = rstrError;
    module.RESOURCE_APL_TXT(text);
    QVERIFY(text.isEmpty());
}

void TestTranslation::rusCharExists_data()
{
    // RusCharExists is true only when at least one Russian letter is present, including ё and Ё.
    // Latin look-alike letters, accented Latin, Greek, digits and signs all give false.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("latin") << QStringLiteral("Select the table") << false;
    QTest::newRow("digits and signs") << QStringLiteral("4.0.1.0 %s \"?\" | //") << false;
    QTest::newRow("russian word") << QStringLiteral("Ошибка") << true;
    QTest::newRow("one russian letter") << QStringLiteral("TBaseForm: ж") << true;
    QTest::newRow("yo lower") << QStringLiteral("ё") << true;
    QTest::newRow("yo upper") << QStringLiteral("Ё") << true;
    QTest::newRow("mixed") << QStringLiteral("Service \"Бонусы\"") << true;
    QTest::newRow("latin look-alikes") << QStringLiteral("AOCEPKX aoce") << false;
    QTest::newRow("accented latin") << QStringLiteral("café Straße") << false;
    QTest::newRow("greek") << QStringLiteral("αβγ") << false;
    // This character lies in the Cyrillic block yet expects false, so a check on the block range
    // alone would not pass this row.
    QTest::newRow("cyrillic without letters") << QString(QChar(0x0482)) << false;  // "҂", a sign
    QTest::newRow("named text") << rstr_to_Search << true;
}

void TestTranslation::rusCharExists()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(RusCharExists(text), expected);
}

void TestTranslation::languageIdFromName_data()
{
    // Names are matched without regard to case: two- and three-letter codes, the English language
    // names, and the decimal id, with surrounding spaces trimmed. Anything else gives -1,
    // including "09", a region suffix, an id with no catalogue (7) and a name written in Russian.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");
    QTest::newRow("ru") << QStringLiteral("ru") << 25;
    QTest::newRow("RU") << QStringLiteral("RU") << 25;
    QTest::newRow("rus") << QStringLiteral("rus") << 25;
    QTest::newRow("russian") << QStringLiteral("russian") << 25;
    QTest::newRow("Russian") << QStringLiteral("Russian") << 25;
    QTest::newRow("25") << QStringLiteral("25") << 25;
    QTest::newRow(" 25 ") << QStringLiteral(" 25 ") << 25;
    QTest::newRow("en") << QStringLiteral("en") << 9;
    QTest::newRow("EN") << QStringLiteral("EN") << 9;
    QTest::newRow("eng") << QStringLiteral("eng") << 9;
    QTest::newRow("english") << QStringLiteral("english") << 9;
    QTest::newRow("English") << QStringLiteral("English") << 9;
    QTest::newRow("9") << QStringLiteral("9") << 9;
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("de") << QStringLiteral("de") << -1;
    QTest::newRow("7") << QStringLiteral("7") << -1;
    // "09" gives -1, so the id is not simply parsed as a number, which would have given 9.
    QTest::newRow("09") << QStringLiteral("09") << -1;
    QTest::newRow("en-US") << QStringLiteral("en-US") << -1;
    QTest::newRow("русский") << QStringLiteral("русский") << -1;
}

void TestTranslation::languageIdFromName()
{
    QFETCH(QString, name);
    QFETCH(int, expected);
    QCOMPARE(LanguageIdFromName(name), expected);
}

QTEST_GUILESS_MAIN(TestTranslation)
#include "test_translation.moc"
