// bench_data_access_pg: the data-access layer on a PostgreSQL server with the
// large demo database (1,000,000 corrections in one session), each figure
// beside
//   raw libpq       - PQexecParams over the same SQL, then every value of
//                     every row read with PQgetvalue/PQgetlength (the floor;
//                     the first rows in libpq's single-row mode), and
//   QSqlQueryModel  - over Qt's QPSQL driver, fetchMore until canFetchMore
//                     is false,
// and ADD_BQ_SESSION over the 1,000,000 cards beside the same call on the
// SQLite demo database of bench_data_access.
//
// The server comes from --server ("host=... port=... user=<owner>") or
// libpq's environment (PGHOST, PGPORT, PGUSER), e.g. a throw-away one:
//   scripts/pg-server.sh run build/bin/bench_data_access_pg
// The database zel_bench_large is made there on first use (about a minute)
// and reused while it is there. The layer and the contenders connect as the
// demo administrator's role, as a console user would.
//
//   bench_data_access_pg [--server SETTINGS] [--data DIR] [--repeat N]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTextStream>

#include <libpq-fe.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "bench/BenchCorrections.h"
#include "bench/BenchSupport.h"
#include "database/PgApi.h"
#include "database/PgDatabase.h"
#include "database/ZelDatabase.h"
#include "platform/data/OraQuery.h"
#include "platform/data/OraSession.h"
#include "platform/data/OraStoredProc.h"

using namespace bench;

namespace {

// Name of the server database that holds the benchmark data; EnsureServerDatabase makes or reuses
// it.
const QString BenchDatabase = QStringLiteral("zel_bench_large");
const int FirstRows = 50;
const QStringList AddSessionSql = {
    QStringLiteral("begin"),
    QStringLiteral("  krz_for53xx.BQ_PACK.ADD_BQ_SESSION(:P_SESSION_ID);"),
    QStringLiteral("end;"),
};
// The corrections list as the server gets it from the layer (the statement
// holds no Oracle construct, so the raw contenders run it as it stands).
const QByteArray RawSql = "select '-' as RCHECK, vadch.* from krz_for53xx.v_bq_calc_history vadch "
                          "where vadch.session_id = $1 order by card_num";

// Timed bodies store their sums here; volatile makes the compiler keep the reads that produce each
// sum.
volatile double GSink = 0;

QString ServerSettings(const QString& option)
{
    // An explicit --server wins over the environment as it stands.
    if (!option.isEmpty())
        return option;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("PGPORT")))
        throw std::runtime_error("no server: give --server or run under scripts/pg-server.sh run");
    return QStringLiteral("host=%1 port=%2 user=%3")
        .arg(env.value(QStringLiteral("PGHOST"), QStringLiteral("127.0.0.1")), env.value(QStringLiteral("PGPORT")),
             env.value(QStringLiteral("PGUSER")));
}

QString On(const QString& server, const QString& database, const QString& user = {})
{
    // Appends keys to the server settings. In Contenders the admin user comes after any user from
    // --server, and the QPSQL loop applies keys in order, so the later user wins there.
    QString settings = server + QStringLiteral(" dbname=") + database;
    if (!user.isEmpty())
        settings += QStringLiteral(" user=") + user;
    return settings;
}

// The large demo database on the server, made when it is not there. A
// database counts as made only with its marker comment, so an interrupted
// run is made again.
void EnsureServerDatabase(const QString& server)
{
    zel::database::PgConnection admin(On(server, QStringLiteral("postgres")));
    // shobj_description reads the database's comment, which holds the marker. The value is empty
    // when the database is absent or uncommented.
    const zel::database::PgValue made = admin.Value(
        "SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = $1",
        { zel::database::PgText(BenchDatabase) });
    if (made && *made == "zel bench made")
        return;
    std::fprintf(stderr, "making the large demo database on the server (about a minute)...\n");
    // WITH (FORCE) ends other sessions on the old database, so the drop does not wait on them.
    admin.Exec("DROP DATABASE IF EXISTS " + zel::database::PgIdentifier(BenchDatabase) + " WITH (FORCE)");
    admin.Exec("CREATE DATABASE " + zel::database::PgIdentifier(BenchDatabase));
    const QString owner = On(server, BenchDatabase);
    zel::database::CreatePgDatabase(owner);
    zel::database::FillPgDemoData(owner, zel::database::DemoOptions::ForScale(zel::database::DemoScale::Large));
    zel::database::CreateDemoRoles(owner);
    // VACUUM ANALYZE gives the planner statistics on the fresh data before any figure runs.
    zel::database::PgConnection(owner).Exec("VACUUM ANALYZE");
    admin.Exec("COMMENT ON DATABASE " + zel::database::PgIdentifier(BenchDatabase) + " IS 'zel bench made'");
}

