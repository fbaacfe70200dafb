// Local changes of fetched rows keep only the fields that changed: marking
// every row costs a couple of bytes per row, the other fields still read
// from the fetched rows, and a deleted row forgets its changes.
#include <QtTest>

#include "datagrid/GridTestData.h"

class TestDataOverlay : public QObject {
    Q_OBJECT
private slots:
    void markingEveryRowStoresOneField()
    {
        TGeneratedDataSet data(100000, 1000);
        data.Open();
        data.FetchAll();
        const size_t before = data.MemoryUsed();
        TField* mark = data.FieldByName(QStringLiteral("RCHECK"));
        for (data.First(); !data.Eof(); data.Next()) {
            data.Edit();
            mark->SetAsString(data.RecNo() % 3 == 0 ? QStringLiteral("-") : QStringLiteral("+"));
            data.Post();
        }
        const size_t grown = data.MemoryUsed() - before;
        QVERIFY2(grown < 3 * 100000, qPrintable(QStringLiteral("%1 bytes for 100000 marks").arg(grown)));
        QCOMPARE(data.FetchedValueAt(0, 0).toString(), QStringLiteral("+"));
        QCOMPARE(data.FetchedValueAt(2, 0).toString(), QStringLiteral("-"));
        QCOMPARE(data.FetchedValueAt(99999, 0).toString(), QStringLiteral("+"));
        QCOMPARE(data.FetchedValueAt(99999, 2).toString(), QStringLiteral("Name 100000"));
        // Locate sees the changed values.
        QVERIFY(data.Locate(QStringLiteral("RCHECK;ID"), QVariantList { "-", 6 }));
        QCOMPARE(data.RecNo(), 6);
        data.Delete();
        QCOMPARE(data.FetchedValueAt(5, 1).toInt(), 7);
        QCOMPARE(data.FetchedValueAt(5, 0).toString(), QStringLiteral("+"));
    }

    void manyDistinctValuesStillReadBack()
    {
        TGeneratedDataSet data(500, 500);
        data.Open();
        TField* name = data.FieldByName(QStringLiteral("NAME"));
        for (data.First(); !data.Eof(); data.Next()) {
            data.Edit();
            name->SetAsString(QStringLiteral("Changed %1").arg(data.RecNo()));
            data.Post();
        }
        for (int r = 0; r < 500; r += 37)
            QCOMPARE(data.FetchedValueAt(r, 2).toString(), QStringLiteral("Changed %1").arg(r + 1));
        QCOMPARE(data.FetchedValueAt(3, 0).toString(), QStringLiteral("-"));
        // One value for every row, outside the coded values and then one of
        // them, replaces every row's own.
        for (const QString& value : { QStringLiteral("Same"), QStringLiteral("Changed 7") }) {
            data.SetFieldValueOfAll(name, value);
            for (int r = 0; r < 500; r += 37)
                QCOMPARE(data.FetchedValueAt(r, 2).toString(), value);
            QCOMPARE(data.FetchedValueAt(499, 2).toString(), value);
        }
    }
};

QTEST_MAIN(TestDataOverlay)
#include "test_data_overlay.moc"
