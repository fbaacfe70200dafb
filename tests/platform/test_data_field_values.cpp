// Writing one field of every row at once (check marks): each row reads its
// own new value afterwards, whether it was fetched late, edited before or
// after, inserted locally, or hidden by a local filter; nothing moves; a data
// set whose changes go to the database refuses.
#include <QtTest>

#include <memory>

#include "platform/data/DataSource.h"
#include "platform/data/OraQuery.h"
#include "test_data_fixture.h"

namespace {
bool Invert(const QVariant& old, QVariant& now)
{
    now = old.toString() == QLatin1String("+") ? QStringLiteral("-") : QStringLiteral("+");
    return true;
}
} // namespace

class TestDataFieldValues : public QObject {
    Q_OBJECT
    std::unique_ptr<TDataFixture> FFixture;
    std::unique_ptr<TOraSession> FSession;
    std::unique_ptr<TOraQuery> FQuery;

    QString Marks()
    {
        QString marks;
        for (int row = 0; row < FQuery->RowCountFetched(); ++row)
            marks += FQuery->ValueAt(row, 0).toString();
        return marks;
    }

private slots:
    void init()
    {
        FFixture = std::make_unique<TDataFixture>();
        FSession.reset(FFixture->NewSession());
        FQuery = std::make_unique<TOraQuery>();
        FQuery->SetSession(FSession.get());
        FQuery->SetLocalUpdate(true);
        FQuery->SetFetchRows(2); // rows not fetched yet are written too
        FQuery->SetSQL({ "select '-' as RCHECK, v.ID, v.NAME from ZS.V_ITEMS v order by v.ID" });
        FQuery->Open();
    }
    void cleanup()
    {
        FQuery.reset();
        FSession.reset();
        FFixture.reset();
    }

    void everyRowGetsItsOwnValue()
    {
        FQuery->SetRecNo(2);
        FQuery->Edit();
        FQuery->FieldByName("NAME")->SetAsString("Edited"); // an edit in progress is posted first
        TDataSource source;
        source.SetDataSet(FQuery.get());
        int changes = 0;
        source.OnDataChange = TDataChangeEvent::FromCallable(&changes, [&](QObject*, TField*) { ++changes; });
        std::vector<int> changed;
        const int count = FQuery->SetFieldValues(FQuery->FieldByName("RCHECK"), [](const QVariant& old, QVariant& now) {
            now = QStringLiteral("+");
            return old.toString() != QLatin1String("+");
        }, &changed);
        QCOMPARE(count, 6);
        QCOMPARE(changed, std::vector<int>({ 0, 1, 2, 3, 4, 5 }));
        QCOMPARE(Marks(), QStringLiteral("++++++"));
        QCOMPARE(FQuery->RecNo(), 2);
        QCOMPARE(FQuery->State(), dsBrowse);
        QCOMPARE(FQuery->FieldByName("NAME")->AsString(), QStringLiteral("Edited"));
        QCOMPARE(changes, 1 + 1); // the post, then one notice for all rows

        // An edit after the write starts from the written value and wins.
        FQuery->SetRecNo(4);
        FQuery->Edit();
        QCOMPARE(FQuery->FieldByName("RCHECK")->AsString(), QStringLiteral("+"));
        FQuery->FieldByName("RCHECK")->SetAsString("-");
        FQuery->Post();
        QCOMPARE(Marks(), QStringLiteral("+++-++"));

        // Writing again reaches edited rows (2 and 4) and patched ones alike.
        QCOMPARE(FQuery->SetFieldValues(FQuery->FieldByName("RCHECK"), Invert), 6);
        QCOMPARE(Marks(), QStringLiteral("---+--"));
        FQuery->SetRecNo(2);
        QCOMPARE(FQuery->FieldByName("NAME")->AsString(), QStringLiteral("Edited"));
    }

    void insertedAndFilteredRows()
    {
        FQuery->Append();
        FQuery->FieldByName("ID")->SetAsInteger(7);
        FQuery->FieldByName("RCHECK")->SetAsString("-");
        FQuery->Post();
        FQuery->SetFilter("RCHECK = '+'");
        FQuery->SetFiltered(true);
        QCOMPARE(FQuery->RowCountFetched(), 0);
        FQuery->SetFiltered(false);
        QCOMPARE(FQuery->SetFieldValues(FQuery->FieldByName("RCHECK"), Invert), 7);
        FQuery->SetFiltered(true);
        QCOMPARE(FQuery->RecordCount(), 7);
        // Under the filter, the rows that stop matching leave the view.
        QCOMPARE(FQuery->SetFieldValues(FQuery->FieldByName("RCHECK"), Invert), 7);
        QCOMPARE(FQuery->RecordCount(), 0);
        FQuery->SetFiltered(false);
        QCOMPARE(Marks(), QStringLiteral("-------"));
        // Locate looks at the written values, not the fetched ones.
        FQuery->SetFieldValues(FQuery->FieldByName("RCHECK"), [](const QVariant&, QVariant& now) {
            now = QStringLiteral("+");
            return true;
        });
        QVERIFY(FQuery->Locate("RCHECK", "+"));
        QVERIFY(!FQuery->Locate("RCHECK", "-"));
    }

    void refreshDropsTheWrites()
    {
        FQuery->SetFieldValues(FQuery->FieldByName("RCHECK"), Invert);
        FQuery->Refresh();
        QCOMPARE(FQuery->RecordCount(), 6);
        QCOMPARE(Marks(), QStringLiteral("------"));
    }

    void refusals()
    {
        TOraQuery remote;
        remote.SetSession(FSession.get());
        remote.SetSQL({ "select '-' as RCHECK, ID from ZS.ITEMS" });
        remote.Open();
        QVERIFY(MessageOf<EDatabaseError>([&] { remote.SetFieldValues(remote.Fields(0), Invert); })
                    .contains("record by record"));
        FQuery->SetReadOnly(true);
        QVERIFY(MessageOf<EDatabaseError>([&] { FQuery->SetFieldValues(FQuery->Fields(0), Invert); })
                    .contains("read-only"));
        FQuery->SetReadOnly(false);
        QVERIFY(MessageOf<EDatabaseError>([&] { FQuery->SetFieldValues(remote.Fields(0), Invert); })
                    .contains("does not belong"));
        QVERIFY(!Marks().contains(u'+'));
    }
};

QTEST_MAIN(TestDataFieldValues)
#include "test_data_field_values.moc"
