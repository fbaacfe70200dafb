/*
 * Implements the PostgreSQL dialect of the data layer: it turns libpq connection settings into
 * QSqlDatabase settings, translates Oracle SQL with PostgreSQL rewrite rules, and runs statements,
 * transactions and savepoints through the libpq helpers. It also serves Oracle-style procedure
 * calls from server routines and maps SQLSTATEs to the layer's exceptions. BeforeOpen fills the
 * database object before the driver opens it, and AfterOpen sends its settings over the open
 * connection. Procedure calls first find a pg_proc row (ResolveRoutine), then build a SELECT or
 * CALL (RunRoutine) and copy the named outputs back into parameters.
 */
#include "platform/data/PostgresDialect.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>

#include "platform/data/OraSession.h"
#include "platform/data/OracleRewrite.h"
#include "platform/data/PgConnection.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Doubles any embedded double quote and wraps the name in quotes, so my"sp becomes "my""sp". The
// name's case is kept, so SAVEPOINT and RELEASE of the same name always match.
QString QuoteIdent(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

// Quotes a value for the driver's connect options: a'b\c becomes 'a\'b\\c'. Backslashes are
// doubled before quotes are escaped; the other way round, the backslash added in front of each
// quote would be doubled too.
QString ConnectValue(const QString& value)
{
    QString quoted = value;
    quoted.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'"));
    return u'\'' + quoted + u'\'';
}

// Reads one pg_proc.proargmodes letter. 'o' (OUT) and 't' (a TABLE result column) are both
// outputs, 'b' is INOUT, and anything else, such as 'i', is an input.
TParamType ModeOf(QChar mode)
{
    switch (mode.unicode()) {
    case 'o':
    case 't':
        return ptOutput;
    case 'b':
        return ptInputOutput;
    default:
        return ptInput;
    }
}

// A SQL null gives a null QString, so a caller can tell it apart from an empty text.
QString Field(const PGresult* result, int row, int column)
{
    return PQgetisnull(result, row, column) ? QString() : QString::fromUtf8(PQgetvalue(result, row, column));
}

} // namespace

// ---------------------------------------------------------------------------
// Connection
// ---------------------------------------------------------------------------

void TPostgresDialect::BeforeOpen(TOraSession& session, QSqlDatabase& db) const
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(session.Server().toUtf8().constData(), &error);
    if (!options) {
        const QString why = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("out of memory");
        // The libpq error text is freed before raising, because the message has already been
        // copied into a QString.
        PQfreemem(error);
        session.RaiseOraError(EOraError(QStringLiteral("The PostgreSQL connection settings \"%1\" cannot be read: %2")
                                            .arg(ServerText(session.Server()), why)));
    }
    QString user, password;
    QStringList extra;
    // libpq returns every known option, ending with a null keyword; options the settings leave
    // unset have a null val and are skipped.
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        // host, port, dbname, user and password go to their QSqlDatabase fields. Every other
        // option, such as sslmode=require, is passed as sslmode='require' among the ';'-joined
        // connect options.
        const QLatin1String key(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        if (key == QLatin1String("host"))
            db.setHostName(value);
        else if (key == QLatin1String("port"))
            db.setPort(value.toInt());
        else if (key == QLatin1String("dbname"))
            db.setDatabaseName(value);
        else if (key == QLatin1String("user"))
            user = value;
        else if (key == QLatin1String("password"))
            password = value;
        else
            extra.append(QString(key) + u'=' + ConnectValue(value));
    }
    // Each value is copied into a QString before the array is freed.
    PQconninfoFree(options);
    // The session's own user and password win over the settings'; without
    // a password libpq reads its password file.
    db.setUserName(session.Username().isEmpty() ? user : session.Username());
    db.setPassword(session.Password().isEmpty() ? password : session.Password());
    db.setConnectOptions(extra.join(u';'));
}

