// The settings dialog over a demo database made by the test: what it shows,
// the edits' key filter and leave rules, OK writing every acquirer and the
// three settings (permanent with the session's next commit), Cancel and a
// bad value writing nothing; and the dialog opened from the main window.
#include <QtTest>

#include <QLineEdit>
#include <QPointer>

#include "BQWindowSupport.h"
#include "tests/database/DbTestSupport.h"

#include "module/uBQSettings.h"
#include "platform/data/Fields.h"
#include "platform/data/OraSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/wwgrids/wwDBGrid.h"

using namespace bqtest;

namespace {

// Types Text into an edit over what it holds, then leaves it with Tab.
void TypeAndLeave(TEdit* Edit, const QString& Text)
{
    // The window must be active and the line focused before key clicks count as typing;
    // QTRY_VERIFY waits until the focus has arrived. Select-all and Backspace clear the old text,
    // so Text replaces it. Tab is what triggers the edit's leave rule, and Settle lets those
    // events finish before the caller reads the text.
    auto* line = qobject_cast<QLineEdit*>(Edit->AsWidget());
    QApplication::setActiveWindow(line->window());
    line->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(line->hasFocus());
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, Text);
    QTest::keyClick(line, Qt::Key_Tab);
    Settle();
}

// Gives the acquirer ids whose admission has not been cancelled, in ascending order and joined by
// commas (for example "1,2,15"), or an empty string when there are none. Tests compare it before
// and after a dialog, or split it to look for single ids.
QString InForce(dbtest::Reader& Reader)
{
    QStringList ids;
    for (const QVariantList& row : Reader.Rows(QStringLiteral(
             "SELECT acquirer_id FROM bq_acquirer_admission WHERE cancel_user_id IS NULL ORDER BY acquirer_id")))
        ids << row.first().toString();
    return ids.join(QLatin1Char(','));
}

} // namespace

class TestBQSettings : public QObject {
    Q_OBJECT

private:
    // Prepared once for the whole run in initTestCase, while the demo database and console are
    // made new for each test in init and freed in cleanup.
    THostFolder FHost;
    std::unique_ptr<TDemoDatabase> FDemo;
    std::unique_ptr<TConsole> FConsole;

    QString Folder() const { return FDemo->Location(); }
    TOraSession* Session() const { return FConsole->Session(); }

    // Shows the dialog; Work fills it in while it is shown modally and gives
    // the result (mrNone: the default answer).
    int Show(const std::function<int(TfmBQSettings*)>& Work)
    {
        // Only a TfmBQSettings form reaches Work; any other modal form gets mrNone.
        TModalAnswering::SetDialogHandler([Work](TCustomForm* form) {
            auto* dialog = dynamic_cast<TfmBQSettings*>(form);
            return dialog ? Work(dialog) : int(mrNone);
        });
        // The handler goes also when the dialog ends with an error: a later
        // dialog must not meet this one's Work and the frames it refers to.
        struct TReset {
            ~TReset() { TModalAnswering::SetDialogHandler({}); }
        } reset;
        // The modal result of the dialog is what each test compares, for example mrOk after the OK
        // button or mrCancel after Cancel.
        return ShowBQSettings(Session(), QStringLiteral("krz_for53xx"));
    }

private slots:
    // Modal answering is switched on so that shown dialogs go to the handler or the queued answers
    // instead of waiting for a user.
    void initTestCase()
    {
        QVERIFY(FHost.Prepare());
        TModalAnswering::Enable(true);
    }

    // A fresh demo database for every test keeps one test's writes out of the next. Answers and
    // recorded boxes are cleared so that counts in openedFromTheMainWindow see only their own
    // test's boxes.
    void init()
    {
        FDemo = std::make_unique<TDemoDatabase>();
        QVERIFY2(FDemo->Make(), qPrintable(FDemo->Error()));
        FConsole = std::make_unique<TConsole>();
        QVERIFY2(FConsole->Open(Folder()), qPrintable(FConsole->Database().ErrorText()));
        TModalAnswering::ClearAnswers();
        TModalAnswering::ClearRecorded();
    }

    // Settle runs pending events while the console still exists; the console is freed before the
    // database it was opened on.
    void cleanup()
    {
        Settle();
        FConsole.reset();
        FDemo.reset();
    }

