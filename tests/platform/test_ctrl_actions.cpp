// Actions (shortcuts, idle updates, bound controls), pop-up menus and
// buttons that end a modal dialog.
#include <QMenu>
#include <QtTest>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// A small window as the framework builds them: an edit, an action list with
// one action, a button bound to it and a pop-up menu.
class TActionForm : public TForm {
public:
    // The button and the menu item are bound only after the action has its caption, shortcut and
    // handler; boundButtonFollowsTheAction expects the button's caption to match straight after
    // construction.
    explicit TActionForm(TComponent* AOwner)
        : TForm(AOwner)
    {
        SetClientSize(300, 120);
        Edit = new TEdit(this);
        Edit->SetParent(this);
        Edit->SetBounds(10, 10, 120, 21);
        ActionList = new TActionList(this);
        Action = new TAction(this);
        Action->SetActionList(ActionList);
        Action->SetCaption(QStringLiteral("Расчет поправок"));
        // Ctrl+A is also an edit's select-all key, which lets the shortcut test see which of the
        // two takes it.
        Action->SetShortCut(ShortCut('A', ssCtrl));
        Action->OnExecute = MethodOf(this, &TActionForm::ActionExecute);
        ActionList->OnUpdate = MethodOf(this, &TActionForm::ActionListUpdate);
        Button = new TButton(this);
        Button->SetParent(this);
        Button->SetBounds(10, 50, 150, 25);
        Button->SetAction(Action);
        Menu = new TPopupMenu(this);
        // The item is owned by the form and only listed in the menu's Items.
        auto* item = new TMenuItem(this);
        item->SetAction(Action);
        Menu->Items()->Add(item);
        MenuItem = item;
        Menu->OnPopup = MethodOf(this, &TActionForm::MenuPopup);
        SetPopupMenu(Menu);
    }

    void ActionExecute(QObject*) { ++Executed; }
    // Counts each idle update so the tests can wait for one, sets Enabled from CanCalc, and
    // reports the update as handled.
    void ActionListUpdate(TBasicAction*, bool& handled)
    {
        ++Updates;
        Action->SetEnabled(CanCalc);
        handled = true;
    }
    // Counts every attempt to open the menu; Abort() stops it while MenuAllowed is false, and the
    // pop-up test expects the menu to stay hidden and no dialog to be recorded.
    void MenuPopup(QObject*)
    {
        ++Popups;
        if (!MenuAllowed)
            Abort();
    }

    TEdit* Edit;
    TActionList* ActionList;
    TAction* Action;
    TButton* Button;
    TPopupMenu* Menu;
    TMenuItem* MenuItem;
    int Executed = 0;
    int Updates = 0;
    int Popups = 0;
    // Starts true, so the action is enabled; MenuAllowed starts false, so the first pop-up is
    // refused.
    bool CanCalc = true;
    bool MenuAllowed = false;
};

} // namespace

class TestCtrlActions : public QObject {
    Q_OBJECT
private slots:
    void shortcutWorksFromAChildEditBeforeTheEdit()
    {
        auto* form = Construct<TActionForm>(nullptr);
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->Edit->SetFocus();
        form->Edit->SetText(QStringLiteral("abc"));
        QTest::keyClick(form->Edit, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(form->Executed, 1);
        QVERIFY(!form->Edit->hasSelectedText()); // Ctrl+A did not reach the edit
        // Disabled, the action leaves the key to the control.
        form->CanCalc = false;
        QTest::keyClick(form->Edit, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(form->Executed, 1);
        QCOMPARE(form->Edit->SelText(), QStringLiteral("abc"));
        form->Free();
    }

    void enabledFollowsOnUpdateWhenIdle()
    {
        auto* form = Construct<TActionForm>(nullptr);
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // QTRY waits until idle processing has called OnUpdate at least once.
        QTRY_VERIFY(form->Updates > 0);
        QVERIFY(form->Button->isEnabled());
        form->CanCalc = false;
        // (250, 100) lies outside both the edit (10..130, 10..31) and the button (10..160,
        // 50..75), so the click reaches only the form and just provides input before the idle.
        QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(250, 100)); // some input, then idle
        // The disabled state spreads from the action to the bound button and menu item.
        QTRY_VERIFY(!form->Action->Enabled());
        QVERIFY(!form->Button->isEnabled());
        QVERIFY(!form->MenuItem->Enabled());
        // A hidden form's actions are left alone.
        form->Hide();
        // After Hide, a requested update followed by a 20 ms wait must not call OnUpdate.
        const int updates = form->Updates;
        ScheduleActionUpdate();
        QTest::qWait(20);
        QCOMPARE(form->Updates, updates);
        form->Free();
    }

    void boundButtonFollowsTheAction()
    {
        auto* form = Construct<TActionForm>(nullptr);
        QCOMPARE(form->Button->Caption(), QStringLiteral("Расчет поправок"));
        form->Action->SetCaption(QStringLiteral("Отмена поправок по сессии"));
        form->Action->SetHint(QStringLiteral("Отмена"));
        QCOMPARE(form->Button->Caption(), QStringLiteral("Отмена поправок по сессии"));
        QCOMPARE(form->Button->Hint(), QStringLiteral("Отмена"));
        QCOMPARE(form->MenuItem->Caption(), QStringLiteral("Отмена поправок по сессии"));
        // Visible spreads to the bound button too; it is set back to true so that the button can
        // be clicked after Show.
        form->Action->SetVisible(false);
        QVERIFY(!form->Button->Visible());
        form->Action->SetVisible(true);
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QTest::mouseClick(form->Button, Qt::LeftButton);
        QCOMPARE(form->Executed, 1);
        // A handler of its own on the button wins over the action.
        int own = 0;
        // Once OnClick is set, a click runs it instead of the action, so own rises while Executed
        // stays at 1.
        form->Button->OnClick = TNotifyEvent::FromCallable(&own, [&](QObject*) { ++own; });
        QTest::mouseClick(form->Button, Qt::LeftButton);
        QCOMPARE(own, 1);
        QCOMPARE(form->Executed, 1);
        // The action freed: the button stays as it was, unbound.
        form->Action->Free();
        QVERIFY(!form->Button->Action());
        form->Free();
    }

    void popupMenuOpensUnlessOnPopupAborts()
    {
        auto* form = Construct<TActionForm>(nullptr);
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Sends the context-menu event straight to the form, with the same point in form and
        // global coordinates, instead of a real right click.
        const auto rightClick = [&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(250, 100), form->mapToGlobal(QPoint(250, 100)));
            QApplication::sendEvent(form, &event);
        };
        rightClick();
        QCOMPARE(form->Popups, 1);
        QVERIFY(!form->Menu->QtMenu()->isVisible());
        QCOMPARE(TModalAnswering::Recorded().size(), 0); // the abort is silent
        form->MenuAllowed = true;
        rightClick();
        QCOMPARE(form->Popups, 2);
        QTRY_VERIFY(form->Menu->QtMenu()->isVisible());
        // PopupComponent is the control the menu was opened for, which here is the form itself.
        QCOMPARE(form->Menu->PopupComponent(), static_cast<TComponent*>(form));
        form->Menu->QtMenu()->hide();
        // The menu item executes the action.
        form->MenuItem->QtAction()->trigger();
        QCOMPARE(form->Executed, 1);
        form->Free();
    }

