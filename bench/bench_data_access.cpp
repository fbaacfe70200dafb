// bench_data_access: the data-access layer on the session of the large demo
// database (1,000,000 corrections), each figure beside
//   raw sqlite3     - a step loop over the same SQL that reads every column
//                     of every row with sqlite3_column_* (the floor), and
//   QSqlQueryModel  - what a Qt developer would use instead (fetchMore until
//                     canFetchMore is false; QSortFilterProxyModel and match()
//                     for filtering and searching).
// Every time is the median of --repeat runs after one warm-up run. Memory is
// measured in child processes of this program, one per contender, so that
// what one leaves in the allocator does not count for the next.
//
//   bench_data_access [--data DIR] [--repeat N]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTextStream>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "bench/BenchCorrections.h"
#include "bench/BenchSupport.h"
#include "database/ZelDatabase.h"
#include "platform/data/OraQuery.h"
#include "platform/data/OraSession.h"
#include "platform/data/OraStoredProc.h"

using namespace bench;

namespace {

// The call block that TOraStoredProc runs in TimeAddSession; :P_SESSION_ID is declared there as an
// integer OUT parameter, so after each ExecProc it holds the id of the session the package made.
const QStringList AddSessionSql = {
    QStringLiteral("begin"),
    QStringLiteral("  krz_for53xx.BQ_PACK.ADD_BQ_SESSION(:P_SESSION_ID);"),
    QStringLiteral("end;"),
};
// Rows every contender reads in the "open + first rows" figure; the raw loop is also given it as
// its stop count.
const int FirstRows = 50;
// Zero-based column of CARD_NUM in the list's result. Both the raw search predicate (through
// sqlite3_column_int64) and QSqlQueryModel::match use it, so it has to follow the column order of
// CorrectionsSql.
const int CardNumColumn = 3; // RCHECK, CALC_HISTORY_ID, SESSION_ID, CARD_NUM, ...

// Timed bodies store their sums here; because the variable is volatile, the compiler has to keep
// the reads that produce each sum instead of dropping them as unused work.
volatile double GSink = 0;


// The corrections list with the filter as a condition of the statement: what
// the raw loop runs for the filter figure.
QStringList FilteredSql()
{
    // Copy so that CorrectionsSql itself stays unfiltered for the other figures.
    QStringList sql = CorrectionsSql;
    // The condition goes in as the fifth line, ahead of whatever CorrectionsSql holds there; a
    // change to that list's line order moves where it lands.
    sql.insert(4, QStringLiteral("  and vadch.IS_CANCELED = 0"));
    return sql;
}

// The statement as the session's database gets it: macros expanded, then
// through the session's dialect.
QString DatabaseSql(TOraSession& session, const QStringList& sql)
{
    // Session id 0 is only there to build the query and read its final text; callers bind the real
    // id, so the text keeps its placeholder.
    auto q = CorrectionsQuery(session, 0, sql);
    // The session connects before its dialect is asked for the translation.
    session.EnsureConnected();
    // The text the layer sends, so the raw loop and QSqlQueryModel run exactly what TOraQuery
    // runs.
    return session.Dialect().Translate(q->FinalSQL()).Sql;
}

// One database folder with the three contenders connected to it.
struct Contenders {
    QString Folder;
    TOraSession Session;
    // A direct sqlite3 handle on the same folder, used for the floor figures and for untimed
    // helper queries such as the row count and the card lookup.
    std::unique_ptr<RawConnection> Raw;
    // Kept so the destructor can remove the named Qt connection. The distinct names in use
    // ("bench.large", "bench.small", "bench.child") keep each Contenders on its own Qt connection.
    QString QtConnection;
    QSqlDatabase Qt;
    qint64 SessionId = 0;
    // The row count of one full raw pass. Fetch-all figures throw and the memory child exits with
    // 3 when a contender's count differs from it.
    qint64 Rows = 0;
    QString Sql;

