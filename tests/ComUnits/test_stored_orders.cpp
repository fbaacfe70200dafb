// Stored sort orders: the query key, which queries qualify, the round trip
// through a real "ComFormGFG.INI" and a real database, and stored orders
// that are refused (a missing field, or an INI file edited to put SQL into
// the statement). Also the list of files for e-mail.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

#include "ComUnits/uBaseFormSettings.h"
#include "platform/data/OraQuery.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/windows/Modules.h"
#include "tests/platform/test_data_fixture.h"

namespace {

// The key is the one QueryOrderKey gives for TItemsWindow's default statement. A trailing space in
// the statement gives another key, as changedStatementStartsFromItsDesignOrder relies on.
const QString ItemsKey = QStringLiteral("fmItems.qrItems.00C7");

// The stored-order section name embeds this file name of the running test binary.
QString ExeName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// The keys of one section as the file holds them, read without the
// application's INI object.
QMap<QString, QString> IniSection(const QString& file, const QString& section)
{
    QMap<QString, QString> keys;
    QFile f(file);
    // An unreadable or missing file gives an empty map, so the isEmpty checks hold whether the
    // file is gone or only the section is empty.
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    bool inSection = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.startsWith(u'[')) {
            // Brackets are stripped with mid(1, size-2), so "[zs/x/OrderBy]" matches
            // "ZS/x/OrderBy" case-insensitively. Any later header ends the section.
            inSection = line.mid(1, line.size() - 2).compare(section, Qt::CaseInsensitive) == 0;
        } else if (inSection && line.contains(u'=')) {
            // The line is split at the first '=', so "k=a=b" yields key k with value "a=b". Lines
            // without '=' are ignored.
            const qsizetype eq = line.indexOf(u'=');
            keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        }
    }
    return keys;
}

void WriteFile(const QString& file, const QByteArray& text)
{
    QFile f(file);
    // A failed open is recorded as a test failure and only this helper returns; the calling test
    // goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A data window as far as its stored order goes: the form and its query of
// items, sorted through ORDER and FIELD.
struct TItemsWindow {
    // The second SQL line carries the macros. With ORDER set to "ORDER BY" and FIELD set to "ID",
    // ID is the design-time order the tests compare against.
    TItemsWindow(TOraSession* session, const QString& firstLine = QStringLiteral("SELECT ID, NAME FROM &shema.ITEMS"))
        : Form(nullptr)
    {
        Form.SetName(QStringLiteral("fmItems"));
        // Form is declared before Query, so it is fully built before the constructor body creates
        // Query with it as owner.
        Query = new TOraQuery(&Form);
        Query->SetName(QStringLiteral("qrItems"));
        Query->SetSession(session);
        Query->SetSQL({ firstLine, QStringLiteral("&ORDER &FIELD") });
        Query->MacroByName(QStringLiteral("shema"))->SetValue(QStringLiteral("ZS"));
        Query->MacroByName(QStringLiteral("ORDER"))->SetValue(QStringLiteral("ORDER BY"));
        Query->MacroByName(QStringLiteral("FIELD"))->SetValue(QStringLiteral("ID"));
    }
    QString Field() const { return Query->MacroByName(QStringLiteral("FIELD"))->Value(); }
    // The query is closed before FIELD changes and reopened afterwards, so the executed statement
    // uses the new order.
    void SortBy(const QString& order)
    {
        Query->Close();
        Query->MacroByName(QStringLiteral("FIELD"))->SetValue(order);
        Query->Open();
    }
    // The loop leaves the cursor at Eof.
    QList<int> Ids()
    {
        QList<int> ids;
        for (Query->First(); !Query->Eof(); Query->Next())
            ids << Query->FieldByName(QStringLiteral("ID"))->AsInteger();
        return ids;
    }
    TForm Form;
    TOraQuery* Query;
};

} // namespace

class TestStoredOrders : public QObject {
    Q_OBJECT
private slots:
    // Modal answering stays on for the whole run, so message boxes are recorded and the tests read
    // them through Recorded().
    void initTestCase() { TModalAnswering::Enable(true); }
    // Each test gets a fresh temporary host folder, so OrderIniFileName, which points into it,
    // starts with no file. Each test also gets a new fixture database and session.
    void init()
    {
        TModalAnswering::ClearRecorded();
        FHost = std::make_unique<QTemporaryDir>();
        SetHostExecutableFolder(FHost->path());
        FFixture = std::make_unique<TDataFixture>();
        FSession.reset(FFixture->NewSession());
    }
    // Teardown runs in reverse: the session goes before its fixture, and the host folder is unset
    // before the temporary directory is removed.
    void cleanup()
    {
        FSession.reset();
        FFixture.reset();
        SetHostExecutableFolder(QString());
        FHost.reset();
    }