bool IsNumberOrTime(Oid type)
{
    // int2, int4, int8, float4, float8, numeric, date, timestamp
    switch (type) {
    // The OIDs named in the comment above.
    case 20: case 21: case 23: case 700: case 701: case 1700: case 1082: case 1114:
        return true;
    default:
        return false;
    }
}

// One pass's totals: rows read, value bytes counted, and a sum that keeps the reads alive.
struct RawScan {
    qint64 Rows = 0;
    // 8 per number or date-time cell, the UTF-8 length of a text cell, 0 for
    // null: the values themselves, as the SQLite benchmark counts them.
    qint64 ValueBytes = 0;
    double Sink = 0;
};

// Reads every non-null cell of one row. Nulls add nothing; numbers and date-times count 8 bytes
// whatever their text length, so "12345" counts 8, and a text cell counts its byte length.
void ReadRow(const PGresult* result, int row, RawScan& scan)
{
    const int columns = PQnfields(result);
    for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(result, row, c))
            continue;
        const int length = PQgetlength(result, row, c);
        // Adds the first byte and the length, so each value is actually touched and not only
        // located.
        scan.Sink += PQgetvalue(result, row, c)[0] + length;
        scan.ValueBytes += IsNumberOrTime(PQftype(result, c)) ? 8 : length;
    }
    ++scan.Rows;
}

// Every row at once, or the first maxRows in single-row mode.
RawScan RawLoop(PGconn* conn, qint64 sessionId, int maxRows = -1)
{
    // The session id goes as text, since every parameter here is sent in text format.
    const QByteArray id = QByteArray::number(sessionId);
    const char* values[] = { id.constData() };
    RawScan scan;
    if (maxRows < 0) {
        // A null type array lets the server infer the parameter type. The final 0 asks for text
        // results, which PQgetlength then measures.
        PGresult* result = PQexecParams(conn, RawSql.constData(), 1, nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(result) != PGRES_TUPLES_OK) {
            const std::string error = PQerrorMessage(conn);
            PQclear(result);
            throw std::runtime_error(error);
        }
        // PQexecParams has already received every row, so this loop only reads memory on the
        // client.
        for (int r = 0, n = PQntuples(result); r < n; ++r)
            ReadRow(result, r, scan);
        PQclear(result);
        return scan;
    }
    // PQsetSingleRowMode must be called right after the send and before any PQgetResult, or libpq
    // refuses it.
    if (!PQsendQueryParams(conn, RawSql.constData(), 1, nullptr, values, nullptr, nullptr, 0)
        || !PQsetSingleRowMode(conn))
        throw std::runtime_error(PQerrorMessage(conn));
    bool cancelled = false;
    // The loop has to run until PQgetResult returns null, so the connection is idle before its
    // next command. Rows that arrive after the limit are cleared unread.
    while (PGresult* result = PQgetResult(conn)) {
        if (PQresultStatus(result) == PGRES_SINGLE_TUPLE && scan.Rows < maxRows)
            ReadRow(result, 0, scan);
        PQclear(result);
        // Cancels once; the results still on the way, including the server's final error for the
        // cancelled statement, are drained by the loop and not counted. A query with fewer rows
        // than maxRows ends without a cancel.
        if (scan.Rows >= maxRows && !cancelled) {
            // Enough: ask the server to stop, then drain what is on the way.
            char error[256];
            PGcancel* cancel = PQgetCancel(conn);
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
            cancelled = true;
        }
    }
    return scan;
}

