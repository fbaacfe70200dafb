/*
 * Gives paths their universal network names. On Windows, WNetGetUniversalNameW resolves a path on
 * a drive letter, and any failure returns the path unchanged. Elsewhere both functions leave the
 * path as ExpandFileName gives it.
 */
#include "platform/windows/NetworkPaths.h"

#include "platform/rtl/SysUtils.h"

#ifdef Q_OS_WIN
#include <windows.h>
#include <winnetwk.h>

QString GetUniversalName(const QString& path)
{
    // The answer is a structure followed by its texts in the same buffer.
    alignas(UNIVERSAL_NAME_INFOW) char buffer[1024];
    DWORD size = sizeof(buffer);
    const std::wstring name = path.toStdWString();
    if (WNetGetUniversalNameW(name.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buffer, &size) != NO_ERROR)
        return path;
    const auto* info = reinterpret_cast<const UNIVERSAL_NAME_INFOW*>(buffer);
    return info->lpUniversalName ? QString::fromWCharArray(info->lpUniversalName) : path;
}

QString ExpandUNCFileName(const QString& fileName)
{
    QString result = ExpandFileName(fileName);
    // Only a drive form of at least three characters, such as "N:\Reports", is looked up;
    // "\\server\share" paths come back as expanded.
    if (result.size() > 2 && result.at(1) == QLatin1Char(':')) {
        const QChar drive = result.at(0).toUpper();
        if (drive >= QLatin1Char('A') && drive <= QLatin1Char('Z'))
            result = GetUniversalName(result);
    }
    return result;
}

#else

QString GetUniversalName(const QString& path)
{
    return path;
}

QString ExpandUNCFileName(const QString& fileName)
{
    return ExpandFileName(fileName);
}

#endif
