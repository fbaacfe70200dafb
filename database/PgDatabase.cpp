// Creating the correction database on a PostgreSQL server and filling it with
// the demo generator's data.
#include "database/PgDatabase.h"

#include "database/DemoGenerator.h"
#include "database/PgApi.h"

#include <QFile>

#include <cstdio>
#include <vector>

#include <libpq-fe.h>

namespace zel::database {

namespace {

// Order matters: a package refers to the tables of its schema script.
constexpr const char* Scripts[] = {
    "krz_for53xx.sql", "krz_for53xx.bq_pack.sql", "krz_for53xx.temp_select_pack.sql",
    "oc_57xx.sql",     "oc_57xx.lang_pack.sql",
};

// The scripts are built into Qt resources; a missing one throws inside CreatePgDatabase's
// transaction, so nothing is left behind.
QByteArray Script(const char* name)
{
    QFile file(QStringLiteral(":/zeldatabase/pg/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Missing script %1").arg(QString::fromLatin1(name)));
    return file.readAll();
}

// Rolls back unless committed; a lost connection cannot roll back, which
// the server then does itself.
class PgTransaction {
public:
    // BEGIN runs in the constructor, so the transaction is open from the moment the object exists.
    explicit PgTransaction(PgConnection& db) : FDb(db) { FDb.Exec("BEGIN"); }
    ~PgTransaction()
    {
        // ROLLBACK errors are swallowed because the destructor may run while another exception
        // unwinds, and throwing then would terminate the program.
        if (FOpen) {
            try {
                FDb.Exec("ROLLBACK");
            } catch (const DatabaseError&) {
            }
        }
    }
    void Commit()
    {
        // FOpen is cleared only after COMMIT succeeds; if COMMIT throws, the destructor still
        // tries a ROLLBACK.
        FDb.Exec("COMMIT");
        FOpen = false;
    }

private:
    PgConnection& FDb;
    bool FOpen = true;
};

// Cards and transactions go in by COPY; everything else through the
// package's work entry points, as on SQLite.
class PgDemoWriter final : public detail::DemoWriter {
public:
    explicit PgDemoWriter(PgConnection& db) : FDb(db) {}

    // Ends the last COPY. It must run before the transaction commits, because Exec refuses to run
    // COMMIT while a COPY is open.
    void Finish() { EndCopy(); }

