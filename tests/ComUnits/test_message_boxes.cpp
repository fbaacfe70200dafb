// The framework's message boxes: icon, flags and caption by kind, the
// translated captions, and the window a box is shown over.
#include <QtTest>

#include <memory>

#include "ComUnits/uComFunctions.h"
#include "phrasebank/PhraseBank.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

class TestMessageBoxes : public QObject {
    Q_OBJECT
private slots:
    // TModalAnswering::Enable(true) makes each box return without a user and be recorded, which
    // the IDOK comparisons and the Recorded() reads depend on. ClearRecorded empties the record so
    // each test sees only its own boxes.
    void init()
    {
        TModalAnswering::Enable(true);
        TModalAnswering::ClearRecorded();
    }
    // Undoes InitComLanguages from captionsFollowTheUsersLanguage, so the tests after it expect
    // the Russian captions again.
    void cleanup() { DoneComLanguages(); }

    // kindFlags and kindCaption are what ShowKindMsg records for a kind. boxFlags is what
    // ShowMsgBox records for the same kind; its caption is always the one passed in. Kinds outside
    // 0..3, such as 4 and -1, give a plain error icon and an empty caption.
    void kindsOfBothBoxes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<uint>("kindFlags");
        QTest::addColumn<QString>("kindCaption");
        QTest::addColumn<uint>("boxFlags");
        // Kinds 0 and 1 produce the same flags from both functions, so one mask per kind serves
        // both columns.
        const uint warning = MB_ICONWARNING | MB_TASKMODAL;
        const uint error = MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST;
        QTest::newRow("0 warning") << 0 << warning << QStringLiteral("Подтверждение") << warning;
        QTest::newRow("1 error") << 1 << error << QStringLiteral("Ошибка") << error;
        QTest::newRow("2 information") << 2 << uint(MB_ICONINFORMATION) << QStringLiteral("Уведомление")
                                       << uint(MB_ICONINFORMATION);
        // Kind 3 is a confirmation for one function and a plain error for the other.
        QTest::newRow("3 differs") << 3 << uint(MB_ICONINFORMATION | MB_TASKMODAL | MB_TOPMOST)
                                   << QStringLiteral("Подтверждение") << uint(MB_ICONERROR);
        QTest::newRow("4 unknown") << 4 << uint(MB_ICONERROR) << QString() << uint(MB_ICONERROR);
        QTest::newRow("-1 unknown") << -1 << uint(MB_ICONERROR) << QString() << uint(MB_ICONERROR);
    }
    // Both functions get the same kind and both are answered IDOK. Record 0 comes from ShowKindMsg
    // and record 1 from ShowMsgBox, in call order.
    void kindsOfBothBoxes()
    {
        QFETCH(int, kind);
        QFETCH(uint, kindFlags);
        QFETCH(QString, kindCaption);
        QFETCH(uint, boxFlags);
        QCOMPARE(ShowKindMsg(QStringLiteral("Текст"), kind), IDOK);
        QCOMPARE(ShowMsgBox(QStringLiteral("Другой"), QStringLiteral("Свой заголовок"), kind), IDOK);
        const QList<TRecordedBox>& boxes = TModalAnswering::Recorded();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].flags, kindFlags);
        QCOMPARE(boxes[0].caption, kindCaption);
        QCOMPARE(boxes[0].text, QStringLiteral("Текст"));
        // The button part of the flags is MB_OK, so ShowKindMsg offers a single OK button.
        QCOMPARE(boxes[0].buttons(), uint(MB_OK));
        QCOMPARE(boxes[1].flags, boxFlags);
        QCOMPARE(boxes[1].caption, QStringLiteral("Свой заголовок"));
        QCOMPARE(boxes[1].text, QStringLiteral("Другой"));
    }

    // Under language 9 the kind captions are English. ShowError's "Reports" caption is translated
    // as well.
    void captionsFollowTheUsersLanguage()
    {
        QVERIFY(InitComLanguages(9));
        ShowKindMsg(QStringLiteral("a"), 0);
        ShowKindMsg(QStringLiteral("b"), 1);
        ShowKindMsg(QStringLiteral("c"), 2);
        ShowError(QStringLiteral("d"));
        QStringList captions;
        for (const TRecordedBox& box : TModalAnswering::Recorded())
            captions << box.caption;
        QCOMPARE(captions, (QStringList { "Confirmation", "Error", "Notification", "Reports" }));
    }

    // ShowError uses the same flags as kind 1, but its caption is the reports one, not the error
    // one.
    void errorBoxIsAnErrorWithTheReportsCaption()
    {
        ShowError(QStringLiteral("Сбой"));
        const TRecordedBox box = TModalAnswering::Recorded().at(0);
        QCOMPARE(box.caption, QStringLiteral("Отчеты"));
        QCOMPARE(box.flags, uint(MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST));
        QCOMPARE(box.text, QStringLiteral("Сбой"));
    }

    // A box goes over the given window while it is visible, otherwise over
    // the active one.
    void ownerIsTheVisibleWindowOrTheActiveOne()
    {
        // The three forms have no owner, so the unique_ptrs free them. hidden is never shown.
        std::unique_ptr<TForm> active(Construct<TForm>(nullptr));
        active->SetName(QStringLiteral("fmActive"));
        std::unique_ptr<TForm> other(Construct<TForm>(nullptr));
        other->SetName(QStringLiteral("fmOther"));
        std::unique_ptr<TForm> hidden(Construct<TForm>(nullptr));
        hidden->SetName(QStringLiteral("fmHidden"));
        // active is shown and activated last, and the test waits until it is the active window, so
        // it is the fallback owner.
        other->Show();
        active->Show();
        active->AsWidget()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(active->AsWidget()));

        // Box 1 is given visible fmOther and goes over it. Box 2 is given hidden fmHidden and
        // falls back to fmActive. Box 3 (no handle) and box 4 (handle 0) also fall back to
        // fmActive.
        ShowKindMsg(other->Handle(), QStringLiteral("1"), 2);
        ShowMsgBox(hidden->Handle(), QStringLiteral("2"), QString(), 2);
        ShowError(QStringLiteral("3"));
        ShowKindMsg(0, QStringLiteral("4"), 0);
        QStringList owners;
        for (const TRecordedBox& box : TModalAnswering::Recorded())
            owners << box.ownerName;
        QCOMPARE(owners, (QStringList { "fmOther", "fmActive", "fmActive", "fmActive" }));
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "test_message_boxes.moc"
