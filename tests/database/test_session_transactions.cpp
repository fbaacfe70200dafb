// Sessions of the data-access layer on one correction database, as two
// consoles would use it: a call that only reads takes no lock, a writer's
// uncommitted work still blocks a second writer, a full disk that makes the
// database roll back is followed by the session, a locked file is named, a
// folder that cannot be written is still read. What was written is checked
// through a connection of the test's own.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <memory>

#include <unistd.h>

#include "DbTestSupport.h"
#include "TestMount.h"
#include "platform/data/OraQuery.h"
#include "platform/data/OraStoredProc.h"

using namespace dbtest;

namespace {

const char* const GetCanService = "begin :RESULT := krz_for53xx.BQ_PACK.GET_CAN_SERVICE; end;";

void MakeDatabase(const QString& folder)
{
    zel::database::CreateDatabase(folder);
    zel::database::FillDemoData(folder, zel::database::DemoScale::Small);
}

std::unique_ptr<TOraSession> NewSession(const QString& folder, int busyTimeoutMs = 300)
{
    auto session = std::make_unique<TOraSession>();
    session->SetServer(QDir(folder).filePath(zel::database::MainFileName()));
    session->SetBusyTimeout(busyTimeoutMs);
    session->Connect();
    // Works as the demo administrator, as the console's unattended run does.
    QSqlDatabase db = session->Database();
    const auto admin = zel::database::FindUser(db, zel::database::DemoAdministratorLogin());
    zel::database::SetSessionUser(db, admin ? std::optional<qint64>(admin->id) : std::nullopt);
    return session;
}

// GET_CAN_SERVICE as the main window calls it (a stored-procedure
// component), or as a query's anonymous block.
int CanService(TOraSession& session, bool throughQuery)
{
    std::unique_ptr<TOraDataSet> call;
    if (throughQuery)
        call = std::make_unique<TOraQuery>();
    else
        call = std::make_unique<TOraStoredProc>();
    call->SetSession(&session);
    call->SetSQLText(GetCanService);
    call->ParamByName("RESULT")->SetParamType(ptOutput);
    call->ExecSQL();
    return call->ParamByName("RESULT")->AsInteger();
}

void SetParam(TOraSession& session, const QString& name, int value)
{
    TOraStoredProc proc;
    proc.SetName("ospSetParam");
    proc.SetSession(&session);
    proc.SetSQL({ "begin", "  krz_for53xx.BQ_PACK.SET_BQ_PARAM(:P_PARAM_NAME, :P_PARAM_VALUE);", "end;" });
    proc.ParamByName("P_PARAM_NAME")->SetAsString(name);
    proc.ParamByName("P_PARAM_VALUE")->SetAsInteger(value);
    proc.ExecProc();
}

void Calculate(TOraSession& session)
{
    TOraStoredProc proc;
    proc.SetName("ospAddBQSession");
    proc.SetSession(&session);
    proc.SetSQL({ "begin", "  krz_for53xx.BQ_PACK.ADD_BQ_SESSION(:P_SESSION_ID);", "end;" });
    proc.ParamByName("P_SESSION_ID")->SetParamType(ptOutput);
    proc.ExecProc();
}

QString Delay(Reader& reader)
{
    return reader.Value("SELECT param_value FROM bq_param WHERE param_name = 'CALC_DELAY'").toString();
}

int SessionCount(Reader& reader)
{
    return reader.Value("SELECT COUNT(*) FROM bq_session").toInt();
}

// The message of an exception of type E thrown by f, or a note that none was.
template <class E, class F>
QString MessageOf(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

// Fills the file system of a folder to the last byte.
void FillUp(const QString& path)
{
    QFile filler(path);
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    for (int i = 0; i < 4096 && filler.write("x", 1) == 1 && filler.flush(); ++i) {
    }
}

} // namespace

class TestSessionTransactions : public QObject {
    Q_OBJECT
private slots:
    void readOnlyCallTakesNoLock_data();
    void readOnlyCallTakesNoLock();
    void uncommittedWriterBlocksSecondWriter();
    void fullDiskRollbackIsFollowed_data();
    void fullDiskRollbackIsFollowed();
    void lockedFileAndReadOnlyFolder_data();
    void lockedFileAndReadOnlyFolder();
};

void TestSessionTransactions::readOnlyCallTakesNoLock_data()
{
    QTest::addColumn<bool>("throughQuery");
    QTest::newRow("stored procedure") << false;
    QTest::newRow("query block") << true;
}

void TestSessionTransactions::readOnlyCallTakesNoLock()
{
    QFETCH(bool, throughQuery);
    QTemporaryDir dir;
    MakeDatabase(dir.path());
    auto first = NewSession(dir.path());
    auto second = NewSession(dir.path());

    // The first console shows its window and never commits.
    QCOMPARE(CanService(*first, throughQuery), 1);
    QVERIFY(!first->InTransaction());

    // The second writes and commits at once.
    SetParam(*second, "CALC_DELAY", 11);
    QVERIFY(second->InTransaction());
    second->Commit();
    Calculate(*second);
    second->Commit();
    Reader reader(dir.path());
    QCOMPARE(Delay(reader), QStringLiteral("11"));
    QCOMPARE(SessionCount(reader), 4);

    // The first still reads what is there, and writes in its turn.
    QCOMPARE(CanService(*first, throughQuery), 1);
    QVERIFY(!first->InTransaction());
    SetParam(*first, "CALC_DELAY", 12);
    first->Commit();
    QCOMPARE(Delay(reader), QStringLiteral("12"));
}

void TestSessionTransactions::uncommittedWriterBlocksSecondWriter()
{
    QTemporaryDir dir;
    MakeDatabase(dir.path());
    auto first = NewSession(dir.path());
    auto second = NewSession(dir.path());
    Reader reader(dir.path());
    const QString before = reader.DumpCorrections();

    SetParam(*first, "CALC_DELAY", 21);
    QVERIFY(first->InTransaction());

    QElapsedTimer timer;
    timer.start();
    try {
        Calculate(*second);
        QFAIL("a second writer went past an uncommitted one");
    } catch (const EDatabaseLocked& e) {
        QVERIFY2(e.Message().startsWith(QLatin1String("ospAddBQSession: ")), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(QLatin1String("locked by another connection")), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(QDir(dir.path()).filePath("krz_for53xx.sqlite")), qPrintable(e.Message()));
        QVERIFY2(!e.Message().contains(QLatin1String("bq.sqlite")), qPrintable(e.Message()));
    }
    QVERIFY(timer.elapsed() >= 250);
    QVERIFY(!second->InTransaction());
    QCOMPARE(reader.DumpCorrections(), before);

    // Reading goes on meanwhile.
    QCOMPARE(CanService(*second, false), 1);
    QVERIFY(!second->InTransaction());

    first->Commit();
    QCOMPARE(Delay(reader), QStringLiteral("21"));
    Calculate(*second);
    second->Commit();
    QCOMPARE(SessionCount(reader), 4);
}

void TestSessionTransactions::fullDiskRollbackIsFollowed_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("rolledBack"); // by SQLite, or only the failing statement
    QTest::newRow("file system full during the calculation") << "tmpfs-calculation" << true;
    QTest::newRow("file system full at commit") << "tmpfs-commit" << true;
    QTest::newRow("page limit during the calculation") << "pages-calculation" << false;
}

