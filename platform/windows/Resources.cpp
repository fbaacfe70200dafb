/*
 * Reads resources through the function each module exports under ZelFindResourceSymbol, and builds
 * bitmaps, glyphs, icons and strings from them. Lookup normalises the type and name, asks the
 * module's function for a pointer and byte count, and records the outcome as the thread's last
 * error. LoadResourceData copies those bytes, and the image and string loaders build on it. Icons
 * live in a mutex-guarded table keyed by integer handles: LoadIcon shares one handle per module
 * file and icon name, while CreateIconHandle makes handles that DestroyIcon may remove. Bitmap
 * loaders throw EResNotFound; the others return an empty or zero result.
 */
#include "platform/windows/Resources.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/windows/Modules.h"

namespace {

using ZelFindResourceFn = bool (*)(const char*, const char*, const unsigned char**, unsigned long*);

// The module's own ZelFindResource, or null (error recorded).
ZelFindResourceFn FindFunctionOf(HMODULE module)
{
    // Module 0 stands for the host executable, but the error text still shows the handle as given.
    const HMODULE handle = module == 0 ? HostModule() : module;
    if (!IsModuleLoaded(handle)) {
        SetLastError(ERROR_INVALID_HANDLE,
                     QStringLiteral("The handle %1 is not a loaded module").arg(module));
        return nullptr;
    }
    // GetProcAddress only answers the module's own export, never that of a
    // library the module depends on.
    void* address = GetProcAddress(handle, ZelFindResourceSymbol);
    if (!address) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND,
                     QStringLiteral("%1 carries no resources").arg(GetModuleFileName(handle)));
        return nullptr;
    }
    return reinterpret_cast<ZelFindResourceFn>(address);
}

QByteArray NormalType(const QString& type)
{
    // Types compare upper-case and without an RT_ prefix, and group icons fold into ICON: "
    // rt_group_icon" becomes "RT_GROUP_ICON", then "GROUP_ICON", then "ICON".
    QString t = type.trimmed().toUpper();
    if (t.startsWith(QLatin1String("RT_")))
        t = t.mid(3);
    if (t == QLatin1String("GROUP_ICON") || t == QLatin1String("GROUPICON"))
        t = QStringLiteral("ICON");
    return t.toUtf8();
}

QByteArray NormalName(const QString& name)
{
    QString n = name.trimmed();
    // A leading '#' is dropped, so "#101" and "101" both become "101", and "logo" becomes "LOGO".
    if (n.startsWith(QLatin1Char('#')))
        n = n.mid(1);
    return n.toUpper().toUtf8();
}

bool Lookup(HMODULE module, const QString& name, const QString& type, const unsigned char** data,
            unsigned long* size)
{
    const ZelFindResourceFn find = FindFunctionOf(module);
    if (!find)
        return false;
    const QByteArray t = NormalType(type);
    const QByteArray n = NormalName(name);
    // A type or name that is empty after normalising fails without calling the module.
    if (t.isEmpty() || n.isEmpty() || !find(t.constData(), n.constData(), data, size)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND,
                     QStringLiteral("Resource %1 of type %2 not found").arg(name, type));
        return false;
    }
    // Success is recorded too, so GetLastError does not report a failure left by an earlier call.
    SetLastError(ERROR_SUCCESS);
    return true;
}

[[noreturn]] void ResourceNotFound(const QString& name)
{
    throw EResNotFound(QStringLiteral("Resource %1 not found").arg(name));
}

QImage BitmapOrThrow(HMODULE module, const QString& name)
{
    QByteArray data;
    // A missing resource and data Qt cannot decode both throw the same EResNotFound, which carries
    // only the name.
    if (!LoadResourceData(module, name, QStringLiteral("BITMAP"), &data))
        ResourceNotFound(name);
    QImage image = QImage::fromData(data);
    if (image.isNull())
        ResourceNotFound(name);
    return image;
}

