// Check, uncheck and invert every row through GridDesk.dll's RunMySelect,
// as the all-rows commands of a form run them, on 1,000,000 rows of a
// SQLite file made here (a check column and an integer key). Prints the time
// of each command with all rows fetched, and the memory the data set holds
// before and after. Figures, not a test.
//
//   cmake --build <build> --target bench_griddesk_select GridDesk
//   <build>/bin/bench_griddesk_select [rows]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "ComUnits/uGridDeskAbi.h"
#include "platform/data/OraQuery.h"
#include "platform/vcl/Dialogs.h"
#include "platform/windows/Modules.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TModalAnswering::Enable(true);
    const int rows = argc > 1 ? atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        db.setDatabaseName(dir.filePath(QStringLiteral("main.sqlite")));
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE MANY(ID INTEGER PRIMARY KEY, NAME TEXT)"));
        q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO MANY SELECT i, 'row ' || i FROM n").arg(rows));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));

    const HMODULE lib = LoadLibrary(HostExecutableFolder() + QStringLiteral("GridDesk.dll"));
    auto* select = reinterpret_cast<TRunMySelectProc>(GetProcAddress(lib, "RunMySelect"));
    if (!select) {
        std::fprintf(stderr, "GridDesk.dll or RunMySelect not found in %s\n", qPrintable(HostExecutableFolder()));
        return 1;
    }
    TOraSession session;
    session.SetServer(dir.filePath(QStringLiteral("main.sqlite")));
    session.Connect();
    TOraQuery query;
    query.SetSession(&session);
    query.SetLocalUpdate(true);
    query.SetFetchRows(5000);
    query.SetSQL({ QStringLiteral("select '-' as RCHECK, ID, NAME from MANY order by ID") });
    query.Open();
    QElapsedTimer clock;
    clock.start();
    query.FetchAll();
    std::printf("rows %d, fetched in %lld ms, data set %.1f MB\n", query.RowCountFetched(),
                static_cast<long long>(clock.elapsed()), query.MemoryUsed() / 1048576.0);
    const TSelectRowHandler none;
    const TSelectAuxHandler noAux;
    for (const auto& [name, mode] : { std::pair { "check all", 0 }, std::pair { "uncheck all", 1 },
                                      std::pair { "invert", 3 }, std::pair { "invert again", 3 } }) {
        const size_t before = query.MemoryUsed();
        clock.restart();
        select(&query, static_cast<unsigned char>(mode), &none, &noAux, "RCHECK", 1);
        const qint64 ms = clock.elapsed();
        std::printf("%-12s %6lld ms, data set memory %+.1f MB\n", name, static_cast<long long>(ms),
                    (double(query.MemoryUsed()) - double(before)) / 1048576.0);
    }
    return 0;
}
