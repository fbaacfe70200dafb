#include "platform/windows/Modules.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

// A module handle is the dlopen handle of the shared object as a number. With
// glibc a dlopen handle is the object's link_map, which lets us check that a
// handle names a loaded object (IsModuleLoaded) before giving it to the
// loader, which would crash on a wrong one, and name modules that were not
// loaded by LoadLibrary (libraries linked at start-up, the executable) by the
// same kind of number. The walk over the loaded objects assumes that modules
// are loaded and unloaded on one thread (the user-interface thread).

namespace {

thread_local DWORD LastErrorCode = ERROR_SUCCESS;
thread_local QString LastErrorText;

QMutex HostFolderLock;
QString HostFolderOverride;

std::atomic<UINT> ErrorMode{0};

QString WithTrailingSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString DlErrorText()
{
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QString();
}

link_map* MainLinkMap()
{
    static link_map* const main = [] {
        link_map* map = nullptr;
        void* self = dlopen(nullptr, RTLD_LAZY);
        if (self) {
            dlinfo(self, RTLD_DI_LINKMAP, &map);
            dlclose(self);
        }
        return map;
    }();
    return main;
}

link_map* LinkMapOf(HMODULE module)
{
    if (module == 0)
        return nullptr;
    for (link_map* map = MainLinkMap(); map; map = map->l_next)
        if (reinterpret_cast<HMODULE>(map) == module)
            return map;
    return nullptr;
}

QString ExecutablePath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString FileNameOfMap(const link_map* map)
{
    if (!map)
        return QString();
    if (map == MainLinkMap() || !map->l_name || !*map->l_name)
        return ExecutablePath();
    return QFileInfo(QString::fromLocal8Bit(map->l_name)).absoluteFilePath();
}

// The file FileName in Folder: the exact name, else one whose name differs
// only in letter case (Windows names are case-insensitive). Empty if none.
QString FindInFolder(const QString& folder, const QString& fileName)
{
    if (folder.isEmpty())
        return QString();
    const QDir dir(folder);
    const QString exact = dir.absoluteFilePath(fileName);
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.absoluteFilePath(entry);
    return QString();
}

QStringList SearchFolders()
{
    QStringList folders;
    folders << HostExecutableFolder() << QDir::currentPath();
    const QString libraryPath = qEnvironmentVariable("LD_LIBRARY_PATH");
    for (const QString& folder : libraryPath.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << folder;
    return folders;
}

// The first Count records of Size bytes at Offset lie within a file of
// FileSize bytes (without overflow).
bool Within(quint64 offset, quint64 count, quint64 size, quint64 fileSize)
{
    return offset <= fileSize && (size == 0 || count <= (fileSize - offset) / size);
}

// The ELF header of this library as the loader mapped it (its first page):
// what "this machine" means.
const ElfW(Ehdr)& HostHeader()
{
    static const ElfW(Ehdr)* const header = [] {
        Dl_info info {};
        dladdr(reinterpret_cast<const void*>(&HostHeader), &info);
        return static_cast<const ElfW(Ehdr)*>(info.dli_fbase);
    }();
    return *header;
}

// Why the file at Path is not a complete shared library of this machine;
// empty when it is one. The loader maps a library's segments without looking
// at the file's size, and touching a page beyond the end of a cut file (a
// half-copied module) kills the process with SIGBUS, so this is checked
// before the loader sees the file: the header, the class, byte order, type
// and machine, the program and section header tables, and every loadable
// segment within the file.
QString LibraryImageFault(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const quint64 fileSize = quint64(file.size());
    ElfW(Ehdr) header {};
    if (file.read(reinterpret_cast<char*>(&header), sizeof header) != qint64(sizeof header)
        || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return QStringLiteral("not a shared library (no ELF header)");
    const ElfW(Ehdr)& host = HostHeader();
    if (header.e_ident[EI_CLASS] != host.e_ident[EI_CLASS] || header.e_ident[EI_DATA] != host.e_ident[EI_DATA]
        || header.e_machine != host.e_machine)
        return QStringLiteral("a library of another machine (class %1, byte order %2, machine %3)")
            .arg(header.e_ident[EI_CLASS]).arg(header.e_ident[EI_DATA]).arg(header.e_machine);
    if (header.e_type != ET_DYN)
        return QStringLiteral("not a shared library (ELF type %1)").arg(header.e_type);
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0
        || !Within(header.e_phoff, header.e_phnum, sizeof(ElfW(Phdr)), fileSize))
        return QStringLiteral("the file is cut short (%1 bytes): its program headers are missing").arg(fileSize);
    if (header.e_shoff != 0) {
        quint64 sections = header.e_shnum;
        if (header.e_shentsize != sizeof(ElfW(Shdr)) || !Within(header.e_shoff, 1, sizeof(ElfW(Shdr)), fileSize))
            return QStringLiteral("the file is cut short (%1 bytes): its section headers are missing").arg(fileSize);
        if (sections == 0) { // more sections than the header can count: the first one holds the number
            ElfW(Shdr) first {};
            file.seek(qint64(header.e_shoff));
            file.read(reinterpret_cast<char*>(&first), sizeof first);
            sections = first.sh_size;
        }
        if (!Within(header.e_shoff, sections, sizeof(ElfW(Shdr)), fileSize))
            return QStringLiteral("the file is cut short (%1 bytes): its section headers are missing").arg(fileSize);
    }
    QByteArray table(qsizetype(header.e_phnum) * qsizetype(sizeof(ElfW(Phdr))), Qt::Uninitialized);
    if (!file.seek(qint64(header.e_phoff)) || file.read(table.data(), table.size()) != table.size())
        return QStringLiteral("the program headers cannot be read");
    int loadable = 0;
    for (int i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        std::memcpy(&segment, table.constData() + qsizetype(i) * qsizetype(sizeof segment), sizeof segment);
        if (segment.p_type != PT_LOAD)
            continue;
        ++loadable;
        if (segment.p_filesz > segment.p_memsz || !Within(segment.p_offset, 1, segment.p_filesz, fileSize))
            return QStringLiteral("the file is cut short (%1 bytes): a loadable segment runs to byte %2")
                .arg(fileSize)
                .arg(segment.p_offset + segment.p_filesz);
    }
    if (loadable == 0)
        return QStringLiteral("not a shared library (nothing to load)");
    return QString();
}

HMODULE Open(const QString& path, const QString& requested)
{
    if (const QString fault = LibraryImageFault(path); !fault.isEmpty()) {
        SetLastError(ERROR_BAD_EXE_FORMAT, QStringLiteral("%1 cannot be loaded: %2").arg(requested, fault));
        return 0;
    }
    dlerror();
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const QString reason = DlErrorText();
        SetLastError(ERROR_BAD_EXE_FORMAT,
                     QStringLiteral("%1 cannot be loaded: %2").arg(requested, reason));
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    return reinterpret_cast<HMODULE>(handle);
}

} // namespace

HMODULE LoadLibrary(const QString& fileName)
{
    if (fileName.trimmed().isEmpty()) {
        SetLastError(ERROR_INVALID_PARAMETER, QStringLiteral("No module name given"));
        return 0;
    }
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));

    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo info(name);
        QString path = info.absoluteFilePath();
        if (!info.isFile()) {
            path = FindInFolder(info.absolutePath(), info.fileName());
            if (path.isEmpty()) {
                SetLastError(ERROR_MOD_NOT_FOUND,
                             QStringLiteral("The specified module could not be found: %1").arg(fileName));
                return 0;
            }
        }
        return Open(path, fileName);
    }

    for (const QString& folder : SearchFolders()) {
        const QString path = FindInFolder(folder, name);
        if (!path.isEmpty())
            return Open(path, fileName);
    }

    // Last: the system's own search (libraries of the system).
    dlerror();
    if (void* handle = dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL)) {
        SetLastError(ERROR_SUCCESS);
        return reinterpret_cast<HMODULE>(handle);
    }
    const QString reason = DlErrorText();
    SetLastError(ERROR_MOD_NOT_FOUND,
                 QStringLiteral("The specified module could not be found: %1 (looked in %2; %3)")
                     .arg(fileName, SearchFolders().join(QStringLiteral(", ")), reason));
    return 0;
}

