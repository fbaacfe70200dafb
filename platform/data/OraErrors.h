#pragma once
// Errors of the data-access layer. A data set's own errors (a missing field,
// a closed data set...) are EDatabaseError with the component's name in
// front, as "OraQuery1: Field 'X' not found"; what the database itself
// refuses arrives as EOraError with the database's text and error code.
#include <QList>
#include <QString>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Classes.h"

ZEL_EXCEPTION_CLASS(EDatabaseError, Exception)

// An error reported by the database. Message() is what the user reads (the
// operation and the database's text); DatabaseText() is the database's own
// text alone. ErrorCode() is the code of the database: an "ORA-nnnnn:" prefix
// of the text gives nnnnn, otherwise the driver's native code (SQLite's
// extended result code, for example 5 for a locked database, 1811 for an
// error raised by a trigger).
class EOraError : public EDatabaseError {
public:
    EOraError(const QString& message, int errorCode = 0, const QString& databaseText = QString());
    int ErrorCode() const { return FErrorCode; }
    const QString& DatabaseText() const { return FDatabaseText; }
    [[noreturn]] void Raise() const override { throw *this; }

private:
    int FErrorCode = 0;
    QString FDatabaseText;
};

// The database stayed locked by another connection for the whole busy
// timeout; nothing of the operation was written.
ZEL_EXCEPTION_CLASS(EDatabaseLocked, EOraError)

// The database ended the session's transaction on its own after an error
// (a full disk while writing or at commit): every change since the last
// commit is undone. The session follows it: the next write starts a new
// transaction.
ZEL_EXCEPTION_CLASS(ETransactionRolledBack, EOraError)

// The connection to the database server was lost (the server stopped, the
// connection was cut or ended by the server): what was not committed is gone
// on the server. The session no longer counts as connected; Connect (or
// Disconnect and Connect) opens a new connection.
ZEL_EXCEPTION_CLASS(EConnectionLost, EOraError)

// A statement uses an Oracle construct that the session's dialect cannot
// carry to its database (a CONNECT BY on SQLite, a "(+)" it cannot place...).
ZEL_EXCEPTION_CLASS(ESqlDialectError, EDatabaseError)

// A local filter expression that cannot be read.
class EFilterError : public EDatabaseError {
public:
    EFilterError(const QString& message, int position, const QString& token);
    int Position() const { return FPosition; } // 1-based
    const QString& Token() const { return FToken; }
    [[noreturn]] void Raise() const override { throw *this; }

private:
    int FPosition;
    QString FToken;
};

// Raises EDatabaseError; with a named component the text reads "Name: text".
[[noreturn]] void DatabaseError(const QString& message, const TComponent* component = nullptr);

class TOraSession;

// Told about every database error of its session before the error is raised
// (to log it, for example); it cannot swallow the error.
using TOraErrorEvent = TEvent<QObject*, const EOraError&>;

class TOraErrorHandler : public TNonVisualComponent {
    Q_OBJECT
public:
    explicit TOraErrorHandler(TComponent* AOwner = nullptr);
    ~TOraErrorHandler() override;

    TOraSession* Session() const { return FSession; }
    void SetSession(TOraSession* session);

    TOraErrorEvent OnError;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TOraSession* FSession = nullptr;
};
