// Loading modules by file name (platform/windows/Modules.h) with the test
// modules tests-bin/testmod/TestMod.dll and TestNoRes.dll (tests/zelres).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <elf.h>
#include <link.h>

#include "platform/windows/Modules.h"

namespace {

using IntFunction = int (*)();
using HandleFunction = HMODULE (*)();

// Lives in the test executable itself; hostExecutable uses its address to check that
// ModuleOfAddress maps the executable's own code to HostModule().
int FunctionOfTheExecutable()
{
    return 1;
}

// Restores an environment variable when it goes out of scope.
class EnvironmentGuard {
public:
    // Records whether the variable was set as well as its value, because an unset variable and an
    // empty one are not the same. The destructor either puts the old value back or unsets the
    // variable.
    explicit EnvironmentGuard(const char* name)
        : FName(name)
        , FWasSet(qEnvironmentVariableIsSet(name))
        , FValue(qgetenv(name))
    {
    }
    ~EnvironmentGuard()
    {
        if (FWasSet)
            qputenv(FName, FValue);
        else
            qunsetenv(FName);
    }

private:
    const char* FName;
    bool FWasSet;
    QByteArray FValue;
};

// Restores the working folder on scope exit, for tests that change it with QDir::setCurrent.
class CurrentFolderGuard {
public:
    CurrentFolderGuard()
        : FFolder(QDir::currentPath())
    {
    }
    ~CurrentFolderGuard() { QDir::setCurrent(FFolder); }

private:
    QString FFolder;
};

} // namespace

class TestModules : public QObject {
    Q_OBJECT

private:
    QString FDir; // tests-bin/testmod/ with a trailing '/'
    QString TestMod() const { return FDir + QStringLiteral("TestMod.dll"); }

private slots:
    // Fails the whole run early if either test module is missing; QVERIFY2 prints the path that
    // was looked for.
    void initTestCase()
    {
        FDir = QCoreApplication::applicationDirPath() + QStringLiteral("/testmod/");
        QVERIFY2(QFileInfo::exists(TestMod()), qPrintable(TestMod()));
        QVERIFY(QFileInfo::exists(FDir + QStringLiteral("TestNoRes.dll")));
    }

    // Runs after every test function, so a folder set with SetHostExecutableFolder in one test
    // does not leak into the next.
    void cleanup() { SetHostExecutableFolder(QString()); }

    void loadByPathAndUse()
    {
        const HMODULE module = LoadLibrary(TestMod());
        QVERIFY2(module != 0, qPrintable(GetLastErrorText()));
        // A successful load leaves the last error at ERROR_SUCCESS.
        QCOMPARE(GetLastError(), ERROR_SUCCESS);
        QVERIFY(IsModuleLoaded(module));

        auto answer = reinterpret_cast<IntFunction>(GetProcAddress(module, "TestModAnswer"));
        QVERIFY(answer);
        QCOMPARE(answer(), 42);
        // GetProcAddress also finds data exports: TestModValue is an int read through the returned
        // pointer.
        auto* value = static_cast<int*>(GetProcAddress(module, "TestModValue"));
        QVERIFY(value);
        QCOMPARE(*value, 7);

        // An unknown name returns null and sets ERROR_PROC_NOT_FOUND, with the symbol named in the
        // error text. Empty and null names also return null.
        QCOMPARE(GetProcAddress(module, "NoSuchProcedure"), nullptr);
        QCOMPARE(GetLastError(), ERROR_PROC_NOT_FOUND);
        QVERIFY(GetLastErrorText().contains(QStringLiteral("NoSuchProcedure")));
        QCOMPARE(GetProcAddress(module, ""), nullptr);
        QCOMPARE(GetProcAddress(module, nullptr), nullptr);

        // The file name comes back absolute. Addresses of both functions and data map back to
        // their module, and GetModuleHandle accepts the bare name in any case or the full path.
        QCOMPARE(GetModuleFileName(module), QFileInfo(TestMod()).absoluteFilePath());
        QCOMPARE(ModuleOfAddress(reinterpret_cast<const void*>(answer)), module);
        QCOMPARE(ModuleOfAddress(value), module);
        QCOMPARE(GetModuleHandle(QStringLiteral("TestMod.dll")), module);
        QCOMPARE(GetModuleHandle(QStringLiteral("testmod.DLL")), module);
        QCOMPARE(GetModuleHandle(TestMod()), module);

        // ThisModule() inside the module is the module's own handle.
        auto thisModule = reinterpret_cast<HandleFunction>(GetProcAddress(module, "TestModThisModule"));
        QVERIFY(thisModule);
        QCOMPARE(thisModule(), module);
        // Inside the module, ThisModule() is the module's handle; in the test it is the
        // executable's, so the two differ.
        QVERIFY(thisModule() != ThisModule());

        // A second load is the same module with one more reference.
        const HMODULE again = LoadLibrary(TestMod());
        QCOMPARE(again, module);
        // Loads are reference-counted: after one FreeLibrary the module stays loaded and its code
        // is still callable. The second free unloads it, and a third fails with
        // ERROR_INVALID_HANDLE.
        QVERIFY(FreeLibrary(again));
        QVERIFY(IsModuleLoaded(module));
        QCOMPARE(answer(), 42);
        QVERIFY(FreeLibrary(module));
        QVERIFY(!IsModuleLoaded(module));
        QCOMPARE(GetModuleHandle(QStringLiteral("TestMod.dll")), HMODULE(0));
        QVERIFY(!FreeLibrary(module));
        QCOMPARE(GetLastError(), ERROR_INVALID_HANDLE);
    }

