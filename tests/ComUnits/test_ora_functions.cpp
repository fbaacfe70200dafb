// Binding data-access components to a session and a schema, on a real
// database: queries through their schema macro, stored procedures and
// packages through their names (a renamed procedure keeps its parameters),
// components with a Tag keeping theirs, and the errors shown or raised.
#include <QtTest>

#include <memory>

#include "ComUnits/uOraFunctions.h"
#include "platform/data/OraErrors.h"
#include "platform/data/OraPackage.h"
#include "platform/data/OraStoredProc.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Frames.h"
#include "tests/platform/test_data_fixture.h"

namespace {

// Creates a component owned by owner, so the form frees it, and names it. The name is what the
// error texts and exceptions show.
template <class T>
T* Make(TComponent* owner, const QString& name)
{
    auto* c = new T(owner);
    c->SetName(name);
    return c;
}

// Texts of the recorded boxes, in the order they were shown.
QStringList RecordedTexts()
{
    QStringList texts;
    for (const TRecordedBox& box : TModalAnswering::Recorded())
        texts << box.text;
    return texts;
}

// The component's name appears twice: once as the prefix before "\r\n" and once in the message
// itself.
const QString MissingMacroText = QStringLiteral("Component: qrPlain:\r\nqrPlain: Macro 'Shema' not found");

} // namespace

class TestOraFunctions : public QObject {
    Q_OBJECT
private slots:
    // Enabled once for the run; init clears the record before each test.
    void initTestCase() { TModalAnswering::Enable(true); }
    void init()
    {
        TModalAnswering::ClearRecorded();
        // A new fixture per test gives each test fresh files. In the ZT.sqlite built next,
        // inserting into zel_call_PK_ADD_SESSION adds a SESSIONS row and stores its rowid under
        // P_SESSION_ID in zel_call_out, and inserting into zel_call_PK_LOG adds a LOG row.
        // SESSIONS already holds id 100, so the next id there is 101.
        FFixture = std::make_unique<TDataFixture>();
        // A second schema with the same package PK, to move components to.
        RunOnFile(FFixture->Folder() + "/ZT.sqlite", {
            "CREATE TABLE ITEMS(ID INTEGER PRIMARY KEY, NAME TEXT)",
            "INSERT INTO ITEMS VALUES(7, 'from ZT')",
            "CREATE TABLE SESSIONS(SESSION_ID INTEGER PRIMARY KEY, NOTE TEXT)",
            "INSERT INTO SESSIONS VALUES(100, 'zt')",
            "CREATE TABLE LOG(A INTEGER, B TEXT)",
            "CREATE TABLE zel_call_out(name TEXT PRIMARY KEY, value)",
            "CREATE VIEW zel_call_PK_ADD_SESSION AS SELECT NULL AS P_NOTE, NULL AS P_SESSION_ID",
            "CREATE TRIGGER t1 INSTEAD OF INSERT ON zel_call_PK_ADD_SESSION BEGIN "
            "INSERT INTO SESSIONS(NOTE) VALUES(NEW.P_NOTE); "
            "INSERT OR REPLACE INTO zel_call_out VALUES('P_SESSION_ID', last_insert_rowid()); END",
            "CREATE VIEW zel_call_PK_LOG AS SELECT NULL AS P_A, NULL AS P_B",
            "CREATE TRIGGER t2 INSTEAD OF INSERT ON zel_call_PK_LOG BEGIN "
            "INSERT INTO LOG(A, B) VALUES(NEW.P_A, NEW.P_B); END",
        });
        // The session is made after both files exist.
        FSession.reset(FFixture->NewSession());
    }
    // The session is dropped before the fixture it came from, so it never outlives it.
    void cleanup()
    {
        FSession.reset();
        FFixture.reset();
    }

