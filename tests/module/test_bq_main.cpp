// The sessions and corrections window over a demo database made by the
// test: its layout and texts, the access rights and enable rules, the
// filters, marking, and every command with its effect read back through a
// second connection; two consoles on one database.
#include <QtTest>

#include <QComboBox>
#include <QToolButton>
#include <QMap>

#include "BQWindowSupport.h"
#include "tests/database/DbTestSupport.h"
#include "platform/vcl/Graphics.h"

#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/data/OraSession.h"
#include "platform/data/OraStoredProc.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/wwgrids/wwDBGrid.h"

using namespace bqtest;

namespace {

QVariant Field(TDataSet* DataSet, const char* Name)
{
    return DataSet->FieldByName(QLatin1String(Name))->AsVariant();
}


// Clicks the centre of the cell, mapped to viewport coordinates from the model index. It then lets
// the deferred work that the click started run.
void ClickCell(TwwDBGrid* Grid, int Row, int Column)
{
    TDataGridView* view = Grid->View();
    const QRect cell = view->visualRect(view->model()->index(Row, Column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    Settle();
}

// Joins RCHECK of every record from First to Eof in record order, for example "++-". It puts the
// caller's record back afterwards.
QString Marks(TDataSet* DataSet)
{
    QString marks;
    const int keep = DataSet->RecNo();
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next())
        marks += DataSet->FieldByName(QStringLiteral("RCHECK"))->AsString();
    DataSet->SetRecNo(keep);
    return marks;
}

// The corrections of a session as the database holds them: id -> cancelled.
QMap<qint64, bool> Corrections(dbtest::Reader& Reader, const QVariant& Session)
{
    // Reads through the separate reader connection, so it sees only what the window's session has
    // committed. The map is keyed by calc_history_id, and a correction counts as cancelled when
    // is_canceled is 1.
    QMap<qint64, bool> result;
    for (const QVariantList& row : Reader.Rows(
             QStringLiteral("SELECT calc_history_id, is_canceled FROM bq_calc_history WHERE session_id = ?"), {Session}))
        result.insert(row.at(0).toLongLong(), row.at(1).toInt() == 1);
    return result;
}

} // namespace

class TestBQMain : public QObject {
    Q_OBJECT

private:
    // Prepared once for the whole run. Its destructor runs the module's shutdown.
    THostFolder FHost;
    std::unique_ptr<TDemoDatabase> FDemo;
    std::unique_ptr<TConsole> FConsole;
    THandshake FHandshake;
    // Becomes null once the window is destroyed. cleanup uses this to check that closing really
    // freed the window.
    QPointer<QWidget> FWindow;
    TfmBQMain* FForm = nullptr;

    QString Folder() const { return FDemo->Location(); }

    // The window over a fresh demo database, as the administrator.
    TfmBQMain* Open(const QString& Mode = QStringLiteral("11111"))
    {
        // OpenMain returns null when the window closed itself while opening, and FWindow then
        // stays null as well.
        FForm = OpenMain(FHandshake, *FConsole, Mode);
        FWindow = FForm ? FForm->AsWidget() : nullptr;
        return FForm;
    }

    int SessionCount(dbtest::Reader& reader)
    {
        return reader.Value(QStringLiteral("SELECT COUNT(*) FROM bq_session")).toInt();
    }

private slots:
    void initTestCase()
    {
        // Copies the two libraries into a temporary host folder and runs the start-up. Enabling
        // modal answering records the message boxes and answers them instead of blocking the test.
        QVERIFY(FHost.Prepare());
        TModalAnswering::Enable(true);
    }

    void init()
    {
        // Every test gets a fresh demo database, so what one test commits never reaches the next.
        FDemo = std::make_unique<TDemoDatabase>();
        QVERIFY2(FDemo->Make(), qPrintable(FDemo->Error()));
        FConsole = std::make_unique<TConsole>();
        QVERIFY2(FConsole->Open(Folder()), qPrintable(FConsole->Database().ErrorText()));
        TModalAnswering::ClearAnswers();
        TModalAnswering::ClearRecorded();
    }

    void cleanup()
    {
        // Closes the window only if it still exists. Settle lets the deferred delete run before
        // the check that the window is gone. The console is released before the database it is
        // open on.
        if (FWindow)
            FForm->Close();
        Settle();
        QVERIFY(!FWindow);
        FForm = nullptr;
        FConsole.reset();
        FDemo.reset();
    }