    // "-" gives an unowned query, whose key has no owner prefix. An owner with an empty name still
    // contributes the leading dot. The last row expects a suffix longer than four digits.
    void queryOrderKey_data()
    {
        QTest::addColumn<QString>("owner"); // "-": no owner
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QString>("key");
        QTest::newRow("one line") << "-" << QStringList { "abc" } << "qrA.007E";
        QTest::newRow("with its owner") << "fmMain" << QStringList { "abc" } << "fmMain.qrA.007E";
        QTest::newRow("owner without a name") << "" << QStringList { "abc" } << ".qrA.007E";
        QTest::newRow("the base form's query") << "-" << QStringList { "SELECT * FROM &shema", "&ORDER &FIELD" }
                                               << "qrA.0033";
        QTest::newRow("code page 1251 letter") << "-" << QStringList { "а" } << "qrA.00E3";
        QTest::newRow("no text") << "-" << QStringList() << "qrA.0000";
        QTest::newRow("pair of NULs skipped") << "-" << QStringList { QString::fromLatin1("a\0\0b", 4) } << "qrA.0005";
        QTest::newRow("more than 4 digits") << "-" << QStringList { QString(70000, u'x') } << "qrA.11192";
    }
    void queryOrderKey()
    {
        QFETCH(QString, owner);
        QFETCH(QStringList, sql);
        QFETCH(QString, key);
        TForm form(nullptr);
        form.SetName(owner);
        // Even an empty-named form owns the query here. form is declared first, so it is destroyed
        // after the query.
        TOraQuery query(owner == "-" ? nullptr : &form);
        query.SetName("qrA");
        query.SetSQL(sql);
        QCOMPARE(QueryOrderKey(&query), key);
    }

    // A query qualifies only with both &ORDER and &FIELD in its text and an ORDER value of "ORDER
    // BY" in any letter case.
    void qualifyingQueries_data()
    {
        QTest::addColumn<QString>("order"); // "-": no ORDER macro
        QTest::addColumn<bool>("withField");
        QTest::addColumn<bool>("qualifies");
        QTest::newRow("ORDER BY") << "ORDER BY" << true << true;
        QTest::newRow("lower case") << "order by" << true << true;
        QTest::newRow("empty ORDER") << "" << true << false;
        QTest::newRow("no FIELD macro") << "ORDER BY" << false << false;
        QTest::newRow("no ORDER macro") << "-" << true << false;
        QTest::newRow("other text") << "GROUP BY" << true << false;
    }
    void qualifyingQueries()
    {
        QFETCH(QString, order);
        QFETCH(bool, withField);
        QFETCH(bool, qualifies);
        TOraQuery query;
        QStringList sql { "SELECT * FROM &shema.ITEMS" };
        // For example, order "-" with a field gives the line "&FIELD", and "ORDER BY" without a
        // field gives "&ORDER ".
        sql << QString(order == "-" ? "" : "&ORDER ") + (withField ? "&FIELD" : "");
        query.SetSQL(sql);
        if (order != "-")
            query.MacroByName("ORDER")->SetValue(order);
        QCOMPARE(QueryHasStoredOrder(&query), qualifies);
        // Only a qualifying query leaves its design-time order in the file.
        ApplyStoredOrder("ZS", &query);
        QCOMPARE(ReadDefaultOrder("ZS", QueryOrderKey(&query)).has_value(), qualifies);
    }

