#pragma once
// Resources of modules: bitmaps, icons and strings that a module carries in
// itself, looked up by the module's handle, a type and a name, as on Windows
// (FindResource, LoadBitmap, LoadIcon, LoadString).
//
// How a module carries them: the CMake function zel_add_module_resources
// (cmake/ZelResources.cmake) compiles a folder <folder>/<TYPE>/<NAME>.<ext>
// into the module together with one exported C function,
//   extern "C" bool ZelFindResource(const char* type, const char* name,
//                                   const unsigned char** data, unsigned long* size);
// that these functions find with dlsym on the module's handle (only the
// module's own export counts, not one of a library it depends on). Module 0
// means the host executable, which must export the function (the CMake
// function arranges that for an executable target).
//
// Types: "BITMAP" (a .bmp or any picture Qt reads; numbered bitmaps are named
// by their decimal number: BITMAP/51.bmp), "ICON" (.ico with one or more sizes,
// or .png), "STRING" (UTF-8 text; named by number) and any other folder name
// for raw data. Types and names are compared without regard to letter case; a
// numeric name may be written "51" or "#51"; the Windows type names
// "RT_BITMAP", "RT_ICON", "RT_GROUP_ICON", "GROUP_ICON", "RT_STRING" and
// "RT_RCDATA" are understood.
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

#include "platform/windows/WinTypes.h"

// The name of the function a module with resources exports.
inline constexpr const char* ZelFindResourceSymbol = "ZelFindResource";

// True when the module carries a resource Name of type Type. False for a
// module without resources or a handle that is not a loaded module (the
// error is recorded for GetLastError).
bool FindResource(HMODULE module, const QString& name, const QString& type);

// The bytes of the resource; false (Data left empty) when it is missing.
bool LoadResourceData(HMODULE module, const QString& name, const QString& type, QByteArray* data);

// Bitmap resource by number or by name, as the module stores it (fuchsia
// background and all). Raises EResNotFound "Resource %s not found", with the
// number or name in place of %s, when the module has no such bitmap (or it
// cannot be decoded). The QImage variants need no GUI application.
QImage LoadBitmapImage(HMODULE module, int number);
QImage LoadBitmapImage(HMODULE module, const QString& name);
QPixmap LoadBitmap(HMODULE module, int number);
QPixmap LoadBitmap(HMODULE module, const QString& name);

// The picture with every fuchsia pixel (colour $FF00FF, TColor clFuchsia)
// made transparent; image lists and button glyphs take fuchsia as the
// transparent colour. The other pixels are unchanged.
QImage FuchsiaToTransparent(const QImage& image);
QPixmap FuchsiaToTransparent(const QPixmap& pixmap);

// A button glyph that holds NumGlyphs images side by side (normal, disabled,
// clicked, down), split into its images; fuchsia is transparent in each. A
// width that does not divide evenly leaves the rest of the width out.
QList<QPixmap> SplitGlyph(const QPixmap& glyph, int numGlyphs);

// Bitmap Number of the module as a glyph of NumGlyphs images: SplitGlyph of
// LoadBitmap (raises EResNotFound like LoadBitmap).
QList<QPixmap> LoadGlyph(HMODULE module, int number, int numGlyphs);

// The icon Name of the module's resources as a handle of the process-wide icon
// table: a shared icon that nobody destroys; loading the same icon of the same
// module again returns the same handle. 0 when the module has no such icon (no
// exception).
HICON LoadIcon(HMODULE module, const QString& name);

// The icon behind a handle of the icon table (every size the resource holds);
// a null icon for 0 or an unknown handle. Needs a GUI application.
QIcon IconFromHandle(HICON icon);

// The pictures behind a handle (largest first); empty for an unknown handle.
// Needs no GUI application.
QList<QImage> IconImages(HICON icon);

// Puts an icon of the caller's into the table and returns its new handle
// (0 for a null icon); such an icon is destroyed with DestroyIcon.
HICON CreateIconHandle(const QIcon& icon);

// Removes an icon made by CreateIconHandle; true when it was removed. Shared
// icons of LoadIcon stay (false).
bool DestroyIcon(HICON icon);

// String resource Id of the module (STRING/<Id>.txt, UTF-8); empty when the
// module has none with that number.
QString LoadString(HMODULE module, UINT id);