    void loadByNameFromHostFolder()
    {
        EnvironmentGuard host("ZEL_HOST_DIR");
        // Unsetting the variable keeps an inherited ZEL_HOST_DIR from widening the search.
        // TestMod.dll lies in testmod/, so a bare-name load fails with ERROR_MOD_NOT_FOUND.
        qunsetenv("ZEL_HOST_DIR");
        // Not beside the test executable, not in the current folder.
        QCOMPARE(LoadLibrary(QStringLiteral("TestMod.dll")), HMODULE(0));
        QCOMPARE(GetLastError(), ERROR_MOD_NOT_FOUND);

        // With the host folder set to testmod/, a bare-name load resolves to the same absolute
        // file.
        SetHostExecutableFolder(FDir);
        const HMODULE module = LoadLibrary(QStringLiteral("TestMod.dll"));
        QVERIFY2(module != 0, qPrintable(GetLastErrorText()));
        QCOMPARE(GetModuleFileName(module), QFileInfo(TestMod()).absoluteFilePath());
        // Windows names are case-insensitive.
        const HMODULE other = LoadLibrary(QStringLiteral("TESTMOD.dll"));
        QCOMPARE(other, module);
        QVERIFY(FreeLibrary(other));
        QVERIFY(FreeLibrary(module));

        // The environment variable points there as well.
        SetHostExecutableFolder(QString());
        // Clearing the explicit folder first matters: the explicit folder takes precedence over
        // the variable, as hostExecutableFolder shows.
        qputenv("ZEL_HOST_DIR", FDir.toLocal8Bit());
        const HMODULE byEnvironment = LoadLibrary(QStringLiteral("TestMod.dll"));
        QVERIFY2(byEnvironment != 0, qPrintable(GetLastErrorText()));
        QVERIFY(FreeLibrary(byEnvironment));
    }

    void loadByNameFromCurrentFolder()
    {
        CurrentFolderGuard folder;
        // With testmod/ as the working folder, a bare name is found there; the guard restores the
        // folder afterwards.
        QVERIFY(QDir::setCurrent(FDir));
        const HMODULE module = LoadLibrary(QStringLiteral("TestMod.dll"));
        QVERIFY2(module != 0, qPrintable(GetLastErrorText()));
        QVERIFY(FreeLibrary(module));
    }

    void loadByNameFromLibraryPath()
    {
        EnvironmentGuard path("LD_LIBRARY_PATH");
        // The first entry does not exist; the load still succeeds from the second entry, so a
        // missing folder does not stop the search.
        qputenv("LD_LIBRARY_PATH", QByteArray("/no/such/folder:") + FDir.toLocal8Bit());
        const HMODULE module = LoadLibrary(QStringLiteral("TestMod.dll"));
        QVERIFY2(module != 0, qPrintable(GetLastErrorText()));
        QVERIFY(FreeLibrary(module));
    }