// The pictures of an icon resource: a .ico file (every size it holds) or a
// single picture (.png and the like). Largest first.
QList<QImage> DecodeIcon(const QByteArray& data)
{
    QList<QImage> images;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype size = data.size();
    // A .ico file starts with a reserved word 0 and a type word 1, both little-endian; any other
    // data is decoded as a single picture.
    bool isIco = size >= 6 && qFromLittleEndian<quint16>(bytes) == 0
        && qFromLittleEndian<quint16>(bytes + 2) == 1;
    if (isIco) {
        // ICONDIR, then one 16-byte ICONDIRENTRY per image. Entries that are
        // PNG pictures are read here; for Windows DIB entries ask Qt's ICO
        // reader for the whole file.
        const int count = qFromLittleEndian<quint16>(bytes + 4);
        // The whole entry table must fit in the data, or Qt's ICO reader gets the file; for 3
        // entries that is 6 + 48 = 54 bytes.
        bool allPng = size >= 6 + 16 * qsizetype(count);
        for (int i = 0; allPng && i < count; ++i) {
            const uchar* entry = bytes + 6 + 16 * i;
            // Bytes 8 to 11 of an entry give the image's length, and bytes 12 to 15 its offset in
            // the file.
            const quint32 length = qFromLittleEndian<quint32>(entry + 8);
            const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
            // A single entry that runs past the data, is shorter than 8 bytes or lacks the PNG
            // signature sends the whole file to Qt's reader, and the clear below drops the PNGs
            // read so far.
            if (qsizetype(offset) + qsizetype(length) > size || length < 8
                || !data.mid(offset, 8).startsWith("\x89PNG")) {
                allPng = false;
                break;
            }
            const QImage image = QImage::fromData(data.mid(offset, length), "PNG");
            // A PNG entry that fails to decode is skipped rather than failing the icon.
            if (!image.isNull())
                images << image;
        }
        if (!allPng) {
            images.clear();
            QBuffer buffer;
            buffer.setData(data);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "ico");
            // Reads images until one comes back null or jumpToNextImage reports no further image.
            do {
                const QImage image = reader.read();
                if (image.isNull())
                    break;
                images << image;
            } while (reader.jumpToNextImage());
        }
    } else {
        const QImage image = QImage::fromData(data);
        if (!image.isNull())
            images << image;
    }
    // Largest area first: 48x48 = 2304 precedes 32x32 = 1024, and the stable sort keeps file order
    // among images of equal area.
    std::stable_sort(images.begin(), images.end(), [](const QImage& a, const QImage& b) {
        return a.width() * a.height() > b.width() * b.height();
    });
    return images;
}

// Holds either decoded images (from resources) or a QIcon (from CreateIconHandle); IconImages and
// IconFromHandle derive the other form on each call without storing it.
struct IconEntry {
    QList<QImage> images;
    QIcon icon;       // icons of the caller's (CreateIconHandle)
    // Shared entries come from LoadIcon and are returned to every caller with the same key, so
    // DestroyIcon refuses them.
    bool shared = true;
};

QMutex IconLock;
QHash<HICON, IconEntry> Icons;
QHash<QString, HICON> SharedIconKeys; // module file name + '|' + icon name
// Handles start at 1, so 0 remains the failure value of LoadIcon and CreateIconHandle.
HICON NextIcon = 1;

} // namespace

bool FindResource(HMODULE module, const QString& name, const QString& type)
{
    const unsigned char* data = nullptr;
    unsigned long size = 0;
    return Lookup(module, name, type, &data, &size);
}

bool LoadResourceData(HMODULE module, const QString& name, const QString& type, QByteArray* data)
{
    const unsigned char* bytes = nullptr;
    unsigned long size = 0;
    // The output is cleared first, so a failed lookup leaves it empty; a null pointer only checks
    // that the resource exists.
    if (data)
        data->clear();
    if (!Lookup(module, name, type, &bytes, &size))
        return false;
    if (data)
        *data = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
    return true;
}

QImage LoadBitmapImage(HMODULE module, int number)
{
    // A numeric id becomes its decimal name: 101 looks up "101", the same resource as "#101".
    return BitmapOrThrow(module, QString::number(number));
}

QImage LoadBitmapImage(HMODULE module, const QString& name)
{
    return BitmapOrThrow(module, name);
}

QPixmap LoadBitmap(HMODULE module, int number)
{
    return QPixmap::fromImage(LoadBitmapImage(module, number));
}

QPixmap LoadBitmap(HMODULE module, const QString& name)
{
    return QPixmap::fromImage(LoadBitmapImage(module, name));
}

QImage FuchsiaToTransparent(const QImage& image)
{
    if (image.isNull())
        return image;
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) == 0x00FF00FFu)
                line[x] = 0;
    }
    return result;
}

