/*
 * Loads every DLL in a folder, keeps those that export all four service functions and offer at
 * least one service not already known, and builds a flat list of service entries that refer back
 * to their module by index. Load runs once and feeds each file to LoadFile, which checks the
 * exports and then hands the module to ReadServices. ReadServices makes each call into the module
 * through Guarded, so an exception becomes an error line instead of stopping the scan. Faults come
 * back as text lines, never as exceptions, and InitServiceForm later asks the owning module to
 * build a service's window.
 */
#include "console/ModuleCatalog.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

#include "console/ConsoleTexts.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Exceptions.h"
#include "platform/windows/Modules.h"

namespace {

QString ModuleError(const QString& fileName, const QString& detail)
{
    // Only the bare file name is shown, without its folder.
    return TrFormat("Модуль %s: %s", QFileInfo(fileName).fileName(), detail);
}

// Runs one call into a module; an exception becomes an error text.
template <class F>
bool Guarded(const QString& fileName, const char* function, QStringList& errors, F&& call)
{
    // Any std::exception gives its own message and anything else gives a fixed text; either way
    // one line naming the module function is added and false is returned, so the caller skips just
    // that step.
    QString message;
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        message = ExceptionMessage(error);
    } catch (...) {
        message = Tr("Неизвестная ошибка");
    }
    errors << ModuleError(fileName, TrFormat("ошибка в функции %s: %s", function, message));
    return false;
}

} // namespace

// The IDs keep the module's order; for example, rights with IDs 3 and 7 give [3, 7].
QList<qint32> TServiceEntry::RightIDs() const
{
    QList<qint32> ids;
    ids.reserve(Rights.size());
    for (const TServiceRight& right : Rights)
        ids.append(right.ID);
    return ids;
}

TModuleCatalog::TModuleCatalog(const QString& Folder)
    : FFolder(Folder)
{
}

TModuleCatalog::~TModuleCatalog()
{
    // Modules are freed in reverse order of loading, the last one first.
    for (auto it = FModules.crbegin(); it != FModules.crend(); ++it)
        FreeLibrary(it->Handle);
}

QStringList TModuleCatalog::Load()
{
    QStringList errors;
    // Later calls return an empty list without rescanning, so services are never listed twice.
    if (FLoaded)
        return errors;
    FLoaded = true;
    const QDir folder(FFolder);
    // Files are taken in case-insensitive name order, which decides which module keeps a GUID that
    // two modules offer.
    const QStringList files = folder.entryList({ QStringLiteral("*.dll") }, QDir::Files,
        QDir::Name | QDir::IgnoreCase);
    QStringList otherLibraries;
    for (const QString& file : files)
        LoadFile(folder.absoluteFilePath(file), errors, otherLibraries);
    // An empty list must not look like a folder the console never read: when
    // no fault above explains it, say what the folder holds.
    if (FServices.isEmpty() && errors.isEmpty()) {
        const QString where = QDir::toNativeSeparators(QDir(FFolder).absolutePath());
        if (files.isEmpty())
            errors << TrFormat("В папке %s нет модулей (*.dll)", where);
        else
            errors << TrFormat("В папке %s нет модулей сервисов", where) << otherLibraries;
    }
    return errors;
}

void TModuleCatalog::LoadFile(const QString& FileName, QStringList& Errors, QStringList& OtherLibraries)
{
    const HMODULE handle = LoadLibrary(FileName);
    if (!handle) {
        Errors << ModuleError(FileName, TrFormat("не загружается: %s", GetLastErrorText()));
        return;
    }
    for (const TServiceModule& loaded : std::as_const(FModules)) {
        if (loaded.Handle == handle) { // the same library under another name
            // LoadLibrary returned the handle of a module that is already loaded, so this call
            // only releases the extra load; the module stays under its first entry.
            FreeLibrary(handle);
            return;
        }
    }
    TServiceModule module;
    module.FileName = FileName;
    module.Handle = handle;
    module.GetServiceList = reinterpret_cast<TGetServiceList>(GetProcAddress(handle, szGetServiceList));
    module.GetServiceAttribute = reinterpret_cast<TGetServiceAttribute>(GetProcAddress(handle, szGetServiceAttribute));
    module.GetAccessList = reinterpret_cast<TGetAccessList>(GetProcAddress(handle, szGetAccessList));
    module.InitServiceForm = reinterpret_cast<TInitServiceForm>(GetProcAddress(handle, szInitServiceForm));
    QStringList missing;
    // Each export is paired with its name so that all the missing ones are reported in one line.
    const std::pair<bool, const char*> exports[] = { { module.GetServiceList != nullptr, szGetServiceList },
        { module.GetServiceAttribute != nullptr, szGetServiceAttribute },
        { module.GetAccessList != nullptr, szGetAccessList }, { module.InitServiceForm != nullptr, szInitServiceForm } };
    for (const auto& [found, name] : exports)
        if (!found)
            missing << QString::fromLatin1(name);
    if (!missing.isEmpty()) {
        // Not a service module (the resource library, tools): named to the
        // user only when the folder offers no service at all.
        FreeLibrary(handle);
        OtherLibraries << ModuleError(FileName, TrFormat("не модуль сервисов: нет функций %s", missing.join(QStringLiteral(", "))));
        return;
    }
    // The module is appended first so that ReadServices can address it as the last index, which
    // the entries store.
    FModules.append(module);
    const int before = FServices.size();
    ReadServices(FModules.size() - 1, Errors);
    // When no service was accepted (each one failed or was a duplicate), the module is dropped; it
    // was the last one, so indices stored by earlier entries stay valid.
    if (FServices.size() == before) {
        // Nothing to offer: the module goes again.
        FModules.removeLast();
        FreeLibrary(handle);
    }
}

