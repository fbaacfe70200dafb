// A small real form translated into English through the translation
// package, as the common form base runs the pass: what each control shows
// afterwards. Pictures of the form before and after go to ZEL_GRAB_DIR (or
// the temporary folder).
#include <QtTest>

#include "ComUnits/Lang/uLangComp.h"
#include "phrasebank/PhraseBank.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Stands in for the translation callback of the pass: it overwrites Text in place with what
// TranslateAplText returns for it, and ignores the TLang and TLangItem arguments.
class TTranslator {
public:
    void Translate(TLang*, TLangItem*, QString& Text) { Text = TranslateAplText(Text); }
};

// Creates a T owned by form, names it, attaches it to parent only when one is given, and places
// it. Ownership by form is what lets the single form->Free() at the end of each test dispose of
// every control made here.
template <class T>
T* Make(TForm* form, TWinControl* parent, const QString& name, int left, int top, int width, int height)
{
    auto* c = new T(form);
    c->SetName(name);
    if (parent)
        c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// Compares the control's current WindowProc binding with a binding to its own TControl::WndProc,
// so it is true only when the message path ends at the control itself again.
bool HasOwnWindowProc(TControl* control)
{
    return control->WindowProc.SameBinding(MethodOf(control, &TControl::WndProc));
}

// The directory comes from ZEL_GRAB_DIR, or the system temporary folder when the variable is
// unset. Returns the full path, or an empty string when grab() cannot be saved, which the callers
// turn into a test failure.
QString SavePicture(TForm* form, const QString& fileName)
{
    const QString dir = qEnvironmentVariable("ZEL_GRAB_DIR", QDir::tempPath());
    const QString file = QDir(dir).filePath(fileName);
    if (!form->grab().save(file))
        return QString();
    qInfo("form saved to %s", qPrintable(file));
    return file;
}

} // namespace

class TestLangEnglish : public QObject {
    Q_OBJECT

private slots:
    // Each slot calls InitComLanguages itself, so tearing the languages down here keeps no
    // language state from one slot in the next.
    void cleanup() { DoneComLanguages(); }

