// bench_grids: the richer data grid with the corrections columns of the
// main window on the session of the large demo database (1,000,000
// corrections), offscreen, beside what a Qt developer would use instead: a
// QTableView over QSqlQueryModel on the same statement.
//
//   open + first screen   open the data set and paint the first screen
//   screen at top/middle/end   paint one screen, all rows fetched
//   screen scrolled sideways   the middle screen with two fixed columns,
//                           scrolled to the last column (the peer: scrolled
//                           to its right end)
//   Ctrl+End from the top   fetch everything and paint the last screen,
//                           beside fetching all rows through the data set
//                           alone (Last), which is the floor here
//
// Every time is the median of --repeat runs after one warm-up run.
//
//   bench_grids [--data DIR] [--repeat N]
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QtTest/QTest>

#include <cstdio>

#include "bench/BenchCorrections.h"
#include "bench/BenchSupport.h"
#include "database/ZelDatabase.h"
#include "platform/data/DataSource.h"
#include "platform/vcl/Forms.h"
#include "platform/wwgrids/wwDBGrid.h"

using namespace bench;

namespace {

constexpr TColor CancelledColor = 16760445;
// Size of the form, of both grids and of the image Paint renders into, so every figure paints the
// same area.
const QSize GridSize(640, 380);

// The corrections grid of the main window: its columns, two title lines,
// left-aligned titles, cancelled rows coloured.
struct TCorrectionsGrid {
    TForm* Form;
    TDataSource* Source;
    TwwDBGrid* Grid;

    // Builds the form, data source and grid, and connects the data set only after all columns,
    // title lines and the colour handler are in place. Showing the form and processing events lays
    // the grid out before any timing starts.
    explicit TCorrectionsGrid(TDataSet* data)
    {
        Form = Construct<TForm>(nullptr);
        Form->resize(GridSize);
        Source = new TDataSource(Form);
        Grid = new TwwDBGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, GridSize.width(), GridSize.height());
        Grid->AddColumn(QStringLiteral("RCHECK"), 1, QStringLiteral("Выбор"));
        Grid->AddColumn(QStringLiteral("CARD_NUM"), 10, QStringLiteral("Карта"));
        Grid->AddColumn(QStringLiteral("REAL_VALUE"), 10, QStringLiteral("Поправка"));
        Grid->AddColumn(QStringLiteral("CALC_DATE"), 10, QStringLiteral("Дата поправки"));
        Grid->AddColumn(QStringLiteral("PREVIOUS_VALUE"), 10, QStringLiteral("Пред. поправка"));
        Grid->AddColumn(QStringLiteral("PREVIOUS_DATE"), 10, QStringLiteral("Дата пред. поправки"));
        // These last two columns also pass a second caption, which SetTitleLines(2) gives room
        // for.
        Grid->AddColumn(QStringLiteral("ONCE_CANCEL_DATE"), 18, QStringLiteral("Дата"), QStringLiteral("Отмена поправки"));
        Grid->AddColumn(QStringLiteral("F_I_O"), 20, QStringLiteral("Исполнитель"), QStringLiteral("Отмена поправки"));
        Grid->SetTitleLines(2);
        Grid->SetTitleAlignment(taLeftJustify);
        // Reads IS_CANCELED through Source->DataSet(), so it uses whatever record the data set is
        // on when the grid asks for a cell's colours. Highlighted cells keep their own brush.
        Grid->OnCalcCellColors = TwwCalcCellColorsEvent::FromCallable(
            this, [this](QObject*, TField*, TGridDrawState, bool highlight, TFont*, TBrush* brush) {
                TDataSet* d = Source->DataSet();
                if (!highlight && d->FieldByName(QStringLiteral("IS_CANCELED"))->AsInteger() == 1)
                    brush->SetColor(CancelledColor);
            });
        Source->SetDataSet(data);
        Grid->SetDataSource(Source);
        Form->show();
        QCoreApplication::processEvents();
    }
    // Source and Grid were created with Form as owner, so freeing the form is the only cleanup.
    ~TCorrectionsGrid() { Form->Free(); }
};

// Each Paint adds a pixel of the rendered image here, so the rendering result is always read.
volatile int GSink = 0;

