#pragma once
// Shared pieces of the database tests: a database folder made by the test,
// the host's connection that calls procedures the way the data-access layer
// does, and a second, independent connection that reads what was written.
#include "database/PgDatabase.h"
#include "database/ZelDatabase.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <utility>
#include <vector>

namespace dbtest {

inline QString UniqueName(const char* prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Result of one package call.
struct CallResult {
    bool ok = false;
    QString error;         // the database's message when refused
    QVariantMap out;       // OUT values by parameter name
};

// The host side: the main file opened by the library with its schemas
// attached; calls follow the package convention.
class Host {
public:
    explicit Host(const QString& folder, int busyTimeoutMs = zel::database::DefaultBusyTimeoutMs)
        : FName(UniqueName("host-"))
    {
        FDb = zel::database::OpenDatabase(folder, FName, busyTimeoutMs);
    }
    ~Host()
    {
        FDb.close();
        FDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(FName);
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    QSqlDatabase& Db() { return FDb; }

    // Runs a statement with positional values; fails the test on error.
    void Exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(FDb);
        QVERIFY2(query.prepare(sql), qPrintable(sql + ": " + query.lastError().text()));
        for (const QVariant& value : values)
            query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(sql + ": " + query.lastError().text()));
    }

    // schema.PKG.PROC with its IN parameters in declaration order.
    CallResult Call(const QString& schema, const QString& package, const QString& procedure,
                    const std::vector<std::pair<QString, QVariant>>& in = {})
    {
        CallResult result;
        const QString view = QStringLiteral("%1.zel_call_%2_%3").arg(schema, package, procedure);
        QSqlQuery query(FDb);
        auto fail = [&result, &query]() {
            result.error = query.lastError().databaseText();
            return result;
        };
        // A procedure that only reads is a view without a trigger: its row
        // is what it gives back.
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master WHERE type = 'trigger' AND tbl_name = ?")
                          .arg(schema));
        query.addBindValue(QStringLiteral("zel_call_%1_%2").arg(package, procedure));
        if (!query.exec() || !query.next())
            return fail();
        if (query.value(0).toInt() == 0) {
            if (!query.exec(QStringLiteral("SELECT * FROM %1").arg(view)))
                return fail();
            if (query.next())
                for (int i = 0; i < query.record().count(); ++i)
                    result.out.insert(query.record().fieldName(i), query.value(i));
            result.ok = true;
            return result;
        }
        if (!query.exec(QStringLiteral("DELETE FROM temp.zel_call_out")))
            return fail();
        QString sql;
        if (in.empty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(view);
        } else {
            QStringList names, marks;
            for (const auto& parameter : in) {
                names << parameter.first;
                marks << QStringLiteral("?");
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(view, names.join(", "), marks.join(", "));
        }
        if (!query.prepare(sql))
            return fail();
        for (const auto& parameter : in)
            query.addBindValue(parameter.second);
        if (!query.exec())
            return fail();
        if (!query.exec(QStringLiteral("SELECT name, value FROM temp.zel_call_out")))
            return fail();
        while (query.next())
            result.out.insert(query.value(0).toString(), query.value(1));
        result.ok = true;
        return result;
    }

    CallResult Bq(const QString& procedure, const std::vector<std::pair<QString, QVariant>>& in = {})
    {
        return Call(QStringLiteral("krz_for53xx"), QStringLiteral("BQ_PACK"), procedure, in);
    }

private:
    QString FName;
    QSqlDatabase FDb;
};

// The checking side: a fresh QSQLITE connection straight on one schema file,
// sharing nothing with the host's connection or the library.
class Reader {
public:
    Reader(const QString& folder, const QString& file) : FName(UniqueName("reader-"))
    {
        FDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
        FDb.setDatabaseName(folder + QLatin1Char('/') + file);
        FDb.open();
    }
    // A database folder, or a server database's postgresql:// address: there
    // the schema krz_for53xx comes first on the search path, so that the same
    // unqualified names read the same tables on both.
    explicit Reader(const QString& location) : FName(UniqueName("reader-"))
    {
        if (!zel::database::IsPgConnectionUri(location)) {
            FDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
            FDb.setDatabaseName(location + QStringLiteral("/krz_for53xx.sqlite"));
            FDb.open();
            return;
        }
        const QUrl url(location);
        FDb = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), FName);
        FDb.setHostName(url.host());
        FDb.setPort(url.port(5432));
        FDb.setUserName(url.userName());
        FDb.setDatabaseName(url.path().mid(1));
        if (FDb.open())
            QSqlQuery(FDb).exec(QStringLiteral("SET search_path TO krz_for53xx, public"));
    }
    ~Reader()
    {
        FDb.close();
        FDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(FName);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool IsOpen() const { return FDb.isOpen(); }
    QSqlDatabase& Db() { return FDb; }

    QList<QVariantList> Rows(const QString& sql, const QVariantList& values = {})
    {
        QList<QVariantList> rows;
        QSqlQuery query(FDb);
        if (!query.prepare(sql)) {
            QTest::qFail(qPrintable(sql + ": " + query.lastError().text()), __FILE__, __LINE__);
            return rows;
        }
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec()) {
            QTest::qFail(qPrintable(sql + ": " + query.lastError().text()), __FILE__, __LINE__);
            return rows;
        }
        while (query.next()) {
            QVariantList row;
            // SQL NULL as an invalid QVariant, whatever type the driver gives it.
            for (int i = 0; i < query.record().count(); ++i)
                row << (query.isNull(i) ? QVariant() : query.value(i));
            rows << row;
        }
        return rows;
    }

    QVariant Value(const QString& sql, const QVariantList& values = {})
    {
        const QList<QVariantList> rows = Rows(sql, values);
        return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
    }

    // Every row of a table in key order, as text: compares whole tables.
    QString Dump(const QString& table, const QString& orderBy)
    {
        QString text;
        for (const QVariantList& row : Rows(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, orderBy))) {
            for (const QVariant& value : row)
                text += (value.isNull() ? QStringLiteral("<null>") : value.toString()) + QLatin1Char('|');
            text += QLatin1Char('\n');
        }
        return text;
    }

    // All the correction data, to see that a refused call changed nothing.
    QString DumpCorrections()
    {
        return Dump(QStringLiteral("bq_session"), QStringLiteral("session_id"))
               + Dump(QStringLiteral("bq_calc_history"), QStringLiteral("calc_history_id"))
               + Dump(QStringLiteral("bq_acquirer_admission"), QStringLiteral("admission_id"))
               + Dump(QStringLiteral("bq_param"), QStringLiteral("param_name"));
    }

private:
    QString FName;
    QSqlDatabase FDb;
};

// A day relative to today, as the database writes it.
inline QString Day(int daysAgo, const char* time = nullptr)
{
    const QString day = QDate::currentDate().addDays(-daysAgo).toString(Qt::ISODate);
    return time ? day + QLatin1Char(' ') + QLatin1String(time) : day;
}

} // namespace dbtest
