/*
 * Runs a data set's Oracle-style statement on a session through that session's dialect. The SQL
 * text has its macros expanded and FilterSQL added, the dialect translates it, and then it either
 * opens as a cursor that the base data set fetches row by row, or runs inside the session's
 * transaction. While it holds a cursor, is prepared or is open, the data set is registered as a
 * session client, so a disconnect closes it first. Posted changes run the SQLInsert, SQLUpdate or
 * SQLDelete text, whose parameters are filled from the row's values.
 */
#include "platform/data/OraQuery.h"

#include <QSqlError>
#include <QSqlRecord>

#include "platform/data/SqlLexer.h"

TOraDataSet::TOraDataSet(TComponent* AOwner)
    : TDataSet(AOwner)
    , FParams(this)
    , FMacros(this)
{
    // The expanded text differs from what was prepared, so any macro change drops the prepared
    // state.
    FMacros.OnChange = [this] { FPrepared = false; };
}

TOraDataSet::~TOraDataSet()
{
    // Close here, while the cursor's class is still whole; no events.
    FCursor.reset();
    // Both lists are left, so neither session keeps a pointer to this destroyed object.
    if (FClientSession)
        FClientSession->RemoveClient(this);
    if (FSession)
        FSession->DetachDataSet(this);
}

void TOraDataSet::SetSession(TOraSession* session)
{
    if (session == FSession)
        return;
    // Closed and unprepared first, so the old session gets back its cursor and client entry before
    // the switch.
    Close();
    UnPrepare();
    if (FSession) {
        FSession->DetachDataSet(this);
        RemoveFreeNotification(FSession);
    }
    FSession = session;
    if (session) {
        session->AttachDataSet(this);
        FreeNotification(session);
    }
}

TOraSession* TOraDataSet::UsedSession() const
{
    return FSession ? FSession : DefaultSession();
}

void TOraDataSet::Notification(TComponent* component, TOperation operation)
{
    TDataSet::Notification(component, operation);
    if (operation == opRemove && component == FSession)
        FSession = nullptr;
}

QString TOraDataSet::Who() const
{
    return Name().isEmpty() ? ClassName() : Name();
}

void TOraDataSet::SetSQL(const QStringList& lines)
{
    // Setting the same text leaves an open data set open.
    if (lines == FSQL)
        return;
    Close();
    UnPrepare();
    FSQL = lines;
    SQLChanged();
}

void TOraDataSet::SetSQLText(const QString& text)
{
    // SQLText joins with the same character, so SQLText() after SetSQLText(t) gives t back.
    SetSQL(text.split(u'\n'));
}

void TOraDataSet::SQLChanged()
{
    const QString text = SQLText();
    try {
        FParams.Rebuild(SqlParamNames(text));
        FMacros.Rebuild(SqlMacroNames(text));
    } catch (const EDatabaseError&) {
        // An unterminated quote: the lists stay; opening names the fault.
    }
    // Cleared even when the names could not be read, so the next Prepare or open uses the new
    // text.
    FPrepared = false;
}

QString TOraDataSet::FinalSQL() const
{
    return FMacros.Expand(SQLText());
}

QString TOraDataSet::StatementSQL() const
{
    const QString final = FinalSQL();
    // A blank FilterSQL leaves FinalSQL as it is. The label names the source in error texts, e.g.
    // "OraQuery1.FilterSQL".
    if (FFilterSQL.trimmed().isEmpty())
        return final;
    return AddSqlCondition(final, FFilterSQL, Who() + QStringLiteral(".FilterSQL"));
}

void TOraDataSet::SetFilterSQL(const QString& condition)
{
    // The check runs when the condition is set, so a refused condition raises here and the old one
    // stays.
    if (!condition.trimmed().isEmpty())
        CheckSqlCondition(condition, Who() + QStringLiteral(".FilterSQL"));
    FFilterSQL = condition;
    FPrepared = false;
}

bool TOraDataSet::IsQuery() const
{
    return SqlStatementKind(FinalSQL()) == TStatementKind::Select;
}

bool TOraDataSet::IsPLSQL() const
{
    return SqlStatementKind(FinalSQL()) == TStatementKind::Block;
}

