// Handles, synchronous sends and the window-procedure chain.
#include <QLabel>
#include <QtTest>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace {

// Routes the control's raw text to the QLabel's own text, so the tests can read label.text() to
// see what SetText or WM_SETTEXT finally stored.
class TTextControl : public TQtControl<QLabel, TWinControl> {
    Q_OBJECT
public:
    using TQtControl::TQtControl;

protected:
    QString TextRaw() const override { return text(); }
    void SetTextRaw(const QString& t) override { setText(t); }
};

// A hook as the language component and the grid helpers install it: keep the
// old procedure, put ours in its place, pass on, give the old one back.
class TUpperHook {
public:
    // Saves the current WindowProc before replacing it, so Hook can pass messages on to it. The
    // destructor writes that saved procedure back without checking, so a hook installed after this
    // one would be dropped: hooks must be removed in reverse order of installation.
    explicit TUpperHook(TControl* control) : FControl(control)
    {
        FOld = control->WindowProc;
        control->WindowProc = MethodOf(this, &TUpperHook::Hook);
    }
    ~TUpperHook() { FControl->WindowProc = FOld; }
    void Hook(TMessage& message)
    {
        if (message.Msg == WM_SETTEXT) {
            // LParam carries a pointer to a QString. The uppercased copy lives on this stack
            // frame, so it is only valid while FOld runs; that is why the call happens here,
            // before returning. For example, "def" reaches the old procedure as "DEF".
            QString upper = reinterpret_cast<const QString*>(message.LParam)->toUpper();
            message.LParam = reinterpret_cast<LPARAM>(&upper);
            FOld(message);
            return;
        }
        // A space key-down stops here with Result 1 and is never passed on. Every other message,
        // including other keys, goes to FOld.
        if (message.Msg == WM_KEYDOWN && message.WParam == VK_SPACE) {
            ++SpacesEaten;
            message.Result = 1; // kept: the widget never sees it
            return;
        }
        FOld(message);
    }
    int SpacesEaten = 0;

private:
    TControl* FControl;
    TWndMethod FOld;
};

// Counts the key presses that reach the Qt widget's keyPressEvent, so a test can tell which keys
// got through the WindowProc chain.
class TKeyCountingLabel : public TTextControl {
    Q_OBJECT
public:
    using TTextControl::TTextControl;
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        ++keys;
        TTextControl::keyPressEvent(e);
    }
};

} // namespace

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void sendToUnknownHandleAnswersZero()
    {
        // Both handle 0 and a handle that was never allocated answer 0 rather than failing.
        QCOMPARE(SendMessage(0, WM_USER, 0, 0), LRESULT(0));
        QCOMPARE(SendMessage(0x7FFFFFF0, WM_USER, 0, 0), LRESULT(0));
    }

    void nestedSendsRunOnTheCallersStack()
    {
        // A answers WM_USER by sending WM_USER+1 to B, whose answer it adds to.
        HWND b = AllocateHWnd(TWndMethod::FromCallable(nullptr, [](TMessage& m) {
            if (m.Msg == WM_USER + 1)
                m.Result = static_cast<LRESULT>(m.LParam) * 2;
        }));
        // A's handler sends to B synchronously from inside its own handling, so B's answer is
        // available before A sets its Result.
        HWND a = AllocateHWnd(TWndMethod::FromCallable(nullptr, [b](TMessage& m) {
            if (m.Msg == WM_USER)
                m.Result = SendMessage(b, WM_USER + 1, 0, 21) + 1;
        }));
        // Traced: B answers with LParam 21 * 2 = 42, and A adds 1, giving 43.
        QCOMPARE(SendMessage(a, WM_USER, 0, 0), LRESULT(43));
        // A does not touch Result for messages it ignores, so the default answer of 0 comes back.
        QCOMPARE(SendMessage(a, WM_USER + 7, 0, 0), LRESULT(0)); // left alone
        DeallocateHWnd(a);
        DeallocateHWnd(b);
        // After DeallocateHWnd the handle is no longer a window, and sending to it answers 0 like
        // any unknown handle.
        QVERIFY(!IsWindow(a));
        QCOMPARE(SendMessage(a, WM_USER, 0, 0), LRESULT(0));
    }

    void hookChangesTextsOnTheWayAndIsRemovedCleanly()
    {
        TTextControl label(nullptr);
        label.SetText(QStringLiteral("abc"));
        {
            TUpperHook hook(&label);
            label.SetText(QStringLiteral("def"));
            // The hook uppercased the text on its way to the label.
            QCOMPARE(label.text(), QStringLiteral("DEF"));
        }
        label.SetText(QStringLiteral("ghi"));
        // The hook's destructor has put the old WindowProc back, so the text is stored unchanged.
        QCOMPARE(label.text(), QStringLiteral("ghi"));
    }

    void qtEventsTravelTheSameChain()
    {
        TKeyCountingLabel label(nullptr);
        // Without focus and an exposed window, the synthesized key events would not be delivered
        // to the label.
        label.setFocusPolicy(Qt::StrongFocus);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        TUpperHook hook(&label);
        QTest::keyClick(&label, Qt::Key_Space);
        QTest::keyClick(&label, Qt::Key_A);
        QCOMPARE(hook.SpacesEaten, 1);
        // The space was consumed by the hook, so the widget's counter only saw the A.
        QCOMPARE(label.keys, 1); // only the A reached the widget
    }

    void controlHandleReachesItsWindowProc()
    {
        TTextControl label(nullptr);
        const HWND handle = label.Handle();
        QVERIFY(IsWindow(handle));
        QString text = QStringLiteral("через сообщение");
        // Sending WM_SETTEXT to the handle passes a QString pointer in LParam, the same form the
        // hook reads, and ends in the control's text.
        SendMessage(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text));
        QCOMPARE(label.text(), text);
    }

    void methodReferencesCompareByMethod()
    {
        TTextControl one(nullptr), two(nullptr);
        const auto a = MethodOf(&one, &TControl::WndProc);
        const auto b = MethodOf(&two, &TControl::WndProc);
        // == compares only the method, so the same WndProc bound to two objects is equal;
        // SameBinding also compares the bound object.
        QVERIFY(a == b);
        QVERIFY(!a.SameBinding(b));
        QVERIFY(a.Assigned());
        // A default-constructed TWndMethod is unassigned and compares equal to nullptr.
        QVERIFY(!TWndMethod().Assigned());
        QVERIFY(TWndMethod() == nullptr);
    }
};

QTEST_MAIN(TestMessages)
#include "test_messages.moc"
