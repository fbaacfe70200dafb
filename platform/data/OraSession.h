#pragma once
// The database session: one connection (a QSqlDatabase of its own name), the
// transaction on it, and the dialect that carries the system's Oracle SQL to
// the database behind it. The host owns a session; windows and data sets
// borrow it. Data sets without a session of their own use the process-wide
// default session.
//
// Transactions: nothing is committed by itself. The first statement or call
// that writes opens a transaction; Commit and Rollback end it; disconnecting
// rolls back what was not committed. A call that only reads leaves the
// session as it found it (on SQLite it holds no lock afterwards). Inside a
// transaction every write statement or procedure call runs in a savepoint,
// so that one that fails leaves nothing behind. The session follows the
// database's own state: when the database ends the transaction after an
// error, the error says that the work was rolled back (ETransactionRolledBack)
// and the next write starts a new transaction.
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

#include "platform/data/OraErrors.h"
#include "platform/data/SqlDialect.h"
#include "platform/vcl/Classes.h"

class TOraDataSet;

// What holds statements on a session and must let go of them when the
// session disconnects, or finish a pending cursor when the session needs its
// connection free of old read snapshots (SQLite before a write).
class TSessionClient {
public:
    virtual ~TSessionClient() = default;
    virtual void SessionDisconnecting() = 0;
    virtual bool HoldsCursor() const = 0;
    virtual void FinishCursor() = 0;
};

class TOraSession : public TNonVisualComponent {
    Q_OBJECT
    Q_PROPERTY(QString Username READ Username WRITE SetUsername)
    Q_PROPERTY(QString Server READ Server WRITE SetServer)
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected)
    Q_PROPERTY(bool ConnectPrompt READ ConnectPrompt WRITE SetConnectPrompt)
    Q_PROPERTY(bool NeverConnect READ NeverConnect WRITE SetNeverConnect)
    Q_PROPERTY(int BusyTimeout READ BusyTimeout WRITE SetBusyTimeout)
    Q_PROPERTY(QString DriverName READ DriverName WRITE SetDriverName)
