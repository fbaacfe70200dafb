#pragma once
// The dialect seam: the one place where the database behind a session
// differs. The data sets, packages and the rest of the system speak Oracle
// SQL and call package procedures; a dialect carries that to the session's
// database through Qt's driver: it translates statements, types values,
// calls procedures, opens and ends transactions and turns the driver's errors
// into EOraError. Oracle's own driver needs no translation; SQLite (the
// embedded default) is carried by TSqliteDialect (SqliteDialect.h).
#include <QList>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

#include "platform/data/Fields.h"
#include "platform/data/OraErrors.h"
#include "platform/data/Params.h"
#include "platform/data/SqlLexer.h"

class QSqlDatabase;
class QSqlQuery;
class TOraSession;
class TRowStore;

// One argument of a procedure call in a block: a parameter or a literal.
struct TProcArg {
    bool IsParam = false;
    QString ParamName;
    QVariant Literal;
};

// One call of a block: "[:RESULT :=] NAME[(args)];".
struct TProcCall {
    QString Name;         // as written: S.PKG.PROC
    QString ResultParam;  // the parameter a function's result goes to, or empty
    QList<TProcArg> Args;
};

// A statement as the session's database takes it.
struct TTranslatedStatement {
    TStatementKind Kind = TStatementKind::Empty;
    QString Sql;          // the text to execute (queries and DML)
    QStringList Binds;    // parameter names in the order of their placeholders
    bool NamedBinds = false; // bind by ":name" instead of by position
    QList<TProcCall> Calls;  // a block: its procedure calls in order
};

// A connection's transaction as the database reports it: none open, open
// and only read so far, or holding writes (and the write lock).
enum class TTransactionState { Unknown, None, Reading, Writing };

// A column of a result, as the layer types it.
struct TColumnDesc {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    bool SizeFromData = false;
};

// A parameter of a stored procedure, as the database describes it.
struct TProcParamDesc {
    QString Name;
    TParamType ParamType = ptUnknown;
    TFieldType DataType = ftUnknown;
};

// An executed query whose rows are read one after the other. It holds a
// statement on the session's connection: free it before the session
// disconnects.
class TSqlCursor {
public:
    virtual ~TSqlCursor();
    // The columns of the result, as the dialect describes them.
    const QList<TColumnDesc>& Columns() const { return FColumns; }
    // Appends the next row to store (one value per store column), each value
    // as the dialect's FromDatabase reads it for types[column]; false at the
    // end, or when reading failed (Error says why).
    virtual bool FetchInto(TRowStore& store, const std::vector<TFieldType>& types) = 0;
    // Why the last FetchInto gave no row; no error at the end of the rows.
    const QSqlError& Error() const { return FError; }

protected:
    QList<TColumnDesc> FColumns;
    QSqlError FError;
};

class TSqlDialect {
public:
    virtual ~TSqlDialect();
    virtual QString Name() const = 0;

    // Before the connection opens: connection options, checks of the server.
    virtual void BeforeOpen(TOraSession& session, QSqlDatabase& db) const;
    // After it opened: session settings, attached schemas...
    virtual void AfterOpen(TOraSession& session) const;

    // Translates one Oracle statement (macros already substituted). Raises
    // ESqlDialectError for a construct the dialect cannot carry.
    virtual TTranslatedStatement Translate(const QString& oracleSql) const = 0;

    // Runs a query: prepares it, binds values (one per entry of
    // statement.Binds) and executes it. Raises EOraError naming the
    // operation. This one goes through a QSqlQuery of the session's
    // connection.
    virtual std::unique_ptr<TSqlCursor> OpenCursor(TOraSession& session, const TTranslatedStatement& statement,
                                                   const QVariantList& values, const QString& operation) const;
    // Runs a statement that returns no rows (DML) with its values; gives the
    // number of rows it changed (-1 when unknown). Raises EOraError naming
    // the operation. This one goes through a QSqlQuery of the connection.
    virtual int ExecuteStatement(TOraSession& session, const TTranslatedStatement& statement,
                                 const QVariantList& values, const QString& operation) const;
    // Checks a query or DML statement against the database without running it.
    virtual void PrepareStatement(TOraSession& session, const TTranslatedStatement& statement,
                                  const QString& operation) const;
    // The columns of an executed query.
    virtual QList<TColumnDesc> DescribeColumns(const QSqlQuery& query) const;
    // A value for the database, and a value from it, for a field type.
    virtual QVariant ToDatabase(const QVariant& value, TFieldType type) const;
    virtual QVariant FromDatabase(const QVariant& value, TFieldType type) const;

