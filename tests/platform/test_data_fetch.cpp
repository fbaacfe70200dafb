// Incremental fetching: the first batch on open, more as navigation or a
// grid asks, AfterFetch per batch; grid access without moving the cursor;
// the compact row store.
#include <QtTest>

#include <array>
#include <memory>
#include <vector>

#include "platform/data/DataSource.h"
#include "platform/data/OraQuery.h"
#include "platform/data/RowStore.h"
#include "platform/rtl/SysUtils.h"
#include "test_data_fixture.h"

// What a grid's link hears.
class TCountingLink : public TDataLink {
public:
    int Activations = 0, Changed = 0, Fetched = 0, Scrolled = 0;

protected:
    void ActiveChanged() override { ++Activations; }
    void DataSetChanged() override { ++Changed; }
    void RowsFetched() override { ++Fetched; }
    void DataSetScrolled() override { ++Scrolled; }
};

class TestDataFetch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void afterFetchPerBatch();
    void bigQueryOpensWithTheFirstBatch();
    void gridAccessDoesNotMove();
    void gridLinkHearsOfFetchedRows();
    void rowStoreWidensInsteadOfLosing();
    void rowStoreKeepsEveryValueAcrossChunks();
    void rowStoreMostlyNullColumnCostsLittle();

public:
    void Fetched(TDataSet* ds)
    {
        ++FFetches;
        FFetchedSoFar.append(ds->RowCountFetched());
    }

private:
    std::unique_ptr<TDataFixture> FFixture;
    std::unique_ptr<TOraSession> FSession;
    int FFetches = 0;
    QList<int> FFetchedSoFar;
};

void TestDataFetch::initTestCase()
{
    FFixture = std::make_unique<TDataFixture>();
    RunOnFile(FFixture->MainFile(), {
        "CREATE TABLE BIG(ID INTEGER PRIMARY KEY, NAME VARCHAR2(30), AMOUNT REAL, WHEN_DONE DATE)",
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 10000) "
        "INSERT INTO BIG SELECT x, 'row ' || x, x / 4.0, datetime('2024-01-01', '+' || x || ' minutes') FROM c",
    });
    FSession.reset(FFixture->NewSession());
}

void TestDataFetch::cleanupTestCase()
{
    FSession.reset();
    FFixture.reset();
}

void TestDataFetch::afterFetchPerBatch()
{
    TOraQuery q;
    q.SetSession(FSession.get());
    q.SetFetchRows(25);
    q.SetSQLText("select * from BIG where ID <= 100 order by ID");
    q.AfterFetch = MethodOf(this, &TestDataFetch::Fetched);
    FFetches = 0;
    FFetchedSoFar.clear();
    q.Open();
    QCOMPARE(FFetches, 1);
    QCOMPARE(q.RowCountFetched(), 25);
    // Walking past the fetched rows brings the next batch.
    q.MoveBy(30);
    QCOMPARE(q.RecNo(), 31);
    QCOMPARE(FFetches, 2);
    QCOMPARE(q.RowCountFetched(), 50);
    q.Last();
    QCOMPARE(q.RecNo(), 100);
    QCOMPARE(FFetches, 4);
    QCOMPARE(FFetchedSoFar, (QList<int> { 25, 50, 75, 100 }));
    QVERIFY(!q.CanFetchMore());
}

void TestDataFetch::bigQueryOpensWithTheFirstBatch()
{
    TOraQuery q;
    q.SetSession(FSession.get());
    q.SetFetchRows(100);
    q.SetSQLText("select * from BIG order by ID");
    q.Open();
    QCOMPARE(q.RowCountFetched(), 100);
    QVERIFY(q.CanFetchMore());
    // A grid asking for row 450 gets the rows up to it, not all of them.
    QCOMPARE(q.ValueAt(450, q.FieldByName("ID")->Index()).toInt(), 451);
    QCOMPARE(q.RowCountFetched(), 500);
    QCOMPARE(q.FetchMore(), 100);
    QCOMPARE(q.RowCountFetched(), 600);
    // The true count fetches the rest.
    QCOMPARE(q.RecordCount(), 10000);
    QVERIFY(!q.CanFetchMore());
    QCOMPARE(q.FetchMore(), 0);
    q.Last();
    QCOMPARE(q.FieldByName("NAME")->AsString(), QStringLiteral("row 10000"));
    QCOMPARE(q.FieldByName("AMOUNT")->AsFloat(), 2500.0);
    QCOMPARE(q.FieldByName("WHEN_DONE")->DataType(), ftDateTime);
    // Locate finds a row far away, fetching as it goes.
    q.Close();
    q.Open();
    QVERIFY(q.Locate("NAME", "row 777", {}));
    QCOMPARE(q.RecNo(), 777);
    QVERIFY(q.RowCountFetched() < 10000);
}

