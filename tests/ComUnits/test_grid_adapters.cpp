// The two grid adapters on the real grids: check marks by field type, the
// scroll protection on scroll-bar clicks (the end of a scroll protected by the
// richer grid's adapter only), FitColumn's arithmetic, options, clicks and
// drawing through the grids' own events, and the assertion texts.
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "ComUnits/uTDBGridInterface_IMPL.h"
#include "ComUnits/uTwwDBGridInterface_IMPL.h"
#include "platform/data/OraErrors.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "tests/platform/datagrid/ScrollBarPart.h"

namespace {

// One check column of a given type with one value per row, and NAME.
class TMarksDataSet : public TDataSet {
public:
    TMarksDataSet(TFieldType type, QVariantList values, TComponent* owner)
        : TDataSet(owner)
        , FType(type)
        , FValues(std::move(values))
    {
    }

protected:
    // RCHECK gets size 2 when its type is a string type and 0 otherwise. FNext is reset on every
    // open, so reopening fetches from the first value again.
    void OpenCursor(QList<TColumnDef>& columns) override
    {
        columns = { { QStringLiteral("RCHECK"), FType, IsStringFieldType(FType) ? 2 : 0, false },
                    { QStringLiteral("NAME"), ftString, 20, false } };
        FNext = 0;
    }
    bool FetchRow(TRowStore& store, const std::vector<TFieldType>&) override
    {
        // Returning false after the last value ends fetching; there is one row per value.
        if (FNext >= FValues.size())
            return false;
        const QVariant v = FValues.at(FNext++);
        // A null value is stored as null and anything else as a variant. FNext has already been
        // incremented, so NAME is numbered from 1: the third row is "Row 3", which
        // drawCallbackAndDefaultDrawing looks for.
        v.isNull() ? store.AppendNull(0) : store.AppendVariant(0, v);
        store.AppendText(1, QStringLiteral("Row %1").arg(FNext));
        store.EndRow();
        return true;
    }
    void CloseCursor() override { }

private:
    TFieldType FType;
    QVariantList FValues;
    int FNext = 0;
};

// Standard pairs TDBGrid with TDBGridIntObj; Richer pairs TwwDBGrid with TwwDBGridIntObj.
enum TKind { Standard, Richer };

struct TAdapterFixture {
    // The form owns the data set, the source and the grid. The data set stays closed until Show.
    // The grid's name appears in the assertion text of isNeedCheckRules. The adapter is added only
    // after the grid is parented and sized.
    TAdapterFixture(TKind kind, TFieldType type = ftString, QVariantList values = { "-", "+", "-" })
    {
        form = Construct<TForm>(nullptr);
        form->resize(600, 400);
        data = new TMarksDataSet(type, std::move(values), form);
        source = new TDataSource(form);
        source->SetDataSet(data);
        if (kind == Standard) {
            auto* g = new TDBGrid(form);
            g->SetDataSource(source);
            grid = g;
        } else {
            auto* g = new TwwDBGrid(form);
            g->SetDataSource(source);
            grid = g;
        }
        grid->SetName(QStringLiteral("dbgrdMarks"));
        grid->SetParent(form);
        grid->SetBounds(0, 0, 560, 300);
        list.Add(kind == Standard ? static_cast<TGridInterfaced*>(new TDBGridIntObj(grid))
                                  : static_cast<TGridInterfaced*>(new TwwDBGridIntObj(grid)));
        intf = list.GetItem(0);
        intf->SetCheckFieldName(QStringLiteral("RCHECK"));
    }
    ~TAdapterFixture()
    {
        // The adapters are cleared first, while the grids they hook still exist; then the form
        // frees the rest.
        list.Clear();
        form->Free();
    }
    void Show()
    {
        // The form is shown and exposed before the data set opens; processEvents then lets the
        // view fill. A failed QVERIFY here only returns from Show, and the test goes on.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        data->Open();
        QCoreApplication::processEvents();
    }
    // dynamic_cast gives null if the grid's widget is not a TDataGridView.
    TDataGridView* View() const { return dynamic_cast<TDataGridView*>(grid->AsWidget()); }
    // Makes the grid's client area width pixels wide.
    void SetClientWidth(int width)
    {
        // Adds the border width to the wanted client width. For example, Width 560 with
        // ClientWidth 556 means a border of 4, so a client width of 400 needs bounds 404 wide.
        grid->SetBounds(0, 0, width + (grid->Width() - grid->ClientWidth()), 300);
        QCOMPARE(grid->ClientWidth(), width);
    }

