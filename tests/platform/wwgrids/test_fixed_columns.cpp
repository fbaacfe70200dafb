// Fixed columns of the richer grid on a grid wider than its window: whatever
// moves the view sideways (scroll messages, the scroll bar, End, Tab, a
// press), the fixed columns keep their place and their values, the columns
// after them scroll by whole columns and never slide under them, the title
// row and its group titles stay in step, and a fixed cell never becomes the
// current one. Checked in grabs and in the cells the draw event is given.
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

#include "../datagrid/ScrollBarPart.h"
#include "WwGridFixture.h"

namespace {

// A cell as the draw event was given it.
struct TPaintedCell {
    QRect Rect; // viewport coordinates
    QString Field;
    QString Text;
    bool Fixed;
};

// The sessions grid's columns and three more, on a grid 500 pixels wide:
// about twice as wide as its window.
struct TFixedGrid {
    explicit TFixedGrid(int fixedCols)
    {
        f.SessionColumns();
        f.grid->AddColumn(QStringLiteral("ID"), 6, QStringLiteral("Код"));
        f.grid->AddColumn(QStringLiteral("RCHECK"), 1, QStringLiteral("Выбор"));
        f.grid->AddColumn(QStringLiteral("NAME"), 12, QStringLiteral("Имя"));
        f.grid->SetBounds(0, 0, 500, 300);
        f.grid->SetFixedCols(fixedCols);
        f.grid->OnDrawDataCell = TwwDrawDataCellEvent::FromCallable(
            this, [this](QObject*, const QRect& rect, TField* field, TGridDrawState state) {
                painted.append({ rect, field ? field->FieldName() : QString(), field ? field->DisplayText() : QString(),
                                 state.testFlag(gdFixed) });
            });
        f.Show();
    }
    TwwDBGrid* Grid() const { return f.grid; }
    QImage Grab()
    {
        painted.clear();
        return f.grid->grab().toImage();
    }
    // Right edge (exclusive) of the fixed columns, in viewport coordinates.
    int FixedRight() const
    {
        int right = 0;
        for (int c = 0; c < f.grid->FixedColumnCount(); ++c)
            right += f.grid->columnWidth(c);
        return right;
    }
    QRect CellRect(int row, int column) const { return f.grid->visualRect(f.grid->Model()->index(row, column)); }
    bool FullyShown(int column) const
    {
        const QRect r = CellRect(0, column);
        return r.isValid() && r.left() >= FixedRight() && r.right() < f.grid->viewport()->width();
    }
    // The painted cells of one row, left to right.
    QList<TPaintedCell> PaintedRow(int row) const
    {
        const QRect band(0, f.grid->rowViewportPosition(row), f.grid->viewport()->width(), f.grid->rowHeight(row));
        QList<TPaintedCell> cells;
        for (const TPaintedCell& cell : painted)
            if (band.contains(cell.Rect.center()))
                cells.append(cell);
        std::sort(cells.begin(), cells.end(), [](const TPaintedCell& a, const TPaintedCell& b) {
            return a.Rect.left() < b.Rect.left();
        });
        return cells;
    }
    QPoint ToGrid(const QPoint& viewportPoint) const { return f.grid->viewport()->mapTo(f.grid, viewportPoint); }

    TWwFixture f;
    QList<TPaintedCell> painted;
};

enum TSideways { LineRight, PageRight, ThumbToEnd, BarArrow, EndKey, TabToLast };

} // namespace

