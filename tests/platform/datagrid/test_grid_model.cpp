// The grid's table model over a data set: the view pulls rows (two screens
// at a time), reading cells never fetches or moves, fetches made elsewhere
// arrive once, a check mark repaints one cell, a refresh keeps the scroll
// position, and the current row follows the data set both ways.
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "GridTestData.h"
#include "platform/vcl/Forms.h"
#include "platform/wwgrids/wwDBGrid.h"

namespace {

// The shown form owns the data set and data source and is the grid's parent. The data set stays
// closed until Open, so a test can prepare it first.
struct TGridFixture {
    explicit TGridFixture(int rows, int batch = 25)
    {
        form = Construct<TForm>(nullptr);
        form->resize(500, 400);
        data = new TGeneratedDataSet(rows, batch, form);
        source = new TDataSource(form);
        source->SetDataSet(data);
        grid = new TwwDBGrid(form);
        grid->SetParent(form);
        grid->SetBounds(0, 0, 480, 300);
        grid->SetDataSource(source);
        form->show();
        // QVERIFY returns on failure, which here leaves only the constructor. The failure is still
        // recorded, but the test body goes on with a window that may not be exposed.
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    // Only the form is freed; the other three members were created with it as owner or parent.
    ~TGridFixture() { form->Free(); }
    void Open()
    {
        data->Open();
        // processEvents lets queued work run after the open, so the grid has reacted before the
        // test reads the model.
        QCoreApplication::processEvents();
    }
    TGridModel* Model() const { return grid->Model(); }

    TForm* form;
    TGeneratedDataSet* data;
    TDataSource* source;
    TwwDBGrid* grid;
};

// Counts what a data link hears of fetched rows.
class TCountingLink : public TDataLink {
public:
    int Fetched = 0;
protected:
    // RowsFetched is called once for each notice of fetched rows, so Fetched counts notices, not
    // rows.
    void RowsFetched() override { ++Fetched; }
};

} // namespace

class TestGridModel : public QObject {
    Q_OBJECT
private slots:
    void viewPullsTwoScreensAndDataNeverFetches()
    {
        // With a batch of 10 and 10000 rows, covering two screens takes several batches, while the
        // total stays far above anything the view should pull.
        TGridFixture f(10000, 10);
        f.Open();
        const int screen = f.grid->VisibleRows();
        // Two screens at once when the data set opens: the first paint is full.
        QVERIFY(f.Model()->rowCount() >= 2 * screen);
        QCoreApplication::processEvents();
        const int rows = f.Model()->rowCount();
        QVERIFY2(rows >= 2 * screen, qPrintable(QStringLiteral("%1 rows for a screen of %2").arg(rows).arg(screen)));
        QVERIFY(rows < 10000);
        // The model exposes exactly the rows the data set has fetched, never the total it could
        // still read.
        QCOMPARE(rows, f.data->RowCountFetched());
        // Reading every cell of the model, and beyond it, reads nothing new.
        const int read = f.data->RowsRead();
        // Reading 50 rows past the end checks that out-of-range indices don't trigger a fetch
        // either.
        for (int r = 0; r < rows + 50; ++r)
            for (int c = 0; c < f.Model()->columnCount(); ++c)
                f.Model()->data(f.Model()->index(r, c));
        QCOMPARE(f.data->RowsRead(), read);
        // Reading cells must also leave the current record where it was, at row 0.
        QCOMPARE(f.data->CurrentRow(), 0);
        // IDs run from 1, so the last fetched row, rows-1, holds ID rows.
        QCOMPARE(f.Model()->data(f.Model()->index(rows - 1, 1)).toString(), QString::number(rows));
        // Painting the grid reads nothing new either.
        f.grid->grab();
        QCOMPARE(f.data->RowsRead(), read);
    }

