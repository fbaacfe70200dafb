/*
 * Gives the default behaviour of the SQL dialects on top of Qt's SQL module. It prepares, binds
 * and runs statements, and it wraps forward-only queries in a cursor that copies each fetched row
 * into a TRowStore. It also maps Qt field types to field types, builds errors and runs savepoints.
 * CreateSqlDialect picks the dialect from the driver name. ParseCallBlock reads a BEGIN ... END
 * block of procedure calls into TProcCall entries and refuses anything else through
 * UnsupportedConstruct, which always throws. The Oracle dialect passes statements through
 * unchanged with named binds, and it runs blocks and calls inside the session's RunAtomically.
 */
#include "platform/data/SqlDialect.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/data/OraSession.h"
#include "platform/data/PostgresDialect.h"
#include "platform/data/RowStore.h"
#include "platform/data/SqliteDialect.h"

namespace {

// A query read through Qt's driver, value by value.
class TQtSqlCursor : public TSqlCursor {
public:
    TQtSqlCursor(std::unique_ptr<QSqlQuery> query, const TSqlDialect& dialect, QList<TColumnDesc> columns)
        : FQuery(std::move(query))
        , FDialect(dialect)
    {
        // The columns are described once, right after the query runs, and FetchInto uses their
        // count for every row.
        FColumns = std::move(columns);
    }
    // finish() tells the driver that no more rows will be fetched, so the open result is released
    // when the cursor goes.
    ~TQtSqlCursor() override { FQuery->finish(); }

    bool FetchInto(TRowStore& store, const std::vector<TFieldType>& types) override
    {
        // At the end of the rows, or on a failure, the query's last error is kept in FError and no
        // row is added.
        if (!FQuery->next()) {
            FError = FQuery->lastError();
            return false;
        }
        const int n = int(FColumns.size());
        // Every store column gets exactly one value before EndRow, as the row store requires.
        // Store columns past the query's get null, and types needs an entry for each column the
        // query has.
        for (int i = 0; i < store.ColumnCount(); ++i) {
            if (i < n)
                store.AppendVariant(i, FDialect.FromDatabase(FQuery->value(i), types[size_t(i)]));
            else
                store.AppendNull(i);
        }
        store.EndRow();
        return true;
    }

private:
    std::unique_ptr<QSqlQuery> FQuery;
    // The cursor holds a reference, so it must not outlive the dialect that opened it.
    const TSqlDialect& FDialect;
};

} // namespace

TSqlCursor::~TSqlCursor() = default;

TSqlDialect::~TSqlDialect() = default;

std::unique_ptr<TSqlCursor> TSqlDialect::OpenCursor(TOraSession& session, const TTranslatedStatement& statement,
                                                    const QVariantList& values, const QString& operation) const
{
    auto query = std::make_unique<QSqlQuery>(session.Database());
    // Forward-only reading means the driver need not keep rows already read. HighPrecision can
    // give numbers as text, and the row store's PutValue parses them back into integer or float
    // columns.
    query->setForwardOnly(true);
    query->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query->prepare(statement.Sql))
        session.RaiseError(query->lastError(), operation);
    // Binds and values are paired by position; any surplus on either side is not bound.
    for (int i = 0; i < statement.Binds.size() && i < values.size(); ++i) {
        // Named binds use ":NAME" placeholders, and positional binds follow the order of Binds.
        if (statement.NamedBinds)
            query->bindValue(u':' + statement.Binds.at(i), values.at(i));
        else
            query->addBindValue(values.at(i));
    }
    if (!query->exec())
        session.RaiseError(query->lastError(), operation);
    // The record has its fields only after exec, so the columns are described here.
    QList<TColumnDesc> columns = DescribeColumns(*query);
    return std::make_unique<TQtSqlCursor>(std::move(query), *this, std::move(columns));
}

int TSqlDialect::ExecuteStatement(TOraSession& session, const TTranslatedStatement& statement,
                                  const QVariantList& values, const QString& operation) const
{
    QSqlQuery query(session.Database());
    query.setForwardOnly(true);
    if (!query.prepare(statement.Sql))
        session.RaiseError(query.lastError(), operation);
    for (int i = 0; i < statement.Binds.size() && i < values.size(); ++i) {
        if (statement.NamedBinds)
            query.bindValue(u':' + statement.Binds.at(i), values.at(i));
        else
            query.addBindValue(values.at(i));
    }
    if (!query.exec())
        session.RaiseError(query.lastError(), operation);
    // Qt gives -1 when the driver cannot tell how many rows were affected.
    return query.numRowsAffected();
}