bool FreeLibrary(HMODULE module)
{
    if (!LinkMapOf(module)) {
        SetLastError(ERROR_INVALID_HANDLE,
                     QStringLiteral("The handle %1 is not a loaded module").arg(module));
        return false;
    }
    dlerror();
    if (dlclose(reinterpret_cast<void*>(module)) != 0) {
        SetLastError(ERROR_INVALID_HANDLE, DlErrorText());
        return false;
    }
    SetLastError(ERROR_SUCCESS);
    return true;
}

void* GetProcAddress(HMODULE module, const char* name)
{
    link_map* map = LinkMapOf(module);
    if (!map) {
        SetLastError(ERROR_INVALID_HANDLE,
                     QStringLiteral("The handle %1 is not a loaded module").arg(module));
        return nullptr;
    }
    if (!name || !*name) {
        SetLastError(ERROR_PROC_NOT_FOUND, QStringLiteral("No procedure name given"));
        return nullptr;
    }
    // A library that came in as a dependency at start-up is not a usable
    // dlopen handle until it has been opened once (dlsym would crash on it):
    // open it without loading for the look-up, and close it again.
    dlerror();
    void* handle = map == MainLinkMap()
        ? dlopen(nullptr, RTLD_LAZY)
        : dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) {
        SetLastError(ERROR_INVALID_HANDLE, DlErrorText());
        return nullptr;
    }
    void* address = dlsym(handle, name);
    dlclose(handle);
    // dlsym also searches the libraries the module depends on (and, for the
    // executable, every global library); only the module's own exports count.
    if (address) {
        Dl_info info;
        link_map* owner = nullptr;
        if (!dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || owner != map)
            address = nullptr;
    }
    if (!address) {
        SetLastError(ERROR_PROC_NOT_FOUND,
                     QStringLiteral("The specified procedure could not be found: %1 in %2")
                         .arg(QString::fromLatin1(name), FileNameOfMap(map)));
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return address;
}