    void layoutAndTexts()
    {
        TfmBQMain* form = Open();
        QVERIFY(form);
        QCOMPARE(form->ClientWidth(), 986);
        QCOMPARE(form->ClientHeight(), 415);
        QCOMPARE(form->gbBQSession->Width(), 331);
        QCOMPARE(form->Splitter1->Width(), 5);
        QCOMPARE(form->gbBQSession->Caption(), QStringLiteral("Сессии"));
        QCOMPARE(form->gbBQCalcHistory->Caption(), QStringLiteral("Поправки"));
        QCOMPARE(form->shCancel->Brush()->Color(), TColor(16760445));
        QCOMPARE(form->bbtnSettings->Width(), 100);
        QCOMPARE(form->bbtnSettings->Height(), 30);
        // Both filters start on item 0 and have three items, the last being "Все".
        for (TComboBox* combo : {form->cbBQSessionFilter, form->cbBQHistoryFilter}) {
            QCOMPARE(combo->ItemIndex(), 0);
            QCOMPARE(combo->Items()->Count(), 3);
            QCOMPARE(combo->Items()->Strings(2), QStringLiteral("Все"));
        }
        // Titles, groups and widths in characters.
        const struct {
            TwwDBGrid* Grid;
            int Column;
            const char* Field;
            int Width;
            const char* Title;
            const char* Group;
        } columns[] = {
            {form->dbgrdBQSession, 0, "SESSION_ID", 8, "№", ""},
            {form->dbgrdBQSession, 1, "CREATE_DATE", 19, "Дата", "Расчет"},
            {form->dbgrdBQSession, 4, "CANCEL_USER_NAME", 20, "Исполнитель", "Отмена"},
            {form->dbgrdBQCalcHistory, 0, "RCHECK", 5, "Выбор", ""},
            {form->dbgrdBQCalcHistory, 5, "PREVIOUS_DATE", 10, "Дата пред. поправки", ""},
            {form->dbgrdBQCalcHistory, 6, "ONCE_CANCEL_DATE", 19, "Дата", "Отмена поправки"},
            {form->dbgrdBQCalcHistory, 7, "F_I_O", 20, "Исполнитель", "Отмена поправки"},
        };
        for (const auto& c : columns) {
            TwwColumn* column = c.Grid->Columns(c.Column);
            QCOMPARE(column->FieldName(), QString::fromUtf8(c.Field));
            QCOMPARE(column->DisplayWidth(), c.Width);
            QCOMPARE(column->DisplayLabel(), QString::fromUtf8(c.Title));
            QCOMPARE(column->GroupName(), QString::fromUtf8(c.Group));
        }
        // Two title lines make room for the group names above the titles of grouped columns.
        QCOMPARE(form->dbgrdBQSession->TitleLines(), 2);
        QCOMPARE(form->dbgrdBQSession->FieldCount(), 5);
        QCOMPARE(form->dbgrdBQCalcHistory->FieldCount(), 8);
        // Dates show with seconds.
        const QString created = form->OraQuery1->FieldByName(QStringLiteral("CREATE_DATE"))->DisplayText();
        // Requires two-digit day and month, a four-digit year and a time down to the seconds.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                     .match(created).hasMatch(), qPrintable(created));
        // Actions: category, caption = hint, image.
        const struct {
            TAction* Action;
            const char* Category;
            const char* Caption;
            int Image;
        } actions[] = {
            {form->acSettings, "Settings", "Настройки", 12},
            {form->acCalcValue, "BQSession", "Расчет поправок", 13},
            {form->acCancelSession, "BQSession", "Отмена поправок по сессии", 14},
            {form->acCancelCalcHistory, "BQCalcHistory", "Отмена поправки", 14},
            {form->acCheckAll, "BQCalcHistory", "Выделить все", 9},
            {form->acUnCheckAll, "BQCalcHistory", "Снять выделение", 10},
            {form->acInvertCheck, "BQCalcHistory", "Обратить выделение", 11},
        };
        // Each action's hint must equal its caption.
        for (const auto& a : actions) {
            QCOMPARE(a.Action->Category(), QString::fromLatin1(a.Category));
            QCOMPARE(a.Action->Caption(), QString::fromUtf8(a.Caption));
            QCOMPARE(a.Action->Hint(), QString::fromUtf8(a.Caption));
            QCOMPARE(a.Action->ImageIndex(), a.Image);
        }
        // The highest image index the actions use is 14, so the list needs at least 15 images.
        QVERIFY(form->ImageList1->Count() >= 15);
    }