    void modalResultButtonsEndShowModal_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("click OK") << "click-ok" << int(mrOk);
        QTest::newRow("Esc presses Cancel") << "escape" << int(mrCancel);
        QTest::newRow("Enter presses the default button") << "enter" << int(mrOk);
        QTest::newRow("Enter without a default button does nothing") << "enter-no-default" << int(mrNone);
    }
    void modalResultButtonsEndShowModal()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        // While ShowModal runs, the handler set below receives the form, and the number it returns
        // is what the test expects ShowModal to answer.
        TModalAnswering::Enable(true);
        auto* dialog = Construct<TForm>(nullptr);
        dialog->SetClientSize(306, 211);
        auto* edit = new TEdit(dialog);
        edit->SetParent(dialog);
        auto* ok = new TBitBtn(dialog);
        ok->SetParent(dialog);
        ok->SetBounds(37, 170, 100, 30);
        // By the data rows, the bkOK button is the default that Enter presses, and bkCancel
        // answers Esc.
        ok->SetKind(bkOK);
        auto* cancel = new TBitBtn(dialog);
        cancel->SetParent(dialog);
        cancel->SetBounds(177, 170, 100, 30);
        cancel->SetKind(bkCancel);
        // With Default turned off there is no default button, so Enter sets no ModalResult.
        if (how == QLatin1String("enter-no-default"))
            ok->SetDefault(false);
        TModalAnswering::SetDialogHandler([&](TCustomForm* form) {
            if (form != dialog)
                return int(mrNone);
            // mrAbort matches no expected row, so a dialog that never shows fails the test.
            if (!QTest::qWaitForWindowExposed(dialog))
                return int(mrAbort);
            // Keys go to the focused edit, and the form then turns Enter and Esc into presses of
            // the default and cancel buttons.
            edit->SetFocus();
            if (how == QLatin1String("click-ok"))
                QTest::mouseClick(ok, Qt::LeftButton);
            else if (how == QLatin1String("escape"))
                QTest::keyClick(edit, Qt::Key_Escape);
            else
                QTest::keyClick(edit, Qt::Key_Return);
            // Whatever the buttons set is the result; none set stays open.
            return dialog->ModalResult() == mrNone ? int(mrNone) : int(dialog->ModalResult());
        });
        const int answer = dialog->ShowModal();
        // Cleared so that no later ShowModal calls a handler holding references to this function's
        // locals.
        TModalAnswering::SetDialogHandler(nullptr);
        // When no button sets a result, the test checks only that the answer is not mrOk.
        if (result == mrNone)
            QVERIFY(answer != mrOk);
        else
            QCOMPARE(answer, result);
        QVERIFY(!dialog->isVisible());
        dialog->Free();
    }

    void shortcutTextsRoundTrip_data()
    {
        QTest::addColumn<int>("shortCut");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ctrl+F") << int(ShortCut('F', ssCtrl)) << "Ctrl+F";
        QTest::newRow("Ctrl+Alt+R") << int(ShortCut('R', ssCtrl | ssAlt)) << "Ctrl+Alt+R";
        // VK_F1 + 11 is F12. The text puts Shift before Ctrl, and Ctrl before Alt, whatever order
        // the flags were combined in; VK_DELETE reads as "Del".
        QTest::newRow("Ctrl+Shift+F12") << int(ShortCut(VK_F1 + 11, ssCtrl | ssShift)) << "Shift+Ctrl+F12";
        QTest::newRow("Ctrl+Delete") << int(ShortCut(VK_DELETE, ssCtrl)) << "Ctrl+Del";
    }
    void shortcutTextsRoundTrip()
    {
        QFETCH(int, shortCut);
        QFETCH(QString, text);
        QCOMPARE(ShortCutToText(TShortCut(shortCut)), text);
        // The text must also parse back to the same number.
        QCOMPARE(int(TextToShortCut(text)), shortCut);
    }
};

QTEST_MAIN(TestCtrlActions)
#include "test_ctrl_actions.moc"