void TestSessionTransactions::fullDiskRollbackIsFollowed()
{
    QFETCH(QString, how);
    QFETCH(bool, rolledBack);
    QTemporaryDir dir;
    QString folder = dir.path();
    TMount mount;
    const bool onTmpfs = how.startsWith(QLatin1String("tmpfs"));
    if (onTmpfs) {
        folder = dir.filePath("small");
        QVERIFY(QDir().mkpath(folder));
        if (!mount.Tmpfs(folder, 4096))
            QSKIP("this machine lets no test mount a small file system");
    }
    MakeDatabase(folder);
    auto session = NewSession(folder);
    Reader reader(folder);
    QCOMPARE(Delay(reader), QStringLiteral("7"));

    // Work of the session that is not committed yet.
    SetParam(*session, "CALC_DELAY", 9);
    const QString filler = QDir(dir.path()).filePath("small/filler");
    if (onTmpfs) {
        // A small cache makes the calculation itself write to the disk.
        if (how == QLatin1String("tmpfs-calculation"))
            session->Execute("PRAGMA krz_for53xx.cache_size = 2", {}, "test");
        FillUp(filler);
    } else { // the file may not grow: the lowest limit is its present size
        session->Execute("PRAGMA krz_for53xx.max_page_count = 1", {}, "test");
    }
    try {
        Calculate(*session);
        session->Commit();
        QFAIL("the full disk went unnoticed");
    } catch (const ETransactionRolledBack& e) {
        QVERIFY(rolledBack);
        const char* failing = how.endsWith(QLatin1String("commit")) ? "Commit: " : "ospAddBQSession: ";
        QVERIFY2(e.Message().startsWith(QLatin1String(failing)), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(QLatin1String("rolled back the whole transaction")), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(QLatin1String("full")), qPrintable(e.Message()));
    } catch (const EOraError& e) {
        // Only the calculation was undone; the earlier change still waits.
        QVERIFY2(!rolledBack, qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(QLatin1String("full")), qPrintable(e.Message()));
    }
    QCOMPARE(session->InTransaction(), !rolledBack);
    if (rolledBack) {
        // Nothing is left to end, and saying so is no error.
        session->Commit();
        session->Rollback();
    }
    QCOMPARE(Delay(reader), QStringLiteral("7"));
    QCOMPARE(SessionCount(reader), 3);

    if (onTmpfs)
        QVERIFY(QFile::remove(filler));
    else
        session->Execute("PRAGMA krz_for53xx.max_page_count = 1000000", {}, "test");

    // The next change is in a transaction (a new one after a rollback by
    // SQLite): invisible until committed, undone by a rollback.
    SetParam(*session, "CALC_DELAY", 17);
    QVERIFY(session->InTransaction());
    QCOMPARE(Delay(reader), QStringLiteral("7"));
    session->Rollback();
    QCOMPARE(Delay(reader), QStringLiteral("7"));
    SetParam(*session, "CALC_DELAY", 18);
    QCOMPARE(Delay(reader), QStringLiteral("7"));
    session->Commit();
    QCOMPARE(Delay(reader), QStringLiteral("18"));
}

