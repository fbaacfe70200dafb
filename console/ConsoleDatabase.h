#pragma once
// The console's database session: the one place that knows how the console
// connects. Everything else asks this class for the schema and the session
// object that modules receive in the handshake.
//
// The database is a folder holding the correction database (the database
// library's files); the session is the platform's data-access session on it.
// A folder without the database gets one, with demo data, on first start.
//
// Who works is a property of the session's connection (the database
// library's session user): SetUser names it, and every later connect of the
// session names it again, so that a module always works as that user.
#include <QList>
#include <QString>
#include <optional>

#include "database/ZelDatabase.h"

class QObject;
class TOraSession;

class TConsoleDatabase {
public:
    TConsoleDatabase();
    ~TConsoleDatabase();
    TConsoleDatabase(const TConsoleDatabase&) = delete;
    TConsoleDatabase& operator=(const TConsoleDatabase&) = delete;

    // The schema in which the console works.
    static QString SchemaName();
    // The main file the session opens inside the database folder.
    static QString DatabaseFileName();
    // The per-user default folder: the application data folder + "/demo".
    static QString DefaultFolder();

    // Opens the database in Folder. CreateFolder: make the folder when it is
    // missing (the default folder); otherwise a missing folder is an error.
    // False with ErrorText() on failure; the console keeps running without a
    // session then.
    bool Open(const QString& Folder, bool CreateFolder);
    void Close();

    bool IsOpen() const { return FOpen; }
    // True when Open() made the database (first start in that folder).
    bool Created() const { return FCreated; }
    QString Folder() const { return FFolder; }
    QString ErrorText() const { return FErrorText; }

    // The session modules work in; null while the database is not open.
    TOraSession* Session() const { return FSession; }

    // The users the database knows, by name; empty when it is not open.
    QList<zel::database::User> Users();
    // Makes the user with that login or full name the session's user. False
    // with ErrorText() for an unknown name or a database fault; the user
    // chosen before stays.
    bool SetUser(const QString& Name);
    // The session's user; none until SetUser succeeds.
    const std::optional<zel::database::User>& User() const { return FUser; }

private:
    bool OpenSession();
    void SessionConnected(QObject* Sender);

    QString FFolder;
    QString FErrorText;
    bool FOpen = false;
    bool FCreated = false;
    TOraSession* FSession = nullptr;
    std::optional<zel::database::User> FUser;
};
