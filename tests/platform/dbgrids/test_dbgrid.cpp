// The standard grid: default columns follow the visible fields, columns of
// the program's own keep their widths in pixels, titles and visibility; the
// thirteen options show and hide the fixed parts; the column-cell drawing
// event runs after the default drawing (or alone); a left click names its
// column.
#include <QHeaderView>
#include <QtTest>

#include "../datagrid/GridTestData.h"
#include "platform/dbgrids/DBGrids.h"
#include "platform/vcl/Forms.h"

namespace {

// Construction neither shows nor opens, so a test can add fields or columns before Show opens the
// data set.
struct TDBGridFixture {
    TDBGridFixture()
    {
        form = Construct<TForm>(nullptr);
        form->resize(600, 300);
        data = new TGeneratedDataSet(30, 25, form);
        source = new TDataSource(form);
        source->SetDataSet(data);
        grid = new TDBGrid(form);
        grid->SetParent(form);
        grid->SetBounds(0, 0, 580, 280);
        grid->SetDataSource(source);
    }
    ~TDBGridFixture() { form->Free(); }
    void Show()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        data->Open();
        QCoreApplication::processEvents();
    }
    TForm* form;
    TGeneratedDataSet* data;
    TDataSource* source;
    TDBGrid* grid;
};

} // namespace

