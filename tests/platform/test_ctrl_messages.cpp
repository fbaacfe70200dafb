// What a hooked window procedure sees of the controls: texts as WM_SETTEXT,
// list items as CB_/LB_ADDSTRING and INSERTSTRING, keys before the control's
// key events, and the viewport mouse of scroll areas.
#include <QtTest>

#include "platform/dxeditors/DxEditors.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// A translating hook as the language component installs one: it keeps the
// old procedure, points the message at its own translated string (valid
// until the old procedure returns) and puts the old procedure back.
class TTranslateHook {
public:
    // Saves the control's current WindowProc before installing Hook, so Hook can forward to it.
    // The destructor writes that saved procedure back, so two hooks on one control must be
    // destroyed in reverse order of creation. Each test here hooks a control only once at a time.
    explicit TTranslateHook(TControl* control) : FControl(control)
    {
        FOld = control->WindowProc;
        control->WindowProc = MethodOf(this, &TTranslateHook::Hook);
    }
    // Restores the saved procedure through FControl, so the control must still exist. That is why
    // the tests end every hook's scope, or delete it, before form->Free().
    ~TTranslateHook() { FControl->WindowProc = FOld; }

    // Text-carrying messages get their LParam swapped to point at a translated copy held on this
    // stack frame, so that pointer is valid only while FOld runs. After forwarding, the case
    // returns at once. Key messages are only recorded and then fall through to the single FOld
    // call at the end.
    void Hook(TMessage& message)
    {
        switch (message.Msg) {
        case WM_SETTEXT:
        case CB_ADDSTRING:
        case CB_INSERTSTRING:
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            // Seen keeps message ids in arrival order, so tests can compare whole sequences such
            // as two adds followed by an insert.
            Seen.append(message.Msg);
            // Relies on LParam holding the address of a QString for every message in this group.
            // The first test's Perform call builds its message exactly that way.
            const QString original = *reinterpret_cast<const QString*>(message.LParam);
            // A text missing from the dictionary comes back with a '?' prefix. For example, an
            // already translated "Cancelled" sent again becomes "?Cancelled", which the combo test
            // checks after re-assigning its items.
            QString translated = Dictionary().value(original, QLatin1Char('?') + original);
            message.LParam = reinterpret_cast<LPARAM>(&translated);
            // The old procedure sees only the translated text. Anything it keeps must be copied,
            // because translated dies when Hook returns.
            FOld(message);
            // Returning here keeps the FOld call at the end from forwarding the same message a
            // second time.
            return;
        }
        case WM_KEYDOWN:
        case WM_CHAR:
            Seen.append(message.Msg);
            break;
        default:
            break;
        }
        // Every message not handled above reaches the old procedure unchanged, so the control
        // still receives every message.
        FOld(message);
    }

    // Function-local static, built on the first call and shared by all hooks. Keys match exactly,
    // blanks included: " Период " maps to " Period " with both spaces kept.
    static const QHash<QString, QString>& Dictionary()
    {
        static const QHash<QString, QString> words = {
            { "Сессии", "Sessions" }, { "Настройки", "Settings" }, { " Период ", " Period " },
            { "Неотмененные", "Not cancelled" }, { "Отмененные", "Cancelled" }, { "Все", "All" },
        };
        return words;
    }

    QList<UINT> Seen;

private:
    // Control whose WindowProc this hook replaced, and which the destructor writes back to.
    TControl* FControl;
    // Procedure that was in place before the hook; every message is passed on through it.
    TWndMethod FOld;
};

} // namespace

