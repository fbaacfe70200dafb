// The console's answer to a module's handshake query, checked from the
// module's side: a hidden window that sends WM_CONSOLE_QUERY to the
// application's main window and records what the console sends back.
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#include "console/ConsoleDatabase.h"
#include "console/ConsoleHandshake.h"
#include "console/ConsoleSettings.h"
#include "console/MainWindow.h"
#include "module/uServiceTypes.h"
#include "platform/vcl/Forms.h"

namespace {

// The module's side of the exchange.
class TModuleSide {
public:
    // Reply this window gives to WM_CONSOLE_INFO; the tests set it to ConsoleNak, 0 or -1 to see
    // how the console's answer to the query follows from it.
    LRESULT InfoAnswer = ConsoleAck;
    // Reply given to WM_CONSOLE_SESSION, used the same way as InfoAnswer.
    LRESULT SessionAnswer = ConsoleAck;

    // Counted per record so the tests can check that each query sends each record exactly once.
    int InfoMessages = 0;
    int SessionMessages = 0;
    // Taken from WParam of whichever record came last, so it names the window that answered on the
    // console's behalf.
    HWND Sender = 0;
    // Copied out of the structure LParam points to, so it can still be read after the message has
    // returned.
    TConsoleInfo Info;
    // Only the pointer is kept. The later checks read through it, so they rely on the console
    // keeping the text alive after the message.
    const char* Schema = nullptr;
    TOraSession* Session = nullptr;

    // The hidden window passes every message to WndProc and is released in the destructor, so the
    // object owns its handle for its whole life.
    TModuleSide() { FHandle = AllocateHWnd(MethodOf(this, &TModuleSide::WndProc)); }
    ~TModuleSide() { DeallocateHWnd(FHandle); }
    HWND Handle() const { return FHandle; }

    // SendMessage is synchronous, so both records reach WndProc before Ask returns, and the
    // counters can be checked straight away. WParam tells the console which window to answer.
    LRESULT Ask(HWND console) { return SendMessage(console, WM_CONSOLE_QUERY, FHandle, WM_CONSOLE_QUERY); }

private:
    // Any other message keeps its default Result and touches no field.
    void WndProc(TMessage& message)
    {
        if (message.Msg == WM_CONSOLE_INFO) {
            ++InfoMessages;
            Sender = static_cast<HWND>(message.WParam);
            Info = *reinterpret_cast<const TConsoleInfo*>(message.LParam);
            message.Result = InfoAnswer;
        } else if (message.Msg == WM_CONSOLE_SESSION) {
            ++SessionMessages;
            Sender = static_cast<HWND>(message.WParam);
            const auto* session = reinterpret_cast<const TConsoleSession*>(message.LParam);
            Schema = session->Schema;
            Session = session->Session;
            message.Result = SessionAnswer;
        }
    }

    HWND FHandle = 0;
};

// The address of a function-local static is non-null and the same on every call, so it can be
// compared with what the console hands on. It is never used as a session.
TOraSession* FakeSession()
{
    static int object = 0;
    return reinterpret_cast<TOraSession*>(&object);
}

} // namespace

class TestHandshake : public QObject {
    Q_OBJECT

private:
    TForm* FWindow = nullptr;

private slots:
    void init()
    {
        // A plain form stands in for the main window, so Application()->Handle() is where the
        // module's query arrives.
        FWindow = Construct<TForm>(nullptr);
        Application()->SetHandle(FWindow->Handle());
    }

    void cleanup()
    {
        // The application handle is cleared before the form is freed, so it never names a
        // destroyed window.
        Application()->SetHandle(0);
        FWindow->Free();
        FWindow = nullptr;
    }

    void answersWithVersionSchemaAndSession()
    {
        // The handshake hooks FWindow only while it exists; otherMessagesKeepTheirHandling checks
        // what happens after it goes.
        TConsoleHandshake handshake(FWindow);
        handshake.SetSession(QStringLiteral("krz_for53xx"), FakeSession());
        TModuleSide module;

        QCOMPARE(module.Ask(Application()->Handle()), ConsoleAck);
        QCOMPARE(module.InfoMessages, 1);
        QCOMPARE(module.SessionMessages, 1);
        QCOMPARE(module.Sender, FWindow->Handle());
        QVERIFY(module.Info.IsConsole);
        // The module compares the version texts byte by byte with "4.0.1.0".
        QVERIFY(QByteArray("4.0.1.0") <= module.Info.VerInfo.FileVersion.toLatin1());
        QCOMPARE(module.Info.VerInfo.FileVersion, QStringLiteral("4.0.1.0"));
        QCOMPARE(module.Info.VerInfo.ProductVersion, QStringLiteral("4.0.1.0"));
        QCOMPARE(module.Session, FakeSession());
        QVERIFY(module.Schema);
        QCOMPARE(QByteArray(module.Schema), QByteArray("krz_for53xx"));

        // The module keeps the schema pointer, not the text: it must stay valid.
        TModuleSide other;
        // A second query is answered with the same schema pointer, and the first module's text
        // still reads back unchanged.
        QCOMPARE(other.Ask(Application()->Handle()), ConsoleAck);
        QCOMPARE(std::strcmp(module.Schema, "krz_for53xx"), 0);
        QCOMPARE(other.Schema, module.Schema);
    }

