// Finding service modules in a folder and reading their tables, with the
// test modules FakeSvc.dll (a service module that can be made to misbehave)
// and NotSvc.dll (a library that is not a service module).
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <QTreeWidget>

#include "console/MainWindow.h"
#include "console/ModuleCatalog.h"
#include "fakesvc/FakeSvc.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Dialogs.h"
#include "platform/windows/Modules.h"
#include "platform/windows/Resources.h"

namespace {

// ZEL_CONSOLE_MODS_DIR is a build definition. The tests expect FakeSvc.dll and NotSvc.dll in that
// folder.
const QString ModsDir = QStringLiteral(ZEL_CONSOLE_MODS_DIR);

QString ModPath(const char* name)
{
    return ModsDir + QLatin1Char('/') + QLatin1String(name);
}

// The fault is unset when the scope ends, even when a failed QCOMPARE returns early, so it cannot
// leak into the next test row.
class FaultGuard {
public:
    explicit FaultGuard(int fault) { qputenv("FAKESVC_FAULT", QByteArray::number(fault)); }
    ~FaultGuard() { qunsetenv("FAKESVC_FAULT"); }
};

} // namespace

class TestCatalog : public QObject {
    Q_OBJECT

private slots:
    void keepsServiceModulesAndReadsTheirTables()
    {
        // The handle is kept outside the inner scope so it can be checked after the catalog's
        // destructor has run.
        HMODULE fake = 0;
        {
            TModuleCatalog catalog(ModsDir);
            const QStringList errors = catalog.Load();
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));

            QCOMPARE(catalog.Modules().size(), 1);
            QCOMPARE(QFileInfo(catalog.Modules().at(0).FileName).fileName(), QStringLiteral("FakeSvc.dll"));
            fake = catalog.Modules().at(0).Handle;
            QVERIFY(IsModuleLoaded(fake));
            // The library without the four exports was freed again.
            QCOMPARE(GetModuleHandle(ModPath("NotSvc.dll")), HMODULE(0));

            const QList<TServiceEntry>& services = catalog.Services();
            QCOMPARE(services.size(), 3);
            QCOMPARE(services.at(0).GUID, QString::fromLatin1(FakeFormGUID));
            QCOMPARE(services.at(0).Name, QStringLiteral("Тестовый сервис"));
            QCOMPARE(services.at(0).Hint, QStringLiteral("Окно для проверки консоли"));
            QCOMPARE(services.at(0).IconName, QStringLiteral("FAKE_ICO"));
            QVERIFY(!IconImages(services.at(0).Icon).isEmpty());
            QCOMPARE(services.at(0).RightIDs(), (QList<qint32> { 1, 2, 3 }));
            QCOMPARE(services.at(0).Rights.at(2).Name, QStringLiteral("Удаление"));
            QCOMPARE(services.at(1).Name, QStringLiteral("Сбойный сервис"));
            QCOMPARE(services.at(1).RightIDs(), QList<qint32> { 7 });
            QCOMPARE(services.at(2).Name, QStringLiteral("Пустой сервис"));
            // An access list that holds only the terminator sets HasAccessList with no rights.
            // This is unlike a null list, which is reported as an error.
            QVERIFY(services.at(2).HasAccessList);
            QVERIFY(services.at(2).Rights.isEmpty());