struct Contenders {
    QString Server;
    TOraSession Session;
    std::unique_ptr<zel::database::PgConnection> Raw;
    QString QtConnection;
    QSqlDatabase Qt;
    qint64 SessionId = 0;
    qint64 Rows = 0;

    // All three contenders connect as the demo administrator's role, while the server settings may
    // name the owner.
    Contenders(const QString& server, const QString& connectionName)
        : Server(server)
        , QtConnection(connectionName)
    {
        const QString admin = zel::database::DemoAdministratorLogin();
        // The layer is told to use Qt's PostgreSQL driver and the same libpq settings as the raw
        // connection.
        Session.SetDriverName(QStringLiteral("QPSQL"));
        Session.SetServer(On(server, BenchDatabase, admin));
        Session.Connect();
        Raw = std::make_unique<zel::database::PgConnection>(On(server, BenchDatabase, admin));
        Qt = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        // QPSQL takes host, port, user and database from its own setters.
        for (const QString& pair : On(server, BenchDatabase, admin).split(u' ')) {
            const QString key = pair.section(u'=', 0, 0), value = pair.section(u'=', 1);
            if (key == QLatin1String("host"))
                Qt.setHostName(value);
            else if (key == QLatin1String("port"))
                Qt.setPort(value.toInt());
            else if (key == QLatin1String("user"))
                Qt.setUserName(value);
            else if (key == QLatin1String("dbname"))
                Qt.setDatabaseName(value);
        }
        if (!Qt.open())
            throw std::runtime_error(Qt.lastError().text().toStdString());
        // The highest session id seen through the view; every figure reads this session.
        SessionId = Raw->Value("SELECT MAX(session_id) FROM krz_for53xx.v_bq_session")->toLongLong();
        // An untimed full pass whose row count is the total each fetch-all check and the memory
        // child compare against.
        Rows = RawLoop(Raw->Handle(), SessionId).Rows;
    }
    ~Contenders()
    {
        Session.Disconnect();
        Qt.close();
        // The last QSqlDatabase copy is released before removeDatabase, as Qt requires for a clean
        // removal.
        Qt = QSqlDatabase();
        QSqlDatabase::removeDatabase(QtConnection);
    }

    QSqlQuery ModelQuery() const
    {
        QSqlQuery q(Qt);
        // Qt's prepare takes "?" placeholders, so the libpq text is adapted to it; the session id
        // is then bound to the one placeholder.
        if (!q.prepare(QString::fromUtf8(RawSql).replace(QStringLiteral("$1"), QStringLiteral("?"))))
            throw std::runtime_error(q.lastError().text().toStdString());
        q.addBindValue(SessionId);
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
        return q;
    }
};

// --- memory, in a child process ----------------------------------------------

int RunMemoryChild(const QString& kind, const QString& server)
{
    // Built from the same settings as the parent, because main reads --server before it checks for
    // the child option.
    Contenders c(server, QStringLiteral("bench.child"));
    // Gives back heap the constructor's counting pass freed, so the baseline RSS starts low.
    malloc_trim(0);
    const qint64 before = ResidentBytes();
    const qint64 peakBefore = PeakResidentBytes();
    MemoryFigures m;
    std::unique_ptr<TOraQuery> q;
    std::unique_ptr<QSqlQueryModel> model;
    if (kind == QLatin1String("ours")) {
        q = CorrectionsQuery(c.Session, c.SessionId);
        q->Open();
        q->FetchAll();
        if (q->RowCountFetched() != c.Rows)
            return 3;
        // Only the layer reports storage of its own; the model's figures are RSS only.
        m.StoreBytes = qint64(q->MemoryUsed());
    } else if (kind == QLatin1String("model")) {
        model = std::make_unique<QSqlQueryModel>();
        model->setQuery(c.ModelQuery());
        while (model->canFetchMore())
            model->fetchMore();
        if (model->rowCount() != c.Rows)
            return 3;
    } else {
        // The raw contender holds one PGresult of every row until PQclear. ValueBytes is the
        // computed size of the values, the yardstick for every memory ratio.
        m.RawBytes = RawLoop(c.Raw->Handle(), c.SessionId).ValueBytes;
    }
    m.RssGrowth = ResidentBytes() - before;
    // Peak growth is counted from the higher of the earlier peak and the baseline, so the
    // constructor's pass is not counted.
    m.PeakGrowth = PeakResidentBytes() - std::max(peakBefore, before);
    PrintMemoryFigures(m);
    return 0;
}

