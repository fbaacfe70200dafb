// The SQLite dialect's own cursor (C API straight into the row store) against
// the cursor of Qt's driver on the same statement: the same columns, the same
// stored values and nulls, the same widened columns, the same errors; and the
// date-time texts it reads without QDateTime give the values QDateTime gives.
#include <QtTest>

#include <memory>
#include <typeinfo>

#include "platform/data/OraSession.h"
#include "platform/data/RowStore.h"
#include "platform/data/SqliteDialect.h"
#include "platform/rtl/SysUtils.h"
#include "test_data_fixture.h"

// Each slot gets a fresh fixture and connected session from init, which QtTest runs before every
// test function and every data row, so no case sees another's tables.
class TestDataCursor : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void storesWhatQtsDriverStores_data();
    void storesWhatQtsDriverStores();
    void bindsAsQtsDriverBinds_data();
    void bindsAsQtsDriverBinds();
    void failsAsQtsDriverFails_data();
    void failsAsQtsDriverFails();
    void dateTimeTexts_data();
    void dateTimeTexts();

private:
    void CompareCursors(const QString& sql, const QVariantList& values);
    // The session is made by this fixture and is released before it in cleanup.
    std::unique_ptr<TDataFixture> FFixture;
    std::unique_ptr<TOraSession> FSession;
};

namespace {

// Chooses the row store kind for a column type, and both stores in CompareCursors use it. Booleans
// go with integers, and any type not matched here, ftUnknown included, is stored as text.
TStoreKind KindOf(TFieldType type)
{
    if (IsIntegerFieldType(type) || type == ftBoolean)
        return TStoreKind::Integer;
    if (IsFloatFieldType(type))
        return TStoreKind::Float;
    if (IsDateTimeFieldType(type))
        return TStoreKind::DateTime;
    if (IsBinaryFieldType(type))
        return TStoreKind::Binary;
    return TStoreKind::Text;
}

} // namespace

void TestDataCursor::init()
{
    FFixture = std::make_unique<TDataFixture>();
    FSession.reset(FFixture->NewSession());
    // The dialect and cursors are used through this session, so every test starts connected.
    FSession->Connect();
}

void TestDataCursor::cleanup()
{
    FSession.reset();
    FFixture.reset();
}

// Reads the statement through both cursors into stores of the same kinds
// and compares everything.
void TestDataCursor::CompareCursors(const QString& sql, const QVariantList& values)
{
    const TSqlDialect& dialect = FSession->Dialect();
    // One translation feeds both cursors, so any difference comes from reading the rows and not
    // from the SQL.
    const TTranslatedStatement st = dialect.Translate(sql);
    // The virtual call reaches the SQLite dialect's own cursor. The label is the prefix of any
    // error message, as failsAsQtsDriverFails shows with "Open: ".
    std::unique_ptr<TSqlCursor> ours = dialect.OpenCursor(*FSession, st, values, QStringLiteral("ours"));
    // The qualified call skips virtual dispatch and runs the base class's OpenCursor, which is the
    // cursor over Qt's driver.
    std::unique_ptr<TSqlCursor> qts = dialect.TSqlDialect::OpenCursor(*FSession, st, values, QStringLiteral("qt"));
    // Two different cursors, or this compares nothing.
    QVERIFY(typeid(*ours) != typeid(*qts));
    // Column descriptions are compared before any fetch: name, type, size and whether the size
    // comes from the data.
    QCOMPARE(ours->Columns().size(), qts->Columns().size());
    std::vector<TFieldType> types;
    std::vector<TStoreKind> kinds;
    for (int i = 0; i < ours->Columns().size(); ++i) {
        const TColumnDesc& a = ours->Columns().at(i);
        const TColumnDesc& b = qts->Columns().at(i);
        QCOMPARE(a.Name, b.Name);
        QCOMPARE(int(a.DataType), int(b.DataType));
        QCOMPARE(a.Size, b.Size);
        QCOMPARE(a.SizeFromData, b.SizeFromData);
        // Types and kinds come from our cursor's columns and are given to both cursors, so both
        // stores have the same layout and only the stored values can differ.
        types.push_back(a.DataType);
        kinds.push_back(KindOf(a.DataType));
    }
    TRowStore a, b;
    a.Reset(kinds);
    b.Reset(kinds);
    // FetchInto fills the store and returns false once no rows are left. The empty loops drain
    // each cursor completely.
    while (ours->FetchInto(a, types)) {
    }
    while (qts->FetchInto(b, types)) {
    }
    // A fetch that stopped on an error would otherwise pass as an early end of rows.
    QCOMPARE(ours->Error().type(), QSqlError::NoError);
    QCOMPARE(a.RowCount(), b.RowCount());
    for (int c = 0; c < a.ColumnCount(); ++c) {
        // Kinds were set by Reset. This checks that neither cursor changed a column's kind while
        // it stored the rows.
        QCOMPARE(int(a.Kind(c)), int(b.Kind(c)));
        for (qint64 r = 0; r < a.RowCount(); ++r) {
            QCOMPARE(a.IsNull(r, c), b.IsNull(r, c));
            const QVariant x = a.Value(r, c), y = b.Value(r, c);
            // The type ids are compared as well because QVariant's == compares numbers across
            // types; an int 1 would equal a double 1.0 and hide a column that one cursor widened.
            QVERIFY2(x.typeId() == y.typeId() && x == y,
                     qPrintable(QStringLiteral("row %1 column %2: %3 against %4")
                                    .arg(r)
                                    .arg(ours->Columns().at(c).Name, x.toString(), y.toString())));
        }
    }
}

