// The data window framework on a real correction database: a small main
// window with two grids (acquirers with local check marks, sessions that take
// part in the temporary selection), driven with keys and clicks; its
// construction order, access modes, schema and session binding, pop-up menu
// and shortcuts, check marks, stored sort orders, filter indicator, the main
// shell's commit on close and host notice, and the dialog shell.
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "ComUnits/uBaseFormSettings.h"
#include "ComUnits/uOraFunctions.h"
#include "FormReposit/uDlgBaseForm.h"
#include "FormReposit/uMainBaseForm.h"
#include "database/ZelDatabase.h"
#include "module/uConsoleHandshake.h"
#include "module/uModuleStartup.h"
#include "phrasebank/PhraseBank.h"
#include "phrasebank/PhraseBankTexts.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/dbgrids/DBGrids.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/windows/Modules.h"
#include "tests/module/FakeConsole.h"
#include "tests/database/DbTestSupport.h"
#include "tests/database/DemoDatabaseSupport.h"
#include "tests/platform/test_data_fixture.h"

// Windows are freed as the platform frees them (BeforeDestruction first).
struct TFree {
    // Calls Free rather than delete, so a window held by TOwned ends through the platform's own
    // teardown. Pairing this with unique_ptr means leaving a test's scope frees the window, even
    // when a QCOMPARE returns early.
    void operator()(TComponent* component) const { component->Free(); }
};
template <class T>
using TOwned = std::unique_ptr<T, TFree>;

// The schema the test session binds to. The dialog constructor, fSetComponentShema and every
// stored-order read, write and delete pass it as well.
const QString Schema = QStringLiteral("krz_for53xx");
// The test service's GUID. It is handed to the main base form, comes back at the start of every
// host notice, and fills the GUID_SERVICE macro, so SelectedRows can count this window's
// temporary-selection rows by it.
const QString Guid = QStringLiteral("{5E1EC7ED-0000-4000-8000-000000000001}");

// The console's object: records the notices of destroyed windows.
class TTestHost : public IServiceHost {
public:
    // Appends "GUID:State" to Notices on every call and returns Answer. A test can therefore see
    // that a notice arrived and also choose what the host replies; hostAnswersAreReported sets
    // Answer to 1, 3 or 7.
    int ServiceNotify(void*, const char* ServiceGUID, int State) override
    {
        Notices << QStringLiteral("%1:%2").arg(QString::fromLatin1(ServiceGUID)).arg(State);
        return Answer;
    }
    QStringList Notices;
    // Zero by default. init resets it and clears Notices before every test, so one test's reply
    // never leaks into the next.
    int Answer = 0;
};

// The test window: acquirers with check marks kept in the data set, and
// sessions whose marks go to the temporary selection.
class TfmTestData : public TMainBaseForm {
    Q_OBJECT
public:
    // Mode is the access string checked against the access functions that FillAccessList
    // registers. Host receives the notice when the window is destroyed. Every child component is
    // created here, before the framework's creation sequence reaches FormCreate.
    TfmTestData(const QString& Mode, IServiceHost* Host)
        : TMainBaseForm(Mode, Host, Guid, QString())
    {
        SetName(QStringLiteral("fmTestData"));
        SetCaption(QStringLiteral("Проверка окна данных"));
        SetClientSize(520, 420);
        // Only hooked here, not called; the construction test expects it to run after
        // FillAccessList once the window is made through Construct.
        OnCreate = MethodOf(this, &TfmTestData::FormCreate);

        edNote = new TEdit(this);
        edNote->SetName(QStringLiteral("edNote"));
        edNote->SetParent(this);
        edNote->SetAlign(alTop);

        qrAcq = new TOraQuery(this);
        qrAcq->SetName(QStringLiteral("qrAcq"));
        // RCHECK starts every row with the unchecked mark '-'. &shema is the macro the framework
        // fills with the schema, and &ORDER &FIELD become "ORDER BY ID" below; a stored sort order
        // may later replace the FIELD value.
        qrAcq->SetSQL({QStringLiteral("select '-' as RCHECK, ID, NAME, FULL_NAME"),
                       QStringLiteral("from &shema.V_BQ_ACQUIRER"), QStringLiteral("&ORDER &FIELD")});
        qrAcq->MacroByName(QStringLiteral("ORDER"))->SetValue(QStringLiteral("ORDER BY"));
        qrAcq->MacroByName(QStringLiteral("FIELD"))->SetValue(QStringLiteral("ID"));
        // Local updates let marks change inside the data set without writing to the database; the
        // check-mark test proves this by finding no open transaction afterwards.
        qrAcq->SetLocalUpdate(true);
        dsAcq = new TDataSource(this);
        dsAcq->SetName(QStringLiteral("dsAcq"));
        dsAcq->SetDataSet(qrAcq);
        grAcq = new TDBGrid(this);
        grAcq->SetName(QStringLiteral("grAcq"));
        grAcq->SetParent(this);
        // The hint acts as the grid's title. The find, sort and filter dialogs put it in their
        // captions, and the filter indicator quotes it in its own hint.
        grAcq->SetHint(QStringLiteral("Эквайеры"));
        grAcq->SetDataSource(dsAcq);
        grAcq->SetHeight(150);
        grAcq->SetAlign(alTop);

        qrSessions = new TOraQuery(this);
        qrSessions->SetName(QStringLiteral("qrSessions"));
        // ROWID_QUERY gives each session row a text key. After marking rows 0 and 2, the temporary
        // selection is expected to hold keys 1 and 3.
        qrSessions->SetSQL({QStringLiteral("select '-' as RCHECK, SESSION_ID, CREATE_USER_NAME,"),
                            QStringLiteral("       CAST(SESSION_ID AS TEXT) as ROWID_QUERY"),
                            QStringLiteral("from &shema.v_bq_session"), QStringLiteral("&ORDER &FIELD")});
        qrSessions->MacroByName(QStringLiteral("ORDER"))->SetValue(QStringLiteral("ORDER BY"));
        qrSessions->MacroByName(QStringLiteral("FIELD"))->SetValue(QStringLiteral("SESSION_ID"));
        // GUID_SERVICE is added by hand because the SQL text never names it; PrepareQueryMacros
        // later fills it with Guid.
        qrSessions->Macros().Add(QStringLiteral("GUID_SERVICE"));
        qrSessions->SetLocalUpdate(true);
        dsSessions = new TDataSource(this);
        dsSessions->SetName(QStringLiteral("dsSessions"));
        dsSessions->SetDataSet(qrSessions);
        grSessions = new TDBGrid(this);
        grSessions->SetName(QStringLiteral("grSessions"));
        grSessions->SetParent(this);
        grSessions->SetHint(QStringLiteral("Сессии"));
        grSessions->SetDataSource(dsSessions);
        // alClient takes whatever room is left below the edit and the 150-pixel acquirer grid.
        grSessions->SetAlign(alClient);

        // Both actions go into the framework's ActionList1; the access functions registered below
        // switch them on or off.
        acCancel = new TAction(this);
        acCancel->SetName(QStringLiteral("acCancel"));
        acCancel->SetActionList(ActionList1);
        acSettings = new TAction(this);
        acSettings->SetName(QStringLiteral("acSettings"));
        acSettings->SetActionList(ActionList1);
    }

