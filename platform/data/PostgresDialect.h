#pragma once
// The PostgreSQL dialect: carries the Oracle SQL of the system to a
// PostgreSQL server (Qt driver "QPSQL").
//
// Connection. The session's Server holds libpq's connection settings,
// "postgresql://user@host:port/database" or "host=... port=... dbname=...
// user=..."; the session's Username and Password, when set, take the place
// of the user and password there (the password stays in memory and goes to
// the driver only). Without one libpq looks in its password file (~/.pgpass,
// PGPASSFILE), as every PostgreSQL client does. The schemas are the
// server's: "krz_for53xx.V_BQ_SESSION" is the view v_bq_session of schema
// krz_for53xx (unquoted names fold to lower case, Oracle's upper-case names
// find them). A lock held by another connection is waited for BusyTimeout
// milliseconds (lock_timeout), then reported as EDatabaseLocked.
//
// Statements. DECODE(x, a, b, ..., default) becomes CASE WHEN x IS NOT
// DISTINCT FROM a THEN b ... END, NVL becomes COALESCE, SYSDATE
// LOCALTIMESTAMP(0) (Oracle's DATE has seconds, no fractions), FROM DUAL
// disappears, the "(+)" outer join becomes LEFT JOIN ... ON (the other
// tables joined by CROSS JOIN, since JOIN binds tighter than a comma here),
// and parameters ":NAME" become $1, $2... Constructs without an equivalent
// are refused as on SQLite (OracleRewrite.h), naming "PostgreSQL".
//
// Procedures. PostgreSQL has no packages: S.PKG.PROC is the routine
// S.pkg__proc. A PROCEDURE is called with CALL, its OUT parameters passed
// as NULL, and they come back as the CALL's row, going to the block's
// parameters in their places; a FUNCTION (a block's ":R := S.PKG.F(...)")
// is called with SELECT. The parameters come from pg_proc, in declaration
// order, with their directions and types. A refusal of a package (RAISE
// EXCEPTION, SQLSTATE P0001) reads as the package's own text.
//
// Fetching. Queries are read row by row as the data set pulls them
// (PgConnection.h); another statement on the session first lets the pending
// cursors give their rows, so nothing is lost or read out of turn.
//
// Transactions. The server runs each statement in a transaction of its own
// unless one is open: a statement or call with none open runs in BEGIN ...
// and the server tells whether it wrote anything
// (pg_current_xact_id_if_assigned()): then that is the session's
// transaction, otherwise it is committed at once, so a call that only reads
// leaves no transaction open. Inside the session's transaction every write
// runs in a savepoint.
//
// Errors. A lost connection (the server stopped, the backend ended: SQLSTATE
// class 08, 57P01 to 57P03, or libpq's connection broken) is
// EConnectionLost and leaves the session not connected; a statement timeout
// (57014), a lock timeout (55P03) and a failed serialisation (40001, 40P01)
// get messages of their own.
#include "platform/data/SqlDialect.h"

class TPostgresDialect : public TSqlDialect {
public:
    QString Name() const override { return QStringLiteral("PostgreSQL"); }
    void BeforeOpen(TOraSession& session, QSqlDatabase& db) const override;
    void AfterOpen(TOraSession& session) const override;
    TTranslatedStatement Translate(const QString& oracleSql) const override;
    std::unique_ptr<TSqlCursor> OpenCursor(TOraSession& session, const TTranslatedStatement& statement,
                                           const QVariantList& values, const QString& operation) const override;
    int ExecuteStatement(TOraSession& session, const TTranslatedStatement& statement, const QVariantList& values,
                         const QString& operation) const override;
    void PrepareStatement(TOraSession& session, const TTranslatedStatement& statement,
                          const QString& operation) const override;
    QVariant ToDatabase(const QVariant& value, TFieldType type) const override;
    void BeginTransaction(TOraSession& session, const QString& operation) const override;
    bool BeginDeferredTransaction(TOraSession& session, const QString& operation) const override;
    TTransactionState TransactionState(const TOraSession& session) const override;
    void Commit(TOraSession& session) const override;
    void Rollback(TOraSession& session) const override;
    void Savepoint(TOraSession& session, const QString& name) const override;
    void ReleaseSavepoint(TOraSession& session, const QString& name) const override;
    void RollbackToSavepoint(TOraSession& session, const QString& name) const override;
    void ExecuteBlock(TOraSession& session, const TTranslatedStatement& block, TParams& params,
                      const QString& operation) const override;
    QVariant CallProcedure(TOraSession& session, const QString& name, const QVariantList& args,
                           const QString& operation) const override;
    QList<TProcParamDesc> DescribeProcedure(TOraSession& session, const QString& name) const override;
    QString ServerText(const QString& server) const override;
    std::unique_ptr<EOraError> MakeError(const QSqlError& error, const QString& operation,
                                         const TOraSession& session) const override;

private:
    struct TRoutine {
        QString Schema;       // as the server names it
        QString Name;         // s.pkg__proc, quoted for SQL
        bool IsFunction = false;
        QStringList ArgNames; // declared, upper case
        QList<TParamType> ArgModes;
        QList<TFieldType> ArgTypes;
        TFieldType ResultType = ftUnknown;
    };
    TRoutine ResolveRoutine(TOraSession& session, const QString& name, const QString& operation) const;
    // Runs a routine with one value per declared argument (invalid where
    // nothing is passed); gives the row of OUT values by upper-case name, a
    // function's result as RESULT.
    QHash<QString, QVariant> RunRoutine(TOraSession& session, const TRoutine& routine, const QVariantList& args,
                                        int given, const QString& operation) const;
};