void TestSessionTransactions::lockedFileAndReadOnlyFolder_data()
{
    QTest::addColumn<QString>("lockedFile");
    QTest::newRow("schema file locked") << "krz_for53xx.sqlite";
    QTest::newRow("main file locked") << "bq.sqlite";
    QTest::newRow("folder not writable") << "";
}

void TestSessionTransactions::lockedFileAndReadOnlyFolder()
{
    QFETCH(QString, lockedFile);
    QTemporaryDir dir;
    const QString source = dir.filePath("db");
    MakeDatabase(source);

    if (!lockedFile.isEmpty()) {
        auto session = NewSession(source);
        Reader other(source, lockedFile);
        QSqlQuery hold(other.Db());
        QVERIFY(hold.exec("BEGIN IMMEDIATE"));
        const QString expected = QDir(source).filePath(lockedFile);
        const QString elsewhere = lockedFile == QLatin1String("bq.sqlite") ? "krz_for53xx.sqlite" : "bq.sqlite";
        // The package writes the schema file only; an explicit transaction
        // takes every file.
        const QString message = MessageOf<EDatabaseLocked>([&] {
            if (lockedFile == QLatin1String("bq.sqlite"))
                session->StartTransaction();
            else
                SetParam(*session, "CALC_DELAY", 3);
        });
        QVERIFY2(message.contains(QStringLiteral("\"%1\" is locked").arg(expected)), qPrintable(message));
        QVERIFY2(!message.contains(elsewhere), qPrintable(message));
        QVERIFY(!session->InTransaction());
        QVERIFY(hold.exec("ROLLBACK"));
        return;
    }

    // A folder the session cannot write: a read-only view of it where the
    // test may mount, else the permissions, which bind all but root.
    QString folder = dir.filePath("ro");
    QVERIFY(QDir().mkpath(folder));
    TMount mount;
    if (!mount.ReadOnlyView(source, folder)) {
        if (geteuid() == 0)
            QSKIP("root may write anywhere and this machine lets no test mount a read-only view");
        folder = source;
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    auto session = NewSession(folder);
    QVERIFY(session->ReadOnly());
    TOraQuery params;
    params.SetSession(session.get());
    params.SetSQLText("select vap.* from krz_for53xx.v_bq_param vap");
    params.Open();
    QCOMPARE(params.RecordCount(), 3);
    QCOMPARE(CanService(*session, false), 1);
    const QString message = MessageOf<EOraError>([&] { SetParam(*session, "CALC_DELAY", 3); });
    QVERIFY2(message.contains(QLatin1String("changes cannot be saved")), qPrintable(message));
    QVERIFY2(message.contains(folder), qPrintable(message));
    QVERIFY(!session->InTransaction());
    session.reset();
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Reader reader(source);
    QCOMPARE(Delay(reader), QStringLiteral("7"));
}

QTEST_GUILESS_MAIN(TestSessionTransactions)

#include "test_session_transactions.moc"
