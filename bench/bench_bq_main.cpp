// bench_bq_main: the main window of the corrections service on the large
// demo database (one session of 1,000,000 corrections) and on the small one,
// opened as the console opens it, offscreen.
//
//   open to first screen   InitServiceForm's window made, shown, both grids
//                          painted once
//   check all              "Выделить все" on the corrections of the session
//   cancel 10,000          the window's cancelling walk over 10,000 checked
//                          corrections (each through CANCEL_BQ_CALC_HISTORY,
//                          then the refresh and the commit), per row, beside a
//                          raw sqlite3 loop running the same calls
//   calculation            acCalcValueExecute whole (procedure, commit,
//                          refresh, move to the new row) beside the procedure
//                          alone through the data-access layer (rolled back)
//
// One run per figure, on a copy of each demo database made for the run (the
// commands commit what they change).
//
//   bench_bq_main [--data DIR]
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include "bench/BenchSupport.h"
#include "console/ConsoleDatabase.h"
#include "database/ZelDatabase.h"
#include "module/uBQMain.h"
#include "module/uBQServiceForm.h"
#include "module/uConsoleHandshake.h"
#include "module/uModuleStartup.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/data/OraSession.h"
#include "platform/data/OraStoredProc.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/windows/Modules.h"
#include "platform/wwgrids/wwDBGrid.h"
#include "tests/module/FakeConsole.h"

using namespace bench;

namespace {

const QString VeltaGUID = QStringLiteral("7396C9FB-9D5C-4F9A-91AB-F6261E0898D5");
constexpr int CancelRows = 10000;

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// One console on a database folder with the window's handshake answered.
struct TConsoleRun {
    TConsoleDatabase Database;
    TFakeConsole Console;
    QByteArray Schema = QByteArrayLiteral("krz_for53xx");