            // The GUID lookup ignores case. The GUID that NotSvc.dll offers is not listed, because
            // that library is not kept.
            QCOMPARE(catalog.IndexOfGUID(QStringLiteral("fake-0002-throws")), 1);
            QCOMPARE(catalog.IndexOfName(QStringLiteral("Пустой сервис")), 2);
            QCOMPARE(catalog.IndexOfGUID(QStringLiteral("NOT-A-SERVICE")), -1);
        }
        // The catalog frees its modules.
        QVERIFY(!IsModuleLoaded(fake));
    }

    // Each row gives the error text after the module prefix, the number of services kept, and the
    // right count of the first kept service. For example, "attribute throws" keeps 2 services
    // because FAKE-0002-THROWS is dropped, and FAKE-0001-FORM first with its 3 rights.
    void faultyModulesAreReported_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("services");
        QTest::addColumn<int>("firstServiceRights");
        QTest::newRow("null service list") << int(ffNullServiceList)
            << QStringLiteral("функция GetServiceList не вернула список сервисов") << 0 << 0;
        QTest::newRow("service list throws") << int(ffServiceListThrows)
            << QStringLiteral("ошибка в функции GetServiceList: Список сервисов недоступен") << 0 << 0;
        QTest::newRow("service list without end") << int(ffUnendedServiceList)
            << QStringLiteral("список сервисов функции GetServiceList не завершен") << 0 << 0;
        QTest::newRow("attribute throws") << int(ffAttributeThrows)
            << QStringLiteral("ошибка в функции GetServiceAttribute: Атрибуты сервиса недоступны") << 2 << 3;
        QTest::newRow("null access list") << int(ffNullAccessList)
            << QStringLiteral("функция GetAccessList не вернула список прав доступа сервиса Тестовый сервис") << 3 << 0;
        QTest::newRow("access list without end") << int(ffUnendedAccessList)
            << QStringLiteral("список прав доступа сервиса Тестовый сервис не завершен") << 3 << 0;
    }

    void faultyModulesAreReported()
    {
        QFETCH(int, fault);
        QFETCH(QString, error);
        QFETCH(int, services);
        QFETCH(int, firstServiceRights);
        const FaultGuard guard(fault);
        TModuleCatalog catalog(ModsDir);
        const QStringList errors = catalog.Load();
        // Exactly one error is expected, prefixed with the module's file name.
        QCOMPARE(errors, QStringList { QStringLiteral("Модуль FakeSvc.dll: ") + error });
        // With a null or unended service list nothing is kept. The access-list faults keep all
        // three services but leave the first with no rights.
        QCOMPARE(catalog.Services().size(), services);
        // A module that offers nothing is not kept.
        QCOMPARE(catalog.Modules().size(), services > 0 ? 1 : 0);
        if (services > 0)
            QCOMPARE(catalog.Services().at(0).Rights.size(), firstServiceRights);
    }

    void fileThatIsNotALibraryIsReported()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile broken(dir.filePath(QStringLiteral("Broken.dll")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a library");
        broken.close();
        // The good module is copied beside the broken file, so the error must not keep it from
        // being listed.
        QVERIFY(QFile::copy(ModPath("FakeSvc.dll"), dir.filePath(QStringLiteral("FakeSvc.dll"))));

        TModuleCatalog catalog(dir.path());
        const QStringList errors = catalog.Load();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.at(0).startsWith(QStringLiteral("Модуль Broken.dll: не загружается")), qPrintable(errors.at(0)));
        QCOMPARE(catalog.Services().size(), 3);
        // Loading again changes nothing.
        QVERIFY(catalog.Load().isEmpty());
        QCOMPARE(catalog.Services().size(), 3);
    }

    // A half-copied module is reported as one that does not load; the
    // process lives on and the good module beside it is listed.
    void cutCopiesOfBQAreReported()
    {
        // BQ.dll comes from ZEL_BIN_DIR. It must be larger than 128 KiB so that half of it is
        // still longer than the 64 KiB cut and every cut is shorter than the whole file.
        QFile bq(QDir(qEnvironmentVariable("ZEL_BIN_DIR")).filePath(QStringLiteral("BQ.dll")));
        QVERIFY2(bq.open(QIODevice::ReadOnly), qPrintable(bq.fileName()));
        const QByteArray bytes = bq.readAll();
        QVERIFY(bytes.size() > 128 * 1024);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QList<QPair<QString, qsizetype>> cuts { { QStringLiteral("BQ-4k.dll"), 4 * 1024 },
            { QStringLiteral("BQ-64k.dll"), 64 * 1024 }, { QStringLiteral("BQ-half.dll"), bytes.size() / 2 } };
        for (const auto& [name, size] : cuts) {
            QFile cut(dir.filePath(name));
            QVERIFY(cut.open(QIODevice::WriteOnly));
            // Each cut must be written in full, or the file would not have the intended size.
            QCOMPARE(cut.write(bytes.left(size)), size);
        }
        QVERIFY(QFile::copy(ModPath("FakeSvc.dll"), dir.filePath(QStringLiteral("FakeSvc.dll"))));

        TModuleCatalog catalog(dir.path());
        const QStringList errors = catalog.Load();
        // The errors are compared in the order of the cuts, which is also the sort order of their
        // names.
        QCOMPARE(errors.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(errors.at(i).startsWith(QStringLiteral("Модуль %1: не загружается: ").arg(cuts.at(i).first)),
                qPrintable(errors.at(i)));
        QCOMPARE(catalog.Modules().size(), 1);
        QCOMPARE(catalog.Services().size(), 3);
    }

    // A folder that offers no service says why instead of showing an empty list.
    void folderWithoutServicesIsExplained_data()
    {
        QTest::addColumn<QStringList>("files"); // "NotSvc.dll" copied, any other name a text file
        QTest::addColumn<QStringList>("errors"); // "%1" the folder
        QTest::newRow("no module at all") << QStringList { QStringLiteral("Readme.txt") }
                                          << QStringList { QStringLiteral("В папке %1 нет модулей (*.dll)") };
        QTest::newRow("only other libraries") << QStringList { QStringLiteral("NotSvc.dll") }
            << QStringList { QStringLiteral("В папке %1 нет модулей сервисов"),
                   QStringLiteral("Модуль NotSvc.dll: не модуль сервисов: нет функций GetServiceAttribute, GetAccessList, InitServiceForm") };
        // When a module fails to load, the only error is its own. Neither NotSvc.dll's error nor
        // the "no modules of services" line is reported.
        QTest::newRow("a module that does not load says enough")
            << QStringList { QStringLiteral("Broken.dll"), QStringLiteral("NotSvc.dll") }
            << QStringList { QStringLiteral("Модуль Broken.dll: не загружается: Broken.dll cannot be loaded: not a shared library (no ELF header)") };
    }

    void folderWithoutServicesIsExplained()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, errors);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // NotSvc.dll is copied from the modules folder. Every other name becomes a text file that
        // cannot load.
        for (const QString& file : files) {
            if (file == QLatin1String("NotSvc.dll")) {
                QVERIFY(QFile::copy(ModPath("NotSvc.dll"), dir.filePath(file)));
                continue;
            }
            QFile text(dir.filePath(file));
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a library");
        }
        // The messages name the folder with native separators, so the expected texts are filled in
        // the same way.
        const QString folder = QDir::toNativeSeparators(dir.path());
        for (QString& error : errors)
            error = error.arg(folder);
        // The loader's message names the library by its full path, so the bare file name in the
        // row is widened to the temporary folder's path.
        errors.replaceInStrings(QStringLiteral("Broken.dll cannot"), dir.filePath(QStringLiteral("Broken.dll")) + QStringLiteral(" cannot"));

        TModuleCatalog catalog(dir.path());
        QCOMPARE(catalog.Load(), errors);
        QVERIFY(catalog.Services().isEmpty());

        // The console's window shows the same in a box and in its status line.
        TModalAnswering::ClearRecorded();
        auto* form = Construct<TConsoleMainForm>(dir.path(), dir.filePath(QStringLiteral("ZelConsole.ini")));
        form->LoadModules();
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        // The box shows all of the catalog's errors joined by newlines.
        QCOMPARE(TModalAnswering::Recorded().at(0).text, errors.join(QLatin1Char('\n')));
        QCOMPARE(form->StatusText(), QStringLiteral("Модули сервисов не найдены в папке %1").arg(folder));
        QCOMPARE(form->ServiceList()->topLevelItemCount(), 0);
        // The form is freed here because it was built without an owner.
        form->Free();
    }

    void initServiceFormHandsOverModeAndHost()
    {
        TModuleCatalog catalog(ModsDir);
        QVERIFY(catalog.Load().isEmpty());
        // FakeLastOpen is found by its exported name in the one module the catalog kept.
        const auto lastOpen = reinterpret_cast<TFakeLastOpen>(GetProcAddress(catalog.Modules().at(0).Handle, szFakeLastOpen));
        QVERIFY(lastOpen);

        // Index 2 is FAKE-0003-NULL, whose InitServiceForm returns null. The record shows that the
        // GUID and the mode text were passed through unchanged.
        QCOMPARE(catalog.InitServiceForm(2, QStringLiteral("1"), nullptr), static_cast<TCustomForm*>(nullptr));
        QCOMPARE(lastOpen()->ServiceGUID, QByteArray(FakeNullGUID));
        QCOMPARE(lastOpen()->AccessMode, QByteArray("1"));

        // The module's exception reaches the caller with its text.
        try {
            catalog.InitServiceForm(1, QStringLiteral("10"), nullptr);
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("Окно сервиса не создано: проверка консоли не пройдена"));
        }
        // The module counts and records the call before it throws, so the mode of the failed call
        // is still stored.
        QCOMPARE(lastOpen()->AccessMode, QByteArray("10"));
        QCOMPARE(lastOpen()->Calls, 2);
    }
};

// QTEST_MAIN is used because folderWithoutServicesIsExplained builds the console's main window.
QTEST_MAIN(TestCatalog)
#include "test_catalog.moc"
