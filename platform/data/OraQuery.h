#pragma once
// Oracle data sets: a statement in Oracle SQL with parameters (":name") and
// macros ("&name"), run on a session (its own or the default one) through
// the session's dialect. Queries fetch their rows in batches of FetchRows as
// they are needed; other statements and PL/SQL blocks run with ExecSQL.
//
// LocalUpdate: posted changes stay in the fetched rows and never reach the
// database (the check marks of the grids live there). Without it, a posted
// change runs the statement of SQLInsert, SQLUpdate or SQLDelete, whose
// parameters are the fields (":NAME" the new value, ":OLD_NAME" the old one).
//
// FilterSQL: a search condition that is added to the WHERE clause of the
// query on its next open or refresh. It is meant for conditions our own
// grid-tools code builds (literals quoted with QuotedSqlString), never for
// text typed by a user: it must be a bare condition and is refused when it
// holds a ";", a comment, a parameter, a macro, unbalanced brackets or any
// word that would change the statement (SELECT, UNION, DELETE...).
#include <QSqlQuery>
#include <QStringList>

#include <memory>

#include "platform/data/DataSet.h"
#include "platform/data/Macros.h"
#include "platform/data/OraSession.h"
#include "platform/data/Params.h"

class TOraDataSet : public TDataSet, public TSessionClient {
    Q_OBJECT
    Q_PROPERTY(QStringList SQL READ SQL WRITE SetSQL)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool LocalUpdate READ LocalUpdate WRITE SetLocalUpdate)
    Q_PROPERTY(int FetchRows READ FetchRows WRITE SetFetchRows)
    Q_PROPERTY(bool FetchAll READ FetchAllOption WRITE SetFetchAllOption)
    Q_PROPERTY(QString FilterSQL READ FilterSQL WRITE SetFilterSQL)
public:
    explicit TOraDataSet(TComponent* AOwner = nullptr);
    ~TOraDataSet() override;

    TOraSession* Session() const { return FSession; }
    void SetSession(TOraSession* session);
    // The session the data set works on: its own, else the default one.
    TOraSession* UsedSession() const;

    // The statement, line by line. Setting it closes the data set and makes
    // the parameter and macro lists match the names in the text (keeping
    // those that stay).
    QStringList SQL() const { return FSQL; }
    void SetSQL(const QStringList& lines);
    QString SQLText() const { return FSQL.join(u'\n'); }
    void SetSQLText(const QString& text);

    TParams& Params() { return FParams; }
    const TParams& Params() const { return FParams; }
    void SetParams(const TParams& params) { FParams.Assign(params); }
    int ParamCount() const { return FParams.Count(); }
    TOraParam* ParamByName(const QString& name) const { return FParams.ParamByName(name); }
    TOraParam* FindParam(const QString& name) const { return FParams.FindParam(name); }

    TMacros& Macros() { return FMacros; }
    const TMacros& Macros() const { return FMacros; }
    int MacroCount() const { return FMacros.Count(); }
    TMacro* MacroByName(const QString& name) const { return FMacros.MacroByName(name); }
    TMacro* FindMacro(const QString& name) const { return FMacros.FindMacro(name); }

    // The SQL text with the macros substituted.
    QString FinalSQL() const;
    // FinalSQL with FilterSQL added: the statement that runs.
    QString StatementSQL() const;

    // The names of the data set's fields. Without fields (closed, and no
    // persistent ones) the database describes the columns of the statement,
    // as the platform's field definitions do: no row reaches the data set,
    // no event fires and the state stays as it is.
    QStringList GetFieldNames();

    QString FilterSQL() const { return FFilterSQL; }
    void SetFilterSQL(const QString& condition);

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    bool LocalUpdate() const { return FLocalUpdate; }
    void SetLocalUpdate(bool value) { FLocalUpdate = value; }
    int FetchRows() const { return FFetchRows; }
    void SetFetchRows(int rows) { FFetchRows = qMax(1, rows); }
    bool FetchAllOption() const { return FFetchAll; }
    void SetFetchAllOption(bool value) { FFetchAll = value; }
    QStringList SQLInsert() const { return FSQLInsert; }
    void SetSQLInsert(const QStringList& lines) { FSQLInsert = lines; }
    QStringList SQLUpdate() const { return FSQLUpdate; }
    void SetSQLUpdate(const QStringList& lines) { FSQLUpdate = lines; }
    QStringList SQLDelete() const { return FSQLDelete; }
    void SetSQLDelete(const QStringList& lines) { FSQLDelete = lines; }
    // The statement that reads one record again, kept with the data set's
    // description; records are re-read here by refreshing the data set.
    QStringList SQLRefresh() const { return FSQLRefresh; }
    void SetSQLRefresh(const QStringList& lines) { FSQLRefresh = lines; }

    // Checks the statement against the database without running it (a
    // query that names a missing table fails here).
    void Prepare();
    void UnPrepare();
    bool Prepared() const { return FPrepared; }
    // The statement returns rows (a SELECT); it is a PL/SQL block.
    bool IsQuery() const;
    bool IsPLSQL() const;

    // Runs the statement: DML and blocks inside the session's transaction
    // (output parameters receive their values); a query is opened.
    void ExecSQL();
    void Execute() { ExecSQL(); }
    int RowsAffected() const { return FRowsAffected; }

    bool CanModify() const override { return !FReadOnly; }

    // After each batch of rows fetched from the database.
    TDataSetNotifyEvent AfterFetch;