    // The base list is filled first, so these two entries follow it. The mode string's characters
    // after the leading '1' map onto them in the order of AccessAdd: "110" gives cancel=1,
    // settings=0, and "1x1" gives cancel=0, settings=1.
    void FillAccessList() override
    {
        TMainBaseForm::FillAccessList();
        Steps << QStringLiteral("FillAccessList");
        AccessAdd(MethodOf(this, &TfmTestData::SetAccessCancel));
        AccessAdd(MethodOf(this, &TfmTestData::SetAccessSettings));
    }
    void SetAccessCancel(bool Enabled)
    {
        // The log keeps the exact order and values applied, which the access-mode test compares
        // against its expected list.
        AccessCalls << QStringLiteral("cancel=%1").arg(Enabled);
        acCancel->SetEnabled(Enabled);
    }
    void SetAccessSettings(bool Enabled)
    {
        AccessCalls << QStringLiteral("settings=%1").arg(Enabled);
        acSettings->SetEnabled(Enabled);
    }
    // The base handler runs first. CanClose is sampled while the window is still being made, and
    // the test expects it to be false at that point.
    void FormCreate(QObject* Sender)
    {
        TMainBaseForm::FormCreate(Sender);
        Steps << QStringLiteral("FormCreate");
        CanCloseInCreate = CanClose();
        // A query the creation handler adds gets the session and schema.
        qrLate = new TOraQuery(this);
        qrLate->SetName(QStringLiteral("qrLate"));
        // MINID is not a framework macro. PrepareQueryMacros sets it to 2, so N must equal the
        // count of acquirers with an id above 2.
        qrLate->SetSQL({QStringLiteral("select count(*) as N from &shema.V_BQ_ACQUIRER where ID > &MINID")});
    }
    // Only records that the framework called it; the expected order puts it after the creation
    // handler and before the set-up pass.
    void CreateExtraComponents() override { Steps << QStringLiteral("CreateExtraComponents"); }
    // Called for a query and one of its macros. GUID_SERVICE is matched case-insensitively, MINID
    // exactly. Only the MINID branch logs, so Steps shows exactly how often qrLate's macros were
    // prepared.
    void PrepareQueryMacros(TOraQuery* Query, TMacro* Macro) override
    {
        if (Macro->Name().compare(QStringLiteral("GUID_SERVICE"), Qt::CaseInsensitive) == 0)
            Macro->SetValue(Guid);
        if (Macro->Name() == QStringLiteral("MINID")) {
            Macro->SetValue(QStringLiteral("2"));
            Steps << QStringLiteral("PrepareQueryMacros:") + Query->Name();
        }
    }

    TEdit* edNote;
    TOraQuery* qrAcq;
    TDataSource* dsAcq;
    TDBGrid* grAcq;
    TOraQuery* qrSessions;
    TDataSource* dsSessions;
    TDBGrid* grSessions;
    TAction* acCancel;
    TAction* acSettings;
    // Stays null until FormCreate runs.
    TOraQuery* qrLate = nullptr;
    QStringList Steps;
    QStringList AccessCalls;
    // True by default, so the test proves FormCreate actually stored false.
    bool CanCloseInCreate = true;
};

// A dialog over the acquirers.
class TfmTestDialog : public TDlgBaseForm {
    Q_OBJECT
public:
    // The dialog has no parent and uses the given session together with Schema. Fixed and Mode go
    // straight to the dialog base; the button test changes the mode later through SetDlgMode.
    TfmTestDialog(TOraSession* Session, bool Fixed = false, quint8 Mode = 0)
        : TDlgBaseForm(nullptr, Session, Schema, Fixed, Mode)
    {
        SetName(QStringLiteral("fmTestDialog"));
    }
};

