// PhraseBank: the named texts and the English catalogue as a whole.
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

#include <cstring>

#include "phrasebank/PhraseBank.h"

namespace {

// The names that the system uses, each bound to its variable (this
// also checks at compile time that every one is declared).
#define PB_NAME(name) TPhraseBankText{#name, &name}
// Each entry pairs the identifier's spelling with the address of its variable, so the table check
// can match bank entries by both name and identity.
const std::vector<TPhraseBankText> SpecNames{
    PB_NAME(rstrAddresseeSubFldr), PB_NAME(rstrAll), PB_NAME(rstrAtFixedAddr), PB_NAME(rstrAutoPrint),
    PB_NAME(rstrCheckVer), PB_NAME(rstrConfirmation), PB_NAME(rstrConsole), PB_NAME(rstrDay),
    PB_NAME(rstrErrorOfLoading), PB_NAME(rstrError), PB_NAME(rstrExit), PB_NAME(rstrFldrNotExsts),
    PB_NAME(rstrFldrSaveReport), PB_NAME(rstrFldrSendReport), PB_NAME(rstrFormUnderNewName),
    PB_NAME(rstrInCopies), PB_NAME(rstrIncorrectSymbolsInTitle), PB_NAME(rstrIncorrectSymbols),
    PB_NAME(rstrIntoReport), PB_NAME(rstrMonth), PB_NAME(rstrNotification), PB_NAME(rstrPrinter),
    PB_NAME(rstrQuarter), PB_NAME(rstrReport), PB_NAME(rstrReports), PB_NAME(rstrSaveUnderNewName),
    PB_NAME(rstrSearch), PB_NAME(rstrSendingEMail), PB_NAME(rstrUnknownError),
    PB_NAME(rstrUseCurrentRecord), PB_NAME(rstrYar), PB_NAME(rstr_SelectTable),
    PB_NAME(rstr_act_FldrSendChange), PB_NAME(rstr_act_SavingInFile), PB_NAME(rstr_act_SelectOfFldr),
    PB_NAME(rstr_addresse_subdir), PB_NAME(rstr_cnf_FldrSendToChange), PB_NAME(rstr_fmt_AplService),
    PB_NAME(rstr_fmt_FileVer), PB_NAME(rstr_fmt_ProductVer), PB_NAME(rstr_fmtcnf_CreteFldr),
    PB_NAME(rstr_fmtmsg_EnableValueRange), PB_NAME(rstr_fmtmsg_ErrorText), PB_NAME(rstr_fmtmsg_FldrNotCrtd),
    PB_NAME(rstr_fmtmsg_FldrNotExsts), PB_NAME(rstr_fmtmsg_ImpossibleDatasForFinding),
    PB_NAME(rstr_fmtmsg_IncorrectSortingField), PB_NAME(rstr_fmtmsg_IsNecessaryConsoleFileVer),
    PB_NAME(rstr_fmtmsg_ServiceIsNotFound), PB_NAME(rstr_msg_CheckNameIsCorrect),
    PB_NAME(rstr_msg_FulfilServiceRewrite), PB_NAME(rstr_msg_ImpossibleDatasForSorting),
    PB_NAME(rstr_msg_IncorrectAccessMode), PB_NAME(rstr_msg_IncorrectAccessRights),
    PB_NAME(rstr_msg_SearchFieldIsNotSelected), PB_NAME(rstr_stt_NotFound), PB_NAME(rstr_subdir_save_report),
    PB_NAME(rstr_subdir_sending_report), PB_NAME(rstr_to_Add), PB_NAME(rstr_to_Cancel), PB_NAME(rstr_to_Change),
    PB_NAME(rstr_to_Choice), PB_NAME(rstr_to_Clear), PB_NAME(rstr_to_Create), PB_NAME(rstr_to_DeSelectFldr),
    PB_NAME(rstr_to_Delete), PB_NAME(rstr_to_Filter), PB_NAME(rstr_to_FirstRec), PB_NAME(rstr_to_FldrOpenCrtd),
    PB_NAME(rstr_to_LastRec), PB_NAME(rstr_to_Maximaze), PB_NAME(rstr_to_Minimize), PB_NAME(rstr_to_NextRec),
    PB_NAME(rstr_to_Open), PB_NAME(rstr_to_PriorRec), PB_NAME(rstr_to_RefreshData), PB_NAME(rstr_to_Save),
    PB_NAME(rstr_to_Search), PB_NAME(rstr_to_SelectFldr), PB_NAME(rstr_to_Sort), PB_NAME(rstr_to_View),
};
#undef PB_NAME

// The Format placeholders of a text under Delphi rules:
// "%" [index ":"] ["-"] [width] ["." precision] type, where index, width and
// precision are digits or "*", and type is one of d u e f g n m p s x
// (either case); "%%" is a literal percent sign. Each placeholder comes back
// in lower case and in order; a malformed one is reported as "<bad:...>".
QStringList Placeholders(const QString& text)
{
    // \G anchors the match at the offset passed to match(), so a placeholder counts only when it
    // starts at the very "%" being examined.
    static const QRegularExpression placeholder(
        QStringLiteral("\\G%(?:(\\d+|\\*):)?(-)?(\\d+|\\*)?(?:\\.(\\d+|\\*))?([duefgnmpsxDUEFGNMPSX])"));
    QStringList result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('%'))
            continue;
        // A doubled "%" is skipped as a whole, so its second "%" is never taken as the start of a
        // placeholder.
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('%')) {
            ++i;
            continue;
        }
        const QRegularExpressionMatch m = placeholder.match(text, i);
        if (!m.hasMatch()) {
            // A malformed placeholder is reported with up to six characters from its "%"; "50%
            // off" gives "<bad:% off>", and the scan moves on by one character.
            result << QStringLiteral("<bad:%1>").arg(text.mid(i, 6));
            continue;
        }
        result << m.captured(0).toLower();
        // Jumps to the last character of the match; the loop's own increment supplies the final
        // step.
        i += m.capturedLength() - 1;
    }
    return result;
}