    void translatesAFormIntoEnglish()
    {
        QVERIFY(InitComLanguages(LANG_ID_ENGLISH));

        TForm* form = Construct<TForm>(nullptr);
        form->SetName(QStringLiteral("fmCorrSettings"));
        form->SetCaption(QStringLiteral("Настройки расчета поправок"));
        form->SetClientSize(520, 372);

        // Made with zero width and height. The check after the pass requires the width to cover
        // the English caption, so the label must size itself to its text.
        auto* months = Make<TLabel>(form, form, QStringLiteral("lbMonths"), 12, 14, 0, 0);
        // The " | " splits the caption into two phrases translated apart, and the answers are
        // joined by one blank: "Number of months" and "(1 to 12)" become "Number of months (1 to
        // 12)".
        months->SetCaption(QStringLiteral("Количество месяцев | (от 1 до 12)"));
        auto* period = Make<TGroupBox>(form, form, QStringLiteral("gbPeriod"), 12, 40, 240, 56);
        // Leading and trailing blanks around the caption must come back unchanged in " Period ".
        period->SetCaption(QStringLiteral(" Период "));
        auto* state = Make<TComboBox>(form, period, QStringLiteral("cbState"), 10, 22, 220, 22);
        state->SetStyle(csDropDownList);
        state->Items()->AddStrings(
            QStringList{QStringLiteral("Все"), QStringLiteral("Отмененные"), QStringLiteral("Неотмененные")});
        // Item 1 is selected before the pass. Afterwards currentIndex must still be 1 and
        // currentText "Cancelled", so rewriting the items must not reset the selection.
        state->SetItemIndex(1);
        auto* minSum = Make<TLabel>(form, form, QStringLiteral("lbMinSum"), 270, 60, 0, 0);
        minSum->SetCaption(QStringLiteral("Минимальная сумма бонусов"));
        minSum->SetHint(QStringLiteral("Бонусы отправляются, начиная с этой суммы"));
        minSum->SetShowHint(true);
        // LangKeepTextTag in Tag leaves this caption untranslated while the hint set above still
        // goes through the pass.
        minSum->SetTag(LangKeepTextTag);
        auto* info = Make<TMemo>(form, form, QStringLiteral("mmInfo"), 12, 106, 496, 70);
        // Added as three lines, and after the pass the memo must still have three blocks, each
        // translated apart.
        info->Lines()->Add(QStringLiteral("Расчет запускается для выбранных эквайеров."));
        info->Lines()->Add(QStringLiteral("Поправки отправляются, когда их сумма не меньше минимальной."));
        info->Lines()->Add(QStringLiteral("Отменить можно только последнюю сессию."));
        auto* pages = Make<TPageControl>(form, form, QStringLiteral("pcMain"), 12, 186, 496, 130);
        QStringList captions{QStringLiteral("Сессии"), QStringLiteral("Поправки"), QStringLiteral("Служебная")};
        QList<TTabSheet*> sheets;
        for (int i = 0; i < captions.size(); ++i) {
            // The sheets are owned by form but attach through SetPageControl rather than through
            // Make's SetParent.
            auto* sheet = new TTabSheet(form);
            sheet->SetName(QStringLiteral("tsPage%1").arg(i));
            sheet->SetPageControl(pages);
            sheet->SetCaption(captions[i]);
            sheets.append(sheet);
        }
        // The third tab is hidden before the pass, and its Russian text and hidden state must both
        // survive.
        sheets[2]->SetTabVisible(false);
        auto* calc = Make<TButton>(form, form, QStringLiteral("btnCalc"), 330, 328, 178, 30);
        // The '&' marks the accelerator, and after translation it must again stand before the
        // first letter: "&Calculate corrections".
        calc->SetCaption(QStringLiteral("&Расчет поправок"));

        form->Show();
        // grab() only gives a real picture once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(!SavePicture(form, QStringLiteral("zel_lang_before.png")).isEmpty());

        // One pass, as the common form base runs it.
        TTranslator translator;
        {
            // TLang is scoped to this block, so it is destroyed before any check below. The
            // WindowProc checks therefore see the controls after the translator is gone.
            TLang lang;
            lang.SetNoDuplicateCheck(true);
            lang.OnTranslate = MethodOf(&translator, &TTranslator::Translate);
            // lwfOwned gathers the components owned by form, which covers every control Make
            // created and every tab sheet.
            lang.AddComponents(form, nullptr, lwfOwned);
            lang.ApplyAll();
        }
        // Lets pending layout and paint events run, so the second picture and the width check see
        // the translated state.
        QApplication::processEvents();
        QVERIFY(!SavePicture(form, QStringLiteral("zel_lang_after.png")).isEmpty());

        QCOMPARE(form->windowTitle(), QStringLiteral("Correction run settings"));
        // Label: two phrases with one blank between the answers.
        QCOMPARE(months->text(), QStringLiteral("Number of months (1 to 12)"));
        // The label's width must reach at least the pixel advance of the English text in its own
        // font.
        QVERIFY(months->Width() >= months->fontMetrics().horizontalAdvance(months->text()));
        // Group box: the blanks around the caption stay.
        QCOMPARE(period->title(), QStringLiteral(" Period "));
        // Combo box: items translated, the same one selected.
        QCOMPARE(state->count(), 3);
        QCOMPARE(state->itemText(0), QStringLiteral("All"));
        QCOMPARE(state->itemText(2), QStringLiteral("Not cancelled"));
        QCOMPARE(state->currentIndex(), 1);
        QCOMPARE(state->currentText(), QStringLiteral("Cancelled"));
        // Kept by its Tag: the caption stays Russian, the hint is English.
        QCOMPARE(minSum->text(), QStringLiteral("Минимальная сумма бонусов"));
        // The hint is translated even though the Tag keeps the caption.
        QCOMPARE(minSum->toolTip(), QStringLiteral("Bonuses are sent from this sum on"));
        // Memo: three lines, each translated by itself.
        QCOMPARE(info->document()->blockCount(), 3);
        QCOMPARE(info->toPlainText(),
                 QStringLiteral("The run covers the selected acquirers.\n"
                                "Corrections are sent when their sum is at least the minimum.\n"
                                "Only the newest session can be cancelled."));
        // Tabs: the hidden one is left alone.
        QCOMPARE(pages->tabText(0), QStringLiteral("Sessions"));
        QCOMPARE(pages->tabText(1), QStringLiteral("Corrections"));
        QCOMPARE(pages->tabText(2), QStringLiteral("Служебная"));
        // The tab must stay hidden as well as untranslated.
        QVERIFY(!pages->isTabVisible(2));
        // Button: the accelerator before the first letter again.
        QCOMPARE(calc->text(), QStringLiteral("&Calculate corrections"));

        // The pass leaves no hook behind.
        for (TControl* control : QList<TControl*>{form, months, period, state, minSum, info, pages, calc})
            QVERIFY2(HasOwnWindowProc(control), qPrintable(control->Name()));
        // The tab sheets are checked on their own because they are not in the TControl list above.
        for (TTabSheet* sheet : sheets)
            QVERIFY2(HasOwnWindowProc(sheet), qPrintable(sheet->Name()));
        // Frees the form and, through ownership, every control and sheet made above.
        form->Free();
    }