TOraSession& TOraDataSet::WorkSession()
{
    TOraSession* session = UsedSession();
    if (!session)
        DatabaseError(QStringLiteral("No session is assigned and there is no default session"), this);
    session->EnsureConnected();
    return *session;
}

TTranslatedStatement TOraDataSet::Translate(TOraSession& session, const QString& oracleSql) const
{
    try {
        return session.Dialect().Translate(oracleSql);
    } catch (ESqlDialectError& e) {
        e.SetMessage(Who() + QStringLiteral(": ") + e.Message());
        throw;
    }
}

void TOraDataSet::UpdateClientState()
{
    // Open, prepared or fetching, the data set must hear of a disconnect.
    TOraSession* holder = (FCursor || FPrepared || Active()) ? UsedSession() : nullptr;
    // Without a change nothing moves; otherwise the registration goes from the old holder to the
    // new one, e.g. closing and unpreparing an open data set takes it off the session.
    if (holder == FClientSession)
        return;
    if (FClientSession)
        FClientSession->RemoveClient(this);
    FClientSession = holder;
    if (holder)
        holder->AddClient(this);
}

void TOraDataSet::Prepare()
{
    TOraSession& session = WorkSession();
    const TTranslatedStatement st = Translate(session, StatementSQL());
    // Only SELECT and DML go to the database for checking; a PL/SQL block is still marked prepared
    // without that step.
    if (st.Kind == TStatementKind::Select || st.Kind == TStatementKind::Dml)
        session.Dialect().PrepareStatement(session, st, Who());
    FPrepared = true;
    UpdateClientState();
}

void TOraDataSet::UnPrepare()
{
    FPrepared = false;
    UpdateClientState();
}

QVariantList TOraDataSet::BindValues(const TTranslatedStatement& statement, const TParams& params,
                                     const TSqlDialect& dialect) const
{
    QVariantList values;
    values.reserve(statement.Binds.size());
    // One value per bind of the translated statement, in bind order, so a parameter named twice
    // gives two values. Each goes through the dialect's type mapping.
    for (const QString& name : statement.Binds) {
        const TOraParam* p = params.ParamByName(name);
        values.append(dialect.ToDatabase(p->Value(), p->DataType()));
    }
    return values;
}

QStringList TOraDataSet::GetFieldNames()
{
    // Open or persistent fields answer without touching the database.
    if (FieldCount() > 0)
        return FieldNames();
    TOraSession& session = WorkSession();
    const TTranslatedStatement st = Translate(session, StatementSQL());
    if (st.Kind != TStatementKind::Select)
        return {};
    // The cursor is local and closes at the end of this scope; FCursor is not touched, so the data
    // set's state stays as it was.
    const std::unique_ptr<TSqlCursor> cursor
        = session.Dialect().OpenCursor(session, st, BindValues(st, FParams, session.Dialect()), Who());
    QStringList names;
    for (const TColumnDesc& c : cursor->Columns())
        names.append(c.Name);
    return names;
}

void TOraDataSet::OpenCursor(QList<TColumnDef>& columns)
{
    TOraSession& session = WorkSession();
    const TTranslatedStatement st = Translate(session, StatementSQL());
    if (st.Kind != TStatementKind::Select)
        DatabaseError(QStringLiteral("The statement does not return rows (run it with ExecSQL)"), this);
    const QVariantList values = BindValues(st, FParams, session.Dialect());
    FCursor = session.Dialect().OpenCursor(session, st, values, Who());
    columns.clear();
    for (const TColumnDesc& c : FCursor->Columns())
        columns.append(TColumnDef { c.Name, c.DataType, c.Size, c.SizeFromData });
    // FCursor is set now, so the data set registers as a client of the session.
    UpdateClientState();
}

bool TOraDataSet::FetchRow(TRowStore& store, const std::vector<TFieldType>& types)
{
    if (!FCursor)
        return false;
    // The row store takes the dialect's values as they are (and widens a
    // column rather than lose a value that does not fit its type).
    if (FCursor->FetchInto(store, types))
        return true;
    // FetchInto returning false means either the end of the rows or an error. An error goes
    // through the session, so its handlers hear of it and a lost connection is recorded.
    if (FCursor->Error().type() != QSqlError::NoError) {
        const QSqlError error = FCursor->Error();
        UsedSession()->RaiseError(error, Who());
    }
    return false;
}

