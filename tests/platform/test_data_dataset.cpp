// The data set: fields, states and local updating (checked through a second
// connection: nothing reaches the database), navigation, Locate, the
// before-delete veto and what data sources are told.
#include <QtTest>

#include <memory>

#include "platform/data/DataSource.h"
#include "platform/data/OraQuery.h"
#include "test_data_fixture.h"

// Each slot gets a fresh fixture and session from init, and the counters below are reset there.
class TestDataDataSet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fieldsOfTheQuery();
    void fieldNamesOfAClosedQuery();
    void displayFormatOfDateTimes();
    void persistentFieldsStayAcrossOpens();
    void navigation();
    void stateMachineWithLocalUpdate();
    void postWithoutLocalUpdateNeedsAStatement();
    void readOnlyRefusesChanges();
    void beforeDeleteAbortLeavesTheRow();
    void locate_data();
    void locate();
    void locateSeesLocalChanges();
    void dataSourceEvents();
    void refreshDropsLocalMarksAndKeepsPlace();

    // Test-side event handlers.
public:
    // An OnDataChange handler. Record moves pass a null field and field writes pass that field, as
    // dataSourceEvents checks.
    void CountChange(QObject*, TField* field)
    {
        ++FChanges;
        FLastField = field;
    }
    // Counts OnStateChange calls.
    void CountState(QObject*) { ++FStates; }
    // A BeforeDelete handler whose Abort makes Delete throw EAbort.
    void RefuseDelete(TDataSet*) { Abort(); }
    // Used as AfterOpen. It shares FStates, so an open that should not have happened shows as a
    // nonzero count.
    void CountOpen(TDataSet*) { ++FStates; }

private:
    // localUpdate true keeps posts and deletes inside the data set. false needs an SQLUpdate
    // statement.
    std::unique_ptr<TOraQuery> NewItemsQuery(bool localUpdate = true);
    std::unique_ptr<TDataFixture> FFixture;
    std::unique_ptr<TOraSession> FSession;
    int FChanges = 0;
    int FStates = 0;
    TField* FLastField = nullptr;
};

void TestDataDataSet::init()
{
    FFixture = std::make_unique<TDataFixture>();
    FSession.reset(FFixture->NewSession());
    // Counters are reset per test so each one counts only its own events.
    FChanges = FStates = 0;
    FLastField = nullptr;
}

void TestDataDataSet::cleanup()
{
    FSession.reset();
    FFixture.reset();
}

std::unique_ptr<TOraQuery> TestDataDataSet::NewItemsQuery(bool localUpdate)
{
    auto q = std::make_unique<TOraQuery>();
    // The name leads every EDatabaseError message, as in "oqBQCalcHistory: Field 'NOPE' not
    // found".
    q->SetName("oqBQCalcHistory");
    q->SetSession(FSession.get());
    q->SetLocalUpdate(localUpdate);
    // The statement is given as lines. The constant '-' makes RCHECK a one-character string
    // column.
    q->SetSQL({ "select '-' as RCHECK,", "       v.*", "from ZS.V_ITEMS v", "order by v.ID" });
    return q;
}