void TSqlDialect::PrepareStatement(TOraSession& session, const TTranslatedStatement& statement,
                                   const QString& operation) const
{
    QSqlQuery query(session.Database());
    // The statement is only prepared, so the server parses it; the query is then thrown away
    // without running.
    if (!query.prepare(statement.Sql))
        session.RaiseError(query.lastError(), operation);
}

void TSqlDialect::BeforeOpen(TOraSession& session, QSqlDatabase& db) const
{
    // By default the session's Server string is used as the database name.
    db.setDatabaseName(session.Server());
}

void TSqlDialect::AfterOpen(TOraSession&) const
{
}

QList<TColumnDesc> TSqlDialect::DescribeColumns(const QSqlQuery& query) const
{
    QList<TColumnDesc> columns;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        TColumnDesc c;
        c.Name = field.name();
        // For example, an Int field becomes ftInteger, a LongLong becomes ftLargeint, and a
        // QString or any type not listed becomes ftString.
        switch (field.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
            c.DataType = ftInteger;
            break;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            c.DataType = ftLargeint;
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            c.DataType = ftFloat;
            break;
        case QMetaType::Bool:
            c.DataType = ftBoolean;
            break;
        case QMetaType::QDateTime:
            c.DataType = ftDateTime;
            break;
        case QMetaType::QDate:
            c.DataType = ftDate;
            break;
        case QMetaType::QTime:
            c.DataType = ftTime;
            break;
        case QMetaType::QByteArray:
            c.DataType = ftBlob;
            break;
        default:
            c.DataType = ftString;
            // A string column with a known length keeps it. Otherwise Size is 0 and SizeFromData
            // marks the size as one to be taken from the data.
            c.Size = field.length() > 0 ? field.length() : 0;
            c.SizeFromData = c.Size == 0;
            break;
        }
        columns.append(c);
    }
    return columns;
}

QVariant TSqlDialect::ToDatabase(const QVariant& value, TFieldType) const
{
    // A null of any type becomes an untyped null: a null QString comes back as an invalid
    // QVariant.
    return value.isNull() ? QVariant() : value;
}

QVariant TSqlDialect::FromDatabase(const QVariant& value, TFieldType) const
{
    return value;
}

bool TSqlDialect::BeginDeferredTransaction(TOraSession&, const QString&) const
{
    // Dialects that do not override this have no deferred transaction and report false.
    return false;
}

TTransactionState TSqlDialect::TransactionState(const TOraSession&) const
{
    return TTransactionState::Unknown;
}

void TSqlDialect::Savepoint(TOraSession& session, const QString& name) const
{
    // The name is put into the statement text as given, so it must be a plain identifier.
    session.Execute(QStringLiteral("SAVEPOINT ") + name, {}, QStringLiteral("Savepoint"));
}

void TSqlDialect::ReleaseSavepoint(TOraSession& session, const QString& name) const
{
    session.Execute(QStringLiteral("RELEASE SAVEPOINT ") + name, {}, QStringLiteral("Savepoint"));
}

void TSqlDialect::RollbackToSavepoint(TOraSession& session, const QString& name) const
{
    session.Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name, {}, QStringLiteral("Savepoint"));
}

std::unique_ptr<EOraError> TSqlDialect::MakeError(const QSqlError& error, const QString& operation,
                                                  const TOraSession&) const
{
    QString text = error.databaseText().trimmed();
    // The server's own text comes first; the driver's text is used only when the server gave none.
    if (text.isEmpty())
        text = error.text().trimmed();
    // A native code that is not a number reads as 0.
    int code = error.nativeErrorCode().toInt();
    static const QRegularExpression ora(QStringLiteral("^ORA-(\\d+)"));
    const QRegularExpressionMatch m = ora.match(text);
    // A text such as "ORA-00001: ..." sets the code to 1, whatever the native code was.
    if (m.hasMatch())
        code = m.captured(1).toInt();
    // The message puts the operation in front of the text when there is an operation, and the
    // plain text is kept as well.
    return std::make_unique<EOraError>(operation.isEmpty() ? text : operation + QStringLiteral(": ") + text, code,
                                       text);
}