    void showListsUncancelledSessions()
    {
        dbtest::Reader reader(Folder());
        TfmBQMain* form = Open();
        QVERIFY(form);
        TOraQuery* sessions = form->OraQuery1;
        // Filter item 0 is the one in effect after opening, and it shows only uncancelled
        // sessions.
        QVERIFY(sessions->Active());
        const int uncancelled =
            reader.Value(QStringLiteral("SELECT COUNT(*) FROM bq_session WHERE cancel_date IS NULL")).toInt();
        QVERIFY(uncancelled > 0);
        QCOMPARE(sessions->RecordCount(), uncancelled);
        // The corrections are those of the current session, uncancelled ones.
        const QVariant session = Field(sessions, "SESSION_ID");
        const int corrections = reader
            .Value(QStringLiteral("SELECT COUNT(*) FROM bq_calc_history WHERE session_id = ? AND is_canceled = 0"),
                   {session})
            .toInt();
        QCOMPARE(form->oqBQCalcHistory->RecordCount(), corrections);
        // "Все" shows every session, "Отмененные" the cancelled ones.
        Choose(form->cbBQSessionFilter, 2);
        Settle();
        QCOMPARE(sessions->RecordCount(), SessionCount(reader));
        Choose(form->cbBQSessionFilter, 1);
        Settle();
        QCOMPARE(sessions->RecordCount(), SessionCount(reader) - uncancelled);
        QVERIFY(!Field(sessions, "CANCEL_DATE").isNull());
    }

    void enableRules_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("session");
        // settings, calculation, session cancel, corrections cancel, marking
        QTest::addColumn<QString>("enabled");
        // Each result digit stands, in order, for settings, calculation, session cancel,
        // corrections cancel and marking. On session 1 only the session cancel goes off. On the
        // cancelled session 2 both cancels go off. Marking stays on in every row, even with an
        // empty mode.
        QTest::newRow("all rights, newest session") << "11111" << 3 << "11111";
        QTest::newRow("all rights, older session") << "11111" << 1 << "11011";
        QTest::newRow("all rights, cancelled session") << "11111" << 2 << "11001";
        QTest::newRow("no rights") << "10000" << 3 << "00001";
        QTest::newRow("only the session cancel") << "10010" << 3 << "00101";
        QTest::newRow("only the corrections cancel") << "10001" << 3 << "00011";
        QTest::newRow("no access mode") << "" << 3 << "00001";
    }

    void enableRules()
    {
        QFETCH(QString, mode);
        QFETCH(int, session);
        QFETCH(QString, enabled);
        TfmBQMain* form = Open(mode);
        QVERIFY(form);
        // Showing all sessions and all corrections lets sessions 1, 2 and 3 be located whatever
        // their state.
        Choose(form->cbBQSessionFilter, 2);
        Choose(form->cbBQHistoryFilter, 2);
        QVERIFY(form->OraQuery1->Locate(QStringLiteral("SESSION_ID"), session));
        Settle();
        // The enable rules are evaluated here, not left to idle time, so the values read next are
        // current.
        form->ActionList1->UpdateActions();
        QString actual;
        for (TAction* action : {form->acSettings, form->acCalcValue, form->acCancelSession,
                                form->acCancelCalcHistory, form->acCheckAll})
            actual += action->Enabled() ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(actual, enabled);
        QCOMPARE(form->acUnCheckAll->Enabled(), form->acCheckAll->Enabled());
        QCOMPARE(form->acInvertCheck->Enabled(), form->acCheckAll->Enabled());
        // The buttons follow their actions.
        QCOMPARE(form->tbtnCancelSession->isEnabled(), enabled.at(2) == QLatin1Char('1'));
        QCOMPARE(form->bbtnSettings->isEnabled(), enabled.at(0) == QLatin1Char('1'));
    }

    void calculationMovesToTheNewSession_data()
    {
        // The new session is uncancelled, so it is visible under both filters and the window must
        // move to it in both cases.
        QTest::addColumn<int>("filter");
        QTest::newRow("uncancelled sessions shown") << 0;
        QTest::newRow("all sessions shown") << 2;
    }