void TestDataDataSet::fieldsOfTheQuery()
{
    auto q = NewItemsQuery();
    q->Open();
    QCOMPARE(q->FieldNames(), (QStringList { "RCHECK", "ID", "NAME", "AMOUNT", "CREATED", "CANCEL_DATE", "IS_CANCELED" }));
    // Field lookup ignores case: "rcheck" finds RCHECK.
    QCOMPARE(q->FieldByName("rcheck")->DataType(), ftString);
    QCOMPARE(q->FieldByName("RCHECK")->Size(), 1);
    QCOMPARE(q->FieldByName("ID")->DataType(), ftInteger);
    QCOMPARE(q->FieldByName("NAME")->DataType(), ftString);
    QCOMPARE(q->FieldByName("NAME")->Size(), 40);
    QCOMPARE(q->FieldByName("AMOUNT")->DataType(), ftFloat);
    QCOMPARE(q->FieldByName("CREATED")->DataType(), ftDateTime);
    // Until set, the display label is the field's name. Once set, DisplayName returns the label.
    QCOMPARE(q->FieldByName("NAME")->DisplayLabel(), QStringLiteral("NAME"));
    q->FieldByName("NAME")->SetDisplayLabel("Имя");
    QCOMPARE(q->FieldByName("NAME")->DisplayName(), QStringLiteral("Имя"));
    // Fields are components of the data set.
    QCOMPARE(q->ComponentCount(), 7);
    QCOMPARE(static_cast<TField*>(q->Components(2))->DataSet(), q.get());
    // Values are read from the current row, the first after Open.
    QCOMPARE(q->FieldByName("AMOUNT")->AsFloat(), 5.5);
    QCOMPARE(q->FieldByName("ID")->AsString(), QStringLiteral("1"));
    // FindField returns null for an unknown name, while FieldByName throws.
    QVERIFY(!q->FindField("NOPE"));
    QCOMPARE(MessageOf<EDatabaseError>([&] { q->FieldByName("NOPE"); }),
             QStringLiteral("oqBQCalcHistory: Field 'NOPE' not found"));
    // Dynamic fields go with the close.
    q->Close();
    // Fields made at open are freed by Close, and with them the components.
    QCOMPARE(q->FieldCount(), 0);
    QCOMPARE(q->ComponentCount(), 0);
}

// A closed query without fields learns its field names from the database,
// and stays closed: no event, no rows, no fields made.
void TestDataDataSet::fieldNamesOfAClosedQuery()
{
    auto q = NewItemsQuery();
    // Hooked so that an open hidden inside GetFieldNames would raise FStates.
    q->AfterOpen = MethodOf(this, &TestDataDataSet::CountOpen);
    QCOMPARE(q->GetFieldNames(), (QStringList { "RCHECK", "ID", "NAME", "AMOUNT", "CREATED", "CANCEL_DATE", "IS_CANCELED" }));
    QVERIFY(!q->Active());
    QCOMPARE(q->FieldCount(), 0);
    QCOMPARE(FStates, 0);
    // Persistent fields are the names when there are any.
    auto p = NewItemsQuery();
    p->AddField("ID", ftInteger);
    // With persistent fields, GetFieldNames returns them without asking the database.
    QCOMPARE(p->GetFieldNames(), QStringList { "ID" });
    // A statement the database refuses is an error.
    q->SetSQLText("select * from ZS.NO_SUCH_VIEW");
    // The names of a closed query come from the database, so a missing view throws EOraError.
    QVERIFY_THROWS_EXCEPTION(EOraError, q->GetFieldNames());
}

void TestDataDataSet::displayFormatOfDateTimes()
{
    auto q = NewItemsQuery();
    q->Open();
    TField* created = q->FieldByName("CREATED");
    // "nn" means minutes in this format, as the expected text shows.
    created->SetDisplayFormat("dd.mm.yyyy hh:nn:ss");
    QCOMPARE(created->DisplayText(), QStringLiteral("05.01.2024 13:45:10"));
    // A date-time is the day number plus the time of day.
    QCOMPARE(created->AsDateTime(), EncodeDate(2024, 1, 5) + EncodeTime(13, 45, 10, 0));
    // DisplayTextAt reads row 1 (counted from zero, so the second row) in display form without
    // moving the cursor.
    QCOMPARE(q->DisplayTextAt(1, created->Index()), QStringLiteral("06.01.2024 08:00:00"));
    QVERIFY(q->FieldByName("CANCEL_DATE")->IsNull());
    // A null field shows empty text, not a formatted value.
    QCOMPARE(q->FieldByName("CANCEL_DATE")->DisplayText(), QString());
}