    // Steps run in this order: the layer's session connects, then the raw handle is opened and
    // given its OUT table, then Qt opens. The administrator is set on all three before any package
    // call, and only then are the session id and row count read.
    Contenders(const QString& folder, const QString& connectionName)
        : Folder(folder)
        , QtConnection(connectionName)
    {
        Session.SetServer(QDir(folder).filePath(zel::database::MainFileName()));
        Session.Connect();
        Raw = std::make_unique<RawConnection>(folder);
        // The connection's own table of OUT values, as the layer makes it.
        Raw->Exec("CREATE TEMP TABLE zel_call_out (name TEXT NOT NULL PRIMARY KEY, value);"
                  "CREATE TEMP TRIGGER zel_call_out_krz INSTEAD OF INSERT ON krz_for53xx.zel_call_out "
                  "BEGIN INSERT OR REPLACE INTO zel_call_out (name, value) VALUES (NEW.name, NEW.value); END");
        Qt = zel::database::OpenDatabase(folder, connectionName);
        // Every contender calls the package as the demo administrator.
        const std::optional<zel::database::User> admin
            = zel::database::FindUser(Qt, zel::database::DemoAdministratorLogin());
        // Without the administrator there is no user to set, so construction stops before any
        // figure is measured.
        if (!admin)
            throw std::runtime_error("the demo database has no administrator");
        QSqlDatabase sessionDb = Session.Database();
        // Each of the three connections gets the user on its own, because the timed package calls
        // go through all three.
        zel::database::SetSessionUser(sessionDb, admin->id);
        zel::database::SetSessionUser(Raw->Handle(), admin->id);
        zel::database::SetSessionUser(Qt, admin->id);
        // The highest session id in the data; every figure reads this session.
        SessionId = Raw->QueryInt("SELECT MAX(session_id) FROM krz_for53xx.bq_session");
        Sql = DatabaseSql(Session, CorrectionsSql);
        // An untimed full pass that only counts rows.
        Rows = RawStepLoop(Raw->Handle(), Sql, SessionId).Rows;
    }
    ~Contenders()
    {
        Session.Disconnect();
        Qt.close();
        // The last QSqlDatabase copy is released before removeDatabase, since Qt warns and keeps a
        // connection that still has live handles.
        Qt = QSqlDatabase();
        QSqlDatabase::removeDatabase(QtConnection);
    }