    void loadByRelativePath()
    {
        CurrentFolderGuard folder;
        // A relative path with a subfolder resolves against the working folder. Backslash
        // separators are accepted and name the same module.
        QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
        const HMODULE module = LoadLibrary(QStringLiteral("testmod/TestMod.dll"));
        QVERIFY2(module != 0, qPrintable(GetLastErrorText()));
        const HMODULE backslash = LoadLibrary(QStringLiteral("testmod\\TestMod.dll"));
        QCOMPARE(backslash, module);
        QVERIFY(FreeLibrary(backslash));
        QVERIFY(FreeLibrary(module));
    }

    void missingModule()
    {
        // A missing module fails with ERROR_MOD_NOT_FOUND whether given by bare name or absolute
        // path, and the error text names the file. An empty name gives ERROR_INVALID_PARAMETER
        // instead.
        QCOMPARE(LoadLibrary(QStringLiteral("NoSuchModule.dll")), HMODULE(0));
        QCOMPARE(GetLastError(), ERROR_MOD_NOT_FOUND);
        QVERIFY(GetLastErrorText().contains(QStringLiteral("NoSuchModule.dll")));

        QCOMPARE(LoadLibrary(QStringLiteral("/no/such/folder/NoSuchModule.dll")), HMODULE(0));
        QCOMPARE(GetLastError(), ERROR_MOD_NOT_FOUND);
        QVERIFY(GetLastErrorText().contains(QStringLiteral("NoSuchModule.dll")));

        QCOMPARE(LoadLibrary(QString()), HMODULE(0));
        QCOMPARE(GetLastError(), ERROR_INVALID_PARAMETER);
    }

    void fileThatIsNoModule()
    {
        // A file that exists but is plain text fails with ERROR_BAD_EXE_FORMAT, not "not found".
        // QTemporaryDir deletes the folder when the test ends, and cleanup resets the host folder.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("Broken.dll")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a shared object");
        file.close();
        SetHostExecutableFolder(dir.path());
        QCOMPARE(LoadLibrary(QStringLiteral("Broken.dll")), HMODULE(0));
        QCOMPARE(GetLastError(), ERROR_BAD_EXE_FORMAT);
        QVERIFY(GetLastErrorText().contains(QStringLiteral("Broken.dll")));
    }

    // A cut or foreign library is refused before the dynamic loader maps
    // it: a cut one would kill the process with SIGBUS when its missing pages
    // are touched.
    void incompleteOrForeignLibraryIsRefused_data()
    {
        // Each row gives a damage kind, a number used by that kind, and a phrase the error text
        // must contain.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("reason");
        // Cutting the file to exactly one ELF header leaves the program header table outside the
        // file.
        QTest::newRow("header only") << "cut" << qint64(sizeof(ElfW(Ehdr))) << "program headers";
        // 20 bytes is shorter than the ELF header itself.
        QTest::newRow("cut in the header") << "cut" << qint64(20) << "no ELF header";
        QTest::newRow("cut to 4 KB") << "cut" << qint64(4096) << "cut short";
        QTest::newRow("cut to half") << "half" << qint64(0) << "cut short";
        // Zeroing e_shoff and e_shnum removes the section table from the checks, so the refusal
        // has to come from a loadable segment that reaches past the 4096-byte end.
        QTest::newRow("cut to 4 KB, no section table") << "cut-segments" << qint64(4096) << "a loadable segment runs to byte";
        // Only the last byte is removed, and the expected reason names the section headers.
        QTest::newRow("last byte missing") << "cut-end" << qint64(1) << "section headers";
        // Both a different machine and a 32-bit class are reported as another machine; ET_EXEC is
        // an executable rather than a shared library.
        QTest::newRow("other machine") << "machine" << qint64(EM_S390) << "another machine";
        QTest::newRow("other class") << "class" << qint64(ELFCLASS32) << "another machine";
        QTest::newRow("an executable, not a library") << "type" << qint64(ET_EXEC) << "not a shared library";
    }