    void showsWhatIsStored()
    {
        dbtest::Reader reader(Folder());
        // Written through the second connection before the dialog opens, so the dialog must read
        // 45 from the database, a value the delay edit would change if it were left.
        reader.Rows(QStringLiteral("UPDATE bq_param SET param_value = '45' WHERE param_name = 'CALC_DELAY'"));
        QPointer<QWidget> window;
        QString ids, checks, months, delay, minimum, caption;
        int width = 0, height = 0;
        QRgb notInWork = 0, greyCell = 0, whiteCell = 0;
        Show([&](TfmBQSettings* dialog) {
            window = dialog->AsWidget();
            caption = dialog->Caption();
            width = dialog->ClientWidth();
            height = dialog->ClientHeight();
            TOraQuery* list = dialog->OraQuery1;
            // Walks the whole list to collect every ID and RCHECK mark; the current row ends past
            // the last one, so 17 is located again before grabbing.
            for (list->First(); !list->Eof(); list->Next()) {
                ids += list->FieldByName(QStringLiteral("ID"))->AsString() + QLatin1Char(',');
                checks += list->FieldByName(QStringLiteral("RCHECK"))->AsString();
            }
            months = dialog->edCalcMonthCount->Text();
            delay = dialog->edCalcDelay->Text();
            minimum = dialog->edMinValueForSend->Text();
            // Row 14 is acquirer 15 (works, not for the calculation): grey;
            // row 13 (acquirer 14) works. The current row is 17's, below.
            list->Locate(QStringLiteral("ID"), 17);
            Settle();
            TDataGridView* view = dialog->dbgrdEmitents->View();
            const QImage image = view->viewport()->grab().toImage();
            auto colour = [&](int row) {
                const QRect r = view->visualRect(view->model()->index(row, 1));
                // Samples a pixel 3 px below the cell's top and 4 px in from its right edge. qMin
                // keeps the point inside the grabbed image when the column is cut off by the
                // viewport.
                return image.pixelColor(r.topLeft() + QPoint(qMin(r.width(), image.width() - r.left()) - 4, 3)).rgb();
            };
            greyCell = colour(14);
            whiteCell = colour(13);
            notInWork = ColorToQColor(dialog->shNotInWork->Brush()->Color()).rgb();
            return int(mrCancel);
        });
        // The QPointer becomes null once the dialog has been freed after ShowBQSettings returns.
        QVERIFY(!window); // freed
        QCOMPARE(caption, QStringLiteral("Настройки"));
        QCOMPARE(width, 382);
        QCOMPARE(height, 419);
        // Working in both senses, or admitted once (15 and 17), by ID.
        QCOMPARE(ids, QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,17,19,20,"));
        QCOMPARE(checks.size(), 18);
        // Each row marked '+' must match one admission still in force, so the marks reflect the
        // admission table exactly.
        QCOMPARE(checks.count(QLatin1Char('+')),
                 reader.Value(QStringLiteral("SELECT COUNT(*) FROM bq_acquirer_admission WHERE cancel_user_id IS NULL"))
                     .toInt());
        QCOMPARE(months, reader.Value(QStringLiteral(
                             "SELECT param_value FROM bq_param WHERE param_name = 'CALC_MONTH_COUNT'")).toString());
        QCOMPARE(delay, QStringLiteral("45")); // as stored, until the edit is left
        QCOMPARE(minimum, reader.Value(QStringLiteral(
                              "SELECT param_value FROM bq_param WHERE param_name = 'MIN_VALUE_FOR_SEND'")).toString());
        QCOMPARE(notInWork, QColor(185, 185, 185).rgb());
        QCOMPARE(greyCell, notInWork);
        QVERIFY(whiteCell != notInWork);
    }

    // The edit column indexes the edits array in leaveRules: 0 is the month count, 1 the delay and
    // 2 the minimum. The left column is the text expected after Tab, for example months 15 becomes
    // 12 and 0 becomes 1, and the letters in "a1b2" are refused by the key filter, leaving "12".
    void leaveRules_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::newRow("months 15") << 0 << "15" << "12";
        QTest::newRow("months 0") << 0 << "0" << "1";
        QTest::newRow("months dot") << 0 << "." << "1";
        QTest::newRow("months empty") << 0 << "" << "1";
        QTest::newRow("months 7") << 0 << "7" << "7";
        QTest::newRow("delay dot") << 1 << "." << "0";
        QTest::newRow("delay 45") << 1 << "45" << "30";
        QTest::newRow("delay 0") << 1 << "0" << "0";
        QTest::newRow("minimum 0") << 2 << "0" << "1";
        QTest::newRow("minimum dot") << 2 << "." << "1";
        QTest::newRow("minimum 99999") << 2 << "99999" << "99999";
        QTest::newRow("minimum letters swallowed") << 2 << "a1b2" << "12";
        QTest::newRow("months longer than two") << 0 << "123" << "12";
    }

