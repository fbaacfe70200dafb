/*
 * Opens the console's database either in a folder, creating the database with demo data there on
 * first start, or on a PostgreSQL server named by a connection address, and holds the one session
 * modules work in. Open always closes first, then takes the folder path through OpenSession or the
 * server path through OpenServerSession, and each frees the session on any failure and stores the
 * reason in FErrorText. In a folder the user is named on the session's connection by
 * SessionConnected, which runs after every connect; on a server the user is the role, so choosing
 * a user reconnects through ConnectServerAs.
 */
#include "console/ConsoleDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <exception>

#include "console/ConsoleTexts.h"
#include "database/PgDatabase.h"
#include "database/ZelDatabase.h"
#include "platform/data/OraSession.h"
#include "platform/rtl/Exceptions.h"

namespace {

// The database files of a folder that do not exist yet.
QStringList MissingDatabaseFiles(const QString& folder)
{
    // The main file and one file for each schema name, each joined to the folder.
    QStringList files { zel::database::MainFileName() };
    for (const QString& schema : zel::database::SchemaNames())
        files.append(zel::database::SchemaFileName(schema));
    QStringList missing;
    // Only the files absent before creation are listed, so a failed creation removes just what it
    // made and never a file that was already there.
    for (const QString& name : files) {
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo::exists(path))
            missing.append(path);
    }
    return missing;
}

void RemoveDatabaseFiles(const QStringList& paths)
{
    // Each path is removed together with the -wal and -shm files that may lie beside it.
    for (const QString& path : paths)
        for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
            QFile::remove(path + suffix);
}

} // namespace

TConsoleDatabase::TConsoleDatabase() = default;

TConsoleDatabase::~TConsoleDatabase()
{
    Close();
}

QString TConsoleDatabase::SchemaName()
{
    return QStringLiteral("krz_for53xx");
}

QString TConsoleDatabase::DatabaseFileName()
{
    return zel::database::MainFileName();
}

QString TConsoleDatabase::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/demo");
}

QString TConsoleDatabase::DisplayName() const
{
    // The password is taken out of a server address before it is shown.
    if (FServer)
        return QUrl(FFolder).toString(QUrl::RemovePassword);
    return QDir::toNativeSeparators(FFolder);
}

bool TConsoleDatabase::Open(const QString& Folder, bool CreateFolder)
{
    // Closing first frees any earlier session and forgets the user chosen in it.
    Close();
    FErrorText.clear();
    FCreated = false;
    // The trimmed text decides: a connection address means a server, and anything else is taken as
    // a folder path.
    FServer = zel::database::IsPgConnectionUri(Folder.trimmed());
    if (FServer) {
        FFolder = Folder.trimmed();
        FOpen = OpenServerSession();
        return FOpen;
    }
    // A relative folder is made absolute against the current directory and cleaned, so FFolder and
    // the messages show a complete path.
    FFolder = QDir::cleanPath(QDir(Folder).absolutePath());

    const QFileInfo folderInfo(FFolder);
    if (!folderInfo.exists()) {
        if (!CreateFolder) {
            FErrorText = TrFormat("Папка базы данных не найдена: %s", QDir::toNativeSeparators(FFolder));
            return false;
        }
        if (!QDir().mkpath(FFolder)) {
            FErrorText = TrFormat("Не удалось создать папку базы данных %s", QDir::toNativeSeparators(FFolder));
            return false;
        }
    } else if (!folderInfo.isDir()) {
        FErrorText = TrFormat("%s не является папкой", QDir::toNativeSeparators(FFolder));
        return false;
    }
    FOpen = OpenSession();
    return FOpen;
}