    explicit TConsoleRun(const QString& folder)
    {
        if (!Database.Open(folder, false) || !Database.SetUser(zel::database::DemoAdministratorLogin()))
            throw Exception(Database.ErrorText());
        ResetConsoleCache();
        Console.Session = TConsoleSession {Schema.constData(), Database.Session()};
    }
};

TfmBQMain* OpenWindow(double& ms)
{
    TfmBQMain* form = nullptr;
    ms = TimeMs([&] {
        form = dynamic_cast<TfmBQMain*>(CreateServiceMainForm(QStringLiteral("11111"), nullptr, VeltaGUID,
                                                              QStringLiteral("BQ_ICO")));
        form->Show();
        QApplication::processEvents();
        // Both grids painted once.
        form->dbgrdBQSession->View()->viewport()->grab();
        form->dbgrdBQCalcHistory->View()->viewport()->grab();
    });
    return form;
}

void CloseWindow(TfmBQMain* form)
{
    form->Close();
    Settle();
}

// The raw floor of the cancelling walk: the same calls on a connection of
// its own, in one transaction, committed.
double RawCancelLoop(const QString& folder, qint64 session, int rows)
{
    RawConnection raw(folder);
    zel::database::PrepareSessionUser(raw.Handle());
    zel::database::SetSessionUser(raw.Handle(), 1);
    std::vector<std::pair<qint64, double>> chosen;
    {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(raw.Handle(),
                           "SELECT calc_history_id, card_num FROM krz_for53xx.bq_calc_history "
                           "WHERE session_id = ? AND is_canceled = 0 ORDER BY card_num LIMIT ?",
                           -1, &select, nullptr);
        sqlite3_bind_int64(select, 1, session);
        sqlite3_bind_int(select, 2, rows);
        while (sqlite3_step(select) == SQLITE_ROW)
            chosen.emplace_back(sqlite3_column_int64(select, 0), sqlite3_column_double(select, 1));
        sqlite3_finalize(select);
    }
    return TimeMs([&] {
        raw.Exec("BEGIN");
        sqlite3_stmt* call = nullptr;
        if (sqlite3_prepare_v2(raw.Handle(),
                               "INSERT INTO krz_for53xx.zel_call_BQ_PACK_CANCEL_BQ_CALC_HISTORY "
                               "(P_CALC_HISTORY_ID, P_CARD_NUMBER) VALUES (?, ?)",
                               -1, &call, nullptr)
            != SQLITE_OK)
            throw Exception(QString::fromUtf8(sqlite3_errmsg(raw.Handle())));
        for (const auto& [id, card] : chosen) {
            sqlite3_bind_int64(call, 1, id);
            sqlite3_bind_double(call, 2, card);
            if (sqlite3_step(call) != SQLITE_DONE)
                throw Exception(QString::fromUtf8(sqlite3_errmsg(raw.Handle())));
            sqlite3_reset(call);
        }
        sqlite3_finalize(call);
        raw.Exec("COMMIT");
    });
}

// A copy of a database folder, taken away at the end.
class TFolderCopy {
public:
    explicit TFolderCopy(const QString& source)
    {
        const QDir from(source);
        for (const QString& file : from.entryList(QDir::Files))
            if (!QFile::copy(from.filePath(file), QDir(FDir.path()).filePath(file)))
                throw Exception(QStringLiteral("cannot copy %1").arg(from.filePath(file)));
    }
    QString Path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
};

void Measure(const QString& name, const QString& source, bool large, std::vector<Figure>& figures)
{
    const TFolderCopy copy(source);
    const QString folder = copy.Path();
    TConsoleRun run(folder);
    double openMs = 0;
    TfmBQMain* form = OpenWindow(openMs);
    figures.push_back({name + QStringLiteral(": open to first screen"), QStringLiteral("<= 300 ms"), Ms(openMs),
                       QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                       large ? YesNo(openMs <= 300) : QStringLiteral("-")});

    TOraQuery* history = form->oqBQCalcHistory;
    const qint64 session = form->OraQuery1->FieldByName(QStringLiteral("SESSION_ID"))->AsLargeInt();
    form->ActionList1->UpdateActions();
    const double checkMs = TimeMs([&] { form->acCheckAll->Execute(); });
    const int rows = history->RecordCount();
    figures.push_back({name + QStringLiteral(": check all (%1 rows)").arg(rows),
                       large ? QStringLiteral("<= 300 ms") : QStringLiteral("-"), Ms(checkMs), QStringLiteral("-"),
                       QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                       large ? YesNo(checkMs <= 300) : QStringLiteral("-")});
    // Again, every row fetched by the first run: the marking alone.
    form->acUnCheckAll->Execute();
    const double checkFetchedMs = TimeMs([&] { form->acCheckAll->Execute(); });
    figures.push_back({name + QStringLiteral(": check all, rows already fetched"), QStringLiteral("-"),
                       Ms(checkFetchedMs), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                       QStringLiteral("-"), QStringLiteral("-")});

    // The first CancelRows rows checked, the rest not.
    form->acUnCheckAll->Execute();
    // Half the rows at most: the raw loop cancels as many of the others.
    const int toCancel = std::min(CancelRows, rows / 2);
    int counter = 0;
    history->SetFieldValues(history->FieldByName(QStringLiteral("RCHECK")),
                            [&](const QVariant&, QVariant& now) {
                                if (counter++ >= toCancel)
                                    return false;
                                now = QStringLiteral("+");
                                return true;
                            });
    form->ActionList1->UpdateActions();
    const double cancelMs = TimeMs([&] { form->acCancelCalcHistory->Execute(); });
    const double rawMs = RawCancelLoop(folder, session, toCancel);
    figures.push_back({name + QStringLiteral(": cancel %1 checked, per row").arg(toCancel), QStringLiteral("-"),
                       QStringLiteral("%1 us").arg(cancelMs * 1000 / toCancel, 0, 'f', 1),
                       QStringLiteral("%1 us").arg(rawMs * 1000 / toCancel, 0, 'f', 1), QStringLiteral("-"),
                       Ratio(cancelMs, rawMs), QStringLiteral("-"), QStringLiteral("-")});

    // The procedure alone, rolled back; then the window's whole command.
    TOraSession* session_ = run.Database.Session();
    const double procMs = TimeMs([&] {
        form->ospAddBQSession->ExecProc();
    });
    session_->Rollback();
    form->ActionList1->UpdateActions();
    const double calcMs = TimeMs([&] { form->acCalcValue->Execute(); });
    figures.push_back({name + QStringLiteral(": calculation"), QStringLiteral("-"), Ms(calcMs),
                       Ms(procMs) + QStringLiteral(" (procedure)"), QStringLiteral("-"), Ratio(calcMs, procMs),
                       QStringLiteral("-"), QStringLiteral("-")});
    CloseWindow(form);
}

int Run(const QString& root)
{
    QTemporaryDir host;
    const QString bin = QCoreApplication::applicationDirPath();
    for (const QString& library : {QStringLiteral("ZELRes.dll"), QStringLiteral("GridDesk.dll")})
        QFile::copy(QDir(bin).filePath(library), QDir(host.path()).filePath(library));
    SetHostExecutableFolder(host.path());
    ModuleStartup();
    TModalAnswering::Enable(true);

    const QString large = EnsureDemoDatabase(root, QStringLiteral("large"), true);
    const QString small = EnsureDemoDatabase(root, QStringLiteral("small"), false);
    std::vector<Figure> figures;
    Measure(QStringLiteral("small"), small, false, figures);
    Measure(QStringLiteral("large"), large, true, figures);
    PrintTable(figures);
    ModuleShutdown();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Figures of the corrections service's main window."));
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Folder of the demo databases."),
                                  QStringLiteral("folder"));
    parser.addOptions({data});
    parser.process(app);
    return bench::RunReportingErrors("bench_bq_main", [&] {
        return Run(bench::DemoDataFolder(parser.value(data), QStringLiteral(ZEL_BENCH_DEFAULT_DATA)));
    });
}