QString GetModuleFileName(HMODULE module)
{
    if (module == 0)
        return ExecutablePath();
    link_map* map = LinkMapOf(module);
    if (!map) {
        SetLastError(ERROR_INVALID_HANDLE,
                     QStringLiteral("The handle %1 is not a loaded module").arg(module));
        return QString();
    }
    return FileNameOfMap(map);
}

HMODULE GetModuleHandle(const QString& fileName)
{
    if (fileName.isEmpty())
        return HostModule();
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool withFolder = name.contains(QLatin1Char('/'));
    const QString wanted = withFolder ? QFileInfo(name).absoluteFilePath() : name;
    for (link_map* map = MainLinkMap(); map; map = map->l_next) {
        const QString path = FileNameOfMap(map);
        const QString candidate = withFolder ? path : QFileInfo(path).fileName();
        if (candidate.compare(wanted, Qt::CaseInsensitive) == 0)
            return reinterpret_cast<HMODULE>(map);
    }
    SetLastError(ERROR_MOD_NOT_FOUND,
                 QStringLiteral("The specified module could not be found: %1").arg(fileName));
    return 0;
}

HMODULE ModuleOfAddress(const void* address)
{
    Dl_info info;
    link_map* map = nullptr;
    if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return 0;
    return LinkMapOf(reinterpret_cast<HMODULE>(map)) ? reinterpret_cast<HMODULE>(map) : 0;
}

HMODULE HostModule()
{
    return reinterpret_cast<HMODULE>(MainLinkMap());
}

bool IsModuleLoaded(HMODULE module)
{
    return LinkMapOf(module) != nullptr;
}

QString HostExecutableFolder()
{
    {
        QMutexLocker lock(&HostFolderLock);
        if (!HostFolderOverride.isEmpty())
            return HostFolderOverride;
    }
    const QString fromEnvironment = qEnvironmentVariable("ZEL_HOST_DIR");
    if (!fromEnvironment.isEmpty())
        return WithTrailingSlash(QDir(fromEnvironment).absolutePath());
    return WithTrailingSlash(QFileInfo(ExecutablePath()).absolutePath());
}

void SetHostExecutableFolder(const QString& path)
{
    QMutexLocker lock(&HostFolderLock);
    HostFolderOverride = path.isEmpty() ? QString() : WithTrailingSlash(QDir(path).absolutePath());
}

UINT SetErrorMode(UINT mode)
{
    return ErrorMode.exchange(mode);
}

DWORD GetLastError()
{
    return LastErrorCode;
}

QString GetLastErrorText()
{
    return LastErrorText;
}

void SetLastError(DWORD code, const QString& text)
{
    LastErrorCode = code;
    LastErrorText = text;
}