void TPostgresDialect::AfterOpen(TOraSession& session) const
{
    // The operation text names the server with its password masked by ServerText.
    const QString connecting = QStringLiteral("Connecting to %1").arg(ServerText(session.Server()));
    // The forms the values are read in, whatever the server's defaults, and
    // Oracle's wait for a lock that another connection holds.
    PgExec(session, QStringLiteral("SET DateStyle = 'ISO, YMD'"), {}, connecting);
    PgExec(session, QStringLiteral("SET client_encoding = 'UTF8'"), {}, connecting);
    // set_config is used because SET cannot take a parameter, and this value is sent as $1. The
    // text has no unit, so the server reads BusyTimeout as milliseconds. false makes the setting
    // last for the session and not end with the transaction.
    PgExec(session, QStringLiteral("SELECT set_config('lock_timeout', $1, false)"),
           { QString::number(session.BusyTimeout()) }, connecting);
}

QString TPostgresDialect::ServerText(const QString& server) const
{
    static const QRegularExpression keyword(QStringLiteral("(password\\s*=\\s*)('(?:[^'\\\\]|\\\\.)*'|\\S+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression uri(QStringLiteral("^(postgres(?:ql)?://[^:@/]*:)[^@/]*@"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString text = server;
    text.replace(keyword, QStringLiteral("\\1***"));
    text.replace(uri, QStringLiteral("\\1***@"));
    static const QRegularExpression uriPassword(QStringLiteral("([?&]password=)[^&]*"),
                                                QRegularExpression::CaseInsensitiveOption);
    text.replace(uriPassword, QStringLiteral("\\1***"));
    return text;
}

// ---------------------------------------------------------------------------
// Statements
// ---------------------------------------------------------------------------

TTranslatedStatement TPostgresDialect::Translate(const QString& oracleSql) const
{
    // SYSDATE becomes a timestamp with whole seconds. DECODE compares with IS NOT DISTINCT FROM,
    // so a null matches a null as it does in Oracle. Numbered placeholders give the $1, $2 form
    // that libpq parameters need.
    TOracleRewriteRules rules;
    rules.DialectName = Name();
    rules.NvlFunction = QStringLiteral("COALESCE");
    rules.SysdateText = QStringLiteral("LOCALTIMESTAMP(0)");
    rules.DecodeCompare = QStringLiteral("IS NOT DISTINCT FROM");
    rules.CrossJoinKeptTables = true;
    rules.NumberedPlaceholders = true;
    return TranslateOracleStatement(oracleSql, rules);
}

std::unique_ptr<TSqlCursor> TPostgresDialect::OpenCursor(TOraSession& session, const TTranslatedStatement& statement,
                                                         const QVariantList& values, const QString& operation) const
{
    return OpenPgCursor(session, statement, values, operation);
}

int TPostgresDialect::ExecuteStatement(TOraSession& session, const TTranslatedStatement& statement,
                                       const QVariantList& values, const QString& operation) const
{
    // PQcmdTuples gives the affected row count as text, for example "3" for "UPDATE 3". It is
    // empty for commands without a count, such as CREATE TABLE, and the method then returns -1.
    const TPgResult result = PgExec(session, statement.Sql, values, operation);
    const char* rows = PQcmdTuples(result.get());
    return rows && *rows ? QByteArray(rows).toInt() : -1;
}

void TPostgresDialect::PrepareStatement(TOraSession& session, const TTranslatedStatement& statement,
                                        const QString& operation) const
{
    // A cursor in single-row mode holds the connection, so pending cursors must give their rows
    // before PQprepare can be sent.
    PgFreeConnection(session, operation);
    PGconn* conn = PgHandleOf(session);
    // Prepares the unnamed statement only so that the server checks the SQL; nothing is executed.
    // Parameter types are left for the server to infer, and a later unnamed prepare replaces this
    // one.
    const TPgResult result(PQprepare(conn, "", statement.Sql.toUtf8().constData(), 0, nullptr));
    if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        session.RaiseError(PgError(conn, result.get()), operation);
}

// Invalid and null values both become a null QVariant, which travels as a SQL null. A double bound
// for a date-time field is the layer's numeric date-time and is converted to a QDateTime; every
// other value passes unchanged.
QVariant TPostgresDialect::ToDatabase(const QVariant& value, TFieldType type) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (value.typeId() == QMetaType::Double && IsDateTimeFieldType(type))
        return DateTimeToQDateTime(value.toDouble());
    return value;
}

// ---------------------------------------------------------------------------
// Transactions
// ---------------------------------------------------------------------------

void TPostgresDialect::BeginTransaction(TOraSession& session, const QString& operation) const
{
    PgExec(session, QStringLiteral("BEGIN"), {}, operation);
}

bool TPostgresDialect::BeginDeferredTransaction(TOraSession& session, const QString& operation) const
{
    // Locks come with the statements anyway; what matters is that the
    // server tells afterwards whether anything was written.
    BeginTransaction(session, operation);
    // PgExec raises when BEGIN fails, so reaching this line means the transaction started.
    return true;
}

TTransactionState TPostgresDialect::TransactionState(const TOraSession& session) const
{
    PGconn* conn = PgHandleOf(session);
    // Without a usable connection the state is Unknown, and nothing is sent to the server.
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        return TTransactionState::Unknown;
    switch (PQtransactionStatus(conn)) {
    case PQTRANS_IDLE:
        return TTransactionState::None;
    case PQTRANS_INERROR:
        // A statement failed: the transaction stands until it is rolled
        // back (to a savepoint or whole).
        return TTransactionState::Writing;
    case PQTRANS_INTRANS: {
        // A transaction id is given at the first write.
        const TPgResult result(PQexec(conn, "SELECT pg_current_xact_id_if_assigned() IS NOT NULL"));
        if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1)
            return TTransactionState::Unknown;
        // A boolean comes back in text form as 't' or 'f'.
        return *PQgetvalue(result.get(), 0, 0) == 't' ? TTransactionState::Writing : TTransactionState::Reading;
    }
    default:
        return TTransactionState::Unknown;
    }
}

void TPostgresDialect::Commit(TOraSession& session) const
{
    // A COMMIT that the server turned into a rollback completes without error; only the command
    // tag "ROLLBACK" shows it.
    const TPgResult result = PgExec(session, QStringLiteral("COMMIT"), {}, QStringLiteral("Commit"));
    // The server answers COMMIT of a transaction in which a statement
    // failed with a rollback, and no error.
    if (qstrcmp(PQcmdStatus(result.get()), "ROLLBACK") == 0)
        session.RaiseError(QSqlError(QString(),
                                     QStringLiteral("a statement of the transaction had failed, so the database "
                                                    "rolled the transaction back instead of committing it"),
                                     QSqlError::TransactionError, QStringLiteral("25P02")),
                           QStringLiteral("Commit"));
}

void TPostgresDialect::Rollback(TOraSession& session) const
{
    PgExec(session, QStringLiteral("ROLLBACK"), {}, QStringLiteral("Rollback"));
}

void TPostgresDialect::Savepoint(TOraSession& session, const QString& name) const
{
    // Savepoint names are quoted identifiers; all three savepoint operations report under the
    // operation "Savepoint".
    PgExec(session, QStringLiteral("SAVEPOINT ") + QuoteIdent(name), {}, QStringLiteral("Savepoint"));
}

void TPostgresDialect::ReleaseSavepoint(TOraSession& session, const QString& name) const
{
    PgExec(session, QStringLiteral("RELEASE SAVEPOINT ") + QuoteIdent(name), {}, QStringLiteral("Savepoint"));
}

void TPostgresDialect::RollbackToSavepoint(TOraSession& session, const QString& name) const
{
    PgExec(session, QStringLiteral("ROLLBACK TO SAVEPOINT ") + QuoteIdent(name), {}, QStringLiteral("Savepoint"));
}

// ---------------------------------------------------------------------------
// Procedures
// ---------------------------------------------------------------------------

TPostgresDialect::TRoutine TPostgresDialect::ResolveRoutine(TOraSession& session, const QString& name,
                                                            const QString& operation) const
{
    // Lowercased to match the names the server stores for unquoted identifiers. For example,
    // HR.PAY.RUN looks for routine pay__run in schema hr.
    const QStringList parts = name.toLower().split(u'.');
    // Where S.PKG.PROC may live: routine pkg__proc of schema S; for A.B the
    // routine b of schema A, else the package routine a__b on the search
    // path; a bare name on the search path.
    QList<QPair<QString, QString>> candidates;
    if (parts.size() == 3) {
        // For two parts, the schema-qualified routine is tried before the package form on the
        // search path.
        candidates.append({ parts.at(0), parts.at(1) + QStringLiteral("__") + parts.at(2) });
    } else if (parts.size() == 2) {
        candidates.append({ parts.at(0), parts.at(1) });
        candidates.append({ QString(), parts.at(0) + QStringLiteral("__") + parts.at(1) });
    } else if (parts.size() == 1) {
        candidates.append({ QString(), parts.at(0) });
    } else {
        session.RaiseOraError(EOraError(QStringLiteral("%1: %2 is not a procedure name").arg(operation, name)));
    }
    for (const auto& [schema, routine] : candidates) {
        // With a null $1 the routine must be visible on the search path; otherwise its schema must
        // match exactly. Among overloads, the one with the lowest oid is taken.
        const TPgResult found = PgExec(
            session,
            QStringLiteral("SELECT n.nspname, p.proname, p.prokind, array_to_string(p.proargnames, ',', ''), "
                           "array_to_string(p.proargmodes, ','), "
                           "array_to_string(COALESCE(p.proallargtypes, p.proargtypes::oid[]), ','), p.prorettype "
                           "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                           "WHERE p.proname = $2 AND ($1::text IS NULL AND pg_function_is_visible(p.oid) "
                           "OR n.nspname = $1::text) ORDER BY p.oid LIMIT 1"),
            { schema.isEmpty() ? QVariant() : QVariant(schema), routine }, operation);
        // No row for this candidate: the next one is tried.
        if (PQntuples(found.get()) == 0)
            continue;
        const PGresult* r = found.get();
        TRoutine target;
        target.Schema = Field(r, 0, 0);
        target.Name = QuoteIdent(target.Schema) + u'.' + QuoteIdent(Field(r, 0, 1));
        // Every routine kind but 'p' is called through SELECT.
        target.IsFunction = Field(r, 0, 2) != QLatin1String("p");
        // Names are split with empty parts kept, so that "a,,c" stays aligned by position; an
        // unnamed argument becomes P1, P2 and so on. With no proargmodes, modes is empty and every
        // argument counts as input.
        const QStringList names = Field(r, 0, 3).split(u',');
        const QStringList modes = Field(r, 0, 4).split(u',', Qt::SkipEmptyParts);
        const QStringList types = Field(r, 0, 5).split(u',', Qt::SkipEmptyParts);
        for (int i = 0; i < types.size(); ++i) {
            const TParamType mode = i < modes.size() ? ModeOf(modes.at(i).at(0)) : ptInput;
            // A function's OUT arguments are columns of its result.
            if (target.IsFunction && mode == ptOutput)
                continue;
            const QString argName = i < names.size() ? names.at(i).toUpper() : QString();
            target.ArgNames.append(argName.isEmpty() ? QStringLiteral("P%1").arg(i + 1) : argName);
            target.ArgModes.append(mode);
            // The catalog gives no type modifier here, so no text size or numeric scale is known.
            target.ArgTypes.append(PgFieldType(types.at(i).toUInt(), -1));
        }
        target.ResultType = PgFieldType(Field(r, 0, 6).toUInt(), -1);
        return target;
    }
    // The message names the routine that was searched for, such as hr.pay__run for HR.PAY.RUN.
    session.RaiseOraError(
        EOraError(QStringLiteral("%1: procedure %2 does not exist (no routine %3 on the server)")
                      .arg(operation, name,
                           parts.size() == 3 ? parts.at(0) + u'.' + parts.at(1) + QStringLiteral("__") + parts.at(2)
                                             : parts.join(u'.')),
                  6550));
}

QHash<QString, QVariant> TPostgresDialect::RunRoutine(TOraSession& session, const TRoutine& routine,
                                                      const QVariantList& args, int given,
                                                      const QString& operation) const
{
    // Inputs are numbered by their own count, so a (in, out, inout) routine with three given
    // arguments gets "$1, NULL, $2" and two values. A procedure's OUT places before the cut-off
    // are filled with NULL.
    QStringList marks;
    QVariantList values;
    for (int k = 0; k < routine.ArgNames.size(); ++k) {
        const bool out = routine.ArgModes.at(k) == ptOutput;
        // Stops at the first input past the given arguments, so the server fills the remaining
        // ones from their defaults.
        if (k >= given && !out)
            break; // the rest keep their defaults
        if (out) {
            marks.append(QStringLiteral("NULL")); // a procedure's OUT place
        } else {
            values.append(args.at(k));
            marks.append(u'$' + QString::number(values.size()));
        }
    }
    const QString call = (routine.IsFunction ? QStringLiteral("SELECT ") : QStringLiteral("CALL ")) + routine.Name
        + u'(' + marks.join(QStringLiteral(", ")) + u')';
    const TPgResult result = PgExec(session, call, values, operation);
    QHash<QString, QVariant> outputs;
    const PGresult* r = result.get();
    // No row, as from a procedure without output arguments, gives an empty map.
    if (PQntuples(r) < 1)
        return outputs;
    // A CALL returns one row with a column per output argument, upper-cased here to match
    // ArgNames. A function gives only its first column, stored under RESULT with ResultType. An
    // unknown column name gets ftUnknown and is read by its server type alone.
    for (int i = 0; i < PQnfields(r); ++i) {
        const QString name = routine.IsFunction ? QStringLiteral("RESULT") : QString::fromUtf8(PQfname(r, i)).toUpper();
        const int arg = int(routine.ArgNames.indexOf(name));
        const TFieldType type = routine.IsFunction ? routine.ResultType : arg >= 0 ? routine.ArgTypes.at(arg) : ftUnknown;
        outputs.insert(name, PQgetisnull(r, 0, i) ? QVariant()
                                                  : PgValue(PQgetvalue(r, 0, i), PQgetlength(r, 0, i), PQftype(r, i), type));
        if (routine.IsFunction)
            break;
    }
    return outputs;
}

void TPostgresDialect::ExecuteBlock(TOraSession& session, const TTranslatedStatement& block, TParams& params,
                                    const QString& operation) const
{
    // Every call is resolved and checked before any runs, so a wrong name, kind or argument count
    // raises before anything is written.
    QList<TRoutine> routines;
    for (const TProcCall& call : block.Calls) {
        const QString op = operation + QStringLiteral(": ") + call.Name;
        TRoutine routine = ResolveRoutine(session, call.Name, op);
        // A result must be assigned exactly when the routine is a function.
        if (!call.ResultParam.isEmpty() && !routine.IsFunction)
            session.RaiseOraError(EOraError(QStringLiteral("%1: %2 is not a function").arg(op, call.Name), 6550));
        if (call.ResultParam.isEmpty() && routine.IsFunction)
            session.RaiseOraError(
                EOraError(QStringLiteral("%1: %2 is a function; its result must be assigned").arg(op, call.Name), 6550));
        if (call.Args.size() > routine.ArgNames.size())
            session.RaiseOraError(
                EOraError(QStringLiteral("%1: wrong number of arguments in the call of %2 (%3 given, %4 declared)")
                              .arg(op, call.Name)
                              .arg(call.Args.size())
                              .arg(routine.ArgNames.size()),
                          6550));
        routines.append(routine);
    }
    // The whole block is one unit, as an Oracle block that raises.
    session.RunAtomically(operation, [&] {
        for (int i = 0; i < block.Calls.size(); ++i) {
            const TProcCall& call = block.Calls.at(i);
            const TRoutine& routine = routines.at(i);
            const QString op = operation + QStringLiteral(": ") + call.Name;
            QVariantList args;
            for (const TProcArg& arg : call.Args) {
                // Literals are converted without a field type; a bound parameter sends its value
                // only if it is an input and otherwise holds its place as null.
                if (!arg.IsParam) {
                    args.append(ToDatabase(arg.Literal, ftUnknown));
                    continue;
                }
                const TOraParam* p = params.ParamByName(arg.ParamName);
                args.append(p->IsInput() ? ToDatabase(p->Value(), p->DataType()) : QVariant());
            }
            // The call's own argument count is passed as given, so trailing declared arguments
            // keep their server defaults.
            const QHash<QString, QVariant> outputs = RunRoutine(session, routine, args, int(call.Args.size()), op);
            // Values are copied back only to output parameters at non-input positions, and only
            // when the server returned a column of that argument's name.
            for (int k = 0; k < call.Args.size(); ++k) {
                const TProcArg& arg = call.Args.at(k);
                if (!arg.IsParam || routine.ArgModes.at(k) == ptInput)
                    continue;
                TOraParam* p = params.ParamByName(arg.ParamName);
                const QString key = routine.ArgNames.at(k);
                if (p->IsOutput() && outputs.contains(key))
                    p->SetValue(outputs.value(key));
            }
            if (!call.ResultParam.isEmpty())
                params.ParamByName(call.ResultParam)->SetValue(outputs.value(QStringLiteral("RESULT")));
        }
    });
}

QVariant TPostgresDialect::CallProcedure(TOraSession& session, const QString& name, const QVariantList& args,
                                         const QString& operation) const
{
    const QString op = operation + QStringLiteral(": ") + name;
    const TRoutine routine = ResolveRoutine(session, name, op);
    // Same arity check as in ExecuteBlock, made before anything is sent.
    if (args.size() > routine.ArgNames.size())
        session.RaiseOraError(
            EOraError(QStringLiteral("%1: wrong number of arguments in the call of %2 (%3 given, %4 declared)")
                          .arg(op, name)
                          .arg(args.size())
                          .arg(routine.ArgNames.size()),
                      6550));
    QVariantList values;
    for (const QVariant& v : args)
        values.append(ToDatabase(v, ftUnknown));
    QVariant result;
    // All arguments are passed as given. A procedure's outputs are discarded, so the result is a
    // null QVariant for procedures.
    session.RunAtomically(op, [&] {
        const QHash<QString, QVariant> outputs = RunRoutine(session, routine, values, int(values.size()), op);
        if (routine.IsFunction)
            result = outputs.value(QStringLiteral("RESULT"));
    });
    return result;
}

QList<TProcParamDesc> TPostgresDialect::DescribeProcedure(TOraSession& session, const QString& name) const
{
    // The name doubles as the operation text of any error. A function's result comes first as
    // ptResult, then the arguments in call order; a function's OUT arguments do not appear.
    const TRoutine routine = ResolveRoutine(session, name, name);
    QList<TProcParamDesc> result;
    if (routine.IsFunction)
        result.append(TProcParamDesc { QStringLiteral("RESULT"), ptResult, routine.ResultType });
    for (int i = 0; i < routine.ArgNames.size(); ++i)
        result.append(TProcParamDesc { routine.ArgNames.at(i), routine.ArgModes.at(i), routine.ArgTypes.at(i) });
    return result;
}

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

std::unique_ptr<EOraError> TPostgresDialect::MakeError(const QSqlError& error, const QString& operation,
                                                       const TOraSession& session) const
{
    // The native code holds the SQLSTATE that PgError set; when the server sent no message, the
    // error's general text is used.
    const QString state = error.nativeErrorCode();
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    auto with = [&operation](const QString& message) {
        return operation.isEmpty() ? message : operation + QStringLiteral(": ") + message;
    };
    // Every lost-connection SQLSTATE becomes EConnectionLost, so callers can tell a broken session
    // from a failed statement.
    if (IsPgConnectionLost(state))
        return std::make_unique<EConnectionLost>(
            with(QStringLiteral("the connection to the database server was lost; the work not yet committed is "
                                "gone, nothing of it was saved (%1)")
                     .arg(text)),
            0, text);
    // The statement-timeout case is told apart from other cancellations only by the server's
    // message text.
    if (state == QLatin1String("57014"))
        return std::make_unique<EOraError>(
            with(text.contains(QLatin1String("statement timeout"))
                     ? QStringLiteral("the statement ran longer than the database server allows and was cancelled; "
                                      "nothing of it was written (%1)")
                           .arg(text)
                     : QStringLiteral("the statement was cancelled; nothing of it was written (%1)").arg(text)),
            0, text);
    // Reports the BusyTimeout that AfterOpen set as lock_timeout, so the wait in the message
    // matches the server's.
    if (state == QLatin1String("55P03"))
        return std::make_unique<EDatabaseLocked>(
            with(QStringLiteral("what this needs stayed locked by another connection; after waiting %1 ms nothing "
                                "of this was written (%2)")
                     .arg(session.BusyTimeout())
                     .arg(text)),
            0, text);
    // Both SQLSTATEs get the same advice, to try again.
    if (state == QLatin1String("40001") || state == QLatin1String("40P01"))
        return std::make_unique<EOraError>(
            with(QStringLiteral("this ran at the same time as the work of another connection and could not be "
                                "put in order with it; nothing of it was written, try again (%1)")
                     .arg(text)),
            0, text);
    // Everything else, a package's refusal (P0001) first of all, reads as
    // the server gave it.
    return std::make_unique<EOraError>(with(text), 0, text);
}