public:
    explicit TOraSession(TComponent* AOwner = nullptr);
    ~TOraSession() override;

    QString Username() const { return FUsername; }
    void SetUsername(const QString& name) { FUsername = name; }
    // Kept in memory for the driver only; never written anywhere.
    QString Password() const { return FPassword; }
    void SetPassword(const QString& password) { FPassword = password; }
    // For SQLite the path of the main database file; for PostgreSQL libpq's
    // connection settings (PostgresDialect.h); for Oracle the service.
    QString Server() const { return FServer; }
    void SetServer(const QString& server);
    // The Qt driver: "QSQLITE" (the default), "QPSQL" or "QOCI".
    QString DriverName() const { return FDriverName; }
    void SetDriverName(const QString& driverName);
    // The layer asks for no login itself: the console hands over connected
    // sessions. The switches are kept for the forms that set them.
    bool ConnectPrompt() const { return FConnectPrompt; }
    void SetConnectPrompt(bool value) { FConnectPrompt = value; }
    // A placeholder session of a form that must not connect by itself; it
    // still connects when a data set on it is opened (after BeforeConnect).
    bool NeverConnect() const { return FNeverConnect; }
    void SetNeverConnect(bool value) { FNeverConnect = value; }
    // How long a statement waits for a lock held by another connection, in
    // milliseconds (5000 by default).
    int BusyTimeout() const { return FBusyTimeout; }
    void SetBusyTimeout(int milliseconds);

    void Connect();
    void Disconnect();
    // False also once the connection was lost (EConnectionLost): Connect
    // then opens a new one.
    bool Connected() const { return FConnected && !FConnectionLost; }
    // The database server ended the connection, or it broke.
    bool ConnectionLost() const { return FConnected && FConnectionLost; }
    void SetConnected(bool connected) { connected ? Connect() : Disconnect(); }

    void StartTransaction();
    void Commit();
    void Rollback();
    // True while the session holds uncommitted changes, as the database
    // itself reports it where it can.
    bool InTransaction() const;
    // The database's files cannot be written (SQLite: their folder is not
    // writable): the session reads, and every write is refused with a
    // message that changes cannot be saved.
    bool ReadOnly() const { return FReadOnly; }

    TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

    // The data sets whose Session is this session.
    int DataSetCount() const { return int(FDataSets.size()); }
    TOraDataSet* DataSets(int index) const { return FDataSets.at(index); }

    const TSqlDialect& Dialect() const { return *FDialect; }

    // --- for the data-access layer -----------------------------------------
    QSqlDatabase Database() const { return FDatabase; }
    // Connects when not connected (a data set that needs the session). A
    // lost connection is not replaced behind the user's back: that raises
    // EConnectionLost until the session connects again.
    void EnsureConnected();
    // Opens the transaction when none is open.
    void BeginWrite(const QString& operation);
    void SetReadOnly(bool value) { FReadOnly = value; }
    // Runs body (statements or calls) as one unit. Inside the session's
    // transaction a savepoint undoes body's part when it raises. Without
    // one, body runs in a transaction of its own that takes locks only as it
    // needs them: when body wrote, that transaction becomes the session's;
    // when it only read, it is ended at once, so nothing stays locked.
    void RunAtomically(const QString& operation, const std::function<void()>& body);
    // Prepares, binds (by position, or by name with NamedBinds) and executes;
    // raises EOraError naming the operation.
    QSqlQuery Execute(const QString& sql, const QVariantList& binds, const QString& operation);
    // The error as the dialect words it; when the database ended the
    // session's transaction with it, as ETransactionRolledBack. A lost
    // connection (EConnectionLost) leaves the session not connected.
    [[noreturn]] void RaiseError(const QSqlError& error, const QString& operation) const;
    // Lets every error handler of the session see the error, then raises it.
    [[noreturn]] void RaiseOraError(const EOraError& error) const;
    // Finishes pending cursors (fetching their rows), so that the connection
    // holds no old read snapshot; true when there was one.
    bool FinishCursors();
    // Schema names the connection knows besides the main one (SQLite:
    // attached files).
    QStringList Schemas() const { return FSchemas; }
    void SetSchemas(const QStringList& schemas) { FSchemas = schemas; }

    void AttachDataSet(TOraDataSet* dataSet);
    void DetachDataSet(TOraDataSet* dataSet);
    void AddClient(TSessionClient* client);
    void RemoveClient(TSessionClient* client);
    void AddErrorHandler(TOraErrorHandler* handler);
    void RemoveErrorHandler(TOraErrorHandler* handler);

private:
    // The database ended the transaction the session believed open: forget
    // it and tell the caller that its work is lost.
    void CheckTransactionKept(const QString& operation);
    bool TransactionLost() const;
    void EndOwnTransaction();

    QString FUsername;
    QString FPassword;
    QString FServer;
    QString FDriverName = QStringLiteral("QSQLITE");
    QString FConnectionName;
    bool FConnectPrompt = false;
    bool FNeverConnect = false;
    bool FConnected = false;
    // Set from const error paths, like FInTransaction.
    mutable bool FConnectionLost = false;
    // What the session believes; the database's own state wins
    // (TransactionLost), so it is corrected even in const error paths.
    mutable bool FInTransaction = false;
    bool FReadOnly = false;
    int FBusyTimeout = 5000;
    int FSavepointSeq = 0;
    QSqlDatabase FDatabase;
    std::unique_ptr<TSqlDialect> FDialect;
    QStringList FSchemas;
    QList<TOraDataSet*> FDataSets;
    QList<TSessionClient*> FClients;
    QList<TOraErrorHandler*> FErrorHandlers;
};

// The session that data sets without a session of their own use; null when
// none is set. A session that is freed stops being the default.
TOraSession* DefaultSession();
void SetDefaultSession(TOraSession* session);