void TestDataDataSet::persistentFieldsStayAcrossOpens()
{
    auto q = NewItemsQuery();
    TField* id = q->AddField("ID", ftInteger, 0, true);
    TField* date = q->AddField("CREATED", ftDateTime);
    date->SetDisplayFormat("dd.mm.yyyy");
    id->SetDisplayWidth(8);
    q->Open();
    // With persistent fields, only those two are made, not all seven columns.
    QCOMPARE(q->FieldCount(), 2);
    QCOMPARE(date->DisplayText(), QStringLiteral("05.01.2024"));
    q->Close();
    q->Open();
    // Close keeps persistent fields, so after a reopen FieldByName returns the same object and its
    // settings.
    QCOMPARE(q->FieldByName("ID"), id);
    QCOMPARE(id->DisplayWidth(), 8);
    q->Close();
    // A persistent field whose column is gone is named.
    q->AddField("NO_SUCH_COLUMN", ftString, 10);
    // A persistent field without a column makes Open fail, and the query stays inactive.
    QCOMPARE(MessageOf<EDatabaseError>([&] { q->Open(); }),
             QStringLiteral("oqBQCalcHistory: Field 'NO_SUCH_COLUMN' not found"));
    QVERIFY(!q->Active());
}

void TestDataDataSet::navigation()
{
    auto q = NewItemsQuery();
    // A closed data set reports record number 0.
    QCOMPARE(q->RecNo(), 0);
    q->Open();
    QVERIFY(q->Bof());
    QVERIFY(!q->Eof());
    QCOMPARE(q->RecNo(), 1);
    q->Next();
    q->Next();
    QCOMPARE(q->RecNo(), 3);
    // MoveBy returns the number of rows actually moved: from 3 by 2 to 5.
    QCOMPARE(q->MoveBy(2), 2);
    QCOMPARE(q->FieldByName("ID")->AsInteger(), 5);
    // From row 5 only one row is left, so a move of 5 goes 1 and sets Eof.
    QCOMPARE(q->MoveBy(5), 1);
    QVERIFY(q->Eof());
    // Next at Eof stays on row 6.
    q->Next();
    QVERIFY(q->Eof());
    QCOMPARE(q->RecNo(), 6);
    q->First();
    // Prior on the first row sets Bof and stays on row 1.
    q->Prior();
    QVERIFY(q->Bof());
    QCOMPARE(q->RecNo(), 1);
    q->Last();
    QCOMPARE(q->RecordCount(), 6);
    QCOMPARE(q->FieldByName("ID")->AsInteger(), 6);
    // SetRecNo counts from 1: record 4 holds ID 4, Gamma.
    q->SetRecNo(4);
    QCOMPARE(q->FieldByName("NAME")->AsString(), QStringLiteral("Gamma"));
    // A loop to the end visits each row once.
    int n = 0;
    for (q->First(); !q->Eof(); q->Next())
        ++n;
    QCOMPARE(n, 6);
    q->Close();
    // Any navigation on a closed data set throws this message.
    QCOMPARE(MessageOf<EDatabaseError>([&] { q->Next(); }),
             QStringLiteral("oqBQCalcHistory: Cannot perform this operation on a closed dataset"));
}