bool IsTemplateName(const char* name)
{
    // A text counts as a template only when its identifier contains "fmt":
    // rstr_fmtmsg_ServiceIsNotFound is one, while rstr_to_Add is not.
    return std::strstr(name, "fmt") != nullptr;
}

QString English(const QString& russian)
{
    // One English language object is built on first use and kept for the whole run;
    // RESOURCE_APL_TXT rewrites the copy in place, and the tests treat an empty result as a
    // missing entry.
    static TLanguagesDM english(LANG_ID_ENGLISH);
    QString text = russian;
    english.RESOURCE_APL_TXT(text);
    return text;
}

struct TCatalogueMessage {
    QString Context;
    QString Source;
    QString Translation;
    QString Type;
};

// Reads the catalogue file named at build time and returns one record per message element; an open
// failure or XML error is written to error, and the messages read so far are still returned.
QList<TCatalogueMessage> ReadCatalogue(QString* error)
{
    QList<TCatalogueMessage> messages;
    QFile file(QStringLiteral(PHRASEBANK_TS_FILE));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open ") + file.fileName();
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    TCatalogueMessage message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == u"context") {
                // Clearing the name at each new context means only the first name element in a
                // context is taken as its name; later name elements are ignored.
                context.clear();
            } else if (name == u"name" && context.isEmpty()) {
                context = xml.readElementText();
            } else if (name == u"message") {
                // Each message starts from the current context with empty fields, so a message
                // without a translation keeps an empty Translation and Type.
                message = TCatalogueMessage{context, {}, {}, {}};
            } else if (name == u"source") {
                message.Source = xml.readElementText();
            } else if (name == u"translation") {
                // The type attribute must be read first, because readElementText moves the reader
                // past the element.
                message.Type = xml.attributes().value(QLatin1String("type")).toString();
                message.Translation = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == u"message") {
            // A message is stored only at its end tag, after its source and translation have been
            // read.
            messages << message;
        }
    }
    if (xml.hasError())
        *error = QStringLiteral("%1:%2: %3").arg(file.fileName()).arg(xml.lineNumber()).arg(xml.errorString());
    return messages;
}

} // namespace

class TestCatalogue : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { DoneComLanguages(); }

    void tableHoldsEveryNamedText();
    void namedTextsAreRussian_data();
    void namedTextsAreRussian();
    void everyNamedTextHasEnglish_data();
    void everyNamedTextHasEnglish();
    void templatesKeepPlaceholders_data();
    void templatesKeepPlaceholders();
    void valueRangeHasTwoStrings();
    void folderTextsAreValidInPaths_data();
    void folderTextsAreValidInPaths();
    void placeholderParser_data();
    void placeholderParser();
    void catalogueFileIsSound();
    void catalogueMessagesKeepPlaceholders_data();
    void catalogueMessagesKeepPlaceholders();
    void colours();
};

