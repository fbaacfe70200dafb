// The data form's set-up pass and diagnostics on a small real database: tool
// bars, edits and before-delete handlers, the report of a grid query that
// does not prepare (with and without developer mode), the warning for a data
// set that connects through the form's placeholder session, the detail
// lookup, refreshing in place and the busy state.
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "ComUnits/uComFormLibInt.h"
#include "FormReposit/uBaseForm.h"
#include "module/uModuleStartup.h"
#include "phrasebank/PhraseBank.h"
#include "phrasebank/PhraseBankTexts.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/dbgrids/DBGrids.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/windows/Modules.h"
#include "platform/windows/Resources.h"
#include "tests/platform/test_data_fixture.h"

// Deleter for the std::unique_ptr holders below; it releases a window through its own Free method
// rather than through plain delete.
struct TFree {
    void operator()(TComponent* component) const { component->Free(); }
};

// A window with one of each thing the set-up pass looks at.
class TfmSetUp : public TBaseForm {
    Q_OBJECT
public:
    // Builds the window on the given session with the schema "ZS". A non-empty BadSql replaces the
    // detail query's text, so that one query fails when the set-up pass prepares it.
    TfmSetUp(TOraSession* Session, const QString& BadSql = QString())
        : TBaseForm(nullptr, Session, QStringLiteral("ZS"))
    {
        SetName(QStringLiteral("fmSetUp"));
        tbTop = new TToolBar(this);
        tbTop->SetName(QStringLiteral("tbTop"));
        tbTop->SetParent(this);
        tbTop->SetAlign(alTop);
        // Both tool bars start with only the top edge. The first test expects the set-up pass to
        // give the bottom bar all four edges and to leave the top bar as it is.
        tbTop->SetEdgeBorders(TEdgeBorders(ebTop));
        tbBottom = new TToolBar(this);
        tbBottom->SetName(QStringLiteral("tbBottom"));
        tbBottom->SetParent(this);
        tbBottom->SetAlign(alBottom);
        tbBottom->SetEdgeBorders(TEdgeBorders(ebTop));
        // The three edits are made and parented in one loop. Each is then named and given the one
        // property that the set-up pass reacts to.
        for (TEdit** edit : {&edDisabled, &edReadOnly, &edPlain}) {
            *edit = new TEdit(this);
            (*edit)->SetParent(this);
        }
        edDisabled->SetName(QStringLiteral("edDisabled"));
        edDisabled->SetEnabled(false);
        edReadOnly->SetName(QStringLiteral("edReadOnly"));
        edReadOnly->SetReadOnly(true);
        edPlain->SetName(QStringLiteral("edPlain"));

        qrMaster = new TOraQuery(this);
        qrMaster->SetName(QStringLiteral("qrMaster"));
        // "&shema" is filled in with the form's schema. The developer-mode report expects
        // "ZS.NO_SUCH_VIEW" in the SQL it shows.
        qrMaster->SetSQL({QStringLiteral("select ID, NAME from &shema.ITEMS order by ID")});
        // The window's own before-delete handler counts each call and aborts. The test can then
        // tell that the set-up pass kept this handler instead of putting its own in place.
        qrMaster->BeforeDelete = TDataSetNotifyEvent::FromCallable(this, [this](TDataSet*) {
            ++OwnDeletes;
            Abort();
        });
        dsMaster = new TDataSource(this);
        dsMaster->SetName(QStringLiteral("dsMaster"));
        dsMaster->SetDataSet(qrMaster);
        grMaster = new TDBGrid(this);
        grMaster->SetName(QStringLiteral("grMaster"));
        grMaster->SetParent(this);
        grMaster->SetDataSource(dsMaster);

        qrDetail = new TOraQuery(this);
        qrDetail->SetName(QStringLiteral("qrDetail"));
        // With no BadSql the detail reads ACQ, which must hold rows for the delete test.
        qrDetail->SetSQL({BadSql.isEmpty() ? QStringLiteral("select ID, NAME from &shema.ACQ") : BadSql});
        // This master link is what FindDetailDataSet follows from qrMaster to qrDetail.
        qrDetail->SetMasterSource(dsMaster);
        dsDetail = new TDataSource(this);
        dsDetail->SetName(QStringLiteral("dsDetail"));
        dsDetail->SetDataSet(qrDetail);
        grDetail = new TDBGrid(this);
        grDetail->SetName(QStringLiteral("grDetail"));
        grDetail->SetParent(this);
        grDetail->SetDataSource(dsDetail);

        // The form's own query on a grid of its own.
        OraQuery1->SetSQL({QStringLiteral("select ID, NAME from &shema.ITEMS"), QStringLiteral("&ORDER &FIELD")});
        // Ties the form's own OraQuery1 to grMain. FindGridOfDataSet finds the grid through this
        // data source. The hint "Main" is the last field of the grid library's log lines for this
        // grid.
        dsMain = new TDataSource(this);
        dsMain->SetName(QStringLiteral("dsMain"));
        dsMain->SetDataSet(OraQuery1);
        grMain = new TDBGrid(this);
        grMain->SetName(QStringLiteral("grMain"));
        grMain->SetParent(this);
        grMain->SetHint(QStringLiteral("Main"));
        grMain->SetDataSource(dsMain);
    }

