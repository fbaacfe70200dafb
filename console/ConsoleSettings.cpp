/*
 * Reads and writes the [Console] section of the console's INI file through TIniFile. Every call
 * opens the file afresh, so each read sees the file's current contents and nothing is cached
 * between calls. The three getters all go through Value, which trims and yields an empty string
 * for a missing key. SetUserName writes one key and turns a thrown std::exception into false.
 * ReadWarning turns the lines TIniFile could not parse into one message for the user.
 */
#include "console/ConsoleSettings.h"

#include <QDir>
#include <exception>

#include "console/ConsoleTexts.h"
#include "platform/rtl/IniFiles.h"

TConsoleSettings::TConsoleSettings(const QString& IniFileName)
    : FFileName(IniFileName)
{
}

QString TConsoleSettings::IniFileIn(const QString& Folder)
{
    // QDir::filePath joins the name to Folder whether or not Folder ends with a separator.
    return QDir(Folder).filePath(QStringLiteral("ZelConsole.ini"));
}

QString TConsoleSettings::Value(const char* key) const
{
    const TIniFile ini(FFileName);
    // A missing key or section reads as the empty default, and trimming turns a blank value into
    // empty as well.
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

QString TConsoleSettings::ReadWarning() const
{
    const TIniFile ini(FFileName);
    QString warning;
    // Each unreadable line adds "\n" plus its number and text, so two bad lines give a header
    // followed by two lines.
    for (const TIniFileLine& line : ini.UnreadableLines())
        warning += QLatin1Char('\n') + TrFormat("строка %d: %s", line.Number, line.Text);
    // No unreadable lines: the empty string, which callers take as "nothing to warn about".
    if (warning.isEmpty())
        return warning;
    return TrFormat("Файл настроек %s прочитан не полностью, эти строки и ключи под ними не применены:",
               QDir::toNativeSeparators(FFileName))
        + warning;
}
