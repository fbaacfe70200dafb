// The console's main window, driven with keys and clicks: listing services,
// granting and refusing rights, opening a service window, and the faults
// of modules and of the database as the user meets them (message boxes are
// answered and recorded by the platform's answering service).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <unistd.h>

#include "console/ConsoleDatabase.h"
#include "console/ConsoleSettings.h"
#include "console/ConsoleVersion.h"
#include "console/LoginForm.h"
#include "console/MainWindow.h"
#include "console/ModuleCatalog.h"
#include "database/ZelDatabase.h"
#include "fakesvc/FakeSvc.h"
#include "phrasebank/PhraseBank.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/windows/Modules.h"
#include "tests/database/TestMount.h"

namespace {

// Folder holding the test modules, fixed at build time; every form made by MakeForm loads its
// services from here.
const QString ModsDir = QStringLiteral(ZEL_CONSOLE_MODS_DIR);

// A double click as the window system delivers it: press, release, then the
// second press as a double-click event, and its release.
void DoubleClick(QWidget* widget, QPoint pos)
{
    // The first click is a full press and release, so the double-click event that follows arrives
    // as the second press.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
    QMouseEvent event(QEvent::MouseButtonDblClick, pos, widget->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

// While a guard lives, FAKESVC_FAULT tells the fake module which fault to raise. The destructor
// unsets it, so later tests get a module that works normally.
class FaultGuard {
public:
    explicit FaultGuard(int fault) { qputenv("FAKESVC_FAULT", QByteArray::number(fault)); }
    ~FaultGuard() { qunsetenv("FAKESVC_FAULT"); }
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    // A new folder per test holds the INI file and the database. Remembered rights and users
    // therefore carry over between forms within one test, but not between tests.
    std::unique_ptr<QTemporaryDir> FDir;
    TConsoleMainForm* FForm = nullptr;

    QString IniFile() const { return TConsoleSettings::IniFileIn(FDir->path()); }

    TConsoleMainForm* MakeForm()
    {
        // The form is shown and activated so that the focus checks and key clicks reach it.
        auto* form = Construct<TConsoleMainForm>(ModsDir, IniFile());
        form->Show();
        QApplication::setActiveWindow(form);
        form->AsWidget()->activateWindow();
        return form;
    }

    bool Connect() { return FForm->ConnectDatabase(FDir->filePath(QStringLiteral("db")), true); }

    const TFakeOpenRecord* Record() const
    {
        // Looks up szFakeLastOpen in the first loaded module and calls it to get that module's
        // record of its open calls. The record lives in the module, so tests keep the pointer and
        // read it again later. The result is null when the module does not export the function.
        const auto lastOpen = reinterpret_cast<TFakeLastOpen>(
            GetProcAddress(FForm->Catalog()->Modules().at(0).Handle, szFakeLastOpen));
        return lastOpen ? lastOpen() : nullptr;
    }

    // Makes the named service current, and records a failure when no item has that name.
    void Select(const QString& name) { QVERIFY(FForm->SelectService(name)); }

    // A demo database in a folder of the test's own.
    QString DemoFolder()
    {
        const QString folder = FDir->filePath(QStringLiteral("db"));
        // The folder is created and filled with the small demo data set, so that users and a
        // schema exist for connecting and logging in.
        zel::database::CreateDatabase(folder);
        zel::database::FillDemoData(folder, zel::database::DemoScale::Small);
        return folder;
    }

    // Source as a folder that cannot be written: a read-only view of it
    // where the test may mount, else source without its write permission,
    // which binds all but root. Empty when neither can be had.
    QString ReadOnlyFolder(const QString& source)
    {
        const QString view = FDir->filePath(QStringLiteral("ro"));
        // A mounted read-only view is preferred because it leaves the source writable, and
        // readOnlyMarkFollowsTheConnection needs both states at once.
        if (QDir().mkpath(view) && FMount->ReadOnlyView(source, view))
            return view;
        // Permission bits do not bind root, so stripping them would not make the folder read-only.
        // The empty result makes the caller skip.
        if (geteuid() == 0)
            return QString();
        // Recorded before the permissions change so that cleanup gives the owner write permission
        // back before the temporary folder is removed.
        FLockedFolder = source;
        // With only read and execute for the owner, files can still be listed and read, but
        // nothing can be created or written.
        return QFile::setPermissions(source, QFile::ReadOwner | QFile::ExeOwner) ? source : QString();
    }

    std::unique_ptr<dbtest::TMount> FMount;
    QString FLockedFolder;

private slots:
    void init()
    {
        FMount = std::make_unique<dbtest::TMount>();
        FDir = std::make_unique<QTemporaryDir>();
        QVERIFY(FDir->isValid());
        // Boxes recorded and answers scripted by earlier tests are cleared, so each test counts
        // its boxes from zero.
        TModalAnswering::ClearRecorded();
        TModalAnswering::ClearAnswers();
        FForm = MakeForm();
    }

    void cleanup()
    {
        // Order matters here: the form is freed first, then the mount helper is dropped, write
        // permission is restored, and only then is the folder removed.
        if (FForm)
            FForm->Free();
        FForm = nullptr;
        FMount.reset();
        if (!FLockedFolder.isEmpty())
            QFile::setPermissions(FLockedFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FLockedFolder.clear();
        FDir.reset();
        // Undoes the language switch made in englishUser, so the next test's form is built with
        // the Russian texts again.
        DoneComLanguages();
    }

    void listsServicesWithIconsHintsAndRights()
    {
        QVERIFY(Connect());
        FForm->LoadModules();
        // With a connected database and working modules, loading shows no box at all.
        QVERIFY(TModalAnswering::Recorded().isEmpty());

        QTreeWidget* services = FForm->ServiceList();
        QCOMPARE(services->topLevelItemCount(), 3);
        QTreeWidgetItem* first = services->topLevelItem(0);
        QCOMPARE(first->text(0), QStringLiteral("Тестовый сервис"));
        QCOMPARE(first->text(1), QStringLiteral("FakeSvc.dll"));
        QCOMPARE(first->toolTip(0), QStringLiteral("Окно для проверки консоли"));
        QVERIFY(!first->icon(0).isNull());
        // After loading, the first service is current and the service list has the keyboard focus.
        QCOMPARE(services->currentItem(), first);
        QVERIFY(services->hasFocus());

        QTreeWidget* rights = FForm->RightList();
        QCOMPARE(rights->topLevelItemCount(), 3);
        QCOMPARE(rights->topLevelItem(1)->text(0), QStringLiteral("Изменение"));
        // The second column shows the right's number, and the rights start out checked.
        QCOMPARE(rights->topLevelItem(1)->text(1), QStringLiteral("2"));
        QCOMPARE(rights->topLevelItem(1)->checkState(0), Qt::Checked);
        QCOMPARE(FForm->CurrentAccessMode(), QStringLiteral("1111"));
        QVERIFY(FForm->DatabaseText().contains(QStringLiteral("krz_for53xx")));
        QCOMPARE(FForm->StatusText(), QStringLiteral("Загружено сервисов: 3"));
    }

    // Arrows choose, Tab moves on, Space grants and refuses, Alt with the
    // underlined letter jumps; the choice outlives the window.
    void keyboardChoosesServiceAndRights()
    {
        FForm->LoadModules();
        QTreeWidget* services = FForm->ServiceList();
        QTreeWidget* rights = FForm->RightList();
        QTRY_VERIFY(services->hasFocus());

        QTest::keyClick(services, Qt::Key_Down);
        QCOMPARE(services->currentItem()->text(0), QStringLiteral("Сбойный сервис"));
        // Each service has its own list of rights, and its own access mode of matching length.
        QCOMPARE(rights->topLevelItemCount(), 1);
        QCOMPARE(FForm->CurrentAccessMode(), QStringLiteral("11"));
        QTest::keyClick(services, Qt::Key_Up);
        QCOMPARE(services->currentItem()->text(0), QStringLiteral("Тестовый сервис"));

        // Tab moves the focus from the service list to the rights list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(rights));
        QTest::keyClick(rights, Qt::Key_Down);
        QTest::keyClick(rights, Qt::Key_Space);
        // Unchecking the second right changes "1111" into "1101". Space on the third right then
        // gives "1100", and a second Space restores "1101".
        QCOMPARE(rights->topLevelItem(1)->checkState(0), Qt::Unchecked);
        QCOMPARE(FForm->CurrentAccessMode(), QStringLiteral("1101"));
        QTest::keyClick(rights, Qt::Key_Down);
        QTest::keyClick(rights, Qt::Key_Space);
        QCOMPARE(FForm->CurrentAccessMode(), QStringLiteral("1100"));
        QTest::keyClick(rights, Qt::Key_Space);
        QCOMPARE(FForm->CurrentAccessMode(), QStringLiteral("1101"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The tab order continues from the rights list to the open button and then to the exit
        // button.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(FForm->OpenButton()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(FForm->ExitButton()));

        // Alt+С ("&Сервисы") and Alt+П ("&Права доступа").
        QTest::sendKeyEvent(QTest::Click, FForm->AsWidget(), Qt::Key(0x0421), QStringLiteral("с"), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(services));
        QTest::sendKeyEvent(QTest::Click, FForm->AsWidget(), Qt::Key(0x041F), QStringLiteral("п"), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(rights));

        FForm->Free();
        // The new form reads the same INI file, so the right unchecked above is still unchecked,
        // and the access mode is still "1101".
        FForm = MakeForm();
        FForm->LoadModules();
        QCOMPARE(FForm->CurrentAccessMode(), QStringLiteral("1101"));
        QCOMPARE(FForm->RightList()->topLevelItem(1)->checkState(0), Qt::Unchecked);
    }

    // Enter opens the service: the module gets the access mode and the host,
    // asks the console for its data, and its window tells the host when it
    // is gone.
    void enterOpensServiceWindow()
    {
        QVERIFY(Connect());
        FForm->LoadModules();
        QTreeWidget* services = FForm->ServiceList();
        QTRY_VERIFY(services->hasFocus());
        // With the third right unchecked, the mode handed to the module below is "1110".
        FForm->RightList()->topLevelItem(2)->setCheckState(0, Qt::Unchecked);

        QTest::keyClick(services, Qt::Key_Return);
        // If any box appeared, the text of the first one is shown with the failure.
        QVERIFY2(TModalAnswering::Recorded().isEmpty(), qPrintable(TModalAnswering::Recorded().value(0).text));
        QCOMPARE(FForm->ServiceWindows().size(), 1);
        TCustomForm* window = FForm->ServiceWindows().at(0);
        QVERIFY(window->AsWidget()->isVisible());
        QCOMPARE(window->Caption(), QStringLiteral("Тестовый сервис"));

        const TFakeOpenRecord* record = Record();
        QVERIFY(record);
        // The fake module counts calls to its open function and records what the console passed to
        // it and sent back.
        QCOMPARE(record->Calls, 1);
        QCOMPARE(record->ServiceGUID, QByteArray(FakeFormGUID));
        QCOMPARE(record->AccessMode, QByteArray("1110"));
        QCOMPARE(record->InfoMessages, 1);
        QCOMPARE(record->SessionMessages, 1);
        // The console answers from its main form's handle, because that is where the module sends
        // its query.
        QCOMPARE(record->InfoSender, FForm->Handle());
        QVERIFY(record->Info.IsConsole);
        QCOMPARE(record->Info.VerInfo.FileVersion, ConsoleVersion());
        QCOMPARE(record->SchemaText, QByteArray("krz_for53xx"));
        QCOMPARE(record->Session, FForm->Database()->Session());
        QVERIFY(record->Session);
        QCOMPARE(record->Answer, ConsoleAck);
        QCOMPARE(FForm->StatusText(), QStringLiteral("Открыт сервис \"Тестовый сервис\", режим доступа 1110"));

        // A second Enter brings the open window forward instead of a new one.
        QTest::keyClick(services, Qt::Key_Enter, Qt::KeypadModifier);
        // No second open call reaches the module.
        QCOMPARE(record->Calls, 1);
        QCOMPARE(FForm->ServiceWindows().size(), 1);
        QCOMPARE(FForm->StatusText(), QStringLiteral("Сервис \"Тестовый сервис\" уже открыт"));

        window->Close();
        // The module is notified once after its window closes, and that can happen after Close
        // returns, so the check is retried.
        QTRY_COMPARE(record->Notifications, 1);
        QCOMPARE(record->LastNotifyResult, 0);
        QVERIFY(FForm->ServiceWindows().isEmpty());
        QCOMPARE(FForm->StatusText(), QStringLiteral("Сервис \"Тестовый сервис\" закрыт"));
    }

    void openButtonAndDoubleClickOpen()
    {
        QVERIFY(Connect());
        FForm->LoadModules();
        QTest::mouseClick(FForm->OpenButton(), Qt::LeftButton);
        QCOMPARE(FForm->ServiceWindows().size(), 1);
        // The windows may leave the list only after CloseServiceWindows returns, hence the retried
        // check.
        QVERIFY(FForm->CloseServiceWindows());
        QTRY_VERIFY(FForm->ServiceWindows().isEmpty());

        QTreeWidget* services = FForm->ServiceList();
        const QRect rect = services->visualItemRect(services->topLevelItem(1));
        // Double-clicking the second item opens "Сбойный сервис", whose opening fails with one
        // error box. The shared record shows 2 calls: the button's open and this one.
        DoubleClick(services->viewport(), rect.center());
        QCOMPARE(services->currentItem()->text(0), QStringLiteral("Сбойный сервис"));
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        QCOMPARE(Record()->Calls, 2);
    }

    // Whatever goes wrong on opening ends in one error box over the console,
    // and the console goes on.
    void failedOpeningShowsOneErrorBox_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("calls");
        QTest::newRow("module throws") << QStringLiteral("Сбойный сервис") << true
                                       << QStringLiteral("Окно сервиса не создано: проверка консоли не пройдена") << 1;
        QTest::newRow("module returns no window") << QStringLiteral("Пустой сервис") << true
                                                  << QStringLiteral("Модуль не вернул окно сервиса \"Пустой сервис\".") << 1;
        // Without a database the module is never asked to open a window, so the expected call
        // count is 0.
        QTest::newRow("no database") << QStringLiteral("Тестовый сервис") << false
                                     << QStringLiteral("Сервис \"Тестовый сервис\" нельзя открыть: база данных не подключена.") << 0;
    }

    void failedOpeningShowsOneErrorBox()
    {
        QFETCH(QString, service);
        QFETCH(bool, connected);
        QFETCH(QString, text);
        QFETCH(int, calls);
        if (connected)
            QVERIFY(Connect());
        FForm->LoadModules();
        Select(service);
        QTest::keyClick(FForm->ServiceList(), Qt::Key_Return);

        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        const TRecordedBox box = TModalAnswering::Recorded().at(0);
        QCOMPARE(box.caption, QStringLiteral("Ошибка"));
        QCOMPARE(box.icon(), MB_ICONERROR);
        QCOMPARE(box.owner, FForm->Handle());
        // Only the start of the text is fixed; the full text is printed if it does not match.
        QVERIFY2(box.text.startsWith(text), qPrintable(box.text));
        QCOMPARE(Record()->Calls, calls);
        QVERIFY(FForm->ServiceWindows().isEmpty());
        QCOMPARE(FForm->StatusText(), QStringLiteral("Сервис \"%1\" не открыт").arg(service));
        // After the failure the console stays open, and no service window is left.
        QVERIFY(FForm->AsWidget()->isVisible());
    }

    void databaseThatCannotBeOpenedIsReported()
    {
        const QString missing = FDir->filePath(QStringLiteral("no/such/folder"));
        // A missing folder makes the connect return false and shows one box.
        QVERIFY(!FForm->ConnectDatabase(missing, false));
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        QVERIFY(TModalAnswering::Recorded().at(0).text.startsWith(QStringLiteral("Папка базы данных не найдена: ")));
        QVERIFY(FForm->DatabaseText().startsWith(QStringLiteral("База данных не подключена: ")));
        // Services are listed all the same.
        FForm->LoadModules();
        QCOMPARE(FForm->ServiceList()->topLevelItemCount(), 3);
    }

    // A database folder the console cannot write is opened for reading
    // only: right after the connect a warning names the folder, and the
    // database label keeps the mark, also once the user logged in. A
    // writable folder shows neither.
    void readOnlyDatabaseIsToldAtConnect_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("writable folder") << false;
        QTest::newRow("folder that cannot be written") << true;
    }

    void readOnlyDatabaseIsToldAtConnect()
    {
        QFETCH(bool, readOnly);
        QString folder = DemoFolder();
        if (readOnly) {
            // The result is either a mounted view or the demo folder itself with its write
            // permission removed.
            folder = ReadOnlyFolder(folder);
            if (folder.isEmpty())
                QSKIP("root may write anywhere and this machine lets no test mount a read-only view");
        }
        QVERIFY(FForm->ConnectDatabase(folder, false));

        const QString mark = QStringLiteral("только для чтения, изменения не сохраняются");
        // The warning appears only for a folder that cannot be written; the writable case records
        // no box.
        QCOMPARE(TModalAnswering::Recorded().size(), readOnly ? 1 : 0);
        if (readOnly) {
            const TRecordedBox box = TModalAnswering::Recorded().at(0);
            QCOMPARE(box.caption, QStringLiteral("Предупреждение"));
            QCOMPARE(box.icon(), MB_ICONWARNING);
            QCOMPARE(box.owner, FForm->Handle());
            QCOMPARE(box.text,
                QStringLiteral("Папка базы данных %1 недоступна для записи: база данных открыта только для чтения.\n"
                               "Изменения не могут быть сохранены.")
                    .arg(QDir::toNativeSeparators(folder)));
            QCOMPARE(FForm->StatusText(), QStringLiteral("База данных подключена только для чтения"));
        } else {
            QCOMPARE(FForm->StatusText(), QStringLiteral("База данных подключена"));
        }
        QCOMPARE(FForm->DatabaseText().contains(mark), readOnly);
        auto* label = FForm->AsWidget()->findChild<QLabel*>(QStringLiteral("DatabaseLabel"));
        QVERIFY(label && label->isVisible());
        // The database label carries a tooltip only when the connection is read-only.
        QCOMPARE(label->toolTip().isEmpty(), !readOnly);

        // The user can still log in and read; the mark stays.
        QVERIFY(FForm->LogIn(QStringLiteral("admin"), false));
        QVERIFY2(FForm->DatabaseText().contains(QStringLiteral("Администратор")), qPrintable(FForm->DatabaseText()));
        QCOMPARE(FForm->DatabaseText().contains(mark), readOnly);
        // Logging in adds no further box.
        QCOMPARE(TModalAnswering::Recorded().size(), readOnly ? 1 : 0);
    }

    // The mark lasts as long as the read-only session: connecting again to
    // a folder that can be written takes it away, and each connect to one
    // that cannot be written says so again.
    void readOnlyMarkFollowsTheConnection()
    {
        const QString writable = DemoFolder();
        const QString readOnly = ReadOnlyFolder(writable);
        if (readOnly.isEmpty())
            QSKIP("root may write anywhere and this machine lets no test mount a read-only view");
        // When only the permissions could be changed, the same path cannot be both writable and
        // read-only, so switching between the two is not possible.
        if (readOnly == writable)
            QSKIP("without a read-only view the folder has one state at a time");
        const QString mark = QStringLiteral("только для чтения");

        QVERIFY(FForm->ConnectDatabase(readOnly, false));
        QVERIFY(FForm->DatabaseText().contains(mark));
        QVERIFY(FForm->ConnectDatabase(writable, false));
        // Connecting again to the writable folder clears the mark, the label's tooltip and its
        // style sheet.
        QVERIFY2(!FForm->DatabaseText().contains(mark), qPrintable(FForm->DatabaseText()));
        auto* label = FForm->AsWidget()->findChild<QLabel*>(QStringLiteral("DatabaseLabel"));
        QVERIFY(label->toolTip().isEmpty());
        QVERIFY(label->styleSheet().isEmpty());
        // Connecting to the writable folder added no box; the next read-only connect adds a second
        // warning.
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        QVERIFY(FForm->ConnectDatabase(readOnly, false));
        QVERIFY(FForm->DatabaseText().contains(mark));
        QCOMPARE(TModalAnswering::Recorded().size(), 2);
    }

    void moduleFaultsAreShownOnLoading()
    {
        // The fake module's GetServiceAttribute throws. One error box names the module, the
        // function and its message, and that service is left out, so 2 of the 3 are listed.
        const FaultGuard fault(ffAttributeThrows);
        FForm->LoadModules();
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        const TRecordedBox box = TModalAnswering::Recorded().at(0);
        QCOMPARE(box.icon(), MB_ICONERROR);
        QCOMPARE(box.text, QStringLiteral("Модуль FakeSvc.dll: ошибка в функции GetServiceAttribute: Атрибуты сервиса недоступны"));
        QCOMPARE(FForm->ServiceList()->topLevelItemCount(), 2);
    }

    void closingTheConsoleClosesServiceWindows()
    {
        QVERIFY(Connect());
        FForm->LoadModules();
        // Opens the current service, which is the first one after loading, without going through
        // the keyboard.
        FForm->OpenCurrentService();
        QCOMPARE(FForm->ServiceWindows().size(), 1);
        const TFakeOpenRecord* record = Record();
        // The exit button hides the console and closes its service window. The module is notified
        // later, so that count is retried.
        QTest::mouseClick(FForm->ExitButton(), Qt::LeftButton);
        QVERIFY(!FForm->AsWidget()->isVisible());
        QTRY_COMPARE(record->Notifications, 1);
        QVERIFY(FForm->ServiceWindows().isEmpty());
    }

    // Who works: a name given (login or full name, any case for the login)
    // skips the dialog; otherwise, or when the name is unknown, the login
    // dialog offers the user remembered in the INI file. The user chosen is
    // remembered for the next start.
    void logIn_data()
    {
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("action"); // what the user does in the dialog
        QTest::addColumn<QString>("login");  // empty: nobody logged in
        QTest::addColumn<int>("errors");
        QTest::addColumn<int>("dialogs");
        // The login matches regardless of case, so "PETROVA" becomes "petrova" with no dialog, and
        // it replaces the remembered "admin".
        QTest::newRow("named by login") << "PETROVA" << "admin" << "" << "petrova" << 0 << 0;
        QTest::newRow("named by full name") << "Сидоров В.В." << "" << "" << "sidorov" << 0 << 0;
        QTest::newRow("dialog offers the remembered user") << "" << "petrova" << "ok" << "petrova" << 0 << 1;
        QTest::newRow("dialog, the next user by keys") << "" << "petrova" << "down-enter" << "sidorov" << 0 << 1;
        QTest::newRow("dialog without memory offers the first") << "" << "" << "ok" << "admin" << 0 << 1;
        // The unknown name gives one error box containing it, and then the dialog offers the
        // remembered "sidorov".
        QTest::newRow("unknown name: error, then the dialog") << "nobody" << "sidorov" << "ok" << "sidorov" << 1 << 1;
        // After Escape nobody is logged in, and the INI file keeps "admin".
        QTest::newRow("dialog cancelled") << "" << "admin" << "escape" << "" << 0 << 1;
    }

    void logIn()
    {
        QFETCH(QString, named);
        QFETCH(QString, remembered);
        QFETCH(QString, action);
        QFETCH(QString, login);
        QFETCH(int, errors);
        QFETCH(int, dialogs);
        if (!remembered.isEmpty())
            QVERIFY(TConsoleSettings(IniFile()).SetUserName(remembered));
        QVERIFY(Connect());
        QString offered;
        int listed = -1;
        // For each modal form, the handler runs in place of the user and returns its result. Forms
        // other than the login dialog, and a dialog that never gets shown, are answered with
        // mrAbort. What the dialog offered and how many users it listed are captured for the
        // checks below.
        TModalAnswering::SetDialogHandler([&](TCustomForm* form) {
            auto* dialog = dynamic_cast<TConsoleLoginForm*>(form);
            if (!dialog || !QTest::qWaitForWindowExposed(dialog))
                return int(mrAbort);
            offered = dialog->ChosenLogin();
            listed = dialog->UserBox()->ItemCount();
            if (action == QLatin1String("ok")) {
                QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
            } else if (action == QLatin1String("down-enter")) {
                QTest::keyClick(dialog->UserBox(), Qt::Key_Down);
                QTest::keyClick(dialog->UserBox(), Qt::Key_Return);
            } else {
                QTest::keyClick(dialog->UserBox(), Qt::Key_Escape);
            }
            // Whatever the click or key set as the dialog's result becomes the answer of the modal
            // call.
            return int(dialog->ModalResult());
        });
        const bool loggedIn = FForm->LogIn(named);
        // Cleared so that later tests are not answered by this handler.
        TModalAnswering::SetDialogHandler(nullptr);

        QCOMPARE(loggedIn, !login.isEmpty());
        QCOMPARE(FForm->Database()->User() ? FForm->Database()->User()->login : QString(), login);
        int errorBoxes = 0, dialogBoxes = 0;
        for (const TRecordedBox& box : TModalAnswering::Recorded()) {
            if (box.kind == TRecordedBox::Dialog) {
                ++dialogBoxes;
            } else {
                ++errorBoxes;
                // Every box other than the dialog must be the error about the name that was given.
                QVERIFY2(box.text.contains(named), qPrintable(box.text));
            }
        }
        QCOMPARE(errorBoxes, errors);
        QCOMPARE(dialogBoxes, dialogs);
        if (dialogs) {
            // All three demo users are listed, and the remembered user, or "admin" without one, is
            // chosen beforehand.
            QCOMPARE(listed, 3);
            QCOMPARE(offered, remembered.isEmpty() ? QStringLiteral("admin") : remembered);
        }
        // The next start offers whoever logged in now.
        QCOMPARE(TConsoleSettings(IniFile()).UserName(), login.isEmpty() ? remembered : login);
        if (loggedIn)
            QVERIFY2(FForm->DatabaseText().contains(FForm->Database()->User()->name), qPrintable(FForm->DatabaseText()));
    }

    void englishUser()
    {
        // Texts are set when the form is built, so the form is freed before the language changes
        // and built again afterwards.
        FForm->Free();
        QVERIFY(InitComLanguages(LanguageIdFromName(QStringLiteral("en"))));
        FForm = MakeForm();
        QCOMPARE(FForm->Caption(), QStringLiteral("Service console ") + ConsoleVersion());
        QCOMPARE(FForm->OpenButton()->text(), QStringLiteral("&Open"));
        FForm->LoadModules();
        QCOMPARE(FForm->StatusText(), QStringLiteral("Services loaded: 3"));
        // The module's own texts stay as the module gives them.
        QCOMPARE(FForm->ServiceList()->topLevelItem(0)->text(0), QStringLiteral("Тестовый сервис"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