void TestDataDataSet::stateMachineWithLocalUpdate()
{
    auto q = NewItemsQuery();
    q->Open();
    QCOMPARE(q->State(), dsBrowse);
    // Marking a row.
    q->SetRecNo(2);
    q->Edit();
    QCOMPARE(q->State(), dsEdit);
    q->FieldByName("RCHECK")->SetAsString("+");
    q->FieldByName("NAME")->SetAsString("Changed");
    q->Post();
    QCOMPARE(q->State(), dsBrowse);
    // Moving away and back shows the post is kept in the local rows.
    q->First();
    q->Last();
    q->SetRecNo(2);
    QCOMPARE(q->FieldByName("RCHECK")->AsString(), QStringLiteral("+"));
    QCOMPARE(q->FieldByName("NAME")->AsString(), QStringLiteral("Changed"));
    // Cancel forgets.
    q->Edit();
    q->FieldByName("RCHECK")->SetAsString("-");
    // Cancel restores what the last Post left, the '+'.
    q->Cancel();
    QCOMPARE(q->FieldByName("RCHECK")->AsString(), QStringLiteral("+"));
    // Writing outside edit state is refused.
    QCOMPARE(MessageOf<EDatabaseError>([&] { q->FieldByName("RCHECK")->SetAsString("-"); }),
             QStringLiteral("oqBQCalcHistory: Dataset not in edit or insert mode"));
    // Insert, then cancel: no row.
    q->Insert();
    QCOMPARE(q->State(), dsInsert);
    // An inserted row counts at once, before any Post.
    QCOMPARE(q->RecordCount(), 7);
    q->Cancel();
    QCOMPARE(q->RecordCount(), 6);
    // Cancelling the insert returns to row 2, where the insert began.
    QCOMPARE(q->FieldByName("ID")->AsInteger(), 2);
    // Append and post: a seventh row at the end.
    q->Append();
    q->FieldByName("ID")->SetAsInteger(70);
    q->FieldByName("NAME")->SetAsString("New");
    q->Post();
    QCOMPARE(q->RecordCount(), 7);
    q->Last();
    QCOMPARE(q->FieldByName("ID")->AsInteger(), 70);
    // Delete the third.
    q->SetRecNo(3);
    q->Delete();
    QCOMPARE(q->RecordCount(), 6);
    // After a delete, the row that followed becomes current: ID 4 now sits at record 3.
    QCOMPARE(q->FieldByName("ID")->AsInteger(), 4);
    // A type error leaves the record as it was.
    q->Edit();
    // The text is refused before it changes the record, so the old ID remains.
    QVERIFY_THROWS_EXCEPTION(EConvertError, q->FieldByName("ID")->SetAsString("abc"));
    QCOMPARE(q->FieldByName("ID")->AsInteger(), 4);
    q->Cancel();

    // Nothing of it reached the database, and no transaction was opened.
    QVERIFY(!FSession->InTransaction());
    TCheckConnection check(FFixture->SchemaFile());
    QCOMPARE(check.Scalar("select count(*) from ITEMS").toInt(), 6);
    QCOMPARE(check.Scalar("select NAME from ITEMS where ID = 2").toString(), QStringLiteral("Beta"));
    QCOMPARE(check.Scalar("select count(*) from ITEMS where ID = 3").toInt(), 1);
    QCOMPARE(check.Scalar("select count(*) from ITEMS where ID = 70").toInt(), 0);
}

void TestDataDataSet::postWithoutLocalUpdateNeedsAStatement()
{
    auto q = NewItemsQuery(false);
    q->Open();
    q->Edit();
    q->FieldByName("NAME")->SetAsString("X");
    // Without local updating a Post needs an SQLUpdate statement.
    const QString message = MessageOf<EDatabaseError>([&] { q->Post(); });
    QVERIFY2(message.contains(QLatin1String("no SQLUpdate statement")), qPrintable(message));
    // The change is still there to be finished or cancelled.
    QCOMPARE(q->State(), dsEdit);
    QCOMPARE(q->FieldByName("NAME")->AsString(), QStringLiteral("X"));
    // With a statement it reaches the database inside the transaction.
    q->SetSQLUpdate({ "update ZS.ITEMS t set t.NAME = :NAME where t.ID = :OLD_ID" });
    q->Post();
    QVERIFY(FSession->InTransaction());
    // The Post opened a transaction. It is committed so the second connection can see the change.
    FSession->Commit();
    TCheckConnection check(FFixture->SchemaFile());
    QCOMPARE(check.Scalar("select NAME from ITEMS where ID = 1").toString(), QStringLiteral("X"));
}