protected:
    void OpenCursor(QList<TColumnDef>& columns) override;
    bool FetchRow(TRowStore& store, const std::vector<TFieldType>& types) override;
    void CloseCursor() override;
    int FetchBatchSize() const override { return FFetchRows; }
    bool FetchAllOnOpen() const override { return FFetchAll; }
    void DoAfterFetch() override;
    void DataSetClosed() override { UpdateClientState(); }
    bool LocalUpdates() const override { return FLocalUpdate; }
    void ApplyInsert(const std::vector<QVariant>& values) override;
    void ApplyUpdate(const std::vector<QVariant>& oldValues, const std::vector<QVariant>& newValues) override;
    void ApplyDelete(const std::vector<QVariant>& values) override;
    void Notification(TComponent* component, TOperation operation) override;

    void SessionDisconnecting() override;
    bool HoldsCursor() const override { return FCursor != nullptr; }
    void FinishCursor() override { FetchAll(); }

    // The session to work on, connected; raises when there is none.
    TOraSession& WorkSession();
    // The statement text through the session's dialect.
    TTranslatedStatement Translate(TOraSession& session, const QString& oracleSql) const;
    // Runs a translated statement that is not a query.
    void RunStatement(TOraSession& session, const TTranslatedStatement& statement, TParams& params);
    // "<name>" or the class name, for error texts.
    QString Who() const;
    virtual void SQLChanged();

private:
    // The values of the statement's parameters, in the order of its binds.
    QVariantList BindValues(const TTranslatedStatement& statement, const TParams& params,
                            const TSqlDialect& dialect) const;
    void UpdateClientState();
    void ApplyChange(const QStringList& sql, const std::vector<QVariant>* oldValues,
                     const std::vector<QVariant>* newValues, const char* what);

    TOraSession* FSession = nullptr;
    TOraSession* FClientSession = nullptr; // where this data set holds statements
    QStringList FSQL;
    TParams FParams;
    TMacros FMacros;
    QString FFilterSQL;
    bool FReadOnly = false;
    bool FLocalUpdate = false;
    bool FFetchAll = false;
    int FFetchRows = 25;
    bool FPrepared = false;
    int FRowsAffected = -1;
    std::unique_ptr<TSqlCursor> FCursor;
    QStringList FSQLInsert, FSQLUpdate, FSQLDelete, FSQLRefresh;
};

class TOraQuery : public TOraDataSet {
    Q_OBJECT
public:
    explicit TOraQuery(TComponent* AOwner = nullptr);
};

class TSmartQuery : public TOraDataSet {
    Q_OBJECT
public:
    explicit TSmartQuery(TComponent* AOwner = nullptr);
};
