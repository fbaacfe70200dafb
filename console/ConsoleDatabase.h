#pragma once
// The console's database session: the one place that knows how the console
// connects. Everything else asks this class for the schema and the session
// object that modules receive in the handshake.
//
// The database is a folder holding the correction database (the database
// library's files); the session is the platform's data-access session on it.
// A folder without the database gets one, with demo data, on first start.
//
// Or it is a PostgreSQL server, named by a connection address
// "postgresql://[role@]host[:port]/database". There every user is a role of
// the server: the session connects as the address's role (or libpq's
// default), and choosing another user connects again as that user's role.
// A password, when the server asks for one, comes from libpq's password
// file or from PasswordPrompt; it is kept in the session's memory only.
//
// Who works is a property of the session's connection (the database
// library's session user): SetUser names it, and every later connect of the
// session names it again, so that a module always works as that user.
#include <QList>
#include <QString>
#include <functional>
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

    // Opens the database in Folder, or on the server a connection address
    // names. CreateFolder: make the folder when it is missing (the default
    // folder); otherwise a missing folder is an error. False with ErrorText()
    // on failure; the console keeps running without a session then.
    bool Open(const QString& Folder, bool CreateFolder);
    void Close();

    bool IsOpen() const { return FOpen; }
    // True when Open() made the database (first start in that folder).
    bool Created() const { return FCreated; }
    QString Folder() const { return FFolder; }
    // True for a database on a server.
    bool IsServer() const { return FServer; }
    // The database as the user is shown it: the folder, or the server's
    // address without a password.
    QString DisplayName() const;

    // Asks for the password of a role on the server; no value: the user
    // cancelled. Without a prompt a connection that needs one fails.
    std::function<std::optional<QString>(const QString& Role)> PasswordPrompt;
    QString ErrorText() const { return FErrorText; }

    // A connection the server ended or that broke is not replaced behind
    // the user's back (the session raises EConnectionLost until then): this
    // connects again, as the same user, when it was lost. True when the
    // session is connected; false with ErrorText().
    bool Reconnect();

    // The session modules work in; null while the database is not open.
    TOraSession* Session() const { return FSession; }
    // The session is open on a folder it cannot write: it reads, and every
    // change is refused. As the last connect of the session found it.
    bool ReadOnly() const;

    // The users the database knows, by name; empty when it is not open.
    QList<zel::database::User> Users();
    // Makes the user with that login or full name the session's user. False
    // with ErrorText() for an unknown name or a database fault; the user
    // chosen before stays.
    bool SetUser(const QString& Name);
    // The role the server session is connected as; empty for a folder.
    QString ConnectedRole() const;
    // The session's user; none until SetUser succeeds.
    const std::optional<zel::database::User>& User() const { return FUser; }

private:
    bool OpenSession();
    bool OpenServerSession();
    // Connects the server session as Role (empty: the address's own), asking
    // for a password when the server wants one. False with ErrorText().
    bool ConnectServerAs(const QString& Role);
    bool SetServerUser(const zel::database::User& User);
    void SessionConnected(QObject* Sender);

    QString FFolder;
    QString FErrorText;
    bool FOpen = false;
    bool FCreated = false;
    bool FServer = false;
    TOraSession* FSession = nullptr;
    std::optional<zel::database::User> FUser;
};
