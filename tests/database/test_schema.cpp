// Creating a database folder, and the layout of what the client reads: the
// views' columns and the procedures' parameters.
#include "DbTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

using namespace dbtest;

namespace {

// These are the files CreateDatabase must produce: bq.sqlite as the main file, and one file for
// each schema listed in its zel_schema table.
const QStringList AllFiles{QStringLiteral("bq.sqlite"), QStringLiteral("krz_for53xx.sqlite"),
                           QStringLiteral("oc_57xx.sqlite")};

// A plain C API connection: shows declared types and source columns.
class RawConnection {
public:
    // The file is opened read-only, so the probes below cannot change what they inspect.
    explicit RawConnection(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &FDb, SQLITE_OPEN_READONLY, nullptr);
    }
    // sqlite3_close accepts a null handle as a no-op.
    ~RawConnection() { sqlite3_close(FDb); }
    sqlite3* Db() const { return FDb; }

private:
    sqlite3* FDb = nullptr;
};

// In SQLite the WAL journal mode is kept in the file itself, so a fresh connection reports "wal"
// only when the file was created that way.
bool FileIsWal(const QString& path)
{
    RawConnection raw(path);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw.Db(), "PRAGMA journal_mode", -1, &stmt, nullptr);
    // stmt stays null when the prepare fails; the result is then false instead of a read through a
    // null statement.
    const bool wal = stmt && sqlite3_step(stmt) == SQLITE_ROW
                     && QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "wal";
    sqlite3_finalize(stmt);
    return wal;
}

} // namespace