    // The pass rewrites every item of a list box: the plain one must stay
    // plain beside a check list box that keeps its marks.
    void listBoxAndCheckListBoxSideBySide()
    {
        QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
        TForm* form = Construct<TForm>(nullptr);
        form->SetName(QStringLiteral("fmLists"));
        form->SetClientSize(300, 120);
        // Both boxes get the same three strings, so any difference after the pass comes only from
        // the box type.
        const QStringList items{QStringLiteral("Все"), QStringLiteral("Отмененные"), QStringLiteral("Неотмененные")};
        auto* list = Make<TListBox>(form, form, QStringLiteral("lbState"), 8, 8, 136, 100);
        list->Items()->AddStrings(items);
        // The plain list's selection must still be 1 after its items are rewritten.
        list->SetItemIndex(1);
        auto* checks = Make<TCheckListBox>(form, form, QStringLiteral("clbState"), 156, 8, 136, 100);
        checks->Items()->AddStrings(items);
        checks->SetChecked(0, true);
        // Items 0 and 2 are marked, and item 1 is not. After the pass the check list must report
        // exactly these marks again.
        checks->SetChecked(2, true);
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));

        TTranslator translator;
        {
            TLang lang;
            lang.SetNoDuplicateCheck(true);
            lang.OnTranslate = MethodOf(&translator, &TTranslator::Translate);
            lang.AddComponents(form, nullptr, lwfOwned);
            lang.ApplyAll();
        }
        QApplication::processEvents();
        // A picture of both boxes side by side after the pass.
        QVERIFY(!SavePicture(form, QStringLiteral("zel_lang_lists.png")).isEmpty());

        const QStringList english{QStringLiteral("All"), QStringLiteral("Cancelled"), QStringLiteral("Not cancelled")};
        QCOMPARE(list->Items()->ToStringList(), english);
        QCOMPARE(checks->Items()->ToStringList(), english);
        QCOMPARE(list->ItemIndex(), 1);
        for (int i = 0; i < list->count(); ++i) {
            // Qt draws a check box for every item that carries a check state.
            QVERIFY2(!list->item(i)->data(Qt::CheckStateRole).isValid(), qPrintable(list->item(i)->text()));
            // Plain items must not gain the user-checkable flag, while the check list's items must
            // keep it.
            QVERIFY(!(list->item(i)->flags() & Qt::ItemIsUserCheckable));
            QVERIFY(checks->item(i)->flags() & Qt::ItemIsUserCheckable);
        }
        QVERIFY(checks->Checked(0));
        QVERIFY(!checks->Checked(1));
        QVERIFY(checks->Checked(2));
        form->Free();
    }
};

QTEST_MAIN(TestLangEnglish)
#include "test_lang_english.moc"
