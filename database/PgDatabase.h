#pragma once
// The correction database on a PostgreSQL server.
//
// The schemas are PostgreSQL schemas of one database: krz_for53xx (the
// correction tables, views and packages) and oc_57xx (translation). Package
// procedure S.PKG.PROC is the routine S.pkg__proc: a PROCEDURE called with
// CALL (OUT parameters come back as the CALL's row), or a FUNCTION for a
// package function (database/pg/krz_for53xx.bq_pack.sql says more).
//
// Who works is the connected role: krz_for53xx.bq_user.login names the role,
// so each console user connects as their own role and the package stamps and
// checks that role; nothing of the console sets a user. The role that
// creates the schema owns it; others may read the views and call the
// packages only.
//
// Connection settings are libpq's: "host=... port=... dbname=... user=..."
// or "postgresql://user@host:port/database". Passwords are not taken here:
// libpq reads the standard password file (~/.pgpass, PGPASSFILE).
#include "database/ZelDatabase.h"

#include <QString>
#include <QStringList>

namespace zel::database {

// True for "postgresql://..." and "postgres://...".
ZELDATABASE_EXPORT bool IsPgConnectionUri(const QString& text);

// True when a connection to the server conninfo names, as role (empty: the
// role conninfo or libpq's defaults give) with password (empty: none but
// what libpq's password file holds), fails because the server wants a
// password it was not given or did not accept. Asks libpq, not the words
// of its message, which depend on the language.
ZELDATABASE_EXPORT bool PgNeedsPassword(const QString& conninfo, const QString& role, const QString& password);

struct PgCreateOptions {
    // Drop the schemas of a correction database already there, with their
    // data, and create them anew. Without it an existing one is refused.
    bool replaceExisting = false;
};

// Creates the schemas in the database the connection names, in one
// transaction: on any failure nothing is left.
ZELDATABASE_EXPORT void CreatePgDatabase(const QString& conninfo, const PgCreateOptions& options = {});

// Fills an empty correction database with the same demo data as
// FillDemoData, in one transaction; refused when it holds data.
ZELDATABASE_EXPORT DemoSummary FillPgDemoData(const QString& conninfo, const DemoOptions& options);

// The logins of the demo users ("admin", "petrova", "sidorov").
ZELDATABASE_EXPORT QStringList DemoLogins();

// Makes a login role for every demo user that has none, without a password
// (the server's authentication decides how they log in). Roles belong to the
// whole server, so this needs the right to create roles; two loaders doing it
// at once are fine.
ZELDATABASE_EXPORT void CreateDemoRoles(const QString& conninfo);

} // namespace zel::database