bool TConsoleDatabase::OpenSession()
{
    const QString file = QDir(FFolder).filePath(DatabaseFileName());
    if (!QFileInfo::exists(file)) {
        // First start in this folder: the correction database with demo data.
        // A start that fails half-way takes back the files it made, so that
        // the next start tries again instead of opening an empty database.
        const QStringList made = MissingDatabaseFiles(FFolder);
        try {
            zel::database::CreateDatabase(FFolder);
            zel::database::FillDemoData(FFolder, zel::database::DemoScale::Small);
            FCreated = true;
        } catch (const zel::database::DatabaseError& error) {
            RemoveDatabaseFiles(made);
            FErrorText = TrFormat("Не удалось создать базу данных в папке %s: %s", QDir::toNativeSeparators(FFolder),
                error.Message());
            return false;
        } catch (const std::exception& error) {
            RemoveDatabaseFiles(made);
            FErrorText = TrFormat("Не удалось создать базу данных в папке %s: %s", QDir::toNativeSeparators(FFolder),
                ExceptionMessage(error));
            return false;
        }
    }
    // The session has no owner and is freed explicitly on each failure below; it is kept in
    // FSession only once every check has passed.
    auto* session = new TOraSession(nullptr);
    session->SetName(QStringLiteral("ConsoleSession"));
    session->SetServer(file);
    // Set before Connect, so that the first connect already prepares the session user through
    // SessionConnected.
    session->AfterConnect = MethodOf(this, &TConsoleDatabase::SessionConnected);
    try {
        session->Connect();
    } catch (const std::exception& error) {
        session->Free();
        FErrorText = TrFormat("Не удалось открыть базу данных %s: %s", QDir::toNativeSeparators(file),
            ExceptionMessage(error).trimmed());
        return false;
    }
    // A folder whose main file belongs to something else has not our schema.
    if (!session->Schemas().contains(SchemaName(), Qt::CaseInsensitive)) {
        session->Free();
        FErrorText = TrFormat("В базе данных %s нет схемы %s", QDir::toNativeSeparators(file), SchemaName());
        return false;
    }
    // A database of an earlier layout would not know who works.
    try {
        QSqlDatabase db = session->Database();
        zel::database::CheckLayout(db);
    } catch (const zel::database::DatabaseError& error) {
        session->Free();
        FErrorText = TrFormat("Не удалось открыть базу данных %s: %s", QDir::toNativeSeparators(file),
            error.Message());
        return false;
    }
    FSession = session;
    return true;
}

