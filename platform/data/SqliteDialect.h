#pragma once
// The SQLite dialect: carries the Oracle SQL of the system to an embedded
// SQLite database.
//
// Files and schemas. The session's Server is the path of the main database
// file (it must exist). On connect every other "*.sqlite" file of the same
// folder is attached under its name without the extension: the schema
// "krz_for53xx" is the file "krz_for53xx.sqlite", so "krz_for53xx.V_X" names
// a view of that file. Names are matched without regard to case, as in
// Oracle. Every file is put into write-ahead logging, so that several
// processes can use one database; a lock held by another connection is
// waited for BusyTimeout milliseconds, then reported as EDatabaseLocked.
//
// Statements. DECODE(x, a, b, ..., default) becomes CASE WHEN x IS a THEN b
// ... ELSE default END (IS compares nulls as Oracle's DECODE does), NVL
// becomes IFNULL, SYSDATE the local date and time, FROM DUAL disappears, the
// "(+)" outer join of a WHERE clause becomes a LEFT JOIN ... ON, and an
// UPDATE or DELETE with a table alias gets the AS that SQLite needs.
// Oracle constructs without an equivalent here (CONNECT BY, MERGE, ROWNUM,
// sequences, TO_DATE...) raise ESqlDialectError naming the construct, and
// so do brackets nested more than 256 deep and a DECODE nested in the first
// argument of another so often that CASE, which repeats that argument for
// every search value, would multiply the text beyond bounds.
//
// Values. Date-times are stored as text "yyyy-mm-dd hh:mm:ss" (with
// ".zzz" when there are milliseconds), the form of SQLite's datetime();
// columns declared DATE, DATETIME or TIMESTAMP are read back as date-times.
// Booleans are 1 and 0. Column names come back in upper case, as Oracle
// gives them.
//
// Procedures. SQLite has no stored procedures; a package procedure
// S.PKG.PROC is the view S.zel_call_PKG_PROC whose columns are the
// procedure's parameters in declaration order (a function's result is the
// first column, RESULT). A procedure that writes has its body in an
// INSTEAD OF INSERT trigger of that view in the schema's file; the body
// writes OUT values into S.zel_call_out(name, value), an empty view there,
// and reports errors with RAISE(ABORT, 'message'). On connect the dialect
// gives the connection its own TEMP table zel_call_out and, per schema, a
// TEMP trigger that copies what the bodies write to S.zel_call_out into it,
// so OUT values are never shared between connections (a trigger of a file
// can write only its own file, hence the view in between). A call is
//   DELETE FROM temp.zel_call_out;
//   INSERT INTO S.zel_call_PKG_PROC(<input parameters>) VALUES(<values>);
//   SELECT name, value FROM temp.zel_call_out   -> output parameters by name
// A procedure that only reads is a view without a trigger: its row holds
// the OUT values (and RESULT), it takes no input and is called with a
// SELECT, so it locks nothing (an INSERT into a view of a file takes that
// file's write lock, whatever the trigger does). Older files that keep
// zel_call_out as a table still work: their OUT values are copied as well.
// A two-part name A.B is the procedure B of schema A when A is an attached
// schema, else the procedure B of package A in the main file.
//
// Transactions. A statement or call with no transaction open runs in a
// DEFERRED transaction, which takes a file's write lock only when the file
// is written; afterwards SQLite is asked whether any file was written
// (sqlite3_txn_state): if one was, that is the session's transaction,
// otherwise it is ended at once. Inside the session's transaction a call
// runs in a savepoint, so a failing call leaves nothing behind.
// StartTransaction opens one with BEGIN IMMEDIATE, which locks every file.
// After any error the session asks SQLite whether the transaction is still
// open (sqlite3_get_autocommit): a full disk makes SQLite roll it back.
//
// A folder that cannot be written is opened for reading only; a write then
// fails with the message that changes cannot be saved. A locked database is
// reported with the file another connection keeps locked.
#include "platform/data/SqlDialect.h"

class TSqliteDialect : public TSqlDialect {
public:
    QString Name() const override { return QStringLiteral("SQLite"); }
    void BeforeOpen(TOraSession& session, QSqlDatabase& db) const override;
    void AfterOpen(TOraSession& session) const override;
    TTranslatedStatement Translate(const QString& oracleSql) const override;
    // Steps the statement with SQLite's C API straight into the row store
    // (SqliteCursor.h); Qt's cursor when that API cannot be found.
    std::unique_ptr<TSqlCursor> OpenCursor(TOraSession& session, const TTranslatedStatement& statement,
                                           const QVariantList& values, const QString& operation) const override;
    QList<TColumnDesc> DescribeColumns(const QSqlQuery& query) const override;
    QVariant ToDatabase(const QVariant& value, TFieldType type) const override;
    QVariant FromDatabase(const QVariant& value, TFieldType type) const override;
    void BeginTransaction(TOraSession& session, const QString& operation) const override;
    bool BeginDeferredTransaction(TOraSession& session, const QString& operation) const override;
    TTransactionState TransactionState(const TOraSession& session) const override;
    void Commit(TOraSession& session) const override;
    void Rollback(TOraSession& session) const override;
    void ExecuteBlock(TOraSession& session, const TTranslatedStatement& block, TParams& params,
                      const QString& operation) const override;
    QVariant CallProcedure(TOraSession& session, const QString& name, const QVariantList& args,
                           const QString& operation) const override;
    QList<TProcParamDesc> DescribeProcedure(TOraSession& session, const QString& name) const override;
    std::unique_ptr<EOraError> MakeError(const QSqlError& error, const QString& operation,
                                         const TOraSession& session) const override;

    // The field type of a declared column type ("VARCHAR2(40)" gives ftString
    // with size 40; "" gives ftUnknown).
    static TFieldType FieldTypeOfDeclaration(const QString& declaration, int* size = nullptr);
    // The text a date-time is stored as.
    static QString DateTimeText(const QDateTime& value);
    // Reads a stored date-time text (UTF-8) of the forms the dialect writes
    // ("yyyy-MM-dd[ HH:mm[:ss[.zzz]]]", "T" also before seconds) into the
    // value FromDatabase and the row store would make of it, without
    // QDateTime; false for any other text.
    static bool ParseDateTimeText(const char* text, qsizetype size, TDateTime& value);
    // Oracle's column names: upper case, a repeated name numbered.
    static void NameColumns(QList<TColumnDesc>& columns);

private:
    struct TProcTarget {
        QString Schema;
        QString View;
        QStringList Columns;
        QStringList Types;
        bool IsFunction = false;
        bool HasBody = false; // false: a view that only reads
    };
    void CreateCallOut(TOraSession& session, const QString& operation) const;
    TProcTarget ResolveProcedure(TOraSession& session, const QString& name, const QString& operation) const;
    TProcTarget ResolveCall(TOraSession& session, const TProcCall& call, const QString& operation) const;
    QHash<QString, QVariant> RunCall(TOraSession& session, const TProcTarget& target, const QStringList& columns,
                                     const QVariantList& values, const QString& operation) const;
    void ExecuteCall(TOraSession& session, const TProcCall& call, const TProcTarget& target, TParams& params,
                     const QString& operation) const;
};
