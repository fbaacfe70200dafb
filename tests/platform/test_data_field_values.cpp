// Writing one field of every row at once (check marks): each row reads its
// own new value afterwards, whether it was fetched late, edited before or
// after, inserted locally, or hidden by a local filter; one value for all
// rows reaches the rows not fetched yet; nothing moves; a data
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

    // One value for every row reaches the rows still to come without
    // fetching them, each as the view would have held it at the write.
    void oneValueForRowsStillToCome()
    {
        TOraQuery query;
        query.SetSession(FSession.get());
        query.SetLocalUpdate(true);
        query.SetFetchRows(2);
        query.SetSQL({ "select '-' as RCHECK, v.ID, v.IS_CANCELED from ZS.V_ITEMS v order by v.ID" });
        query.Open();
        TField* mark = query.FieldByName("RCHECK");
        auto reopen = [&] { // new fields each time
            query.Close();
            query.Open();
            mark = query.FieldByName("RCHECK");
        };
        auto marks = [&] {
            QString text;
            for (int row = 0; row < query.RecordCount(); ++row)
                text += query.ValueAt(row, mark->Index()).toString();
            return text;
        };

        QCOMPARE(query.SetFieldValueOfAll(mark, "+"), 2);
        QCOMPARE(query.RowCountFetched(), 2);
        // The next write to every row supersedes it; a row edited after it
        // keeps its own value.
        query.SetFieldValueOfAll(mark, "*");
        query.SetRecNo(5);
        query.Edit();
        mark->SetAsString("-");
        query.Post();
        QCOMPARE(marks(), QStringLiteral("****-*"));

        // Under a filter, only the rows it lets through; a later write under
        // another filter comes after it; the filters are those of the writes,
        // not the one in force when the rows arrive.
        reopen();
        query.SetFilter("IS_CANCELED = 0");
        query.SetFiltered(true);
        query.SetFieldValueOfAll(mark, "+");
        query.SetFilter("ID >= 4");
        query.SetFieldValueOfAll(mark, "x");
        QVERIFY(query.RowCountFetched() < 3);
        query.SetFiltered(false);
        QCOMPARE(marks(), QStringLiteral("+-+xxx"));

        // A filter on the written field: the rows leave the view as they come.
        reopen();
        query.SetFilter("RCHECK = '-'");
        query.SetFiltered(true);
        query.SetFieldValueOfAll(mark, "+");
        QCOMPARE(query.RecordCount(), 0);
        query.SetFiltered(false);
        QCOMPARE(marks(), QStringLiteral("++++++"));

        // Writes that depend on the old value see the pending ones.
        reopen();
        query.SetFieldValueOfAll(mark, "+");
        QCOMPARE(query.SetFieldValues(mark, Invert), 6);
        QCOMPARE(marks(), QStringLiteral("------"));

        // A row inserted here gets it too.
        query.Append();
        query.FieldByName("ID")->SetAsInteger(7);
        query.Post();
        query.SetFieldValueOfAll(mark, "#");
        QCOMPARE(marks(), QStringLiteral("#######"));

        // A refresh reads the rows anew, without the writes.
        reopen();
        query.SetFieldValueOfAll(mark, "+");
        query.Refresh();
        QCOMPARE(marks(), QStringLiteral("------"));
    }

    void refusals()
    {
        TOraQuery remote;
        remote.SetSession(FSession.get());
        remote.SetSQL({ "select '-' as RCHECK, ID from ZS.ITEMS" });
        remote.Open();
        QVERIFY(MessageOf<EDatabaseError>([&] { remote.SetFieldValues(remote.Fields(0), Invert); })
                    .contains("record by record"));
        QVERIFY(MessageOf<EDatabaseError>([&] { remote.SetFieldValueOfAll(remote.Fields(0), "+"); })
                    .contains("record by record"));
        FQuery->SetReadOnly(true);
        QVERIFY(MessageOf<EDatabaseError>([&] { FQuery->SetFieldValues(FQuery->Fields(0), Invert); })
                    .contains("read-only"));
        QVERIFY(MessageOf<EDatabaseError>([&] { FQuery->SetFieldValueOfAll(FQuery->Fields(0), "+"); })
                    .contains("read-only"));
        FQuery->SetReadOnly(false);
        QVERIFY(MessageOf<EDatabaseError>([&] { FQuery->SetFieldValues(remote.Fields(0), Invert); })
                    .contains("does not belong"));
        QVERIFY(!Marks().contains(u'+'));
    }
};

QTEST_MAIN(TestDataFieldValues)
#include "test_data_field_values.moc"