bool TConsoleDatabase::OpenServerSession()
{
    // Setting the driver can throw, so the session is freed right there if it does.
    auto* session = new TOraSession(nullptr);
    session->SetName(QStringLiteral("ConsoleSession"));
    try {
        session->SetDriverName(QStringLiteral("QPSQL"));
    } catch (const std::exception& error) {
        session->Free();
        FErrorText = TrFormat("Не удалось подключиться к серверу %s: %s", DisplayName(), ExceptionMessage(error));
        return false;
    }
    session->SetServer(FFolder);
    // FSession is set before ConnectServerAs, which works on FSession, and cleared again on every
    // failure below.
    FSession = session;
    if (!ConnectServerAs(QString())) {
        FSession = nullptr;
        session->Free();
        return false;
    }
    QSqlDatabase db = session->Database();
    QSqlQuery schema(db);
    // The schema is looked up by name in pg_namespace; a failed query counts as a missing schema.
    schema.prepare(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"));
    schema.addBindValue(SchemaName());
    if (!schema.exec() || !schema.next()) {
        FSession = nullptr;
        session->Free();
        FErrorText = TrFormat("В базе данных %s нет схемы %s", DisplayName(), SchemaName());
        return false;
    }
    return true;
}

bool TConsoleDatabase::ConnectServerAs(const QString& Role)
{
    TOraSession* session = FSession;
    try {
        // Disconnecting first lets the new role and password take effect on the next connect.
        session->Disconnect();
    } catch (...) {
        // Disconnecting rolls back what was not committed; nothing else to do.
    }
    session->SetUsername(Role);
    // The password of an earlier role is dropped, so it is never tried for this one.
    session->SetPassword(QString());
    const QString role = Role.isEmpty() ? QUrl(FFolder).userName() : Role;
    // The first connect uses no password; after that at most three prompted passwords are tried
    // (attempts 0 to 2), and only while the server is found to need one.
    for (int attempt = 0;; ++attempt) {
        try {
            session->Connect();
            return true;
        } catch (const std::exception& error) {
            const QString reason = ExceptionMessage(error).trimmed();
            const bool wantsPassword
                = attempt < 3 && PasswordPrompt && zel::database::PgNeedsPassword(FFolder, Role, session->Password());
            if (!wantsPassword) {
                // A failed connect forgets the password, so it never stays in the session's
                // memory.
                session->SetPassword(QString());
                FErrorText = TrFormat("Не удалось подключиться к серверу %s: %s", DisplayName(), reason);
                return false;
            }
            const std::optional<QString> password = PasswordPrompt(role);
            if (!password) {
                session->SetPassword(QString());
                FErrorText = TrFormat("Не удалось подключиться к серверу %s: пароль не введен", DisplayName());
                return false;
            }
            session->SetPassword(*password);
        }
    }
}

bool TConsoleDatabase::ReadOnly() const
{
    return FSession && FSession->ReadOnly();
}

QString TConsoleDatabase::ConnectedRole() const
{
    if (!FServer || !FSession)
        return {};
    QSqlQuery query(FSession->Database());
    // session_user gives the role the server logged in; a failed query gives an empty text.
    return query.exec(QStringLiteral("SELECT session_user")) && query.next() ? query.value(0).toString() : QString();
}

void TConsoleDatabase::SessionConnected(QObject* Sender)
{
    // On a server the user is the connection's role: nothing to name.
    if (FServer)
        return;
    // A new connection knows no user yet: prepare it, and name the user
    // again when one was chosen before.
    auto* session = qobject_cast<TOraSession*>(Sender);
    if (!session)
        return;
    QSqlDatabase db = session->Database();
    // A reconnect names the user chosen before again; before any choice the connection is only
    // prepared.
    if (FUser)
        zel::database::SetSessionUser(db, FUser->id);
    else
        zel::database::PrepareSessionUser(db);
}

QList<zel::database::User> TConsoleDatabase::Users()
{
    FErrorText.clear();
    if (!FSession)
        return {};
    try {
        QSqlDatabase db = FSession->Database();
        return zel::database::Users(db);
    } catch (const zel::database::DatabaseError& error) {
        FErrorText = error.Message();
        return {};
    }
}

bool TConsoleDatabase::SetUser(const QString& Name)
{
    FErrorText.clear();
    if (!FSession) {
        FErrorText = Tr("База данных не подключена");
        return false;
    }
    try {
        QSqlDatabase db = FSession->Database();
        const std::optional<zel::database::User> user = zel::database::FindUser(db, Name);
        if (!user) {
            FErrorText = TrFormat("Пользователь \"%s\" не найден в базе данных %s", Name.trimmed(), DisplayName());
            return false;
        }
        // On a server the user is set only once the connection runs as that user's role; FUser is
        // updated by SetServerUser.
        if (FServer)
            return SetServerUser(*user);
        zel::database::SetSessionUser(db, user->id);
        FUser = user;
        return true;
    } catch (const zel::database::DatabaseError& error) {
        FErrorText = error.Message();
        return false;
    }
}

bool TConsoleDatabase::SetServerUser(const zel::database::User& User)
{
    // The user is the role: connect as it unless the session already is.
    if (ConnectedRole().compare(User.login, Qt::CaseInsensitive) != 0) {
        if (!ConnectServerAs(User.login)) {
            // Back to the role that worked, so that the console goes on.
            const QString error = FErrorText;
            if (!FUser || !ConnectServerAs(FUser->login))
                ConnectServerAs(QString());
            FErrorText = error;
            return false;
        }
    }
    // Even after a successful connect the role the server reports is checked against the login.
    if (ConnectedRole().compare(User.login, Qt::CaseInsensitive) != 0) {
        FErrorText = TrFormat("Сервер %s принял вход не как пользователь %s", DisplayName(), User.login);
        return false;
    }
    FUser = User;
    return true;
}

bool TConsoleDatabase::Reconnect()
{
    FErrorText.clear();
    if (!FSession) {
        FErrorText = Tr("База данных не подключена");
        return false;
    }
    // A session that has not lost its connection is left as it is.
    if (!FSession->ConnectionLost())
        return true;
    if (FServer)
        return ConnectServerAs(FUser ? FUser->login : FSession->Username());
    try {
        FSession->Connect();
        return true;
    } catch (const std::exception& error) {
        FErrorText = ExceptionMessage(error).trimmed();
        return false;
    }
}

void TConsoleDatabase::Close()
{
    FOpen = false;
    FUser.reset();
    if (FSession) {
        // FSession is cleared before the session is disconnected and freed.
        TOraSession* session = FSession;
        FSession = nullptr;
        try {
            session->Disconnect();
        } catch (...) {
            // Disconnecting rolls back what was not committed; nothing else to do.
        }
        session->Free();
    }
}