    void saveSwitch_data()
    {
        QTest::addColumn<QByteArray>("ini"); // empty: no file
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no file") << QByteArray() << true;
        QTest::newRow("switched off") << QByteArray("[ZS_ORDERBY]\r\nSAVE=0\r\n") << false;
        QTest::newRow("section in lower case") << QByteArray("[zs_orderby]\r\nSAVE=0\r\n") << false;
        QTest::newRow("switched on") << QByteArray("[ZS_ORDERBY]\r\nSAVE=1\r\n") << true;
        // The section "<SCHEMA>_ORDERBY" is matched case-insensitively against the schema. A
        // missing file or another schema's switch leaves saving enabled.
        QTest::newRow("other schema off") << QByteArray("[KRZ_ORDERBY]\r\nSAVE=0\r\n") << true;
    }
    void saveSwitch()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, enabled);
        if (!ini.isEmpty())
            WriteFile(OrderIniFileName(), ini);
        QCOMPARE(SaveOrderEnabled("zs"), enabled);
    }

    void sectionNamesSchemaAndModule()
    {
        // The schema is upper-cased in the section name, Cyrillic letters included, followed by
        // the binary's name and "OrderBy".
        QCOMPARE(OrderIniFileName(), FHost->filePath("ComFormGFG.INI"));
        QCOMPARE(OrderSection("krz_for53xx"), "KRZ_FOR53XX/" + ExeName() + "/OrderBy");
        QCOMPARE(OrderSection("схема"), "СХЕМА/" + ExeName() + "/OrderBy");
    }

    // Sort, close, open a new window: the stored order is back; sort back to
    // the design-time order and close: nothing is kept.
    void orderSurvivesANewWindow()
    {
        const QString section = "ZS/" + ExeName() + "/OrderBy";
        {
            TItemsWindow first(FSession.get());
            ApplyStoredOrder("zs", first.Query);
            // A first apply stores only the design order "ID" under the key with a "_def" suffix.
            QCOMPARE(IniSection(OrderIniFileName(), section), (QMap<QString, QString> { { ItemsKey + "_def", "ID" } }));
            first.SortBy("NAME DESC, ID");
            // Saving an order other than the design one replaces the "_def" entry with a plain
            // ItemsKey entry.
            SaveStoredOrder("zs", first.Query);
            QCOMPARE(IniSection(OrderIniFileName(), section),
                     (QMap<QString, QString> { { ItemsKey, "NAME DESC, ID" } }));
        }
        {
            TItemsWindow second(FSession.get());
            ApplyStoredOrder("zs", second.Query);
            // Applying to a closed query only sets FIELD and leaves the query closed.
            QVERIFY(!second.Query->Active());
            QCOMPARE(second.Field(), QStringLiteral("NAME DESC, ID"));
            second.Query->Open();
            QCOMPARE(second.Ids(), (QList<int> { 3, 4, 5, 2, 1, 6 }));
            second.SortBy("ID");
            // Saving the design order "ID" again removes the entry, so the section ends up empty.
            SaveStoredOrder("zs", second.Query);
        }
        QVERIFY(IniSection(OrderIniFileName(), section).isEmpty());
        QVERIFY(TModalAnswering::Recorded().isEmpty());
    }

    void openQueryIsReopenedInTheStoredOrder()
    {
        WriteOrder("ZS", ItemsKey, "NAME");
        TItemsWindow window(FSession.get());
        window.Query->Open();
        // Applying to a query that is already open leaves it active, and the rows arrive in the
        // stored NAME order.
        ApplyStoredOrder("ZS", window.Query);
        QVERIFY(window.Query->Active());
        QCOMPARE(window.Ids(), (QList<int> { 6, 1, 2, 5, 4, 3 }));
    }

    void storedEmptyOrderRunsWithoutOrderBy()
    {
        // An empty stored order turns off both macros, so the final SQL has no ORDER BY and all
        // six rows still come back.
        WriteOrder("ZS", ItemsKey, "");
        TItemsWindow window(FSession.get());
        ApplyStoredOrder("ZS", window.Query);
        QVERIFY(!window.Query->MacroByName("ORDER")->Active());
        QVERIFY(!window.Query->MacroByName("FIELD")->Active());
        QVERIFY2(!window.Query->FinalSQL().contains("ORDER", Qt::CaseInsensitive), qPrintable(window.Query->FinalSQL()));
        window.Query->Open();
        QCOMPARE(window.Query->RecordCount(), 6);
    }

    void changedStatementStartsFromItsDesignOrder()
    {
        WriteOrder("ZS", ItemsKey, "NAME");
        // The trailing space changes the key. The stored NAME is neither applied nor erased, and
        // no box is shown.
        TItemsWindow window(FSession.get(), "SELECT ID, NAME FROM &shema.ITEMS ");
        ApplyStoredOrder("ZS", window.Query);
        QCOMPARE(window.Field(), QStringLiteral("ID"));
        QCOMPARE(ReadOrder("ZS", ItemsKey), std::optional<QString>("NAME"));
        QVERIFY(TModalAnswering::Recorded().isEmpty());
    }

    // Without an earlier ApplyStoredOrder, saving creates no file even after a re-sort.
    void closingWithoutSetUpWritesNothing()
    {
        TItemsWindow window(FSession.get());
        window.SortBy("NAME");
        SaveStoredOrder("ZS", window.Query);
        QVERIFY(!QFile::exists(OrderIniFileName()));
    }

    // Orders from an edited file: each is refused with the error box naming
    // the item, forgotten, and the query runs in its design-time order with
    // the database untouched. The next window says nothing.
    void refusedOrders_data()
    {
        // order is the raw INI value; item is the text the error box is expected to quote.
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("item");
        QTest::newRow("missing field") << "CARD_NUM DESC, ID" << "CARD_NUM";
        QTest::newRow("part of a field name") << "NAM" << "NAM";
        QTest::newRow("letter case differs") << "name" << "name";
        QTest::newRow("ASC is no field") << "ID ASC" << "ASC";
        QTest::newRow("number") << "ID,1" << "1";
        QTest::newRow("second statement") << "ID;DELETE FROM ITEMS" << "ID;DELETE";
        QTest::newRow("sub-query") << "ID,(SELECT" << "(SELECT";
        QTest::newRow("comment") << "ID --" << "--";
        QTest::newRow("empty item") << "ID," << "";
        QTest::newRow("quotes") << "ID,\"NAME\"" << "ID,\"NAME\"";
    }
    void refusedOrders()
    {
        QFETCH(QString, order);
        QFETCH(QString, item);
        // The file is written by hand so the raw value reaches ApplyStoredOrder unchanged.
        WriteFile(OrderIniFileName(), "[ZS/" + ExeName().toLatin1() + "/OrderBy]\r\n" + ItemsKey.toLatin1() + "="
                                          + order.toLatin1() + "\r\n");
        {
            TItemsWindow window(FSession.get());
            ApplyStoredOrder("ZS", window.Query);
            const QList<TRecordedBox>& boxes = TModalAnswering::Recorded();
            QCOMPARE(boxes.size(), 1);
            // The box quotes the offending item prefixed with the query's name.
            QCOMPARE(boxes[0].text, "TBaseForm.NotFindFieldForOrder: Некорректное поле сортировки \"qrItems." + item
                                        + "\"");
            QCOMPARE(boxes[0].caption, QStringLiteral("Ошибка"));
            QCOMPARE(boxes[0].flags, uint(MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST));
            QCOMPARE(window.Field(), QStringLiteral("ID"));
            // The refused entry is removed from the section, so the query keeps the design order
            // ID.
            QVERIFY(!IniSection(OrderIniFileName(), "ZS/" + ExeName() + "/OrderBy").contains(ItemsKey));
            window.Query->Open();
            QCOMPARE(window.Ids(), (QList<int> { 1, 2, 3, 4, 5, 6 }));
        }
        // A separate connection counts the rows: still six, so nothing in the stored text was run
        // against the table.
        TCheckConnection check(FFixture->SchemaFile());
        QCOMPARE(check.Scalar("SELECT COUNT(*) FROM ITEMS").toInt(), 6);
        // With the entry forgotten, a second window applies the design order silently.
        TModalAnswering::ClearRecorded();
        TItemsWindow next(FSession.get());
        ApplyStoredOrder("ZS", next.Query);
        QVERIFY(TModalAnswering::Recorded().isEmpty());
    }

    // What names the fields is the query's own list; items in any letter
    // case of a field pass only where the field-name text has them.
    void orderOfSeveralFieldsIsTaken()
    {
        // Items separated by a comma without a space, and a lower-case "desc", are accepted, and
        // FIELD keeps the text verbatim.
        WriteOrder("ZS", ItemsKey, "NAME DESC,ID desc");
        TItemsWindow window(FSession.get());
        ApplyStoredOrder("ZS", window.Query);
        QCOMPARE(window.Field(), QStringLiteral("NAME DESC,ID desc"));
        window.Query->Open();
        QCOMPARE(window.Ids(), (QList<int> { 3, 4, 5, 2, 1, 6 }));
    }

    void filesForEMailAreSortedAndKeptOnce()
    {
        // A path differing only in letter case counts as one already added, and its first spelling
        // stays. Here "a.PDF" collapses into "A.pdf", and the second "b.pdf" is dropped.
        TFilesForEMail files;
        files.Add("c:/out/b.pdf");
        files.Add("c:/out/A.pdf");
        files.Add("c:/out/a.PDF");
        files.Add("c:/out/b.pdf");
        QCOMPARE(files.Files(), (QStringList { "c:/out/A.pdf", "c:/out/b.pdf" }));
    }

private:
    // These are declared in reverse of cleanup's order, so if cleanup is skipped, destruction
    // still releases the session first and the folder last.
    std::unique_ptr<QTemporaryDir> FHost;
    std::unique_ptr<TDataFixture> FFixture;
    std::unique_ptr<TOraSession> FSession;
};

QTEST_MAIN(TestStoredOrders)
#include "test_stored_orders.moc"
