#pragma once
// A small database for the data-access tests, made fresh in a temporary
// folder: the main file "main.sqlite" and the schema "ZS" in "ZS.sqlite"
// (items, acquirers, sessions and a package PK whose procedures follow the
// layer's view-and-trigger convention; GET_COUNT only reads, so it is a view
// without a trigger). Checks read the files through a
// connection of their own, independent of the layer.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QtTest>

#include "platform/data/OraSession.h"

// Runs statements on a file through its own connection, then closes it.
inline void RunOnFile(const QString& file, const QStringList& statements)
{
    static int seq = 0;
    const QString name = QStringLiteral("fixture.setup.%1").arg(++seq);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(file));
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        q.exec(QStringLiteral("BEGIN"));
        for (const QString& s : statements)
            if (!q.exec(s))
                qFatal("fixture statement failed: %s\n%s", qPrintable(q.lastError().text()), qPrintable(s));
        q.exec(QStringLiteral("COMMIT"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A connection of the test's own on one file.
class TCheckConnection {
public:
    explicit TCheckConnection(const QString& file, int busyTimeoutMs = 0)
        : FName(QStringLiteral("fixture.check.%1").arg(++Seq()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
        if (!db.open())
            qFatal("cannot open %s", qPrintable(file));
    }
    ~TCheckConnection()
    {
        QSqlDatabase::database(FName, false).close();
        QSqlDatabase::removeDatabase(FName);
    }
    QVariant Scalar(const QString& sql) const
    {
        QSqlQuery q(QSqlDatabase::database(FName, false));
        if (!q.exec(sql) || !q.next())
            return QVariant(QStringLiteral("<error: %1>").arg(q.lastError().text()));
        return q.value(0);
    }
    bool Exec(const QString& sql) const
    {
        QSqlQuery q(QSqlDatabase::database(FName, false));
        return q.exec(sql);
    }

private:
    static int& Seq()
    {
        static int seq = 0;
        return seq;
    }
    QString FName;
};

class TDataFixture {
public:
    TDataFixture()
    {
        RunOnFile(MainFile(), {
            QStringLiteral("CREATE TABLE SETTINGS(NAME TEXT PRIMARY KEY, VALUE TEXT)"),
        });
        RunOnFile(SchemaFile(), {
            QStringLiteral("CREATE TABLE ITEMS(ID INTEGER PRIMARY KEY, NAME VARCHAR2(40), AMOUNT NUMBER(10,2), "
                           "CREATED DATE, CANCEL_DATE DATE, IS_CANCELED INTEGER)"),
            QStringLiteral("INSERT INTO ITEMS VALUES(1, 'Alpha', 5.5, '2024-01-05 13:45:10', NULL, 0)"),
            QStringLiteral("INSERT INTO ITEMS VALUES(2, 'Beta', 12, '2024-01-06 08:00:00', '2024-02-01 10:00:00', 1)"),
            QStringLiteral("INSERT INTO ITEMS VALUES(3, 'alpine', 25, '2024-01-07 09:30:00', NULL, 0)"),
            QStringLiteral("INSERT INTO ITEMS VALUES(4, 'Gamma', NULL, '2024-01-08 10:00:00', '2024-02-02 11:00:00', 1)"),
            QStringLiteral("INSERT INTO ITEMS VALUES(5, 'Delta', 10, NULL, NULL, 0)"),
            QStringLiteral("INSERT INTO ITEMS VALUES(6, NULL, 3, '2024-01-01 00:00:00', NULL, 0)"),
            QStringLiteral("CREATE VIEW V_ITEMS AS SELECT * FROM ITEMS"),

            QStringLiteral("CREATE TABLE ACQ(ID INTEGER, NAME VARCHAR2(40), IN_WORK INTEGER, IN_WORK_KRZ INTEGER, "
                           "FULL_NAME VARCHAR2(83))"),
            QStringLiteral("INSERT INTO ACQ VALUES(1, 'A1', 1, 1, '[1] A1')"),
            QStringLiteral("INSERT INTO ACQ VALUES(2, 'A2', 1, 1, '[2] A2')"),
            QStringLiteral("INSERT INTO ACQ VALUES(3, 'A3', 1, 0, '[3] A3')"),
            QStringLiteral("INSERT INTO ACQ VALUES(4, 'A4', 1, 0, '[4] A4')"),
            QStringLiteral("INSERT INTO ACQ VALUES(5, 'A5', 0, 0, '[5] A5')"),
            QStringLiteral("CREATE TABLE ALLOW(ACQUIRER_ID INTEGER, CANCEL_USER_ID INTEGER)"),
            QStringLiteral("INSERT INTO ALLOW VALUES(2, NULL)"),
            QStringLiteral("INSERT INTO ALLOW VALUES(3, NULL)"),
            QStringLiteral("INSERT INTO ALLOW VALUES(5, 7)"),
            QStringLiteral("CREATE VIEW V_BQ_ACQUIRER AS SELECT * FROM ACQ"),
            QStringLiteral("CREATE VIEW V_BQ_ALLOW_ACQUIRER AS SELECT * FROM ALLOW"),

            QStringLiteral("CREATE TABLE SESSIONS(SESSION_ID INTEGER PRIMARY KEY, NOTE TEXT)"),
            QStringLiteral("CREATE TABLE LOG(A INTEGER, B TEXT)"),
            QStringLiteral("CREATE VIEW zel_call_out AS SELECT CAST(NULL AS TEXT) AS name, NULL AS value WHERE 0"),
            // PK.ADD_SESSION(P_NOTE in, P_SESSION_ID out)
            QStringLiteral("CREATE VIEW zel_call_PK_ADD_SESSION AS SELECT CAST(NULL AS TEXT) AS P_NOTE, "
                           "CAST(NULL AS INTEGER) AS P_SESSION_ID"),
            QStringLiteral("CREATE TRIGGER zel_call_PK_ADD_SESSION_body INSTEAD OF INSERT ON zel_call_PK_ADD_SESSION "
                           "BEGIN "
                           "  INSERT INTO SESSIONS(NOTE) VALUES(NEW.P_NOTE); "
                           "  SELECT RAISE(ABORT, 'note must not be BAD') WHERE NEW.P_NOTE = 'BAD'; "
                           "  INSERT OR REPLACE INTO zel_call_out(name, value) VALUES('P_SESSION_ID', last_insert_rowid()); "
                           "END"),
            // PK.GET_COUNT returns the number of sessions; it only reads.
            QStringLiteral("CREATE VIEW zel_call_PK_GET_COUNT AS SELECT CAST(COUNT(*) AS INTEGER) AS RESULT FROM SESSIONS"),
            // PK.LOG(P_A, P_B)
            QStringLiteral("CREATE VIEW zel_call_PK_LOG AS SELECT NULL AS P_A, NULL AS P_B"),
            QStringLiteral("CREATE TRIGGER zel_call_PK_LOG_body INSTEAD OF INSERT ON zel_call_PK_LOG "
                           "BEGIN INSERT INTO LOG(A, B) VALUES(NEW.P_A, NEW.P_B); END"),
        });
    }

    QString MainFile() const { return FDir.filePath(QStringLiteral("main.sqlite")); }
    QString SchemaFile() const { return FDir.filePath(QStringLiteral("ZS.sqlite")); }
    QString Folder() const { return FDir.path(); }

    // A session on the fixture, not connected yet.
    TOraSession* NewSession(int busyTimeoutMs = 5000) const
    {
        auto* s = new TOraSession();
        s->SetServer(MainFile());
        s->SetBusyTimeout(busyTimeoutMs);
        return s;
    }

private:
    QTemporaryDir FDir;
};

// "a   b\n c" -> "a b c"
inline QString Squeezed(const QString& s)
{
    return s.simplified();
}

// The message of an exception of type E thrown by f, or a note that none was.
template <class E, class F>
QString MessageOf(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}