class TestCtrlMessages : public QObject {
    Q_OBJECT
private slots:
    void captionsTravelAsSetText()
    {
        TForm* form = Construct<TForm>(nullptr);
        auto* label = new TLabel(form);
        label->SetParent(form);
        auto* button = new TButton(form);
        button->SetParent(form);
        auto* group = new TGroupBox(form);
        group->SetParent(form);
        auto* panel = new TPanel(form);
        panel->SetParent(form);
        {
            // Four hooks, one per control. Closing this block restores all four procedures before
            // the checks below.
            TTranslateHook l(label), b(button), g(group), p(panel);
            label->SetCaption(QStringLiteral("Сессии"));
            button->SetCaption(QStringLiteral("Настройки"));
            group->SetCaption(QStringLiteral(" Период "));
            // The language component re-sends the current text itself.
            QString text = QStringLiteral("Все");
            panel->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text));
            QCOMPARE(l.Seen, QList<UINT> { WM_SETTEXT });
            QCOMPARE(b.Seen, QList<UINT> { WM_SETTEXT });
            QCOMPARE(g.Seen, QList<UINT> { WM_SETTEXT });
        }
        // The hooks are gone by now, yet the controls keep the translated texts. This shows each
        // control stored what the hook passed on, and that its Qt widget text (text(), title())
        // shows it as well.
        QCOMPARE(label->Caption(), QStringLiteral("Sessions"));
        QCOMPARE(label->text(), QStringLiteral("Sessions"));
        QCOMPARE(button->text(), QStringLiteral("Settings"));
        QCOMPARE(group->title(), QStringLiteral(" Period "));
        QCOMPARE(panel->Caption(), QStringLiteral("All"));
        // Hook gone: texts pass unchanged; published names find them too.
        QVERIFY(label->SetPropValue("Caption", QStringLiteral("Сессии")));
        // Reading back through the published name returns the untranslated text stored through
        // SetPropValue.
        QCOMPARE(label->GetPropValue("Caption").toString(), QStringLiteral("Сессии"));
        form->Free();
    }

    void comboItemsTravelAsMessagesAndKeepTheSelection()
    {
        TForm* form = Construct<TForm>(nullptr);
        auto* combo = new TComboBox(form);
        combo->SetParent(form);
        combo->SetStyle(csDropDownList);
        // Allocated on the heap so it can be deleted, restoring the combo's procedure, before the
        // form frees the combo.
        auto* hook = new TTranslateHook(combo);
        combo->Items()->Add(QStringLiteral("Неотмененные"));
        combo->Items()->Add(QStringLiteral("Все"));
        combo->Items()->Insert(1, QStringLiteral("Отмененные"));
        // Two Add calls and one Insert arrive as two CB_ADDSTRING messages and one
        // CB_INSERTSTRING, in call order.
        QCOMPARE(hook->Seen, (QList<UINT> { CB_ADDSTRING, CB_ADDSTRING, CB_INSERTSTRING }));
        QCOMPARE(combo->Items()->ToStringList(), (QStringList { "Not cancelled", "Cancelled", "All" }));
        QCOMPARE(combo->ItemIndex(), -1); // adding items selects nothing
        // Selects an item before the re-assignment loop, so the check below shows that Put keeps
        // the selection.
        combo->SetItemIndex(1);
        // Each item re-assigned to its own place, as a translation pass does.
        for (int i = 0; i < combo->Items()->Count(); ++i)
            combo->Items()->Put(i, combo->Items()->Get(i));
        // Re-assigning every item, including the selected one, leaves ItemIndex at 1. The loop's
        // texts were already English, which is not in the dictionary, so each gained a '?'.
        QCOMPARE(combo->ItemIndex(), 1);
        QCOMPARE(combo->Items()->Get(0), QStringLiteral("?Not cancelled"));
        // In csDropDownList style, Text is the selected item's text, here the twice-hooked
        // "?Cancelled".
        QCOMPARE(combo->Text(), QStringLiteral("?Cancelled"));
        delete hook;
        form->Free();
    }

    // Only a key press from the user raises OnChange. The program's SetItemIndex leaves the
    // counter at 0.
    void comboChangeFiresForTheUserOnly()
    {
        TForm* form = Construct<TForm>(nullptr);
        auto* combo = new TComboBox(form);
        combo->SetParent(form);
        combo->SetStyle(csDropDownList);
        combo->Items()->SetCommaText(QStringLiteral("a,b,c"));
        int changes = 0;
        combo->OnChange = TNotifyEvent::FromCallable(nullptr, [&](QObject*) { ++changes; });
        combo->SetItemIndex(0);
        QCOMPARE(changes, 0);
        // The form must be shown and exposed, and the combo focused, before QTest key events reach
        // the combo.
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        combo->setFocus();
        // Key_Down moves the selection from 0 to 1 and counts as the user's change.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->ItemIndex(), 1);
        QCOMPARE(changes, 1);
        form->Free();
    }

    void listItemsTravelAsMessages()
    {
        TForm* form = Construct<TForm>(nullptr);
        auto* list = new TListBox(form);
        list->SetParent(form);
        auto* checks = new TCheckListBox(form);
        checks->SetParent(form);
        {
            // Both list kinds send LB_ messages. The check list box is checked for its add path
            // only.
            TTranslateHook a(list), b(checks);
            list->Items()->Add(QStringLiteral("Все"));
            list->Items()->Insert(0, QStringLiteral("Сессии"));
            checks->Items()->Add(QStringLiteral("Все"));
            QCOMPARE(a.Seen, (QList<UINT> { LB_ADDSTRING, LB_INSERTSTRING }));
            QCOMPARE(b.Seen, QList<UINT> { LB_ADDSTRING });
        }
        // Insert(0) placed "Сессии" before "Все", so after translation the order is Sessions, All.
        QCOMPARE(list->Items()->ToStringList(), (QStringList { "Sessions", "All" }));
        checks->SetChecked(0, true);
        // Put on a checked item replaces only its text; the assertion below requires the check
        // mark to stay.
        checks->Items()->Put(0, QStringLiteral("Alles"));
        QVERIFY(checks->Checked(0)); // the mark stays with a re-assigned item
        // The Items property fetched by name yields the same strings object whose item 0 was just
        // rewritten.
        QCOMPARE(checks->GetPropValue("Items").value<TStrings*>()->Get(0), QStringLiteral("Alles"));
        form->Free();
    }

    // However its items came or were rewritten, a plain list box shows no
    // check box; a check list box keeps one on every item, with its state.
    void onlyTheCheckListBoxHasCheckMarks_data()
    {
        // The "add" row changes nothing beyond the AddStrings that every row performs. The "text"
        // row replaces the three items with two.
        QTest::addColumn<QString>("change");
        QTest::newRow("added") << "add";
        QTest::newRow("inserted") << "insert";
        QTest::newRow("rewritten") << "put";
        QTest::newRow("exchanged") << "exchange";
        QTest::newRow("all rewritten through the text") << "text";
    }

    void onlyTheCheckListBoxHasCheckMarks()
    {
        QFETCH(QString, change);
        TForm* form = Construct<TForm>(nullptr);
        auto* list = new TListBox(form);
        list->SetParent(form);
        auto* checks = new TCheckListBox(form);
        checks->SetParent(form);
        // Both boxes get identical changes, so their item counts can be compared further down.
        for (TCustomListBox* box : QList<TCustomListBox*> { list, checks }) {
            box->Items()->AddStrings(QStringList { "Все", "Отмененные", "Неотмененные" });
            // Comparing against a u"" literal matches the row's change name without building a
            // QString.
            if (change == u"insert")
                box->Items()->Insert(1, QStringLiteral("Сессии"));
            else if (change == u"put")
                box->Items()->Put(2, QStringLiteral("Cancelled"));
            else if (change == u"exchange")
                box->Items()->Exchange(0, 2);
            else if (change == u"text")
                box->Items()->SetText(QStringLiteral("All\r\nCancelled"));
        }
        // Item 0 is checked after the change, and in the "put" row it is then rewritten, so the
        // mark has to survive Put.
        checks->SetChecked(0, true);
        if (change == u"put")
            checks->Items()->Put(0, QStringLiteral("All"));

        // A plain list item must have neither the user-checkable flag nor any check-state data at
        // all, not even unchecked.
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            QVERIFY2(!(item->flags() & Qt::ItemIsUserCheckable), qPrintable(item->text()));
            QVERIFY2(!item->data(Qt::CheckStateRole).isValid(), qPrintable(item->text()));
        }
        QCOMPARE(checks->count(), list->count());
        // Every check list item is checkable, and only item 0 is checked, whatever change the row
        // made.
        for (int i = 0; i < checks->count(); ++i) {
            QListWidgetItem* item = checks->item(i);
            QVERIFY2(item->flags() & Qt::ItemIsUserCheckable, qPrintable(item->text()));
            QCOMPARE(item->checkState(), i == 0 ? Qt::Checked : Qt::Unchecked);
        }
        // The space bar marks nothing in the plain list box.
        list->SetItemIndex(0);
        // Space is sent with focus and item 0 current. The plain list must still not add a check
        // state to that item.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(!list->item(0)->data(Qt::CheckStateRole).isValid());
        form->Free();
    }

    void radioGroupItemsAreButtonsOwnedByTheGroup()
    {
        TForm* form = Construct<TForm>(nullptr);
        auto* group = new TRadioGroup(form);
        group->SetParent(form);
        // Bounds large enough for three buttons, so each one can be visible and clickable.
        group->SetBounds(8, 8, 200, 100);
        int clicks = 0;
        group->OnClick = TNotifyEvent::FromCallable(nullptr, [&](QObject*) { ++clicks; });
        // Each added string becomes a radio button owned by the group and parented to it.
        group->Items()->AddStrings(QStringList { "Просмотр", "Сохранение в файл", "Отправка по почте" });
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));

        // Found as the group's components and as its child controls.
        QCOMPARE(group->ComponentCount(), 3);
        QCOMPARE(group->ControlCount(), 3);
        for (int i = 0; i < 3; ++i) {
            auto* button = dynamic_cast<TRadioButton*>(group->Components(i));
            QVERIFY(button);
            // Button(i) and Components(i) must be the same object, compared as TComponent
            // pointers.
            QCOMPARE(static_cast<TComponent*>(group->Button(i)), group->Components(i));
            QCOMPARE(button->Caption(), group->Items()->Get(i));
            QVERIFY(button->isVisible());
        }
        // The user's click selects the item; the program's choice too.
        QTest::mouseClick(group->Button(1), Qt::LeftButton, {}, QPoint(6, group->Button(1)->height() / 2));
        QCOMPARE(group->ItemIndex(), 1);
        QCOMPARE(clicks, 1);
        // A selection made by the program also fires OnClick, raising the count to 2, and it moves
        // the check from button 1 to button 2.
        group->SetItemIndex(2);
        QVERIFY(group->Button(2)->isChecked());
        QVERIFY(!group->Button(1)->isChecked());
        QCOMPARE(clicks, 2);
        // Fewer items: the buttons of the lost ones are freed with them.
        group->Items()->Delete(2);
        // Deleting the selected item 2 frees its button and leaves no selection, so ItemIndex is
        // -1.
        QCOMPARE(group->ComponentCount(), 2);
        QCOMPARE(group->ItemIndex(), -1);
        form->Free();
    }

    void memoLinesAreAViewOfTheText()
    {
        TForm* form = Construct<TForm>(nullptr);
        auto* memo = new TMemo(form);
        memo->SetParent(form);
        TStrings* lines = memo->Lines();
        QCOMPARE(lines->Count(), 0);
        lines->Add(QStringLiteral("one"));
        lines->Add(QStringLiteral("two"));
        lines->Insert(1, QStringLiteral("half"));
        QCOMPARE(lines->ToStringList(), (QStringList { "one", "half", "two" }));
        // Text ends every line with "\r\n", the last one included, so three lines give three
        // breaks.
        QCOMPARE(memo->Text(), QStringLiteral("one\r\nhalf\r\ntwo\r\n"));
        lines->Delete(0);
        // After Delete(0) the lines are half and two. Put(1) replaces "two" in place.
        lines->Put(1, QStringLiteral("три"));
        QCOMPARE(lines->Text(), QStringLiteral("half\r\nтри\r\n"));
        {
            TTranslateHook hook(memo);
            // Setting the whole text through Lines reaches the hook as one WM_SETTEXT, not one
            // message per line.
            lines->SetText(QStringLiteral("Все"));
            QCOMPARE(hook.Seen, QList<UINT> { WM_SETTEXT });
        }
        QCOMPARE(lines->ToStringList(), QStringList { "All" });
        // Lines is a published property of the memo.
        QVERIFY(memo->HasProperty("Lines"));
        form->Free();
    }

    void keysReachTheHookFirstAndHandlersMaySwallowThem()
    {
        TForm* form = Construct<TForm>(nullptr);
        auto* edit = new TEdit(form);
        edit->SetParent(form);
        // Digits, backspace and "." pass, as the settings dialog's handler does.
        edit->OnKeyPress = TKeyPressEvent::FromCallable(nullptr, [](QObject*, QChar& key) {
            // Clearing key to a null QChar drops the character. Digits, backspace, '.', Enter and
            // Tab are kept.
            if (!key.isDigit() && key != u'\b' && key != u'.' && key != u'\r' && key != u'\t')
                key = QChar();
        });
        QList<WORD> downs;
        // Records every key-down code. Delete pressed without modifiers is cleared to 0, so the
        // edit never deletes.
        edit->OnKeyDown = TKeyEvent::FromCallable(nullptr, [&](QObject*, WORD& key, TShiftState shift) {
            downs.append(key);
            if (key == VK_DELETE && shift == TShiftState())
                key = 0; // Delete is kept from the edit
        });
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        edit->SetFocus();
        {
            TTranslateHook hook(edit);
            // Typing "1a2.x" leaves "12.", because OnKeyPress drops 'a' and 'x'.
            QTest::keyClicks(edit, QStringLiteral("1a2.x"));
            // Only the first two entries are compared: the first key arrives as WM_KEYDOWN, then
            // WM_CHAR.
            QCOMPARE(hook.Seen.mid(0, 2), (QList<UINT> { WM_KEYDOWN, WM_CHAR }));
        }
        QCOMPARE(edit->Text(), QStringLiteral("12."));
        // Home then Delete: the swallowed Delete leaves "12." whole. Backspace at the start
        // removes nothing, and End then Backspace drops the '.'.
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->Text(), QStringLiteral("12."));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->Text(), QStringLiteral("12"));
        QVERIFY(downs.contains(VK_DELETE));
        // The key-down for 'a' arrives as the code 'A' even though OnKeyPress later drops its
        // character.
        QVERIFY(downs.contains(WORD('A')));
        form->Free();
    }

    void altKeysTravelAsSystemKeys_data()
    {
        QTest::addColumn<bool>("keepKeyDown"); // the hook keeps WM_SYSKEYDOWN from the edit
        QTest::newRow("passed on") << false;
        QTest::newRow("key-down kept") << true;
    }
    void altKeysTravelAsSystemKeys()
    {
        QFETCH(bool, keepKeyDown);
        TForm* form = Construct<TForm>(nullptr);
        auto* edit = new TEdit(form);
        edit->SetParent(form);
        QList<WORD> downs;
        QList<QChar> presses;
        edit->OnKeyDown = TKeyEvent::FromCallable(nullptr, [&](QObject*, WORD& key, TShiftState) { downs << key; });
        edit->OnKeyPress = TKeyPressEvent::FromCallable(nullptr, [&](QObject*, QChar& key) { presses << key; });
        // Each recorded entry pairs the message id with its WParam, the key code or character.
        QList<QPair<UINT, WPARAM>> seen;
        const TWndMethod old = edit->WindowProc;
        // Whatever fails below, the edit gets its procedure back and goes.
        struct TCleanup {
            // Members copied from the locals so the destructor can restore the procedure and free
            // the form.
            TForm* form;
            TEdit* edit;
            TWndMethod old;
            // Runs on every exit, including the early return of a failing QCOMPARE or QVERIFY.
            ~TCleanup()
            {
                edit->WindowProc = old;
                form->Free();
            }
        } cleanup { form, edit, old };
        // Records key messages. In the "key-down kept" row, WM_SYSKEYDOWN is answered with Result
        // 1 and never reaches the edit.
        edit->WindowProc = TWndMethod::FromCallable(nullptr, [&](TMessage& m) {
            if (m.Msg == WM_SYSKEYDOWN || m.Msg == WM_SYSCHAR || m.Msg == WM_SYSKEYUP || m.Msg == WM_KEYDOWN
                || m.Msg == WM_CHAR)
                seen.append({ m.Msg, m.WParam });
            if (keepKeyDown && m.Msg == WM_SYSKEYDOWN) {
                m.Result = 1;
                return;
            }
            old(m);
        });
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        edit->SetFocus();
        // Plain B, Alt alone, Alt+Shift+X, then Ctrl+Alt+Y, each sent with its modifiers.
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_B, QStringLiteral("b"), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_Alt, QString(), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_X, QStringLiteral("x"), Qt::AltModifier | Qt::ShiftModifier);
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_Y, QStringLiteral("y"), Qt::ControlModifier | Qt::AltModifier);
        // Alt alone is a system key; the modifiers QTest presses before
        // each key are left out below.
        QCOMPARE(seen.value(2), (QPair<UINT, WPARAM>(WM_SYSKEYDOWN, VK_MENU)));
        // Index 2 comes after B's two messages, so it must be Alt alone as VK_MENU. value() gives
        // an empty pair if seen is shorter, which makes the comparison fail rather than crash.
        QList<QPair<UINT, WPARAM>> keys;
        // Drops modifier key-downs, keeping only the real keys for the comparison.
        for (const auto& m : seen)
            if (m.second != VK_SHIFT && m.second != VK_CONTROL && m.second != VK_MENU)
                keys << m;
        const QList<QPair<UINT, WPARAM>> expected = {
            { WM_KEYDOWN, 'B' }, { WM_CHAR, 'b' },
            { WM_SYSKEYDOWN, 'X' }, { WM_SYSCHAR, 'x' },
            // Ctrl+Alt is AltGr: an ordinary key.
            { WM_KEYDOWN, 'Y' }, { WM_CHAR, 'y' },
        };
        QCOMPARE(keys, expected);
        // The character of an Alt key is no key press of the control.
        QVERIFY(!presses.contains(QChar(u'x')));
        // 'X' reaches OnKeyDown only when the hook passed WM_SYSKEYDOWN on.
        QCOMPARE(downs.contains(WORD('X')), !keepKeyDown);
        // Showing and hiding travel too.
        seen.clear();
        QList<WPARAM> shows;
        // Replaces the key hook and forwards to the original procedure, not to the first hook.
        edit->WindowProc = TWndMethod::FromCallable(nullptr, [&](TMessage& m) {
            if (m.Msg == WM_SHOWWINDOW)
                shows << m.WParam;
            old(m);
        });
        edit->SetVisible(false);
        edit->SetVisible(true);
        // Hiding sends WParam 0, and showing sends WParam 1.
        QCOMPARE(shows, (QList<WPARAM> { 0, 1 }));
    }

    void maxLengthLimitsTypingNotTheProgram()
    {
        TForm* form = Construct<TForm>(nullptr);
        auto* edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetMaxLength(2);
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        edit->SetFocus();
        // Typing "123" stops at two characters, but SetText below stores all five.
        QTest::keyClicks(edit, QStringLiteral("123"));
        QCOMPARE(edit->Text(), QStringLiteral("12"));
        edit->SetText(QStringLiteral("45678"));
        QCOMPARE(edit->Text(), QStringLiteral("45678"));
        form->Free();
    }

    void viewportMouseOfScrollAreasTravelsTheChain()
    {
        TForm* form = Construct<TForm>(nullptr);
        auto* memo = new TMemo(form);
        memo->SetParent(form);
        memo->SetBounds(0, 0, 200, 100);
        auto* list = new TListBox(form);
        list->SetParent(form);
        list->SetBounds(0, 100, 200, 100);
        list->Items()->SetCommaText(QStringLiteral("a,b,c"));
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));

        QList<UINT> seen;
        TWndMethod old = list->WindowProc;
        // Swallows left-button presses and wheel turns before the list can act on them.
        list->WindowProc = TWndMethod::FromCallable(nullptr, [&](TMessage& message) {
            if (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_MOUSEWHEEL) {
                seen.append(message.Msg);
                message.Result = 1; // kept: the list never sees it
                return;
            }
            old(message);
        });
        // The item rectangle is in viewport coordinates. Clicking the viewport, a child widget,
        // must still go through the list's WindowProc.
        const QRect second = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(seen, QList<UINT> { WM_LBUTTONDOWN });
        // The swallowed press leaves nothing selected.
        QCOMPARE(list->ItemIndex(), -1);
        list->WindowProc = old;
        // With the old procedure restored, the same click selects item 1.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(list->ItemIndex(), 1);
        form->Free();
    }

    void devExpressCheckBoxKeepsItsCaptionOnItsProperties()
    {
        // Stack object without an owner, destroyed at the end of the function.
        TcxCheckBox box(nullptr);
        // The caption lives on the Properties object, not on the box. Setting it there changes the
        // box's text().
        QVERIFY(!box.HasProperty("Caption"));
        QVERIFY(box.HasProperty("Hint"));
        auto* properties = box.GetPropValue("Properties").value<TcxCheckBoxProperties*>();
        QVERIFY(properties);
        properties->setProperty("Caption", QStringLiteral("Все"));
        QCOMPARE(box.text(), QStringLiteral("Все"));
        // Counts as a TCustomControl but not a TButtonControl.
        QVERIFY(Is<TCustomControl>(&box));
        QVERIFY(!Is<TButtonControl>(&box));
    }

    void classChainAnswersInheritsFrom()
    {
        TMemo memo(nullptr);
        TComboBox combo(nullptr);
        TCheckListBox checks(nullptr);
        TLabel label(nullptr);
        // Is walks the class chain: a memo is an edit, a combo is not. A check list box is a
        // TCustomListBox but not a TListBox, and a label is not windowed.
        QVERIFY(Is<TCustomEdit>(&memo));
        QVERIFY(Is<TCustomMemo>(&memo));
        QVERIFY(!Is<TCustomEdit>(&combo)); // a list control, as on the platform
        QVERIFY(Is<TCustomListControl>(&combo));
        QVERIFY(Is<TCustomListBox>(&checks));
        QVERIFY(!Is<TListBox>(&checks));
        QVERIFY(!Is<TWinControl>(&label));
        // ClassOf yields the class record whose Name matches the instance's ClassName.
        // InheritsFrom takes such a record.
        QCOMPARE(ClassOf<TCheckListBox>()->Name, QStringLiteral("TCheckListBox"));
        QCOMPARE(checks.ClassName(), QStringLiteral("TCheckListBox"));
        QVERIFY(label.InheritsFrom(ClassOf<TCustomLabel>()));
    }
};

// Creates the application object the widgets need and runs every private slot in declaration
// order.
QTEST_MAIN(TestCtrlMessages)
#include "test_ctrl_messages.moc"