    TToolBar* tbTop;
    TToolBar* tbBottom;
    TEdit* edDisabled = nullptr;
    TEdit* edReadOnly = nullptr;
    TEdit* edPlain = nullptr;
    TOraQuery* qrMaster;
    TDataSource* dsMaster;
    TDBGrid* grMaster;
    TOraQuery* qrDetail;
    TDataSource* dsDetail;
    TDBGrid* grDetail;
    TDataSource* dsMain;
    TDBGrid* grMain;
    // Number of times qrMaster's own BeforeDelete handler ran.
    int OwnDeletes = 0;
};

// A window with a data navigator.
class TfmNavigator : public TBaseForm {
    Q_OBJECT
public:
    // A window with only a data navigator. Making it needs the navigator pictures from the
    // resource library.
    explicit TfmNavigator(TOraSession* Session)
        : TBaseForm(nullptr, Session, QStringLiteral("ZS"))
    {
        dbnMain = new TDBNavigator(this);
        dbnMain->SetName(QStringLiteral("dbnMain"));
        dbnMain->SetParent(this);
    }
    TDBNavigator* dbnMain;
};

class TestBaseFormSetUp : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FHost;
    // Test data source; it makes the sessions and the schema file used by the direct insert below.
    std::unique_ptr<TDataFixture> FFixture;
    // Connected in init and shared by every window that a test builds.
    std::unique_ptr<TOraSession> FSession;

    // Writes the module settings into the temporary host folder before ModuleStartup, so each test
    // starts the module with its own Settings.ini. An empty array gives a file with no sections.
    void StartModule(const QByteArray& settings)
    {
        QFile file(FHost->filePath(QStringLiteral("Settings.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
        file.close();
        ModuleStartup();
    }

private slots:
    // Message boxes are recorded instead of shown, so the tests can read their texts without
    // blocking.
    void initTestCase() { TModalAnswering::Enable(true); }
    // Each test gets a fresh host folder, fixture and connected session. Files copied into the
    // folder by one test therefore never reach another.
    void init()
    {
        TModalAnswering::ClearRecorded();
        FHost = std::make_unique<QTemporaryDir>();
        SetHostExecutableFolder(FHost->path());
        FFixture = std::make_unique<TDataFixture>();
        FSession.reset(FFixture->NewSession());
        FSession->Connect();
    }
    // Undoes init in reverse: the module stops before its session and fixture go away. The default
    // session and host folder are then reset to empty.
    void cleanup()
    {
        ModuleShutdown();
        FSession.reset();
        FFixture.reset();
        SetDefaultSession(nullptr);
        SetHostExecutableFolder(QString());
        FHost.reset();
    }

    void toolBarsEditsAndDeletesAreSetUp()
    {
        StartModule("");
        std::unique_ptr<TfmSetUp, TFree> form(Construct<TfmSetUp>(FSession.get()));
        // A set-up with nothing wrong shows no message.
        QVERIFY(TModalAnswering::Recorded().isEmpty());
        // Only the bottom bar gains the left, right and bottom edges. Neither bar is left
        // wrapping.
        QCOMPARE(form->tbBottom->EdgeBorders(), TEdgeBorders(ebTop | ebLeft | ebRight | ebBottom));
        QCOMPARE(form->tbTop->EdgeBorders(), TEdgeBorders(ebTop));
        QVERIFY(!form->tbTop->Wrapable());
        QVERIFY(!form->tbBottom->Wrapable());
        // Only the disabled edit is greyed, and only the read-only edit gets a key handler.
        QCOMPARE(form->edDisabled->Color(), clDisabled);
        QVERIFY(form->edReadOnly->OnKeyDown.Assigned());
        QVERIFY(!form->edPlain->OnKeyDown.Assigned());
        QVERIFY(form->edPlain->Color() != clDisabled);

        // A handler set by the window stays; other queries refuse deletes.
        form->qrMaster->Open();
        // The window's own handler ran exactly once and its Abort reached the caller.
        QVERIFY_THROWS_EXCEPTION(EAbort, form->qrMaster->Delete());
        QCOMPARE(form->OwnDeletes, 1);
        // The detail query has no handler of its own. The one from the set-up pass refuses the
        // delete, so the record count stays the same.
        form->qrDetail->Open();
        const int details = form->qrDetail->RecordCount();
        QVERIFY(details > 0);
        QVERIFY_THROWS_EXCEPTION(EAbort, form->qrDetail->Delete());
        QCOMPARE(form->qrDetail->RecordCount(), details);
    }

    // The navigator's pictures come from the resource library; without it
    // they are looked for in the host executable, and the window is not made.
    void navigatorGetsPicturesAndHints()
    {
        StartModule("");
        // No ZELRes.dll is in the host folder yet, so construction fails with EResNotFound.
        QVERIFY_THROWS_EXCEPTION(EResNotFound, Construct<TfmNavigator>(FSession.get()));
        // The module is stopped, the library is copied in, and the module is started again before
        // the second try.
        ModuleShutdown();
        QVERIFY(QFile::copy(QStringLiteral(ZELRES_PATH), FHost->filePath(QStringLiteral("ZELRes.dll"))));
        StartModule("");
        std::unique_ptr<TfmNavigator, TFree> form(Construct<TfmNavigator>(FSession.get()));
        const QStringList hints = form->dbnMain->Hints();
        // Ten hints, taken from the phrase bank in the current language. Index 4 is the add
        // button.
        QCOMPARE(hints.size(), 10);
        QCOMPARE(hints.first(), TranslateAplText(rstr_to_FirstRec));
        QCOMPARE(hints.at(4), TranslateAplText(rstr_to_Add));
        QCOMPARE(hints.last(), TranslateAplText(rstr_to_RefreshData));
        QVERIFY(form->dbnMain->ShowHint());
        // Spot checks that the first, post and refresh buttons all got a picture.
        for (TNavigateBtn button : {TNavigateBtn::nbFirst, TNavigateBtn::nbPost, TNavigateBtn::nbRefresh})
            QVERIFY(!form->dbnMain->Button(button)->icon().isNull());
    }

    void detailOfAMasterIsFound()
    {
        StartModule("");
        std::unique_ptr<TfmSetUp, TFree> form(Construct<TfmSetUp>(FSession.get()));
        // A data set that is no other's master has no detail, and a null data set has no grid.
        QCOMPARE(form->FindDetailDataSet(form->qrMaster), static_cast<TDataSet*>(form->qrDetail));
        QCOMPARE(form->FindDetailDataSet(form->qrDetail), nullptr);
        QCOMPARE(form->FindGridOfDataSet(form->qrDetail), static_cast<TCustomGrid*>(form->grDetail));
        QCOMPARE(form->FindGridOfDataSet(form->OraQuery1), static_cast<TCustomGrid*>(form->grMain));
        QCOMPARE(form->FindGridOfDataSet(nullptr), nullptr);
    }

    void preparationErrorIsReported_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("developer");
        // CAN=0 under DBG_SETTINGS is the user case; CAN=1 turns on developer mode.
        QTest::newRow("user") << QByteArray("[DBG_SETTINGS]\r\nCAN=0\r\n") << false;
        QTest::newRow("developer") << QByteArray("[DBG_SETTINGS]\r\nCAN=1\r\n") << true;
    }
    void preparationErrorIsReported()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, developer);
        StartModule(settings);
        std::unique_ptr<TfmSetUp, TFree> form(
            Construct<TfmSetUp>(FSession.get(), QStringLiteral("select * from &shema.NO_SUCH_VIEW")));
        // The window is made; the grid keeps its adapter but gets no indicator.
        QCOMPARE(form->Adapters()->Count(), 3);
        // Three grids give three adapters, but only two filter buttons are made.
        QCOMPARE(form->FilterButtons()->Count(), 2);
        // The failed prepare produces exactly one message box, and the window is still built.
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        const QString text = TModalAnswering::Recorded().first().text;
        // The report opens with the query name in capitals and quotes, then a blank line and the
        // path window.query.Prepare.
        QVERIFY2(text.startsWith(QStringLiteral("\"QRDETAIL\"\r\n\r\n")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("fmSetUp.qrDetail.Prepare:\r\n\r\n")));
        // Developer mode adds a line of "---debug" followed by 100 dashes, and the SQL with the
        // schema filled in. A user sees neither.
        QCOMPARE(text.contains(QStringLiteral("---debug") + QString(100, u'-')), developer);
        QCOMPARE(text.contains(QStringLiteral("SQL:\r\n\r\nselect * from ZS.NO_SUCH_VIEW\r\n")), developer);
        // A user's report ends with the wrong-database hint, in the language that CaseMessageTxt
        // picks.
        if (!developer)
            QVERIFY(text.endsWith(CaseMessageTxt(QStringLiteral("Неверно выбрана база данных;"),
                                                 QStringLiteral("Data base is not correctly selected; "))
                                  + QStringLiteral("\r\n")));
    }

    void placeholderSessionConnectWarns()
    {
        StartModule("");
        // A window made with no session and no schema. OraQuery1 is then bound to the form's
        // placeholder MainSession.
        std::unique_ptr<TBaseForm, TFree> form(Construct<TBaseForm>(nullptr, nullptr, QString()));
        QCOMPARE(form->OraQuery1->Session(), form->MainSession);
        // Each use of the missing schema or session says so.
        TModalAnswering::ClearRecorded();
        // Each of the two calls records one message of its own, so there are exactly two.
        QVERIFY(form->GetSession() == nullptr);
        QVERIFY(form->GetShema().isEmpty());
        QCOMPARE(TModalAnswering::Recorded().size(), 2);
        TModalAnswering::ClearRecorded();
        // Opening on the placeholder fails. The exception is dropped because only the warning is
        // checked.
        try {
            form->OraQuery1->Open();
        } catch (const std::exception&) {
            // The placeholder has nothing to connect to.
        }
        QVERIFY(!TModalAnswering::Recorded().isEmpty());
        const QString text = TModalAnswering::Recorded().first().text;
        QVERIFY2(text.startsWith(CaseMessageTxt(QStringLiteral("ВНИМАНИЕ: BaseForm. Прошел лишний коннект"),
                                                QStringLiteral("ATTENTION: BaseForm. Superfluous connection"))),
                 qPrintable(text));
        // The warning ends with the name of the query that tried to connect.
        QVERIFY(text.endsWith(QStringLiteral("\r\nOraQuery1\r\n")));
    }

    void commandsHandTheLibraryTheGridsDataSet()
    {
        StartModule("");
        // A fake grid library in the host folder logs every call it receives, so the arguments the
        // form passes can be compared.
        QVERIFY(QFile::copy(QStringLiteral(FAKE_GRIDDESK_PATH), FHost->filePath(QStringLiteral("GridDesk.dll"))));
        std::unique_ptr<TfmSetUp, TFree> form(Construct<TfmSetUp>(FSession.get()));
        form->OraQuery1->Open();
        form->qrMaster->Open();
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form->AsWidget()));
        form->AsWidget()->activateWindow();
        // Loads the grid library and calls its exported FakeGridDeskLog, which returns the call
        // log as UTF-8 text, one call per line.
        auto log = [] {
            LoadLib();
            return QString::fromUtf8(
                reinterpret_cast<const char* (*)()>(GetProcAddress(GridDeskHandle(), "FakeGridDeskLog"))());
        };
        // The log prints data sets as pointers, so the expected addresses are formatted the same
        // way with %p.
        const QString mainSet = QString::asprintf("%p", static_cast<void*>(static_cast<TDataSet*>(form->OraQuery1)));
        const QString masterSet = QString::asprintf("%p", static_cast<void*>(static_cast<TDataSet*>(form->qrMaster)));

        // The form's own query: 0 first, then what the library answered (1).
        form->grMain->SetFocus();
        // Focus changes arrive through the event loop, so the test waits until the grid reports
        // focus before giving a command.
        QTRY_VERIFY(form->grMain->Focused());
        form->Filter();
        form->Filter();
        // After the second filter the form treats its own query as filtered.
        QVERIFY(form->MainQueryFiltered());
        // Any other query: always 2.
        form->grMaster->SetFocus();
        QTRY_VERIFY(form->grMaster->Focused());
        // The Find entry below ends with 1, the same as this selected index.
        form->grMaster->SetSelectedIndex(1);
        form->Filter();
        form->Find();
        form->Sort();
        // Each log line holds the call name, the mode for filters, the data set address and the
        // grid hint. grMaster has no hint, so its last field is empty.
        QCOMPARE(log().split(u'\n', Qt::SkipEmptyParts),
                 (QStringList {QStringLiteral("_FilterByDBGridC|0|%1|Main").arg(mainSet),
                               QStringLiteral("_FilterByDBGridC|1|%1|Main").arg(mainSet),
                               QStringLiteral("_FilterByDBGridC|2|%1|").arg(masterSet),
                               QStringLiteral("_FindByDBGridExB|%1||1").arg(masterSet),
                               QStringLiteral("_SortDBGridB|%1|").arg(masterSet)}));
        // Unloads the grid library loaded through LoadLib.
        FreeLib();
    }

    void maximisedWindowKeepsTheMainFormVisible()
    {
        StartModule("");
        std::unique_ptr<TBaseForm, TFree> form(Construct<TBaseForm>(nullptr, FSession.get(), QStringLiteral("ZS")));
        // With no main form, a work area of 0,0,800×700 gives the bounds 0,500,800×600.
        QCOMPARE(form->MaximizedBounds(QRect(0, 0, 800, 700)), QRect(0, 500, 800, 600));
        TForm main(nullptr);
        main.AsWidget()->setGeometry(0, 0, 300, 100);
        // The main form's frame sets the top: the bounds start one pixel below its bottom edge and
        // reach the bottom of the screen's available area.
        Application()->SetMainForm(&main);
        const QRect bounds = form->MaximizedBounds(QRect(0, 0, 800, 700));
        // main lives on the stack, so the application must stop pointing at it before the test
        // returns.
        Application()->SetMainForm(nullptr);
        QCOMPARE(bounds.top(), main.AsWidget()->frameGeometry().bottom() + 1);
        QCOMPARE(bounds.top() + bounds.height(), form->AsWidget()->screen()->availableGeometry().bottom() + 1);
        form->AsWidget()->showMaximized();
        // Maximising the real window after the main form is unset gives the same 500 and 600 as
        // the first call.
        QTRY_COMPARE(form->AsWidget()->geometry().top(), 500);
        QCOMPARE(form->AsWidget()->geometry().height(), 600);
    }

    void refreshKeepsTheRecordAndBusyDisables()
    {
        StartModule("");
        std::unique_ptr<TfmSetUp, TFree> form(Construct<TfmSetUp>(FSession.get()));
        TOraQuery* master = form->qrMaster;
        master->Open();
        QVERIFY(master->Locate(QStringLiteral("ID"), 3));
        const int before = master->RecNo();
        TCheckConnection check(FFixture->SchemaFile());
        // The row goes in through a separate connection with ID 0, which sorts before ID 3. After
        // the refresh the same record, ID 3, is one place further down: RecNo is before + 1.
        QVERIFY(check.Exec(QStringLiteral("INSERT INTO ITEMS(ID, NAME) VALUES(0, 'Zero')")));
        form->RefreshKeepPosition(master);
        QCOMPARE(master->FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
        QCOMPARE(master->RecNo(), before + 1);
        form->RefreshToLast(master);
        // After RefreshToLast the cursor is on the last record, or past the end.
        QVERIFY(master->Eof() || master->RecNo() == master->RecordCount());

        form->SetBusy(true);
        // Setting busy disables the whole window.
        QVERIFY(!form->Enabled());
        // Two SetBusy(true) calls are undone by one SetBusy(false), so busy calls are not counted.
        form->SetBusy(true);
        form->SetBusy(false);
        QVERIFY(form->Enabled());
        QVERIFY(!form->Busy());
    }
};

QTEST_MAIN(TestBaseFormSetUp)
#include "test_base_form_setup.moc"