    TForm* form;
    TMarksDataSet* data;
    TDataSource* source;
    TDataGridBase* grid;
    TDBIntList list;
    IDBGrid* intf;
};

// Sits below the adapter and notes, for each scroll message, whether the
// grid's child control was visible while the grid handled it.
class TVisibilityProbe {
public:
    TVisibilityProbe(TControl* grid, TControl* child)
        : FGrid(grid)
        , FChild(child)
    {
        // Takes over whatever procedure the grid has now. An adapter created afterwards hooks
        // above the probe, so the probe sees messages after the adapter has handled them.
        FOld = grid->WindowProc;
        grid->WindowProc = MethodOf(this, &TVisibilityProbe::Hook);
    }
    ~TVisibilityProbe() { FGrid->WindowProc = FOld; }
    void Hook(TMessage& message)
    {
        // The low word of WParam is the scroll code: SB_LINEDOWN is 1 and SB_ENDSCROLL is 8, as
        // the expected lists use.
        if (message.Msg == WM_VSCROLL)
            Seen.append(QStringLiteral("%1:%2").arg(message.WParam & 0xFFFF).arg(FChild->Visible() ? "shown" : "hidden"));
        // Every message, watched or not, is passed on to the saved procedure.
        FOld(message);
    }
    QStringList Seen;

private:
    TControl* FGrid;
    TControl* FChild;
    TWndMethod FOld;
};

} // namespace