    void incompleteOrForeignLibraryIsRefused()
    {
        QFETCH(QString, damage);
        QFETCH(qint64, value);
        QFETCH(QString, reason);
        QFile source(TestMod());
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        // The module must be longer than two 4 KB pages, so that cutting to 4096 bytes or to half
        // really removes data.
        QVERIFY(bytes.size() > 2 * 4096);
        // header points into bytes' buffer, so writes through it change the bytes that get saved.
        // In the cut-segments case the fields are written before truncate.
        auto* header = reinterpret_cast<ElfW(Ehdr)*>(bytes.data());
        if (damage == QLatin1String("cut"))
            bytes.truncate(value);
        else if (damage == QLatin1String("cut-segments")) {
            header->e_shoff = 0;
            header->e_shnum = 0;
            bytes.truncate(value);
        } else if (damage == QLatin1String("half"))
            bytes.truncate(bytes.size() / 2);
        else if (damage == QLatin1String("cut-end"))
            bytes.chop(value);
        else if (damage == QLatin1String("machine"))
            header->e_machine = ElfW(Half)(value);
        else if (damage == QLatin1String("class"))
            header->e_ident[EI_CLASS] = char(value);
        else if (damage == QLatin1String("type"))
            header->e_type = ElfW(Half)(value);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Damaged.dll"));
        QFile target(path);
        QVERIFY(target.open(QIODevice::WriteOnly));
        // Comparing the byte count makes sure the whole damaged image reached the disk before it
        // is loaded.
        QCOMPARE(target.write(bytes), bytes.size());
        target.close();

        QCOMPARE(LoadLibrary(path), HMODULE(0));
        QCOMPARE(GetLastError(), ERROR_BAD_EXE_FORMAT);
        // The error text starts with the full path followed by " cannot be loaded: ", and then the
        // reason.
        QVERIFY2(GetLastErrorText().startsWith(path + QStringLiteral(" cannot be loaded: ")), qPrintable(GetLastErrorText()));
        QVERIFY2(GetLastErrorText().contains(reason), qPrintable(GetLastErrorText()));
        // The same by name from the host folder.
        SetHostExecutableFolder(dir.path());
        QCOMPARE(LoadLibrary(QStringLiteral("damaged.dll")), HMODULE(0));
        QCOMPARE(GetLastError(), ERROR_BAD_EXE_FORMAT);
        // The undamaged file still loads.
        const HMODULE good = LoadLibrary(TestMod());
        QVERIFY2(good != 0, qPrintable(GetLastErrorText()));
        QVERIFY(FreeLibrary(good));
    }

    void wrongHandles()
    {
        // Handle 0 and an arbitrary number are both rejected with ERROR_INVALID_HANDLE. No file
        // name comes back, and neither counts as loaded.
        QVERIFY(!FreeLibrary(0));
        QCOMPARE(GetLastError(), ERROR_INVALID_HANDLE);
        QVERIFY(!FreeLibrary(12345));
        QCOMPARE(GetProcAddress(0, "TestModAnswer"), nullptr);
        QCOMPARE(GetLastError(), ERROR_INVALID_HANDLE);
        QCOMPARE(GetProcAddress(12345, "TestModAnswer"), nullptr);
        QCOMPARE(GetModuleFileName(12345), QString());
        QVERIFY(!IsModuleLoaded(0));
        QVERIFY(!IsModuleLoaded(12345));
    }

    void onlyTheModulesOwnExports()
    {
        SetHostExecutableFolder(FDir);
        const HMODULE module = LoadLibrary(QStringLiteral("TestNoRes.dll"));
        QVERIFY2(module != 0, qPrintable(GetLastErrorText()));
        auto answer = reinterpret_cast<IntFunction>(GetProcAddress(module, "TestNoResAnswer"));
        QVERIFY(answer);
        QCOMPARE(answer(), 43);
        // TestMod.dll is loaded with it, but its exports are not TestNoRes's.
        QCOMPARE(GetProcAddress(module, "TestModAnswer"), nullptr);
        QCOMPARE(GetLastError(), ERROR_PROC_NOT_FOUND);
        QVERIFY(GetModuleHandle(QStringLiteral("TestMod.dll")) != 0);
        QVERIFY(FreeLibrary(module));
    }