MemoryFigures MeasureMemory(const QString& kind, const QString& server)
{
    // Passes the settings in full, so the child's ServerSettings returns them unchanged.
    return MeasureMemoryInChild(kind, { QStringLiteral("--child-memory"), kind, QStringLiteral("--server"), server });
}

// ADD_BQ_SESSION through the layer on a session, rolled back each time.
double TimeAddSession(TOraSession& session, int repeat, qint64* corrections)
{
    TOraStoredProc proc;
    proc.SetSession(&session);
    proc.SetSQL(AddSessionSql);
    proc.ParamByName(QStringLiteral("P_SESSION_ID"))->SetParamType(ptOutput);
    proc.ParamByName(QStringLiteral("P_SESSION_ID"))->SetDataType(ftInteger);
    *corrections = -1;
    const double ms = MedianMs(
        repeat,
        [&] {
            proc.ExecProc();
            // Only the first run counts, so only that run's time includes the COUNT query.
            if (*corrections < 0) {
                TOraQuery count;
                count.SetSession(&session);
                count.SetSQL({ QStringLiteral("select count(*) as N from krz_for53xx.v_bq_calc_history "
                                              "where session_id = :ID") });
                count.ParamByName(QStringLiteral("ID"))
                    ->SetAsInteger(int(proc.ParamByName(QStringLiteral("P_SESSION_ID"))->AsLargeInt()));
                count.Open();
                *corrections = count.FieldByName(QStringLiteral("N"))->AsLargeInt();
            }
        },
        [&] { session.Rollback(); }, 0);
    // Ends the last run's transaction, which is still open after MedianMs.
    session.Rollback();
    return ms;
}