    // Transactions: Commit and Rollback end one. BeginTransaction opens one
    // that may write at once (on SQLite it takes the write lock of every
    // file).
    virtual void BeginTransaction(TOraSession& session, const QString& operation) const = 0;
    // Opens a transaction that takes locks only as its statements need them,
    // so that a call which only reads holds nothing once it is ended; false
    // when the database has no such transaction (the session then uses
    // BeginTransaction).
    virtual bool BeginDeferredTransaction(TOraSession& session, const QString& operation) const;
    // The connection's transaction as the database itself sees it: after an
    // error it may have ended it on its own. Unknown when it cannot tell.
    virtual TTransactionState TransactionState(const TOraSession& session) const;
    virtual void Commit(TOraSession& session) const = 0;
    virtual void Rollback(TOraSession& session) const = 0;
    // Savepoints around one statement or call, so that a failure leaves
    // nothing of it behind.
    virtual void Savepoint(TOraSession& session, const QString& name) const;
    virtual void ReleaseSavepoint(TOraSession& session, const QString& name) const;
    virtual void RollbackToSavepoint(TOraSession& session, const QString& name) const;

    // Executes a PL/SQL block of procedure calls; output values go to params.
    virtual void ExecuteBlock(TOraSession& session, const TTranslatedStatement& block, TParams& params,
                              const QString& operation) const = 0;
    // Calls a package procedure with positional input arguments; returns a
    // function's result (invalid for a procedure).
    virtual QVariant CallProcedure(TOraSession& session, const QString& name, const QVariantList& args,
                                   const QString& operation) const = 0;
    // The parameters of a stored procedure, in declaration order.
    virtual QList<TProcParamDesc> DescribeProcedure(TOraSession& session, const QString& name) const = 0;

    // The session's Server as it may be shown (in errors, logs): without a
    // password the connection settings may hold.
    virtual QString ServerText(const QString& server) const { return server; }

    // The driver's error as our exception: "<operation>: <database text>".
    virtual std::unique_ptr<EOraError> MakeError(const QSqlError& error, const QString& operation,
                                                 const TOraSession& session) const;
};

// The dialect for a Qt driver name ("QSQLITE", "QPSQL", "QOCI"); raises EDatabaseError
// for a driver the layer does not carry yet.
std::unique_ptr<TSqlDialect> CreateSqlDialect(const QString& driverName);

// The Oracle dialect: statements go as written, parameters by name.
class TOracleDialect : public TSqlDialect {
public:
    QString Name() const override { return QStringLiteral("Oracle"); }
    void BeforeOpen(TOraSession& session, QSqlDatabase& db) const override;
    TTranslatedStatement Translate(const QString& oracleSql) const override;
    void BeginTransaction(TOraSession& session, const QString& operation) const override;
    void Commit(TOraSession& session) const override;
    void Rollback(TOraSession& session) const override;
    void ReleaseSavepoint(TOraSession&, const QString&) const override { }
    void ExecuteBlock(TOraSession& session, const TTranslatedStatement& block, TParams& params,
                      const QString& operation) const override;
    QVariant CallProcedure(TOraSession& session, const QString& name, const QVariantList& args,
                           const QString& operation) const override;
    QList<TProcParamDesc> DescribeProcedure(TOraSession& session, const QString& name) const override;
};

// Parses a block "begin [:R :=] NAME[(args)]; ... end;" into calls. Raises
// ESqlDialectError for any other block form. Shared by the dialects that
// carry blocks call by call.
QList<TProcCall> ParseCallBlock(const QString& block, const QString& dialectName);

// "ESqlDialectError: The <dialect> dialect cannot carry <what> (position n)".
[[noreturn]] void UnsupportedConstruct(const QString& dialectName, const QString& what, int position);
