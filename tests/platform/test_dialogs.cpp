// The answering service: boxes and modal dialogs recorded and answered
// without a window that waits.
#include <QtTest>

#include "platform/vcl/Forms.h"

// Every box and modal dialog goes through TModalAnswering. init sets it back to the same state
// before each test.
class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    // Turns answering on, empties the recorded boxes and the answer queue, and drops any dialog
    // handler left by an earlier test.
    void init()
    {
        TModalAnswering::Enable(true);
        TModalAnswering::ClearRecorded();
        TModalAnswering::ClearAnswers();
        TModalAnswering::SetDialogHandler(nullptr);
    }

    // With nothing queued, a box answers with its default button. That is the first button, unless
    // MB_DEFBUTTON2 makes it the second: Cancel for OK-Cancel.
    void boxesAreRecordedAndAnsweredWithTheirDefault_data()
    {
        QTest::addColumn<uint>("flags");
        QTest::addColumn<int>("answer");
        QTest::newRow("ok") << uint(MB_OK | MB_ICONERROR) << IDOK;
        QTest::newRow("ok-cancel") << uint(MB_OKCANCEL | MB_ICONINFORMATION) << IDOK;
        QTest::newRow("second default") << uint(MB_OKCANCEL | MB_DEFBUTTON2) << IDCANCEL;
        QTest::newRow("yes-no") << uint(MB_YESNO | MB_ICONQUESTION) << IDYES;
    }
    void boxesAreRecordedAndAnsweredWithTheirDefault()
    {
        QFETCH(uint, flags);
        QFETCH(int, answer);
        // MessageBox returns the answer at once, with no window waiting.
        QCOMPARE(MessageBox(0, QStringLiteral("Текст"), QStringLiteral("Ошибка"), flags), answer);
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        const TRecordedBox& box = TModalAnswering::Recorded().first();
        QCOMPARE(box.text, QStringLiteral("Текст"));
        QCOMPARE(box.caption, QStringLiteral("Ошибка"));
        // The recorded flags are split back into the icon part and the button part by the two
        // masks.
        QCOMPARE(box.icon(), flags & MB_ICONMASK);
        QCOMPARE(box.buttons(), flags & MB_TYPEMASK);
    }

    void queuedAnswersAreUsedInTurnWhenOffered()
    {
        // Answers are taken in order. An answer the box does not offer is not returned for it.
        TModalAnswering::QueueAnswers({ IDCANCEL, IDNO });
        QCOMPARE(MessageBox(0, "a", "", MB_OKCANCEL), IDCANCEL);
        QCOMPARE(MessageBox(0, "b", "", MB_OK), IDOK); // IDNO is not offered by an OK box
        // The third box gets its default, IDOK, because no queued answer is left that it offers.
        QCOMPARE(MessageBox(0, "c", "", MB_OKCANCEL), IDOK);
    }

    void ownerIsRecordedByName()
    {
        auto* form = Construct<TForm>(nullptr);
        form->SetName(QStringLiteral("fmOwner"));
        // The owner is given as a handle. It is recorded as the owning form's name.
        MessageBox(form->Handle(), "x", "y", MB_OK);
        QCOMPARE(TModalAnswering::Recorded().last().ownerName, QStringLiteral("fmOwner"));
        form->Free();
    }

    void modalDialogIsWorkedByTheHandler()
    {
        auto* form = Construct<TForm>(nullptr);
        form->SetCaption(QStringLiteral("Настройки"));
        bool sawVisible = false;
        // The handler runs while the dialog is shown. It sets mrOk on the dialog and returns
        // mrNone, yet ShowModal still yields mrOk.
        TModalAnswering::SetDialogHandler([&](TCustomForm* dialog) {
            sawVisible = dialog->AsWidget()->isVisible();
            dialog->SetModalResult(mrOk);
            return mrNone;
        });
        QCOMPARE(form->ShowModal(), mrOk);
        QVERIFY(sawVisible);
        // After ShowModal the form is hidden again. It is recorded as a Dialog with its caption.
        QVERIFY(!form->AsWidget()->isVisible());
        QCOMPARE(TModalAnswering::Recorded().last().caption, QStringLiteral("Настройки"));
        QCOMPARE(TModalAnswering::Recorded().last().kind, TRecordedBox::Dialog);
        form->Free();
    }

    void modalDialogWithoutHandlerIsCancelled()
    {
        auto* form = Construct<TForm>(nullptr);
        // Without a handler, a modal dialog is answered with mrCancel.
        QCOMPARE(form->ShowModal(), mrCancel);
        form->Free();
    }

    void closeWithFreeActionReleasesTheForm()
    {
        auto* form = Construct<TForm>(nullptr);
        QPointer<QWidget> guard(form->AsWidget());
        int destroyed = 0;
        form->OnClose = TCloseEvent::FromCallable(nullptr, [](QObject*, TCloseAction& a) { a = caFree; });
        form->OnDestroy = TNotifyEvent::FromCallable(nullptr, [&](QObject*) { ++destroyed; });
        form->Show();
        form->Close();
        // caFree does not free the form inside Close. It is released later, which QTRY_VERIFY
        // waits for by running the event loop.
        QVERIFY(guard);
        QTRY_VERIFY(!guard);
        // OnDestroy fires exactly once when the form is released.
        QCOMPARE(destroyed, 1);
    }

    void closeQueryCanRefuse()
    {
        auto* form = Construct<TForm>(nullptr);
        form->OnCloseQuery = TCloseQueryEvent::FromCallable(nullptr, [](QObject*, bool& can) { can = false; });
        form->Show();
        form->Close();
        // Refused in OnCloseQuery, the form stays shown, so the test frees it itself.
        QVERIFY(form->AsWidget()->isVisible());
        form->Free();
    }
};

// QTEST_MAIN rather than the GUI-less form, because the forms are widgets and need an application
// object.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