void TModuleCatalog::ReadServices(int ModuleIndex, QStringList& Errors)
{
    const TServiceModule& module = FModules.at(ModuleIndex);
    const QString& file = module.FileName;

    const char* const* list = nullptr;
    if (!Guarded(file, szGetServiceList, Errors, [&] { list = module.GetServiceList(); }))
        return;
    if (!list) {
        Errors << ModuleError(file, TrFormat("функция %s не вернула список сервисов", szGetServiceList));
        return;
    }
    QStringList guids;
    int count = 0;
    // The list is read as null-terminated, at most MaxServices + 1 slots; if every slot is
    // non-null, count ends at MaxServices + 1 and the list is rejected.
    while (count <= MaxServices && list[count])
        ++count;
    if (count > MaxServices) {
        Errors << ModuleError(file, TrFormat("список сервисов функции %s не завершен", szGetServiceList));
        return;
    }
    for (int i = 0; i < count; ++i)
        guids << FromCp1251(list[i]);
    if (guids.isEmpty()) {
        Errors << ModuleError(file, Tr("модуль не предлагает ни одного сервиса"));
        return;
    }

    for (const QString& guid : std::as_const(guids)) {
        // The first module to offer a GUID keeps it, and the match ignores case.
        const int existing = IndexOfGUID(guid);
        if (existing >= 0) {
            Errors << ModuleError(file, TrFormat("сервис %s уже предложен модулем %s", guid,
                                            QFileInfo(FModules.at(FServices.at(existing).Module).FileName).fileName()));
            continue;
        }
        // These bytes live for the whole iteration, so the pointer stays valid across both calls
        // into the module.
        const QByteArray guidBytes = ToCp1251(guid);

        TServiceAttr attr {};
        // A failed attribute call drops only this service; the others are still read.
        if (!Guarded(file, szGetServiceAttribute, Errors, [&] { module.GetServiceAttribute(&attr, guidBytes.constData()); }))
            continue;
        TServiceEntry entry;
        entry.GUID = guid;
        entry.Module = ModuleIndex;
        entry.Name = FromCp1251(attr.Name);
        entry.Hint = FromCp1251(attr.Hint);
        entry.IconName = FromCp1251(attr.IconName);
        entry.Icon = attr.Icon;
        // A blank name is reported, but the service is kept and shown under its GUID.
        if (entry.Name.trimmed().isEmpty()) {
            Errors << ModuleError(file, TrFormat("функция %s не вернула название сервиса %s", szGetServiceAttribute, guid));
            entry.Name = guid;
        }

        // Faults in the access list never drop the service: it is still appended, with
        // HasAccessList false and no rights.
        const TServiceAccess* access = nullptr;
        if (Guarded(file, szGetAccessList, Errors, [&] { access = module.GetAccessList(guidBytes.constData()); })) {
            if (!access) {
                Errors << ModuleError(file, TrFormat("функция %s не вернула список прав доступа сервиса %s", szGetAccessList, entry.Name));
            } else {
                int n = 0;
                // The rights end at an entry whose ID is -1, bounded by MaxRights in the same way
                // as the service list.
                while (n <= MaxRights && access[n].ID != -1)
                    ++n;
                if (n > MaxRights) {
                    Errors << ModuleError(file, TrFormat("список прав доступа сервиса %s не завершен", entry.Name));
                } else {
                    entry.HasAccessList = true;
                    for (int i = 0; i < n; ++i)
                        entry.Rights.append({ access[i].ID, FromCp1251(access[i].Name) });
                }
            }
        }
        FServices.append(entry);
    }
}

int TModuleCatalog::IndexOfGUID(const QString& GUID) const
{
    // Only the searched GUID is trimmed; the stored GUIDs are compared as they stand.
    for (int i = 0; i < FServices.size(); ++i)
        if (FServices.at(i).GUID.compare(GUID.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TModuleCatalog::IndexOfName(const QString& Name) const
{
    for (int i = 0; i < FServices.size(); ++i)
        if (FServices.at(i).Name == Name)
            return i;
    return -1;
}

TCustomForm* TModuleCatalog::InitServiceForm(int Index, const QString& AccessMode, IServiceHost* Host) const
{
    // Index must be a valid service index.
    const TServiceEntry& service = FServices.at(Index);
    const TServiceModule& module = FModules.at(service.Module);
    const QByteArray guid = ToCp1251(service.GUID);
    const QByteArray mode = ToCp1251(AccessMode);
    // The GUID and mode pointers are valid only while this call runs.
    return module.InitServiceForm(guid.constData(), mode.constData(), Host);
}