class TestDBGrid : public QObject {
    Q_OBJECT
private slots:
    void defaultColumnsFollowTheVisibleFields()
    {
        TDBGridFixture f;
        // The added fields define the data set's fields. The hidden one gets no default column, so
        // two columns remain, and a field's DisplayLabel becomes both the column title and the
        // header text.
        f.data->AddField(QStringLiteral("ID"), ftInteger);
        f.data->AddField(QStringLiteral("NAME"), ftString, 20)->SetDisplayLabel(QStringLiteral("Имя"));
        f.data->AddField(QStringLiteral("IS_CANCELED"), ftInteger)->SetVisible(false);
        f.Show();
        QCOMPARE(f.grid->Columns()->State(), csDefault);
        QCOMPARE(f.grid->Columns()->Count(), 2);
        QCOMPARE(f.grid->Columns()->Items(1)->Title()->Caption(), QStringLiteral("Имя"));
        QCOMPARE(f.grid->Model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Имя"));
        // Closing the data set drops the default columns to zero.
        f.data->Close();
        QCOMPARE(f.grid->Columns()->Count(), 0);
    }

    void ownColumnsKeepPixelsTitlesAndVisibility()
    {
        TDBGridFixture f;
        // Columns added by the program switch the state to csCustomized. Widths stay in the pixels
        // given, an invisible column's header section is hidden, and Field resolves only once the
        // data set is open.
        TColumn* id = f.grid->Columns()->Add();
        id->SetFieldName(QStringLiteral("ID"));
        id->SetWidth(50);
        TColumn* name = f.grid->Columns()->Add();
        name->SetFieldName(QStringLiteral("NAME"));
        name->Title()->SetCaption(QStringLiteral("Название"));
        name->SetWidth(140);
        TColumn* hidden = f.grid->Columns()->Add();
        hidden->SetFieldName(QStringLiteral("CREATED"));
        hidden->SetVisible(false);
        QCOMPARE(id->Field(), nullptr); // closed
        f.Show();
        QCOMPARE(f.grid->Columns()->State(), csCustomized);
        QCOMPARE(f.grid->columnWidth(0), 50);
        QCOMPARE(f.grid->columnWidth(1), 140);
        QVERIFY(f.grid->horizontalHeader()->isSectionHidden(2));
        QCOMPARE(name->Field()->FieldName(), QStringLiteral("NAME"));
        QCOMPARE(f.grid->Model()->data(f.grid->Model()->index(2, 1)).toString(), QStringLiteral("Name 3"));
        // Resizing by the user is kept in the column.
        f.grid->horizontalHeader()->resizeSection(1, 90);
        QCOMPARE(name->Width(), 90);
    }

    void optionsShowTheFixedParts_data()
    {
        // "removed" holds an option cast to int, taken out of the default set, which must contain
        // it. titles and indicator tell whether the horizontal and vertical headers stay visible;
        // dropping dgColLines keeps both.
        QTest::addColumn<int>("removed");
        QTest::addColumn<bool>("titles");
        QTest::addColumn<bool>("indicator");
        QTest::newRow("no titles") << int(dgTitles) << false << true;
        QTest::newRow("no indicator") << int(dgIndicator) << true << false;
        QTest::newRow("no column lines") << int(dgColLines) << true << true;
    }
    void optionsShowTheFixedParts()
    {
        QFETCH(int, removed);
        QFETCH(bool, titles);
        QFETCH(bool, indicator);
        TDBGridFixture f;
        f.Show();
        TDBGridOptions options = f.grid->Options();
        QVERIFY(options.Contains(TDBGridOption(removed)));
        options.Exclude(TDBGridOption(removed));
        f.grid->SetOptions(options);
        // The options read back bit for bit as they were set.
        QCOMPARE(f.grid->Options().Bits(), options.Bits());
        QCOMPARE(!f.grid->horizontalHeader()->isHidden(), titles);
        QCOMPARE(!f.grid->verticalHeader()->isHidden(), indicator);
    }

    void drawColumnCellAfterTheDefault()
    {
        TDBGridFixture f;
        QStringList calls;
        f.grid->OnDrawColumnCell = TDrawColumnCellEvent::FromCallable(
            &calls, [&](QObject* sender, const QRect& rect, int dataCol, TColumn* column, TGridDrawState) {
                QCOMPARE(sender, static_cast<QObject*>(f.grid));
                QVERIFY(rect.isValid());
                if (dataCol == 1)
                    calls.append(column->Field()->AsString());
            });
        f.Show();
        f.grid->grab();
        QVERIFY(calls.contains(QStringLiteral("1")));
        QVERIFY(calls.contains(QStringLiteral("5")));
        // Without the default drawing the event paints alone: an empty cell stays
        // as the event left it.
        f.grid->SetDefaultDrawing(false);
        f.grid->OnDrawColumnCell = TDrawColumnCellEvent::FromCallable(
            &calls, [&](QObject*, const QRect& rect, int, TColumn*, TGridDrawState) {
                f.grid->Canvas()->Brush()->SetColor(clYellow);
                f.grid->Canvas()->FillRect(rect);
            });
        const QImage image = f.grid->viewport()->grab().toImage();
        const QRect cell = f.grid->visualRect(f.grid->Model()->index(2, 2));
        QCOMPARE(image.pixelColor(cell.center()).rgb(), QColor(Qt::yellow).rgb());
    }

    void leftClickNamesTheColumn()
    {
        TDBGridFixture f;
        QString clicked;
        f.grid->OnCellClick = TDBGridClickEvent::FromCallable(&clicked, [&clicked](TColumn* column) {
            clicked = column->FieldName();
        });
        f.Show();
        const QRect cell = f.grid->visualRect(f.grid->Model()->index(4, 2));
        // A right click must not fire OnCellClick. The left click on row 4, column 2 names NAME,
        // selects that field and moves the data set to RecNo 5.
        QTest::mouseClick(f.grid->viewport(), Qt::RightButton, {}, cell.center());
        QVERIFY(clicked.isEmpty());
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(clicked, QStringLiteral("NAME"));
        QCOMPARE(f.grid->SelectedField()->FieldName(), QStringLiteral("NAME"));
        QCOMPARE(f.data->RecNo(), 5);
        // The data source is published: framework code finds it by name.
        QCOMPARE(f.grid->GetPropValue("DataSource").value<TDataSource*>(), f.source);
    }
};

QTEST_MAIN(TestDBGrid)
#include "test_dbgrid.moc"
