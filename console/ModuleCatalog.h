#pragma once
// Finding the service modules of a folder and reading their tables.
//
// A service module is a library that exports the four functions
// GetServiceList, GetServiceAttribute, GetAccessList and InitServiceForm.
// Load() tries every "*.dll" file of the folder, keeps the modules that have
// all four exports and frees the other libraries at once. Each service of a
// kept module is read with its attributes and its access list. A file that
// does not load (not a library, a cut copy) is reported; a library without
// the four exports (the resource library) only when the folder offers no
// service and nothing else explains it, so that the user learns why the list
// is empty.
//
// A module is foreign code: an exception out of one of its exports or a null
// where a table was expected is caught here and turned into an error text
// for the user; the service or module concerned is left out (a missing
// access list leaves the service without rights). Nothing of it reaches the
// console's caller as an exception, except from InitServiceForm, whose
// exceptions are the module's message to the user.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "module/uServiceTypes.h"

struct TServiceRight {
    qint32 ID = 0;
    QString Name;
};

struct TServiceEntry {
    QString GUID;      // as the module gives it
    QString Name;
    QString Hint;
    QString IconName;
    HICON Icon = 0;    // a shared icon of the module; nobody destroys it
    QList<TServiceRight> Rights;
    bool HasAccessList = false;
    int Module = -1;   // index into Modules()

    QList<qint32> RightIDs() const;
};

struct TServiceModule {
    QString FileName;  // full path
    HMODULE Handle = 0;
    TGetServiceList GetServiceList = nullptr;
    TGetServiceAttribute GetServiceAttribute = nullptr;
    TGetAccessList GetAccessList = nullptr;
    TInitServiceForm InitServiceForm = nullptr;
};

class TModuleCatalog {
public:
    explicit TModuleCatalog(const QString& Folder);
    // Frees the modules: every window a module made must be gone by then.
    ~TModuleCatalog();
    TModuleCatalog(const TModuleCatalog&) = delete;
    TModuleCatalog& operator=(const TModuleCatalog&) = delete;

    QString Folder() const { return FFolder; }

    // Loads the modules of the folder (once; a second call does nothing) and
    // returns the errors met, one text per fault, for the user.
    QStringList Load();
    bool Loaded() const { return FLoaded; }

    const QList<TServiceModule>& Modules() const { return FModules; }
    const QList<TServiceEntry>& Services() const { return FServices; }

    // Index of the service with that identifier (without regard to case) or
    // that name; -1 when none.
    int IndexOfGUID(const QString& GUID) const;
    int IndexOfName(const QString& Name) const;

    // Calls the module's InitServiceForm for service Index with the access
    // mode text and the console's host object. Exceptions of the module pass
    // through; null is what the module returned.
    TCustomForm* InitServiceForm(int Index, const QString& AccessMode, IServiceHost* Host) const;

    // Upper bounds for tables read from a module: a table that runs on past
    // them has lost its end marker.
    static constexpr int MaxServices = 256;
    static constexpr int MaxRights = 256;

private:
    void LoadFile(const QString& FileName, QStringList& Errors, QStringList& OtherLibraries);
    void ReadServices(int ModuleIndex, QStringList& Errors);

    QString FFolder;
    bool FLoaded = false;
    QList<TServiceModule> FModules;
    QList<TServiceEntry> FServices;
};