void TestDataDataSet::readOnlyRefusesChanges()
{
    auto q = NewItemsQuery();
    q->SetReadOnly(true);
    q->Open();
    // A read-only data set refuses Edit and Delete but stays open in browse state.
    QCOMPARE(MessageOf<EDatabaseError>([&] { q->Edit(); }),
             QStringLiteral("oqBQCalcHistory: Cannot modify a read-only dataset"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->Delete());
    QCOMPARE(q->State(), dsBrowse);
    QCOMPARE(q->RecordCount(), 6);
}

void TestDataDataSet::beforeDeleteAbortLeavesTheRow()
{
    auto q = NewItemsQuery();
    q->BeforeDelete = MethodOf(this, &TestDataDataSet::RefuseDelete);
    q->Open();
    q->SetRecNo(3);
    // The aborted delete keeps the row, the count and the position.
    QVERIFY_THROWS_EXCEPTION(EAbort, q->Delete());
    QCOMPARE(q->State(), dsBrowse);
    QCOMPARE(q->RecordCount(), 6);
    QCOMPARE(q->RecNo(), 3);
    QCOMPARE(q->FieldByName("ID")->AsInteger(), 3);
    // Also from edit state: the edit stays.
    q->Edit();
    q->FieldByName("RCHECK")->SetAsString("+");
    // Aborted from edit state, the edit survives and can still be posted.
    QVERIFY_THROWS_EXCEPTION(EAbort, q->Delete());
    QCOMPARE(q->State(), dsEdit);
    q->Post();
    QCOMPARE(q->FieldByName("RCHECK")->AsString(), QStringLiteral("+"));
    QCOMPARE(q->RecordCount(), 6);
}

void TestDataDataSet::locate_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariant>("values");
    QTest::addColumn<int>("options");
    // The start row is 2, so 0 means Locate must leave ID 2 current.
    QTest::addColumn<int>("foundId"); // 0: not found
    QTest::newRow("exact") << "NAME" << QVariant("Gamma") << 0 << 4;
    QTest::newRow("exact is case-sensitive") << "NAME" << QVariant("gamma") << 0 << 0;
    QTest::newRow("case-insensitive") << "NAME" << QVariant("gamma") << int(loCaseInsensitive) << 4;
    QTest::newRow("partial") << "NAME" << QVariant("Al") << int(loPartialKey) << 1;
    // The search runs from the first row: case-sensitive "alp" skips ID 1 and finds ID 3 (alpine),
    // while "ALP" without case finds ID 1.
    QTest::newRow("partial is case-sensitive") << "NAME" << QVariant("alp") << int(loPartialKey) << 3;
    QTest::newRow("partial and case-insensitive") << "NAME" << QVariant("ALP") << int(loPartialKey | loCaseInsensitive) << 1;
    QTest::newRow("partial does not shorten numbers") << "ID" << QVariant("1") << int(loPartialKey) << 1;
    QTest::newRow("number as text") << "AMOUNT" << QVariant("12") << 0 << 2;
    QTest::newRow("number") << "AMOUNT" << QVariant(25.0) << 0 << 3;
    // A null key matches a null value: ID 4 has no AMOUNT.
    QTest::newRow("null") << "AMOUNT" << QVariant() << 0 << 4;
    // Several fields are separated by ';' and take a list of values, one per field.
    QTest::newRow("two fields") << "IS_CANCELED;AMOUNT" << QVariant(QVariantList { 0, 10 }) << 0 << 5;
    QTest::newRow("not found") << "NAME" << QVariant("Omega") << int(loCaseInsensitive | loPartialKey) << 0;
    // A key that is no number is not found rather than thrown.
    QTest::newRow("key that is no number") << "AMOUNT" << QVariant("abc") << int(loPartialKey) << 0;
    QTest::newRow("whole float on an integer field") << "ID" << QVariant(3.0) << 0 << 3;
    QTest::newRow("null and a value") << "NAME;AMOUNT" << QVariant(QVariantList { QVariant(), 3 }) << 0 << 6;
}

void TestDataDataSet::locate()
{
    QFETCH(QString, fields);
    QFETCH(QVariant, values);
    QFETCH(int, options);
    QFETCH(int, foundId);
    auto q = NewItemsQuery();
    // With one row per fetch, the later rows are fetched only as the search reaches them.
    q->SetFetchRows(1); // found rows are fetched as the search goes
    q->Open();
    q->SetRecNo(2);
    const bool found = q->Locate(fields, values, TLocateOptions(options));
    QCOMPARE(found, foundId != 0);
    // A failed Locate leaves the cursor where it was.
    QCOMPARE(q->FieldByName("ID")->AsInteger(), found ? foundId : 2);
}

