#pragma once
// Loading modules by file name and finding their procedures: the platform's
// stand-in for LoadLibrary, FreeLibrary, GetProcAddress, GetModuleFileName and
// friends, on the dynamic loader (dlopen).
//
// File names stay Windows-like ("BQ.dll", "ZELRes.dll", "GridDesk.dll") on
// every platform; the loader does not care about the extension. A module
// handle is the loader's own handle of the shared object as a number; 0 is
// never the handle of a loaded module. Functions that fail do not throw: they
// return 0 / false / null and record the error for GetLastError and
// GetLastErrorText (per thread, as on Windows).
#include <QString>

#include "platform/windows/WinTypes.h"

// Error codes recorded by this unit (the Windows values).
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// SetErrorMode flags (kept for callers; they have no effect here).
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

// Loads the module FileName and returns its handle, or 0 on failure (the error
// is recorded; nothing is thrown). A name with a folder ('/' or '\') is taken
// as a path, relative to the current folder unless absolute. A bare name is
// looked for, in this order, in the folder of the host executable
// (HostExecutableFolder), the current folder and the folders of the process's
// library path (LD_LIBRARY_PATH); in each folder the exact name first, then a
// name that differs only in letter case. When none of them holds it, the
// system's own library search is tried last (system libraries). Loading a
// module that is already loaded returns the same handle and counts one more
// reference. A file found this way is first checked to be a complete shared
// library of this machine (header, class, machine, header tables and every
// loadable segment within the file): a cut or foreign file is refused with
// ERROR_BAD_EXE_FORMAT and never reaches the dynamic loader, which would map
// the missing pages and die on them.
HMODULE LoadLibrary(const QString& fileName);

// Drops one reference of a module loaded by LoadLibrary; the module is
// unloaded when none is left. False (and the error recorded) for 0 or a
// handle that is not a loaded module.
bool FreeLibrary(HMODULE module);

// The address of the procedure or variable Name exported by the module itself
// (not by the libraries it depends on), or null with ERROR_PROC_NOT_FOUND.
// Module 0 is refused with ERROR_INVALID_HANDLE, as on Windows.
void* GetProcAddress(HMODULE module, const char* name);

// The full file name of the module; 0 (or the executable's own handle) gives
// the host executable (/proc/self/exe). Empty for a handle that is not a
// loaded module.
QString GetModuleFileName(HMODULE module);

// The handle of a module that is already loaded, by file name (with or
// without folder); 0 when no loaded module has that name. An empty name gives
// the host executable's handle. Counts no reference.
HMODULE GetModuleHandle(const QString& fileName);

// The module that holds Address (code or data), or 0 when no loaded module
// does. For the host executable this is the executable's own handle (not 0).
HMODULE ModuleOfAddress(const void* address);

// The handle of the host executable (what GetModuleHandle(nil) answers on
// Windows); never 0.
HMODULE HostModule();

// True when Module is the handle of a loaded module (0 is not).
bool IsModuleLoaded(HMODULE module);

namespace ZelModuleDetail {
// One of these per shared object (hidden visibility keeps each object's own
// copy), so that ThisModule finds the object it is compiled into.
[[gnu::visibility("hidden")]] inline char ThisModuleAnchor = 0;
} // namespace ZelModuleDetail

// The module this code is compiled into (the platform's HInstance): BQ.dll
// gets BQ.dll's handle, ZELComponents its own, the console the executable's.
[[gnu::visibility("hidden")]] inline HMODULE ThisModule()
{
    return ModuleOfAddress(&ZelModuleDetail::ThisModuleAnchor);
}

// The folder of the process's executable, with a trailing '/'. In this order:
// the folder set by SetHostExecutableFolder, the environment variable
// ZEL_HOST_DIR when set and not empty (tests, whose executables live apart
// from build/bin), the folder of /proc/self/exe.
QString HostExecutableFolder();

// Overrides HostExecutableFolder for hosts that embed the system and for
// tests; an empty path removes the override.
void SetHostExecutableFolder(const QString& path);

// Kept for callers that switch the system's error boxes off around a load;
// stores the mode and returns the previous one, with no other effect.
UINT SetErrorMode(UINT mode);

// The last error recorded on this thread by the functions of this unit and of
// platform/windows/Resources.h, and its text (empty after success).
DWORD GetLastError();
QString GetLastErrorText();
void SetLastError(DWORD code, const QString& text = QString());