    void AddUser(qint64 id, const QString& login, const QString& name, int canService) override
    {
        Exec("INSERT INTO krz_for53xx.bq_user (user_id, login, user_name, can_service) VALUES ($1, $2, $3, $4)",
             {PgNumber(id), PgText(login), PgText(name), PgNumber(canService)});
    }
    void AddAcquirer(qint64 id, const QString& name, int inWork, int inWorkKrz) override
    {
        Exec("INSERT INTO krz_for53xx.bq_acquirer (acquirer_id, name, in_work, in_work_krz) VALUES ($1, $2, $3, $4)",
             {PgNumber(id), PgText(name), PgNumber(inWork), PgNumber(inWorkKrz)});
    }
    void AddCard(qint64 number, const QByteArray& holder, const QByteArray& issued) override
    {
        // Consecutive cards share one COPY; switching to transactions, or running any statement,
        // ends it first.
        Copy(Target::Cards);
        FDb.CopyRow({PgNumber(number), holder, issued});
    }
    void AddTransaction(const QByteArray& moment, qint64 card, qint64 acquirer, qint64 kopecks) override
    {
        Copy(Target::Transactions);
        char bonus[32];
        // Kopecks become rubles with two decimals: 12345 gives "123.45", 7 gives "0.07".
        const int length = std::snprintf(bonus, sizeof bonus, "%lld.%02lld", static_cast<long long>(kopecks / 100),
                                          static_cast<long long>(kopecks % 100));
        FDb.CopyRow({moment, PgNumber(card), PgNumber(acquirer), QByteArray(bonus, length)});
    }
    void SetParam(const QString& name, qint64 value, const QByteArray& when, qint64 user) override
    {
        // Every value goes as untyped text, so the casts give the server the argument types it
        // needs to resolve the procedure.
        Exec("CALL krz_for53xx.bq_do_set_param($1, $2::numeric, $3::timestamp, $4::integer)",
             {PgText(name), PgNumber(value), when, PgNumber(user)});
    }
    void SetAcquirerActive(qint64 acquirer, qint64 active, const QByteArray& when, qint64 user) override
    {
        Exec("CALL krz_for53xx.bq_do_set_acquirer_active($1::integer, $2::numeric, $3::timestamp, $4::integer)",
             {PgNumber(acquirer), PgNumber(active), when, PgNumber(user)});
    }
    void Calculate(const QByteArray& when, qint64 user) override
    {
        EndCopy();
        // Each new COPY sets FAnalyse, so the loaded tables are analysed once, before the first
        // calculation after loading, rather than before every session.
        if (FAnalyse) {
            // Fresh tables have no statistics: without them the calculation
            // over a million cards would be planned blind.
            FDb.Exec("ANALYZE krz_for53xx.bq_card");
            FDb.Exec("ANALYZE krz_for53xx.bq_fuel_transaction");
            FAnalyse = false;
        }
        Exec("CALL krz_for53xx.bq_do_add_session($1::timestamp, $2::integer, NULL)", {when, PgNumber(user)});
    }
    void CancelSession(qint64 session, const QByteArray& when, qint64 user) override
    {
        Exec("CALL krz_for53xx.bq_do_cancel_session($1::integer, $2::timestamp, $3::integer)",
             {PgNumber(session), when, PgNumber(user)});
    }
    void CancelCorrection(qint64 id, qint64 card, const QByteArray& when, qint64 user) override
    {
        Exec("CALL krz_for53xx.bq_do_cancel_calc_history($1::integer, $2::numeric, $3::timestamp, $4::integer)",
             {PgNumber(id), PgNumber(card), when, PgNumber(user)});
    }
    std::vector<std::pair<qint64, qint64>> StandingCorrections(qint64 session) override
    {
        // Only corrections with is_canceled = 0 are returned, in card order, as the interface
        // promises.
        const PgRows rows = Exec("SELECT calc_history_id, card_num FROM krz_for53xx.bq_calc_history "
                                 "WHERE session_id = $1 AND is_canceled = 0 ORDER BY card_num",
                                 {PgNumber(session)});
        std::vector<std::pair<qint64, qint64>> all;
        all.reserve(rows.rows.size());
        for (const auto& row : rows.rows)
            all.emplace_back(row[0]->toLongLong(), row[1]->toLongLong());
        return all;
    }

private:
    enum class Target { None, Cards, Transactions };

    PgRows Exec(const QByteArray& sql, const std::vector<PgValue>& params)
    {
        // Every statement first ends an open COPY, because PgConnection::Exec refuses to run while
        // one is open.
        EndCopy();
        return FDb.Exec(sql, params);
    }
    void Copy(Target target)
    {
        // For the same target, rows keep streaming into the COPY that is already open.
        if (FTarget == target)
            return;
        EndCopy();
        if (target == Target::Cards)
            FDb.CopyIn("krz_for53xx.bq_card", "card_num, holder_name, issue_date");
        else
            FDb.CopyIn("krz_for53xx.bq_fuel_transaction", "trans_date, card_num, acquirer_id, bonus_amount");
        FTarget = target;
        FAnalyse = true;
    }
    void EndCopy()
    {
        if (FTarget != Target::None) {
            // FTarget is reset before CopyEnd, so a CopyEnd that throws cannot be attempted a
            // second time by a later EndCopy.
            FTarget = Target::None;
            FDb.CopyEnd();
        }
    }

