// The sort, find and filter dialogs of GridDesk.dll, called through the
// module's bridge as the record commands call them and worked through the
// answering service; their effect is checked on a real query over a real
// SQLite file. Values that look like SQL stay data.
#include <QtTest>

#include "GridDeskFixture.h"
#include "phrasebank/PhraseBank.h"

// Each test function, and each data row of a data-driven one, runs with its own cards fixture:
// init builds it and cleanup drops it.
class TestGridDeskDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<TCardsFixture> FCards;

private slots:
    void initTestCase()
    {
        // Answering is switched on before the library is loaded, so any dialog the library shows
        // goes to the handler that WithDialogs sets instead of waiting for a user.
        TModalAnswering::Enable(true);
        // The host folder is taken from the ZEL_BIN_DIR environment variable and set before
        // LoadLib, which loads the library from that folder.
        SetHostExecutableFolder(qEnvironmentVariable("ZEL_BIN_DIR"));
        LoadLib(); // the real library, from the host folder
    }
    void init()
    {
        // A fresh fixture means new SQLite files in a new temporary folder, so a sort, find
        // position or filter from one row cannot reach the next. Clearing the record makes
        // BoxTexts report only the boxes this test shows.
        FCards = std::make_unique<TCardsFixture>();
        TModalAnswering::ClearRecorded();
    }
    void cleanup()
    {
        // The fixture drops its session before its folder is removed. DoneComLanguages follows
        // every test, so the English texts chosen in sortDialogSpeaksEnglish do not carry over.
        FCards.reset();
        DoneComLanguages();
    }

    // --- sort -----------------------------------------------------------
    void sortOrderGoesIntoTheMacro_data()
    {
        // A step is a display label from the fields list, optionally followed by " desc"; the
        // label is the text before the first space.
        QTest::addColumn<QStringList>("steps"); // "label" or "label desc"
        QTest::addColumn<QString>("field");
        QTest::addColumn<QList<int>>("ids");
        // Traced amounts: 300 (6), 250.5 (2), 120 (7) and 120 (8) with the tie broken by ID, 99
        // (3), 10 (1), 5 (5), then NULL (4) last in descending order.
        QTest::newRow("amount descending, then id")
            << QStringList { "Сумма desc", "ID" } << "AMOUNT DESC, ID" << QList<int> { 6, 2, 7, 8, 3, 1, 5, 4 };
        // Binary order puts '1' before upper case, '[' after it and lower case last: "100% бонус"
        // 3, Alpha 1, Beta 8, DROP 6, O'Brien 2, "[x] (y)" 4, alpha_2 7, "x') OR" 5.
        QTest::newRow("owner ascending") << QStringList { "Владелец" } << "NAME"
                                         << QList<int> { 3, 1, 8, 6, 2, 4, 7, 5 };
        // With no steps the FIELD macro ends up empty and inactive, so the final SQL has no ORDER
        // BY.
        QTest::newRow("no order") << QStringList() << "" << QList<int> { 1, 2, 3, 4, 5, 6, 7, 8 };
    }
    void sortOrderGoesIntoTheMacro()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, field);
        QFETCH(QList<int>, ids);
        auto query = FCards->Cards();
        QStringList offered;
        WithDialogs([&](TCustomForm* dialog) {
            // The fields list is read before anything is clicked, to check which fields the dialog
            // offers.
            auto* fields = Child<QListWidget>(dialog, "lbFields");
            for (int i = 0; i < fields->count(); ++i)
                offered << fields->item(i)->text();
            // Without clearing, the ID already in the order would stay in front of the chosen
            // steps.
            Click(dialog, "btnClear"); // the current order ("ID") is shown first
            for (const QString& step : steps) {
                const QString label = step.section(u' ', 0, 0);
                fields->setCurrentItem(fields->findItems(label, Qt::MatchExactly).value(0));
                // Index 1 of the direction box is descending and index 0 ascending.
                Child<QComboBox>(dialog, "cbDirection")->setCurrentIndex(step.endsWith("desc") ? 1 : 0);
                Click(dialog, "btnAdd");
            }
            Click(dialog, "btnOk");
            // The OK button closes the dialog itself, so the handler's result is mrNone.
            return int(mrNone);
        }, [&] { CallSortDBGrid(query.get(), QStringLiteral("Карты")); });

        // The check column is no sort field (its tag says so).
        QCOMPARE(offered, QStringList({ "ID", "Номер карты", "Владелец", "Сумма", "Создана" }));
        // Only the field list goes into FIELD; the ORDER macro keeps "ORDER BY" whatever was
        // chosen.
        QCOMPARE(query->MacroByName("FIELD")->Value(), field);
        QCOMPARE(query->MacroByName("FIELD")->Active(), !field.isEmpty());
        QCOMPARE(query->MacroByName("ORDER")->Value(), QStringLiteral("ORDER BY"));
        QVERIFY(query->Active());
        if (field.isEmpty())
            QVERIFY(!query->FinalSQL().contains("ORDER BY"));
        // (NULL counts as the smallest value; names in binary order.) The
        // order survives a refresh.
        QCOMPARE(TCardsFixture::Ids(query.get()), ids);
        // Refresh runs the query again from its macros, so the same order must come back.
        query->Refresh();
        QCOMPARE(TCardsFixture::Ids(query.get()), ids);
    }

    void sortDialogReopensWithTheOrderAndCancelChangesNothing()
    {
        auto query = FCards->Cards();
        // The order is set before the dialog opens, so the dialog has to read the two-key text
        // back into its list.
        query->MacroByName("FIELD")->SetValue(QStringLiteral("NAME DESC, ID"));
        QStringList shown;
        WithDialogs([&](TCustomForm* dialog) {
            auto* order = Child<QListWidget>(dialog, "lbOrder");
            for (int i = 0; i < order->count(); ++i)
                shown << order->item(i)->text();
            // Cancel must leave the FIELD text exactly as it was set.
            return int(mrCancel);
        }, [&] { CallSortDBGrid(query.get(), QString()); });
        QCOMPARE(shown, QStringList({ "Владелец (По убыванию)", "ID (По возрастанию)" }));
        QCOMPARE(query->MacroByName("FIELD")->Value(), QStringLiteral("NAME DESC, ID"));
    }

    void sortDialogSpeaksEnglish()
    {
        // InitComLanguages(9) switches the library's texts to English; the caption joins a
        // translated prefix and the title passed in.
        QVERIFY(InitComLanguages(9));
        auto query = FCards->Cards();
        QString caption, button;
        WithDialogs([&](TCustomForm* dialog) {
            caption = dialog->Caption();
            button = Child<QPushButton>(dialog, "btnOk")->text();
            return int(mrCancel);
        }, [&] { CallSortDBGrid(query.get(), QStringLiteral("Cards")); });
        QCOMPARE(caption, QStringLiteral("Sorting: Cards"));
        QCOMPARE(button, QStringLiteral("Sort"));
    }

    // --- find -----------------------------------------------------------
    void findMovesToTheRow_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<int>("startRecNo");
        // A foundId of 0 means the search finds nothing and the current row stays at startId.
        QTest::addColumn<int>("foundId");  // 0: not found (stays)
        // The expected box text; empty means no box is shown.
        QTest::addColumn<QString>("box");
        QTest::newRow("part, any case") << "Владелец" << "BRIEN" << false << false << "Вперед" << 1 << 2 << "";
        QTest::newRow("part, case kept: not found") << "Владелец" << "BRIEN" << false << true << "Вперед" << 1 << 0
                                                    << "Значение не найдено";
        QTest::newRow("whole value with a percent sign") << "Владелец" << "100% бонус" << true << false << "Вперед"
                                                         << 1 << 3 << "";
        // No name contains "'; DROP", so even a search from the start finds nothing.
        QTest::newRow("SQL in the text is data") << "Владелец" << "'; DROP" << false << false << "С начала" << 8
                                                 << 0 << "Значение не найдено";
        QTest::newRow("quote and bracket") << "Владелец" << "x') OR (1=1" << true << false << "С начала" << 8 << 5
                                           << "";
        // Going backward from row 8 (Beta), the first earlier row containing "alpha" in any case
        // is 7 (alpha_2).
        QTest::newRow("backward") << "Владелец" << "alpha" << false << false << "Назад" << 8 << 7 << "";
        // Row 1 (Alpha) matches but is the current row, so the forward search goes on and stops at
        // 7.
        QTest::newRow("forward skips the current row") << "Владелец" << "alpha" << false << false << "Вперед" << 1
                                                       << 7 << "";
        QTest::newRow("number, whole") << "Сумма" << "120" << true << false << "Вперед" << 1 << 7 << "";
        QTest::newRow("number that is none") << "Сумма" << "abc" << true << false << "Вперед" << 1 << 0
                                             << "Значение не подходит к типу поля: \"abc\"";
        // Two spaces count as no text and are refused.
        QTest::newRow("empty text") << "Владелец" << "  " << false << false << "Вперед" << 1 << 0
                                    << "Введите значение для поиска";
    }
    void findMovesToTheRow()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, whole);
        QFETCH(bool, matchCase);
        QFETCH(QString, direction);
        QFETCH(int, startRecNo);
        QFETCH(int, foundId);
        QFETCH(QString, box);
        auto query = FCards->Cards();
        // The rows are ordered by ID, so record number n holds the row whose ID is n.
        query->SetRecNo(startRecNo);
        const int startId = query->FieldByName("ID")->AsInteger();
        // The field index is passed by reference; the dialog writes back the index of the field
        // chosen, which is checked below.
        int fieldIndex = query->FieldByName("ID")->Index();
        WithDialogs([&](TCustomForm* dialog) {
            Choose(dialog, "cbField", field);
            Type(dialog, "edText", text);
            Child<QAbstractButton>(dialog, whole ? "rbWhole" : "rbPartial")->setChecked(true);
            Child<QAbstractButton>(dialog, "chkCase")->setChecked(matchCase);
            Choose(dialog, "cbDirection", direction);
            Click(dialog, "btnOk");
            return int(mrNone); // a refusal leaves the dialog open: it is cancelled
        }, [&] { CallFindByDBGrid(query.get(), QStringLiteral("Карты"), fieldIndex); });
        QCOMPARE(query->FieldByName("ID")->AsInteger(), foundId ? foundId : startId);
        QCOMPARE(BoxTexts(), box.isEmpty() ? QStringList() : QStringList { box });
        QCOMPARE(fieldIndex, query->FieldByName(field == "Сумма" ? "AMOUNT" : "NAME")->Index());
        // Finding only moves the cursor: all eight rows are still there.
        QCOMPARE(TCardsFixture::Ids(query.get()).size(), 8);
    }

    void findNextGoesOnFromTheRowFound()
    {
        auto query = FCards->Cards();
        int fieldIndex = query->FieldByName("NAME")->Index();
        QList<int> visited;
        WithDialogs([&](TCustomForm* dialog) {
            // Matching is partial and ignores case by default: row 6 matches only through the
            // capital A in "TABLE" and "CARDS".
            Type(dialog, "edText", "a");
            Choose(dialog, "cbDirection", "С начала");
            for (int i = 0; i < 3; ++i) {
                // Each Find next starts after the row found last: 1, then 6, then 7, skipping the
                // rows with no "a" in any case.
                Click(dialog, "btnFindNext");
                visited << query->FieldByName("ID")->AsInteger();
            }
            return int(mrCancel);
        }, [&] { CallFindByDBGrid(query.get(), QString(), fieldIndex); });
        QCOMPARE(visited, QList<int>({ 1, 6, 7 }));
    }

    // --- filter ---------------------------------------------------------
    void filterKeepsValuesAsData_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("value2");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("equals with a quote") << "Владелец" << "равно" << "O'Brien" << "" << QList<int> { 2 };
        // Percent and underscore are taken as plain characters, not as LIKE wildcards; otherwise
        // "%" would match every row.
        QTest::newRow("contains a percent sign") << "Владелец" << "содержит" << "%" << "" << QList<int> { 3 };
        QTest::newRow("contains an underscore") << "Владелец" << "содержит" << "_" << "" << QList<int> { 7 };
        QTest::newRow("starts with a bracket") << "Владелец" << "начинается с" << "[x]" << "" << QList<int> { 4 };
        // No name equals this text, so the filter keeps no rows.
        QTest::newRow("injection attempt") << "Владелец" << "равно" << "x' OR '1'='1" << "" << QList<int>();
        QTest::newRow("quote, bracket, OR") << "Владелец" << "равно" << "x') OR (1=1" << "" << QList<int> { 5 };
        QTest::newRow("SQL words and a semicolon") << "Владелец" << "равно" << "DROP TABLE CARDS; --" << ""
                                                   << QList<int> { 6 };
        // The comma is the decimal separator; amounts above 119.5 are 250.5, 300 and both 120s.
        QTest::newRow("greater") << "Сумма" << "больше" << "119,5" << "" << QList<int> { 2, 6, 7, 8 };
        // Both ends count: 10 and 120 are kept, while 5 and the NULL amount are not.
        QTest::newRow("between") << "Сумма" << "между" << "10" << "120" << QList<int> { 1, 3, 7, 8 };
        QTest::newRow("is empty") << "Сумма" << "пусто" << "" << "" << QList<int> { 4 };
        // Equality on a date covers the whole day: row 2 was created at 11:00 on that day.
        QTest::newRow("date: the whole day") << "Создана" << "равно" << "06.01.2024" << "" << QList<int> { 2 };
        // Row 3 (1 February, 09:00) is not before the start of that day, and the NULL date of row
        // 5 is not kept.
        QTest::newRow("date: less") << "Создана" << "меньше" << "01.02.2024" << "" << QList<int> { 1, 2 };
    }
    void filterKeepsValuesAsData()
    {
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(QString, value2);
        QFETCH(QList<int>, ids);
        auto query = FCards->Cards();
        // The call sets state to 1 when a filter is on and to 0 once it is cleared.
        int state = 0;
        WithDialogs([&](TCustomForm* dialog) {
            Choose(dialog, "cbField", field);
            Choose(dialog, "cbOperator", op);
            if (!value.isEmpty())
                Type(dialog, "edValue", value);
            if (!value2.isEmpty())
                Type(dialog, "edValue2", value2);
            Click(dialog, "btnOk"); // the condition typed counts without "add"
            return int(mrNone);
        }, [&] { CallFilterByDBGrid(state, query.get(), QStringLiteral("Карты")); });
        QCOMPARE(BoxTexts(), QStringList());
        QCOMPARE(state, 1);
        QCOMPARE(TCardsFixture::Ids(query.get()), ids);
        // That text is the filter left after clearing, so a filter that was applied must differ
        // from it.
        QVERIFY(query->FilterSQL() != QLatin1String("((1=1)aNd(1=1))"));
        // Nothing happened to the table: a connection of our own sees all rows.
        TCheckConnection check(FCards->Schema());
        QCOMPARE(check.Scalar("select count(*) from CARDS").toInt(), 8);
    }

    void conditionsJoinAndClear()
    {
        auto query = FCards->Cards();
        int state = 0;
        int added = 0;
        WithDialogs([&](TCustomForm* dialog) {
            Choose(dialog, "cbField", "Сумма");
            Choose(dialog, "cbOperator", "меньше");
            Type(dialog, "edValue", "10");
            Click(dialog, "btnAdd");
            // The join is chosen before the second condition is added, so "ИЛИ" links it to the
            // first: amount below 10 gives 5 and card 7008 gives 8.
            Choose(dialog, "cbJoin", "ИЛИ");
            Choose(dialog, "cbField", "Номер карты");
            Choose(dialog, "cbOperator", "равно");
            Type(dialog, "edValue", "7008");
            Click(dialog, "btnAdd");
            added = Child<QListWidget>(dialog, "lbConditions")->count();
            Click(dialog, "btnOk");
            return int(mrNone);
        }, [&] { CallFilterByDBGrid(state, query.get(), QString()); });
        QCOMPARE(added, 2);
        QCOMPARE(state, 1);
        QCOMPARE(TCardsFixture::Ids(query.get()), QList<int>({ 5, 8 }));

        // The dialog shows the conditions again; clearing restores the unfiltered text.
        int listed = 0;
        WithDialogs([&](TCustomForm* dialog) {
            listed = Child<QListWidget>(dialog, "lbConditions")->count();
            // Clearing and then pressing OK removes the filter: state becomes 0 and the filter
            // text falls back to the empty form.
            Click(dialog, "btnClear");
            Click(dialog, "btnOk");
            return int(mrNone);
        }, [&] { CallFilterByDBGrid(state, query.get(), QString()); });
        QCOMPARE(listed, 2);
        QCOMPARE(state, 0);
        QCOMPARE(query->FilterSQL(), QStringLiteral("((1=1)aNd(1=1))"));
        QCOMPARE(TCardsFixture::Ids(query.get()).size(), 8);
    }

    void badValuesAreRefusedInTheDialog_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("box");
        QTest::newRow("empty value") << "Владелец" << "равно" << "" << "Введите значение: Владелец";
        QTest::newRow("not a number") << "Сумма" << "больше" << "12abc" << "Значение не является числом: Сумма";
        // SQL typed into a number field is refused as a number, not passed on.
        QTest::newRow("SQL for a number") << "Сумма" << "равно" << "1 OR 1=1" << "Значение не является числом: Сумма";
        QTest::newRow("not a date") << "Создана" << "больше" << "2024-13-45"
                                    << "Значение не является датой (дд.мм.гггг): Создана";
    }
    void badValuesAreRefusedInTheDialog()
    {
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(QString, box);
        auto query = FCards->Cards();
        // State starts at 1 to show that a cancelled dialog leaves it unchanged.
        int state = 1;
        WithDialogs([&](TCustomForm* dialog) {
            Choose(dialog, "cbField", field);
            Choose(dialog, "cbOperator", op);
            Type(dialog, "edValue", value);
            // Adding checks the value; the refusal shows a box and keeps the dialog open.
            Click(dialog, "btnAdd");
            return int(mrNone); // still open after the refusal: cancelled
        }, [&] { CallFilterByDBGrid(state, query.get(), QString()); });
        QCOMPARE(BoxTexts(), QStringList { box });
        QCOMPARE(state, 1);
        // An empty FilterSQL means no filter reached the query.
        QCOMPARE(query->FilterSQL(), QString());
        QCOMPARE(TCardsFixture::Ids(query.get()).size(), 8);
    }

    // Look at the dialogs: each one grabbed to a PNG beside the test's files.
    void dialogsCanBeLookedAt()
    {
        auto query = FCards->Cards();
        // Shots go to the folder in ZEL_GRIDDESK_SHOTS, or else to the fixture's temporary folder.
        const QString folder = qEnvironmentVariable("ZEL_GRIDDESK_SHOTS", FCards->Folder());
        QStringList saved;
        WithDialogs([&](TCustomForm* dialog) {
            // Only the filter dialog is filled in, so that its shot shows a condition in the list.
            if (dialog->Name() == QLatin1String("GridDeskFilterDialog")) {
                Choose(dialog, "cbField", "Сумма");
                Choose(dialog, "cbOperator", "между");
                Type(dialog, "edValue", "10");
                Type(dialog, "edValue2", "120");
                Click(dialog, "btnAdd");
            }
            const QString file = folder + u'/' + dialog->Name() + QStringLiteral(".png");
            // A file that fails to save is not counted, so the check below fails.
            if (dialog->AsWidget()->grab().save(file))
                saved << file;
            return int(mrCancel);
        }, [&] {
            // Locals, because the find and filter calls take these by reference.
            int index = 0, state = 0;
            CallSortDBGrid(query.get(), QStringLiteral("Карты"));
            CallFindByDBGrid(query.get(), QStringLiteral("Карты"), index);
            CallFilterByDBGrid(state, query.get(), QStringLiteral("Карты"));
        });
        // The sort, find and filter dialogs each shown once, each saved once.
        QCOMPARE(saved.size(), 3);
    }
};

// QTEST_MAIN creates the application and runs every private slot in order, with init and cleanup
// around each test.
QTEST_MAIN(TestGridDeskDialogs)
#include "test_griddesk_dialogs.moc"