void TestDataCursor::storesWhatQtsDriverStores_data()
{
    // Each row is either one VALUES tuple or a SELECT that inserts many rows, as
    // storesWhatQtsDriverStores builds them.
    QTest::addColumn<QString>("columns"); // the table's declaration
    QTest::addColumn<QStringList>("rows");
    // 9007199254740993 is 2^53 + 1, which no double holds exactly, so the BIGINT value shows
    // whether all 64 integer bits are kept.
    QTest::newRow("integers and floats") << "ID INTEGER, N NUMBER(9), F NUMBER(10,2), L BIGINT"
                                         << QStringList { "(1, 1, 5.5, 9007199254740993)", "(2, NULL, 12, -1)",
                                                          "(3, 7, NULL, NULL)" };
    QTest::newRow("float in an integer column widens it") << "N NUMBER(9)" << QStringList { "(1)", "(2.5)", "(NULL)", "(4)" };
    QTest::newRow("text in a number column widens it") << "F NUMBER(10,2)" << QStringList { "(5.5)", "('abc')", "(3)" };
    // An empty string and NULL must stay apart. The numbers go into a VARCHAR2 column and so are
    // stored by SQLite as text.
    QTest::newRow("texts") << "S VARCHAR2(40)"
                           << QStringList { "('Alpha')", "('')", "(NULL)", "('Ёлка и ёж')", "(42)", "(1.5)" };
    // The DATE rows cover every form the dialect's own date-time parser accepts, listed in
    // dateTimeTexts_data, plus one time before day zero.
    QTest::newRow("date-time forms") << "D DATE"
                                     << QStringList { "('2024-01-05 13:45:10')", "('2024-01-05')", "('2024-01-05 13:45')",
                                                      "('2024-01-05T13:45:10')", "('2024-01-05T13:45:10.250')",
                                                      "('1899-12-29 18:00:00')", "(NULL)" };
    // The padded text is one the own parser refuses, so it goes the general way, and both cursors
    // must still agree.
    QTest::newRow("date-times only Qt's parser reads") << "D DATETIME"
                                                       << QStringList { "('2024-01-05 13:45:10')", "(' 2024-01-06 08:00:00 ')" };
    // The date that does not exist cannot be read as a date-time, so the column's stored type has
    // to change.
    QTest::newRow("no date in a date column widens it")
        << "D DATE" << QStringList { "('2024-01-05 13:45:10')", "('2024-02-30')", "(NULL)" };
    // SQLite gives TIMESTAMP numeric affinity, so 45000.5 is stored as a real among the date
    // texts.
    QTest::newRow("number in a date column") << "D TIMESTAMP" << QStringList { "('2024-01-05 13:45:10')", "(45000.5)" };
    // The values 5 and 0.5 are neither 0 nor 1, and NULL must stay null.
    QTest::newRow("booleans") << "B BOOLEAN" << QStringList { "(0)", "(1)", "(5)", "(NULL)", "(0.5)" };
    // An empty blob must stay apart from NULL, and 'text' is text stored in a blob column.
    QTest::newRow("blobs") << "X BLOB" << QStringList { "(x'00ff10')", "(x'')", "(NULL)", "('text')" };
    QTest::newRow("no declared type, first value an integer") << "V" << QStringList { "(1)", "('a')", "(2.5)", "(NULL)" };
    QTest::newRow("no declared type, first value null") << "V" << QStringList { "(NULL)", "(1)" };
    // The declared type is a quoted blank, a type name with no letters.
    QTest::newRow("blank declared type") << "V \" \"" << QStringList { "(1)", "('a')" };
    // With no rows only the column descriptions are compared.
    QTest::newRow("empty result") << "S VARCHAR2(10), N INTEGER" << QStringList {};
    // The recursive CTE in storesWhatQtsDriverStores turns this SELECT into 20000 rows. datetime()
    // gives each row its own time, one minute apart.
    QTest::newRow("more rows than a chunk") << "N INTEGER, S VARCHAR2(20), D DATE"
                                            << QStringList { "SELECT x, 'row ' || x, datetime('2024-01-01', '+' || x || ' "
                                                             "minutes') FROM c" };
}

