// String lists: the platform's comma-text and line rules, sorted lists with
// their duplicate policies, Find, and change events.
#include <QtTest>

#include "platform/rtl/StringList.h"

class TestCtrlStrings : public QObject {
    Q_OBJECT
private slots:
    // Blanks separate items as commas do, unless they are inside quotes. The first row therefore
    // splits "CARD_NUM DESC, ID" into three items.
    void commaTextSplits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("stored sort order") << "CARD_NUM DESC, ID" << QStringList { "CARD_NUM", "DESC", "ID" };
        QTest::newRow("plain commas") << "a,b,c" << QStringList { "a", "b", "c" };
        QTest::newRow("quotes group blanks") << "\"a b\",c" << QStringList { "a b", "c" };
        // Inside a quoted item, a doubled quote stands for one quote character.
        QTest::newRow("doubled quote inside") << "\"say \"\"hi\"\"\"" << QStringList { "say \"hi\"" };
        QTest::newRow("quoted comma") << "\"x,y\" z" << QStringList { "x,y", "z" };
        // A comma at either end adds an empty item, while surrounding blanks alone add none.
        QTest::newRow("trailing comma adds empty") << "a," << QStringList { "a", "" };
        QTest::newRow("leading comma adds empty") << ",a" << QStringList { "", "a" };
        QTest::newRow("blanks around") << "   x   " << QStringList { "x" };
        QTest::newRow("empty") << "" << QStringList {};
    }
    void commaTextSplits()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        TStringList list;
        list.SetCommaText(text);
        QCOMPARE(list.ToStringList(), items);
    }

    // Items holding blanks or quotes are written quoted, with their quotes doubled.
    void commaTextWrites_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringList { "a", "b" } << "a,b";
        QTest::newRow("blank quoted") << QStringList { "a b", "c" } << "\"a b\",c";
        QTest::newRow("quote doubled") << QStringList { "x\"y" } << "\"x\"\"y\"";
        // A lone empty item is written as "" so it reads back as one item. Among others, an empty
        // item stays bare between commas.
        QTest::newRow("one empty item") << QStringList { "" } << "\"\"";
        QTest::newRow("empty among others") << QStringList { "a", "", "b" } << "a,,b";
    }
    void commaTextWrites()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        TStringList list;
        list.Assign(items);
        QCOMPARE(list.CommaText(), text);
        // And back again.
        TStringList again;
        again.SetCommaText(text);
        QCOMPARE(again.ToStringList(), items);
    }

    void textBreaksAtEveryKindOfLineBreak()
    {
        TStringList list;
        // "\r\n", "\r" and "\n" each end a line. Text writes "\r\n" after every line.
        list.SetText(QStringLiteral("a\r\nb\rc\nd"));
        QCOMPARE(list.ToStringList(), (QStringList { "a", "b", "c", "d" }));
        QCOMPARE(list.Text(), QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
        // A trailing break adds no item, so "x\r\n\r\n" gives "x" and one empty line.
        list.SetText(QStringLiteral("x\r\n\r\n"));
        QCOMPARE(list.ToStringList(), (QStringList { "x", "" }));
    }

    void sortedListIgnoresDuplicatesAndFinds()
    {
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(dupIgnore);
        // Matching ignores case, so "B" and the second "a" are dropped, leaving a, b, c.
        for (const char* s : { "b", "a", "B", "c", "a" })
            list.Add(QString::fromLatin1(s));
        QCOMPARE(list.ToStringList(), (QStringList { "a", "b", "c" }));
        // Adding a duplicate under dupIgnore returns the index of the entry already there.
        QCOMPARE(list.Add(QStringLiteral("C")), 2); // the one already there
        int index = -1;
        QVERIFY(list.Find(QStringLiteral("C"), index));
        QCOMPARE(index, 2);
        // On a miss, Find sets index to the insertion point: "bb" sorts after "b", at 2.
        QVERIFY(!list.Find(QStringLiteral("bb"), index));
        QCOMPARE(index, 2); // where it would go
        QCOMPARE(list.IndexOf(QStringLiteral("B")), 1);
        // Inserting at a chosen position into a sorted list throws.
        QVERIFY_THROWS_EXCEPTION(EStringListError, list.Insert(0, QStringLiteral("z")));
    }

    void duplicatePolicies()
    {
        TStringList accept;
        accept.SetSorted(true);
        accept.SetDuplicates(dupAccept);
        accept.Add(QStringLiteral("x"));
        accept.Add(QStringLiteral("x"));
        QCOMPARE(accept.Count(), 2);

        TStringList error;
        error.SetSorted(true);
        error.SetDuplicates(dupError);
        error.Add(QStringLiteral("x"));
        // dupError throws on a match that differs only in case, "X" against "x".
        QVERIFY_THROWS_EXCEPTION(EStringListError, error.Add(QStringLiteral("X")));

        // With case sensitivity on, lower case sorts first: "a" before "A".
        TStringList caseSensitive;
        caseSensitive.SetCaseSensitive(true);
        caseSensitive.SetSorted(true);
        caseSensitive.Add(QStringLiteral("A"));
        caseSensitive.Add(QStringLiteral("a"));
        QCOMPARE(caseSensitive.ToStringList(), (QStringList { "a", "A" }));
    }

    void objectsTravelWithTheirStrings()
    {
        int one = 1, two = 2;
        TStringList list;
        list.AddObject(QStringLiteral("b"), &two);
        list.AddObject(QStringLiteral("a"), &one);
        // Sorting after the adds reorders the entries, and each object moves with its string.
        list.SetSorted(true);
        QCOMPARE(list.Objects(0), static_cast<void*>(&one));
        QCOMPARE(list.IndexOfObject(&two), 1);
    }

    void namesAndValues()
    {
        TStringList list;
        list.Add(QStringLiteral("101=Ошибка"));
        // SetValue adds a name=value line when the name is absent. Setting an empty value deletes
        // the line, leaving a count of 1.
        list.SetValue(QStringLiteral("102"), QStringLiteral("Папка"));
        QCOMPARE(list.Values(QStringLiteral("101")), QStringLiteral("Ошибка"));
        QCOMPARE(list.Names(1), QStringLiteral("102"));
        list.SetValue(QStringLiteral("101"), QString());
        QCOMPARE(list.Count(), 1);
    }

    void changeEventsWaitForTheLastEndUpdate()
    {
        TStringList list;
        int changes = 0;
        list.OnChange = TEvent<QObject*>::FromCallable(nullptr, [&](QObject* sender) {
            QCOMPARE(sender, &list);
            ++changes;
        });
        list.Add(QStringLiteral("a"));
        QCOMPARE(changes, 1);
        // Updates nest: only the outer EndUpdate fires, once for the whole batch of changes.
        list.BeginUpdate();
        list.Add(QStringLiteral("b"));
        list.BeginUpdate();
        list.Delete(0);
        list.EndUpdate();
        QCOMPARE(changes, 1);
        list.EndUpdate();
        QCOMPARE(changes, 2);
        // Get with an index past the end throws.
        QVERIFY_THROWS_EXCEPTION(EStringListError, list.Get(5));
    }
};

// Starts the tests with a core application only; string lists need no widgets.
QTEST_GUILESS_MAIN(TestCtrlStrings)
#include "test_ctrl_strings.moc"
