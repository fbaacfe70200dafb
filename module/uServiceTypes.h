#pragma once
// What the console and a service module share: the records of the four
// exported functions and of the console handshake.
//
// Layout: the natural layout of a 64-bit build, with the fields in the order
// and with the meaning the console and the module agree on. Texts handed out
// by the exports are zero-terminated code-page-1251 texts that point into the
// module's constant data; the version texts of the handshake are the shared
// run time's strings (QString), as console and module use one run time.
#include <QString>
#include <cstdint>

#include "platform/windows/WinTypes.h"

class TOraSession;
class TCustomForm;

// One access right of a service. The list ends with ID = -1.
struct TServiceAccess {
    std::int32_t ID;
    const char* const* Service; // the ServiceList slot holding the service identifier
    const char* Name;
};

// Filled by GetServiceAttribute in memory the console owns.
struct TServiceAttr {
    const char* Name;
    const char* Hint;
    HICON Icon; // a shared icon of the module's resources; nobody destroys it
    const char* IconName;
};

struct TFileVerInfo {
    QString Text1;
    QString Text2;
    QString FileVersion;
    QString Text4;
    QString ProductVersion;
    QString Text6;
};

struct TConsoleInfo {
    bool IsConsole = false;
    QString NeedVersion;
    bool VersionOK = false;
    TFileVerInfo VerInfo;
};

struct TConsoleSession {
    const char* Schema = nullptr;   // kept alive by the console while the module is loaded
    TOraSession* Session = nullptr; // the console's open session; the module never frees it
};

// The console's object handed to InitServiceForm. Its first virtual
// operation is called when a service window is destroyed.
class IServiceHost {
public:
    virtual int ServiceNotify(void* Reserved, const char* ServiceGUID, int State) = 0;

protected:
    ~IServiceHost() = default;
};

// Handshake messages.
constexpr UINT WM_CONSOLE_QUERY = 2024;   // module -> console main window; wParam: module's hidden window
constexpr UINT WM_CONSOLE_INFO = 2025;    // console -> module; lParam: TConsoleInfo*
constexpr UINT WM_CONSOLE_SESSION = 2026; // console -> module; lParam: TConsoleSession*

// The answer both sides agree on; ConsoleNak is its negation.
constexpr LRESULT ConsoleAck = 0x5A454C31;
constexpr LRESULT ConsoleNak = -ConsoleAck;

// The exports, by name.
extern "C" {
using TGetServiceList = const char* const* (*)();
using TGetServiceAttribute = void (*)(TServiceAttr* Attr, const char* ServiceGUID);
using TGetAccessList = const TServiceAccess* (*)(const char* ServiceGUID);
// AccessMode: "1" and one character per access right, "1" granting it.
// Returns the service's main window, which frees itself when closed.
using TInitServiceForm = TCustomForm* (*)(const char* ServiceGUID, const char* AccessMode, IServiceHost* Host);
}
constexpr const char* szGetServiceList = "GetServiceList";
constexpr const char* szGetServiceAttribute = "GetServiceAttribute";
constexpr const char* szGetAccessList = "GetAccessList";
constexpr const char* szInitServiceForm = "InitServiceForm";