// initTestCase makes the demo database once for the whole run. init builds a fresh host folder,
// module start-up, session and fake console for each test, and cleanup tears them down in reverse
// order.
class TestBaseForm : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FHost;
    // Shared by all tests. cleanup empties zel_temp_select and rolls back open work, and the tests
    // that store orders remove them again.
    std::unique_ptr<dbtest::DemoDatabase> FData;
    std::unique_ptr<TOraSession> FSession;
    std::unique_ptr<TFakeConsole> FConsole;
    // Lives for the whole run; init clears what it recorded.
    TTestHost FTestHost;

    // A second, independent connection on the schema's tables.
    std::unique_ptr<dbtest::Reader> Check() const { return std::make_unique<dbtest::Reader>(FData->Location()); }

    // Construct runs the framework's creation sequence. Both grid queries are opened so the grids
    // have rows. The caller owns the window and ends it with TOwned, Free or the OK button.
    TfmTestData* NewWindow(const QString& mode = QString())
    {
        auto* form = Construct<TfmTestData>(mode, &FTestHost);
        form->qrAcq->Open();
        form->qrSessions->Open();
        return form;
    }
    // Activation and focus arrive asynchronously, hence the exposure wait and QTRY. The pop-up
    // menu and the shortcuts act on whichever control ends up focused.
    void ShowAndFocus(TfmTestData* form, TWinControl* control)
    {
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form->AsWidget()));
        form->AsWidget()->activateWindow();
        control->SetFocus();
        QTRY_VERIFY(control->Focused());
    }
    // Joins caption and text with '|' and prefixes dialogs with "dialog:", so a test can tell a
    // grid-tool dialog from a message box, e.g. "dialog:Поиск: Эквайеры|...".
    static QStringList BoxTexts()
    {
        QStringList texts;
        for (const TRecordedBox& box : TModalAnswering::Recorded())
            texts << (box.kind == TRecordedBox::Dialog ? QStringLiteral("dialog:") : QString()) + box.caption
                    + QStringLiteral("|") + box.text;
        return texts;
    }
    // Finds the cell through the model index and clicks its centre; row 1, column 0 is the second
    // record's mark column.
    static void ClickCell(TDBGrid* grid, int row, int column)
    {
        TDataGridView* view = grid->View();
        const QRect cell = view->visualRect(view->model()->index(row, column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Walks from the first record, joining the RCHECK values, then restores RecNo so the current
    // row, which Space toggles, stays put. Three rows with only the second one marked give "-+-".
    static QString Marks(TDataSet* dataSet)
    {
        QString marks;
        const int keep = dataSet->RecNo();
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
            marks += dataSet->FieldByName(QStringLiteral("RCHECK"))->AsString();
        dataSet->SetRecNo(keep);
        return marks;
    }
    // Reads through a second connection. Rows written in the session's open transaction show up
    // only after a commit, which is why the tests commit before calling this and expect 0 while
    // the transaction is open.
    int SelectedRows() const
    {
        return Check()
            ->Value(QStringLiteral("SELECT COUNT(*) FROM zel_temp_select WHERE guid_service = ? "
                                   "AND query_name = 'qrSessions'"),
                    {Guid})
            .toInt();
    }

private slots:
    void initTestCase()
    {
        // Message boxes and dialogs are recorded and answered instead of blocking the test.
        TModalAnswering::Enable(true);
        FData = std::make_unique<dbtest::DemoDatabase>();
        QVERIFY2(FData->Make(), qPrintable(FData->Error()));
    }
    void init()
    {
        TModalAnswering::ClearRecorded();
        // Drops any dialog handler a previous test installed.
        TModalAnswering::SetDialogHandler(nullptr);
        FHost = std::make_unique<QTemporaryDir>();
        // The grid tools and the pictures come from the host's folder.
        QVERIFY(QFile::copy(QStringLiteral(GRIDDESK_PATH), FHost->filePath(QStringLiteral("GridDesk.dll"))));
        QVERIFY(QFile::copy(QStringLiteral(ZELRES_PATH), FHost->filePath(QStringLiteral("ZELRes.dll"))));
        SetHostExecutableFolder(FHost->path());
        ModuleStartup();
        FSession = std::make_unique<TOraSession>();
        // The session is attached to the demo database before its user is set and before Connect.
        FData->Attach(*FSession);
        // On SQLite the user names the schema; on a server it is the role.
        if (!dbtest::DemoDatabase::OnServer())
            FSession->SetUsername(QStringLiteral(" %1 ").arg(Schema));
        FSession->Connect();
        FConsole = std::make_unique<TFakeConsole>();
        // The fake console hands out this session under the schema name; windows made in this test
        // are expected to run their queries on it.
        FConsole->Session = {"krz_for53xx", FSession.get()};
        ResetConsoleCache();
        FTestHost.Notices.clear();
        FTestHost.Answer = 0;
    }
    void cleanup()
    {
        // Pending messages are processed first, so windows whose freeing was queued finish while
        // the console and session still exist.
        Application()->ProcessMessages();
        FConsole.reset();
        ResetConsoleCache();
        // Rolls back whatever a test left open, then empties zel_temp_select through the second
        // connection, so every test starts with an empty temporary selection.
        if (FSession->InTransaction())
            FSession->Rollback();
        {
            Check()->Rows(QStringLiteral("DELETE FROM zel_temp_select"));
        }
        // Torn down in reverse order of init; the host folder is cleared before the temporary
        // directory is removed.
        FSession.reset();
        ModuleShutdown();
        SetHostExecutableFolder(QString());
        FHost.reset();
    }

    // --- construction -------------------------------------------------------

    void constructionRunsInitCreateAndSetUpInOrder()
    {
        // qrLate's macros are prepared twice: once when the query made by the creation handler is
        // bound, and once in the set-up pass after CreateExtraComponents.
        TOwned<TfmTestData> form(NewWindow());
        QCOMPARE(form->Steps, (QStringList {QStringLiteral("FillAccessList"), QStringLiteral("FormCreate"),
                                           QStringLiteral("PrepareQueryMacros:qrLate"),
                                           QStringLiteral("CreateExtraComponents"),
                                           // the set-up pass gives every query its macros once more
                                           QStringLiteral("PrepareQueryMacros:qrLate")}));
        // Closing is refused until the window is whole.
        QVERIFY(!form->CanCloseInCreate);
        // Once construction has finished, CanClose turns true and Constructed reports that the
        // window is whole.
        QVERIFY(form->CanClose());
        QVERIFY(form->Constructed());
        // The query of the creation handler runs on the console's session and schema.
        QCOMPARE(form->qrLate->UsedSession(), FSession.get());
        // Opening qrLate runs with MINID = 2, so its N is compared against the acquirers whose id
        // is above 2.
        form->qrLate->Open();
        QCOMPARE(form->qrLate->FieldByName(QStringLiteral("N"))->AsInteger(),
                 Check()->Value(QStringLiteral("SELECT COUNT(*) FROM bq_acquirer WHERE acquirer_id > 2")).toInt());
        // Every grid query is bound and every query refuses deletes silently.
        QCOMPARE(form->qrAcq->MacroByName(QStringLiteral("shema"))->Value(), Schema);
        const int before = form->qrAcq->RecordCount();
        // Delete raises EAbort, the silent abort, and the record count stays the same.
        QVERIFY_THROWS_EXCEPTION(EAbort, form->qrAcq->Delete());
        QCOMPARE(form->qrAcq->RecordCount(), before);
        // The window's main query is the framework's own OraQuery1, not either of the test's grid
        // queries.
        QCOMPARE(form->MainQuery(), form->OraQuery1);
        QCOMPARE(form->Adapters()->Count(), 2);
    }

    void closingInsideTheCreationHandlerIsRefused()
    {
        // The window's own refusal text, over the window, while it is made.
        TBaseForm form(nullptr, FSession.get(), Schema);
        bool canClose = true;
        form.FormCloseQuery(form.AsWidget(), canClose);
        QVERIFY(!canClose);
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        QCOMPARE(TModalAnswering::Recorded().first().text,
                 CaseMessageTxt(QStringLiteral("TBaseForm.Create: Приложение занято"),
                                QStringLiteral("TBaseForm.Create: The application occupied")));
    }

    void schemaComesFromTheSessionUser_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("known");
        // Rows: a given schema is trimmed; an empty schema falls back to the trimmed session user;
        // with neither, the schema stays empty and is not known.
        QTest::newRow("given, blanks trimmed") << "  X " << "U" << "X" << true;
        QTest::newRow("empty: the session's user") << "" << " KRZ_FOR53XX " << "KRZ_FOR53XX" << true;
        QTest::newRow("empty and no user") << "" << "" << "" << false;
    }
    void schemaComesFromTheSessionUser()
    {
        QFETCH(QString, schema);
        QFETCH(QString, user);
        QFETCH(QString, expected);
        QFETCH(bool, known);
        TOraSession session;
        session.SetUsername(user);
        // Made with no owner and an empty mode on a session that exists only on this test's stack.
        TOwned<TBaseForm> form(Construct<TBaseForm>(nullptr, QString(), &session, schema));
        QCOMPARE(form->Shema(), expected);
        QCOMPARE(form->SessionShemaKnown(), known);
        // Making the form makes its session the default. The default is cleared at the end so
        // later tests never see this stack session after it is gone.
        QCOMPARE(DefaultSession(), &session);
        // Unbound without a schema: the query keeps its design session.
        QCOMPARE(form->OraQuery1->Session(), known ? &session : form->MainSession);
        SetDefaultSession(nullptr);
    }

    void accessModeSwitchesTheActions_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("created");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("boxes");
        // The first character must be '1', and each later character grants ('1') or refuses
        // (anything else) one access function. Too short a string throws, "011" makes the window
        // but applies nothing and reports one box, and an empty mode skips every check.
        QTest::newRow("empty: nothing applied") << "" << true << QStringList() << 0;
        QTest::newRow("both granted") << "111" << true << QStringList {"cancel=1", "settings=1"} << 0;
        QTest::newRow("second refused") << "110" << true << QStringList {"cancel=1", "settings=0"} << 0;
        QTest::newRow("any other character refuses") << "1x1" << true << QStringList {"cancel=0", "settings=1"} << 0;
        QTest::newRow("too short") << "11" << false << QStringList() << 0;
        QTest::newRow("only the leading 1") << "1" << false << QStringList() << 0;
        QTest::newRow("wrong first character") << "011" << true << QStringList() << 1;
    }
    void accessModeSwitchesTheActions()
    {
        QFETCH(QString, mode);
        QFETCH(bool, created);
        QFETCH(QStringList, calls);
        QFETCH(int, boxes);
        if (!created) {
            // Construction is expected to throw, so Free is reached only if it does not. The
            // message is two translated texts joined by CRLF.
            const QString message = MessageOf<Exception>([&] { Construct<TfmTestData>(mode, &FTestHost)->Free(); });
            QCOMPARE(message, TranslateAplText(rstr_msg_IncorrectAccessRights) + QStringLiteral("\r\n")
                                  + TranslateAplText(rstr_msg_FulfilServiceRewrite));
            return;
        }
        TOwned<TfmTestData> form(Construct<TfmTestData>(mode, &FTestHost));
        QCOMPARE(form->AccessCalls, calls);
        QCOMPARE(int(TModalAnswering::Recorded().size()), boxes);
        if (boxes)
            QVERIFY(TModalAnswering::Recorded().first().text.endsWith(QStringLiteral(": FMode = \"011\"")));
        if (!calls.isEmpty()) {
            // Each action's Enabled state must match the last digit of its logged call.
            QCOMPARE(form->acCancel->Enabled(), calls.at(0).endsWith(u'1'));
            QCOMPARE(form->acSettings->Enabled(), calls.at(1).endsWith(u'1'));
        }
    }

    void accessListGrowsAndChecksItsIndex()
    {
        // A bare list outside any window, filled with eleven counting callbacks.
        TAccessList list;
        int seen = 0;
        for (int i = 0; i < 11; ++i)
            list.AccessAdd(TAccessFunc::FromCallable(&seen, [&seen](bool) { ++seen; }));
        QCOMPARE(list.Count(), 11);
        // After eleven adds the capacity is 20, so storage grows ahead of the count.
        QCOMPARE(list.Capacity(), 20);
        // Index 10 is the last valid one, and calling it runs one callback. Index 11 fails an
        // assertion whose message names the index.
        list.GetItems(10)(true);
        QCOMPARE(seen, 1);
        QCOMPARE(MessageOf<EAssertionFailed>([&] { list.GetItems(11); }),
                 QStringLiteral("uComFunctions;TAccessList.GetItems: Incorrect index: i = 11"));
    }

    // --- pop-up menu and commands ----------------------------------------------

    void popupMenuOpensOnlyOverTheFocusedGrid()
    {
        // With the edit focused, neither a right click nor a context event on the form opens the
        // menu, and neither raises a box.
        TOwned<TfmTestData> form(NewWindow());
        ShowAndFocus(form.get(), form->edNote);
        QMenu* menu = form->PopupMenu1->QtMenu();
        QTest::mouseClick(form->AsWidget(), Qt::RightButton, {}, QPoint(5, form->ClientHeight() - 5));
        QContextMenuEvent outside(QContextMenuEvent::Mouse, QPoint(5, 5), form->AsWidget()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(form->AsWidget(), &outside);
        QVERIFY(!menu->isVisible());
        QVERIFY(TModalAnswering::Recorded().isEmpty());

        form->grAcq->SetFocus();
        QTRY_VERIFY(form->grAcq->Focused());
        QWidget* viewport = form->grAcq->View()->viewport();
        // The context event goes to the focused grid's viewport, and the menu opens. It has ten
        // entries, a separator at index 4 and the search command first.
        QContextMenuEvent inside(QContextMenuEvent::Mouse, QPoint(40, 30), viewport->mapToGlobal(QPoint(40, 30)));
        QApplication::sendEvent(viewport, &inside);
        QTRY_VERIFY(menu->isVisible());
        QStringList captions;
        for (QAction* action : menu->actions())
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(captions.size(), 10);
        QCOMPARE(captions.at(4), QStringLiteral("-"));
        QVERIFY(captions.at(0).startsWith(TranslateAplText(rstr_to_Search)));

        // The window with its menu, as the user sees it.
        QImage shot = form->AsWidget()->grab().toImage();
        const QPoint at = menu->pos() - form->AsWidget()->mapToGlobal(QPoint(0, 0));
        QImage canvas(qMax(shot.width(), at.x() + menu->width()), qMax(shot.height(), at.y() + menu->height()),
                      QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.drawImage(0, 0, shot);
        painter.drawPixmap(at, menu->grab());
        painter.end();
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        QVERIFY(canvas.save(QStringLiteral(SCREENSHOT_DIR "/data_window_popup.png")));
        // Hidden so the menu does not stay open after the test.
        menu->hide();
    }

    void shortcutsRunTheCommandsOnTheFocusedGrid()
    {
        TOwned<TfmTestData> form(NewWindow());
        ShowAndFocus(form.get(), form->grAcq);
        QWidget* view = form->grAcq->View();
        TOraQuery* acq = form->qrAcq;
        const int rows = acq->RecordCount();
        QVERIFY(rows >= 3);

        // Ctrl+Alt with N, L, P and F means next, last, prior and first. From record 1 this steps
        // to 2, then rows, then rows-1, then back to 1.
        QTest::keyClick(view, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(acq->RecNo(), 2);
        QTest::keyClick(view, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(acq->RecNo(), rows);
        QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(acq->RecNo(), rows - 1);
        QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(acq->RecNo(), 1);
        // Ctrl+Delete is taken by the window and does nothing.
        QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(acq->RecordCount(), rows);
        QVERIFY(TModalAnswering::Recorded().isEmpty());

        // Find, sort and filter reach the grid tools with the grid's title.
        QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
        // Ctrl+F, Ctrl+S and Ctrl+A each open one grid-tool dialog, recorded in that order with
        // the grid's hint in the caption.
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        const QStringList boxes = BoxTexts();
        QCOMPARE(boxes.size(), 3);
        QVERIFY2(boxes.at(0).startsWith(QStringLiteral("dialog:Поиск: Эквайеры")), qPrintable(boxes.at(0)));
        QVERIFY2(boxes.at(1).startsWith(QStringLiteral("dialog:Сортировка: Эквайеры")), qPrintable(boxes.at(1)));
        QVERIFY2(boxes.at(2).startsWith(QStringLiteral("dialog:Фильтр: Эквайеры")), qPrintable(boxes.at(2)));

        // The menu's items run the same commands.
        TModalAnswering::ClearRecorded();
        // Recorded boxes are cleared first. pNext1 moves from record 1 to 2, and pReport1 opens
        // exactly one dialog.
        form->pNext1->QtAction()->trigger();
        QCOMPARE(acq->RecNo(), 2);
        form->pReport1->QtAction()->trigger();
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        QVERIFY(TModalAnswering::Recorded().first().kind == TRecordedBox::Dialog);
    }

    void commandsWithoutAFocusedGridAskForATable()
    {
        TOwned<TfmTestData> form(NewWindow());
        ShowAndFocus(form.get(), form->edNote);
        // The keys go to the edit, so no grid is focused: the record stays 1 and a single box asks
        // the user to pick a table.
        QTest::keyClick(form->edNote->AsWidget(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(form->qrAcq->RecNo(), 1);
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        QCOMPARE(TModalAnswering::Recorded().first().text,
                 CaseMessageTxt(TranslateAplText(rstr_SelectTable), QStringLiteral("Select the table")));
    }

    void findAndReportAreHiddenOnAnEmptyGrid()
    {
        TOwned<TfmTestData> form(NewWindow());
        ShowAndFocus(form.get(), form->grAcq);
        // UpdateGridActions looks at the query's rows. With rows, find is visible; after reopening
        // with ID < 0 the grid is empty, so find and report hide while sort stays visible.
        form->UpdateGridActions(form->qrAcq);
        QVERIFY(form->pFind->Visible());
        form->qrAcq->SetFilterSQL(QStringLiteral("ID < 0"));
        form->qrAcq->Close();
        form->qrAcq->Open();
        form->UpdateGridActions(form->qrAcq);
        QVERIFY(!form->pFind->Visible());
        QVERIFY(!form->pReport->Visible());
        QVERIFY(form->pSort->Visible());
    }

    void wheelMovesOneRecordPerNotch()
    {
        TOwned<TfmTestData> form(NewWindow());
        ShowAndFocus(form.get(), form->grAcq);
        QWidget* viewport = form->grAcq->View()->viewport();
        // Each call sends one wheel notch to the viewport; -120 moves to the next record and +120
        // moves back.
        auto turn = [viewport](int delta) {
            QWheelEvent wheel(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        };
        turn(-120);
        QCOMPARE(form->qrAcq->RecNo(), 2);
        turn(-120);
        QCOMPARE(form->qrAcq->RecNo(), 3);
        turn(120);
        QCOMPARE(form->qrAcq->RecNo(), 2);
    }

    // --- check marks ------------------------------------------------------------------

    void marksByClickSpaceAndTheCheckAllCommands()
    {
        TOwned<TfmTestData> form(NewWindow());
        ShowAndFocus(form.get(), form->grAcq);
        TOraQuery* acq = form->qrAcq;
        const int rows = acq->RecordCount();
        // Clicking the mark column of row 1 marks the second record; with rows records, Marks
        // gives "-+" followed by rows-2 dashes.
        ClickCell(form->grAcq, 1, 0);
        QCOMPARE(Marks(acq), QStringLiteral("-+") + QString(rows - 2, u'-'));
        // A click in another column does not toggle.
        ClickCell(form->grAcq, 1, 2);
        QCOMPARE(Marks(acq), QStringLiteral("-+") + QString(rows - 2, u'-'));
        // Space toggles the current record, which the click made the second one, so it clears and
        // then sets the same mark again.
        QTest::keyClick(form->grAcq->View(), Qt::Key_Space);
        QCOMPARE(Marks(acq), QString(rows, u'-'));
        QTest::keyClick(form->grAcq->View(), Qt::Key_Space);
        QCOMPARE(Marks(acq), QStringLiteral("-+") + QString(rows - 2, u'-'));

        // Invert flips every mark, so "-+--" becomes "+-++". Check-all and uncheck-all then set
        // every mark, and the window is left enabled and not busy.
        form->InvertCheckRows(form->grAcq);
        QCOMPARE(Marks(acq), QStringLiteral("+-") + QString(rows - 2, u'+'));
        form->CheckAllRows(form->grAcq);
        QCOMPARE(Marks(acq), QString(rows, u'+'));
        form->UnCheckAllRows(form->grAcq);
        QCOMPARE(Marks(acq), QString(rows, u'-'));
        QVERIFY(form->Enabled());
        QVERIFY(!form->Busy());
        // Nothing reached the database: the marks are local.
        QVERIFY(!FSession->InTransaction());
    }

    void checkAllOnAGridWithoutCheckFieldOnlyBeeps()
    {
        TOwned<TfmTestData> form(NewWindow());
        // A null grid is accepted. The query is then rebuilt without RCHECK, and
        // fSetComponentShema refills &shema for the new SQL before opening. Check-all on it shows
        // no box and leaves the window not busy.
        form->CheckAllRows(nullptr);
        form->qrAcq->Close();
        form->qrAcq->SetSQL({QStringLiteral("select ID, NAME from &shema.V_BQ_ACQUIRER")});
        fSetComponentShema(form->qrAcq, Schema);
        form->qrAcq->Open();
        form->CheckAllRows(form->grAcq);
        QVERIFY(TModalAnswering::Recorded().isEmpty());
        QVERIFY(!form->Busy());
    }

    void temporarySelectionFollowsTheMarks()
    {
        TOwned<TfmTestData> form(NewWindow());
        ShowAndFocus(form.get(), form->grSessions);
        // Marks on sessions are written to the temporary selection inside the session's
        // transaction. After the commit two rows exist, with keys 1 and 3.
        ClickCell(form->grSessions, 0, 0);
        ClickCell(form->grSessions, 2, 0);
        QVERIFY(FSession->InTransaction());
        FSession->Commit();
        QCOMPARE(SelectedRows(), 2);
        QStringList rows;
        for (const QVariantList& row :
             Check()->Rows(QStringLiteral("SELECT rowid_query FROM zel_temp_select ORDER BY rowid_query")))
            rows << row.first().toString();
        QCOMPARE(rows.join(u','), QStringLiteral("1,3"));
        // Space on the third row takes it out again.
        QTest::keyClick(form->grSessions->View(), Qt::Key_Space);
        FSession->Commit();
        QCOMPARE(SelectedRows(), 1);

        // Switched off in "Settings.ini": the marks stay local.
        SettingsIni()->WriteBool(QStringLiteral("COM_SETTINGS"), QStringLiteral("StoreSelect"), false);
        ClickCell(form->grSessions, 1, 0);
        QCOMPARE(Marks(form->qrSessions), QStringLiteral("++-"));
        QVERIFY(!FSession->InTransaction());
        QCOMPARE(SelectedRows(), 1);
    }

    // --- stored sort orders and the filter indicator -------------------------------

    void storedOrderSurvivesCloseAndNewWindow()
    {
        QString key;
        {
            // Held by a raw pointer because the OK button closes and frees the window; the host
            // notice shows that it is gone.
            TfmTestData* form = NewWindow();
            key = QueryOrderKey(form->qrAcq);
            form->qrAcq->Close();
            form->qrAcq->MacroByName(QStringLiteral("FIELD"))->SetValue(QStringLiteral("NAME DESC"));
            form->qrAcq->Open();
            form->Show();
            form->OkBtn->Click();
            QTRY_VERIFY(FTestHost.Notices.size() == 1);
        }
        // The order is stored under the schema and the query's key. A new window reads "NAME DESC"
        // back into its FIELD macro and its final SQL.
        QCOMPARE(ReadOrder(Schema, key).value_or(QStringLiteral("<none>")), QStringLiteral("NAME DESC"));
        TOwned<TfmTestData> again(NewWindow());
        QCOMPARE(again->qrAcq->MacroByName(QStringLiteral("FIELD"))->Value(), QStringLiteral("NAME DESC"));
        QVERIFY(again->qrAcq->FinalSQL().contains(QStringLiteral("ORDER BY NAME DESC")));
        // Back to the design-time order: the stored one is forgotten at closing.
        again->qrAcq->MacroByName(QStringLiteral("FIELD"))->SetValue(QStringLiteral("ID"));
        again.reset();
        QVERIFY(!ReadOrder(Schema, key).has_value());
        QVERIFY(!ReadDefaultOrder(Schema, key).has_value());
    }

    void tamperedStoredOrderIsRefused_data()
    {
        QTest::addColumn<QString>("stored");
        // Each row's stored text must be refused when a window opens.
        QTest::newRow("statement after a field") << "ID; DELETE FROM bq_session";
        QTest::newRow("sub-select") << "(SELECT 1)";
        QTest::newRow("part of a field name") << "NAM";
        QTest::newRow("unknown field") << "CARD_NUM";
    }
    void tamperedStoredOrderIsRefused()
    {
        QFETCH(QString, stored);
        QString key;
        {
            // The probe only supplies the key; it is freed at the end of the block.
            TOwned<TfmTestData> probe(NewWindow());
            key = QueryOrderKey(probe->qrAcq);
        }
        // Written after the probe is gone, so the probe's own closing cannot remove it.
        WriteOrder(Schema, key, stored);
        TModalAnswering::ClearRecorded();
        TOwned<TfmTestData> form(NewWindow());
        // The window falls back to ID, with first record 1, and reports one NotFindFieldForOrder
        // box. The stored entry is deleted, and bq_session still has rows, so the statement in the
        // first data row did not run.
        QCOMPARE(form->qrAcq->MacroByName(QStringLiteral("FIELD"))->Value(), QStringLiteral("ID"));
        QCOMPARE(form->qrAcq->FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        QVERIFY(TModalAnswering::Recorded().first().text.startsWith(QStringLiteral("TBaseForm.NotFindFieldForOrder: ")));
        QVERIFY(!ReadOrder(Schema, key).has_value());
        QVERIFY(Check()->Value(QStringLiteral("SELECT COUNT(*) FROM bq_session")).toInt() > 0);
    }

    void filterIndicatorAppearsAndReopensTheFilter()
    {
        TOwned<TfmTestData> form(NewWindow());
        ShowAndFocus(form.get(), form->edNote);
        // The first entry belongs to grAcq, and its button has no parent while no filter is set.
        QCOMPARE(form->FilterButtons()->Count(), 2);
        TDBGridOfQuery* entry = form->FilterButtons()->Items(0);
        TSpeedButton* button = entry->Button();
        QVERIFY(button);
        QCOMPARE(button->Name(), QStringLiteral("grAcq_SQLFilterButton"));
        QVERIFY(!button->Parent());

        form->qrAcq->Close();
        // On open with a filter, the button goes onto the grid 24 pixels from its right edge, with
        // a glyph and a hint quoting the title. Clicking it focuses the grid and opens the filter
        // dialog.
        form->qrAcq->SetFilterSQL(QStringLiteral("ID > 2"));
        form->qrAcq->Open();
        QCOMPARE(button->Parent(), static_cast<TWinControl*>(form->grAcq));
        QVERIFY(button->Hint().startsWith(QStringLiteral(" \"Эквайеры\" ")));
        QCOMPARE(button->Left(), form->grAcq->ClientWidth() - 24);
        QVERIFY(!button->Glyph().isNull());
        QTest::mouseClick(button->AsWidget(), Qt::LeftButton);
        QTRY_VERIFY(form->grAcq->Focused());
        QCOMPARE(BoxTexts().size(), 1);
        QVERIFY(BoxTexts().first().startsWith(QStringLiteral("dialog:Фильтр: Эквайеры")));

        // The neutral condition of the grid tools is no filter.
        form->qrAcq->Close();
        QVERIFY(!button->Parent());
        form->qrAcq->SetFilterSQL(QStringLiteral("((1=1)aNd(1=1))"));
        form->qrAcq->Open();
        QVERIFY(!button->Parent());

        // A grid that cannot take the focus ignores its indicator.
        form->edNote->SetFocus();
        form->qrAcq->Close();
        form->qrAcq->SetFilterSQL(QStringLiteral("ID > 3"));
        form->qrAcq->Open();
        form->grAcq->SetEnabled(false);
        TModalAnswering::ClearRecorded();
        entry->IndicatorClick(button->AsWidget());
        QVERIFY(TModalAnswering::Recorded().isEmpty());
        QVERIFY(!form->grAcq->Focused());
    }

    // --- main and dialog shells -------------------------------------------------------

    void mainShellCommitsWhenClosedAndTellsTheHost()
    {
        // QPointer turns null once the window is destroyed.
        QPointer<QWidget> alive;
        {
            TfmTestData* form = NewWindow();
            alive = form->AsWidget();
            ShowAndFocus(form, form->grSessions);
            // The mark opens a transaction, yet nothing is committed yet. Clicking OK must close
            // and free the window, commit the selection and send the host "GUID:1" with no box.
            ClickCell(form->grSessions, 0, 0);
            QVERIFY(FSession->InTransaction());
            QCOMPARE(SelectedRows(), 0);
            IConsoleServiceForm* console = nullptr;
            QVERIFY(Supports<IConsoleServiceForm>(static_cast<TCustomForm*>(form), console));
            QTest::mouseClick(form->OkBtn->AsWidget(), Qt::LeftButton);
        }
        QTRY_VERIFY(alive.isNull());
        QVERIFY(!FSession->InTransaction());
        QCOMPARE(SelectedRows(), 1);
        QCOMPARE(FTestHost.Notices, QStringList {Guid + QStringLiteral(":1")});
        QVERIFY(TModalAnswering::Recorded().isEmpty());
    }

    void hostAnswersAreReported_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("reported");
        QTest::newRow("loading error") << 1 << TranslateAplText(rstrErrorOfLoading);
        QTest::newRow("not found, untranslated") << 3 << rstr_stt_NotFound;
        QTest::newRow("anything else") << 7 << TranslateAplText(rstrUnknownError);
    }
    void hostAnswersAreReported()
    {
        QFETCH(int, answer);
        QFETCH(QString, reported);
        // The answer is set before the window is made. Freeing it sends the notice, and each
        // non-zero reply gives one box captioned TMainBaseForm.Destroy. The box text holds the
        // window caption and ends with CRLF and the reported text; answer 3 stays untranslated.
        FTestHost.Answer = answer;
        NewWindow()->Free();
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        const TRecordedBox box = TModalAnswering::Recorded().first();
        QCOMPARE(box.caption, QStringLiteral("TMainBaseForm.Destroy"));
        QVERIFY(box.text.endsWith(QStringLiteral("\r\n") + reported));
        QVERIFY(box.text.contains(QStringLiteral("Проверка окна данных")));
    }

    void destroyedWithoutClosingSavesOrdersOnce()
    {
        TfmTestData* form = NewWindow();
        const QString key = QueryOrderKey(form->qrAcq);
        // Freed without being closed first; Free alone stores NAME. DeleteOrder removes it so
        // later tests start with no stored order.
        form->qrAcq->MacroByName(QStringLiteral("FIELD"))->SetValue(QStringLiteral("NAME"));
        form->Free();
        QCOMPARE(ReadOrder(Schema, key).value_or(QString()), QStringLiteral("NAME"));
        DeleteOrder(Schema, key);
    }

    void consoleRefusedWindowIsNotMade()
    {
        // The console reports a version it refuses. Making the window throws a CheckConsole
        // message that quotes the file version, and the host gets no notice.
        FConsole->Info.VersionOK = false;
        FConsole->Info.VerInfo.FileVersion = QStringLiteral("4.0.0.9");
        FConsole->Info.NeedVersion = QStringLiteral("4.0.1.0");
        const QString message = MessageOf<Exception>([&] { NewWindow()->Free(); });
        QVERIFY(message.startsWith(QStringLiteral("TMainBaseForm.CheckConsole: ")));
        QVERIFY(message.contains(QStringLiteral("4.0.0.9")));
        QVERIFY(FTestHost.Notices.isEmpty());
    }

    void dialogCommitsNothing()
    {
        QPointer<QWidget> alive;
        {
            // Made on the console session. The first and refresh items are hidden while find stays
            // visible.
            auto* dialog = Construct<TfmTestDialog>(FSession.get());
            alive = dialog->AsWidget();
            QVERIFY(!dialog->pFirst->Visible());
            QVERIFY(!dialog->pRefresh1->Visible());
            QVERIFY(dialog->pFind->Visible());
            QSqlQuery write(FSession->Database());
            TOraQuery insert;
            insert.SetSession(FSession.get());
            insert.SetSQLText(QStringLiteral("INSERT INTO krz_for53xx.zel_temp_select VALUES "
                                             "('dialog', 'q', '1', '2024-01-01')"));
            // The insert runs through the session, so a transaction is open before the dialog is
            // shown.
            insert.ExecSQL();
            QVERIFY(FSession->InTransaction());
            // The queued mrOk answers ShowModal.
            TModalAnswering::QueueAnswers({mrOk});
            QCOMPARE(dialog->ShowModal(), mrOk);
            dialog->Free();
        }
        QVERIFY(alive.isNull());
        // After Free the transaction is still open, and the second connection sees no rows, so the
        // dialog committed nothing.
        QVERIFY(FSession->InTransaction());
        QCOMPARE(Check()->Value(QStringLiteral("SELECT COUNT(*) FROM zel_temp_select")).toInt(), 0);
    }

    void dialogButtonsAreCentredOrSingle_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("okLeft");
        QTest::addColumn<int>("cancelLeft");
        QTest::addColumn<bool>("cancelVisible");
        // Mode 0 shows two buttons, at 33 and 173 on a width of 306. Mode 1 shows OK alone: at 70
        // on a width of 240, at 196 on a width of 306.
        QTest::newRow("two buttons, 306 wide") << 0 << 306 << 33 << 173 << true;
        QTest::newRow("single, narrow: centred") << 1 << 240 << 70 << -1 << false;
        QTest::newRow("single, wide: at the right") << 1 << 306 << 196 << -1 << false;
    }
    void dialogButtonsAreCentredOrSingle()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(int, okLeft);
        QFETCH(int, cancelLeft);
        QFETCH(bool, cancelVisible);
        auto* dialog = Construct<TfmTestDialog>(FSession.get());
        TOwned<TfmTestDialog> guard(dialog);
        // Size and mode are set before Show, and the button positions are read after it.
        dialog->SetClientSize(width, 211);
        dialog->SetDlgMode(quint8(mode));
        dialog->Show();
        QCOMPARE(dialog->OkBtn->Left(), okLeft);
        if (cancelLeft >= 0)
            QCOMPARE(dialog->CancelBtn->Left(), cancelLeft);
        QCOMPARE(dialog->CancelBtn->Visible(), cancelVisible);
        // In mode 1 the lone OK button also acts as the cancel button.
        QCOMPARE(dialog->OkBtn->Cancel(), mode == 1);
    }
};

// QTEST_MAIN creates the application and runs every private slot, with init and cleanup around
// each test.
QTEST_MAIN(TestBaseForm)
#include "test_base_form.moc"
