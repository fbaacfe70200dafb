// TEMP_SELECT_PACK of the correction schema and LANG_PACK of the translation
// schema, through the package call convention.
#include "DbTestSupport.h"

using namespace dbtest;

namespace {

// Krz and Oc are the schema names passed to Host::Call, and Guid is the single service identifier
// used by the selection tests.
const QString Krz = QStringLiteral("krz_for53xx");
const QString Oc = QStringLiteral("oc_57xx");
const QString Guid = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");

// Calls a TEMP_SELECT_PACK procedure with the three key parameters. They are taken as QVariant so
// that tests can pass null or empty values.
CallResult Select(Host& host, const char* procedure, const QVariant& guid, const QVariant& query, const QVariant& row)
{
    return host.Call(Krz, QStringLiteral("TEMP_SELECT_PACK"), QString::fromLatin1(procedure),
                     {{QStringLiteral("P_GUID_SERVICE"), guid},
                      {QStringLiteral("P_QUERY_NAME"), query},
                      {QStringLiteral("P_ROWID_QUERY"), row}});
}

// Calls LANG_PACK.SAVE_RUSSIAN_PHRASE with the text and form ID, always passing an empty QString
// for P_NOTE.
CallResult SavePhrase(Host& host, const QVariant& text, const QVariant& form)
{
    return host.Call(Oc, QStringLiteral("LANG_PACK"), QStringLiteral("SAVE_RUSSIAN_PHRASE"),
                     {{QStringLiteral("P_TEXT"), text}, {QStringLiteral("P_ID_DFM"), form},
                      {QStringLiteral("P_NOTE"), QString()}});
}

} // namespace

class TestOtherPackages : public QObject {
    Q_OBJECT

private slots:
    void checkedRowsAreStoredOnceAndRemoved()
    {
        QTemporaryDir dir;
        zel::database::CreateDatabase(dir.path());
        Host host(dir.path());
        // Opens a new Reader on each call so it sees the rows stored so far. It sorts by all three
        // columns, so the expected lists do not depend on insertion order.
        auto stored = [&]() {
            return Reader(dir.path()).Rows(QStringLiteral(
                "SELECT guid_service, query_name, rowid_query FROM zel_temp_select ORDER BY 1, 2, 3"));
        };

        QVERIFY(Select(host, "INS_ORDER_LINES_REPORT", Guid, "oqBQCalcHistory", "17").ok);
        // Repeats the first call exactly; the stored list below shows this triple kept only once.
        QVERIFY(Select(host, "INS_ORDER_LINES_REPORT", Guid, "oqBQCalcHistory", "17").ok);
        QVERIFY(Select(host, "INS_ORDER_LINES_REPORT", Guid, "oqBQCalcHistory", "18").ok);
        QVERIFY(Select(host, "INS_ORDER_LINES_REPORT", Guid, "OraQuery1", "17").ok);
        // "OraQuery1" sorts before "oqBQCalcHistory" because uppercase 'O' orders ahead of
        // lowercase 'o' in the database's ordering.
        QCOMPARE(stored(), (QList<QVariantList>{{Guid, "OraQuery1", "17"},
                                                {Guid, "oqBQCalcHistory", "17"},
                                                {Guid, "oqBQCalcHistory", "18"}}));

        // Removes only the triple with row 17 under oqBQCalcHistory. The same row key stored under
        // OraQuery1 stays.
        QVERIFY(Select(host, "DEL_ORDER_LINES_REPORT", Guid, "oqBQCalcHistory", "17").ok);
        // Unchecking a row that was never stored is no error.
        QVERIFY(Select(host, "DEL_ORDER_LINES_REPORT", Guid, "oqBQCalcHistory", "99").ok);
        QCOMPARE(stored(), (QList<QVariantList>{{Guid, "OraQuery1", "17"}, {Guid, "oqBQCalcHistory", "18"}}));
    }

