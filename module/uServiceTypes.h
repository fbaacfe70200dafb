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

#include "platform/vcl/Interfaces.h"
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

// What a service's main window offers the console: the console's own grid
// commands act on the window's active grid, and the console may hand the
// window a new session or schema. Asked for with Supports on the window the
// module returned; the window's life is its own (no reference counting).
class IConsoleServiceForm : public IInterface {
public:
    ZEL_INTERFACE_ID("{E025F012-3FB5-11D6-B378-008048B74763}")
    virtual void SetSession(TOraSession* Session) = 0;
    virtual void Find() = 0;
    virtual void Sort() = 0;
    virtual void Report() = 0;
    virtual void Filter() = 0;
    virtual void RefreshData() = 0;
    // Empty: the session's own schema.
    virtual void SetShema(const QString& Shema) = 0;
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
