// The console's command line.
#include <QtTest>

#include "console/ConsoleOptions.h"

// Data-driven tests of ParseConsoleOptions on whole argument lists, plus LanguageArgument, which
// is given its own test.
class TestOptions : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the arguments without the program name, then the expected fields. Rows where
    // ok is false still fill every column, but parse never reads those values.
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("list");
        QTest::addColumn<QString>("walk");
        // A null QString, used for every field that should come back empty.
        const QString no;
        QTest::newRow("nothing") << QStringList {} << true << no << no << false << no;
        // The value may follow as the next argument or after "=" (next row); both must give the
        // same folder.
        QTest::newRow("database") << QStringList { "--db", "/data/bq" } << true << "/data/bq" << no << false << no;
        QTest::newRow("database with =") << QStringList { "--db=/data/bq" } << true << "/data/bq" << no << false << no;
        QTest::newRow("language") << QStringList { "--lang", "EN" } << true << no << "EN" << false << no;
        // The language keeps the case it was given: "EN" stays "EN" and "ru" stays "ru".
        QTest::newRow("list") << QStringList { "--list", "--lang", "ru" } << true << no << "ru" << true << no;
        QTest::newRow("walk") << QStringList { "--walk", "/tmp/w", "--db", "/d" } << true << "/d" << no << false << "/tmp/w";
        QTest::newRow("unknown language") << QStringList { "--lang", "de" } << false << no << no << false << no;
        QTest::newRow("empty database") << QStringList { "--db=" } << false << no << no << false << no;
        // --list and --walk are each accepted alone but refused together.
        QTest::newRow("list and walk") << QStringList { "--list", "--walk", "/tmp/w" } << false << no << no << false << no;
        QTest::newRow("stray argument") << QStringList { "stray" } << false << no << no << false << no;
        QTest::newRow("unknown option") << QStringList { "--frobnicate" } << false << no << no << false << no;
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, ok);
        QFETCH(QString, database);
        QFETCH(QString, language);
        QFETCH(bool, list);
        QFETCH(QString, walk);
        // The parser takes a list whose first element is the program name, so the rows leave it
        // out and it is added here.
        arguments.prepend(QStringLiteral("ZelConsole"));
        const TConsoleOptions options = ParseConsoleOptions(arguments);
        QCOMPARE(options.Ok, ok);
        // An error text must be present exactly when parsing fails.
        QCOMPARE(options.ErrorText.isEmpty(), ok);
        // After a refusal the other fields are not checked, so a failed parse may leave them in
        // any state.
        if (!ok)
            return;
        QCOMPARE(options.DatabaseFolder, database);
        QCOMPARE(options.Language, language);
        QCOMPARE(options.List, list);
        QCOMPARE(options.WalkFolder, walk);
    }

    void user_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("user");
        QTest::newRow("not given") << QStringList {} << true << QString();
        QTest::newRow("login") << QStringList { "--user", "petrova" } << true << "petrova";
        QTest::newRow("full name with =") << QStringList { "--user=Петрова А.С." } << true << "Петрова А.С.";
        // The value is trimmed, so " admin " becomes "admin". A value that is blank after trimming
        // is refused, as the "blank" row shows.
        QTest::newRow("with the walk") << QStringList { "--walk", "/tmp/w", "--user", " admin " } << true << "admin";
        QTest::newRow("empty") << QStringList { "--user=" } << false << QString();
        QTest::newRow("blank") << QStringList { "--user", "  " } << false << QString();
        QTest::newRow("missing value") << QStringList { "--user" } << false << QString();
    }

    void user()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, ok);
        QFETCH(QString, user);
        arguments.prepend(QStringLiteral("ZelConsole"));
        const TConsoleOptions options = ParseConsoleOptions(arguments);
        QCOMPARE(options.Ok, ok);
        // Unlike parse, UserName is compared on failure too, so a refused parse must leave it
        // empty.
        QCOMPARE(options.UserName, user);
    }

    // The --lang value is found even though an unknown option comes before it. A list without
    // --lang gives a null string.
    void languageIsFoundBeforeEverythingElse()
    {
        QCOMPARE(LanguageArgument({ "ZelConsole", "--frobnicate", "--lang", "en" }), QStringLiteral("en"));
        QCOMPARE(LanguageArgument({ "ZelConsole", "--db", "/d" }), QString());
    }
};

QTEST_GUILESS_MAIN(TestOptions)
#include "test_options.moc"
