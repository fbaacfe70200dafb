#include "console/ConsoleSettings.h"

#include <QDir>
#include <exception>

#include "platform/rtl/IniFiles.h"

TConsoleSettings::TConsoleSettings(const QString& IniFileName)
    : FFileName(IniFileName)
{
}

QString TConsoleSettings::IniFileIn(const QString& Folder)
{
    return QDir(Folder).filePath(QStringLiteral("ZelConsole.ini"));
}

QString TConsoleSettings::Value(const char* key) const
{
    const TIniFile ini(FFileName);
    return ini.ReadString(QStringLiteral("Console"), QLatin1String(key), QString()).trimmed();
}

QString TConsoleSettings::Language() const
{
    return Value("Language");
}

QString TConsoleSettings::DatabaseFolder() const
{
    return Value("Database");
}

QString TConsoleSettings::UserName() const
{
    return Value("User");
}

bool TConsoleSettings::SetUserName(const QString& Name) const
{
    try {
        TIniFile ini(FFileName);
        ini.WriteString(QStringLiteral("Console"), QStringLiteral("User"), Name);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
