#pragma once
// What the data-access benchmark needs besides the layer: the demo databases
// made once and reused, a raw sqlite3 connection for the floor, timing with
// medians, the process's memory, and the table of figures.
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace bench {

// The folder of one demo database under root ("large" or "small"), made with
// the correction database's own generator when it is not there yet. A folder
// counts as made only once its marker file is written, so an interrupted run
// is made again instead of reused half-filled.
QString EnsureDemoDatabase(const QString& root, const QString& name, bool large);
// When the folder's data was made ("yyyy-MM-dd"); the data is relative to it.
QString DemoDatabaseDate(const QString& folder);

// A raw sqlite3 connection on a database folder: the main file with every
// other *.sqlite file of the folder attached under its base name, as the
// layer's session does.
class RawConnection {
public:
    explicit RawConnection(const QString& folder);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    sqlite3* Handle() const { return FDb; }
    void Exec(const char* sql);
    qint64 QueryInt(const char* sql);

private:
    sqlite3* FDb = nullptr;
};

// The raw step loop: prepares sql, binds one integer, steps up to maxRows
// rows (all when negative) and reads every column of every row with
// sqlite3_column_*. stop, when given, is asked after each row has been read.
struct RawScan {
    qint64 Rows = 0;
    // Bytes of the values as SQLite hands them out: 8 per INTEGER or REAL
    // cell, the UTF-8 length of a TEXT cell, the length of a BLOB, 0 for NULL.
    qint64 ValueBytes = 0;
    double Sink = 0; // keeps the reads from being optimised away
};
RawScan RawStepLoop(sqlite3* db, const QString& sql, qint64 bindValue, qint64 maxRows = -1,
                    const std::function<bool(sqlite3_stmt*)>& stop = {});

// Milliseconds of one run of body.
double TimeMs(const std::function<void()>& body);
// Runs setup (untimed) and body (timed) warmUp + repeat times and gives the
// median of the timed runs.
double MedianMs(int repeat, const std::function<void()>& body, const std::function<void()>& setup = {},
                int warmUp = 1);

// Resident set size of this process in bytes (/proc/self/statm) and its peak
// so far (VmHWM of /proc/self/status).
qint64 ResidentBytes();
qint64 PeakResidentBytes();

// Memory of one contender, measured in a child process of its own so that
// what one leaves in the allocator does not count for the next.
struct MemoryFigures {
    qint64 StoreBytes = -1; // the data set's own storage
    qint64 RssGrowth = -1;  // resident set growth from before the open to after the fetch
    qint64 PeakGrowth = -1; // peak resident set growth
    qint64 RawBytes = -1;   // raw column values (the raw child only)
};
// In the child: the line the parent reads.
void PrintMemoryFigures(const MemoryFigures& figures);
// In the parent: runs this program again with arguments (which make it the
// child for kind) and reads its figures; throws when the child fails.
MemoryFigures MeasureMemoryInChild(const QString& kind, const QStringList& arguments);

// One line of the table.
struct Figure {
    QString Name;
    QString Target;
    QString Ours;
    QString Raw;
    QString Model;
    QString RatioRaw;   // ours / raw
    QString RatioModel; // ours / QSqlQueryModel
    QString Met;        // "yes", "no" or "-"
};
// rawHeader: the title of the raw contender's column.
void PrintTable(const std::vector<Figure>& figures, const QString& rawHeader = QStringLiteral("raw sqlite3"));

QString Ms(double ms);
QString MiB(double bytes);
QString Ratio(double a, double b);
QString YesNo(bool met);

// The folder of the demo databases: the --data option's value, else
// $ZEL_BENCH_DATA, else the build's default.
QString DemoDataFolder(const QString& option, const QString& buildDefault);

// Runs a benchmark's body; an error of the platform, the database or the
// standard library is printed after the benchmark's name and gives 1.
int RunReportingErrors(const char* name, const std::function<int()>& body);

} // namespace bench
