#include "console/ConsoleDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <exception>

#include "console/ConsoleTexts.h"
#include "database/ZelDatabase.h"
#include "platform/data/OraSession.h"
#include "platform/rtl/Exceptions.h"

namespace {

// The database files of a folder that do not exist yet.
QStringList MissingDatabaseFiles(const QString& folder)
{
    QStringList files { zel::database::MainFileName() };
    for (const QString& schema : zel::database::SchemaNames())
        files.append(zel::database::SchemaFileName(schema));
    QStringList missing;
    for (const QString& name : files) {
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo::exists(path))
            missing.append(path);
    }
    return missing;
}

void RemoveDatabaseFiles(const QStringList& paths)
{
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

bool TConsoleDatabase::Open(const QString& Folder, bool CreateFolder)
{
    Close();
    FErrorText.clear();
    FCreated = false;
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
    auto* session = new TOraSession(nullptr);
    session->SetName(QStringLiteral("ConsoleSession"));
    session->SetServer(file);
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

void TConsoleDatabase::SessionConnected(QObject* Sender)
{
    // A new connection knows no user yet: prepare it, and name the user
    // again when one was chosen before.
    auto* session = qobject_cast<TOraSession*>(Sender);
    if (!session)
        return;
    QSqlDatabase db = session->Database();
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
            FErrorText = TrFormat("Пользователь \"%s\" не найден в базе данных %s", Name.trimmed(),
                QDir::toNativeSeparators(FFolder));
            return false;
        }
        zel::database::SetSessionUser(db, user->id);
        FUser = user;
        return true;
    } catch (const zel::database::DatabaseError& error) {
        FErrorText = error.Message();
        return false;
    }
}

void TConsoleDatabase::Close()
{
    FOpen = false;
    FUser.reset();
    if (FSession) {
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

