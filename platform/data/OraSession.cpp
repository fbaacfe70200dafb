/*
 * Keeps one database connection and its transaction for the data sets, packages and error handlers
 * attached to it. Connect opens a named connection through the dialect chosen by the driver name.
 * Writes go through BeginWrite or RunAtomically: RunAtomically uses a savepoint inside an open
 * transaction, an immediate transaction where the database has no deferred one, and otherwise a
 * deferred one that it retries once on a lock. RaiseError turns driver errors into EOraError
 * kinds, updates the lost-connection and transaction flags and passes each error to the handlers
 * before throwing. Disconnect first tells every client, so cursors close while the connection is
 * still open.
 */
#include "platform/data/OraSession.h"

#include <QAtomicInt>
#include <QSqlDriver>

#include "platform/data/OraQuery.h"

namespace {

TOraSession* GDefaultSession = nullptr;
QAtomicInt GConnectionSeq;

} // namespace

TOraSession* DefaultSession()
{
    return GDefaultSession;
}

void SetDefaultSession(TOraSession* session)
{
    GDefaultSession = session;
}

TOraSession::TOraSession(TComponent* AOwner)
    : TNonVisualComponent(AOwner)
    , FDialect(CreateSqlDialect(FDriverName))
{
}

TOraSession::~TOraSession()
{
    // Cleared so that DefaultSession never returns a destroyed session.
    if (GDefaultSession == this)
        GDefaultSession = nullptr;
    // A destructor must not throw, so a failing disconnect is ignored.
    try {
        Disconnect();
    } catch (...) {
    }
    // The loops go over copies because SetSession(nullptr) removes the entry from the list being
    // walked.
    for (TOraDataSet* ds : QList<TOraDataSet*>(FDataSets))
        ds->SetSession(nullptr);
    for (TOraErrorHandler* h : QList<TOraErrorHandler*>(FErrorHandlers))
        h->SetSession(nullptr);
}

void TOraSession::SetServer(const QString& server)
{
    if (server == FServer)
        return;
    // The connection belongs to the old server, so it is closed before the change.
    Disconnect();
    FServer = server;
}

void TOraSession::SetDriverName(const QString& driverName)
{
    if (driverName == FDriverName)
        return;
    Disconnect();
    // The dialect follows the driver; changing it closes the connection first, so no open
    // connection is left with a dialect that does not match it.
    FDialect = CreateSqlDialect(driverName);
    FDriverName = driverName;
}

void TOraSession::SetBusyTimeout(int milliseconds)
{
    FBusyTimeout = qMax(0, milliseconds);
}

void TOraSession::Connect()
{
    // A lost connection counts as connected until it is dropped here, so Connect opens a fresh
    // one.
    if (FConnected && FConnectionLost)
        Disconnect();
    if (FConnected)
        return;
    if (BeforeConnect)
        BeforeConnect(this);
    if (FServer.trimmed().isEmpty())
        RaiseOraError(EOraError(QStringLiteral("%1: no server is given: cannot connect")
                                    .arg(Name().isEmpty() ? QStringLiteral("Session") : Name())));
    // fetchAndAdd returns the old value, so the first connection is "zel.session.1" and the next
    // "zel.session.2"; no two connections share a name.
    FConnectionName = QStringLiteral("zel.session.%1").arg(GConnectionSeq.fetchAndAddRelaxed(1) + 1);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(FDriverName, FConnectionName);
        if (!db.isValid()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(FConnectionName);
            RaiseOraError(EOraError(QStringLiteral("The database driver %1 is not available").arg(FDriverName)));
        }
        FDatabase = db;
    }
    // Undoes addDatabase, so the name is freed and a later Connect can start over.
    auto fail = [this]() {
        FDatabase.close();
        FDatabase = QSqlDatabase();
        QSqlDatabase::removeDatabase(FConnectionName);
        FSchemas.clear();
    };
    try {
        FDatabase.setUserName(FUsername);
        FDatabase.setPassword(FPassword);
        FReadOnly = false;
        FDialect->BeforeOpen(*this, FDatabase);
        if (!FDatabase.open()) {
            const QSqlError error = FDatabase.lastError();
            RaiseError(error, QStringLiteral("Connecting to %1").arg(FDialect->ServerText(FServer)));
        }
        // Reset only after the open has succeeded.
        FInTransaction = false;
        FConnectionLost = false;
        FDialect->AfterOpen(*this);
    } catch (...) {
        fail();
        throw;
    }
    FConnected = true;
    if (AfterConnect)
        AfterConnect(this);
}