int RunBenchmark(const QString& server, const QString& dataRoot, int repeat)
{
    QTextStream out(stdout);
    // Makes the server database before the first connection, because Contenders connects to it by
    // name.
    EnsureServerDatabase(server);
    Contenders c(server, QStringLiteral("bench.pg"));
    const qint64 n = c.Rows;
    out << "Server: " << server << ", database " << BenchDatabase << ", as role "
        << zel::database::DemoAdministratorLogin() << "\n"
        << "Session " << c.SessionId << ", " << n << " corrections\n"
        << "Each time: median of " << repeat << " runs after one warm-up run.\n\n";
    out.flush();
    std::vector<Figure> figures;

    std::fprintf(stderr, "open + first %d rows...\n", FirstRows);
    std::unique_ptr<TOraQuery> q;
    const double oursFirst = MedianMs(
        repeat,
        [&] {
            q->Open();
            double sink = 0;
            for (int r = 0; r < FirstRows; ++r)
                for (int f = 0; f < q->FieldCount(); ++f)
                    sink += q->ValueAt(r, f).toString().size();
            GSink = sink;
        },
        [&] { q = CorrectionsQuery(c.Session, c.SessionId); });
    q.reset();
    // Single-row mode with a cancel after FirstRows rows, so the raw figure does not wait for the
    // whole result.
    const double rawFirst = MedianMs(repeat, [&] { GSink = RawLoop(c.Raw->Handle(), c.SessionId, FirstRows).Sink; });
    std::unique_ptr<QSqlQueryModel> model;
    const double modelFirst = MedianMs(
        repeat,
        [&] {
            model->setQuery(c.ModelQuery());
            double sink = 0;
            for (int r = 0; r < FirstRows; ++r)
                for (int f = 0; f < model->columnCount(); ++f)
                    sink += model->data(model->index(r, f)).toString().size();
            GSink = sink;
        },
        [&] { model = std::make_unique<QSqlQueryModel>(); });
    // Frees the first-rows model; the fetch-all runs build new ones.
    model.reset();
    figures.push_back({ QStringLiteral("open + first %1 rows (session of %2 rows)").arg(FirstRows).arg(n),
                        QStringLiteral("<= 20 ms"), Ms(oursFirst), Ms(rawFirst) + QStringLiteral(" (1 row mode)"),
                        Ms(modelFirst), Ratio(oursFirst, rawFirst), Ratio(oursFirst, modelFirst),
                        YesNo(oursFirst <= 20) });

    std::fprintf(stderr, "fetch all...\n");
    const double oursAll = MedianMs(
        repeat,
        [&] {
            q->Open();
            q->FetchAll();
        },
        [&] { q = CorrectionsQuery(c.Session, c.SessionId); });
    // q still holds the last run's data set, which must contain every row.
    if (q->RowCountFetched() != n)
        throw std::runtime_error("the data set did not fetch every row");
    q.reset();
    RawScan rawAll;
    const double rawAllMs = MedianMs(repeat, [&] { rawAll = RawLoop(c.Raw->Handle(), c.SessionId); });
    const double modelAll = MedianMs(
        repeat,
        [&] {
            model->setQuery(c.ModelQuery());
            while (model->canFetchMore())
                model->fetchMore();
        },
        [&] { model = std::make_unique<QSqlQueryModel>(); });
    if (model->rowCount() != n)
        throw std::runtime_error("the model did not fetch every row");
    // Freed before the memory figures, which run in child processes.
    model.reset();
    figures.push_back({ QStringLiteral("fetch all rows"), QStringLiteral("<= 1.5x raw, < model"), Ms(oursAll),
                        Ms(rawAllMs), Ms(modelAll), Ratio(oursAll, rawAllMs), Ratio(oursAll, modelAll),
                        YesNo(oursAll <= 1.5 * rawAllMs && oursAll < modelAll) });

    std::fprintf(stderr, "memory...\n");
    // One child at a time against the same server database.
    const MemoryFigures memOurs = MeasureMemory(QStringLiteral("ours"), server);
    const MemoryFigures memRaw = MeasureMemory(QStringLiteral("raw"), server);
    const MemoryFigures memModel = MeasureMemory(QStringLiteral("model"), server);
    // The raw value bytes are the denominator of every memory ratio below.
    const double rawBytes = double(memRaw.RawBytes);
    figures.push_back({ QStringLiteral("memory after fetch all: data set storage"), QStringLiteral("<= 2x raw values"),
                        MiB(memOurs.StoreBytes), MiB(rawBytes) + QStringLiteral(" values"), QStringLiteral("-"),
                        Ratio(memOurs.StoreBytes, rawBytes), QStringLiteral("-"),
                        YesNo(memOurs.StoreBytes <= 2 * rawBytes) });
    figures.push_back({ QStringLiteral("memory after fetch all: RSS growth"), QStringLiteral("<= 2x raw values"),
                        MiB(memOurs.RssGrowth), MiB(memRaw.RssGrowth), MiB(memModel.RssGrowth),
                        Ratio(memOurs.RssGrowth, rawBytes), Ratio(memOurs.RssGrowth, memModel.RssGrowth),
                        YesNo(memOurs.RssGrowth <= 2 * rawBytes) });
    figures.push_back({ QStringLiteral("memory during fetch all: peak RSS growth"), QStringLiteral("(shown)"),
                        MiB(memOurs.PeakGrowth), MiB(memRaw.PeakGrowth), MiB(memModel.PeakGrowth),
                        Ratio(memOurs.PeakGrowth, rawBytes), Ratio(memOurs.PeakGrowth, memModel.PeakGrowth),
                        QStringLiteral("-") });

    std::fprintf(stderr, "ADD_BQ_SESSION on the server...\n");
    // Between 1 and 3 runs: --repeat 5 gives 3.
    const int addRepeat = std::max(1, std::min(repeat, 3));
    qint64 pgCorrections = -1;
    const double pgAdd = TimeAddSession(c.Session, addRepeat, &pgCorrections);
    auto rollbackRaw = [&] {
        // Any status other than idle means the BEGIN or CALL left a transaction open (or failed
        // inside it), so it is rolled back.
        if (PQtransactionStatus(c.Raw->Handle()) != PQTRANS_IDLE)
            c.Raw->Exec("ROLLBACK");
    };
    const double rawAdd = MedianMs(
        addRepeat,
        [&] {
            c.Raw->Exec("BEGIN");
            // CALL returns the procedure's OUT value as a one-row result, read here as the new
            // session id.
            GSink = double(c.Raw->Value("CALL krz_for53xx.bq_pack__add_bq_session(NULL)")->toLongLong());
        },
        [&] { rollbackRaw(); }, 0);
    rollbackRaw();

    std::fprintf(stderr, "ADD_BQ_SESSION on SQLite...\n");
    // The SQLite large demo database, made on first use under --data, gives the same call a second
    // column.
    const QString folder = EnsureDemoDatabase(dataRoot, QStringLiteral("large"), true);
    TOraSession sqlite;
    sqlite.SetServer(QDir(folder).filePath(zel::database::MainFileName()));
    sqlite.Connect();
    {
        QSqlDatabase db = sqlite.Database();
        zel::database::SetSessionUser(db, zel::database::FindUser(db, zel::database::DemoAdministratorLogin())->id);
    }
    qint64 sqliteCorrections = -1;
    // The same TimeAddSession through the layer; only the session's database differs.
    const double sqliteAdd = TimeAddSession(sqlite, addRepeat, &sqliteCorrections);
    sqlite.Disconnect();
    figures.push_back({ QStringLiteral("ADD_BQ_SESSION, 1,000,000 cards (%1 corrections)").arg(pgCorrections),
                        QStringLiteral("(report)"), Ms(pgAdd), Ms(rawAdd) + QStringLiteral(" (CALL)"),
                        Ms(sqliteAdd) + QStringLiteral(" (SQLite)"), Ratio(pgAdd, rawAdd), Ratio(pgAdd, sqliteAdd),
                        QStringLiteral("-") });

    // The extra argument to PrintTable is the raw column's contender name for this program.
    PrintTable(figures, QStringLiteral("raw libpq"));
    out << "\nRaw values: " << rawAll.Rows << " rows = " << qint64(rawBytes)
        << " bytes: 8 per number or date-time cell, the UTF-8 length of a text cell, 0 for null.\n"
        << "Raw first rows: libpq's single-row mode, the query cancelled after row " << FirstRows
        << "; raw fetch all: one PQexecParams, then PQgetvalue over every cell.\n"
        << "Model: QSqlQueryModel over Qt's QPSQL driver (its query fetches every row when it runs).\n"
        << "ADD_BQ_SESSION: ours = TOraStoredProc with the call block; raw = CALL through libpq; the last column "
           "is the same block through the layer on the SQLite demo database ("
        << sqliteCorrections << " corrections); each run in a transaction that is rolled back (" << addRepeat
        << " runs, no warm-up).\n";
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Figures of the data-access layer on a PostgreSQL server with the large demo database."));
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"),
                                    QStringLiteral("libpq settings of the server as its owner, without dbname "
                                                   "(default: PGHOST, PGPORT, PGUSER)."),
                                    QStringLiteral("settings"));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Folder of the SQLite demo databases (default $ZEL_BENCH_DATA or "
                                                 "%1).")
                                      .arg(QStringLiteral(ZEL_BENCH_DEFAULT_DATA)),
                                  QStringLiteral("folder"));
    const QCommandLineOption repeat(QStringLiteral("repeat"), QStringLiteral("Timed runs per figure (default 5)."),
                                    QStringLiteral("n"), QStringLiteral("5"));
    QCommandLineOption childMemory(QStringLiteral("child-memory"), QString(), QStringLiteral("kind"));
    childMemory.setFlags(QCommandLineOption::HiddenFromHelp);
    // There is no --folder option here, because the child takes its server from --server.
    parser.addOptions({ server, data, repeat, childMemory });
    parser.process(app);

    return bench::RunReportingErrors("bench_data_access_pg", [&] {
        // Computed for both paths; it throws when neither --server nor PGPORT is given.
        const QString settings = ServerSettings(parser.value(server));
        if (parser.isSet(childMemory))
            return RunMemoryChild(parser.value(childMemory), settings);
        const QString root = bench::DemoDataFolder(parser.value(data), QStringLiteral(ZEL_BENCH_DEFAULT_DATA));
        // A non-numeric --repeat turns into 0, and max raises that to 1.
        return RunBenchmark(settings, root, std::max(1, parser.value(repeat).toInt()));
    });
}