    // Each call prepares and runs the statement anew with the session id bound positionally, so
    // each model run pays for execution. It throws with the driver's error text on failure.
    QSqlQuery ModelQuery() const
    {
        QSqlQuery q(Qt);
        if (!q.prepare(Sql))
            throw std::runtime_error(q.lastError().text().toStdString());
        q.addBindValue(SessionId);
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
        return q;
    }
};

// --- open and read the first rows -------------------------------------------

struct FirstRowsTimes {
    // Medians in milliseconds from MedianMs.
    double Ours, Raw, Model;
};

FirstRowsTimes TimeFirstRows(Contenders& c, int repeat)
{
    FirstRowsTimes t {};
    // The second lambda passed to MedianMs builds a new query before each body runs, since the
    // body dereferences q. Every Open therefore starts on a fresh data set.
    std::unique_ptr<TOraQuery> q;
    t.Ours = MedianMs(
        repeat,
        [&] {
            q->Open();
            double sink = 0;
            // Each cell is read through ValueAt and turned into a string, so the figure includes
            // producing and converting the values and not only fetching them.
            for (int r = 0; r < FirstRows; ++r)
                for (int f = 0; f < q->FieldCount(); ++f)
                    sink += q->ValueAt(r, f).toString().size();
            GSink = sink;
        },
        [&] { q = CorrectionsQuery(c.Session, c.SessionId); });
    // Frees the last data set before the raw and model runs.
    q.reset();
    // The fourth argument limits the raw loop to FirstRows rows.
    t.Raw = MedianMs(repeat, [&] { GSink = RawStepLoop(c.Raw->Handle(), c.Sql, c.SessionId, FirstRows).Sink; });
    std::unique_ptr<QSqlQueryModel> model;
    t.Model = MedianMs(
        repeat,
        [&] {
            // The model is new on every run (see the second lambda), so setQuery never replaces an
            // earlier result.
            model->setQuery(c.ModelQuery());
            double sink = 0;
            for (int r = 0; r < FirstRows; ++r)
                for (int f = 0; f < model->columnCount(); ++f)
                    sink += model->data(model->index(r, f)).toString().size();
            GSink = sink;
        },
        [&] { model = std::make_unique<QSqlQueryModel>(); });
    return t;
}

// --- memory, in a child process ----------------------------------------------

int RunMemoryChild(const QString& kind, const QString& folder)
{
    // The constructor already runs a full raw pass to count rows. That memory is released and
    // trimmed before the baseline is taken.
    Contenders c(folder, QStringLiteral("bench.child"));
    // malloc_trim(0) hands free heap pages back to the kernel, so the baseline RSS does not hold
    // memory the counting pass freed but kept.
    malloc_trim(0);
    const qint64 before = ResidentBytes();
    const qint64 peakBefore = PeakResidentBytes();
    MemoryFigures m;
    // q and model live until the function returns, so their data is still held when RSS is read
    // after the fetch.
    std::unique_ptr<TOraQuery> q;
    std::unique_ptr<QSqlQueryModel> model;
    if (kind == QLatin1String("ours")) {
        q = CorrectionsQuery(c.Session, c.SessionId);
        q->Open();
        q->FetchAll();
        // Exit code 3 tells the parent that this contender did not fetch every row.
        if (q->RowCountFetched() != c.Rows)
            return 3;
        m.StoreBytes = qint64(q->MemoryUsed());
    } else if (kind == QLatin1String("model")) {
        model = std::make_unique<QSqlQueryModel>();
        model->setQuery(c.ModelQuery());
        while (model->canFetchMore())
            model->fetchMore();
        if (model->rowCount() != c.Rows)
            return 3;
    } else {
        // The raw loop keeps no rows. ValueBytes is the computed size of the values it handed out,
        // the yardstick for every memory ratio.
        m.RawBytes = RawStepLoop(c.Raw->Handle(), c.Sql, c.SessionId).ValueBytes;
    }
    m.RssGrowth = ResidentBytes() - before;
    // Peak RSS is a high-water mark that the constructor's pass may already have raised. With
    // before 100 MiB, peakBefore 300 MiB and a final peak of 350 MiB, the growth is 50 MiB, not
    // 250.
    m.PeakGrowth = PeakResidentBytes() - std::max(peakBefore, before);
    PrintMemoryFigures(m);
    return 0;
}

MemoryFigures MeasureMemory(const QString& kind, const QString& folder)
{
    // These arguments match the hidden options main reads, so the child runs RunMemoryChild on the
    // same folder.
    return MeasureMemoryInChild(kind, { QStringLiteral("--child-memory"), kind, QStringLiteral("--folder"), folder });
}

// --- ADD_BQ_SESSION, rolled back ---------------------------------------------

struct AddSessionFigures {
    // -1 marks a figure that was not measured.
    double Ours = -1, Raw = -1, Qt = -1;
    // Corrections made by the first call, counted once for the report.
    qint64 Corrections = -1;
};

AddSessionFigures TimeAddSession(Contenders& c, int repeat)
{
    AddSessionFigures a;
    TOraStoredProc proc;
    proc.SetSession(&c.Session);
    proc.SetSQL(AddSessionSql);
    // Integer OUT parameter, so AsLargeInt reads the new session id after ExecProc.
    proc.ParamByName(QStringLiteral("P_SESSION_ID"))->SetParamType(ptOutput);
    proc.ParamByName(QStringLiteral("P_SESSION_ID"))->SetDataType(ftInteger);
    // Used as the second lambda, so it runs before each call and ends the previous run's
    // transaction; every call then starts from the same data.
    auto rollback = [&] { c.Session.Rollback(); };
    a.Ours = MedianMs(
        repeat,
        [&] {
            proc.ExecProc();
            // Only the first run counts the corrections, so only that run's time includes the
            // COUNT query.
            if (a.Corrections < 0) {
                const qint64 id = proc.ParamByName(QStringLiteral("P_SESSION_ID"))->AsLargeInt();
                QSqlQuery count = c.Session.Execute(
                    QStringLiteral("SELECT COUNT(*) FROM krz_for53xx.bq_calc_history WHERE session_id = ?"), { id },
                    QStringLiteral("count"));
                a.Corrections = count.next() ? count.value(0).toLongLong() : -1;
            }
        },
        rollback, 0);
    // The last run's transaction is still open after MedianMs; this rolls it back.
    rollback();

    sqlite3* db = c.Raw->Handle();
    a.Raw = MedianMs(
        repeat,
        [&] {
            // BEGIN IMMEDIATE takes the write lock at once, and the transaction covers every write
            // of the call until it is rolled back.
            c.Raw->Exec("BEGIN IMMEDIATE");
            // Clears OUT rows left by another call, so the SELECT below reads this call's value.
            c.Raw->Exec("DELETE FROM temp.zel_call_out");
            // Inserting into the package's call view runs ADD_BQ_SESSION through the call
            // convention. The trigger set up in the constructor routes OUT values into the temp
            // table.
            c.Raw->Exec("INSERT INTO krz_for53xx.zel_call_BQ_PACK_ADD_BQ_SESSION DEFAULT VALUES");
            GSink = double(c.Raw->QueryInt("SELECT value FROM temp.zel_call_out WHERE name = 'P_SESSION_ID'"));
        },
        [&] {
            // sqlite3_get_autocommit returns zero only while a transaction is open. ROLLBACK is
            // sent only then, because the first run's setup finds no transaction.
            if (!sqlite3_get_autocommit(db))
                c.Raw->Exec("ROLLBACK");
        },
        0);
    if (!sqlite3_get_autocommit(db))
        c.Raw->Exec("ROLLBACK");

    // One QSqlQuery for every statement; run() throws with the driver's error text when a
    // statement fails.
    QSqlQuery q(c.Qt);
    auto run = [&](const QString& sql) {
        if (!q.exec(sql))
            throw std::runtime_error(q.lastError().text().toStdString());
    };
    // Records whether BEGIN ran, so the setup and the final step roll back only an open
    // transaction.
    bool open = false;
    a.Qt = MedianMs(
        repeat,
        [&] {
            run(QStringLiteral("BEGIN IMMEDIATE"));
            open = true;
            run(QStringLiteral("DELETE FROM temp.zel_call_out"));
            run(QStringLiteral("INSERT INTO krz_for53xx.zel_call_BQ_PACK_ADD_BQ_SESSION DEFAULT VALUES"));
            run(QStringLiteral("SELECT value FROM temp.zel_call_out WHERE name = 'P_SESSION_ID'"));
            GSink = q.next() ? q.value(0).toDouble() : 0;
            // finish() ends the SELECT's active result before the next exec on q.
            q.finish();
        },
        [&] {
            if (open)
                run(QStringLiteral("ROLLBACK"));
            open = false;
        },
        0);
    if (open)
        run(QStringLiteral("ROLLBACK"));
    return a;
}

int RunBenchmark(const QString& root, int repeat)
{
    QTextStream out(stdout);
    const QString largeFolder = EnsureDemoDatabase(root, QStringLiteral("large"), true);
    const QString smallFolder = EnsureDemoDatabase(root, QStringLiteral("small"), false);

    Contenders large(largeFolder, QStringLiteral("bench.large"));
    Contenders small(smallFolder, QStringLiteral("bench.small"));
    // n, the large session's row count, is the total every large-database check and label uses.
    const qint64 n = large.Rows;
    out << "Data: " << QDir(root).absolutePath() << " (large made " << DemoDatabaseDate(largeFolder) << ")\n"
        << "Large: session " << large.SessionId << ", " << n << " corrections; small: session " << small.SessionId
        << ", " << small.Rows << " corrections\n"
        << "Each time: median of " << repeat << " runs after one warm-up run.\n\n";
    out.flush();

    std::vector<Figure> figures;

    // Open the corrections query and read the first 50 rows.
    for (Contenders* c : { &large, &small }) {
        std::fprintf(stderr, "open + first %d rows, %lld rows...\n", FirstRows, (long long)c->Rows);
        const FirstRowsTimes t = TimeFirstRows(*c, repeat);
        // Each Figure reads as: label, goal, our time, raw time, model time, ours/raw, ours/model,
        // verdict.
        figures.push_back({ QStringLiteral("open + first %1 rows (session of %2 rows)").arg(FirstRows).arg(c->Rows),
                            QStringLiteral("<= 20 ms"), Ms(t.Ours), Ms(t.Raw), Ms(t.Model), Ratio(t.Ours, t.Raw),
                            Ratio(t.Ours, t.Model), YesNo(t.Ours <= 20) });
    }

    // Fetch every row.
    std::fprintf(stderr, "fetch all...\n");
    // Declared outside the lambdas so that, after the runs, q still holds the last run's fully
    // fetched data set for the row check.
    std::unique_ptr<TOraQuery> q;
    const double oursAll = MedianMs(
        repeat,
        [&] {
            q->Open();
            q->FetchAll();
        },
        [&] { q = CorrectionsQuery(large.Session, large.SessionId); });
    if (q->RowCountFetched() != n)
        throw std::runtime_error("the data set did not fetch every row");
    q.reset();
    RawScan rawAll;
    // rawAll is kept for the row count printed under the table.
    const double rawAllMs = MedianMs(repeat, [&] { rawAll = RawStepLoop(large.Raw->Handle(), large.Sql, large.SessionId); });
    // This model outlives the fetch-all figure. The filter proxy and the fetched-rows match() use
    // its million rows, and it is reset only after the searches.
    std::unique_ptr<QSqlQueryModel> model;
    const double modelAll = MedianMs(
        repeat,
        [&] {
            model->setQuery(large.ModelQuery());
            while (model->canFetchMore())
                model->fetchMore();
        },
        [&] { model = std::make_unique<QSqlQueryModel>(); });
    if (model->rowCount() != n)
        throw std::runtime_error("the model did not fetch every row");
    figures.push_back({ QStringLiteral("fetch all rows"), QStringLiteral("<= 1.5x raw, < model"), Ms(oursAll),
                        Ms(rawAllMs), Ms(modelAll), Ratio(oursAll, rawAllMs), Ratio(oursAll, modelAll),
                        YesNo(oursAll <= 1.5 * rawAllMs && oursAll < modelAll) });

    // Memory after fetching all, each in a process of its own.
    std::fprintf(stderr, "memory...\n");
    // The three children run one after another, each in its own process, so no child's heap
    // affects another's figure.
    const MemoryFigures memOurs = MeasureMemory(QStringLiteral("ours"), largeFolder);
    const MemoryFigures memRaw = MeasureMemory(QStringLiteral("raw"), largeFolder);
    const MemoryFigures memModel = MeasureMemory(QStringLiteral("model"), largeFolder);
    const double rawBytes = double(memRaw.RawBytes);
    figures.push_back({ QStringLiteral("memory after fetch all: data set storage"), QStringLiteral("<= 2x raw values"),
                        MiB(memOurs.StoreBytes), MiB(rawBytes) + QStringLiteral(" values"), QStringLiteral("-"),
                        Ratio(memOurs.StoreBytes, rawBytes), QStringLiteral("-"),
                        YesNo(memOurs.StoreBytes <= 2 * rawBytes) });
    // RSS growth is compared with the raw value bytes, not with the raw child's own RSS growth.
    figures.push_back({ QStringLiteral("memory after fetch all: RSS growth"), QStringLiteral("<= 2x raw values"),
                        MiB(memOurs.RssGrowth), MiB(memRaw.RssGrowth), MiB(memModel.RssGrowth),
                        Ratio(memOurs.RssGrowth, rawBytes), Ratio(memOurs.RssGrowth, memModel.RssGrowth),
                        YesNo(memOurs.RssGrowth <= 2 * rawBytes) });
    figures.push_back({ QStringLiteral("memory during fetch all: peak RSS growth"), QStringLiteral("(shown)"),
                        MiB(memOurs.PeakGrowth), MiB(memRaw.PeakGrowth), MiB(memModel.PeakGrowth),
                        Ratio(memOurs.PeakGrowth, rawBytes), Ratio(memOurs.PeakGrowth, memModel.PeakGrowth),
                        QStringLiteral("-") });

    // Local filter over all rows (fetched).
    std::fprintf(stderr, "filter...\n");
    // One untimed, fully fetched query; the filter and the fetched-rows Locate both run on it.
    q = CorrectionsQuery(large.Session, large.SessionId);
    q->Open();
    q->FetchAll();
    q->SetFilter(QStringLiteral("IS_CANCELED = 0"));
    qint64 passed = 0;
    // The setup turns the filter off, so each timed run applies it to all rows again.
    const double oursFilter = MedianMs(
        repeat,
        [&] {
            q->SetFiltered(true);
            passed = q->RecordCount();
        },
        [&] { q->SetFiltered(false); });
    const QString filteredSql = DatabaseSql(large.Session, FilteredSql());
    qint64 rawPassed = 0;
    const double rawFilter = MedianMs(
        repeat, [&] { rawPassed = RawStepLoop(large.Raw->Handle(), filteredSql, large.SessionId).Rows; });
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(model.get());
    proxy.setFilterKeyColumn(model->record().indexOf(QStringLiteral("IS_CANCELED")));
    qint64 modelPassed = 0;
    const double modelFilter = MedianMs(
        repeat,
        [&] {
            // The anchors pass only cells that are exactly "0", so a value such as "10" does not
            // pass.
            proxy.setFilterRegularExpression(QRegularExpression(QStringLiteral("^0$")));
            modelPassed = proxy.rowCount();
        },
        [&] {
            // Clearing the expression and reading rowCount brings the proxy back to every row
            // before the next run.
            proxy.setFilterRegularExpression(QRegularExpression());
            GSink = proxy.rowCount();
        });
    // All three contenders must agree on the number of passing rows, or the figures are not
    // compared.
    if (passed != rawPassed || modelPassed != rawPassed)
        throw std::runtime_error("the filters disagree");
    figures.push_back({ QStringLiteral("local filter IS_CANCELED = 0 (%1 pass)").arg(passed), QStringLiteral("<= 200 ms"),
                        Ms(oursFilter), Ms(rawFilter), Ms(modelFilter), Ratio(oursFilter, rawFilter),
                        Ratio(oursFilter, modelFilter), YesNo(oursFilter <= 200) });
    q->SetFiltered(false);

    // Locate a card near the end: the card of row n - 10 in the list's order,
    // as the search panel passes it (text, partial key, case-insensitive).
    std::fprintf(stderr, "locate...\n");
    // Zero-based row near the end. With n = 1,000,000 the target is 999,990 and the label shows
    // row 999,991.
    const qint64 target = n - 10;
    // With ascending card_num and OFFSET target, the query returns the card of the zero-based row
    // target in the list's order.
    const qint64 card = large.Raw->QueryInt(
        QStringLiteral("SELECT card_num FROM krz_for53xx.bq_calc_history WHERE session_id = %1 ORDER BY card_num "
                       "LIMIT 1 OFFSET %2")
            .arg(large.SessionId)
            .arg(target)
            .toUtf8()
            .constData());
    const QString key = QString::number(card);
    const TLocateOptions options = loPartialKey | loCaseInsensitive;
    bool found = false;
    // RecNo is 1-based, hence the - 1. The setup moves back to the first record, so every Locate
    // searches from the top.
    const double oursLocate = MedianMs(
        repeat, [&] { found = q->Locate(QStringLiteral("CARD_NUM"), key, options) && q->RecNo() - 1 == target; },
        [&] { q->First(); });
    if (!found)
        throw std::runtime_error("Locate did not find the card");
    // Drops the fetched query, so each "just opened" run starts from a query that was only opened
    // and must fetch while it searches.
    q.reset();
    const double oursLocateFresh = MedianMs(
        repeat, [&] { found = q->Locate(QStringLiteral("CARD_NUM"), key, options) && q->RecNo() - 1 == target; },
        [&] {
            q = CorrectionsQuery(large.Session, large.SessionId);
            q->Open();
        });
    if (!found)
        throw std::runtime_error("Locate (not fetched) did not find the card");
    q.reset();
    qint64 rawRow = -1;
    const double rawLocate = MedianMs(repeat, [&] {
        // The predicate stops the loop at the card. Rows counts the matching row too, so Rows - 1
        // is the card's zero-based row, checked below against target.
        rawRow = RawStepLoop(large.Raw->Handle(), large.Sql, large.SessionId, -1,
                             [&](sqlite3_stmt* st) { return sqlite3_column_int64(st, CardNumColumn) == card; })
                     .Rows
            - 1;
    });
    QModelIndexList hits;
    const double modelLocate = MedianMs(repeat, [&] {
        // A limit of 1 returns the first hit from the top. The check below throws if that hit is a
        // row other than target.
        hits = model->match(model->index(0, CardNumColumn), Qt::DisplayRole, key, 1, Qt::MatchStartsWith);
    });
    if (rawRow != target || hits.size() != 1 || hits.first().row() != target)
        throw std::runtime_error("the searches disagree");
    // The fetched model is freed before the "just opened" model figure builds its own.
    model.reset();
    std::unique_ptr<QSqlQueryModel> freshModel;
    const double modelLocateFresh = MedianMs(
        repeat,
        [&] {
            freshModel->setQuery(large.ModelQuery());
            while (freshModel->canFetchMore())
                freshModel->fetchMore();
            hits = freshModel->match(freshModel->index(0, CardNumColumn), Qt::DisplayRole, key, 1, Qt::MatchStartsWith);
        },
        [&] { freshModel = std::make_unique<QSqlQueryModel>(); });
    freshModel.reset();
    figures.push_back({ QStringLiteral("Locate CARD_NUM row %1, rows fetched").arg(target + 1), QStringLiteral("<= 50 ms"),
                        Ms(oursLocate), Ms(rawLocate) + QStringLiteral(" (scan)"), Ms(modelLocate),
                        Ratio(oursLocate, rawLocate), Ratio(oursLocate, modelLocate), YesNo(oursLocate <= 50) });
    figures.push_back({ QStringLiteral("Locate CARD_NUM row %1, just opened").arg(target + 1),
                        QStringLiteral("(fetches)"), Ms(oursLocateFresh), Ms(rawLocate) + QStringLiteral(" (scan)"),
                        Ms(modelLocateFresh), Ratio(oursLocateFresh, rawLocate),
                        Ratio(oursLocateFresh, modelLocateFresh), QStringLiteral("-") });

    // ADD_BQ_SESSION over every card, rolled back each time.
    std::fprintf(stderr, "ADD_BQ_SESSION...\n");
    // Between 1 and 3 runs: --repeat 5 gives 3, and --repeat 1 gives 1.
    const int addRepeat = std::max(1, std::min(repeat, 3));
    const AddSessionFigures add = TimeAddSession(large, addRepeat);
    figures.push_back({ QStringLiteral("ADD_BQ_SESSION, %1 cards (%2 corrections)")
                            .arg(large.Raw->QueryInt("SELECT COUNT(*) FROM krz_for53xx.bq_card"))
                            .arg(add.Corrections),
                        QStringLiteral("(report)"), Ms(add.Ours), Ms(add.Raw), Ms(add.Qt) + QStringLiteral(" (QSqlQuery)"),
                        Ratio(add.Ours, add.Raw), Ratio(add.Ours, add.Qt), QStringLiteral("-") });

    PrintTable(figures);
    out << "\nRaw values: " << rawAll.Rows << " rows x " << 14 << " columns = " << qint64(rawBytes)
        << " bytes: 8 per INTEGER or REAL cell, the UTF-8 length of a TEXT cell, 0 for NULL, as sqlite3_column_* "
           "hands them out (date-times are TEXT in the database).\n"
        << "Storage: the data set's MemoryUsed() (row store and row order); RSS from /proc/self/statm, each in a "
           "process of its own, from before the open to after the last fetch.\n"
        << "Filter: ours = local filter on the fetched rows; raw = the query again with the condition in SQL; "
           "model = QSortFilterProxyModel (regular expression ^0$ on IS_CANCELED).\n"
        << "Locate: key = the card of row " << target + 1 << " of " << n << " in card_num order (" << key
        << "), passed as text with partial key and case-insensitive, as the search panel does; raw = step loop "
           "until the card; model = match() with MatchStartsWith; 'just opened' fetches while it searches (model: "
           "fetch all, then match).\n"
        << "ADD_BQ_SESSION: ours = TOraStoredProc with the call block; raw = the three statements of the call "
           "convention through the C API; each run in a transaction that is rolled back ("
        << addRepeat << " runs, no warm-up).\n";
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Figures of the data-access layer on the large demo database."));
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Folder of the demo databases (made on first use; default "
                                                 "$ZEL_BENCH_DATA or %1).")
                                      .arg(QStringLiteral(ZEL_BENCH_DEFAULT_DATA)),
                                  QStringLiteral("folder"));
    const QCommandLineOption repeat(QStringLiteral("repeat"), QStringLiteral("Timed runs per figure (default 5)."),
                                    QStringLiteral("n"), QStringLiteral("5"));
    // The memory child's options are hidden from help; MeasureMemory passes them.
    QCommandLineOption childMemory(QStringLiteral("child-memory"), QString(), QStringLiteral("kind"));
    childMemory.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption childFolder(QStringLiteral("folder"), QString(), QStringLiteral("folder"));
    childFolder.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({ data, repeat, childMemory, childFolder });
    parser.process(app);

    return bench::RunReportingErrors("bench_data_access", [&] {
        // In a child process, one memory figure is printed and the benchmark itself does not run.
        if (parser.isSet(childMemory))
            return RunMemoryChild(parser.value(childMemory), parser.value(childFolder));
        const QString root = bench::DemoDataFolder(parser.value(data), QStringLiteral(ZEL_BENCH_DEFAULT_DATA));
        // A non-numeric --repeat turns into 0, and max raises that to 1.
        return RunBenchmark(root, std::max(1, parser.value(repeat).toInt()));
    });
}
