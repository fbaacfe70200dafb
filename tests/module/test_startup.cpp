// The module's start-up steps: INI objects, the resource library, the short
// date format.
#include <QtTest>

#include "module/uModuleStartup.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/windows/Modules.h"

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void shortDateFormatGetsFourDigitYears_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        // The rows show the rule: day and month letters become upper case, a year group of any
        // length becomes "YYYY", and a format with no year gets the separator plus "YYYY"
        // appended, as "MM.DD" becomes "MM.DD.YYYY".
        QTest::newRow("dd/MM/yy") << "dd/MM/yy" << "/" << "DD/MM/YYYY";
        QTest::newRow("MM.DD") << "MM.DD" << "." << "MM.DD.YYYY";
        QTest::newRow("DD.MM.YY") << "DD.MM.YY" << "." << "DD.MM.YYYY";
        QTest::newRow("dd.MM.yyyy") << "dd.MM.yyyy" << "." << "DD.MM.YYYY";
        QTest::newRow("yy-MM-dd") << "yy-MM-dd" << "-" << "YYYY-MM-DD";
        QTest::newRow("d.M.y") << "d.M.y" << "." << "D.M.YYYY";
    }
    void shortDateFormatGetsFourDigitYears()
    {
        QFETCH(QString, format);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        // Only the first character of the separator column is passed.
        QCOMPARE(NormalizeShortDateFormat(format, separator.at(0)), expected);
    }

    void startsWithoutResourceLibraryAndIniFiles()
    {
        QTemporaryDir empty;
        // An empty temporary folder as the host folder means neither ZELRes.dll nor Settings.ini
        // can be found.
        SetHostExecutableFolder(empty.path());
        ModuleStartup();
        QCOMPARE(ZELResHandle(), HMODULE(0));
        // The settings object exists even without the file; reads return the given default, and
        // reading does not create the file on disk.
        QVERIFY(SettingsIni());
        QCOMPARE(SettingsIni()->ReadBool(QStringLiteral("DBG_SETTINGS"), QStringLiteral("CAN"), false), false);
        QVERIFY(!QFileInfo::exists(empty.filePath(QStringLiteral("Settings.ini"))));
        // Start-up also rewrites the global short date format to use a four-digit year.
        QVERIFY(FormatSettings.ShortDateFormat.contains(QStringLiteral("YYYY")));
        ModuleShutdown();
        QVERIFY(!SettingsIni());
    }

    void loadsTheResourceLibraryAndReadsSettingsFromTheHostFolder()
    {
        const QString bin = qEnvironmentVariable("ZEL_BIN_DIR");
        // The library is copied into a fresh host folder, so the later path check proves it was
        // loaded from there and not from the build folder.
        QVERIFY2(QFileInfo::exists(bin + QStringLiteral("/ZELRes.dll")), "ZELRes.dll is built before the tests");
        QTemporaryDir host;
        QVERIFY(QFile::copy(bin + QStringLiteral("/ZELRes.dll"), host.filePath(QStringLiteral("ZELRes.dll"))));
        QFile ini(host.filePath(QStringLiteral("Settings.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // CAN=1 in the DBG_SETTINGS section is read back by ReadBool as true.
        ini.write("[DBG_SETTINGS]\r\nCAN=1\r\n");
        ini.close();
        SetHostExecutableFolder(host.path());
        ModuleStartup();
        QVERIFY(ZELResHandle() != 0);
        QVERIFY(GetModuleFileName(ZELResHandle()).startsWith(host.path()));
        QCOMPARE(SettingsIni()->ReadBool(QStringLiteral("DBG_SETTINGS"), QStringLiteral("CAN"), false), true);
        ModuleShutdown();
        // Shutdown unloads the library, and the handle reads zero again.
        QCOMPARE(ZELResHandle(), HMODULE(0));
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