    PgConnection& FDb;
    Target FTarget = Target::None;
    bool FAnalyse = false;
};

qint64 Count(PgConnection& db, const char* table)
{
    // COUNT(*) always returns one non-null row, so the optional is dereferenced directly; the
    // table name is appended unquoted, so callers pass fixed names only.
    return db.Value(QByteArray("SELECT COUNT(*) FROM krz_for53xx.") + table)->toLongLong();
}

} // namespace

bool IsPgConnectionUri(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
}

bool PgNeedsPassword(const QString& conninfo, const QString& role, const QString& password)
{
    const QByteArray dsn = conninfo.toUtf8();
    const QByteArray user = role.toUtf8();
    const QByteArray secret = password.toUtf8();
    // The connection string first, then what overrides it (expand_dbname).
    std::vector<const char*> keys { "dbname" };
    std::vector<const char*> values { dsn.constData() };
    if (!role.isEmpty()) {
        keys.push_back("user");
        values.push_back(user.constData());
    }
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(secret.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The final 1 is expand_dbname: the dbname value is parsed as a whole connection string, and
    // the user and password entries after it override what that string gives.
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
    // A failed connection counts as wanting a password when libpq says the server asked for one it
    // lacked, or when a given password was used and still failed.
    const bool needs = PQstatus(conn) != CONNECTION_OK
        && (PQconnectionNeedsPassword(conn) || (!password.isEmpty() && PQconnectionUsedPassword(conn)));
    PQfinish(conn);
    return needs;
}

void CreatePgDatabase(const QString& conninfo, const PgCreateOptions& options)
{
    PgConnection db(conninfo);
    // Only warnings and above reach the client, so the scripts' notices are not sent back.
    db.Exec("SET client_min_messages = warning");
    PgTransaction transaction(db);
    // string_agg gives null when neither schema exists, and value_or turns that into an empty
    // array; otherwise the result reads like "krz_for53xx, oc_57xx".
    const QByteArray existing =
        db.Value("SELECT string_agg(nspname, ', ' ORDER BY nspname) FROM pg_namespace "
                 "WHERE nspname IN ('krz_for53xx', 'oc_57xx')")
            .value_or(QByteArray());
    if (!existing.isEmpty()) {
        if (!options.replaceExisting)
            throw DatabaseError(QStringLiteral("The database already holds the schemas %1; give the option to "
                                               "replace them")
                                    .arg(QString::fromUtf8(existing)));
        // CASCADE drops everything in both schemas, data included; it runs inside the transaction,
        // so a later failure restores them.
        db.Exec("DROP SCHEMA IF EXISTS krz_for53xx, oc_57xx CASCADE");
    }
    for (const char* name : Scripts)
        db.Exec(Script(name));
    // Restores the default search_path after the scripts, in case one of them changed it.
    db.Exec("RESET search_path");
    transaction.Commit();
}

DemoSummary FillPgDemoData(const QString& conninfo, const DemoOptions& options)
{
    // The options are checked before connecting, so bad options fail without touching the server.
    detail::CheckDemoOptions(options);
    PgConnection db(conninfo);
    // to_regclass yields null instead of raising an error when the table is missing, so Value
    // returns none.
    if (!db.Value("SELECT to_regclass('krz_for53xx.bq_user')"))
        throw DatabaseError(QStringLiteral("No correction database on the server; create it first"));
    {
        PgTransaction transaction(db);
        // The counts are taken inside the fill's transaction, so the emptiness check and the fill
        // commit or roll back together.
        const qint64 rows = Count(db, "bq_user") + Count(db, "bq_acquirer") + Count(db, "bq_card")
                          + Count(db, "bq_session") + Count(db, "bq_param");
        if (rows != 0)
            throw DatabaseError(QStringLiteral("The correction database on the server already holds data; demo "
                                               "data goes only into an empty one"));
        PgDemoWriter writer(db);
        detail::GenerateDemoData(writer, options);
        writer.Finish();
        transaction.Commit();
    }
    // Runs after the commit, giving the planner statistics on the corrections the replayed history
    // just produced.
    db.Exec("ANALYZE krz_for53xx.bq_calc_history");

    // The summary is read back from the tables, so the sessions and corrections are those the
    // server's package actually computed.
    DemoSummary summary;
    summary.users = Count(db, "bq_user");
    summary.acquirers = Count(db, "bq_acquirer");
    summary.cards = Count(db, "bq_card");
    summary.transactions = Count(db, "bq_fuel_transaction");
    summary.sessions = Count(db, "bq_session");
    summary.corrections = Count(db, "bq_calc_history");
    return summary;
}

void CreateDemoRoles(const QString& conninfo)
{
    PgConnection db(conninfo);
    for (const QString& login : DemoLogins()) {
        // The check and the CREATE are separate statements, so another loader may create the role
        // in between; the catch below covers that case.
        if (db.Value("SELECT 1 FROM pg_roles WHERE rolname = $1", {PgText(login)}))
            continue;
        try {
            // A role name cannot be a statement parameter, so it is quoted as an identifier.
            db.Exec("CREATE ROLE " + PgIdentifier(login) + " LOGIN");
        } catch (const PgError& e) {
            // Another loader made it in the meantime.
            if (e.SqlState() != QLatin1String("42710") && e.SqlState() != QLatin1String("23505"))
                throw;
        }
    }
}

} // namespace zel::database