    void hostExecutable()
    {
        // The expected name is the canonical path, with symbolic links resolved.
        const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        QCOMPARE(GetModuleFileName(0), exe);
        QVERIFY(HostModule() != 0);
        QVERIFY(IsModuleLoaded(HostModule()));
        QCOMPARE(ThisModule(), HostModule());
        QCOMPARE(GetModuleFileName(ThisModule()), exe);
        QCOMPARE(ModuleOfAddress(reinterpret_cast<const void*>(&FunctionOfTheExecutable)), HostModule());
        QCOMPARE(GetModuleHandle(QString()), HostModule());

        // The address of LoadLibrary lies in the platform shared library, which is a module
        // distinct from the host.
        const HMODULE platform = ModuleOfAddress(reinterpret_cast<const void*>(&LoadLibrary));
        QVERIFY(platform != 0);
        QVERIFY(platform != HostModule());
        QVERIFY(GetModuleFileName(platform).endsWith(QStringLiteral("/libzelplatform.so")));
        QCOMPARE(GetModuleHandle(QStringLiteral("libzelplatform.so")), platform);
        // GetProcAddress takes raw symbol names, so a C++ function is looked up by its mangled
        // name.
        QVERIFY(GetProcAddress(platform, "_Z11LoadLibraryRK7QString") != nullptr);

        int onTheStack = 0;
        // Stack addresses and null belong to no module, so the answer is 0.
        QCOMPARE(ModuleOfAddress(&onTheStack), HMODULE(0));
        QCOMPARE(ModuleOfAddress(nullptr), HMODULE(0));
    }

    void hostExecutableFolder()
    {
        EnvironmentGuard host("ZEL_HOST_DIR");
        qunsetenv("ZEL_HOST_DIR");
        // own is the executable's canonical folder with a trailing slash, the value used when no
        // folder is configured.
        const QString own = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath() + QLatin1Char('/');
        QCOMPARE(HostExecutableFolder(), own);

        qputenv("ZEL_HOST_DIR", "/tmp/zel-host");
        // A trailing slash is added when it is missing, and kept when it is already there.
        QCOMPARE(HostExecutableFolder(), QStringLiteral("/tmp/zel-host/"));
        qputenv("ZEL_HOST_DIR", "/tmp/zel-host/");
        QCOMPARE(HostExecutableFolder(), QStringLiteral("/tmp/zel-host/"));
        qputenv("ZEL_HOST_DIR", "");
        // An empty ZEL_HOST_DIR counts as unset.
        QCOMPARE(HostExecutableFolder(), own);

        qputenv("ZEL_HOST_DIR", "/tmp/zel-host");
        SetHostExecutableFolder(QStringLiteral("/opt/embedding"));
        // A folder set explicitly overrides the variable. Clearing it falls back to the variable,
        // and then to own.
        QCOMPARE(HostExecutableFolder(), QStringLiteral("/opt/embedding/"));
        SetHostExecutableFolder(QStringLiteral("/opt/embedding/"));
        QCOMPARE(HostExecutableFolder(), QStringLiteral("/opt/embedding/"));
        SetHostExecutableFolder(QString());
        QCOMPARE(HostExecutableFolder(), QStringLiteral("/tmp/zel-host/"));
        qunsetenv("ZEL_HOST_DIR");
        QCOMPARE(HostExecutableFolder(), own);
    }

    void errorMode()
    {
        // SetErrorMode returns the previous mode, which lets the test check each step and restore
        // the starting mode at the end.
        const UINT before = SetErrorMode(SEM_NOOPENFILEERRORBOX);
        QCOMPARE(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX), SEM_NOOPENFILEERRORBOX);
        QCOMPARE(SetErrorMode(before), SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    }

    void lastErrorIsPerThread()
    {
        SetLastError(ERROR_MOD_NOT_FOUND, QStringLiteral("here"));
        // Starts at 1 so that the comparison proves the thread actually stored a value.
        DWORD other = 1;
        QThread* thread = QThread::create([&other] { other = GetLastError(); });
        thread->start();
        thread->wait();
        delete thread;
        // A fresh thread sees ERROR_SUCCESS, while this thread keeps both its code and its text.
        QCOMPARE(other, ERROR_SUCCESS);
        QCOMPARE(GetLastError(), ERROR_MOD_NOT_FOUND);
        QCOMPARE(GetLastErrorText(), QStringLiteral("here"));
    }
};

QTEST_GUILESS_MAIN(TestModules)
#include "test_modules.moc"