void TOraSession::Disconnect()
{
    if (!FConnected)
        return;
    if (BeforeDisconnect)
        BeforeDisconnect(this);
    // Clients are told before the rollback and the close, so their statements end while the
    // connection still works. The loop runs over a copy because each client leaves the list.
    for (TSessionClient* client : QList<TSessionClient*>(FClients))
        client->SessionDisconnecting();
    // After a lost connection the server has already discarded the work; a failing rollback is
    // ignored so that the disconnect always completes.
    if (FInTransaction && !FConnectionLost) {
        try {
            FDialect->Rollback(*this);
        } catch (...) {
        }
    }
    FInTransaction = false;
    FConnected = false;
    FConnectionLost = false;
    FDatabase.close();
    FDatabase = QSqlDatabase();
    QSqlDatabase::removeDatabase(FConnectionName);
    FSchemas.clear();
    if (AfterDisconnect)
        AfterDisconnect(this);
}

void TOraSession::EnsureConnected()
{
    if (FConnected && FConnectionLost)
        RaiseOraError(EConnectionLost(
            QStringLiteral("The connection to the database server %1 was lost; connect again to go on")
                .arg(FDialect->ServerText(FServer))));
    if (!FConnected)
        Connect();
}

void TOraSession::StartTransaction()
{
    EnsureConnected();
    BeginWrite(QStringLiteral("Starting a transaction"));
}

bool TOraSession::InTransaction() const
{
    // The flag alone is not enough: the database may have ended the transaction on its own, and
    // TransactionLost asks the dialect about that.
    return FInTransaction && !TransactionLost();
}

bool TOraSession::TransactionLost() const
{
    return FInTransaction && FConnected && FDialect->TransactionState(*this) == TTransactionState::None;
}

void TOraSession::CheckTransactionKept(const QString& operation)
{
    if (!TransactionLost())
        return;
    // Cleared before raising, so the next write begins a new transaction.
    FInTransaction = false;
    RaiseOraError(ETransactionRolledBack(
        QStringLiteral("%1: the database had already rolled back the transaction; every change since the last "
                       "commit was undone and nothing of it was saved")
            .arg(operation)));
}

void TOraSession::BeginWrite(const QString& operation)
{
    EnsureConnected();
    CheckTransactionKept(operation);
    if (FInTransaction)
        return;
    FDialect->BeginTransaction(*this, operation);
    FInTransaction = true;
}

// Rolls back only when the database reports an open transaction. Errors are swallowed, since
// callers are on their way to rethrow the original error.
void TOraSession::EndOwnTransaction()
{
    try {
        if (FDialect->TransactionState(*this) != TTransactionState::None)
            FDialect->Rollback(*this);
    } catch (...) {
    }
}

void TOraSession::RunAtomically(const QString& operation, const std::function<void()>& body)
{
    EnsureConnected();
    CheckTransactionKept(operation);
    if (FInTransaction) {
        // One counter per session: the first nested call uses "zel_sp1", the next "zel_sp2".
        const QString savepoint = QStringLiteral("zel_sp%1").arg(++FSavepointSeq);
        FDialect->Savepoint(*this, savepoint);
        try {
            body();
        } catch (...) {
            // When the database ended the whole transaction, RaiseError has
            // said so and there is no savepoint left to go back to.
            if (FInTransaction) {
                try {
                    FDialect->RollbackToSavepoint(*this, savepoint);
                    FDialect->ReleaseSavepoint(*this, savepoint);
                } catch (...) {
                }
            }
            throw;
        }
        FDialect->ReleaseSavepoint(*this, savepoint);
        return;
    }
    // A false result means no transaction was opened, so this path opens an immediate one.
    if (!FDialect->BeginDeferredTransaction(*this, operation)) {
        // The database has no transaction that waits for the first write:
        // open one now; a failure ends it, so it keeps nothing locked.
        BeginWrite(operation);
        try {
            body();
        } catch (...) {
            try {
                Rollback();
            } catch (...) {
            }
            throw;
        }
        return;
    }
    // Deferred path: the body runs, and only a lock on the first try, with cursors to finish, gets
    // a second attempt.
    for (int attempt = 0;; ++attempt) {
        try {
            body();
            break;
        } catch (const EDatabaseLocked&) {
            EndOwnTransaction();
            // A cursor still fetching keeps an old read snapshot, on which
            // SQLite cannot start writing once another connection has
            // committed: finish the cursors and try once more.
            if (attempt == 0 && FinishCursors()) {
                // The failed attempt's transaction was ended above, so a new deferred one is
                // opened for the retry.
                FDialect->BeginDeferredTransaction(*this, operation);
                continue;
            }
            throw;
        } catch (...) {
            EndOwnTransaction();
            throw;
        }
    }
    // What the body left decides the outcome: nothing open needs nothing, a read-only transaction
    // is committed, and a writing or unknown one stays open as the session's transaction until
    // Commit or Rollback.
    switch (FDialect->TransactionState(*this)) {
    case TTransactionState::None:
        break;
    case TTransactionState::Reading:
        // Only read: end it, so that it holds no snapshot and no lock. A
        // commit keeps what the call put into the connection's own
        // temporary tables.
        FDialect->Commit(*this);
        break;
    case TTransactionState::Writing:
    case TTransactionState::Unknown:
        FInTransaction = true;
        break;
    }
}