void TOraDataSet::CloseCursor()
{
    FCursor.reset();
    UpdateClientState();
}

void TOraDataSet::DoAfterFetch()
{
    if (AfterFetch)
        AfterFetch(this);
}

void TOraDataSet::SessionDisconnecting()
{
    // Called by the session before it closes its connection: the data set gives up its cursor and
    // prepared state and leaves the client list.
    Close();
    UnPrepare();
    if (FClientSession) {
        FClientSession->RemoveClient(this);
        FClientSession = nullptr;
    }
}

void TOraDataSet::RunStatement(TOraSession& session, const TTranslatedStatement& st, TParams& params)
{
    // The dialect binds a block's parameters itself, so output parameters get their values back.
    // DML runs through RunAtomically, so a failing statement undoes only its own changes.
    if (st.Kind == TStatementKind::Block) {
        session.Dialect().ExecuteBlock(session, st, params, Who());
        return;
    }
    const QVariantList values = BindValues(st, params, session.Dialect());
    session.RunAtomically(Who(), [&] { FRowsAffected = session.Dialect().ExecuteStatement(session, st, values, Who()); });
}

void TOraDataSet::ExecSQL()
{
    TOraSession& session = WorkSession();
    const TTranslatedStatement st = Translate(session, StatementSQL());
    // Stays -1 for a query and when the statement fails.
    FRowsAffected = -1;
    switch (st.Kind) {
    case TStatementKind::Empty:
        DatabaseError(QStringLiteral("The SQL statement is empty"), this);
    case TStatementKind::Select:
        // A SELECT run with ExecSQL reopens the data set, so its rows are read again.
        Close();
        Open();
        return;
    case TStatementKind::Dml:
    case TStatementKind::Block:
        RunStatement(session, st, FParams);
        return;
    }
}

void TOraDataSet::ApplyChange(const QStringList& sql, const std::vector<QVariant>* oldValues,
                              const std::vector<QVariant>* newValues, const char* what)
{
    // The data set's macros apply to the change statements too.
    const QString text = FMacros.Expand(sql.join(u'\n'));
    if (text.trimmed().isEmpty())
        DatabaseError(QStringLiteral("There is no %1 statement to post the change "
                                     "(set LocalUpdate to keep changes in the data set)")
                          .arg(QLatin1String(what)),
                      this);
    TParams params(this);
    for (const QString& name : SqlParamNames(text)) {
        // ":OLD_NAME" reads field NAME from the old values: ":OLD_ID" takes the ID field's entry
        // in oldValues.
        const bool old = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
        const QString fieldName = old ? name.mid(4) : name;
        const TField* field = FieldByName(fieldName);
        const std::vector<QVariant>* source = old ? oldValues : newValues;
        // When one vector is missing (an insert has no old values, a delete no new ones), both
        // kinds of name read the one that is given: in SQLDelete ":ID" reads the deleted row's ID.
        if (!source)
            source = old ? newValues : oldValues;
        // Each parameter takes the type of its field, so the dialect converts the value as that
        // field's type.
        TOraParam* p = params.Add(name, field->DataType(), ptInput);
        p->SetValue(source ? (*source)[size_t(field->Index())] : QVariant());
    }
    TOraSession& session = WorkSession();
    // Translated and run like ExecSQL's DML, inside the session's transaction.
    RunStatement(session, Translate(session, text), params);
}

void TOraDataSet::ApplyInsert(const std::vector<QVariant>& values)
{
    ApplyChange(FSQLInsert, nullptr, &values, "SQLInsert");
}

void TOraDataSet::ApplyUpdate(const std::vector<QVariant>& oldValues, const std::vector<QVariant>& newValues)
{
    ApplyChange(FSQLUpdate, &oldValues, &newValues, "SQLUpdate");
}

void TOraDataSet::ApplyDelete(const std::vector<QVariant>& values)
{
    ApplyChange(FSQLDelete, &values, nullptr, "SQLDelete");
}

TOraQuery::TOraQuery(TComponent* AOwner)
    : TOraDataSet(AOwner)
{
}

TSmartQuery::TSmartQuery(TComponent* AOwner)
    : TOraDataSet(AOwner)
{
}