void TestDataFetch::gridAccessDoesNotMove()
{
    TOraQuery q;
    q.SetSession(FSession.get());
    q.SetSQLText("select ID, NAME, WHEN_DONE from BIG where ID <= 10 order by ID");
    q.Open();
    q.SetRecNo(3);
    q.FieldByName("WHEN_DONE")->SetDisplayFormat("dd.mm.yyyy hh:nn");
    QCOMPARE(q.ValueAt(7, 1).toString(), QStringLiteral("row 8"));
    QCOMPARE(q.DisplayTextAt(0, 2), QStringLiteral("01.01.2024 00:01"));
    QVERIFY(!q.ValueAt(10, 0).isValid()); // past the end
    QVERIFY(!q.ValueAt(0, 9).isValid());  // no such field
    QCOMPARE(q.RecNo(), 3);
    QCOMPARE(q.CurrentRow(), 2);
    // The record being edited shows at its row.
    q.SetLocalUpdate(true);
    q.Edit();
    q.FieldByName("NAME")->SetAsString("editing");
    QCOMPARE(q.ValueAt(2, 1).toString(), QStringLiteral("editing"));
    q.Cancel();
    QCOMPARE(q.ValueAt(2, 1).toString(), QStringLiteral("row 3"));
}

void TestDataFetch::gridLinkHearsOfFetchedRows()
{
    TOraQuery q;
    q.SetSession(FSession.get());
    q.SetFetchRows(10);
    q.SetSQLText("select ID from BIG where ID <= 35 order by ID");
    TDataSource source;
    source.SetDataSet(&q);
    TCountingLink link;
    link.SetDataSource(&source);
    link.Activations = 0;
    q.Open();
    // Opening is one change: active, and the rows as a whole.
    QCOMPARE(link.Activations, 1);
    QCOMPARE(link.Changed, 1);
    QCOMPARE(link.Fetched, 0);
    QVERIFY(link.Active());
    while (q.CanFetchMore())
        q.FetchMore();
    QCOMPARE(link.Fetched, 3); // 10 + 10 + 10 + 5 rows
    QCOMPARE(link.Scrolled, 0);
    q.Close();
    QCOMPARE(link.Activations, 2);
    QVERIFY(!link.Active());
}

void TestDataFetch::rowStoreWidensInsteadOfLosing()
{
    TRowStore store;
    store.Reset({ TStoreKind::Integer, TStoreKind::Text, TStoreKind::DateTime });
    const QDateTime when(QDate(2024, 3, 1), QTime(12, 30, 15, 250));
    QVariant row1[] = { 1, "один", when };
    QVariant row2[] = { QVariant(), QVariant(), QVariant() };
    QVariant row3[] = { 2.5, "", QStringLiteral("not a date") };
    store.AppendRow(row1, 3);
    store.AppendRow(row2, 3);
    store.AppendRow(row3, 3);
    QCOMPARE(store.RowCount(), 3);
    // The float widened the integer column; the text widened the date column.
    QCOMPARE(store.Kind(0), TStoreKind::Float);
    QCOMPARE(store.Value(0, 0).toDouble(), 1.0);
    QCOMPARE(store.Value(2, 0).toDouble(), 2.5);
    QCOMPARE(store.Kind(2), TStoreKind::Text);
    QCOMPARE(store.Value(0, 2).toString(), QStringLiteral("2024-03-01 12:30:15.250"));
    QCOMPARE(store.Value(2, 2).toString(), QStringLiteral("not a date"));
    QCOMPARE(store.Value(0, 1).toString(), QStringLiteral("один"));
    // Null and empty differ.
    QVERIFY(store.IsNull(1, 0) && store.IsNull(1, 1) && store.IsNull(1, 2));
    QVERIFY(!store.IsNull(2, 1));
    QCOMPARE(store.Value(2, 1).toString(), QString());
    // Many rows cost their values, not a QVariant each.
    TRowStore ints;
    ints.Reset({ TStoreKind::Integer, TStoreKind::Integer });
    for (int i = 0; i < 100000; ++i) {
        QVariant r[] = { i, i * 2 };
        ints.AppendRow(r, 2);
    }
    QVERIFY(ints.MemoryBytes() < 200000 * sizeof(QVariant));
    QCOMPARE(ints.Value(99999, 1).toLongLong(), 199998);
}

