// The quick search of one grid: Alt with a letter or digit on the focused
// grid opens the panel holding it, typing moves the data set to the first
// matching record (selected column or SearchField), Enter, Escape and
// leaving close the panel and give the focus back, and the failures give
// their messages. Grids are the real data grids over a card database file.
#include <QtTest>

#include "Components/QSearch/uQSearch.h"
#include "Components/sources/uZELSourcesComponent.h"
#include "QSearchFixture.h"
#include "platform/vcl/ExtCtrls.h"

// Needed so that QTest::addColumn<TGridKind> and QFETCH can store and read the grid kind in data
// rows.
Q_DECLARE_METATYPE(TGridKind)

namespace {

// A grid of another kind: published DataSource, no columns of its own.
class TPlainGrid : public TQtControl<QWidget, TCustomGrid> {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource MEMBER Source)
public:
    // A grid with no columns. The search can only use SearchField here, even when the selected
    // column is asked for.
    explicit TPlainGrid(TComponent* AOwner)
        : TQtControl<QWidget, TCustomGrid>(AOwner)
    {
        // Strong focus lets SetFocus and key events reach this widget, so AltKey on it can open
        // the panel.
        setFocusPolicy(Qt::StrongFocus);
    }
    // Published as DataSource by the property above. The test points it at the form's source, and
    // the search then moves that data set.
    TDataSource* Source = nullptr;
};

TLabel* PanelLabel(TQSearch* search)
{
    // Null until the panel is first made. A made panel may be hidden, which PanelOpen tells apart.
    return search->Panel() ? search->Panel()->findChild<TLabel*>() : nullptr;
}

void AltAlone(QWidget* widget)
{
    // Alt is pressed and released with no character and no modifier flag, the same as tapping Alt
    // alone.
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_Alt, QString(), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_Alt, QString(), Qt::NoModifier);
}

bool PanelOpen(TQSearch* search)
{
    // A panel that was made and then closed still exists but is hidden, so both conditions are
    // needed.
    return search->Panel() && search->Panel()->isVisible();
}

} // namespace