class TestFixedColumns : public QObject {
    Q_OBJECT
private slots:
    void fixedColumnsStayWhenScrolledSideways_data()
    {
        QTest::addColumn<int>("fixedCols");
        QTest::addColumn<int>("action");
        for (int fixed : { 1, 2 }) {
            const QByteArray n = QByteArray::number(fixed) + " fixed, ";
            QTest::newRow(n + "SB_LINERIGHT") << fixed << int(LineRight);
            QTest::newRow(n + "SB_PAGERIGHT") << fixed << int(PageRight);
            QTest::newRow(n + "thumb to the end") << fixed << int(ThumbToEnd);
            QTest::newRow(n + "scroll bar arrow") << fixed << int(BarArrow);
            QTest::newRow(n + "End") << fixed << int(EndKey);
            QTest::newRow(n + "Tab to the last column") << fixed << int(TabToLast);
        }
    }
    void fixedColumnsStayWhenScrolledSideways()
    {
        QFETCH(int, fixedCols);
        QFETCH(int, action);
        TFixedGrid g(fixedCols);
        TwwDBGrid* grid = g.Grid();
        grid->setFocus();
        QCOMPARE(grid->SelectedIndex(), fixedCols); // fixed cells are never current
        QCOMPARE(grid->LeftColumn(), fixedCols);
        const int last = grid->FieldCount() - 1;
        QVERIFY(!g.FullyShown(last));

        const QImage before = g.Grab();
        const QList<TPaintedCell> fixedBefore = g.PaintedRow(0).mid(0, fixedCols);
        QCOMPARE(fixedBefore.size(), fixedCols);
        int firstCut = fixedCols; // the first column not wholly shown
        while (g.FullyShown(firstCut))
            ++firstCut;

        QScrollBar* bar = grid->horizontalScrollBar();
        QVERIFY(bar->isVisible());
        switch (action) {
        case LineRight: grid->Perform(WM_HSCROLL, SB_LINERIGHT, 0); break;
        case PageRight: grid->Perform(WM_HSCROLL, SB_PAGERIGHT, 0); break;
        case ThumbToEnd: grid->Perform(WM_HSCROLL, SB_THUMBPOSITION | (bar->maximum() << 16), 0); break;
        case BarArrow: {
            TScrollHook hook(grid);
            QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine));
            QCOMPARE(hook.Seen, (QStringList { "H:1", "H:8" }));
            break;
        }
        case EndKey: QTest::keyClick(grid, Qt::Key_End); break;
        case TabToLast:
            for (int i = fixedCols; i < last; ++i)
                QTest::keyClick(grid, Qt::Key_Tab);
            break;
        }
        QCoreApplication::processEvents();
        const QImage after = g.Grab();
        if (fixedCols == 2 && action == PageRight) {
            const QString shots = QDir(qEnvironmentVariable("ZEL_BIN_DIR", QStringLiteral("."))).filePath(QStringLiteral("../screenshots"));
            QDir().mkpath(shots);
            before.save(QDir(shots).filePath(QStringLiteral("wwdbgrid_fixed_before.png")));
            after.save(QDir(shots).filePath(QStringLiteral("wwdbgrid_fixed_after.png")));
        }

        // The view moved by whole columns, and as far as asked.
        const int left = grid->LeftColumn();
        switch (action) {
        case LineRight:
        case BarArrow: QCOMPARE(left, fixedCols + 1); break;
        case PageRight: QCOMPARE(left, firstCut); break;
        case ThumbToEnd: QVERIFY(g.FullyShown(last)); break;
        case EndKey:
        case TabToLast:
            QCOMPARE(grid->SelectedIndex(), last);
            QCOMPARE(grid->SelectedField()->FieldName(), QStringLiteral("NAME"));
            QVERIFY(g.FullyShown(last));
            break;
        }
        QVERIFY(left > fixedCols);
        QCOMPARE(bar->value(), left - fixedCols);

        // The fixed columns: same place, same pixels, same values.
        const QRect viewport = grid->viewport()->geometry();
        const QRect fixedArea(viewport.left(), viewport.top(), g.FixedRight(), viewport.height());
        QCOMPARE(after.copy(fixedArea), before.copy(fixedArea));
        const QList<TPaintedCell> row = g.PaintedRow(0);
        for (int c = 0; c < fixedCols; ++c) {
            QCOMPARE(row.at(c).Rect, fixedBefore.at(c).Rect);
            QCOMPARE(row.at(c).Text, fixedBefore.at(c).Text);
            QVERIFY(row.at(c).Fixed);
            QVERIFY(!row.at(c).Text.isEmpty());
        }
        QCOMPARE(row.at(0).Text, QStringLiteral("1"));
        // The scrolled columns start right beside them: the first one shown
        // is the left one, nothing scrolled past is painted under them.
        QVERIFY(!row.at(fixedCols).Fixed);
        QCOMPARE(g.CellRect(0, left).left(), g.FixedRight());
        for (int c = fixedCols; c < left; ++c)
            QVERIFY(!g.CellRect(0, c).isValid());
        for (const TPaintedCell& cell : g.painted)
            QVERIFY(cell.Fixed || cell.Rect.left() >= g.FixedRight());

        // The title row in step with the cells: each column's edge is where
        // the title's edge is.
        QHeaderView* header = grid->horizontalHeader();
        const int lowerTitle = header->mapTo(grid, QPoint(0, header->height() * 3 / 4)).y();
        const int cellY = g.ToGrid(QPoint(0, grid->rowViewportPosition(1) + 3)).y();
        for (int c = 0; c <= last; ++c) {
            const QRect cell = g.CellRect(1, c);
            if (!cell.isValid() || cell.right() >= viewport.width())
                continue;
            const int edge = g.ToGrid(cell.topRight()).x();
            QVERIFY2(IsLine(after.pixelColor(edge, lowerTitle)), qPrintable(QStringLiteral("title edge of %1").arg(c)));
            const QColor line = c < fixedCols ? ColorToQColor(clBtnShadow) : ColorToQColor(clSilver);
            QCOMPARE(after.pixelColor(edge, cellY).rgb(), line.rgb());
        }
        // "Расчет" spans its two columns until the second scrolls away: the
        // group over a fixed column stays, apart from its scrolled part.
        const int upperTitle = header->mapTo(grid, QPoint(0, header->height() / 4)).y();
        const int calcEdge = g.ToGrid(g.CellRect(1, 1).topRight()).x();
        if (fixedCols == 2) {
            QVERIFY(!IsLine(before.pixelColor(calcEdge, upperTitle)));
            QVERIFY(IsLine(after.pixelColor(calcEdge, upperTitle)));
        }
        // A group over the first column shown is written there.
        if (!grid->Columns(left)->GroupName().isEmpty()) {
            const QRect span = g.CellRect(1, left);
            int ink = 0;
            for (int x = span.left() + 2; x < span.left() + 30; ++x)
                for (int y = header->mapTo(grid, QPoint(0, 2)).y(); y < upperTitle + 4; ++y)
                    if (after.pixelColor(g.ToGrid(QPoint(x, 0)).x(), y).lightness() < 100)
                        ++ink;
            QVERIFY(ink > 0);
        }
    }

    void scrollingBackAndTheCurrentColumn()
    {
        TFixedGrid g(2);
        TwwDBGrid* grid = g.Grid();
        grid->setFocus();
        const int last = grid->FieldCount() - 1;
        QTest::keyClick(grid, Qt::Key_End);
        QCOMPARE(grid->SelectedIndex(), last);
        const int scrolled = grid->LeftColumn();
        QVERIFY(scrolled > 2);

        // A press on a fixed cell takes its row, not its column, and
        // scrolls nothing.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, g.CellRect(4, 0).center());
        QCOMPARE(g.f.data->RecNo(), 5);
        QCOMPARE(grid->SelectedIndex(), last);
        QCOMPARE(grid->LeftColumn(), scrolled);

        // Home goes to the first column after the fixed ones and shows it
        // beside them; Left goes no further.
        QTest::keyClick(grid, Qt::Key_Home);
        QCOMPARE(grid->SelectedIndex(), 2);
        QCOMPARE(grid->LeftColumn(), 2);
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(grid->SelectedIndex(), 2);
        QCOMPARE(g.CellRect(0, 2).left(), g.FixedRight());

        // A press on the column cut at the right edge makes it current and
        // brings it wholly into view.
        int cut = 2;
        while (g.FullyShown(cut))
            ++cut;
        const QRect partly = g.CellRect(3, cut);
        QVERIFY(partly.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(partly.left() + 3, partly.center().y()));
        QCOMPARE(grid->SelectedIndex(), cut);
        QCOMPARE(g.f.data->RecNo(), 4);
        QVERIFY(g.FullyShown(cut));

        // The program cannot make a fixed column current either.
        grid->SetSelectedIndex(0);
        QCOMPARE(grid->SelectedIndex(), cut);

        // A grid widened until every column fits shows them all again, from
        // the first one after the fixed ones, and needs no scroll bar.
        QTest::keyClick(grid, Qt::Key_End);
        QVERIFY(grid->LeftColumn() > 2);
        grid->SetBounds(0, 0, 1400, 300);
        QCoreApplication::processEvents();
        QCOMPARE(grid->LeftColumn(), 2);
        QCOMPARE(g.CellRect(0, 2).left(), g.FixedRight());
        QVERIFY(g.FullyShown(last));
        QVERIFY(!grid->horizontalScrollBar()->isVisible());
    }

    void noFixedColumnsScrollEveryColumn()
    {
        TFixedGrid g(0);
        TwwDBGrid* grid = g.Grid();
        g.Grab();
        for (const TPaintedCell& cell : g.painted)
            QVERIFY(!cell.Fixed);
        QCOMPARE(grid->SelectedIndex(), 0);
        grid->Perform(WM_HSCROLL, SB_LINERIGHT, 0);
        QCOMPARE(grid->LeftColumn(), 1);
        QVERIFY(!g.CellRect(0, 0).isValid());
        QCOMPARE(g.CellRect(0, 1).left(), 0);
        grid->Perform(WM_HSCROLL, SB_LINELEFT, 0);
        QCOMPARE(g.CellRect(0, 0).left(), 0);
    }

    void moreFixedColumnsThanColumnsLeaveTheLastOneToScroll()
    {
        TFixedGrid g(99);
        TwwDBGrid* grid = g.Grid();
        grid->setFocus();
        const int last = grid->FieldCount() - 1;
        QCOMPARE(grid->FixedCols(), 99);
        QCOMPARE(grid->SelectedIndex(), last);
        const QImage before = g.Grab();
        const QList<TPaintedCell> row = g.PaintedRow(0);
        QVERIFY(!row.isEmpty());
        for (const TPaintedCell& cell : row)
            QVERIFY(cell.Fixed);
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
        grid->Perform(WM_HSCROLL, SB_LINERIGHT, 0);
        QTest::keyClick(grid, Qt::Key_Home);
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(grid->SelectedIndex(), last);
        QCOMPARE(g.Grab(), before);
        // Fewer fixed columns again: the grid scrolls from the first one
        // after them.
        grid->SetFixedCols(1);
        QCOMPARE(grid->SelectedIndex(), last);
        QTest::keyClick(grid, Qt::Key_Home);
        QCOMPARE(grid->SelectedIndex(), 1);
        QCOMPARE(g.CellRect(0, 1).left(), g.FixedRight());
    }
};

QTEST_MAIN(TestFixedColumns)
#include "test_fixed_columns.moc"