void TestDataDataSet::locateSeesLocalChanges()
{
    // Rows changed or added in the data set are found by what they hold now,
    // not by what was fetched.
    auto q = NewItemsQuery();
    q->Open();
    q->SetRecNo(3); // alpine, 25
    q->Edit();
    q->FieldByName("NAME")->SetAsString("Zeta");
    q->FieldByName("AMOUNT")->SetAsFloat(99);
    q->Post();
    q->Append();
    q->FieldByName("ID")->SetAsInteger(70);
    q->FieldByName("NAME")->SetAsString("Omega");
    q->Post();
    q->First();
    // The edited row is no longer found by its fetched name or amount. Both misses leave record 1
    // current.
    QVERIFY(!q->Locate("NAME", "alp", loPartialKey));
    QVERIFY(!q->Locate("AMOUNT", 25, {}));
    QCOMPARE(q->RecNo(), 1);
    QVERIFY(q->Locate("NAME", "zet", loPartialKey | loCaseInsensitive));
    QCOMPARE(q->FieldByName("ID")->AsInteger(), 3);
    q->First();
    QVERIFY(q->Locate("AMOUNT", 99, {}));
    QCOMPARE(q->FieldByName("ID")->AsInteger(), 3);
    // The appended row is the seventh and is found by its new values.
    QVERIFY(q->Locate("NAME;ID", QVariantList { "Omega", 70 }, {}));
    QCOMPARE(q->RecNo(), 7);
}

void TestDataDataSet::dataSourceEvents()
{
    auto q = NewItemsQuery();
    // The source outlives the query, which is freed at the end of the test.
    TDataSource source;
    source.SetDataSet(q.get());
    source.OnDataChange = MethodOf(this, &TestDataDataSet::CountChange);
    source.OnStateChange = MethodOf(this, &TestDataDataSet::CountState);
    // The linked data set can also be read as the published property "DataSet".
    QCOMPARE(source.GetPropValue("DataSet").value<TDataSet*>(), q.get());
    q->Open();
    // Open sends one data change and one state change.
    QCOMPARE(FChanges, 1);
    QCOMPARE(FStates, 1);
    q->Next();
    QCOMPARE(FChanges, 2);
    QVERIFY(!FLastField);
    q->Edit();
    QCOMPARE(FStates, 2);
    q->FieldByName("RCHECK")->SetAsString("+");
    QCOMPARE(FChanges, 3);
    QCOMPARE(FLastField, q->FieldByName("RCHECK"));
    q->Post();
    // Post is one more data change.
    QCOMPARE(FChanges, 4);

    // Disabled controls: nothing while disabled, one change at the end.
    FChanges = 0;
    q->DisableControls();
    // DisableControls nests, so the first EnableControls below does not yet turn events back on.
    q->DisableControls();
    QVERIFY(q->ControlsDisabled());
    q->First();
    q->Next();
    q->Last();
    q->EnableControls();
    QCOMPARE(FChanges, 0);
    q->EnableControls();
    QVERIFY(!q->ControlsDisabled());
    // After the last enable, exactly one data change reports all the moves made while disabled.
    QCOMPARE(FChanges, 1);

    // A disabled source hears nothing.
    FChanges = 0;
    // A disabled source hears no changes, even while the data set sends them.
    source.SetEnabled(false);
    q->First();
    QCOMPARE(FChanges, 0);
    source.SetEnabled(true);
    q->Next();
    QCOMPARE(FChanges, 1);

    // Freeing the data set leaves the source without one.
    q.reset();
    // Freeing the data set clears the source's link to it.
    QVERIFY(!source.DataSet());
}

void TestDataDataSet::refreshDropsLocalMarksAndKeepsPlace()
{
    auto q = NewItemsQuery();
    q->Open();
    q->SetRecNo(4);
    q->Edit();
    q->FieldByName("RCHECK")->SetAsString("+");
    q->Post();
    TCheckConnection check(FFixture->SchemaFile());
    // The second connection changes the row in the database behind the open query.
    QVERIFY(check.Exec("update ITEMS set NAME = 'Gamma2' where ID = 4"));
    // Refresh reads the rows again: the local '+' gives way to the query's '-', the database's new
    // name appears, and record 4 stays current.
    q->Refresh();
    QCOMPARE(q->RecNo(), 4);
    QCOMPARE(q->FieldByName("RCHECK")->AsString(), QStringLiteral("-"));
    QCOMPARE(q->FieldByName("NAME")->AsString(), QStringLiteral("Gamma2"));
}

QTEST_GUILESS_MAIN(TestDataDataSet)
#include "test_data_dataset.moc"
