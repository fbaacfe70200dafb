// bench_qsearch: the quick search of the richer grid on the session of the
// large demo database (1,000,000 corrections, ordered by card number), all
// rows fetched, offscreen: the card number of a row near the end is put into
// the open search panel at once (one change of its text, one search) and the
// grid is painted on the record found. Beside it, what a Qt developer would
// do instead: QSqlQueryModel::match on the card column of a QTableView with
// every row fetched, then making the row current and painting.
//
// Every time is the median of --repeat runs after one warm-up run; before
// each run the data set is back on its first record.
//
//   bench_qsearch [--data DIR] [--repeat N]
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

#include <cstdio>

#include "Components/QSearch/uQSearch.h"
#include "bench/BenchCorrections.h"
#include "bench/BenchSupport.h"
#include "database/ZelDatabase.h"
#include "platform/data/DataSource.h"
#include "platform/vcl/Forms.h"
#include "platform/wwgrids/wwDBGrid.h"

using namespace bench;

namespace {

const QSize GridSize(640, 380);
// How far from the end the card searched for lies.
constexpr int RowsFromEnd = 25;

volatile int GSink = 0;

// Renders the widget into one static image that every call shares, so the image is allocated once
// and not inside a timed run; reading a pixel into the volatile sink gives each paint a result the
// compiler cannot discard.
void Paint(QWidget* widget)
{
    static QImage image(GridSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    widget->render(&painter);
    GSink = GSink + image.pixel(5, 5);
}

// Row is the 1-based record number that SetRecNo takes, and Card is the CARD_NUM text at that
// record; the times are medians in milliseconds, and Peer is filled by PeerSearch from the Card
// and Row that OurSearch left here.
struct Figures {
    double Ours = 0;
    double LocateOnly = 0; // of which the data set's Locate
    double Peer = 0;
    QString Card;
    int Row = 0;
};

// Builds a form holding the grid, a data source and the quick search, opens the corrections query,
// and picks the card RowsFromEnd records before the end; it then times the typed search with its
// paint, and then Locate alone with the search's own options.
void OurSearch(TOraSession& session, qint64 sessionId, int repeat, Figures& figures)
{
    std::unique_ptr<TOraQuery> q = CorrectionsQuery(session, sessionId);
    TForm* form = Construct<TForm>(nullptr);
    form->resize(GridSize.width(), GridSize.height() + 40);
    auto* source = new TDataSource(form);
    auto* grid = new TwwDBGrid(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, GridSize.width(), GridSize.height());
    grid->AddColumn(QStringLiteral("RCHECK"), 1, QStringLiteral("Выбор"));
    grid->AddColumn(QStringLiteral("CARD_NUM"), 10, QStringLiteral("Карта"));
    grid->AddColumn(QStringLiteral("REAL_VALUE"), 10, QStringLiteral("Поправка"));
    grid->AddColumn(QStringLiteral("CALC_DATE"), 10, QStringLiteral("Дата поправки"));
    grid->AddColumn(QStringLiteral("F_I_O"), 20, QStringLiteral("Исполнитель"));
    source->SetDataSet(q.get());
    grid->SetDataSource(source);
    auto* search = new TQSearch(form);
    search->SetGrid(grid);
    form->show();
    q->Open();
    // Moving to the last record before any timing puts the fetch of all rows outside the timed
    // runs and lets RecordCount below count every row.
    q->Last();
    QCoreApplication::processEvents();
    // With the 1,000,000 corrections of the large database this is record 999,975.
    figures.Row = q->RecordCount() - RowsFromEnd;
    q->SetRecNo(figures.Row);
    figures.Card = q->FieldByName(QStringLiteral("CARD_NUM"))->AsString();
    // Back on the first record, so the search must go almost the whole way through the data set.
    q->First();
    // Index 1 is CARD_NUM in the order the columns were added above; it is chosen before the panel
    // is shown.
    grid->SetSelectedIndex(1);
    search->SetShowPanel(true);
    QCoreApplication::processEvents();

    // The timed step is one change of the panel's text and a paint of the grid; the untimed step
    // empties the text, returns to the first record and lets pending events run before the next
    // run.
    figures.Ours = MedianMs(repeat, [&] {
        search->Edit()->SetText(figures.Card);
        Paint(grid);
    }, [&] {
        search->Edit()->SetText(QString());
        q->First();
        QCoreApplication::processEvents();
    });
    // Checked after the last run: if the cursor is not on the chosen record, the figure would time
    // a search that found something else.
    if (q->RecNo() != figures.Row)
        throw std::runtime_error("the quick search did not reach the card");
    search->SetShowPanel(false);
    // Locate is timed with the panel hidden and the same options the quick search uses, starting
    // from the first record each time.
    figures.LocateOnly = MedianMs(repeat, [&] {
        q->Locate(QStringLiteral("CARD_NUM"), figures.Card, search->LocateOptions());
    }, [&] { q->First(); });
    // The data source, grid and search were all created with the form as their owner.
    form->Free();
}

// The peer runs in its own block so that the database handle, query, model and view are all gone
// before removeDatabase, which Qt expects of a connection it removes.
void PeerSearch(const QString& folder, const QString& sql, qint64 sessionId, int repeat, Figures& figures)
{
    {
        QSqlDatabase db = zel::database::OpenDatabase(folder, QStringLiteral("bench-qsearch-peer"));
        QTableView view;
        view.resize(GridSize);
        // Fixed row heights keep the header from sizing a million rows one by one.
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 4);
        view.show();
        QSqlQueryModel model;
        QSqlQuery query(db);
        if (!query.prepare(sql))
            throw std::runtime_error(query.lastError().text().toStdString());
        query.addBindValue(sessionId);
        if (!query.exec())
            throw std::runtime_error(query.lastError().text().toStdString());
        model.setQuery(std::move(query));
        // QSqlQueryModel fetches in batches; fetching until nothing is left lets match see every
        // row, as the grid's data set does.
        while (model.canFetchMore())
            model.fetchMore();
        view.setModel(&model);
        QCoreApplication::processEvents();
        // The column name is tried in upper case, then in lower case, as the driver may report it
        // either way.
        const int cardColumn = model.record().indexOf(QStringLiteral("CARD_NUM")) >= 0
                                   ? model.record().indexOf(QStringLiteral("CARD_NUM"))
                                   : model.record().indexOf(QStringLiteral("card_num"));
        if (cardColumn < 0)
            throw std::runtime_error("no card column in the peer's model");
        int found = -1;
        // match starts at row 0 and stops at the first hit that starts with the card text, so an
        // earlier card with the same leading digits would be found instead; the check below
        // catches that.
        figures.Peer = MedianMs(repeat, [&] {
            const QModelIndexList hits = model.match(model.index(0, cardColumn), Qt::DisplayRole, figures.Card, 1,
                                                     Qt::MatchStartsWith);
            found = hits.isEmpty() ? -1 : hits.first().row();
            if (found >= 0) {
                view.setCurrentIndex(hits.first());
                view.scrollTo(hits.first());
            }
            Paint(&view);
        }, [&] {
            view.setCurrentIndex(model.index(0, cardColumn));
            view.scrollToTop();
            QCoreApplication::processEvents();
        });
        // found is a 0-based model row while Row is 1-based, so the same record gives Row - 1:
        // record 999,975 is row 999,974.
        if (found != figures.Row - 1)
            throw std::runtime_error("the peer did not find the card");
        // The model is declared after the view and is destroyed first at the end of the block, so
        // the view lets go of it here.
        view.setModel(nullptr);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-qsearch-peer"));
}

// Opens the large demo database with a platform session and a raw connection, takes the newest
// session id, and turns the corrections query's final SQL into the dialect's statement, so the
// peer runs the same statement through Qt's SQL classes.
int Run(const QString& root, int repeat)
{
    const QString folder = EnsureDemoDatabase(root, QStringLiteral("large"), true);
    TModalAnswering::Enable();
    TOraSession session;
    session.SetServer(QDir(folder).filePath(zel::database::MainFileName()));
    session.Connect();
    RawConnection raw(folder);
    // The highest session id is taken, so the figures use the newest session.
    const qint64 sessionId = raw.QueryInt("SELECT MAX(session_id) FROM krz_for53xx.bq_session");
    std::unique_ptr<TOraQuery> probe = CorrectionsQuery(session, sessionId);
    // The session is made sure to be connected before its dialect translates the probe query's
    // SQL.
    session.EnsureConnected();
    const QString sql = session.Dialect().Translate(probe->FinalSQL()).Sql;
    probe.reset();
    std::printf("bench_qsearch: %s, session %lld, %d runs per figure\n", qPrintable(folder), sessionId, repeat);
    std::fflush(stdout);

    Figures figures;
    // OurSearch must run first: PeerSearch reads the Card it chose and checks its hit against the
    // Row it set.
    OurSearch(session, sessionId, repeat, figures);
    PeerSearch(folder, sql, sessionId, repeat, figures);
    std::printf("card %s at row %d\n", qPrintable(figures.Card), figures.Row);
    std::vector<Figure> table;
    // The first row compares the two times with a target of 50 ms; the second shows how much of
    // our time the Locate alone takes.
    table.push_back({ QStringLiteral("quick search of a card near the end, rows fetched"), QStringLiteral("<= 50 ms"),
                      Ms(figures.Ours), QStringLiteral("-"), Ms(figures.Peer), QStringLiteral("-"),
                      Ratio(figures.Ours, figures.Peer), YesNo(figures.Ours <= 50) });
    table.push_back({ QStringLiteral("  of which the data set's Locate"), QStringLiteral("-"), Ms(figures.LocateOnly),
                      QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                      QStringLiteral("-") });
    PrintTable(table);
    session.Disconnect();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Set before the QApplication is built, because the platform plugin is chosen when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Figures of the quick search on the large demo database."));
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Folder of the demo databases."),
                                  QStringLiteral("folder"));
    const QCommandLineOption repeat(QStringLiteral("repeat"), QStringLiteral("Timed runs per figure (default 5)."),
                                    QStringLiteral("n"), QStringLiteral("5"));
    parser.addOptions({ data, repeat });
    parser.process(app);
    return bench::RunReportingErrors("bench_qsearch", [&] {
        const QString root = bench::DemoDataFolder(parser.value(data), QStringLiteral(ZEL_BENCH_DEFAULT_DATA));
        // A repeat count that is missing or not a number reads as 0 and is raised to 1, as is any
        // negative count.
        return Run(root, std::max(1, parser.value(repeat).toInt()));
    });
}