// Paints a widget as the screen would (every visible cell).
void Paint(QWidget* widget)
{
    // One static image is reused by every call, so no allocation falls inside a timing; each
    // render draws over the previous one.
    static QImage image(GridSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    widget->render(&painter);
    GSink = GSink + image.pixel(5, 5);
}

struct Times {
    // Milliseconds from MedianMs. PeerGrid never sets FetchAll, so it stays 0 there.
    double Open = 0, Top = 0, Middle = 0, End = 0, Sideways = 0, CtrlEnd = 0, FetchAll = 0;
};

Times OurGrid(TOraSession& session, qint64 sessionId, int repeat)
{
    Times t;
    std::unique_ptr<TOraQuery> q = CorrectionsQuery(session, sessionId);
    TCorrectionsGrid g(q.get());
    // The second lambda closes the query, so each timed run opens it afresh and paints the first
    // screen.
    t.Open = MedianMs(repeat, [&] {
        q->Open();
        Paint(g.Grid);
    }, [&] { q->Close(); });
    // All rows there: one screen at three places.
    q->Last();
    QCoreApplication::processEvents();
    QScrollBar* bar = g.Grid->verticalScrollBar();
    // Only Paint is timed. Moving the scroll bar and requesting a viewport update run in the
    // untimed lambda.
    auto screenAt = [&](int value) {
        return MedianMs(repeat, [&] { Paint(g.Grid); }, [&] {
            bar->setValue(value);
            g.Grid->viewport()->update();
        });
    };
    t.Top = screenAt(0);
    // The middle is half the scroll range, e.g. a maximum of 999,980 gives 499,990.
    t.Middle = screenAt(bar->maximum() / 2);
    t.End = screenAt(bar->maximum());
    g.Grid->SetFixedCols(2);
    // Scrolls to the right end with two fixed columns. A left column of 2 or less means the grid
    // did not move past them, and the run fails.
    g.Grid->Perform(WM_HSCROLL, SB_RIGHT, 0);
    if (g.Grid->LeftColumn() <= 2)
        throw std::runtime_error("the corrections grid did not scroll sideways");
    t.Sideways = screenAt(bar->maximum() / 2);
    // Fixed columns are cleared again so the Ctrl+End figure is measured without them.
    g.Grid->SetFixedCols(0);
    t.CtrlEnd = MedianMs(repeat, [&] {
        QTest::keyClick(g.Grid, Qt::Key_End, Qt::ControlModifier);
        Paint(g.Grid);
    }, [&] {
        q->Close();
        q->Open();
        g.Grid->setFocus();
        QCoreApplication::processEvents();
    });
    // After the last run, the data set must be at its end and hold as many records as the grid's
    // model has rows.
    if (!q->Eof() || q->RecordCount() != g.Grid->Model()->rowCount())
        throw std::runtime_error("Ctrl+End did not reach the last row");
    // The floor: the grid is detached first, so Last fetches rows with no grid attached. It stays
    // detached until g is destroyed on return.
    t.FetchAll = MedianMs(repeat, [&] { q->Last(); }, [&] {
        g.Grid->SetDataSource(nullptr);
        q->Close();
        q->Open();
    });
    return t;
}

Times PeerGrid(const QString& folder, const QString& sql, qint64 sessionId, int repeat)
{
    Times t;
    {
        QSqlDatabase db = zel::database::OpenDatabase(folder, QStringLiteral("bench-grids-peer"));
        QTableView view;
        view.resize(GridSize);
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Fixed row heights from the font keep the view from sizing each row.
        view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 4);
        view.show();
        std::unique_ptr<QSqlQueryModel> model;
        // Prepares the translated statement, binds sessionId as its one positional value and
        // throws on a prepare or exec error.
        auto query = [&] {
            QSqlQuery q(db);
            if (!q.prepare(sql))
                throw std::runtime_error(q.lastError().text().toStdString());
            q.addBindValue(sessionId);
            if (!q.exec())
                throw std::runtime_error(q.lastError().text().toStdString());
            return q;
        };
        // The view drops the model before the unique_ptr assignment deletes it, so the view never
        // points at a deleted model.
        auto fresh = [&] {
            view.setModel(nullptr);
            model = std::make_unique<QSqlQueryModel>();
        };
        t.Open = MedianMs(repeat, [&] {
            model->setQuery(query());
            view.setModel(model.get());
            Paint(&view);
        }, fresh);
        // QSqlQueryModel fetches in batches. Fetching everything makes the scroll range cover all
        // rows, as Last does for the data set.
        while (model->canFetchMore())
            model->fetchMore();
        QCoreApplication::processEvents();
        QScrollBar* bar = view.verticalScrollBar();
        auto screenAt = [&](int value) {
            return MedianMs(repeat, [&] { Paint(&view); }, [&] { bar->setValue(value); });
        };
        t.Top = screenAt(0);
        t.Middle = screenAt(bar->maximum() / 2);
        t.End = screenAt(bar->maximum());
        // With no fixed columns, the sideways case is the middle screen with the horizontal bar at
        // its maximum. It is reset to 0 afterwards.
        view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
        t.Sideways = screenAt(bar->maximum() / 2);
        view.horizontalScrollBar()->setValue(0);
        // Its Ctrl+End stops at the rows fetched so far: fetch all, then go.
        t.CtrlEnd = MedianMs(repeat, [&] {
            while (model->canFetchMore())
                model->fetchMore();
            QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
            Paint(&view);
        }, [&] {
            // A new model and query per run start each Ctrl+End from the top with only the first
            // batch fetched.
            fresh();
            model->setQuery(query());
            view.setModel(model.get());
            view.setFocus();
            QCoreApplication::processEvents();
        });
        // The view lets go of the model and the model is deleted while db is still in scope.
        view.setModel(nullptr);
        model.reset();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-grids-peer"));
    return t;
}

int Run(const QString& root, int repeat)
{
    const QString folder = EnsureDemoDatabase(root, QStringLiteral("large"), true);
    TOraSession session;
    session.SetServer(QDir(folder).filePath(zel::database::MainFileName()));
    session.Connect();
    RawConnection raw(folder);
    // Uses the highest session id in the database as the bind value for both grids.
    const qint64 sessionId = raw.QueryInt("SELECT MAX(session_id) FROM krz_for53xx.bq_session");
    std::unique_ptr<TOraQuery> probe = CorrectionsQuery(session, sessionId);
    // The connection must be up before its dialect translates the data set's final SQL. The peer
    // then runs that same SQLite text, and the probe exists only to produce it.
    session.EnsureConnected();
    const QString sql = session.Dialect().Translate(probe->FinalSQL()).Sql;
    probe.reset();
    std::printf("bench_grids: %s, session %lld, %d runs per figure\n", qPrintable(folder), sessionId, repeat);
    std::fflush(stdout);

    const Times ours = OurGrid(session, sessionId, repeat);
    const Times peer = PeerGrid(folder, sql, sessionId, repeat);
    std::vector<Figure> figures;
    // Builds one table row. A floor of 0 shows "-" in place of both the floor and its ratio.
    auto add = [&](const QString& name, const QString& target, double o, double floor, double p, bool met) {
        figures.push_back({ name, target, Ms(o), floor > 0 ? Ms(floor) : QStringLiteral("-"), Ms(p),
                            floor > 0 ? Ratio(o, floor) : QStringLiteral("-"), Ratio(o, p), YesNo(met) });
    };
    add(QStringLiteral("open + paint first screen"), QStringLiteral("<= 50 ms"), ours.Open, 0, peer.Open, ours.Open <= 50);
    add(QStringLiteral("paint screen, top"), QStringLiteral("<= 5 ms"), ours.Top, 0, peer.Top, ours.Top <= 5);
    add(QStringLiteral("paint screen, middle"), QStringLiteral("<= 5 ms"), ours.Middle, 0, peer.Middle, ours.Middle <= 5);
    add(QStringLiteral("paint screen, end"), QStringLiteral("<= 5 ms"), ours.End, 0, peer.End, ours.End <= 5);
    add(QStringLiteral("paint screen, sideways, 2 fixed columns"), QStringLiteral("<= 5 ms"), ours.Sideways, 0,
        peer.Sideways, ours.Sideways <= 5);
    // If Last takes 100 ms, the target is met when Ctrl+End takes 120 ms or less.
    add(QStringLiteral("Ctrl+End from the top (raw = data set Last)"), QStringLiteral("<= 1.2 x Last"), ours.CtrlEnd,
        ours.FetchAll, peer.CtrlEnd, ours.CtrlEnd <= 1.2 * ours.FetchAll);
    PrintTable(figures);
    session.Disconnect();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Set before QApplication exists, because the platform plugin is chosen when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Figures of the data grids on the large demo database."));
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Folder of the demo databases."),
                                  QStringLiteral("folder"));
    const QCommandLineOption repeat(QStringLiteral("repeat"), QStringLiteral("Timed runs per figure (default 3)."),
                                    QStringLiteral("n"), QStringLiteral("3"));
    parser.addOptions({ data, repeat });
    parser.process(app);
    return bench::RunReportingErrors("bench_grids", [&] {
        const QString root = bench::DemoDataFolder(parser.value(data), QStringLiteral(ZEL_BENCH_DEFAULT_DATA));
        // A missing or non-numeric --repeat gives toInt 0, which becomes 1 run.
        return Run(root, std::max(1, parser.value(repeat).toInt()));
    });
}