class TestGridAdapters : public QObject {
    Q_OBJECT
private slots:
    void rowCheckedByFieldType_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("checked");
        for (int kind : { Standard, Richer }) {
            const char* k = kind == Standard ? "standard" : "richer";
            // A text mark counts only when it is exactly "+": a leading space already makes it
            // unchecked. Integers count only at 1, Booleans only when true, and a date never
            // counts.
            QTest::addRow("%s, text +", k) << kind << int(ftString) << QVariant("+") << true;
            QTest::addRow("%s, text ' +'", k) << kind << int(ftString) << QVariant(" +") << false;
            QTest::addRow("%s, text -", k) << kind << int(ftString) << QVariant("-") << false;
            QTest::addRow("%s, integer 1", k) << kind << int(ftInteger) << QVariant(1) << true;
            QTest::addRow("%s, integer 2", k) << kind << int(ftInteger) << QVariant(2) << false;
            QTest::addRow("%s, Boolean true", k) << kind << int(ftBoolean) << QVariant(true) << true;
            QTest::addRow("%s, date", k) << kind << int(ftDateTime) << QVariant(QDateTime(QDate(2024, 1, 1), QTime())) << false;
        }
        // A float holding 1 counts for the standard adapter only.
        QTest::addRow("standard, float 1") << int(Standard) << int(ftFloat) << QVariant(1.0) << true;
        QTest::addRow("richer, float 1") << int(Richer) << int(ftFloat) << QVariant(1.0) << false;
    }
    void rowCheckedByFieldType()
    {
        QFETCH(int, kind);
        QFETCH(int, type);
        QFETCH(QVariant, stored);
        QFETCH(bool, checked);
        // Builds a data set with a single row holding the stored value.
        TAdapterFixture f(TKind(kind), TFieldType(type), { stored });
        f.Show();
        QCOMPARE(f.intf->GetRowChecked(), checked);
    }

    void setRowCheckedWritesAndPosts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("written");
        QTest::newRow("standard, text") << int(Standard) << int(ftString) << QVariant("+");
        QTest::newRow("standard, float") << int(Standard) << int(ftFloat) << QVariant(1.0);
        QTest::newRow("standard, Boolean") << int(Standard) << int(ftBoolean) << QVariant(true);
        QTest::newRow("richer, text") << int(Richer) << int(ftString) << QVariant("+");
    }
    void setRowCheckedWritesAndPosts()
    {
        QFETCH(int, kind);
        QFETCH(int, type);
        QFETCH(QVariant, written);
        // Gives each type its unchecked value. Two rows are needed so that Next below lands on a
        // real record.
        const QVariant unchecked = type == ftString ? QVariant("-") : type == ftBoolean ? QVariant(false) : QVariant(0.0);
        TAdapterFixture f(TKind(kind), TFieldType(type), { unchecked, unchecked });
        f.Show();
        f.intf->SetRowChecked(true);
        // The record was not being edited, so SetRowChecked edited it and posted the change
        // itself. The written value is "+" for text, 1.0 for a float and true for a Boolean.
        QCOMPARE(f.data->State(), dsBrowse);
        QCOMPARE(f.data->FieldByName(QStringLiteral("RCHECK"))->AsVariant(), written);
        QVERIFY(f.intf->GetRowChecked());
        // A record already in edit state stays in it.
        f.data->Next();
        // When the record is already being edited, SetRowChecked writes into it without posting,
        // and the state stays dsEdit for the caller to post.
        f.data->Edit();
        f.intf->SetRowChecked(true);
        QCOMPARE(f.data->State(), dsEdit);
        f.data->Post();
        QVERIFY(f.intf->GetRowChecked());
    }

    void richerAdapterWritesTextIntoAnyField()
    {
        // "+" into an integer field is the field's conversion error; the
        // controls are enabled again and the opened edit stays open.
        TAdapterFixture f(Richer, ftInteger, { 0 });
        f.Show();
        QVERIFY_THROWS_EXCEPTION(EConvertError, f.intf->SetRowChecked(true));
        QVERIFY(!f.data->ControlsDisabled());
        QCOMPARE(f.data->State(), dsEdit);
        // Cancel leaves the edit so the fixture can be torn down.
        f.data->Cancel();
    }

    void missingCheckFieldIsTheFieldError()
    {
        for (TKind kind : { Standard, Richer }) {
            TAdapterFixture f(kind);
            f.Show();
            f.intf->SetCheckFieldName(QStringLiteral("NOPE"));
            // With an unknown check field, both reading and writing raise the data set's
            // EDatabaseError. The state stays dsBrowse, so the write left no edit open, and
            // GetIsNeedCheck reports false.
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, f.intf->GetRowChecked());
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, f.intf->SetRowChecked(true));
            QCOMPARE(f.data->State(), dsBrowse);
            QVERIFY(!f.intf->GetIsNeedCheck());
        }
    }

    void isNeedCheckRules()
    {
        TAdapterFixture standard(Standard);
        standard.Show();
        QVERIFY(standard.intf->GetIsNeedCheck());
        standard.data->FieldByName(QStringLiteral("RCHECK"))->SetVisible(false);
        // The standard adapter needs the check field to be visible and the grid to have a data
        // source.
        QVERIFY(!standard.intf->GetIsNeedCheck());
        standard.intf->SetDataSource(nullptr);
        QVERIFY(!standard.intf->GetIsNeedCheck());

        TAdapterFixture richer(Richer);
        richer.Show();
        richer.data->FieldByName(QStringLiteral("RCHECK"))->SetVisible(false);
        // The richer adapter ignores the field's visibility. Without a data source it raises an
        // assertion naming the grid.
        QVERIFY(richer.intf->GetIsNeedCheck());
        richer.intf->SetDataSource(nullptr);
        try {
            richer.intf->GetIsNeedCheck();
            QFAIL("no assertion");
        } catch (const EAssertionFailed& e) {
            QCOMPARE(e.Message(), QStringLiteral("TwwDBGridIntObj.GetIsNeedCheck: Not set DataSet for main Grid=\"dbgrdMarks\""));
        }
    }

    void scrollProtection_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("standard: end of scroll not protected") << int(Standard) << QStringList { "1:hidden", "8:shown" };
        QTest::newRow("richer: end of scroll protected") << int(Richer) << QStringList { "1:hidden", "8:hidden" };
    }
    void scrollProtection()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, seen);
        QVariantList marks;
        // 200 rows give the vertical bar a range, which the maximum check confirms.
        for (int i = 0; i < 200; ++i)
            marks.append(QStringLiteral("-"));
        TAdapterFixture f(TKind(kind), ftString, marks);
        // Removing the fixture's adapter lets the probe hook the grid's own procedure. A fresh
        // adapter then goes on top of the probe.
        f.list.Clear(); // the probe goes below the adapter
        auto* shown = new TPanel(f.form);
        shown->SetParent(dynamic_cast<TWinControl*>(f.grid));
        shown->SetBounds(20, 40, 30, 20);
        auto* hidden = new TPanel(f.form);
        hidden->SetParent(dynamic_cast<TWinControl*>(f.grid));
        hidden->SetVisible(false);
        TVisibilityProbe probe(f.grid, shown);
        f.list.Add(kind == Standard ? static_cast<TGridInterfaced*>(new TDBGridIntObj(f.grid))
                                    : static_cast<TGridInterfaced*>(new TwwDBGridIntObj(f.grid)));
        f.Show();
        QScrollBar* bar = f.View()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Clicking the add-line arrow sends SB_LINEDOWN followed by SB_ENDSCROLL. Both adapters
        // hide the child during the first; only the richer one hides it during the second.
        QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine));
        QCOMPARE(probe.Seen, seen);
        QCOMPARE(bar->value(), 1);
        QVERIFY(shown->Visible());
        QVERIFY(!hidden->Visible());
        f.list.Clear();
        // Once the adapter is gone, the grid's procedure is bound to the probe again, so the
        // adapter gave back exactly what it had found.
        QCOMPARE(f.grid->WindowProc.Data(), static_cast<const void*>(&probe));
    }

    void standardAdapterAssertsWithoutOldWindowProcedure()
    {
        struct TOpen : TDBGridIntObj {
            using TDBGridIntObj::FOldWndMethod;
        };
        TAdapterFixture f(Standard);
        // A member pointer reaches the protected field without pretending
        // that the adapter is of the derived class.
        auto* adapter = static_cast<TDBGridIntObj*>(f.list.Items(0));
        TWndMethod& oldMethod = adapter->*(&TOpen::FOldWndMethod);
        const TWndMethod old = oldMethod;
        // With the saved procedure emptied, any message passing through the adapter raises the
        // assertion.
        oldMethod = TWndMethod();
        try {
            f.grid->Perform(WM_USER, 0, 0);
            QFAIL("no assertion");
        } catch (const EAssertionFailed& e) {
            QCOMPARE(e.Message(), QStringLiteral("DBGridIntObj.NewWindowProc: FOldWndMethod = nil!!!"));
        }
        // The saved procedure is restored so the adapter can pass messages on while the fixture is
        // torn down.
        oldMethod = old;
    }

    void fitColumn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("widths"); // data columns, pixels
        QTest::addColumn<int>("index");         // as the adapter counts
        QTest::addColumn<int>("minWidth");
        QTest::addColumn<int>("expected");      // width of that column afterwards
        // 400 - 128 - 11 - 3 - 1
        QTest::newRow("standard, last of three") << int(Standard) << QList<int> { 64, 64, 64 } << 2 << 0 << 257;
        // The other two columns take 183+183 = 366, leaving 400-366-11-3-1 = 19, so the width
        // stays 64. With 183+182 the room is 20, which is accepted.
        QTest::newRow("standard, room 19") << int(Standard) << QList<int> { 183, 183, 64 } << 2 << 0 << 64;
        QTest::newRow("standard, room 20") << int(Standard) << QList<int> { 183, 182, 64 } << 2 << 0 << 20;
        QTest::newRow("standard, below MinWidth") << int(Standard) << QList<int> { 64, 64, 64 } << 2 << 300 << 64;
        QTest::newRow("standard, index = count") << int(Standard) << QList<int> { 64, 64, 64 } << 3 << 0 << -1;
        // 400 - (11 + 64 + 64) - 4 - 1: the indicator is a column
        QTest::newRow("richer, last") << int(Richer) << QList<int> { 64, 64, 64 } << 3 << 0 << 256;
        QTest::newRow("richer, index = count") << int(Richer) << QList<int> { 64, 64, 64 } << 4 << 0 << -1;
    }
    void fitColumn()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, widths);
        QFETCH(int, index);
        QFETCH(int, minWidth);
        QFETCH(int, expected);
        // Braces are needed here: f(TKind(kind)) would declare a function named f rather than
        // build a fixture.
        TAdapterFixture f{TKind(kind)};
        if (kind == Standard) {
            auto* g = static_cast<TDBGrid*>(f.grid);
            for (int w : widths) {
                TColumn* c = g->Columns()->Add();
                c->SetFieldName(QStringLiteral("NAME"));
                c->SetWidth(w);
            }
        } else {
            auto* g = static_cast<TwwDBGrid*>(f.grid);
            // The richer grid's column 0 is the indicator, so data column i is set at i+1.
            for (int i = 0; i < widths.size(); ++i)
                g->AddColumn(QStringLiteral("NAME"));
            for (int i = 0; i < widths.size(); ++i)
                g->SetColWidths(i + 1, widths.at(i));
        }
        f.Show();
        // The 400 in the expected widths is this client width, set after the form is shown.
        f.SetClientWidth(400);
        auto width = [&](int i) {
            return kind == Standard ? static_cast<TDBGrid*>(f.grid)->Columns()->Items(i)->Width()
                                    : static_cast<TwwDBGrid*>(f.grid)->ColWidths(i);
        };
        // For the richer grid, the count includes the indicator column.
        const int count = kind == Standard ? widths.size() : widths.size() + 1;
        QList<int> before;
        for (int i = 0; i < count; ++i)
            before.append(width(i));
        f.intf->FitColumn(index, minWidth);
        // Only the target column may change; every other width must match its value before the
        // call.
        for (int i = 0; i < count; ++i)
            QCOMPARE(width(i), i == index ? expected : before.at(i));
        // On the standard grid the view's own column width must follow the adapter's change.
        if (kind == Standard && index == 2)
            QCOMPARE(f.View()->columnWidth(2), expected);
    }

    void richerOptionsReadByOrdinal()
    {
        TAdapterFixture f(Richer);
        auto* g = static_cast<TwwDBGrid*>(f.grid);
        g->SetOptions({ TwwDBGridOption::Titles, TwwDBGridOption::Indicator, TwwDBGridOption::MultiSelect,
                        TwwDBGridOption::ShowFooter });
        const TDBGridOptions options = f.intf->GetOptions();
        // Reading the four richer options yields the bits 2, 3 and 14 of TDBGridOptions.
        QCOMPARE(options.Bits(), quint16((1u << 2) | (1u << 3) | (1u << 14)));
        // Setting options leaves the richer grid's own.
        f.intf->SetOptions(TDBGridOptions { dgEditing });
        // SetOptions leaves the richer grid's options as they were.
        QCOMPARE(f.intf->GetOptions().Bits(), options.Bits());

        TAdapterFixture s(Standard);
        s.intf->SetOptions(TDBGridOptions { dgTitles, dgRowSelect });
        // On the standard grid the options are stored as given: dgTitles is bit 2 and dgRowSelect
        // bit 8. Without an indicator option, the view's row header is hidden.
        QCOMPARE(s.intf->GetOptions().Bits(), quint16((1u << 2) | (1u << 8)));
        QVERIFY(!s.View()->verticalHeader()->isVisibleTo(s.View()));
    }

    void clicksReachTheCallbackWithTheField_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("field");
        QTest::newRow("standard, left") << int(Standard) << int(Qt::LeftButton) << "RCHECK";
        // A right click on the standard grid never calls the callback, so seen stays empty. The
        // richer grid reports the field for both buttons. Either click moves to the second record.
        QTest::newRow("standard, right") << int(Standard) << int(Qt::RightButton) << "";
        QTest::newRow("richer, left") << int(Richer) << int(Qt::LeftButton) << "RCHECK";
        QTest::newRow("richer, right") << int(Richer) << int(Qt::RightButton) << "RCHECK";
    }
    void clicksReachTheCallbackWithTheField()
    {
        QFETCH(int, kind);
        QFETCH(int, button);
        QFETCH(QString, field);
        TAdapterFixture f{TKind(kind)};
        QString seen;
        f.intf->SetOnCellClick(TGridCellClickEvent::FromCallable(&seen, [&seen](QObject*, TField* fld) {
            // "<nil>" would mark a call without a field; no row expects it.
            seen = fld ? fld->FieldName() : QStringLiteral("<nil>");
        }));
        f.Show();
        const QRect cell = f.View()->visualRect(f.View()->model()->index(1, 0));
        QTest::mouseClick(f.View()->viewport(), Qt::MouseButton(button), {}, cell.center());
        QCOMPARE(seen, field);
        QCOMPARE(f.data->RecNo(), 2);
    }

    void pressWithoutSelectedFieldCallsNothing()
    {
        TAdapterFixture f(Richer);
        bool called = false;
        f.intf->SetOnCellClick(TGridCellClickEvent::FromCallable(&called, [&called](QObject*, TField*) { called = true; }));
        // The form is shown directly instead of through Show, so the data set stays closed and the
        // press finds no field to report.
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form));
        QTest::mouseClick(f.View()->viewport(), Qt::RightButton, {}, QPoint(30, 10));
        QVERIFY(!called);
    }

    void checkClickRepaintsOneCell()
    {
        // What the data form does: a click on the check column toggles the mark.
        TAdapterFixture f(Richer);
        IDBGrid* intf = f.intf;
        intf->SetOnCellClick(TGridCellClickEvent::FromCallable(intf, [intf](QObject*, TField* field) {
            if (field->FieldName() == QLatin1String("RCHECK"))
                intf->SetRowChecked(!intf->GetRowChecked());
        }));
        f.Show();
        QAbstractItemModel* model = f.View()->model();
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        const QRect cell = f.View()->visualRect(model->index(2, 0));
        QTest::mouseClick(f.View()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(f.data->RecNo(), 3);
        QCOMPARE(f.data->FieldByName(QStringLiteral("RCHECK"))->AsString(), QStringLiteral("+"));
        // Toggling the mark must not reset the model. Every dataChanged must cover only row 2,
        // column 0, which is the one cell that changed.
        QCOMPARE(reset.count(), 0);
        QVERIFY(changed.count() >= 1);
        for (const QList<QVariant>& args : changed) {
            QCOMPARE(args.at(0).toModelIndex(), model->index(2, 0));
            QCOMPARE(args.at(1).toModelIndex(), model->index(2, 0));
        }
        QCOMPARE(model->data(model->index(2, 0)).toString(), QStringLiteral("+"));
    }

    void drawCallbackAndDefaultDrawing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("standard") << int(Standard);
        QTest::newRow("richer") << int(Richer);
    }
    void drawCallbackAndDefaultDrawing()
    {
        QFETCH(int, kind);
        TAdapterFixture f{TKind(kind)};
        QStringList drawn;
        TCanvas* canvas = nullptr;
        f.intf->SetOnDrawCell(TGridDrawCellEvent::FromCallable(
            &drawn, [&](QObject*, TCanvas* c, TField* field, QRect& rect, TGridDrawState) {
                canvas = c;
                drawn.append(field->FieldName() + QLatin1Char(':') + field->AsString());
                if (field->FieldName() != QLatin1String("RCHECK"))
                    return false;
                c->Brush()->SetColor(clRed);
                c->FillRect(rect);
                return true;
            }));
        f.Show();
        const QImage image = f.View()->viewport()->grab().toImage();
        QCOMPARE(canvas, f.grid->Canvas());
        QVERIFY(drawn.contains(QStringLiteral("RCHECK:+")));
        QVERIFY(drawn.contains(QStringLiteral("NAME:Row 3")));
        const QRect check = f.View()->visualRect(f.View()->model()->index(1, 0));
        // Row 1's check cell is solid red at its center, so the callback's drawing reached the
        // screen.
        QCOMPARE(image.pixelColor(check.center()).rgb(), QColor(Qt::red).rgb());
        // The name cells were drawn by the grid: its text is there.
        const QRect name = f.View()->visualRect(f.View()->model()->index(1, 1));
        bool text = false;
        for (int x = name.left(); x < name.right() && !text; ++x)
            text = image.pixelColor(x, name.center().y()).lightness() < 100;
        QVERIFY(text);
    }

    void columnsAndTitlesThroughTheInterface()
    {
        TAdapterFixture s(Standard);
        auto* g = static_cast<TDBGrid*>(s.grid);
        TColumn* c = g->Columns()->Add();
        c->SetFieldName(QStringLiteral("NAME"));
        c->Title()->SetCaption(QStringLiteral("Название"));
        c->SetWidth(120);
        c = g->Columns()->Add();
        c->SetFieldName(QStringLiteral("MISSING"));
        // The column for MISSING is hidden and names a field the data set does not have.
        c->SetVisible(false);
        // Closed data set: the field by name, or nil.
        QCOMPARE(s.intf->GetColField(0), s.data->FindField(QStringLiteral("NAME")));
        QCOMPARE(s.intf->GetColField(1), nullptr);
        s.Show();
        QCOMPARE(s.intf->GetColCount(), 2);
        QCOMPARE(s.intf->GetColTitle(0), QStringLiteral("Название"));
        QCOMPARE(s.intf->GetColWidth(0), 120);
        QCOMPARE(s.intf->GetColField(0)->FieldName(), QStringLiteral("NAME"));
        QVERIFY(s.intf->GetColVisible(0));
        QVERIFY(!s.intf->GetColVisible(1));
        // A hidden column is also hidden as a section in the view's header.
        QVERIFY(s.View()->horizontalHeader()->isSectionHidden(1));

        TAdapterFixture r(Richer);
        // AddColumn takes the field name, the width and the title, which the interface then
        // reports back.
        static_cast<TwwDBGrid*>(r.grid)->AddColumn(QStringLiteral("NAME"), 30, QStringLiteral("Имя"));
        r.Show();
        QCOMPARE(r.intf->GetColCount(), 1);
        QCOMPARE(r.intf->GetColTitle(0), QStringLiteral("Имя"));
        QCOMPARE(r.intf->GetColWidth(0), 30);
        r.data->FieldByName(QStringLiteral("NAME"))->SetVisible(false);
        // On the richer grid, hiding the field hides its column.
        QVERIFY(!r.intf->GetColVisible(0));
        QCOMPARE(r.intf->GetFont(), r.grid->Font());
    }
};

QTEST_MAIN(TestGridAdapters)
#include "test_grid_adapters.moc"