    void fetchesStartedElsewhereArriveOnce_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("expectedRow");
        // The expected row is the zero-based current row after the operation. Last gives 4999,
        // Locate ID 4000 gives 3999, and RecNo 3000 gives 2999 because RecNo counts from 1.
        // FetchAll does not move the record, so it stays at 0.
        QTest::newRow("Last") << "last" << 4999;
        QTest::newRow("Locate") << "locate" << 3999;
        QTest::newRow("RecNo") << "recno" << 2999;
        QTest::newRow("FetchAll") << "fetchall" << 0;
    }
    void fetchesStartedElsewhereArriveOnce()
    {
        QFETCH(QString, operation);
        QFETCH(int, expectedRow);
        // The lambda runs the same operation on the bare data set and under the grid. A QVERIFY
        // inside it returns only from the lambda.
        auto run = [&operation](TDataSet* data) {
            if (operation == "last")
                data->Last();
            else if (operation == "locate")
                QVERIFY(data->Locate(QStringLiteral("ID"), 4000));
            else if (operation == "recno")
                data->SetRecNo(3000);
            else
                data->FetchAll();
        };
        {
            // The data set alone tells of its run of batches once.
            TGeneratedDataSet alone(5000, 25);
            TDataSource source;
            source.SetDataSet(&alone);
            TCountingLink link;
            link.SetDataSource(&source);
            // The link hears one RowsFetched for the whole run of batches, not one per batch.
            alone.Open();
            run(&alone);
            QCOMPARE(link.Fetched, 1);
        }
        TGridFixture f(5000, 25);
        f.Open();
        QSignalSpy inserted(f.Model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(f.Model(), &QAbstractItemModel::modelReset);
        // Batches counts DoAfterFetch calls. Taking it before the operation limits the check below
        // to the batches this operation caused.
        const int batchesBefore = f.data->Batches();
        run(f.data);
        // The model takes the rows in with its first insert (the view may
        // pull more behind them).
        QVERIFY(inserted.count() >= 1);
        // rowsInserted carries parent, first and last, so index 2 is the last inserted row. The
        // first insert must already reach the target row.
        QVERIFY(inserted.first().at(2).toInt() >= expectedRow);
        QCOMPARE(reset.count(), 0);
        // AfterFetch still came after every batch.
        QVERIFY(f.data->Batches() - batchesBefore > 10);
        QCOMPARE(f.Model()->rowCount(), f.data->RowCountFetched());
        QCOMPARE(f.grid->currentIndex().row(), expectedRow);
    }

    void checkMarkRepaintsOneCellWithoutReset()
    {
        TGridFixture f(200);
        f.Open();
        // RecNo 7 counts from 1, so the check mark lands on model row 6.
        f.data->SetRecNo(7);
        QSignalSpy changed(f.Model(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(f.Model(), &QAbstractItemModel::modelReset);
        QSignalSpy layout(f.Model(), &QAbstractItemModel::layoutChanged);
        f.data->Edit();
        f.data->FieldByName(QStringLiteral("RCHECK"))->SetAsString(QStringLiteral("+"));
        f.data->Post();
        QCOMPARE(reset.count(), 0);
        QCOMPARE(layout.count(), 0);
        QVERIFY(changed.count() >= 1);
        // Every dataChanged must cover a single cell, row 6 of column 0 (RCHECK). Without this, a
        // whole-row or whole-model update would also pass.
        for (const QList<QVariant>& args : changed) {
            const QModelIndex from = args.at(0).toModelIndex();
            const QModelIndex to = args.at(1).toModelIndex();
            QCOMPARE(from, to);
            QCOMPARE(from.row(), 6);
            QCOMPARE(from.column(), 0);
        }
        QCOMPARE(f.Model()->data(f.Model()->index(6, 0)).toString(), QStringLiteral("+"));
    }

    void refreshKeepsTheScrollPosition()
    {
        TGridFixture f(3000);
        f.Open();
        // RecNo 1500 of 3000 scrolls the bar above 1000, so a jump back to the top after Refresh
        // would be visible.
        f.data->SetRecNo(1500);
        QCoreApplication::processEvents();
        const int scrolled = f.grid->verticalScrollBar()->value();
        QVERIFY(scrolled > 1000);
        QSignalSpy reset(f.Model(), &QAbstractItemModel::modelReset);
        f.data->Refresh();
        QCoreApplication::processEvents();
        QCOMPARE(reset.count(), 0);
        QCOMPARE(f.data->RecNo(), 1500);
        QCOMPARE(f.grid->verticalScrollBar()->value(), scrolled);
        // The current index stays on row 1499, which is RecNo 1500 minus one.
        QCOMPARE(f.grid->currentIndex().row(), 1499);
    }

    void currentRowFollowsBothWays()
    {
        TGridFixture f(100);
        f.Open();
        // The data set moves: the grid follows.
        QVERIFY(f.data->Locate(QStringLiteral("ID"), 40));
        QCOMPARE(f.grid->currentIndex().row(), 39);
        // A click moves the data set.
        f.data->First();
        // A click on row 3 moves the data set to RecNo 4, one higher because RecNo counts from 1.
        const QRect cell = f.grid->visualRect(f.Model()->index(3, 1));
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(f.data->RecNo(), 4);
        // Keys navigate the data set, Ctrl+End all the way.
        f.grid->setFocus();
        QTest::keyClick(f.grid, Qt::Key_Down);
        QCOMPARE(f.data->RecNo(), 5);
        // Ctrl+End goes to the end of the data set, fetching the rest, so Eof holds and RecNo
        // reaches 100.
        QTest::keyClick(f.grid, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(f.data->Eof());
        QCOMPARE(f.data->RecNo(), 100);
        QCOMPARE(f.grid->currentIndex().row(), 99);
        QTest::keyClick(f.grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(f.data->RecNo(), 1);
        QCOMPARE(f.grid->currentIndex().row(), 0);
    }

    void fieldsReadThePaintedRowWithoutEvents()
    {
        TGridFixture f(50);
        f.Open();
        f.data->SetRecNo(3);
        int scrolls = 0;
        // The AfterScroll counter shows whether painting moved the data set at all.
        f.data->AfterScroll = TDataSetNotifyEvent::FromCallable(&scrolls, [&scrolls](TDataSet*) { ++scrolls; });
        QSet<int> painted;
        TField* id = f.data->FieldByName(QStringLiteral("ID"));
        TField* name = f.data->FieldByName(QStringLiteral("NAME"));
        bool consistent = true;
        // OnCalcCellColors runs for each painted cell, and the fields read inside it must give
        // that cell's row. NAME matching "Name " plus ID checks that both fields come from the
        // same row.
        f.grid->OnCalcCellColors = TwwCalcCellColorsEvent::FromCallable(
            &painted, [&](QObject*, TField*, TGridDrawState, bool, TFont*, TBrush*) {
                painted.insert(id->AsInteger());
                consistent = consistent && name->AsString() == QStringLiteral("Name %1").arg(id->AsInteger());
            });
        f.grid->grab();
        QVERIFY(consistent);
        QVERIFY(painted.contains(1));
        // Rows 1 and 10 are both painted, so the fields follow every painted row, not just current
        // record 3.
        QVERIFY(painted.contains(10));
        QCOMPARE(scrolls, 0);
        QCOMPARE(f.data->RecNo(), 3);
        // After painting, the fields are back on record 3, and no AfterScroll fired on the way.
        QCOMPARE(id->AsInteger(), 3);
    }

    void suspendedRedrawCatchesUpOnResume()
    {
        TGridFixture f(400);
        f.Open();
        QSignalSpy current(f.Model(), &TGridModel::CurrentRowChanged);
        // While redraw is suspended, walking all 400 rows emits no CurrentRowChanged and the grid
        // stays on row 0. ResumeRedraw then brings the row count and the current index up to date
        // at once.
        f.grid->SuspendRedraw();
        QVERIFY(f.grid->RedrawSuspended());
        f.data->First();
        while (!f.data->Eof())
            f.data->Next();
        QCOMPARE(current.count(), 0);
        QCOMPARE(f.grid->currentIndex().row(), 0);
        f.grid->ResumeRedraw();
        QVERIFY(!f.grid->RedrawSuspended());
        QCOMPARE(f.Model()->rowCount(), 400);
        QCOMPARE(f.grid->currentIndex().row(), 399);
    }

    void emptyDataSetShowsOneEmptyRow()
    {
        // An empty open shows a single placeholder row with CurrentRow -1. Close drops the model
        // to 0 rows.
        TGridFixture f(0);
        f.Open();
        QCOMPARE(f.Model()->rowCount(), 1);
        QVERIFY(f.Model()->ShowsEmptyRow());
        QCOMPARE(f.Model()->CurrentRow(), -1);
        f.data->Close();
        QCOMPARE(f.Model()->rowCount(), 0);
        // Set between Close and Open, the new total applies to the next read because OpenCursor
        // restarts the row counter, so the reopened set has 3 real rows and no placeholder.
        f.data->SetRowTotal(3);
        f.data->Open();
        QCOMPARE(f.Model()->rowCount(), 3);
        QVERIFY(!f.Model()->ShowsEmptyRow());
    }

    void filterUpdatesRowsInPlace()
    {
        // A batch of 100 fetches every row on open, so the filter sees all of them. Every fifth
        // row is canceled, which leaves 20 rows with ID 5 first, and the model updates without a
        // reset.
        TGridFixture f(100, 100);
        f.Open();
        QSignalSpy reset(f.Model(), &QAbstractItemModel::modelReset);
        f.data->SetFilter(QStringLiteral("IS_CANCELED = 1"));
        f.data->SetFiltered(true);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(f.Model()->rowCount(), 20);
        QCOMPARE(f.Model()->data(f.Model()->index(0, 1)).toString(), QStringLiteral("5"));
        f.data->SetFiltered(false);
        QCOMPARE(f.Model()->rowCount(), 100);
    }
};

QTEST_MAIN(TestGridModel)
#include "test_grid_model.moc"