    void selectionNeedsAllThreeArguments_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QVariant>("guid");
        QTest::addColumn<QVariant>("query");
        QTest::addColumn<QVariant>("row");
        QTest::addColumn<QString>("message");
        // A null QString variant stands for a missing argument. The query case below uses an empty
        // string instead, which must be refused in the same way.
        const QVariant none(QMetaType(QMetaType::QString));
        for (const char* procedure : {"INS_ORDER_LINES_REPORT", "DEL_ORDER_LINES_REPORT"}) {
            QTest::addRow("%s no guid", procedure) << procedure << none << QVariant("q") << QVariant("1")
                                                   << "Не задан идентификатор сервиса (GUID)";
            QTest::addRow("%s empty query", procedure) << procedure << QVariant(Guid) << QVariant("")
                                                       << QVariant("1") << "Не задано имя запроса";
            QTest::addRow("%s no row", procedure) << procedure << QVariant(Guid) << QVariant("q") << none
                                                  << "Не задан ключ строки";
        }
    }

    void selectionNeedsAllThreeArguments()
    {
        QFETCH(QString, procedure);
        QFETCH(QVariant, guid);
        QFETCH(QVariant, query);
        QFETCH(QVariant, row);
        QFETCH(QString, message);
        QTemporaryDir dir;
        zel::database::CreateDatabase(dir.path());
        Host host(dir.path());
        // Stores one row first, so the count check below shows the refused call neither added nor
        // deleted anything.
        QVERIFY(Select(host, "INS_ORDER_LINES_REPORT", Guid, "q", "1").ok);

        // The QByteArray from toLatin1 lives until the end of this full expression, which covers
        // the Select call that reads the pointer.
        const CallResult call = Select(host, procedure.toLatin1().constData(), guid, query, row);
        QVERIFY(!call.ok);
        QCOMPARE(call.error, message);
        QCOMPARE(Reader(dir.path()).Value(QStringLiteral("SELECT COUNT(*) FROM zel_temp_select")).toInt(), 1);
    }

    // The developer command registers the project and the form itself, then
    // sends every phrase; sending a form again adds only the new phrases.
    void phrasesAreKeptOncePerForm()
    {
        QTemporaryDir dir;
        zel::database::CreateDatabase(dir.path());
        Host host(dir.path());
        // The project and two forms are inserted directly, since SAVE_RUSSIAN_PHRASE needs an
        // existing form.
        host.Exec(QStringLiteral("INSERT INTO oc_57xx.dpr (id_dpr, name) VALUES (1, 'BQ.dpr')"));
        host.Exec(QStringLiteral("INSERT INTO oc_57xx.dfm (fk_dpr, name, id_dfm, is_translit) VALUES "
                                 "(1, 'TfmBQMain', 1, 0), (1, 'TfmBQSettings', 2, 0)"));

        // The same phrase is sent twice for form 1 and must end up stored once.
        for (const QString& phrase : {QStringLiteral("Сессии"), QStringLiteral("Поправки"), QStringLiteral("Сессии")}) {
            const CallResult call = SavePhrase(host, phrase, 1);
            QVERIFY2(call.ok, qPrintable(call.error));
        }
        // The same text for form 2 is stored separately, so phrases are unique per form and not
        // across all forms.
        QVERIFY(SavePhrase(host, QStringLiteral("Сессии"), 2).ok);

        // The translation schema lives in its own file, oc_57xx.sqlite, so the reader opens that
        // file.
        Reader reader(dir.path(), QStringLiteral("oc_57xx.sqlite"));
        // The note column is expected to be NULL even though SavePhrase passes an empty QString.
        QCOMPARE(reader.Rows(QStringLiteral("SELECT fk_dfm, phrase, note FROM lang_phrase ORDER BY fk_dfm, phrase")),
                 (QList<QVariantList>{{qlonglong(1), QStringLiteral("Поправки"), QVariant()},
                                      {qlonglong(1), QStringLiteral("Сессии"), QVariant()},
                                      {qlonglong(2), QStringLiteral("Сессии"), QVariant()}}));
    }

    void phraseRefusals_data()
    {
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QVariant>("form");
        QTest::addColumn<QString>("message");
        // Form 7 does not exist, since the test inserts only form 1. Text made only of spaces is
        // refused with the same message as null text.
        QTest::newRow("unknown form") << QVariant(QStringLiteral("Сессии")) << QVariant(7) << "Форма не найдена";
        QTest::newRow("no form") << QVariant(QStringLiteral("Сессии")) << QVariant(QMetaType(QMetaType::Int))
                                 << "Не задан номер формы";
        QTest::newRow("blank text") << QVariant(QStringLiteral("  ")) << QVariant(1) << "Не задан текст фразы";
        QTest::newRow("no text") << QVariant(QMetaType(QMetaType::QString)) << QVariant(1) << "Не задан текст фразы";
    }

    void phraseRefusals()
    {
        QFETCH(QVariant, text);
        QFETCH(QVariant, form);
        QFETCH(QString, message);
        QTemporaryDir dir;
        zel::database::CreateDatabase(dir.path());
        Host host(dir.path());
        host.Exec(QStringLiteral("INSERT INTO oc_57xx.dpr (id_dpr, name) VALUES (1, 'BQ.dpr')"));
        host.Exec(QStringLiteral("INSERT INTO oc_57xx.dfm (fk_dpr, name, id_dfm) VALUES (1, 'TfmBQMain', 1)"));

        const CallResult call = SavePhrase(host, text, form);
        QVERIFY(!call.ok);
        QCOMPARE(call.error, message);
        Reader reader(dir.path(), QStringLiteral("oc_57xx.sqlite"));
        // Whatever the refusal, no phrase row may remain.
        QCOMPARE(reader.Value(QStringLiteral("SELECT COUNT(*) FROM lang_phrase")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestOtherPackages)
#include "test_other_packages.moc"