QPixmap FuchsiaToTransparent(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return pixmap;
    return QPixmap::fromImage(FuchsiaToTransparent(pixmap.toImage()));
}

QList<QPixmap> SplitGlyph(const QPixmap& glyph, int numGlyphs)
{
    QList<QPixmap> parts;
    if (glyph.isNull() || numGlyphs < 1)
        return parts;
    const QImage image = FuchsiaToTransparent(glyph.toImage());
    // Width divides evenly and remainder columns on the right are dropped: a 50-pixel strip in 4
    // glyphs gives four 12-pixel parts and leaves 2 columns. A strip narrower than numGlyphs gives
    // no parts.
    const int width = image.width() / numGlyphs;
    if (width < 1)
        return parts;
    for (int i = 0; i < numGlyphs; ++i)
        parts << QPixmap::fromImage(image.copy(i * width, 0, width, image.height()));
    return parts;
}

QList<QPixmap> LoadGlyph(HMODULE module, int number, int numGlyphs)
{
    return SplitGlyph(LoadBitmap(module, number), numGlyphs);
}

HICON LoadIcon(HMODULE module, const QString& name)
{
    QByteArray data;
    if (!LoadResourceData(module, name, QStringLiteral("ICON"), &data))
        return 0;
    // The key uses the module's file name, so module 0 and HostModule() name the same shared icon.
    const QString key = GetModuleFileName(module) + QLatin1Char('|') + QString::fromUtf8(NormalName(name));
    QMutexLocker lock(&IconLock);
    // A later load of the same icon returns the first handle without decoding again.
    if (const auto found = SharedIconKeys.constFind(key); found != SharedIconKeys.constEnd())
        return found.value();
    IconEntry entry;
    entry.images = DecodeIcon(data);
    // Data that yields no picture records the error and adds nothing to either table, so a later
    // call decodes again.
    if (entry.images.isEmpty()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND,
                     QStringLiteral("Icon %1 cannot be decoded").arg(name));
        return 0;
    }
    const HICON handle = NextIcon++;
    Icons.insert(handle, entry);
    SharedIconKeys.insert(key, handle);
    return handle;
}

QList<QImage> IconImages(HICON icon)
{
    QMutexLocker lock(&IconLock);
    const auto found = Icons.constFind(icon);
    if (found == Icons.constEnd())
        return {};
    // Resource icons return their stored images; a created icon is rendered once per available
    // size, largest area first.
    if (!found->images.isEmpty())
        return found->images;
    QList<QImage> images;
    QList<QSize> sizes = found->icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(),
              [](const QSize& a, const QSize& b) { return a.width() * a.height() > b.width() * b.height(); });
    for (const QSize& size : sizes)
        images << found->icon.pixmap(size).toImage();
    return images;
}

QIcon IconFromHandle(HICON icon)
{
    QMutexLocker lock(&IconLock);
    const auto found = Icons.constFind(icon);
    if (found == Icons.constEnd())
        return QIcon();
    // A created icon is returned as given; a resource icon gets a new QIcon built from its images
    // on each call.
    if (!found->icon.isNull())
        return found->icon;
    QIcon result;
    for (const QImage& image : found->images)
        result.addPixmap(QPixmap::fromImage(image));
    return result;
}

HICON CreateIconHandle(const QIcon& icon)
{
    if (icon.isNull())
        return 0;
    QMutexLocker lock(&IconLock);
    IconEntry entry;
    entry.icon = icon;
    entry.shared = false;
    const HICON handle = NextIcon++;
    Icons.insert(handle, entry);
    return handle;
}

bool DestroyIcon(HICON icon)
{
    QMutexLocker lock(&IconLock);
    const auto found = Icons.find(icon);
    // Unknown handles and shared resource icons both answer false and leave the table unchanged.
    if (found == Icons.end() || found->shared)
        return false;
    Icons.erase(found);
    return true;
}

QString LoadString(HMODULE module, UINT id)
{
    QByteArray data;
    // A missing string gives an empty text, with the error recorded by Lookup.
    if (!LoadResourceData(module, QString::number(id), QStringLiteral("STRING"), &data))
        return QString();
    QString text = QString::fromUtf8(data);
    // Trailing line breaks are removed: "Ready\r\n" becomes "Ready".
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}