void TestCatalogue::tableHoldsEveryNamedText()
{
    const auto& table = PhraseBankTexts();
    // The count is fixed at the 81 entries of SpecNames, so a new named text has to be added both
    // to the bank and to that list.
    QCOMPARE(SpecNames.size(), std::size_t(81));
    QCOMPARE(table.size(), SpecNames.size());
    QHash<QString, const QString*> byName;
    for (const auto& entry : table) {
        // A name that appears twice in the bank fails here, with the name as the message.
        QVERIFY2(!byName.contains(QLatin1String(entry.Name)), entry.Name);
        byName.insert(QLatin1String(entry.Name), entry.Text);
    }
    for (const auto& entry : SpecNames) {
        QVERIFY2(byName.contains(QLatin1String(entry.Name)), entry.Name);
        // This compares pointers: the table must point at the very variable, not at another string
        // that happens to hold the same text.
        QVERIFY2(byName.value(QLatin1String(entry.Name)) == entry.Text, entry.Name);
    }
}

void TestCatalogue::namedTextsAreRussian_data()
{
    QTest::addColumn<QString>("text");
    for (const auto& entry : PhraseBankTexts())
        QTest::newRow(entry.Name) << *entry.Text;
}

void TestCatalogue::namedTextsAreRussian()
{
    QFETCH(QString, text);
    QVERIFY(!text.isEmpty());
    // Each named text must be non-empty, pass RusCharExists, and carry no leading or trailing
    // whitespace.
    QVERIFY(RusCharExists(text));
    QCOMPARE(text, text.trimmed());
}

void TestCatalogue::everyNamedTextHasEnglish_data()
{
    // Reuses the same rows, one per named text.
    namedTextsAreRussian_data();
}

void TestCatalogue::everyNamedTextHasEnglish()
{
    QFETCH(QString, text);
    const QString english = English(text);
    QVERIFY2(!english.isEmpty(), qPrintable(QStringLiteral("no English entry for \"%1\"").arg(text)));
    QVERIFY2(!RusCharExists(english), qPrintable(english));
    QCOMPARE(english, english.trimmed());

    // And through the package functions, as the callers use them.
    QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
    QCOMPARE(TranslateAplText(text), english);
}

void TestCatalogue::templatesKeepPlaceholders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isTemplate");
    for (const auto& entry : PhraseBankTexts())
        QTest::newRow(entry.Name) << *entry.Text << IsTemplateName(entry.Name);
}

void TestCatalogue::templatesKeepPlaceholders()
{
    QFETCH(QString, text);
    QFETCH(bool, isTemplate);
    // Both lists keep their order, so a translation that swaps "%s" and "%d" fails even though
    // each still appears once.
    const QStringList russian = Placeholders(text);
    const QStringList english = Placeholders(English(text));
    if (isTemplate) {
        // A template has at least one placeholder, all of them well formed,
        // and the same ones, in the same order, in both languages.
        QVERIFY(!russian.isEmpty());
        for (const QString& p : russian)
            QVERIFY2(!p.startsWith(QLatin1String("<bad")), qPrintable(p));
        QCOMPARE(english, russian);
    } else {
        // Other texts carry no "%" at all: callers may append their own
        // placeholders and use the whole text as a template.
        QVERIFY2(!text.contains(QLatin1Char('%')), qPrintable(text));
        QVERIFY2(!English(text).contains(QLatin1Char('%')), qPrintable(English(text)));
    }
}

void TestCatalogue::valueRangeHasTwoStrings()
{
    // The number edit replaces each "%s" by "%.*f" and formats
    // with (decimals, min, decimals, max): exactly two "%s", nothing else.
    const QStringList expected{QStringLiteral("%s"), QStringLiteral("%s")};
    QCOMPARE(Placeholders(rstr_fmtmsg_EnableValueRange), expected);
    QCOMPARE(Placeholders(English(rstr_fmtmsg_EnableValueRange)), expected);
}

void TestCatalogue::folderTextsAreValidInPaths_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("rstr_subdir_save_report") << rstr_subdir_save_report;
    QTest::newRow("rstr_subdir_sending_report") << rstr_subdir_sending_report;
    QTest::newRow("rstr_addresse_subdir") << rstr_addresse_subdir;
    QTest::newRow("rstrAddresseeSubFldr") << rstrAddresseeSubFldr;
}