void TestDataCursor::storesWhatQtsDriverStores()
{
    QFETCH(QString, columns);
    QFETCH(QStringList, rows);
    // The table is created, then one INSERT follows per data row. A row that starts with SELECT
    // runs under a CTE counting x from 1 to 20000.
    QStringList setup { QStringLiteral("CREATE TABLE CASE_T(%1)").arg(columns) };
    for (const QString& row : rows)
        setup.append(row.startsWith(QLatin1String("SELECT"))
                         ? QStringLiteral("INSERT INTO CASE_T WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                          "FROM c WHERE x < 20000) %1")
                               .arg(row)
                         : QStringLiteral("INSERT INTO CASE_T VALUES %1").arg(row));
    // The setup runs on the fixture's main file directly, not through the session under test.
    RunOnFile(FFixture->MainFile(), setup);
    // The constant column has no declared type: its type is its first value's.
    CompareCursors(QStringLiteral("select '-' as RCHECK, c.* from CASE_T c order by c.rowid"), {});
}

void TestDataCursor::bindsAsQtsDriverBinds_data()
{
    QTest::addColumn<QVariant>("value");
    // 2^53 + 1 again, this time as a bound value, where a detour through double would lose the
    // last bit.
    QTest::newRow("large integer") << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("integer") << QVariant(42);
    QTest::newRow("unsigned") << QVariant(42u);
    QTest::newRow("float") << QVariant(2.75);
    QTest::newRow("text") << QVariant(QStringLiteral("Ёлка"));
    QTest::newRow("empty text") << QVariant(QStringLiteral(""));
    // A null QString and an empty one must bind differently, and the third column shows which one
    // binds as NULL.
    QTest::newRow("null text") << QVariant(QString());
    QTest::newRow("no value") << QVariant();
    QTest::newRow("boolean") << QVariant(true);
    QTest::newRow("bytes") << QVariant(QByteArray("\x01\x02", 2));
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 250)));
    QTest::newRow("unsigned 64-bit goes as text") << QVariant(qulonglong(7));
}

void TestDataCursor::bindsAsQtsDriverBinds()
{
    QFETCH(QVariant, value);
    // The binds are positional, one per occurrence of :A, so the same value is given three times.
    // typeof reports the storage class SQLite received.
    CompareCursors(QStringLiteral("select :A as V, typeof(:A) as T, :A is null as N"), { value, value, value });
}

void TestDataCursor::failsAsQtsDriverFails_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("no such table") << "select * from NO_SUCH_TABLE" << QVariantList {};
    // abs of the smallest 64-bit integer has no 64-bit result, so SQLite fails while stepping,
    // after the statement was prepared.
    QTest::newRow("error while stepping") << "select abs(-9223372036854775807 - 1)" << QVariantList {};
    // Two placeholders get one value.
    QTest::newRow("a value missing") << "select :A, :B" << QVariantList { 1 };
}

void TestDataCursor::failsAsQtsDriverFails()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    const TSqlDialect& dialect = FSession->Dialect();
    const TTranslatedStatement st = dialect.Translate(sql);
    // Opens one cursor and returns the message and code of the EOraError it throws. An error that
    // comes only while stepping must therefore already be thrown by OpenCursor. An open that
    // throws nothing yields "<no error>" and 0, which fails the prefix check below.
    auto fails = [&](bool ours) -> std::pair<QString, int> {
        try {
            if (ours)
                dialect.OpenCursor(*FSession, st, values, QStringLiteral("Open"));
            else
                dialect.TSqlDialect::OpenCursor(*FSession, st, values, QStringLiteral("Open"));
        } catch (const EOraError& e) {
            return { e.Message(), e.ErrorCode() };
        }
        return { QStringLiteral("<no error>"), 0 };
    };
    const auto ours = fails(true);
    const auto qts = fails(false);
    // The label passed to OpenCursor must lead the message, for our cursor at least; the next two
    // lines then require Qt's cursor to give the same message and code.
    QVERIFY2(ours.first.startsWith(QLatin1String("Open: ")), qPrintable(ours.first));
    QCOMPARE(ours.first, qts.first);
    QCOMPARE(ours.second, qts.second);
}