    // An empty result means the call is expected to raise.
    void shemaNameReplacesThePartBeforeTheFirstDot_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shema");
        QTest::addColumn<QString>("result"); // empty: raises
        QTest::newRow("package procedure") << "A.PACK.PROC" << "B" << "B.PACK.PROC";
        QTest::newRow("package") << "KRZ.BQ_PACK" << "krz_for53xx" << "krz_for53xx.BQ_PACK";
        QTest::newRow("same schema") << "S.P" << "S" << "S.P";
        // Even an empty part before the dot is replaced, so ".P" with "S" gives "S.P".
        QTest::newRow("empty schema part") << ".P" << "S" << "S.P";
        QTest::newRow("no dot") << "PACK" << "S" << "";
    }
    // fSetShemaName works on name in place. For example, "A.PACK.PROC" with "B" replaces only "A",
    // giving "B.PACK.PROC". When it raises, the message names the function and the input, and name
    // is left unchanged.
    void shemaNameReplacesThePartBeforeTheFirstDot()
    {
        QFETCH(QString, name);
        QFETCH(QString, shema);
        QFETCH(QString, result);
        if (result.isEmpty()) {
            QCOMPARE(MessageOf<Exception>([&] { fSetShemaName(name, shema); }),
                     QStringLiteral("uOraFunctions.fSetShemaName: Symbol \".\" is not found in \"PACK\""));
            QCOMPARE(name, QStringLiteral("PACK"));
        } else {
            fSetShemaName(name, shema);
            QCOMPARE(name, result);
        }
    }

    // One component at a time: what it is, its Tag, its schema before and
    // after, and the box shown.
    void componentShema_data()
    {
        // "query", "smart", "plain" and "dataset" build a data set; "package" and "proc" build
        // those components. Any non-zero Tag, negative included, keeps the schema. before is empty
        // where the data set has no macro.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("box");
        QTest::newRow("query") << "query" << 0 << "ZS" << "ZT" << "";
        QTest::newRow("smart query") << "smart" << 0 << "ZS" << "ZT" << "";
        QTest::newRow("query with a Tag keeps its schema") << "query" << 1 << "ZS" << "ZS" << "";
        QTest::newRow("query without the macro") << "plain" << 0 << "" << "" << MissingMacroText;
        QTest::newRow("package") << "package" << 0 << "ZS.PK" << "ZT.PK" << "";
        QTest::newRow("package with a Tag") << "package" << -3 << "ZS.PK" << "ZS.PK" << "";
        QTest::newRow("procedure") << "proc" << 0 << "ZS.PK.LOG" << "ZT.PK.LOG" << "";
        QTest::newRow("procedure with a Tag") << "proc" << 2 << "ZS.PK.LOG" << "ZS.PK.LOG" << "";
        // A data set that is neither a query nor a procedure has no schema.
        QTest::newRow("other data set") << "dataset" << 0 << "" << "" << "";
    }
    // Every data-set kind is named qrPlain so its missing-macro text matches MissingMacroText.
    // shemaOf reads the result after the call: the macro value for data sets, or empty when there
    // is no macro. For a package or procedure it reads the full name.
    void componentShema()
    {
        QFETCH(QString, kind);
        QFETCH(int, tag);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, box);
        TForm form(nullptr);
        TComponent* component = nullptr;
        std::function<QString()> shemaOf;
        if (kind == "query" || kind == "smart" || kind == "plain" || kind == "dataset") {
            TOraDataSet* query = kind == "smart" ? static_cast<TOraDataSet*>(Make<TSmartQuery>(&form, "qrPlain"))
                : kind == "dataset"              ? Make<TOraDataSet>(&form, "qrPlain")
                                                 : Make<TOraQuery>(&form, "qrPlain");
            // Only the &shema text creates the macro. The test refers to that one macro as Shema,
            // SHEMA and shema interchangeably.
            query->SetSQLText(kind == "plain" ? "SELECT * FROM ITEMS" : "SELECT * FROM &shema.ITEMS");
            if (query->FindMacro("Shema"))
                query->MacroByName("Shema")->SetValue(before);
            component = query;
            shemaOf = [query] { return query->FindMacro("SHEMA") ? query->FindMacro("SHEMA")->Value() : QString(); };
        } else if (kind == "package") {
            auto* package = Make<TOraPackage>(&form, "pkPlain");
            package->SetPackageName(before);
            component = package;
            shemaOf = [package] { return package->PackageName(); };
        } else {
            auto* proc = Make<TOraStoredProc>(&form, "spPlain");
            proc->SetStoredProcName(before);
            component = proc;
            shemaOf = [proc] { return proc->StoredProcName(); };
        }
        // The Tag must be set before the call for the call to skip the component.
        component->SetTag(tag);
        fSetComponentShema(component, QStringLiteral("ZT"));
        QCOMPARE(shemaOf(), after);
        // A query without the macro shows an error box captioned "Ошибка". A plain data set
        // without one shows nothing.
        QCOMPARE(RecordedTexts(), box.isEmpty() ? QStringList() : QStringList { box });
        if (!box.isEmpty()) {
            const TRecordedBox recorded = TModalAnswering::Recorded().at(0);
            QCOMPARE(recorded.caption, QStringLiteral("Ошибка"));
            QCOMPARE(recorded.icon(), uint(MB_ICONERROR));
        }
    }

    // The whole form: queries read the new schema's tables, a renamed
    // procedure keeps the parameters the form set and writes into the new
    // schema, a package calls the new schema's procedures; a query without
    // the macro is reported and the others still move.
    void formMovesToTheSchema()
    {
        // qrPlain has no macro. The session is connected before any move because moving a
        // procedure prepares it against the new schema.
        TForm form(nullptr);
        auto* qrItems = Make<TOraQuery>(&form, "qrItems");
        qrItems->SetSQLText("SELECT ID, NAME FROM &shema.ITEMS ORDER BY ID");
        auto* qrPlain = Make<TOraQuery>(&form, "qrPlain");
        qrPlain->SetSQLText("SELECT 1 AS X");
        auto* spAdd = Make<TOraStoredProc>(&form, "spAdd");
        spAdd->SetStoredProcName("ZS.PK.ADD_SESSION");
        auto* pkLog = Make<TOraPackage>(&form, "pkLog");
        pkLog->SetPackageName("ZS.PK");
        fSetSession(&form, FSession.get());
        FSession->Connect();

        // The first move to ZS gives spAdd the parameters the form then sets by hand.
        // ClearRecorded drops qrPlain's box from that move, so only the second move's box is
        // checked.
        fSetShema(&form, "ZS");
        spAdd->PrepareSQL();
        spAdd->ParamByName("P_NOTE")->SetDataType(ftString);
        spAdd->ParamByName("P_NOTE")->SetAsString("moved");
        spAdd->ParamByName("P_SESSION_ID")->SetParamType(ptOutput);
        spAdd->ParamByName("P_SESSION_ID")->SetSize(12);
        TModalAnswering::ClearRecorded();

        // The move to ZT reports qrPlain alone; every other component still moves.
        fSetShema(&form, "ZT");
        QCOMPARE(RecordedTexts(), QStringList { MissingMacroText });
        qrItems->Open();
        QCOMPARE(qrItems->FieldByName("NAME")->AsString(), QStringLiteral("from ZT"));
        QCOMPARE(spAdd->StoredProcName(), QStringLiteral("ZT.PK.ADD_SESSION"));
        QCOMPARE(spAdd->SQL().at(1), QStringLiteral("  ZT.PK.ADD_SESSION(:P_NOTE, :P_SESSION_ID);"));
        QCOMPARE(spAdd->ParamByName("P_NOTE")->AsString(), QStringLiteral("moved"));
        QCOMPARE(spAdd->ParamByName("P_NOTE")->DataType(), ftString);
        QCOMPARE(spAdd->ParamByName("P_SESSION_ID")->ParamType(), ptOutput);
        QCOMPARE(spAdd->ParamByName("P_SESSION_ID")->Size(), 12);
        // Runs through ZT's view, where SESSIONS already held id 100, so the output is 101.
        spAdd->ExecProc();
        QCOMPARE(spAdd->ParamByName("P_SESSION_ID")->AsInteger(), 101);
        // PK.LOG called through the moved package writes into ZT's LOG.
        pkLog->ExecProc("LOG", { 5, "logged" });
        FSession->Commit();

        // The files are read directly. ZT holds both new rows, and the fixture's own schema file
        // has none, so nothing reached the old schema.
        TCheckConnection zt(FFixture->Folder() + "/ZT.sqlite");
        QCOMPARE(zt.Scalar("SELECT NOTE FROM SESSIONS WHERE SESSION_ID = 101").toString(), QStringLiteral("moved"));
        QCOMPARE(zt.Scalar("SELECT B FROM LOG WHERE A = 5").toString(), QStringLiteral("logged"));
        TCheckConnection zs(FFixture->SchemaFile());
        QCOMPARE(zs.Scalar("SELECT COUNT(*) FROM SESSIONS").toInt(), 0);
        QCOMPARE(zs.Scalar("SELECT COUNT(*) FROM LOG").toInt(), 0);
    }

    // Set to the schema it already has, a procedure is left as it is: its
    // call text is not made again and its parameters stay.
    void procedureOfTheSameSchemaIsNotTouched()
    {
        // No session or connection is set up here. Because the names already match, the call text
        // and the one parameter are left as they are.
        TOraStoredProc proc;
        proc.SetName("spLog");
        proc.SetSQL({ "begin", "  ZS.PK.LOG(:P_A);", "end;" });
        proc.SetStoredProcName("ZS.PK.LOG");
        proc.ParamByName("P_A")->SetAsInteger(3);
        fSetComponentShema(&proc, "ZS");
        QCOMPARE(proc.SQL(), (QStringList { "begin", "  ZS.PK.LOG(:P_A);", "end;" }));
        QCOMPARE(proc.ParamCount(), 1);
        QCOMPARE(proc.ParamByName("P_A")->AsInteger(), 3);
    }

    // The new schema lacks the procedure: the box names the component and
    // the rest of the form still gets the schema.
    void failedPreparationIsShownAndTheFormGoesOn()
    {
        // ZU has ITEMS but no procedures. The caption keeps its double space exactly. The box text
        // starts with the component's name, and qrItems still gets ZU afterwards.
        RunOnFile(FFixture->Folder() + "/ZU.sqlite", { "CREATE TABLE ITEMS(ID INTEGER)" });
        TForm form(nullptr);
        auto* spAdd = Make<TOraStoredProc>(&form, "spAdd");
        spAdd->SetStoredProcName("ZS.PK.ADD_SESSION");
        auto* qrItems = Make<TOraQuery>(&form, "qrItems");
        qrItems->SetSQLText("SELECT * FROM &shema.ITEMS");
        fSetSession(&form, FSession.get());
        FSession->Connect();
        fSetShema(&form, "ZU");
        const QList<TRecordedBox>& boxes = TModalAnswering::Recorded();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QStringLiteral("Conversion  of parameters"));
        QCOMPARE(boxes[0].flags, uint(MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST));
        QVERIFY2(boxes[0].text.startsWith("spAdd: "), qPrintable(boxes[0].text));
        QVERIFY2(boxes[0].text.contains("ADD_SESSION"), qPrintable(boxes[0].text));
        QCOMPARE(qrItems->MacroByName("shema")->Value(), QStringLiteral("ZU"));
    }

    // A name without a dot is the form's own fault: the exception names the
    // component, and the components after it keep what they had.
    void nameWithoutDotStopsTheFormWithTheComponentsName()
    {
        // Components are handled in creation order. The exception raised at pkBad carries a
        // "pkBad: " prefix, qrFirst already has ZT, and qrAfter keeps OLD.
        TForm form(nullptr);
        auto* qrFirst = Make<TOraQuery>(&form, "qrFirst");
        qrFirst->SetSQLText("SELECT * FROM &shema.ITEMS");
        Make<TOraPackage>(&form, "pkBad")->SetPackageName("PACK");
        auto* qrAfter = Make<TOraQuery>(&form, "qrAfter");
        qrAfter->SetSQLText("SELECT * FROM &shema.ITEMS");
        qrAfter->MacroByName("shema")->SetValue("OLD");
        QCOMPARE(MessageOf<Exception>([&] { fSetShema(&form, "ZT"); }),
                 QStringLiteral("pkBad: uOraFunctions.fSetShemaName: Symbol \".\" is not found in \"PACK\""));
        QCOMPARE(qrFirst->MacroByName("shema")->Value(), QStringLiteral("ZT"));
        QCOMPARE(qrAfter->MacroByName("shema")->Value(), QStringLiteral("OLD"));
    }

    // pkBad would raise under any schema, yet only the empty-schema box appears and qrItems keeps
    // ZS. So the empty schema is rejected before any component is visited.
    void emptySchemaChangesNothing()
    {
        TForm form(nullptr);
        auto* qrItems = Make<TOraQuery>(&form, "qrItems");
        qrItems->SetSQLText("SELECT * FROM &shema.ITEMS");
        qrItems->MacroByName("shema")->SetValue("ZS");
        Make<TOraPackage>(&form, "pkBad")->SetPackageName("PACK");
        fSetShema(&form, QString());
        QCOMPARE(RecordedTexts(), QStringList { "uOraFunctions.fSetShema: \r\nSchema is not define" });
        QCOMPARE(TModalAnswering::Recorded().at(0).caption, QStringLiteral("Ошибка"));
        QCOMPARE(qrItems->MacroByName("shema")->Value(), QStringLiteral("ZS"));
    }

    // Only what the container owns directly gets the session.
    void sessionReachesOnlyDirectlyOwnedComponents()
    {
        // The error handler gets the session too. The frame is owned by the form, but qrOnFrame is
        // owned by the frame, so only a call on the frame itself reaches it.
        TForm form(nullptr);
        auto* qrOnForm = Make<TOraQuery>(&form, "qrOnForm");
        auto* spOnForm = Make<TOraStoredProc>(&form, "spOnForm");
        auto* pkOnForm = Make<TOraPackage>(&form, "pkOnForm");
        auto* ehOnForm = Make<TOraErrorHandler>(&form, "ehOnForm");
        auto* frame = Make<TFrame>(&form, "frDetail");
        auto* qrOnFrame = Make<TOraQuery>(frame, "qrOnFrame");

        fSetSession(&form, FSession.get());
        QCOMPARE(qrOnForm->Session(), FSession.get());
        QCOMPARE(spOnForm->Session(), FSession.get());
        QCOMPARE(pkOnForm->Session(), FSession.get());
        QCOMPARE(ehOnForm->Session(), FSession.get());
        QCOMPARE(qrOnFrame->Session(), nullptr);

        fSetSession(frame, FSession.get());
        QCOMPARE(qrOnFrame->Session(), FSession.get());
    }

private:
    // Both are rebuilt in init and released in cleanup, session first.
    std::unique_ptr<TDataFixture> FFixture;
    std::unique_ptr<TOraSession> FSession;
};

QTEST_MAIN(TestOraFunctions)
#include "test_ora_functions.moc"