void TestDataFetch::rowStoreKeepsEveryValueAcrossChunks()
{
    // Three and a bit chunks; nulls scattered, a whole chunk of them, and
    // both columns that widen do so in a later chunk, after nulls.
    const qint64 n = 3 * TRowStore::ChunkRows + 100;
    const qint64 toFloatAt = 2 * TRowStore::ChunkRows + 50;
    const qint64 toTextAt = 3 * TRowStore::ChunkRows + 10;
    TRowStore store;
    store.Reset({ TStoreKind::Integer, TStoreKind::Text, TStoreKind::DateTime, TStoreKind::Float });
    std::vector<std::array<QVariant, 4>> expected(static_cast<size_t>(n));
    for (qint64 r = 0; r < n; ++r) {
        auto& e = expected[size_t(r)];
        // 0: integers, a float later
        if (r % 7 == 0 || (r >= TRowStore::ChunkRows && r < 2 * TRowStore::ChunkRows))
            store.AppendNull(0);
        else if (r == toFloatAt)
            store.AppendVariant(0, e[0] = 2.5);
        else
            store.AppendInteger(0, (e[0] = qlonglong(r)).toLongLong());
        // 1: texts, empty ones, nulls; typed and as variants by turns
        const QString text = r % 5 == 1 ? QStringLiteral("") : QStringLiteral("строка %1").arg(r);
        if (r % 5 == 0)
            store.AppendVariant(1, QVariant());
        else if (r % 2)
            store.AppendText(1, (e[1] = text).toString());
        else
            store.AppendVariant(1, e[1] = text);
        // 2: null but for the last row
        if (r == n - 1)
            store.AppendDateTime(2, 45000.5);
        else
            store.AppendNull(2);
        // 3: floats, a text later
        if (r == toTextAt)
            store.AppendVariant(3, e[3] = QStringLiteral("x"));
        else if (r % 3 == 0)
            store.AppendNull(3);
        else
            store.AppendFloat(3, (e[3] = r / 4.0).toDouble());
        store.EndRow();
    }
    QCOMPARE(store.RowCount(), n);
    QCOMPARE(store.Kind(0), TStoreKind::Float);
    QCOMPARE(store.Kind(3), TStoreKind::Text);
    for (qint64 r = 0; r < n; ++r) {
        const auto& e = expected[size_t(r)];
        for (int c = 0; c < 4; ++c) {
            QVariant want = e[size_t(c)];
            if (c == 0 && want.isValid())
                want = want.toDouble(); // the column is a float column now
            if (c == 2 && r == n - 1)
                want = DateTimeToQDateTime(45000.5);
            if (c == 3 && want.typeId() == QMetaType::Double)
                want = QString::number(want.toDouble(), 'g', 17);
            const QVariant got = store.Value(r, c);
            QVERIFY2(store.IsNull(r, c) == !want.isValid() && got.typeId() == want.typeId() && got == want,
                     qPrintable(QStringLiteral("row %1 column %2: %3 against %4").arg(r).arg(c).arg(got.toString(),
                                                                                          want.toString())));
        }
    }
    // An empty text is a value, not a null, whatever else the chunk holds.
    QVERIFY(!store.Value(1, 1).toString().isNull());
}

void TestDataFetch::rowStoreMostlyNullColumnCostsLittle()
{
    // Cancellation columns are null for almost every correction: such a
    // column must not cost its type's size per row.
    const qint64 n = 4 * TRowStore::ChunkRows;
    TRowStore store;
    store.Reset({ TStoreKind::DateTime });
    for (qint64 r = 0; r < n; ++r) {
        if (r == n / 2)
            store.AppendDateTime(0, 45000.0);
        else
            store.AppendNull(0);
        store.EndRow();
    }
    QVERIFY2(store.MemoryBytes() < size_t(n), qPrintable(QString::number(store.MemoryBytes())));
    QVERIFY(store.IsNull(n / 2 - 1, 0) && !store.IsNull(n / 2, 0) && store.IsNull(n / 2 + 1, 0));
    QCOMPARE(store.Value(n / 2, 0).toDateTime(), DateTimeToQDateTime(45000.0));
}

QTEST_GUILESS_MAIN(TestDataFetch)
#include "test_data_fetch.moc"