void TestDataCursor::dateTimeTexts_data()
{
    QTest::addColumn<QString>("text");
    // A text marked false here must be refused by the own parser. The cursor then hands it to the
    // general path.
    QTest::addColumn<bool>("read"); // read by the dialect's own parser
    QTest::newRow("date") << "2024-01-05" << true;
    QTest::newRow("minutes") << "2024-01-05 13:45" << true;
    QTest::newRow("seconds") << "2024-01-05 13:45:10" << true;
    QTest::newRow("milliseconds") << "2024-01-05 13:45:10.250" << true;
    // With a T the seconds are required: "T, minutes" below is refused while "minutes" with a
    // space is read.
    QTest::newRow("T, seconds") << "2024-01-05T13:45:10" << true;
    QTest::newRow("T, milliseconds") << "2024-01-05T23:59:59.999" << true;
    QTest::newRow("leap day") << "2024-02-29 00:00:00" << true;
    QTest::newRow("leap day of 2000") << "2000-02-29" << true;
    // Day zero and the rows around and far from it check that days and the time fraction combine
    // the same way as in QDateTimeToDateTime, before zero as well as after.
    QTest::newRow("day zero") << "1899-12-30 00:00:00" << true;
    QTest::newRow("before day zero, with a time") << "1899-12-29 18:00:00" << true;
    QTest::newRow("long before") << "1753-01-01 06:00:00" << true;
    QTest::newRow("first day") << "0001-01-01" << true;
    QTest::newRow("last moment") << "9999-12-31 23:59:59.999" << true;
    QTest::newRow("no leap day") << "2023-02-29" << false;
    QTest::newRow("no leap day in 1900") << "1900-02-29" << false;
    QTest::newRow("month 13") << "2024-13-01" << false;
    QTest::newRow("month 0") << "2024-00-10" << false;
    QTest::newRow("day 32") << "2024-01-32" << false;
    QTest::newRow("hour 24") << "2024-01-05 24:00:00" << false;
    QTest::newRow("minute 60") << "2024-01-05 23:60:00" << false;
    QTest::newRow("second 60") << "2024-01-05 23:59:60" << false;
    QTest::newRow("T, minutes") << "2024-01-05T13:45" << false;
    QTest::newRow("leading space") << " 2024-01-05" << false;
    // Milliseconds are read only as exactly three digits.
    QTest::newRow("one digit of milliseconds") << "2024-01-05 13:45:10.5" << false;
    QTest::newRow("slashes") << "2024/01/05" << false;
    QTest::newRow("year 0") << "0000-01-01" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("time zone") << "2024-01-05 13:45:10+03:00" << false;
}

void TestDataCursor::dateTimeTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    const QByteArray utf8 = text.toUtf8();
    // -1 is a visible starting value in case the parser leaves the output unwritten.
    TDateTime value = -1;
    // The parse result must equal "read" for every row, so this line also checks that the parser
    // refuses each bad text.
    QCOMPARE(TSqliteDialect::ParseDateTimeText(utf8.constData(), utf8.size(), value), read);
    if (!read)
        return; // the cursor hands such a text to FromDatabase
    // What the general path makes of it: QDateTime's parser, then the store.
    const QVariant general = FSession->Dialect().FromDatabase(text, ftDateTime);
    // Only texts the own parser reads get here, and the general path must read each of them as a
    // QDateTime too.
    QCOMPARE(general.typeId(), int(QMetaType::QDateTime));
    // Exactly: a millisecond is below a fuzzy comparison's notice.
    const TDateTime expected = QDateTimeToDateTime(general.toDateTime());
    // 17 significant digits print each double distinctly, so a difference of one millisecond shows
    // in the message.
    QVERIFY2(value == expected, qPrintable(QStringLiteral("%1 against %2").arg(value, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

QTEST_GUILESS_MAIN(TestDataCursor)
#include "test_data_cursor.moc"