class TestSchema : public QObject {
    Q_OBJECT

private slots:
    // The folder "new/db" does not exist beforehand, so CreateDatabase must create the
    // intermediate folders too.
    void createsEveryFileInWalMode()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("new/db"));
        zel::database::CreateDatabase(folder);
        for (const QString& file : AllFiles) {
            QVERIFY2(QFileInfo::exists(QDir(folder).filePath(file)), qPrintable(file));
            QVERIFY2(FileIsWal(QDir(folder).filePath(file)), qPrintable(file));
            // No file with the ".creating" suffix may be left beside a finished one.
            QVERIFY(!QFileInfo::exists(QDir(folder).filePath(file + QStringLiteral(".creating"))));
        }
        Reader main(folder, QStringLiteral("bq.sqlite"));
        // zel_schema in the main file maps each schema name to its file. The main file has no row
        // of its own.
        QCOMPARE(main.Rows(QStringLiteral("SELECT schema_name, file_name FROM zel_schema ORDER BY 1")),
                 (QList<QVariantList>{{QStringLiteral("krz_for53xx"), QStringLiteral("krz_for53xx.sqlite")},
                                      {QStringLiteral("oc_57xx"), QStringLiteral("oc_57xx.sqlite")}}));
    }

    // Creating again over an existing folder keeps the rows already written and only remakes a
    // schema file that is missing.
    void createAgainKeepsTheData()
    {
        QTemporaryDir dir;
        zel::database::CreateDatabase(dir.path());
        {
            Host host(dir.path());
            // Host reaches the schema tables by qualified name, here krz_for53xx.bq_user.
            host.Exec(QStringLiteral("INSERT INTO krz_for53xx.bq_user (user_id, login, user_name) VALUES (1, 'a', 'A')"));
        }
        QFile::remove(dir.filePath(QStringLiteral("oc_57xx.sqlite")));

        zel::database::CreateDatabase(dir.path());
        Reader reader(dir.path());
        QCOMPARE(reader.Value(QStringLiteral("SELECT COUNT(*) FROM bq_user")).toInt(), 1);
        // The missing schema file was made again.
        Reader oc(dir.path(), QStringLiteral("oc_57xx.sqlite"));
        QCOMPARE(oc.Value(QStringLiteral("SELECT COUNT(*) FROM dfm")).toInt(), 0);
    }

    // Rows: a text file in the place of a schema file, and an empty file in the place of the main
    // file.
    void foreignFileIsNeverTouched_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text file as schema") << "krz_for53xx.sqlite" << QByteArray("not a database\n");
        QTest::newRow("empty file as main") << "bq.sqlite" << QByteArray();
    }

    void foreignFileIsNeverTouched()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QFile foreign(dir.filePath(file));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write(content);
        foreign.close();

        // Neither file may be taken for a database. CreateDatabase throws, the folder still holds
        // that one file alone, and its bytes are unchanged.
        QVERIFY_THROWS_EXCEPTION(zel::database::DatabaseError, zel::database::CreateDatabase(dir.path()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{file});
        QVERIFY(foreign.open(QIODevice::ReadOnly));
        QCOMPARE(foreign.readAll(), content);
    }

    // With replaceExisting set, a junk main file is overwritten. A second call with
    // replaceExisting wipes earlier data, so bq_user is back to zero rows.
    void replaceStartsAnew()
    {
        QTemporaryDir dir;
        QFile foreign(dir.filePath(QStringLiteral("bq.sqlite")));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("junk");
        foreign.close();
        zel::database::CreateOptions replace;
        replace.replaceExisting = true;
        zel::database::CreateDatabase(dir.path(), replace);
        {
            Host host(dir.path());
            host.Exec(QStringLiteral("INSERT INTO krz_for53xx.bq_user (user_id, login, user_name) VALUES (1, 'a', 'A')"));
        }
        zel::database::CreateDatabase(dir.path(), replace);
        Reader reader(dir.path());
        QCOMPARE(reader.Value(QStringLiteral("SELECT COUNT(*) FROM bq_user")).toInt(), 0);
    }

    // A file of an earlier layout (where the session user was one row of
    // the file) would stamp the wrong user: it is named, not used.
    void earlierLayoutIsNamed()
    {
        QTemporaryDir dir;
        zel::database::CreateDatabase(dir.path());
        {
            Host host(dir.path());
            // A freshly created folder passes the layout check.
            zel::database::CheckLayout(host.Db());
        }
        {
            Reader schema(dir.path());
            QSqlQuery query(schema.Db());
            // Marks the schema file as layout 1. The error must then name both the schema and that
            // layout.
            QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 1")));
        }
        Host host(dir.path());
        try {
            zel::database::CheckLayout(host.Db());
            QFAIL("an earlier layout was taken for the current one");
        } catch (const zel::database::DatabaseError& error) {
            QVERIFY2(error.Message().contains(QStringLiteral("krz_for53xx")), qPrintable(error.Message()));
            QVERIFY2(error.Message().contains(QStringLiteral("layout 1")), qPrintable(error.Message()));
        }
    }

    // Opening a folder without a database throws. It leaves no QSqlDatabase registered under the
    // connection name it was given, and it creates no file.
    void openingAFolderWithoutDatabaseFails()
    {
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(zel::database::DatabaseError,
                                 zel::database::OpenDatabase(dir.path(), QStringLiteral("nothing")));
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("nothing")));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    // Names, declared types and order of the view columns; a required column
    // comes from a NOT NULL column of the view's own table.
    void viewLayout_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("columns"); // "NAME TYPE" or "NAME TYPE required"
        QTest::newRow("v_bq_session") << "v_bq_session"
                                      << QStringList{"SESSION_ID INTEGER required", "CREATE_DATE DATETIME",
                                                     "CREATE_USER_ID INTEGER", "CREATE_USER_NAME VARCHAR(40)",
                                                     "CANCEL_DATE DATETIME", "CANCEL_USER_ID INTEGER",
                                                     "CANCEL_USER_NAME VARCHAR(40)", "CALC_MONTH_COUNT INTEGER",
                                                     "MAX_SESSION_ID INTEGER"};
        QTest::newRow("v_bq_calc_history")
            << "v_bq_calc_history"
            << QStringList{"CALC_HISTORY_ID INTEGER required", "SESSION_ID INTEGER required",
                           "CARD_NUM NUMERIC(16) required",    "REAL_VALUE NUMERIC(12,2)",
                           "CALC_VALUE NUMERIC(12,2)",         "CALC_DATE DATETIME",
                           "PREVIOUS_VALUE NUMERIC(12,2)",     "PREVIOUS_DATE DATETIME",
                           "IS_CANCELED INTEGER",              "ONCE_CANCEL_DATE DATETIME",
                           "ONCE_CANCEL_USER_ID INTEGER",      "F_I_O VARCHAR(40) required",
                           "REAL_CANCEL_VALUE NUMERIC(12,2)"};
        QTest::newRow("V_BQ_ACQUIRER") << "V_BQ_ACQUIRER"
                                       << QStringList{"ID INTEGER required", "NAME VARCHAR(40) required",
                                                      "IN_WORK INTEGER required", "IN_WORK_KRZ NUMERIC required",
                                                      "FULL_NAME VARCHAR(83)"};
        QTest::newRow("V_BQ_ALLOW_ACQUIRER") << "V_BQ_ALLOW_ACQUIRER"
                                             << QStringList{"ACQUIRER_ID INTEGER", "CANCEL_USER_ID INTEGER"};
        QTest::newRow("v_bq_param") << "v_bq_param"
                                    << QStringList{"PARAM_NAME VARCHAR(20) required",
                                                   "PARAM_VALUE VARCHAR(4000) required"};
    }

    void viewLayout()
    {
        QFETCH(QString, view);
        QFETCH(QStringList, columns);
        QTemporaryDir dir;
        zel::database::CreateDatabase(dir.path());
        RawConnection raw(dir.filePath(QStringLiteral("krz_for53xx.sqlite")));
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = "SELECT * FROM " + view.toUtf8();
        // Preparing SELECT * without stepping is enough for SQLite to give column names, declared
        // types and the origin of each column.
        QCOMPARE(sqlite3_prepare_v2(raw.Db(), sql.constData(), -1, &stmt, nullptr), SQLITE_OK);
        QStringList actual;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            QString column = QString::fromUtf8(sqlite3_column_name(stmt, i)) + QLatin1Char(' ')
                             + QString::fromUtf8(sqlite3_column_decltype(stmt, i));
            // Table and origin are null for a column computed from an expression; notNull then
            // stays 0 and the column is never marked required. These calls need SQLite built with
            // SQLITE_ENABLE_COLUMN_METADATA.
            const char* table = sqlite3_column_table_name(stmt, i);
            const char* origin = sqlite3_column_origin_name(stmt, i);
            int notNull = 0;
            // "main" is the schema file itself, since the raw connection opened it alone.
            if (table && origin)
                sqlite3_table_column_metadata(raw.Db(), "main", table, origin, nullptr, nullptr, &notNull, nullptr,
                                              nullptr);
            if (notNull)
                column += QStringLiteral(" required");
            actual << column;
        }
        sqlite3_finalize(stmt);
        // Columns not marked required may come from NOT NULL table columns
        // too; only the required ones must.
        QCOMPARE(actual.size(), columns.size());
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns[i].endsWith(QStringLiteral(" required")))
                QCOMPARE(actual[i], columns[i]);
            else
                QCOMPARE(actual[i].chopped(actual[i].endsWith(QStringLiteral(" required")) ? 9 : 0), columns[i]);
        }
    }

    // The call views are the procedures' signatures: parameters in
    // declaration order, a function's result first. A procedure that writes
    // has its body in the view's trigger; one that only reads has none.
    void procedureSignatures_data()
    {
        // file is the database file that holds the call view. triggers is how many triggers the
        // view must have: 1 for a procedure that writes, 0 for one that only reads.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<int>("triggers");
        const QString krz = QStringLiteral("krz_for53xx.sqlite");
        QTest::newRow("GET_CAN_SERVICE") << krz << "zel_call_BQ_PACK_GET_CAN_SERVICE" << QStringList{"RESULT"} << 0;
        QTest::newRow("ADD_BQ_SESSION") << krz << "zel_call_BQ_PACK_ADD_BQ_SESSION" << QStringList{"P_SESSION_ID"} << 1;
        QTest::newRow("CANCEL_BQ_SESSION") << krz << "zel_call_BQ_PACK_CANCEL_BQ_SESSION"
                                           << QStringList{"P_SESSION_ID"} << 1;
        QTest::newRow("CANCEL_BQ_CALC_HISTORY") << krz << "zel_call_BQ_PACK_CANCEL_BQ_CALC_HISTORY"
                                                << QStringList{"P_CALC_HISTORY_ID", "P_CARD_NUMBER"} << 1;
        QTest::newRow("SET_ACQUIRER_ACTIVE") << krz << "zel_call_BQ_PACK_SET_ACQUIRER_ACTIVE"
                                             << QStringList{"P_ACQUIRER_ID", "P_ACTIVE"} << 1;
        QTest::newRow("SET_BQ_PARAM") << krz << "zel_call_BQ_PACK_SET_BQ_PARAM"
                                      << QStringList{"P_PARAM_NAME", "P_PARAM_VALUE"} << 1;
        QTest::newRow("INS_ORDER_LINES_REPORT") << krz << "zel_call_TEMP_SELECT_PACK_INS_ORDER_LINES_REPORT"
                                                << QStringList{"P_GUID_SERVICE", "P_QUERY_NAME", "P_ROWID_QUERY"} << 1;
        QTest::newRow("DEL_ORDER_LINES_REPORT") << krz << "zel_call_TEMP_SELECT_PACK_DEL_ORDER_LINES_REPORT"
                                                << QStringList{"P_GUID_SERVICE", "P_QUERY_NAME", "P_ROWID_QUERY"} << 1;
        QTest::newRow("SAVE_RUSSIAN_PHRASE") << "oc_57xx.sqlite" << "zel_call_LANG_PACK_SAVE_RUSSIAN_PHRASE"
                                             << QStringList{"P_TEXT", "P_ID_DFM", "P_NOTE"} << 1;
    }

    void procedureSignatures()
    {
        QFETCH(QString, file);
        QFETCH(QString, view);
        QFETCH(QStringList, parameters);
        QFETCH(int, triggers);
        QTemporaryDir dir;
        zel::database::CreateDatabase(dir.path());
        Reader reader(dir.path(), file);
        // A procedure that only reads is a view over the session user's
        // function, which every connection of ours registers.
        zel::database::PrepareSessionUser(reader.Db());
        QStringList actual;
        for (const QVariantList& row : reader.Rows(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {view}))
            actual << row.first().toString();
        QCOMPARE(actual, parameters);
        // Counts the triggers on the call view in sqlite_master; the count must match the expected
        // number exactly.
        QVERIFY(reader.Value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND "
                                            "tbl_name = ?"),
                             {view})
                    .toInt()
                == triggers);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
