/*
 * Supports the benchmarks. Demo databases are made once under a root and marked complete by a
 * marker file that starts with the creation date. RawConnection opens the same folder with sqlite3
 * and attaches its other files, and RawStepLoop reads every column of every row as the baseline.
 * The timing, memory and formatting helpers turn runs into the printed table. Memory figures
 * travel from a child process to the parent as one line of four integers, written by
 * PrintMemoryFigures and read by MeasureMemoryInChild. Failures are thrown as std::runtime_error
 * through Fail, and RunReportingErrors turns them into exit code 1.
 */
#include "bench/BenchSupport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "database/ZelDatabase.h"
#include "platform/rtl/Exceptions.h"

namespace bench {

namespace {

// Written last by EnsureDemoDatabase; DemoDatabaseDate reads its first line.
const char* const MarkerFile = "bench-ready.txt";

[[noreturn]] void Fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

// A database made by an earlier version of the library is made anew.
bool LayoutIsCurrent(const QString& folder)
{
    // A connection name of its own, so it can be removed at the end without touching other
    // connections.
    const QString name = QStringLiteral("bench-layout-check");
    bool current = false;
    // Both a failed open and a failed layout check leave current false, so the caller makes the
    // database again.
    try {
        QSqlDatabase db = zel::database::OpenDatabase(folder, name);
        try {
            zel::database::CheckLayout(db);
            current = true;
        } catch (const zel::database::DatabaseError&) {
        }
        db.close();
    } catch (const zel::database::DatabaseError&) {
    }
    // Runs after db has left the try's scope, because Qt wants no live handle to a connection when
    // it is removed; it also runs when the open failed.
    QSqlDatabase::removeDatabase(name);
    return current;
}

} // namespace

QString EnsureDemoDatabase(const QString& root, const QString& name, bool large)
{
    const QString folder = QDir(root).filePath(name);
    const QString marker = QDir(folder).filePath(QLatin1String(MarkerFile));
    // Reused only when the marker exists and the layout check passes; otherwise the folder is made
    // again, replacing whatever files are already there.
    if (QFileInfo::exists(marker) && LayoutIsCurrent(folder))
        return folder;
    std::fprintf(stderr, "Making the %s demo database in %s (once; later runs reuse it)...\n", qPrintable(name),
                 qPrintable(folder));
    if (!QDir().mkpath(folder))
        Fail(QStringLiteral("cannot create the folder %1").arg(folder));
    zel::database::CreateOptions create;
    create.replaceExisting = true; // no marker: whatever is there is a broken earlier attempt
    zel::database::CreateDatabase(folder, create);
    const auto summary
        = zel::database::FillDemoData(folder, large ? zel::database::DemoScale::Large : zel::database::DemoScale::Small);
    QFile file(marker);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(QStringLiteral("cannot write %1").arg(marker));
    // The marker holds two lines: the ISO date, then the card and correction counts of the fill.
    QTextStream(&file) << QDate::currentDate().toString(Qt::ISODate) << "\n"
                       << summary.cards << " cards, " << summary.corrections << " corrections\n";
    return folder;
}

QString DemoDatabaseDate(const QString& folder)
{
    QFile file(QDir(folder).filePath(QLatin1String(MarkerFile)));
    // A missing marker gives "?" rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromUtf8(file.readLine()).trimmed();
}

RawConnection::RawConnection(const QString& folder)
{
    const QString main = QDir(folder).filePath(zel::database::MainFileName());
    // Opened read-write without the create flag, so a missing main file fails here instead of
    // producing an empty database.
    if (sqlite3_open_v2(main.toUtf8().constData(), &FDb, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        Fail(QStringLiteral("cannot open %1: %2").arg(main, QString::fromUtf8(sqlite3_errmsg(FDb))));
    // Waits up to 5000 ms on a locked database before a call fails.
    sqlite3_busy_timeout(FDb, 5000);
    // Files are taken in name order, and each one is attached under its base name; for example,
    // x.sqlite becomes schema "x", so queries can name its tables as x.table.
    for (const QFileInfo& f : QDir(folder).entryInfoList({ QStringLiteral("*.sqlite") }, QDir::Files, QDir::Name)) {
        if (f.fileName() == zel::database::MainFileName())
            continue;
        const QByteArray sql = QStringLiteral("ATTACH DATABASE '%1' AS \"%2\"")
                                   .arg(f.absoluteFilePath(), f.completeBaseName())
                                   .toUtf8();
        Exec(sql.constData());
    }
}

RawConnection::~RawConnection()
{
    sqlite3_close_v2(FDb);
}

void RawConnection::Exec(const char* sql)
{
    char* error = nullptr;
    // The error text is copied before sqlite3_free releases it; a missing text becomes "?".
    if (sqlite3_exec(FDb, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = QString::fromUtf8(error ? error : "?");
        sqlite3_free(error);
        Fail(QStringLiteral("%1: %2").arg(QString::fromUtf8(sql), text));
    }
}

qint64 RawConnection::QueryInt(const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(FDb, sql, -1, &st, nullptr) != SQLITE_OK)
        Fail(QStringLiteral("%1: %2").arg(QString::fromUtf8(sql), QString::fromUtf8(sqlite3_errmsg(FDb))));
    qint64 value = 0;
    // Only the first column of the first row is read; anything other than a row gives 0.
    if (sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return value;
}

RawScan RawStepLoop(sqlite3* db, const QString& sql, qint64 bindValue, qint64 maxRows,
                    const std::function<bool(sqlite3_stmt*)>& stop)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        Fail(QStringLiteral("%1: %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(db))));
    // At most one value is bound, always to parameter 1; any other parameters stay NULL.
    if (sqlite3_bind_parameter_count(st) > 0)
        sqlite3_bind_int64(st, 1, bindValue);
    RawScan scan;
    const int columns = sqlite3_column_count(st);
    // The limit is checked before each step, so at most maxRows rows are read. A negative maxRows
    // reads until SQLITE_DONE, and 0 reads nothing.
    while (maxRows < 0 || scan.Rows < maxRows) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            const QString error = QString::fromUtf8(sqlite3_errmsg(db));
            // The statement is finalized before Fail throws, since nothing releases it afterwards.
            sqlite3_finalize(st);
            Fail(QStringLiteral("%1: %2").arg(sql, error));
        }
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                scan.Sink += double(sqlite3_column_int64(st, c));
                scan.ValueBytes += 8;
                break;
            case SQLITE_FLOAT:
                scan.Sink += sqlite3_column_double(st, c);
                scan.ValueBytes += 8;
                break;
            case SQLITE_TEXT: {
                const unsigned char* p = sqlite3_column_text(st, c);
                const int n = sqlite3_column_bytes(st, c);
                // Adding the length plus the first byte makes the text's memory be touched; for
                // example, "ab" adds 2 + 97 = 99.
                scan.Sink += n + (n > 0 ? p[0] : 0);
                scan.ValueBytes += n;
                break;
            }
            case SQLITE_BLOB: {
                // Fetched for the read alone; only the byte count is kept, and Sink is unchanged.
                sqlite3_column_blob(st, c);
                scan.ValueBytes += sqlite3_column_bytes(st, c);
                break;
            }
            default:
                break;
            }
        }
        ++scan.Rows;
        // stop sees a row that has already been counted in Rows.
        if (stop && stop(st))
            break;
    }
    sqlite3_finalize(st);
    return scan;
}

double TimeMs(const std::function<void()>& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Each pass runs setup untimed and then body timed, and the first warmUp timings are dropped. For
// example, with repeat 4 and sorted times 3, 5, 6 and 9, the median is (5 + 6) / 2 = 5.5.
double MedianMs(int repeat, const std::function<void()>& body, const std::function<void()>& setup, int warmUp)
{
    std::vector<double> times;
    for (int i = 0; i < warmUp + repeat; ++i) {
        if (setup)
            setup();
        const double t = TimeMs(body);
        if (i >= warmUp)
            times.push_back(t);
    }
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

qint64 ResidentBytes()
{
    QFile file(QStringLiteral("/proc/self/statm"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> parts = file.readAll().split(' ');
    if (parts.size() < 2)
        return -1;
    // The second field of statm is the resident page count; for example, 2500 pages at a page size
    // of 4096 give 10,240,000 bytes.
    return parts.at(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

qint64 PeakResidentBytes()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

// A negative value means no figure. Below 10 ms two decimals are shown, below 1000 ms one, and
// otherwise seconds with three; for example, 2500 gives "2.500 s".
QString Ms(double ms)
{
    if (ms < 0)
        return QStringLiteral("-");
    if (ms < 10)
        return QStringLiteral("%1 ms").arg(ms, 0, 'f', 2);
    if (ms < 1000)
        return QStringLiteral("%1 ms").arg(ms, 0, 'f', 1);
    return QStringLiteral("%1 s").arg(ms / 1000, 0, 'f', 3);
}

QString MiB(double bytes)
{
    if (bytes < 0)
        return QStringLiteral("-");
    return QStringLiteral("%1 MiB").arg(bytes / (1024.0 * 1024.0), 0, 'f', 1);
}

QString Ratio(double a, double b)
{
    // A negative a or a non-positive b gives "-", which also keeps the division away from zero;
    // for example, 30 and 12 give "2.50x".
    if (a < 0 || b <= 0)
        return QStringLiteral("-");
    return QStringLiteral("%1x").arg(a / b, 0, 'f', 2);
}

QString YesNo(bool met)
{
    return met ? QStringLiteral("yes") : QStringLiteral("NO");
}

void PrintTable(const std::vector<Figure>& figures, const QString& rawHeader)
{
    const QStringList headers = { QStringLiteral("Figure"),         QStringLiteral("Target"),
                                  QStringLiteral("Ours"),           rawHeader,
                                  QStringLiteral("QSqlQueryModel"), QStringLiteral("ours/raw"),
                                  QStringLiteral("ours/model"),     QStringLiteral("Met") };
    std::vector<QStringList> rows;
    for (const Figure& f : figures)
        rows.push_back({ f.Name, f.Target, f.Ours, f.Raw, f.Model, f.RatioRaw, f.RatioModel, f.Met });
    // Each column is as wide as its widest cell, header included.
    std::vector<qsizetype> width(size_t(headers.size()));
    for (int c = 0; c < headers.size(); ++c) {
        width[size_t(c)] = headers.at(c).size();
        for (const QStringList& r : rows)
            width[size_t(c)] = std::max(width[size_t(c)], r.at(c).size());
    }
    QTextStream out(stdout);
    auto line = [&](const QStringList& cells) {
        QString text;
        for (int c = 0; c < cells.size(); ++c) {
            text += c == 0 ? QStringLiteral("| ") : QStringLiteral(" | ");
            // The first column is left-justified and the others right-justified, so the figures
            // line up on their last digit.
            text += c == 0 ? cells.at(c).leftJustified(width[size_t(c)]) : cells.at(c).rightJustified(width[size_t(c)]);
        }
        out << text << " |\n";
    };
    line(headers);
    QStringList rule;
    // One run of dashes per column width, printed as a rule under the header.
    for (size_t c = 0; c < width.size(); ++c)
        rule.append(QString(width[c], u'-'));
    line(rule);
    for (const QStringList& r : rows)
        line(r);
    out.flush();
}

QString DemoDataFolder(const QString& option, const QString& buildDefault)
{
    if (!option.isEmpty())
        return option;
    // An empty variable counts as unset.
    const QString fromEnvironment = qEnvironmentVariable("ZEL_BENCH_DATA");
    return fromEnvironment.isEmpty() ? buildDefault : fromEnvironment;
}

int RunReportingErrors(const char* name, const std::function<int()>& body)
{
    try {
        // Exception and DatabaseError are printed through Message() and any other std::exception
        // through what(); each of them gives 1, and anything else thrown propagates.
        return body();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(e.Message()));
    } catch (const zel::database::DatabaseError& e) {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(e.Message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
    }
    return 1;
}

void PrintMemoryFigures(const MemoryFigures& m)
{
    // One line of four space-separated integers, in the order MeasureMemoryInChild reads them.
    std::printf("%lld %lld %lld %lld\n", (long long)m.StoreBytes, (long long)m.RssGrowth, (long long)m.PeakGrowth,
                (long long)m.RawBytes);
}

MemoryFigures MeasureMemoryInChild(const QString& kind, const QStringList& arguments)
{
    QProcess child;
    // The child's stderr goes straight through to ours, so only its stdout, the figures line, is
    // read.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // Waits up to 600,000 ms (ten minutes); a timeout or a non-zero exit code throws.
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("the memory run \"%1\" failed").arg(kind).toStdString());
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    MemoryFigures m;
    // Any other number of fields leaves every figure at -1.
    if (parts.size() == 4) {
        m.StoreBytes = parts.at(0).toLongLong();
        m.RssGrowth = parts.at(1).toLongLong();
        m.PeakGrowth = parts.at(2).toLongLong();
        m.RawBytes = parts.at(3).toLongLong();
    }
    return m;
}

} // namespace bench