void TOraSession::Commit()
{
    // Without a connection or an open transaction, Commit does nothing.
    if (!FConnected || !FInTransaction)
        return;
    CheckTransactionKept(QStringLiteral("Commit"));
    FDialect->Commit(*this);
    FInTransaction = false;
}

void TOraSession::Rollback()
{
    if (!FConnected || !FInTransaction)
        return;
    // When the database has already rolled back, only the flag is cleared and no error is raised.
    if (TransactionLost()) {
        FInTransaction = false;
        return;
    }
    FDialect->Rollback(*this);
    FInTransaction = false;
}

QSqlQuery TOraSession::Execute(const QString& sql, const QVariantList& binds, const QString& operation)
{
    if (!FDatabase.isOpen())
        RaiseOraError(EOraError(QStringLiteral("%1: the session is not connected").arg(operation)));
    QSqlQuery query(FDatabase);
    // With a forward-only query the driver keeps no earlier rows. HighPrecision returns numeric
    // values as strings, so large or exact numbers are not rounded to double.
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.prepare(sql))
        RaiseError(query.lastError(), operation);
    // Values are bound by position, in the order BindValues built them.
    for (const QVariant& v : binds)
        query.addBindValue(v);
    if (!query.exec())
        RaiseError(query.lastError(), operation);
    return query;
}

void TOraSession::RaiseError(const QSqlError& error, const QString& operation) const
{
    const std::unique_ptr<EOraError> e = FDialect->MakeError(error, operation, *this);
    // The connection is marked lost, so EnsureConnected refuses further work until Connect opens a
    // new one.
    if (dynamic_cast<const EConnectionLost*>(e.get())) {
        // Nothing of the transaction survives on the server, and nothing
        // more can run on this connection.
        FConnectionLost = true;
        FInTransaction = false;
        RaiseOraError(*e);
    }
    // Some errors (a full disk while writing or at commit) make the database
    // roll back the whole transaction: the user must hear that the work is
    // gone, and the next write must open a new transaction.
    if (TransactionLost()) {
        FInTransaction = false;
        RaiseOraError(ETransactionRolledBack(
            e->Message()
                + QStringLiteral("\nThe database rolled back the whole transaction: every change since the last "
                                 "commit was undone and nothing of it was saved."),
            e->ErrorCode(), e->DatabaseText()));
    }
    RaiseOraError(*e);
}

void TOraSession::RaiseOraError(const EOraError& error) const
{
    // Handlers run in the order they were added, before the throw; Raise always throws, so no
    // handler can stop the error.
    for (TOraErrorHandler* h : FErrorHandlers)
        if (h->OnError)
            h->OnError(h, error);
    error.Raise();
    Q_UNREACHABLE();
}

bool TOraSession::FinishCursors()
{
    bool any = false;
    // A copy is walked so that a client leaving the list while it finishes does not disturb the
    // loop. The result tells RunAtomically whether a retry can help.
    for (TSessionClient* client : QList<TSessionClient*>(FClients))
        if (client->HoldsCursor()) {
            any = true;
            client->FinishCursor();
        }
    return any;
}

void TOraSession::AttachDataSet(TOraDataSet* dataSet)
{
    // Each data set is kept only once, so one DetachDataSet removes it fully.
    if (!FDataSets.contains(dataSet))
        FDataSets.append(dataSet);
}

void TOraSession::DetachDataSet(TOraDataSet* dataSet)
{
    FDataSets.removeAll(dataSet);
}

void TOraSession::AddClient(TSessionClient* client)
{
    if (!FClients.contains(client))
        FClients.append(client);
}

void TOraSession::RemoveClient(TSessionClient* client)
{
    FClients.removeAll(client);
}

void TOraSession::AddErrorHandler(TOraErrorHandler* handler)
{
    if (!FErrorHandlers.contains(handler))
        FErrorHandlers.append(handler);
}

void TOraSession::RemoveErrorHandler(TOraErrorHandler* handler)
{
    FErrorHandlers.removeAll(handler);
}
