#pragma once
// The console's own settings: the INI file "ZelConsole.ini" in the folder of
// the host executable. Section [Console]: Language (ru, en), Database (the
// database folder), User (the login of the last user who logged in, offered
// first by the login dialog). The access rights chosen per service live in
// the same file (AccessRights.h).
#include <QString>

class TConsoleSettings {
public:
    // The INI file IniFileName (normally IniFileIn(HostExecutableFolder())).
    explicit TConsoleSettings(const QString& IniFileName);

    static QString IniFileIn(const QString& Folder);

    QString FileName() const { return FFileName; }

    // Empty when not set.
    QString Language() const;
    QString DatabaseFolder() const;
    QString UserName() const;
    // Remembers the user; false when the file cannot be written.
    bool SetUserName(const QString& Name) const;

    // A warning for the user when the file holds lines that cannot be read
    // (a section header without "]" hides the keys under it, so the console
    // would quietly start with other settings); empty when it reads whole.
    QString ReadWarning() const;

private:
    QString Value(const char* key) const;

    QString FFileName;
};