// Every test builds its own database, form and search, so nothing passes from one test to the
// next.
class TestQSearch : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Message boxes are recorded, and the tests read them through Recorded().
        TModalAnswering::Enable();
        TModalAnswering::ClearRecorded();
        TModalAnswering::ClearAnswers();
    }

    void altCharacterOpensThePanel_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        // Latin letters and digits open the panel.
        QTest::newRow("Alt+A") << "A" << true;
        QTest::newRow("Alt+z") << "z" << true;
        QTest::newRow("Alt+7") << "7" << true;
        QTest::newRow("Alt+Б (193)") << "Б" << true;
        QTest::newRow("Alt+я (255)") << "я" << true;
        // These Cyrillic capitals do not open the panel, unlike the Cyrillic letters in the rows
        // above.
        QTest::newRow("Alt+А (192)") << "А" << false;
        QTest::newRow("Alt+Ё (168)") << "Ё" << false;
        // Punctuation never opens it.
        QTest::newRow("Alt+!") << "!" << false;
        QTest::newRow("Alt+~") << "~" << false;
    }
    void altCharacterOpensThePanel()
    {
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Standard);
        auto* search = new TQSearch(f.form);
        search->SetGrid(f.grid);
        f.Show();
        // Only the first character is sent, with Alt held, to the focused grid.
        AltKey(f.gridWidget, typed.at(0));
        QCOMPARE(PanelOpen(search), opens);
        QCOMPARE(search->PanelShown(), opens);
        if (opens) {
            // The opening character becomes the edit's text, with the caret after it.
            QCOMPARE(search->Edit()->Text(), typed);
            QCOMPARE(search->Edit()->SelStart(), 1);
            QVERIFY(search->Edit()->Focused());
        } else {
            // When no panel opens, the focus stays on the grid.
            QVERIFY(f.grid->Focused());
        }
        // In every row of this test, the current record stays on the first card.
        QCOMPARE(f.Card(), QStringLiteral("70000001"));
    }

    void altAloneIsKeptFromTheGrid()
    {
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Rich);
        QList<WORD> downs;
        f.grid->OnKeyDown = TKeyEvent::FromCallable(nullptr, [&](QObject*, WORD& key, TShiftState) { downs.append(key); });
        f.Show();
        AltAlone(f.gridWidget);
        // Before a search is attached, Alt alone reaches the grid's OnKeyDown as VK_MENU.
        QCOMPARE(downs, QList<WORD> { VK_MENU });
        downs.clear();

        auto* search = new TQSearch(f.form);
        search->SetGrid(f.grid);
        AltAlone(f.gridWidget);
        // Once the search is attached to the grid, Alt alone no longer reaches OnKeyDown and opens
        // nothing.
        QVERIFY(downs.isEmpty());
        QVERIFY(!search->Panel());
        QVERIFY(f.grid->Focused());
        // Other keys still reach the grid.
        QTest::keyClick(f.gridWidget, Qt::Key_Down);
        // Keys other than Alt still pass through to the grid and move the record.
        QCOMPARE(downs, QList<WORD> { VK_DOWN });
        QCOMPARE(f.Card(), QStringLiteral("70000002"));
    }

    void typingMovesToTheFirstMatch_data()
    {
        QTest::addColumn<TGridKind>("kind");
        // 0 selects the card-number column and 1 the holder column. The search uses the column
        // selected when the form is shown.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("card");
        QTest::newRow("standard, card prefix") << TGridKind::Standard << 0 << "7000015" << "70000150";
        QTest::newRow("standard, whole card") << TGridKind::Standard << 0 << "70000015" << "70000015";
        // Matching ignores case. Cyrillic lowercase finds a holder whose stored text may differ in
        // case.
        QTest::newRow("standard, holder lower case") << TGridKind::Standard << 1 << "ива" << "70000003";
        QTest::newRow("standard, holder longer") << TGridKind::Standard << 1 << "ИВАНОВ" << "70000006";
        QTest::newRow("rich, Latin ignoring case") << TGridKind::Rich << 1 << "SMI" << "70000002";
        QTest::newRow("rich, Latin longer") << TGridKind::Rich << 1 << "smir" << "70000005";
        QTest::newRow("rich, card prefix") << TGridKind::Rich << 0 << "700002" << "70000200";
        // With no match, the data set stays on the first record.
        QTest::newRow("rich, no match stays") << TGridKind::Rich << 1 << "Zz" << "70000001";
    }
    void typingMovesToTheFirstMatch()
    {
        QFETCH(TGridKind, kind);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, card);
        TCardsDatabase db;
        TCardsForm f(db, kind);
        auto* search = new TQSearch(f.form);
        search->SetGrid(f.grid);
        f.Show(column);
        // The first character opens the panel through Alt. The rest is typed into the edit, and
        // the search runs again on each change.
        AltKey(f.gridWidget, typed.at(0));
        QVERIFY(PanelOpen(search));
        TypeText(search->Edit(), typed.mid(1));
        QCOMPARE(search->Edit()->Text(), typed);
        QCOMPARE(f.Card(), card);
        // The grid shows the record found.
        QCOMPARE(f.grid->Model()->CurrentRow(), f.query->RecNo() - 1);
    }

    void searchFieldWhenTheColumnIsNotUsed_data()
    {
        QTest::addColumn<bool>("plainGrid");
        QTest::addColumn<bool>("useSelectedColumn");
        QTest::addColumn<bool>("usedAfterwards");
        QTest::newRow("data grid, column not used") << false << false << false;
        // On a grid without columns, asking for the selected column is ignored. UseSelectedColumn
        // still reads false afterwards.
        QTest::newRow("other grid, column asked for") << true << true << false;
    }
    void searchFieldWhenTheColumnIsNotUsed()
    {
        QFETCH(bool, plainGrid);
        QFETCH(bool, useSelectedColumn);
        QFETCH(bool, usedAfterwards);
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Standard);
        TCustomGrid* grid = f.grid;
        if (plainGrid) {
            auto* plain = new TPlainGrid(f.form);
            plain->Source = f.source;
            plain->SetParent(f.form);
            plain->SetBounds(10, 280, 200, 60);
            grid = plain;
        }
        auto* search = new TQSearch(f.form);
        search->SetGrid(grid);
        search->SetUseSelectedColumn(useSelectedColumn);
        // Checked right after setting, before the form is shown.
        QCOMPARE(search->UseSelectedColumn(), usedAfterwards);
        search->SetSearchField(QStringLiteral("HOLDER"));
        QStringList seen;
        search->SetOnBeforeSearch(
            TQSearchBeforeEvent::FromCallable(nullptr, [&](QObject*, QString& field, bool&) { seen << field; }));
        // Column 0 is selected, yet the search goes to SearchField, so 's' finds a holder rather
        // than a card.
        f.Show(0); // the selected column is CARD_NUM
        grid->SetFocus();
        AltKey(grid->AsWidget(), u's');
        QVERIFY(PanelOpen(search));
        QCOMPARE(seen, QStringList { "HOLDER" });
        QCOMPARE(f.Card(), QStringLiteral("70000002"));
    }

    void emptyDataSetClosesThePanel_data()
    {
        QTest::addColumn<TGridKind>("kind");
        QTest::newRow("standard") << TGridKind::Standard;
        QTest::newRow("rich") << TGridKind::Rich;
    }
    void emptyDataSetClosesThePanel()
    {
        QFETCH(TGridKind, kind);
        TCardsDatabase db;
        // The third argument gives the form an empty data set.
        TCardsForm f(db, kind, true);
        auto* search = new TQSearch(f.form);
        search->SetGrid(f.grid);
        f.Show();
        AltKey(f.gridWidget, u'7');
        // The panel is made on Alt+7 but closes at once, because there is no record to search.
        QVERIFY(search->Panel());
        QVERIFY(!PanelOpen(search));
        QVERIFY(!search->PanelShown());
        QCOMPARE(search->Edit()->Text(), QString());
        QVERIFY(f.grid->Focused());
        // An empty data set closes the panel silently, with no message box.
        QVERIFY(TModalAnswering::Recorded().isEmpty());
    }

    void finishingClosesAndGivesTheFocusBack_data()
    {
        // Comment marker row: each row ends the search in a different way, and all three must give
        // the same result.
        QTest::addColumn<int>("how"); // 0 Enter, 1 Escape, 2 a click elsewhere
        QTest::newRow("Enter") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("focus elsewhere") << 2;
    }
    void finishingClosesAndGivesTheFocusBack()
    {
        QFETCH(int, how);
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Rich);
        auto* search = new TQSearch(f.form);
        search->SetGrid(f.grid);
        f.Show(1);
        AltKey(f.gridWidget, u'S');
        TypeText(search->Edit(), QStringLiteral("mi"));
        QCOMPARE(f.Card(), QStringLiteral("70000002"));
        switch (how) {
        case 0: QTest::keyClick(search->Edit(), Qt::Key_Return); break;
        case 1: QTest::keyClick(search->Edit(), Qt::Key_Escape); break;
        // Moving the focus to another control closes the panel, just as the keys do.
        default: f.other->SetFocus(); break;
        }
        // Lets the pending focus change be handled before the checks.
        QCoreApplication::processEvents();
        QVERIFY(!PanelOpen(search));
        QVERIFY(!search->PanelShown());
        QCOMPARE(search->Edit()->Text(), QString());
        // The focus goes back to the grid in every case.
        QVERIFY(f.grid->Focused());
        // The record found stays; the next search starts afresh.
        QCOMPARE(f.Card(), QStringLiteral("70000002"));
        // The edit was cleared on closing, so 'и' starts a fresh search and finds a holder from
        // the first record on.
        AltKey(f.gridWidget, u'и');
        QCOMPARE(search->Edit()->Text(), QStringLiteral("и"));
        QCOMPARE(f.Card(), QStringLiteral("70000003"));
    }

    void altLetterInTheEditTypesIt()
    {
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Standard);
        auto* search = new TQSearch(f.form);
        search->SetGrid(f.grid);
        f.Show(1);
        AltKey(f.gridWidget, u'S');
        // Alt with a letter inside the edit only adds the letter to the text. It neither reopens
        // nor closes the panel.
        AltKey(search->Edit(), u'm');
        AltKey(search->Edit(), u'i');
        QCOMPARE(search->Edit()->Text(), QStringLiteral("Smi"));
        QVERIFY(PanelOpen(search));
        QCOMPARE(f.Card(), QStringLiteral("70000002"));
    }

    void searchDisabledLeavesAltToTheGrid()
    {
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Standard);
        auto* search = new TQSearch(f.form);
        search->SetGrid(f.grid);
        // While disabled, Alt+7 makes no panel at all and the grid keeps the focus.
        search->SetSearchEnabled(false);
        f.Show();
        AltKey(f.gridWidget, u'7');
        QVERIFY(!search->Panel());
        QVERIFY(f.grid->Focused());
        // Turning the search back on takes effect at once, with no need to set the grid again.
        search->SetSearchEnabled(true);
        AltKey(f.gridWidget, u'7');
        QVERIFY(PanelOpen(search));
    }

    void panelSitsUnderTheGridsClientArea()
    {
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Rich);
        auto* search = new TQSearch(f.form);
        search->SetGrid(f.grid);
        f.Show();
        AltKey(f.gridWidget, u'7');
        TPanel* panel = search->Panel();
        TLabel* label = PanelLabel(search);
        QVERIFY(label);
        // The panel belongs to the form, not the grid, so it can sit over the grid's edge.
        QCOMPARE(panel->Parent(), static_cast<TWinControl*>(f.form));
        QCOMPARE(label->Caption(), QStringLiteral("Поиск"));
        // Layout: a 6-pixel margin, the label, a 4-pixel gap, the edit, then 6 pixels again.
        // Height is the edit height plus 6 above and 6 below.
        QCOMPARE(label->Left(), 6);
        QCOMPARE(search->Edit()->Left(), 6 + label->Width() + 4);
        QCOMPARE(search->Edit()->Top(), 6);
        QCOMPARE(panel->Height(), search->Edit()->Height() + 12);
        QCOMPARE(panel->Width(), search->Edit()->Left() + search->Edit()->Width() + 6);
        // The label is centred vertically, allowing one pixel for rounding.
        QVERIFY(qAbs(label->Top() * 2 + label->Height() - panel->Height()) <= 1);
        // Left edge inside the grid's frame; top where the grid's rows end
        // (above the horizontal scroll bar).
        QWidget* viewport = f.grid->View()->viewport();
        // The bottom of the viewport in form coordinates is where the rows end, above any
        // horizontal scroll bar.
        const QPoint rowsEnd = viewport->mapTo(f.form, QPoint(0, viewport->height()));
        const int frame = f.grid->View()->frameWidth();
        QCOMPARE(panel->Left(), f.grid->Left() + frame);
        QCOMPARE(panel->Top(), rowsEnd.y());
        // Anchored left and bottom, so it stays at the grid's lower-left edge when the form is
        // resized.
        QCOMPARE(panel->Anchors(), TAnchors(akLeft | akBottom));
        QCOMPARE(panel->BevelInner(), bvLowered);
        QCOMPARE(panel->BevelOuter(), bvRaised);

        // A look at it.
        const QString shots = QDir(qEnvironmentVariable("ZEL_BIN_DIR", QStringLiteral("."))).filePath(QStringLiteral("../screenshots"));
        QVERIFY(QDir().mkpath(shots));
        QVERIFY(f.form->grab().save(QDir(shots).filePath(QStringLiteral("qsearch_panel.png"))));
    }

    void beforeSearchChangesOrCancels_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("open");
        // The handler renames the field to HOLDER, so a search that would run on the card column
        // finds a holder instead.
        QTest::newRow("field changed") << "HOLDER" << false << "70000003" << true;
        // Cancelling closes the panel before any search and leaves the record where it was.
        QTest::newRow("cancelled") << "" << true << "70000001" << false;
    }
    void beforeSearchChangesOrCancels()
    {
        QFETCH(QString, field);
        QFETCH(bool, cancel);
        QFETCH(QString, card);
        QFETCH(bool, open);
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Standard);
        auto* search = new TQSearch(f.form);
        search->SetGrid(f.grid);
        QObject* sender = nullptr;
        search->SetOnBeforeSearch(TQSearchBeforeEvent::FromCallable(nullptr, [&](QObject* s, QString& name, bool& c) {
            // Captured so the test can check that the search itself is the sender.
            sender = s;
            if (!field.isEmpty())
                name = field;
            c = cancel;
        }));
        f.Show(0);
        // Column 0 is selected, so without the handler 'и' would be searched among card numbers.
        AltKey(f.gridWidget, u'и');
        QCOMPARE(sender, static_cast<QObject*>(search));
        QCOMPARE(f.Card(), card);
        QCOMPARE(PanelOpen(search), open);
    }

    void ownSearchHandlerAndBack()
    {
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Standard);
        auto* search = new TQSearch(f.form);
        search->SetGrid(f.grid);
        QStringList calls;
        // A handler of its own replaces the built-in search. It gets the field and the whole edit
        // text after each change.
        search->SetOnSearch(TQSearchEvent::FromCallable(nullptr, [&](QObject* s, const QString& name, const QString& value) {
            QCOMPARE(s, static_cast<QObject*>(search));
            calls << name + QLatin1Char('=') + value;
        }));
        f.Show(1);
        AltKey(f.gridWidget, u'S');
        TypeText(search->Edit(), QStringLiteral("m"));
        QCOMPARE(calls, (QStringList { "HOLDER=S", "HOLDER=Sm" }));
        // While the handler is set, the data set does not move.
        QCOMPARE(f.Card(), QStringLiteral("70000001"));
        // Removing the handler brings the built-in search back. The next character then searches
        // "Smi" and finds 70000002.
        search->SetOnSearch(nullptr);
        TypeText(search->Edit(), QStringLiteral("i"));
        QCOMPARE(calls.size(), 2);
        QCOMPARE(f.Card(), QStringLiteral("70000002"));
    }

    void failuresWhileTyping_data()
    {
        QTest::addColumn<int>("setup"); // 0 calculated column, 1 no field, 2 missing field
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("icon");
        QTest::addColumn<bool>("open");
        // A calculated field gives an information box, and the panel is closed.
        QTest::newRow("calculated field") << 0 << "Поиск данных по полю \"Владелец (расч.)\" невозможен"
                                          << uint(MB_ICONINFORMATION) << false;
        // With no field, the box carries no icon flag, and the panel is closed.
        QTest::newRow("no search field") << 1 << "Не выбрано поле для поиска" << 0u << false;
        // A field missing from the data set gives an error box, but the panel stays open.
        QTest::newRow("missing field") << 2 << "\"NOPE\" field is not found" << uint(MB_ICONERROR) << true;
    }
    void failuresWhileTyping()
    {
        QFETCH(int, setup);
        QFETCH(QString, text);
        QFETCH(uint, icon);
        QFETCH(bool, open);
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Standard);
        auto* search = new TQSearch(f.form);
        search->SetGrid(f.grid);
        if (setup == 0) {
            f.AddFieldsWithCalculated();
        } else {
            search->SetUseSelectedColumn(false);
            search->SetSearchField(setup == 1 ? QString() : QStringLiteral("NOPE"));
        }
        // The calculated column added by AddFieldsWithCalculated is column 3.
        f.Show(setup == 0 ? 3 : 0);
        AltKey(f.gridWidget, u'7');
        // Each failure gives exactly one box, and the record does not move.
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        QCOMPARE(TModalAnswering::Recorded().at(0).text, text);
        QCOMPARE(TModalAnswering::Recorded().at(0).icon(), icon);
        QCOMPARE(PanelOpen(search), open);
        QCOMPARE(f.Card(), QStringLiteral("70000001"));
    }

    void gridWithoutDataSourceFailsItsAssertion()
    {
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Standard);
        auto* search = new TQSearch(f.form);
        search->SetGrid(f.grid);
        f.Show();
        // The grid is cut from its source after showing, so GetDS must find it missing.
        f.grid->SetDataSource(nullptr);
        try {
            search->GetDS();
            QFAIL("no assertion");
        } catch (const EAssertionFailed& e) {
            // The assertion message names the grid.
            QCOMPARE(e.Message(), QStringLiteral("Grid1.DataSource = nil"));
        }
        auto* loose = new TDataSource(f.form);
        // A source with no data set fails the next assertion instead.
        f.grid->SetDataSource(loose);
        try {
            search->GetDS();
            QFAIL("no assertion");
        } catch (const EAssertionFailed& e) {
            QCOMPARE(e.Message(), QStringLiteral("DataSet = nil"));
        }
    }

    void ownerThatIsNoWindowedControl()
    {
        TNonVisualComponent owner;
        owner.SetName(QStringLiteral("Owner1"));
        // An owner that is not a windowed control does not throw. One box is shown that names the
        // owner and its class.
        auto* search = new TQSearch(&owner);
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        QCOMPARE(TModalAnswering::Recorded().at(0).text,
                 QStringLiteral("(TQSearch) : \"Owner1(TNonVisualComponent\" Owner is not InheritsFrom TWinControl"));
        // Without a windowed owner, asking for the panel makes none.
        search->SetShowPanel(true);
        QVERIFY(!search->Panel());
        QVERIFY(!search->PanelShown());
    }

    void textsComeFromTheRegistry()
    {
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Standard);
        auto* registry = new TZELDefSources(f.form);
        registry->SetSource(136, QStringLiteral("Find"));
        // Id 138 holds the message for a missing search field.
        registry->SetSource(138, QStringLiteral("No field to search"));
        auto* link = new TZELSourcesReference(f.form);
        link->SetZELSources(registry);
        auto* search = new TQSearch(f.form);
        search->SetSourcesReference(link);
        // Setting the reference links the search to it, and GetSources then reads the registry
        // through the link.
        QVERIFY(link->IsLinked(search));
        QCOMPARE(search->GetSources(), static_cast<TZELSources*>(registry));
        search->SetGrid(f.grid);
        // No selected column and no SearchField, so Alt+7 shows the missing-field message from the
        // registry.
        search->SetUseSelectedColumn(false);
        f.Show();
        AltKey(f.gridWidget, u'7');
        QCOMPARE(PanelLabel(search)->Caption(), QStringLiteral("Find"));
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        QCOMPARE(TModalAnswering::Recorded().at(0).text, QStringLiteral("No field to search"));
    }

    void freeingGivesTheGridItsProcedureBack()
    {
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Standard);
        const TWndMethod original = f.grid->WindowProc;
        auto* search = new TQSearch(f.form);
        search->SetGrid(f.grid);
        // SetGrid puts the search's own procedure in the grid's WindowProc.
        QVERIFY(!f.grid->WindowProc.SameBinding(original));
        f.Show();
        AltKey(f.gridWidget, u'7');
        QVERIFY(PanelOpen(search));
        QTest::keyClick(search->Edit(), Qt::Key_Escape);
        search->Free();
        // Freeing the search puts the grid's earlier procedure back.
        QVERIFY(f.grid->WindowProc.SameBinding(original));
        AltKey(f.gridWidget, u'7');
        // After freeing, Alt+7 opens no panel and the focus stays on the grid.
        QVERIFY(f.grid->Focused());

        // The grid going first leaves the component without it.
        auto* second = new TQSearch(f.form);
        second->SetGrid(f.grid);
        f.grid->Free();
        // When the grid is freed first, the search clears its pointer to it.
        QCOMPARE(second->GetGrid(), static_cast<TCustomGrid*>(nullptr));
        second->Free();
    }

    // A procedure the grid had before the search (a grid adapter's, say)
    // taken away before the search goes, as a form frees its grid adapters
    // before its components: the search must not put that one back, or the
    // grid's next message calls into a freed object.
    void freeingLeavesAProcedureChangedSinceAlone()
    {
        TCardsDatabase db;
        TCardsForm f(db, TGridKind::Rich);
        const TWndMethod original = f.grid->WindowProc;
        int underneath = 0;
        // Its address marks the wrapper's binding, so SameBinding can tell it from the original.
        const int identity = 0;
        // The wrapper counts every message that goes through it, then passes it to the original.
        f.grid->WindowProc = TWndMethod::FromCallable(&identity, [&](TMessage& m) {
            ++underneath;
            original(m);
        });
        auto* search = new TQSearch(f.form);
        search->SetGrid(f.grid);
        f.Show();
        // The wrapper is taken out while the search is still attached, so the search still holds
        // the wrapper as the procedure it replaced.
        f.grid->WindowProc = original;
        search->Free();
        QVERIFY(f.grid->WindowProc.SameBinding(original));
        underneath = 0;
        // A resize and a key press both send the grid messages. If the wrapper had been put back,
        // it would count them.
        f.gridWidget->resize(f.gridWidget->width() + 10, f.gridWidget->height());
        QTest::keyClick(f.gridWidget, Qt::Key_Down);
        QCOMPARE(underneath, 0);
    }
};

QTEST_MAIN(TestQSearch)
#include "test_qsearch.moc"