    void calculationMovesToTheNewSession()
    {
        QFETCH(int, filter);
        dbtest::Reader reader(Folder());
        const int before = SessionCount(reader);
        TfmBQMain* form = Open();
        QVERIFY(form);
        Choose(form->cbBQSessionFilter, filter);
        // Takes a snapshot of the boxes recorded so far, so that only the boxes raised by this
        // click are compared.
        TBoxes boxes;
        QVERIFY(ClickAction(form, form->tbtnCalcValue));

        const QList<TRecordedBox> asked = boxes.New();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().text, QStringLiteral("Рассчитать поправку?"));
        QCOMPARE(asked.first().caption, QStringLiteral("Подтверждение"));
        QCOMPARE(asked.first().icon(), UINT(MB_ICONINFORMATION));
        QCOMPARE(asked.first().buttons(), UINT(MB_OKCANCEL));
        // Committed: the second connection sees the new session.
        QCOMPARE(SessionCount(reader), before + 1);
        const QVariant newest = reader.Value(QStringLiteral("SELECT MAX(session_id) FROM bq_session"));
        QVERIFY(!form->Session()->InTransaction());
        QCOMPARE(Field(form->OraQuery1, "SESSION_ID").toLongLong(), newest.toLongLong());
        // The corrections query follows the new session through its pSessionID parameter.
        QCOMPARE(form->oqBQCalcHistory->ParamByName(QStringLiteral("pSessionID"))->AsInteger(), newest.toInt());
        form->ActionList1->UpdateActions();
        QVERIFY(form->acCancelSession->Enabled());
    }

    void calculationNotConfirmedWritesNothing()
    {
        dbtest::Reader reader(Folder());
        const QString before = reader.DumpCorrections();
        TfmBQMain* form = Open();
        QVERIFY(form);
        // Answers the confirmation with Cancel. Neither the corrections nor the transaction state
        // may change.
        TModalAnswering::QueueAnswers({IDCANCEL});
        QVERIFY(ClickAction(form, form->tbtnCalcValue));
        QVERIFY(!form->Session()->InTransaction());
        QCOMPARE(reader.DumpCorrections(), before);
    }

    void cancelTheNewestSession()
    {
        dbtest::Reader reader(Folder());
        TfmBQMain* form = Open();
        QVERIFY(form);
        Choose(form->cbBQSessionFilter, 2);
        // Session 3 is the newest one, the one that the "11111" row of enableRules finds fully
        // enabled.
        QVERIFY(form->OraQuery1->Locate(QStringLiteral("SESSION_ID"), 3));
        Settle();
        TBoxes boxes;
        QVERIFY(ClickAction(form, form->tbtnCancelSession));
        QCOMPARE(boxes.New().first().text, QStringLiteral("Отменить сессию?"));
        QVERIFY(!reader.Value(QStringLiteral("SELECT cancel_date FROM bq_session WHERE session_id = 3")).isNull());
        QVERIFY(!form->Session()->InTransaction());
        // Still on the session, now cancelled: both cancel commands are off.
        QCOMPARE(Field(form->OraQuery1, "SESSION_ID").toInt(), 3);
        QVERIFY(!Field(form->OraQuery1, "CANCEL_DATE").isNull());
        // The same outcome as the "cancelled session" row of enableRules: both cancel commands
        // turn off.
        QVERIFY(!form->acCancelSession->Enabled());
        QVERIFY(!form->acCancelCalcHistory->Enabled());
    }

    void markByClickSpaceAndCommands()
    {
        TfmBQMain* form = Open();
        QVERIFY(form);
        TOraQuery* history = form->oqBQCalcHistory;
        const int rows = history->RecordCount();
        // At least four rows are needed so that the second row, and rows beyond it, exist for the
        // marks below.
        QVERIFY(rows > 3);
        // A click in column 0 (RCHECK) of the first row toggles its mark from "-" to "+".
        ClickCell(form->dbgrdBQCalcHistory, 0, 0);
        QCOMPARE(Marks(history).count(QLatin1Char('+')), 1);
        QVERIFY(Marks(history).startsWith(QStringLiteral("+")));
        // Down to the second row and the space key.
        form->dbgrdBQCalcHistory->View()->setFocus();
        QTest::keyClick(form->dbgrdBQCalcHistory->View(), Qt::Key_Down);
        QTest::keyClick(form->dbgrdBQCalcHistory->View(), Qt::Key_Space);
        Settle();
        QVERIFY(Marks(history).startsWith(QStringLiteral("++-")));
        QVERIFY(ClickAction(form, form->tbtnInvertCheck));
        // Inverting "++-…" gives "--" followed by rows − 2 times "+". With five rows, "++---"
        // becomes "--+++".
        QCOMPARE(Marks(history), QStringLiteral("--") + QString(rows - 2, QLatin1Char('+')));
        QVERIFY(ClickAction(form, form->tbtnCheckAll));
        QCOMPARE(Marks(history), QString(rows, QLatin1Char('+')));
        QVERIFY(ClickAction(form, form->tbtnUnCheckAll));
        QCOMPARE(Marks(history), QString(rows, QLatin1Char('-')));
        // Marks are local only.
        QVERIFY(!form->Session()->InTransaction());
    }

    // "Выделить все" right after opening, while most corrections are still
    // to be read: cancelling then reaches every one of them.
    void checkAllReachesRowsNotReadYet()
    {
        dbtest::Reader reader(Folder());
        TfmBQMain* form = Open();
        QVERIFY(form);
        TOraQuery* history = form->oqBQCalcHistory;
        const QVariant session = Field(form->OraQuery1, "SESSION_ID");
        QMap<qint64, bool> expected = Corrections(reader, session);
        // This is the precondition that gives the test its point: fewer corrections are fetched
        // than the session holds.
        QVERIFY(history->RowCountFetched() < expected.size());
        QVERIFY(ClickAction(form, form->tbtnCheckAll));
        // Check all must not have forced the rest to be read.
        QVERIFY(history->CanFetchMore());
        TBoxes boxes;
        QVERIFY(ClickAction(form, form->tbtnCancelCalcHistory));
        QCOMPARE(boxes.New().size(), 1); // the question only
        // Every correction of the session is expected to be cancelled, including those that had
        // not been read when they were marked.
        for (bool& cancelled : expected)
            cancelled = true;
        QCOMPARE(Corrections(reader, session), expected);
    }

    // Alt and a digit over the corrections open the quick search under the
    // grid; typing a card number moves to that card.
    void quickSearchFindsACard()
    {
        TfmBQMain* form = Open();
        QVERIFY(form);
        TOraQuery* history = form->oqBQCalcHistory;
        // Remembers the last record's card and position before going back to the first row.
        history->Last();
        const QString card = history->FieldByName(QStringLiteral("CARD_NUM"))->AsString();
        const int last = history->RecNo();
        QVERIFY(last > 3);
        // A click on column 1 of the first row moves to record 1 and focuses the grid, without
        // touching the mark column.
        ClickCell(form->dbgrdBQCalcHistory, 0, 1);
        QCOMPARE(history->RecNo(), 1);
        QWidget* view = form->dbgrdBQCalcHistory->View();
        view->setFocus();
        Settle();
        for (int i = 0; i < card.size(); ++i) {
            // The first key goes with Alt to the grid view to open the search. The later keys go
            // to whichever widget has the focus after that, which is the search editor.
            QWidget* target = i == 0 ? view : QApplication::focusWidget();
            QVERIFY(target);
            const QChar ch = card.at(i);
            const Qt::KeyboardModifiers modifiers = i == 0 ? Qt::AltModifier : Qt::NoModifier;
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key(ch.unicode()), QString(ch), modifiers);
            QTest::sendKeyEvent(QTest::Release, target, Qt::Key(ch.unicode()), QString(ch), modifiers);
            QCoreApplication::processEvents();
        }
        QCOMPARE(history->FieldByName(QStringLiteral("CARD_NUM"))->AsString(), card);
        QCOMPARE(history->RecNo(), last);
        // Enter closes the search and gives the grid the focus back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Settle();
        // Waits until the focus comes back to the grid, since it may arrive after queued events.
        QTRY_VERIFY(view->hasFocus());
    }

    void cancelCheckedCorrections_data()
    {
        QTest::addColumn<int>("filter");
        QTest::newRow("uncancelled shown") << 0;
        QTest::newRow("all shown") << 2;
    }

    void cancelCheckedCorrections()
    {
        QFETCH(int, filter);
        dbtest::Reader reader(Folder());
        TfmBQMain* form = Open();
        QVERIFY(form);
        Choose(form->cbBQHistoryFilter, filter);
        TOraQuery* history = form->oqBQCalcHistory;
        const QVariant session = Field(form->OraQuery1, "SESSION_ID");
        const QMap<qint64, bool> before = Corrections(reader, session);
        // The second and the fourth row.
        QList<qint64> chosen;
        // Grid rows are counted from 0 and RecNo from 1, so rows 1 and 3 are records 2 and 4. Each
        // ID is read before its mark is clicked.
        for (int row : {1, 3}) {
            history->SetRecNo(row + 1);
            chosen << Field(history, "CALC_HISTORY_ID").toLongLong();
            ClickCell(form->dbgrdBQCalcHistory, row, 0);
        }
        // Leaves the current record on an unmarked row, record 3. Cancelling must go by the marks,
        // not by the current row.
        history->SetRecNo(3);
        const QVariant current = Field(history, "CALC_HISTORY_ID");
        TBoxes boxes;
        QVERIFY(ClickAction(form, form->tbtnCancelCalcHistory));
        QCOMPARE(boxes.New().size(), 1); // the question only

        // Only the two chosen corrections may change, and both must become cancelled.
        QMap<qint64, bool> expected = before;
        for (qint64 id : chosen)
            expected[id] = true;
        QCOMPARE(Corrections(reader, session), expected);
        QVERIFY(!form->Session()->InTransaction());
        // Refreshed: no marks, the cancelled rows shown as the filter says.
        QVERIFY(!Marks(history).contains(QLatin1Char('+')));
        const bool shown = history->Locate(QStringLiteral("CALC_HISTORY_ID"), chosen.first());
        // Under filter 0 a cancelled correction drops out of the refreshed rows. Under filter 2 it
        // stays and shows who cancelled it and when.
        QCOMPARE(shown, filter == 2);
        if (filter == 2) {
            QCOMPARE(Field(history, "IS_CANCELED").toInt(), 1);
            QVERIFY(!Field(history, "ONCE_CANCEL_DATE").isNull());
            QCOMPARE(Field(history, "F_I_O").toString(), QStringLiteral("Администратор"));
        }
        Q_UNUSED(current);
    }

    void cancelWalksOnlyTheShownRows()
    {
        dbtest::Reader reader(Folder());
        TfmBQMain* form = Open();
        QVERIFY(form);
        TOraQuery* history = form->oqBQCalcHistory;
        // Every uncancelled correction marked, then only the cancelled ones
        // shown: the marked rows are hidden, so none is walked.
        QVERIFY(ClickAction(form, form->tbtnCheckAll));
        const QString before = reader.DumpCorrections();
        Choose(form->cbBQHistoryFilter, 1);
        QVERIFY(history->RecordCount() > 0);
        QVERIFY(!Marks(history).contains(QLatin1Char('+')));
        TBoxes boxes;
        QVERIFY(ClickAction(form, form->tbtnCancelCalcHistory));
        const QList<TRecordedBox> shown = boxes.New();
        // The confirmation question comes first, then the error about no checked rows.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(1).text, QStringLiteral("Нет выделенных записей!"));
        QCOMPARE(reader.DumpCorrections(), before);
        // Shown again, the marks are still there.
        Choose(form->cbBQHistoryFilter, 0);
        // Going back to filter 0 shows that the hidden rows kept their "+" marks through the
        // refilter.
        QVERIFY(!Marks(history).contains(QLatin1Char('-')));
    }

    void noCheckedRows()
    {
        dbtest::Reader reader(Folder());
        const QString before = reader.DumpCorrections();
        TfmBQMain* form = Open();
        QVERIFY(form);
        TBoxes boxes;
        // Nothing is marked, so the command must stop after the question with an error box and
        // write nothing.
        QVERIFY(ClickAction(form, form->tbtnCancelCalcHistory));
        const QList<TRecordedBox> shown = boxes.New();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(1).text, QStringLiteral("Нет выделенных записей!"));
        QCOMPARE(shown.at(1).caption, QStringLiteral("Ошибка"));
        QCOMPARE(shown.at(1).icon(), UINT(MB_ICONERROR));
        QCOMPARE(reader.DumpCorrections(), before);
        QVERIFY(!form->Session()->InTransaction());
    }

    // A failure in the middle: those cancelled before it stay (committed)
    // and the user is told which they are.
    void failureInTheMiddleOfCancelling()
    {
        dbtest::Reader reader(Folder());
        TfmBQMain* form = Open();
        QVERIFY(form);
        // Showing all corrections keeps records 1 and 3 in place while the other console cancels
        // one of them.
        Choose(form->cbBQHistoryFilter, 2);
        TOraQuery* history = form->oqBQCalcHistory;
        const QVariant session = Field(form->OraQuery1, "SESSION_ID");
        history->SetRecNo(1);
        const QVariant first = Field(history, "CALC_HISTORY_ID");
        const QString firstCard = Field(history, "CARD_NUM").toString();
        history->SetRecNo(3);
        const QVariant third = Field(history, "CALC_HISTORY_ID");
        // Another console cancels the third correction meanwhile.
        {
            // A second user's console on the same database cancels the third correction through
            // the stored procedure and commits. The console is released at the end of the block.
            TConsole other;
            QVERIFY2(other.Open(Folder(), QStringLiteral("petrova")), qPrintable(other.Database().ErrorText()));
            const QVariant card = reader.Value(
                QStringLiteral("SELECT card_num FROM bq_calc_history WHERE calc_history_id = ?"), {third});
            TOraStoredProc cancel;
            cancel.SetSession(other.Session());
            cancel.SetSQL({QStringLiteral("begin"),
                           QStringLiteral("  krz_for53xx.BQ_PACK.CANCEL_BQ_CALC_HISTORY(:P_CALC_HISTORY_ID, :P_CARD_NUMBER);"),
                           QStringLiteral("end;")});
            cancel.ParamByName(QStringLiteral("P_CALC_HISTORY_ID"))->SetAsLargeInt(third.toLongLong());
            cancel.ParamByName(QStringLiteral("P_CARD_NUMBER"))->SetValue(card);
            cancel.ExecProc();
            other.Session()->Commit();
        }
        // Marks grid rows 0 and 2, that is records 1 and 3. The first can be cancelled, and the
        // second was already cancelled by the other console.
        ClickCell(form->dbgrdBQCalcHistory, 0, 0);
        ClickCell(form->dbgrdBQCalcHistory, 2, 0);
        TBoxes boxes;
        QVERIFY(ClickAction(form, form->tbtnCancelCalcHistory));
        const QList<TRecordedBox> shown = boxes.New();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(1).caption, QStringLiteral("Ошибка"));
        QVERIFY2(shown.at(1).text.contains(QStringLiteral("Поправка уже отменена")), qPrintable(shown.at(1).text));
        // The error must report that one correction was cancelled before the failure, along with
        // the card of the first record.
        QVERIFY2(shown.at(1).text.contains(QStringLiteral("До ошибки отменено поправок: 1 (карты: ") + firstCard),
                 qPrintable(shown.at(1).text));
        // The first one stands, committed; the rows show it.
        QCOMPARE(reader.Value(QStringLiteral("SELECT is_canceled FROM bq_calc_history WHERE calc_history_id = ?"),
                              {first}).toInt(), 1);
        QVERIFY(!form->Session()->InTransaction());
        QVERIFY(history->Locate(QStringLiteral("CALC_HISTORY_ID"), first));
        QCOMPARE(Field(history, "IS_CANCELED").toInt(), 1);
        // Even after the failure the rows are refreshed, so no marks remain.
        QVERIFY(!Marks(history).contains(QLatin1Char('+')));
        Q_UNUSED(session);
    }

    void serviceNotAvailable()
    {
        TConsole sidorov;
        // This user's console opens normally, but the service's window refuses them.
        QVERIFY(sidorov.Open(Folder(), QStringLiteral("sidorov")));
        TBoxes boxes;
        // The window tells and closes itself once it has been shown.
        QVERIFY(!OpenMain(FHandshake, sidorov));
        const QList<TRecordedBox> shown = boxes.New();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QStringLiteral("Вельта КРЖ недоступна"));
        QCOMPARE(shown.first().caption, QStringLiteral("Ошибка"));
        QCOMPARE(shown.first().icon(), UINT(MB_ICONERROR));
    }

    void cancelledRowsInTheLegendColour()
    {
        TfmBQMain* form = Open();
        QVERIFY(form);
        Choose(form->cbBQSessionFilter, 2);
        // Moving to the first record selects session 1, so row 1, the cancelled session, is drawn
        // unselected.
        form->OraQuery1->First(); // session 1 selected; session 2 cancelled
        Settle();
        TDataGridView* view = form->dbgrdBQSession->View();
        const QImage image = view->viewport()->grab().toImage();
        auto colour = [&](int row) {
            const QRect r = view->visualRect(view->model()->index(row, 1));
            // Samples a pixel 3 px in from the top right of the cell in column 1, away from where
            // its text is drawn.
            return image.pixelColor(r.topLeft() + QPoint(r.width() - 3, 3)).rgb();
        };
        const QRgb legend = ColorToQColor(form->shCancel->Brush()->Color()).rgb();
        QCOMPARE(colour(1), legend);
        QVERIFY(colour(2) != legend);
        // The selected row is drawn in the selection colours, not the legend colour.
        QVERIFY(colour(0) != legend); // selected: the selection colours
    }

    void splitterKeepsFiftyPixels()
    {
        TfmBQMain* form = Open();
        QVERIFY(form);
        QWidget* splitter = form->Splitter1->AsWidget();
        // The grip lies 2 px into the splitter, at half its height. The first drag of 300 px left
        // would leave 331 − 300 = 31, which is below 50.
        const QPoint grip(2, splitter->height() / 2);
        QTest::mousePress(splitter, Qt::LeftButton, {}, grip);
        QTest::mouseMove(splitter, grip - QPoint(300, 0));
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, grip - QPoint(300, 0));
        Settle();
        QVERIFY2(form->gbBQSession->Width() >= 50, qPrintable(QString::number(form->gbBQSession->Width())));
        QTest::mousePress(splitter, Qt::LeftButton, {}, grip);
        QTest::mouseMove(splitter, grip - QPoint(200, 0));
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, grip - QPoint(200, 0));
        Settle();
        // 131 is 331 − 200. The second drag starts from the same grip, so this holds only if the
        // first drag left the width at 331.
        QCOMPARE(form->gbBQSession->Width(), 131);
    }

    // Two consoles on one database: one calculates while the other has its
    // window open; the other refreshes and sees the session; both cancel it,
    // one succeeds, the other is refused and nothing is half-written.
    void twoConsolesOnOneDatabase()
    {
        dbtest::Reader reader(Folder());
        TfmBQMain* first = Open();
        QVERIFY(first);
        TConsole other;
        QVERIFY(other.Open(Folder(), QStringLiteral("petrova")));
        QPointer<QWidget> secondWindow;
        TfmBQMain* second = OpenMain(FHandshake, other);
        QVERIFY(second);
        secondWindow = second->AsWidget();
        QVERIFY(second->Session() != first->Session());
        Choose(first->cbBQSessionFilter, 2);
        Choose(second->cbBQSessionFilter, 2);
        const int shownBefore = second->OraQuery1->RecordCount();

        QVERIFY(ClickAction(first, first->tbtnCalcValue));
        const int newest = reader.Value(QStringLiteral("SELECT MAX(session_id) FROM bq_session")).toInt();
        QCOMPARE(Field(first->OraQuery1, "SESSION_ID").toInt(), newest);
        // The second window does not see the new session until it refreshes.
        QCOMPARE(second->OraQuery1->RecordCount(), shownBefore);

        // The navigator's refresh in the second window.
        QTest::mouseClick(second->dbnBQSession->Button(TNavigateBtn::nbRefresh), Qt::LeftButton);
        Settle();
        QCOMPARE(second->OraQuery1->RecordCount(), shownBefore + 1);
        QVERIFY(second->OraQuery1->Locate(QStringLiteral("SESSION_ID"), newest));
        Settle();
        second->ActionList1->UpdateActions();
        QVERIFY(second->acCancelSession->Enabled());

        QVERIFY(ClickAction(first, first->tbtnCancelSession));
        QVERIFY(!reader.Value(QStringLiteral("SELECT cancel_date FROM bq_session WHERE session_id = ?"), {newest})
                     .isNull());
        QCOMPARE(reader.Value(QStringLiteral("SELECT cancel_user_name FROM bq_session WHERE session_id = ?"), {newest})
                     .toString(),
                 QStringLiteral("Администратор"));
        // A snapshot after the first cancel, against which the refused second cancel must change
        // nothing.
        const QString afterFirst = reader.DumpCorrections();

        TBoxes boxes;
        QVERIFY(ClickAction(second, second->tbtnCancelSession));
        const QList<TRecordedBox> shown = boxes.New();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(1).icon(), UINT(MB_ICONERROR));
        // The second console's cancel is refused, with an error after the question. Nothing is
        // written and no transaction is left open.
        QVERIFY2(shown.at(1).text.contains(QStringLiteral("Сессия уже отменена")), qPrintable(shown.at(1).text));
        QVERIFY(!second->Session()->InTransaction());
        QCOMPARE(reader.DumpCorrections(), afterFirst);

        second->Close();
        Settle();
        QVERIFY(!secondWindow);
    }

    void englishMode()
    {
        // Switches to English for the windows made in this test. The destructor switches back to
        // "ru" when the test ends.
        TLanguage english("en");
        QVERIFY(english.Ok());
        TfmBQMain* form = Open();
        QVERIFY(form);
        // No caption, hint, list item or grid title may still be Russian.
        QCOMPARE(RussianTexts(form), QStringList());
        // The caption is the service's name, set by the service, not translated.
        QCOMPARE(form->Caption(), QStringLiteral("Вельта (КРЖ)"));
        QCOMPARE(form->gbBQSession->Caption(), QStringLiteral("Sessions"));
        QCOMPARE(form->acCheckAll->Caption(), QStringLiteral("Check all"));
        QCOMPARE(form->dbgrdBQSession->Columns(1)->GroupName(), QStringLiteral("Calculation"));
        QCOMPARE(form->dbnBQSession->Button(TNavigateBtn::nbFirst)->toolTip(), QStringLiteral("First record"));
        TBoxes boxes;
        // With nothing marked, both the question and the error box must come out in English.
        QVERIFY(ClickAction(form, form->tbtnCancelCalcHistory));
        const QList<TRecordedBox> shown = boxes.New();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).caption, QStringLiteral("Confirmation"));
        QCOMPARE(shown.at(0).text, QStringLiteral("Cancel the corrections?"));
        QCOMPARE(shown.at(1).caption, QStringLiteral("Error"));
        QCOMPARE(shown.at(1).text, QStringLiteral("No records are checked!"));
    }
};

QTEST_MAIN(TestBQMain)
#include "test_bq_main.moc"