    void leaveRules()
    {
        QFETCH(int, edit);
        QFETCH(QString, typed);
        QFETCH(QString, left);
        QString shown;
        Show([&](TfmBQSettings* dialog) {
            TEdit* edits[] = {dialog->edCalcMonthCount, dialog->edCalcDelay, dialog->edMinValueForSend};
            TypeAndLeave(edits[edit], typed);
            shown = edits[edit]->Text();
            return int(mrCancel);
        });
        QCOMPARE(shown, left);
    }

    // Changes admissions with both the mouse and the keyboard, changes two settings, then confirms
    // with OK.
    void okWritesEveryAcquirerAndTheSettings()
    {
        dbtest::Reader reader(Folder());
        const QString before = reader.DumpCorrections();
        const int result = Show([&](TfmBQSettings* dialog) {
            // Acquirer 1 withdrawn by a click on its mark, 15 admitted again
            // with the space key; two settings changed.
            TDataGridView* view = dialog->dbgrdEmitents->View();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(view->model()->index(0, 0)).center());
            dialog->OraQuery1->Locate(QStringLiteral("ID"), 15);
            // If 15 is already admitted, 17 is chosen so that the space key admits an acquirer
            // that is not yet in force.
            if (dialog->OraQuery1->FieldByName(QStringLiteral("RCHECK"))->AsString() == QLatin1String("+"))
                dialog->OraQuery1->Locate(QStringLiteral("ID"), 17);
            Settle();
            view->setFocus();
            QTest::keyClick(view, Qt::Key_Space);
            TypeAndLeave(dialog->edCalcMonthCount, QStringLiteral("3"));
            TypeAndLeave(dialog->edMinValueForSend, QStringLiteral("250"));
            // Enter in an edit does not close the dialog.
            QTest::keyClick(dialog->edCalcDelay->AsWidget(), Qt::Key_Return);
            // If Enter had closed the dialog, mrAbort makes the result comparison below fail.
            if (dialog->ModalResult() != mrNone)
                return int(mrAbort);
            QTest::mouseClick(dialog->OkBtn->AsWidget(), Qt::LeftButton);
            // The OK click already set the result, so mrNone is returned; the expected mrOk then
            // comes from the click.
            return int(mrNone);
        });
        QCOMPARE(result, int(mrOk));
        // Written in the session, not committed: the second connection sees nothing yet.
        QVERIFY(Session()->InTransaction());
        // The reader's separate connection sees the old state until the session commits.
        QCOMPARE(reader.DumpCorrections(), before);
        Session()->Commit();
        const QStringList inForce = InForce(reader).split(QLatin1Char(','));
        QVERIFY(!inForce.contains(QStringLiteral("1")));
        QVERIFY(inForce.contains(QStringLiteral("15")) || inForce.contains(QStringLiteral("17")));
        QCOMPARE(reader.Value(QStringLiteral("SELECT param_value FROM bq_param WHERE param_name = 'CALC_MONTH_COUNT'"))
                     .toString(),
                 QStringLiteral("3"));
        QCOMPARE(reader.Value(QStringLiteral(
                     "SELECT param_value FROM bq_param WHERE param_name = 'MIN_VALUE_FOR_SEND'")).toString(),
                 QStringLiteral("250"));
    }

    void okWithoutChangesWritesEverything()
    {
        dbtest::Reader reader(Folder());
        const QString admissions = InForce(reader);
        // Clearing the change columns means the count of 3 below can only come from rows the
        // dialog rewrote.
        reader.Rows(QStringLiteral("UPDATE bq_param SET change_user_id = NULL, change_date = NULL"));
        // OK with nothing touched still writes.
        QCOMPARE(Show([](TfmBQSettings*) { return int(mrOk); }), int(mrOk));
        QVERIFY(Session()->InTransaction());
        Session()->Commit();
        // Rewriting the admissions leaves the same set in force.
        QCOMPARE(InForce(reader), admissions);
        // Every setting was written again, by the console's user.
        QCOMPARE(reader.Value(QStringLiteral("SELECT COUNT(*) FROM bq_param WHERE change_user_id = 1")).toInt(), 3);
    }

    void cancelWritesNothing()
    {
        dbtest::Reader reader(Folder());
        const QString before = reader.DumpCorrections();
        // A changed month count is discarded by Cancel.
        const int result = Show([](TfmBQSettings* dialog) {
            TypeAndLeave(dialog->edCalcMonthCount, QStringLiteral("5"));
            QTest::mouseClick(dialog->CancelBtn->AsWidget(), Qt::LeftButton);
            return int(mrNone);
        });
        QCOMPARE(result, int(mrCancel));
        // No transaction means nothing was written in the session at all.
        QVERIFY(!Session()->InTransaction());
        QCOMPARE(reader.DumpCorrections(), before);
    }

    // No stored minimum and the edit never entered: OK meets an empty value.
    // The conversion error comes before any write.
    void badValueWritesNothing()
    {
        dbtest::Reader reader(Folder());
        // With the row gone, the minimum edit opens empty.
        reader.Rows(QStringLiteral("DELETE FROM bq_param WHERE param_name = 'MIN_VALUE_FOR_SEND'"));
        const QString before = reader.DumpCorrections();
        QPointer<QWidget> window;
        QString error;
        try {
            Show([&](TfmBQSettings* dialog) {
                window = dialog->AsWidget();
                // The month edit is left with a valid value, so the error must come from the empty
                // minimum.
                TypeAndLeave(dialog->edCalcMonthCount, QStringLiteral("4"));
                return int(mrOk);
            });
        } catch (const EConvertError& e) {
            // The exception passes out of ShowBQSettings; the test only needs it to be an
            // EConvertError with some message.
            error = e.Message();
        }
        QVERIFY2(!error.isEmpty(), "no conversion error");
        QVERIFY(!window); // freed all the same
        QVERIFY(!Session()->InTransaction());
        // The commit would make any pending write visible to the reader, so the unchanged dump
        // shows none was made.
        Session()->Commit();
        QCOMPARE(reader.DumpCorrections(), before);
    }

    void openedFromTheMainWindow()
    {
        THandshake handshake;
        TfmBQMain* form = OpenMain(handshake, *FConsole);
        QVERIFY(form);
        QPointer<QWidget> window(form->AsWidget());
        TBoxes boxes;
        // The queued mrOk answers the settings dialog, and boxes records it as one dialog box.
        TModalAnswering::QueueAnswers({int(mrOk)});
        QVERIFY(ClickAction(form, form->bbtnSettings->AsWidget()));
        const QList<TRecordedBox> shown = boxes.New();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, TRecordedBox::Dialog);
        QCOMPARE(shown.first().caption, QStringLiteral("Настройки"));
        QCOMPARE(shown.first().answer, int(mrOk));
        // Confirmed: written, and made permanent when the main window closes.
        QVERIFY(Session()->InTransaction());
        // Closing the main window ends the session's transaction, checked after Settle has let the
        // close finish.
        form->Close();
        Settle();
        QVERIFY(!window);
        QVERIFY(!Session()->InTransaction());
    }

    void englishMode()
    {
        // The language stays English for this test's scope, so the dialog's texts come out in
        // English.
        TLanguage english("en");
        QVERIFY(english.Ok());
        QStringList russian;
        QString caption, label;
        Show([&](TfmBQSettings* dialog) {
            russian = RussianTexts(dialog);
            caption = dialog->Caption();
            label = dialog->lblMinValueForSend->Caption();
            return int(mrCancel);
        });
        // No text left in Russian anywhere on the dialog.
        QCOMPARE(russian, QStringList());
        QCOMPARE(caption, QStringLiteral("Settings"));
        QCOMPARE(label, QStringLiteral("Least number of bonuses sent"));
    }
};

// QTEST_MAIN creates the application and runs every private slot in order, calling init before and
// cleanup after each test.
QTEST_MAIN(TestBQSettings)
#include "test_bq_settings.moc"
