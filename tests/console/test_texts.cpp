// Every text the console shows through Tr/TrFormat has an English entry in
// the translation package's catalogue, with the same placeholders.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "phrasebank/PhraseBank.h"

namespace {

// The Russian literals of Tr("...") and TrFormat("...", ...) in the console's sources.
QStringList ConsoleTexts()
{
    // Captures the first string-literal argument of Tr( or TrFormat(, escaped characters included.
    // The \b keeps a name that merely ends in Tr from matching.
    static const QRegularExpression call(QStringLiteral("\\bTr(?:Format)?\\(\"((?:[^\"\\\\]|\\\\.)*)\""));
    QStringList texts;
    const QDir folder(QStringLiteral(ZEL_CONSOLE_SOURCE_DIR));
    // Only files directly in the folder are read, not its subfolders.
    for (const QString& name : folder.entryList({ QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files)) {
        QFile file(folder.filePath(name));
        // A file that cannot be opened is skipped without failing.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QString source = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& m : call.globalMatch(source)) {
            QString text = m.captured(1);
            // Only the \" and \n escapes are undone; any other escape stays as written.
            text.replace(QStringLiteral("\\\""), QStringLiteral("\"")).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            // Each text is kept once, in the order it is first found.
            if (!texts.contains(text))
                texts << text;
        }
    }
    return texts;
}

QStringList Placeholders(const QString& text)
{
    // Only %s and %d count. Order matters because whole lists are compared.
    static const QRegularExpression placeholder(QStringLiteral("%[sd]"));
    QStringList found;
    for (const QRegularExpressionMatch& m : placeholder.globalMatch(text))
        found << m.captured(0);
    return found;
}

} // namespace

class TestTexts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(InitComLanguages(LanguageIdFromName(QStringLiteral("en")))); }
    void cleanupTestCase() { DoneComLanguages(); }

    void everyTextHasEnglish_data()
    {
        QTest::addColumn<QString>("russian");
        const QStringList texts = ConsoleTexts();
        // Stops the test passing with few or no rows if the folder or the pattern finds nothing.
        QVERIFY(texts.size() > 40);
        for (const QString& text : texts)
            QTest::newRow(qPrintable(text)) << text;
    }

    void everyTextHasEnglish()
    {
        QFETCH(QString, russian);
        // Every captured literal must itself contain Russian characters.
        QVERIFY(RusCharExists(russian));
        const QString english = TranslateAplText(russian);
        // The text coming back unchanged is taken to mean the catalogue has no entry for it.
        QVERIFY2(english != russian, "no English entry");
        QVERIFY2(!RusCharExists(english), qPrintable(english));
        QCOMPARE(Placeholders(english), Placeholders(russian));
        // The count of '&' marks must match between the two texts.
        QCOMPARE(russian.count(QLatin1Char('&')), english.count(QLatin1Char('&')));
    }
};

QTEST_GUILESS_MAIN(TestTexts)
#include "test_texts.moc"