    void answerNeedsBothAcknowledged_data()
    {
        QTest::addColumn<LRESULT>("info");
        QTest::addColumn<LRESULT>("session");
        QTest::addColumn<LRESULT>("answer");
        QTest::newRow("both") << ConsoleAck << ConsoleAck << ConsoleAck;
        QTest::newRow("info refused") << ConsoleNak << ConsoleAck << ConsoleNak;
        QTest::newRow("session refused") << ConsoleAck << ConsoleNak << ConsoleNak;
        QTest::newRow("neither") << ConsoleNak << ConsoleNak << ConsoleNak;
        // Zero is neither ConsoleAck nor ConsoleNak, and the console counts it as a refusal.
        QTest::newRow("not answered") << LRESULT(0) << ConsoleAck << ConsoleNak;
        QTest::newRow("outside a handshake") << LRESULT(-1) << LRESULT(-1) << ConsoleNak;
    }

    void answerNeedsBothAcknowledged()
    {
        QFETCH(LRESULT, info);
        QFETCH(LRESULT, session);
        QFETCH(LRESULT, answer);
        TConsoleHandshake handshake(FWindow);
        handshake.SetSession(QStringLiteral("krz_for53xx"), FakeSession());
        TModuleSide module;
        module.InfoAnswer = info;
        module.SessionAnswer = session;
        QCOMPARE(module.Ask(Application()->Handle()), answer);
        // Both records are sent whatever the first answer was.
        QCOMPARE(module.InfoMessages, 1);
        QCOMPARE(module.SessionMessages, 1);
    }

    void queryWithoutAModuleWindowIsRefused()
    {
        TConsoleHandshake handshake(FWindow);
        const HWND console = Application()->Handle();
        // A zero handle, and a value that names no window, both get ConsoleNak.
        QCOMPARE(SendMessage(console, WM_CONSOLE_QUERY, 0, WM_CONSOLE_QUERY), ConsoleNak);
        QCOMPARE(SendMessage(console, WM_CONSOLE_QUERY, 0x7FFFFFF0, WM_CONSOLE_QUERY), ConsoleNak);
        // Nor does the console talk to itself.
        QCOMPARE(SendMessage(console, WM_CONSOLE_QUERY, console, WM_CONSOLE_QUERY), ConsoleNak);
    }

    void otherMessagesKeepTheirHandling()
    {
        {
            TConsoleHandshake handshake(FWindow);
            // While hooked, the caption still reaches the widget, and an unrelated user message
            // still gets the form's usual result of 0.
            FWindow->SetCaption(QStringLiteral("Консоль"));
            QCOMPARE(FWindow->AsWidget()->windowTitle(), QStringLiteral("Консоль"));
            QCOMPARE(SendMessage(FWindow->Handle(), WM_USER + 5, 1, 2), LRESULT(0));
        }
        // Unhooked: the window no longer answers the query.
        TModuleSide module;
        // Once the handshake is destroyed, nobody answers the query: the result is 0, not
        // ConsoleNak, and no record is sent.
        QCOMPARE(module.Ask(Application()->Handle()), LRESULT(0));
        QCOMPARE(module.InfoMessages, 0);
    }

    // The console's main window is the application's main window and answers
    // with the session of its database seam.
    void mainWindowAnswers()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto* form = Construct<TConsoleMainForm>(dir.path(), TConsoleSettings::IniFileIn(dir.path()));
        // Constructing the console's main form makes it the application's handle and main form,
        // replacing FWindow.
        QCOMPARE(Application()->Handle(), form->Handle());
        QCOMPARE(Application()->MainForm(), static_cast<TCustomForm*>(form));
        QVERIFY(form->ConnectDatabase(dir.filePath(QStringLiteral("db")), true));

        TModuleSide module;
        const LRESULT answer = module.Ask(Application()->Handle());
        QCOMPARE(module.Sender, form->Handle());
        QVERIFY(module.Info.IsConsole);
        QCOMPARE(QByteArray(module.Schema), QByteArray("krz_for53xx"));
        QVERIFY(module.Session);
        QCOMPARE(module.Session, form->Database()->Session());
        QCOMPARE(answer, ConsoleAck);

        // Freeing the main form clears the application handle. FWindow is put back so that cleanup
        // can clear and free it as usual.
        form->Free();
        QCOMPARE(Application()->Handle(), HWND(0));
        Application()->SetHandle(FWindow->Handle());
    }
};

QTEST_MAIN(TestHandshake)
#include "test_handshake.moc"
