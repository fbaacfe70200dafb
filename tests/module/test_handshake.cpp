// The console handshake as the module runs it.
#include <QtTest>

#include "FakeConsole.h"
#include "FormReposit/uMainBaseForm.h"
#include "module/uConsoleHandshake.h"
#include "phrasebank/PhraseBank.h"

// Before each test, init resets the cached console answer, so the first GetConsoleInfo in a test
// always starts a fresh handshake with that test's fake console.
class TestHandshake : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetConsoleCache(); }

    void acknowledgedOnceThenNoFurtherQuery()
    {
        TFakeConsole console;
        TConsoleInfo info;
        // Only this first request queries the console; the GetConsoleSession and GetConsoleInfo
        // calls after it are served from the cache, which is why Queries stays at 1.
        GetConsoleInfo(info);
        QVERIFY(ConsoleAnswered());
        QVERIFY(info.IsConsole);
        QVERIFY(info.VersionOK);
        QCOMPARE(info.NeedVersion, QStringLiteral("4.0.1.0"));
        QCOMPARE(info.VerInfo.ProductVersion, QStringLiteral("4.0"));
        TConsoleSession session;
        GetConsoleSession(session);
        GetConsoleInfo(info);
        QCOMPARE(console.Queries, 1);
        QCOMPARE(session.Schema, console.Session.Schema); // the console's own text, not a copy
        QCOMPARE(session.Session, console.Session.Session);
    }

    void versionIsComparedByteByByte_data()
    {
        QTest::addColumn<QString>("fileVersion");
        QTest::addColumn<bool>("ok");
        QTest::newRow("4.0.1.0") << "4.0.1.0" << true;
        QTest::newRow("4.0.0.9") << "4.0.0.9" << false;
        QTest::newRow("4.1") << "4.1" << true;
        QTest::newRow("4.0.10.0") << "4.0.10.0" << true;
        QTest::newRow("10.0.0.0") << "10.0.0.0" << false;
        QTest::newRow("empty") << "" << false;
    }
    void versionIsComparedByteByByte()
    {
        QFETCH(QString, fileVersion);
        QFETCH(bool, ok);
        TFakeConsole console;
        console.Info.VerInfo.FileVersion = fileVersion;
        TConsoleInfo info;
        GetConsoleInfo(info);
        QCOMPARE(info.VersionOK, ok);
        // Whatever the verdict, the cached version string is kept exactly as the console sent it.
        QCOMPARE(info.VerInfo.FileVersion, fileVersion);
    }

    void infoOutsideAHandshakeIsRefused()
    {
        TFakeConsole console;
        TApplicationMessaging messaging;
        TConsoleInfo before;
        // Once this call returns, the handshake is complete, so the messages sent below arrive
        // outside any handshake.
        GetConsoleInfo(before); // fills the cache through another window
        console.Info.VerInfo.FileVersion = QStringLiteral("9.9.9.9");
        const LRESULT result = SendMessage(messaging.Handle(), WM_CONSOLE_INFO, console.Handle,
            reinterpret_cast<LPARAM>(&console.Info));
        QCOMPARE(result, LRESULT(-1));
        QCOMPARE(SendMessage(messaging.Handle(), WM_CONSOLE_SESSION, console.Handle,
                     reinterpret_cast<LPARAM>(&console.Session)),
            LRESULT(-1));
        TConsoleInfo after;
        GetConsoleInfo(after);
        QCOMPARE(after.VerInfo.FileVersion, QStringLiteral("4.0.1.0"));
    }

    void answersFromAnotherWindowAreIgnored()
    {
        TFakeConsole console;
        // A separate window poses as the sender; answers are only accepted from the console's own
        // handle, so both answers are 0 and nothing is acknowledged.
        const HWND stranger = AllocateHWnd(TWndMethod());
        console.SenderHandle = stranger;
        TConsoleInfo info;
        GetConsoleInfo(info);
        QCOMPARE(console.InfoAnswer, LRESULT(0));
        QCOMPARE(console.SessionAnswer, LRESULT(0));
        QVERIFY(!ConsoleAnswered());
        QVERIFY(!info.IsConsole);
        // Not acknowledged: the next request asks again.
        console.SenderHandle = 0;
        GetConsoleInfo(info);
        // The failed attempt was not cached, so this call queries again, giving two queries in
        // all.
        QCOMPARE(console.Queries, 2);
        QVERIFY(ConsoleAnswered());
        DeallocateHWnd(stranger);
    }

    void notTheConsoleIsNotAcknowledged()
    {
        TFakeConsole console;
        console.Info.IsConsole = false;
        TConsoleInfo info;
        GetConsoleInfo(info);
        // A console reporting IsConsole false is answered with ConsoleNak, and the handshake stays
        // unacknowledged.
        QCOMPARE(console.InfoAnswer, ConsoleNak);
        QVERIFY(!ConsoleAnswered());
    }

    void sessionWithoutSchemaIsNotAcknowledged()
    {
        TFakeConsole console;
        // A session with a null Schema is likewise refused with ConsoleNak.
        console.Session.Schema = nullptr;
        TConsoleSession session;
        GetConsoleSession(session);
        QCOMPARE(console.SessionAnswer, ConsoleNak);
        QVERIFY(!ConsoleAnswered());
    }

    void noMainWindowLeavesTheCacheEmpty()
    {
        // With no main window handle there is nothing to query, so info stays at its defaults: not
        // a console, and no required version.
        Application()->SetHandle(0);
        TConsoleInfo info;
        GetConsoleInfo(info);
        QVERIFY(!ConsoleAnswered());
        QVERIFY(!info.IsConsole);
        QVERIFY(info.NeedVersion.isEmpty());
    }

    void checkConsoleRefusesAnOldConsoleWithTheVersions()
    {
        TFakeConsole console;
        // The refusal message must quote the console's file and product versions and the required
        // one, and end with CRLF.
        console.Info.VerInfo.FileVersion = QStringLiteral("4.0.0.9");
        console.Info.VerInfo.ProductVersion = QStringLiteral("4.0 beta");
        try {
            TMainBaseForm::CheckConsole();
            QFAIL("an old console was accepted");
        } catch (const Exception& e) {
            QVERIFY(e.Message().startsWith(QStringLiteral("TMainBaseForm.CheckConsole: ")));
            QVERIFY(e.Message().contains(QStringLiteral("4.0.0.9")));
            QVERIFY(e.Message().contains(QStringLiteral("4.0 beta")));
            QVERIFY(e.Message().contains(QStringLiteral("4.0.1.0")));
            QVERIFY(e.Message().endsWith(QStringLiteral("\r\n")));
        }
    }

    void checkConsoleRefusesAnotherHost_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ru") << 25
                            << "TMainBaseForm.CheckConsole: Проверка версии консоли\r\n\"TMainBaseForm\" - "
                               "запускается только из стандартной консоли с версией файла не менее 4.0.1.0 !";
        QTest::newRow("en") << 9
                            << "TMainBaseForm.CheckConsole: Check console version\r\n\"TMainBaseForm\" - is "
                               "started only from a standard console with the file version of not less than 4.0.1.0!";
    }
    void checkConsoleRefusesAnotherHost()
    {
        QFETCH(int, language);
        QFETCH(QString, expected);
        // The language set here decides which catalogue text the refusal uses; DoneComLanguages at
        // the end releases it before the next row.
        InitComLanguages(language);
        Application()->SetHandle(0);
        try {
            TMainBaseForm::CheckConsole();
            QFAIL("accepted without a console");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), expected);
        }
        DoneComLanguages();
    }
};

QTEST_MAIN(TestHandshake)
#include "test_handshake.moc"