std::unique_ptr<TSqlDialect> CreateSqlDialect(const QString& driverName)
{
    // Driver names are compared without regard to case, so "qpsql" also picks the PostgreSQL
    // dialect. An unknown driver throws EDatabaseError.
    if (driverName.compare(QLatin1String("QSQLITE"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TSqliteDialect>();
    if (driverName.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TPostgresDialect>();
    if (driverName.compare(QLatin1String("QOCI"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TOracleDialect>();
    throw EDatabaseError(QStringLiteral("The data-access layer has no dialect for the database driver %1").arg(driverName));
}

void UnsupportedConstruct(const QString& dialectName, const QString& what, int position)
{
    // Positions count from 0 but are shown from 1: position 0 reads "position 1". A negative
    // position leaves it out.
    if (position >= 0)
        throw ESqlDialectError(
            QStringLiteral("The %1 dialect cannot carry %2 (position %3)").arg(dialectName, what).arg(position + 1));
    throw ESqlDialectError(QStringLiteral("The %1 dialect cannot carry %2").arg(dialectName, what));
}

// ---------------------------------------------------------------------------
// Blocks of procedure calls
// ---------------------------------------------------------------------------

namespace {

QString PlainName(const TSqlToken& t)
{
    if (t.Kind == TSqlTokenKind::QuotedIdent)
        return t.Text.mid(1, t.Text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return t.Text;
}

QString TokensText(const QList<TSqlToken>& tokens, int from, int to)
{
    QStringList parts;
    for (int i = from; i < to && i < tokens.size(); ++i)
        parts.append(tokens.at(i).Source());
    // The tokens' source texts are joined with single spaces, for quoting in refusal messages.
    return parts.join(u' ');
}

} // namespace

QList<TProcCall> ParseCallBlock(const QString& block, const QString& dialectName)
{
    const QList<TSqlToken> t = SignificantTokens(TokenizeSql(block, false));
    QList<TProcCall> calls;
    int i = 0;
    // Looking past the last token gives a default token, so lookahead never reads outside the
    // list.
    auto at = [&](int k) -> const TSqlToken& {
        static const TSqlToken none;
        return k < t.size() ? t.at(k) : none;
    };
    // The position is the token's, or the block's length when the tokens have run out. Since
    // UnsupportedConstruct always throws, fail never returns.
    auto fail = [&](const QString& what, int k) {
        UnsupportedConstruct(dialectName, what, k < t.size() ? t.at(k).Pos : int(block.size()));
    };
    if (at(0).IsWord("DECLARE"))
        fail(QStringLiteral("a PL/SQL block with DECLARE"), 0);
    if (!at(0).IsWord("BEGIN"))
        fail(QStringLiteral("this block form (it must start with BEGIN)"), 0);
    // A block is BEGIN, then statements, each either NULL; or a call [":R :="] name[(args)]; then
    // END [label][;].
    i = 1;
    for (;;) {
        if (i >= t.size())
            fail(QStringLiteral("a block without END"), i);
        if (at(i).IsWord("END")) {
            ++i;
            // After END, one identifier other than END is taken as a label.
            if (at(i).Kind == TSqlTokenKind::Ident && !at(i).IsWord("END"))
                ++i; // a label
            if (at(i).IsSymbol(";"))
                ++i;
            // Anything after the closing END and semicolon is refused, quoting up to five tokens.
            if (i < t.size())
                fail(QStringLiteral("text after END: \"%1\"").arg(TokensText(t, i, i + 5)), i);
            return calls;
        }
        // NULL; statements do nothing and are skipped.
        if (at(i).IsWord("NULL") && at(i + 1).IsSymbol(";")) {
            i += 2;
            continue;
        }
        const int start = i;
        TProcCall call;
        // ":R := S.PKG.F(...)" keeps R as the parameter that takes the function's result.
        if (at(i).Kind == TSqlTokenKind::Param && at(i + 1).IsSymbol(":=")) {
            call.ResultParam = at(i).Text;
            i += 2;
        }
        if (at(i).Kind != TSqlTokenKind::Ident && at(i).Kind != TSqlTokenKind::QuotedIdent)
            fail(QStringLiteral("the block statement \"%1\"").arg(TokensText(t, start, start + 6)), start);
        // A statement that starts with one of these words would be something other than a call, so
        // it is refused.
        static const char* const keywords[] = { "IF", "FOR", "WHILE", "LOOP", "DECLARE", "BEGIN", "COMMIT", "ROLLBACK",
                                                "INSERT", "UPDATE", "DELETE", "SELECT", "EXECUTE", "RAISE", "RETURN" };
        for (const char* k : keywords)
            if (at(i).IsWord(k))
                fail(QStringLiteral("the block statement \"%1\"").arg(TokensText(t, start, start + 6)), start);
        QStringList parts { PlainName(at(i)) };
        ++i;
        // Dotted parts are joined with dots after their quotes are removed: S."Pkg".PROC gives
        // S.Pkg.PROC.
        while (at(i).IsSymbol(".") && (at(i + 1).Kind == TSqlTokenKind::Ident || at(i + 1).Kind == TSqlTokenKind::QuotedIdent)) {
            parts.append(PlainName(at(i + 1)));
            i += 2;
        }
        call.Name = parts.join(u'.');
        if (at(i).IsSymbol("(")) {
            ++i;
            if (at(i).IsSymbol(")")) {
                ++i;
            } else {
                for (;;) {
                    const int argStart = i;
                    TProcArg arg;
                    bool negative = false;
                    // A minus sign directly before a number becomes part of the literal: - 5 gives
                    // -5.
                    if (at(i).IsSymbol("-") && at(i + 1).Kind == TSqlTokenKind::Number) {
                        negative = true;
                        ++i;
                    }
                    const TSqlToken& a = at(i);
                    // Only positional arguments are accepted.
                    if (at(i + 1).IsSymbol("=>"))
                        fail(QStringLiteral("named arguments (=>)"), i + 1);
                    if (a.Kind == TSqlTokenKind::Param) {
                        arg.IsParam = true;
                        arg.ParamName = a.Text;
                    } else if (a.Kind == TSqlTokenKind::Number) {
                        bool ok = false;
                        // A number that fits qlonglong stays an integer; anything else is read as
                        // a double, so 2.5 and 1e3 give 2.5 and 1000.0.
                        const qlonglong n = a.Text.toLongLong(&ok);
                        if (ok)
                            arg.Literal = negative ? -n : n;
                        else
                            arg.Literal = (negative ? -1.0 : 1.0) * a.Text.toDouble();
                    } else if (a.Kind == TSqlTokenKind::String) {
                        // The outer quotes are removed and doubled quotes become single: 'It''s'
                        // gives It's.
                        arg.Literal = a.Text.mid(1, a.Text.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
                    } else if (a.IsWord("NULL")) {
                        arg.Literal = QVariant();
                    } else {
                        fail(QStringLiteral("the argument \"%1\" (only parameters and literals are passed)")
                                 .arg(TokensText(t, argStart, argStart + 4)),
                             argStart);
                    }
                    ++i;
                    call.Args.append(arg);
                    if (at(i).IsSymbol(",")) {
                        ++i;
                        continue;
                    }
                    if (at(i).IsSymbol(")")) {
                        ++i;
                        break;
                    }
                    // After an argument only a comma or a closing parenthesis may follow.
                    fail(QStringLiteral("the argument list of %1").arg(call.Name), i);
                }
            }
        }
        // Every call must end with a semicolon. A call without parentheses, such as "S.PKG.P;",
        // has no arguments.
        if (!at(i).IsSymbol(";"))
            fail(QStringLiteral("the block statement \"%1\"").arg(TokensText(t, start, i + 1)), start);
        ++i;
        calls.append(call);
    }
}

// ---------------------------------------------------------------------------
// Oracle
// ---------------------------------------------------------------------------

void TOracleDialect::BeforeOpen(TOraSession& session, QSqlDatabase& db) const
{
    db.setDatabaseName(session.Server());
}

TTranslatedStatement TOracleDialect::Translate(const QString& oracleSql) const
{
    TTranslatedStatement st;
    // The Oracle SQL is kept as it is, with its ":NAME" placeholders bound by name.
    st.Kind = SqlStatementKind(oracleSql);
    st.Sql = oracleSql;
    st.NamedBinds = true;
    st.Binds = SqlParamNames(oracleSql);
    return st;
}

void TOracleDialect::BeginTransaction(TOraSession& session, const QString& operation) const
{
    QSqlDatabase db = session.Database();
    if (!db.transaction())
        session.RaiseError(db.lastError(), operation);
}

void TOracleDialect::Commit(TOraSession& session) const
{
    QSqlDatabase db = session.Database();
    if (!db.commit())
        session.RaiseError(db.lastError(), QStringLiteral("Commit"));
}

void TOracleDialect::Rollback(TOraSession& session) const
{
    QSqlDatabase db = session.Database();
    if (!db.rollback())
        session.RaiseError(db.lastError(), QStringLiteral("Rollback"));
}

namespace {

QVariant TypedNull(TFieldType type)
{
    // The null keeps a type that matches the field type, so the bound value has a type even when
    // it is null. Strings are the fallback.
    if (IsIntegerFieldType(type))
        return QVariant(QMetaType::fromType<qlonglong>());
    if (IsFloatFieldType(type))
        return QVariant(QMetaType::fromType<double>());
    if (IsDateTimeFieldType(type))
        return QVariant(QMetaType::fromType<QDateTime>());
    return QVariant(QMetaType::fromType<QString>());
}

} // namespace

void TOracleDialect::ExecuteBlock(TOraSession& session, const TTranslatedStatement& block, TParams& params,
                                  const QString& operation) const
{
    session.RunAtomically(operation, [&] {
        QSqlQuery query(session.Database());
        if (!query.prepare(block.Sql))
            session.RaiseError(query.lastError(), operation);
        // Every bind name must exist in params, because the result of ParamByName is used without
        // a check.
        for (const QString& name : block.Binds) {
            const TOraParam* p = params.ParamByName(name);
            // Input parameters are bound In, Output and Result parameters Out, and all others
            // InOut.
            const QSql::ParamType dir = p->ParamType() == ptInput ? QSql::In
                : (p->ParamType() == ptOutput || p->ParamType() == ptResult) ? QSql::Out
                                                                              : QSql::InOut;
            // A null parameter is bound as a typed null; any other value goes through ToDatabase.
            const QVariant value = p->IsNull() ? TypedNull(p->DataType()) : ToDatabase(p->Value(), p->DataType());
            query.bindValue(u':' + name, value, dir);
        }
        if (!query.exec())
            session.RaiseError(query.lastError(), operation);
        for (const QString& name : block.Binds) {
            TOraParam* p = params.ParamByName(name);
            // Only output parameters are read back, converted by FromDatabase to the parameter's
            // type.
            if (p->IsOutput())
                p->SetValue(FromDatabase(query.boundValue(u':' + name), p->DataType()));
        }
    });
}

QVariant TOracleDialect::CallProcedure(TOraSession& session, const QString& name, const QVariantList& args,
                                       const QString& operation) const
{
    QStringList marks;
    for (int i = 0; i < args.size(); ++i)
        marks.append(QStringLiteral(":P%1").arg(i + 1));
    // Two arguments give "begin S.PKG.P(:P1, :P2); end;", and none give "begin S.PKG.P; end;".
    const QString text = QStringLiteral("begin %1%2; end;")
                             .arg(name, marks.isEmpty() ? QString() : u'(' + marks.join(QStringLiteral(", ")) + u')');
    session.RunAtomically(operation, [&] {
        QSqlQuery query(session.Database());
        if (!query.prepare(text))
            session.RaiseError(query.lastError(), operation);
        for (int i = 0; i < args.size(); ++i)
            query.bindValue(marks.at(i), ToDatabase(args.at(i), ftUnknown));
        if (!query.exec())
            session.RaiseError(query.lastError(), operation);
    });
    // No result is read back, so the call always gives an invalid QVariant.
    return QVariant();
}

QList<TProcParamDesc> TOracleDialect::DescribeProcedure(TOraSession&, const QString&) const
{
    // The component's own parameters make the call text.
    return {};
}
