// The console binary itself, started offscreen: --list against the modules
// of the bin folder (BQ.dll) and of the test modules' folder, a bad command
// line, and the unattended walk.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The service's id as printed in the first column of its --list line.
const QString VeltaGUID = QStringLiteral("7396C9FB-9D5C-4F9A-91AB-F6261E0898D5");

struct TRun {
    // -1 stays when the process did not start or did not exit normally; Finished is false on a
    // failed start or a timeout.
    int ExitCode = -1;
    bool Finished = false;
    QString Out;
    QString Err;
};

// A private runtime folder for the child processes, so that Qt has nothing
// to say about a missing one on standard error.
QString& RuntimeDir()
{
    // Function-static so the one value set in initTestCase reaches every later RunConsole call;
    // empty means the child inherits the variable.
    static QString dir;
    return dir;
}

QString BinDir()
{
    // Comes from the environment; initTestCase fails at once if it is empty.
    return qEnvironmentVariable("ZEL_BIN_DIR");
}

// Runs the console with Arguments; HostDir, when given, stands for the
// folder of the executable (where modules and the INI file are looked for).
TRun RunConsole(const QStringList& arguments, const QString& hostDir = QString(), int fault = 0)
{
    TRun run;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen so the console needs no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Removed so that settings of the outer environment cannot leak into the child.
    env.remove(QStringLiteral("ZEL_AUTO_ANSWER_LOG"));
    if (!RuntimeDir().isEmpty())
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir());
    env.remove(QStringLiteral("FAKESVC_FAULT"));
    // Without a host folder the variable is removed, so the console looks in its own bin folder.
    if (hostDir.isEmpty())
        env.remove(QStringLiteral("ZEL_HOST_DIR"));
    else
        env.insert(QStringLiteral("ZEL_HOST_DIR"), hostDir);
    // Set only when nonzero; zero leaves the fake service working normally.
    if (fault)
        env.insert(QStringLiteral("FAKESVC_FAULT"), QString::number(fault));
    process.setProcessEnvironment(env);
    process.start(QDir(BinDir()).filePath(QStringLiteral("ZelConsole")), arguments);
    // On a failed start the default TRun is returned unchanged.
    if (!process.waitForStarted(10000))
        return run;
    run.Finished = process.waitForFinished(120000);
    // On timeout the child is killed and briefly waited for, so its output can still be read.
    if (!run.Finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    // A crash yields -1 instead of an exit code that could pass for a real one.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Decoded as UTF-8, because the expected lines hold Cyrillic text.
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FRuntime;

private slots:
    void initTestCase()
    {
        QVERIFY(FRuntime.isValid());
        // Qt wants the runtime folder readable only by its owner and warns otherwise, which would
        // spoil the standard-error checks.
        QFile::setPermissions(FRuntime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        RuntimeDir() = FRuntime.path();
        QVERIFY2(!BinDir().isEmpty(), "ZEL_BIN_DIR is not set");
        // Fails early with the folder named if the console binary is missing or not executable.
        QVERIFY2(QFileInfo(QDir(BinDir()).filePath(QStringLiteral("ZelConsole"))).isExecutable(), qPrintable(BinDir()));
    }

    void listFindsVeltaInBQ()
    {
        QVERIFY(QFileInfo::exists(QDir(BinDir()).filePath(QStringLiteral("BQ.dll"))));
        const TRun run = RunConsole({ QStringLiteral("--list") });
        QVERIFY2(run.Finished, "the console did not finish");
        QCOMPARE(run.ExitCode, 0);

        const QStringList lines = run.Out.split(QLatin1Char('\n'));
        // The header line is matched whole: id, name, description, icon name and the right count
        // 4, joined by tabs.
        const int at = lines.indexOf(QStringList { VeltaGUID, QStringLiteral("Вельта (КРЖ)"), QStringLiteral("Вельта (КРЖ)"),
            QStringLiteral("BQ_ICO"), QStringLiteral("4") }.join(QLatin1Char('\t')));
        QVERIFY2(at >= 0, qPrintable(run.Out + run.Err));
        const QStringList rights {
            QStringLiteral("  1\tИзменение параметров расчета поправок"),
            QStringLiteral("  2\tРасчет поправок"),
            QStringLiteral("  3\tОтмена сессий расчета поправок"),
            QStringLiteral("  4\tОтмена выбранных поправок"),
        };
        // The four lines after the header are the rights, each indented by two spaces as number,
        // tab, name.
        QCOMPARE(lines.mid(at + 1, 4), rights);
    }

    void listWithTheTestModules()
    {
        const TRun run = RunConsole({ QStringLiteral("--list") }, QStringLiteral(ZEL_CONSOLE_MODS_DIR));
        QVERIFY(run.Finished);
        QCOMPARE(run.ExitCode, 0);
        // The whole output is compared: an empty icon field stays as two adjacent tabs, and a
        // service with 0 rights has no right lines.
        QCOMPARE(run.Out,
            QStringLiteral("FAKE-0001-FORM\tТестовый сервис\tОкно для проверки консоли\tFAKE_ICO\t3\n"
                           "  1\tПросмотр\n  2\tИзменение\n  3\tУдаление\n"
                           "FAKE-0002-THROWS\tСбойный сервис\tСервис, окно которого не создается\t\t1\n"
                           "  7\tПросмотр\n"
                           "FAKE-0003-NULL\tПустой сервис\tСервис без окна\t\t0\n"));
        QCOMPARE(run.Err, QString());
    }

    void listReportsAFaultyModule()
    {
        // Fault 2 with --lang en: the console's frame comes out in English, while the module's own
        // message stays as the module gave it.
        const TRun run = RunConsole({ QStringLiteral("--list"), QStringLiteral("--lang"), QStringLiteral("en") },
            QStringLiteral(ZEL_CONSOLE_MODS_DIR), 2);
        QVERIFY(run.Finished);
        // A faulty module is still exit code 0, with nothing on standard output.
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Out, QString());
        QCOMPARE(run.Err, QStringLiteral("Module FakeSvc.dll: error in the function GetServiceList: Список сервисов недоступен\n"));
    }

    // A half-copied BQ.dll beside a good module: the console lives on,
    // reports the cut file and lists the good module's services.
    void listWithACutModuleBesideAGoodOne()
    {
        QFile bq(QDir(BinDir()).filePath(QStringLiteral("BQ.dll")));
        QVERIFY(bq.open(QIODevice::ReadOnly));
        QTemporaryDir host;
        QVERIFY(host.isValid());
        QFile cut(host.filePath(QStringLiteral("BQ.dll")));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // Only the first 64 KiB of the real module is written, leaving a cut file that cannot be
        // loaded.
        cut.write(bq.read(64 * 1024));
        cut.close();
        QVERIFY(QFile::copy(QStringLiteral(ZEL_CONSOLE_MODS_DIR "/FakeSvc.dll"), host.filePath(QStringLiteral("FakeSvc.dll"))));

        const TRun run = RunConsole({ QStringLiteral("--list") }, host.path());
        QVERIFY(run.Finished);
        QCOMPARE(run.ExitCode, 0);
        QVERIFY2(run.Out.startsWith(QStringLiteral("FAKE-0001-FORM\tТестовый сервис\t")), qPrintable(run.Out));
        QVERIFY2(run.Err.startsWith(QStringLiteral("Модуль BQ.dll: не загружается: ")), qPrintable(run.Err));
        // Exactly one line of error: only the cut file is reported.
        QCOMPARE(run.Err.count(QLatin1Char('\n')), 1);
    }

    // A settings file with a broken section header is reported, and left as it was.
    void unreadableSettingsAreReported()
    {
        QTemporaryDir host;
        QVERIFY(host.isValid());
        QVERIFY(QFile::copy(QStringLiteral(ZEL_CONSOLE_MODS_DIR "/FakeSvc.dll"), host.filePath(QStringLiteral("FakeSvc.dll"))));
        // The section header lacks its closing bracket; CRLF endings as a Windows editor writes
        // them.
        const QByteArray settings("[Console\r\nDatabase=/srv/krz\r\n");
        QFile ini(host.filePath(QStringLiteral("ZelConsole.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(settings);
        ini.close();

        const TRun run = RunConsole({ QStringLiteral("--list") }, host.path());
        QVERIFY(run.Finished);
        QCOMPARE(run.ExitCode, 0);
        // The message names the file with native separators and the line by number.
        QCOMPARE(run.Err,
            QStringLiteral("Файл настроек %1 прочитан не полностью, эти строки и ключи под ними не применены:\n"
                           "строка 1: [Console\n")
                .arg(QDir::toNativeSeparators(ini.fileName())));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The file must be left byte-for-byte as written.
        QCOMPARE(ini.readAll(), settings);
    }

    void badCommandLineIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown language") << QStringList { QStringLiteral("--lang"), QStringLiteral("xx") }
                                          << QStringLiteral("Неизвестный язык \"xx\": укажите ru или en");
        QTest::newRow("unknown option") << QStringList { QStringLiteral("--frobnicate") }
                                        << QStringLiteral("Unknown option 'frobnicate'.");
        QTest::newRow("list and walk") << QStringList { QStringLiteral("--list"), QStringLiteral("--walk"), QStringLiteral("/tmp") }
                                       << QStringLiteral("Параметры --list и --walk несовместимы");
    }

    void badCommandLineIsRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const TRun run = RunConsole(arguments, QStringLiteral(ZEL_CONSOLE_MODS_DIR));
        QVERIFY(run.Finished);
        // Exit code 2 for every refused command line, the message first on standard error and
        // nothing on standard output.
        QCOMPARE(run.ExitCode, 2);
        QVERIFY2(run.Err.startsWith(error + QLatin1Char('\n')), qPrintable(run.Err));
        QCOMPARE(run.Out, QString());
    }

    // The unattended walk leaves a picture per step and a log of the boxes.
    void walkTakesPictures()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString shots = dir.filePath(QStringLiteral("walk"));
        // The database folder is the temporary folder itself; the pictures go into its subfolder
        // "walk".
        const TRun run = RunConsole({ QStringLiteral("--walk"), shots, QStringLiteral("--db"), dir.path() });
        QVERIFY(run.Finished);
        QFile walkLog(QDir(shots).filePath(QStringLiteral("walk.log")));
        // Not checked: if the log is missing, readAll gives nothing and it only enriches the
        // failure message.
        walkLog.open(QIODevice::ReadOnly | QIODevice::Text);
        QVERIFY2(run.ExitCode == 0, qPrintable(QStringLiteral("exit code %1\n").arg(run.ExitCode) + QString::fromUtf8(walkLog.readAll()) + run.Err));

        // Twenty steps in walk order; each must leave its own picture.
        const QStringList steps { QStringLiteral("01-start"), QStringLiteral("02-connect"), QStringLiteral("03-services"),
            QStringLiteral("04-select"), QStringLiteral("05-rights"), QStringLiteral("06-open"),
            QStringLiteral("07-calculate"), QStringLiteral("08-previous-session"), QStringLiteral("09-next-session"),
            QStringLiteral("10-all-sessions"), QStringLiteral("11-all-corrections"), QStringLiteral("12-mark-click-space"),
            QStringLiteral("13-check-all"), QStringLiteral("14-cancel-corrections"), QStringLiteral("15-cancel-session"),
            QStringLiteral("16-settings"), QStringLiteral("17-settings-changed"), QStringLiteral("18-settings-reopened"),
            QStringLiteral("19-settings-done"), QStringLiteral("20-closed") };
        for (const QString& step : steps) {
            const QFileInfo picture(QDir(shots).filePath(step + QStringLiteral(".png")));
            // Over 1000 bytes, so an empty or stub file does not count as a picture.
            QVERIFY2(picture.exists() && picture.size() > 1000, qPrintable(picture.filePath()));
        }
        QFile log(QDir(shots).filePath(QStringLiteral("walk.log")));
        QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(log.readAll());
        // The walk works as the demo administrator.
        QVERIFY2(text.contains(QStringLiteral("02-connect\tdatabase open, user admin\t")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("04-select\tselected Вельта (КРЖ)")), qPrintable(text));
        // The rights as the bin folder's INI file has them: "1" and one character each.
        static const QRegularExpression rights(QStringLiteral("05-rights\t4 right\\(s\\), access mode 1[01]{4}\t"));
        // The pattern fixes a leading 1, then allows each of the four rights to be 0 or 1.
        QVERIFY2(text.contains(rights), qPrintable(text));
        // The main job went through when every right is granted: a new
        // session, cancelled at the end, and the settings stored.
        if (text.contains(QStringLiteral("access mode 11111"))) {
            QVERIFY2(text.contains(QStringLiteral("07-calculate\tclicked tbtnCalcValue, 1 box(es); session 4 current")),
                     qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("15-cancel-session\tclicked tbtnCancelSession, 1 box(es); session 4 cancelled ")),
                     qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("18-settings-reopened\tstored: months 6")), qPrintable(text));
        }
    }
};

// The test itself needs no GUI; only the child console draws, offscreen.
QTEST_GUILESS_MAIN(TestEndToEnd)
#include "test_endtoend.moc"