void TestCatalogue::folderTextsAreValidInPaths()
{
    QFETCH(QString, text);
    // Characters that file names may not contain; codes below 32 and a trailing dot are refused
    // too, since these texts become folder names.
    static const QString invalid = QStringLiteral("\\/:*?\"<>|");
    for (const QString& t : {text, English(text)}) {
        QVERIFY(!t.isEmpty());
        for (const QChar ch : t) {
            QVERIFY2(!invalid.contains(ch) && ch.unicode() >= 32, qPrintable(t));
        }
        QVERIFY2(!t.endsWith(QLatin1Char('.')) && t == t.trimmed(), qPrintable(t));
    }
}

void TestCatalogue::placeholderParser_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("none") << QStringLiteral("Нет") << QStringList{};
    QTest::newRow("one s") << QStringLiteral("Сервис %s не найден") << QStringList{QStringLiteral("%s")};
    QTest::newRow("percent sign") << QStringLiteral("100%% %d") << QStringList{QStringLiteral("%d")};
    QTest::newRow("width and precision")
        << QStringLiteral("%.4x %-10s %.*f %0:s %1:S") << QStringList{QStringLiteral("%.4x"), QStringLiteral("%-10s"),
                                                                    QStringLiteral("%.*f"), QStringLiteral("%0:s"),
                                                                    QStringLiteral("%1:s")};
    // A "%" followed by a space cannot start a placeholder, so it is reported as bad and not
    // skipped.
    QTest::newRow("bad") << QStringLiteral("50% off") << QStringList{QStringLiteral("<bad:% off>")};
    // A lone "%" at the end gives "<bad:%>", because mid stops at the end of the text.
    QTest::newRow("trailing") << QStringLiteral("a %") << QStringList{QStringLiteral("<bad:%>")};
}

void TestCatalogue::placeholderParser()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(Placeholders(text), expected);
}

void TestCatalogue::catalogueFileIsSound()
{
    QString error;
    const QList<TCatalogueMessage> messages = ReadCatalogue(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The file may hold more messages than there are named texts, but never fewer.
    QVERIFY(messages.size() >= int(PhraseBankTexts().size()));

    QHash<QString, int> sources;
    for (const TCatalogueMessage& m : messages) {
        QCOMPARE(m.Context, QString::fromLatin1(TLanguagesDM::CatalogueContext));
        QVERIFY2(!m.Source.isEmpty(), "a message without source text");
        // Each source must be unique, since the lookup maps a source to a single translation.
        QVERIFY2(!sources.contains(m.Source), qPrintable(QStringLiteral("duplicate source \"%1\"").arg(m.Source)));
        sources.insert(m.Source, 1);
        QVERIFY2(!m.Translation.isEmpty(), qPrintable(QStringLiteral("empty translation of \"%1\"").arg(m.Source)));
        // Any type attribute, such as "unfinished", fails the check, so only fully translated
        // messages pass.
        QVERIFY2(m.Type.isEmpty(), qPrintable(QStringLiteral("\"%1\" is marked %2").arg(m.Source, m.Type)));
    }
    // Every named text is in the file, and the compiled catalogue agrees
    // with the file.
    for (const auto& entry : PhraseBankTexts())
        QVERIFY2(sources.contains(*entry.Text), entry.Name);
    for (const TCatalogueMessage& m : messages)
        QCOMPARE(English(m.Source), m.Translation);
}

void TestCatalogue::catalogueMessagesKeepPlaceholders_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");
    QString error;
    const QList<TCatalogueMessage> messages = ReadCatalogue(&error);
    for (const TCatalogueMessage& m : messages) {
        // Only messages with a "%" in either their source or their translation become rows, each
        // labelled by its source text.
        if (m.Source.contains(QLatin1Char('%')) || m.Translation.contains(QLatin1Char('%')))
            QTest::newRow(qPrintable(m.Source)) << m.Source << m.Translation;
    }
}

void TestCatalogue::catalogueMessagesKeepPlaceholders()
{
    QFETCH(QString, source);
    QFETCH(QString, translation);
    QCOMPARE(Placeholders(translation), Placeholders(source));
}

void TestCatalogue::colours()
{
    // Plain colours ($00BBGGRR), light enough for black text.
    for (const TColor colour : {clMainBackground, clNotRecord, clDisabled}) {
        // Only the low three bytes may be set, so a value with any bit set in its top byte fails.
        QCOMPARE(colour & ~0x00FFFFFF, 0);
        // For example, 0x00E0F0FF gives r 255, g 240 and b 224, a sum of 719, which is above the
        // limit of 480.
        const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
        QVERIFY(r + g + b > 3 * 160);
    }
    QVERIFY(clNotRecord != clMainBackground);
    QVERIFY(clDisabled != clMainBackground);
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
