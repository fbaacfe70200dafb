// The richer grid as a user sees it: widths in characters, two-line titles
// with a group title over its columns, cell colours from the colour event,
// options, mouse presses and the saved layout; and scroll-bar clicks that
// reach the window procedure as WM_VSCROLL messages. Checked in grabs of the
// grid; one grab is kept in the build folder to be looked at.
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

#include "../datagrid/ScrollBarPart.h"
#include "WwGridFixture.h"

namespace {

constexpr TColor CancelledColor = 16760445; // red 125, green 190, blue 255

} // namespace

class TestWwDBGrid : public QObject {
    Q_OBJECT
private slots:
    void widthsInCharactersFollowTheFont_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::newRow("8 pt") << 8;
        QTest::newRow("12 pt") << 12;
    }
    void widthsInCharactersFollowTheFont()
    {
        QFETCH(int, pointSize);
        TWwFixture f;
        f.SessionColumns();
        f.grid->Font()->SetSize(pointSize);
        f.Show();
        const QFontMetrics metrics(f.grid->Font()->QtFont());
        const int ch = std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0')));
        QCOMPARE(f.grid->ColCount(), 6);
        QCOMPARE(f.grid->ColWidths(0), 11);
        const int chars[] = { 8, 19, 20, 19, 20 };
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(f.grid->ColWidths(c + 1), chars[c] * ch + 4);
            QCOMPARE(f.grid->columnWidth(c), chars[c] * ch + 4);
            QCOMPARE(f.grid->Columns(c)->DisplayWidth(), chars[c]);
        }
        // In the grab: the column lines stand where the widths say.
        const QImage image = f.grid->grab().toImage();
        const int y = f.grid->viewport()->mapTo(f.grid, QPoint(0, f.grid->rowViewportPosition(1) + 3)).y();
        for (int c = 1; c < 4; ++c) {
            const int line = f.ColumnLeft(c) - 1;
            QCOMPARE(image.pixelColor(line, y).rgb(), ColorToQColor(clSilver).rgb());
            QVERIFY(image.pixelColor(line - 3, y).rgb() != ColorToQColor(clSilver).rgb());
        }
    }

    // What works on the data set alone (the grid tools' dialogs, reports)
    // names a field as the grid's title shows it.
    void columnTitlesBecomeFieldLabels()
    {
        TWwFixture f;
        f.data->FieldByName("ID")->SetDisplayLabel(QStringLiteral("Номер")); // its own stays
        f.SessionColumns();
        f.Show();
        auto label = [&](const char* name) { return f.data->FieldByName(name)->DisplayLabel(); };
        QCOMPARE(label("ID"), QStringLiteral("Номер"));
        QCOMPARE(label("CREATED"), QStringLiteral("Расчет: Дата")); // shown twice: the first title
        QCOMPARE(label("NAME"), QStringLiteral("Расчет: Исполнитель"));
        QCOMPARE(label("RCHECK"), QStringLiteral("RCHECK"));
        QCOMPARE(f.grid->Columns(3)->DisplayLabel(), QStringLiteral("Дата"));

        // A translated title is lent again; a label given since stays.
        f.grid->Columns(1)->SetGroupName(QStringLiteral("Calculation"));
        f.grid->Columns(1)->SetDisplayLabel(QStringLiteral("Date"));
        QCOMPARE(label("CREATED"), QStringLiteral("Calculation: Date"));
        f.data->FieldByName("NAME")->SetDisplayLabel(QStringLiteral("Кто"));
        f.grid->Columns(2)->SetDisplayLabel(QStringLiteral("Done by"));
        QCOMPARE(label("NAME"), QStringLiteral("Кто"));
    }

    void groupTitleSpansItsColumns()
    {
        TWwFixture f;
        f.SessionColumns();
        f.grid->OnCalcCellColors = TwwCalcCellColorsEvent::FromCallable(
            &f, [&f](QObject*, TField*, TGridDrawState, bool highlight, TFont*, TBrush* brush) {
                if (!highlight && f.data->FieldByName(QStringLiteral("IS_CANCELED"))->AsInteger() == 1)
                    brush->SetColor(CancelledColor);
            });
        f.Show();
        QHeaderView* header = f.grid->horizontalHeader();
        QVERIFY(header->height() >= 2 * QFontMetrics(f.grid->Font()->QtFont()).height());
        const QImage image = f.grid->grab().toImage();
        const QString shots = QDir(qEnvironmentVariable("ZEL_BIN_DIR", QStringLiteral("."))).filePath(QStringLiteral("../screenshots"));
        QDir().mkpath(shots);
        image.save(QDir(shots).filePath(QStringLiteral("wwdbgrid_grouped_titles.png")));

        const int headerTop = header->mapTo(f.grid, QPoint(0, 0)).y();
        const int upper = headerTop + header->height() / 4;
        const int lower = headerTop + header->height() * 3 / 4;
        // Between "Дата" and "Исполнитель" of "Расчет": one cell above, two below.
        const int inner = f.ColumnLeft(2) - 1;
        QVERIFY(!IsLine(image.pixelColor(inner, upper)));
        QVERIFY(IsLine(image.pixelColor(inner, lower)));
        // Between the two groups, and after "№": a line all the way down.
        const int between = f.ColumnLeft(3) - 1;
        QVERIFY(IsLine(image.pixelColor(between, upper)));
        QVERIFY(IsLine(image.pixelColor(between, lower)));
        QVERIFY(IsLine(image.pixelColor(f.ColumnLeft(1) - 1, upper)));
        QCOMPARE(f.grid->Model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Дата"));

        // Cancelled rows (every fifth) in the legend colour, others white;
        // the selected cell keeps the selection colour.
        auto cellColour = [&](int row, int column) {
            const QRect r = f.grid->visualRect(f.grid->Model()->index(row, column));
            return image.pixelColor(f.grid->viewport()->mapTo(f.grid, r.topLeft() + QPoint(r.width() - 4, 3)));
        };
        QCOMPARE(cellColour(4, 2).rgb(), ColorToQColor(CancelledColor).rgb());
        QCOMPARE(cellColour(9, 2).rgb(), ColorToQColor(CancelledColor).rgb());
        QCOMPARE(cellColour(3, 2).rgb(), ColorToQColor(clWindow).rgb());
    }

    void scrollBarClicksTravelAsMessages()
    {
        TWwFixture f(500);
        f.SessionColumns();
        f.Show();
        QScrollBar* bar = f.grid->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        {
            TScrollHook hook(f.grid);
            QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine));
            QCOMPARE(hook.Seen, (QStringList { "V:1", "V:8" }));
            QCOMPARE(bar->value(), 1);
            QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarAddPage));
            QCOMPARE(hook.Seen.mid(2), (QStringList { "V:3", "V:8" }));
            QVERIFY(bar->value() > 1);
        }
        const int before = bar->value();
        {
            // A hook that keeps the messages: nothing scrolls.
            TScrollHook keeper(f.grid, true);
            QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine));
            QCOMPARE(keeper.Seen, (QStringList { "V:1", "V:8" }));
            QCOMPARE(bar->value(), before);
        }
        // Messages sent by the program scroll too (the end of the chain).
        f.grid->Perform(WM_VSCROLL, SB_TOP, 0);
        QCOMPARE(bar->value(), 0);
        f.grid->Perform(WM_VSCROLL, SB_THUMBPOSITION | (20 << 16), 0);
        QCOMPARE(bar->value(), 20);
    }

    void optionsShowAndHideTheFixedParts()
    {
        TWwFixture f;
        f.Show();
        TwwDBGridOptions options = f.grid->Options();
        options.Exclude(TwwDBGridOption::Titles).Exclude(TwwDBGridOption::Indicator);
        f.grid->SetOptions(options);
        QVERIFY(f.grid->horizontalHeader()->isHidden());
        QVERIFY(f.grid->verticalHeader()->isHidden());
        QCOMPARE(f.grid->ColCount(), f.grid->FieldCount());
        QCOMPARE(f.grid->FieldCount(), 4); // IS_CANCELED is not visible
    }

    void mousePressNamesTheSelectedField_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("left") << int(Qt::LeftButton);
        QTest::newRow("right") << int(Qt::RightButton);
    }
    void mousePressNamesTheSelectedField()
    {
        QFETCH(int, button);
        TWwFixture f;
        f.SessionColumns();
        f.Show();
        QString seen;
        TMouseButton pressed = mbMiddle;
        f.grid->OnMouseDown = TMouseEvent::FromCallable(&seen, [&](QObject*, TMouseButton b, TShiftState, int, int) {
            pressed = b;
            seen = f.grid->SelectedField() ? f.grid->SelectedField()->FieldName() : QString();
        });
        const QRect cell = f.grid->visualRect(f.grid->Model()->index(2, 2));
        QTest::mouseClick(f.grid->viewport(), Qt::MouseButton(button), {}, cell.center());
        QCOMPARE(seen, QStringLiteral("NAME"));
        QCOMPARE(pressed, button == Qt::RightButton ? mbRight : mbLeft);
        QCOMPARE(f.data->RecNo(), 3);
    }

    void savedLayoutUsesTheDelimiter()
    {
        TWwFixture f;
        f.SessionColumns();
        QCOMPARE(f.grid->IniAttributes()->Delimiter(), QStringLiteral(";;"));
        const QStringList layout = f.grid->Selected();
        QCOMPARE(layout.at(0), QStringLiteral("ID;;8;;№"));
        QCOMPARE(layout.at(2), QStringLiteral("NAME;;20;;Исполнитель;;Расчет"));
        TWwFixture other;
        other.grid->SetSelected(layout);
        QCOMPARE(other.grid->FieldCount(), 5);
        QCOMPARE(other.grid->Columns(4)->GroupName(), QStringLiteral("Отмена"));
        QCOMPARE(other.grid->Columns(1)->DisplayWidth(), 19);
    }
};

QTEST_MAIN(TestWwDBGrid)
#include "test_wwdbgrid.moc"
