// The console's Find, Sort and Filter buttons with the corrections service
// open: the real BQ.dll, loaded by the console from a host folder beside the
// resource and grid-tools libraries, over a demo database made by the test.
// Each button runs its command in the service window on the grid focused
// there; the grid-tools library's dialog is worked through the answering
// service's dialog handler.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "console/ConsoleDatabase.h"
#include "console/ConsoleSettings.h"
#include "console/MainWindow.h"
#include "console/WalkInput.h"
#include "platform/vcl/Dialogs.h"
#include "platform/windows/Modules.h"
#include "../griddesk/DialogDriving.h"

namespace {

const QString ServiceName = QStringLiteral("Вельта (КРЖ)");
// The session number as the grid-tools dialogs offer it: by the grid's title.
const QString SessionField = QStringLiteral("№");

// Fills in the grid-tools dialog shown as a user would: look for session 3,
// keep session 3 only, or order the sessions by number, newest first.
void WorkDialog(TCustomForm* dialog)
{
    const QString name = dialog->Name();
    if (name == QLatin1String("GridDeskSortDialog")) {
        auto* fields = Child<QListWidget>(dialog, "lbFields");
        Click(dialog, "btnClear");
        fields->setCurrentItem(fields->findItems(SessionField, Qt::MatchExactly).value(0));
        Child<QComboBox>(dialog, "cbDirection")->setCurrentIndex(1); // descending
        Click(dialog, "btnAdd");
    } else if (name == QLatin1String("GridDeskFindDialog")) {
        Choose(dialog, "cbField", SessionField);
        Child<QLineEdit>(dialog, "edText")->setText(QStringLiteral("3"));
        Child<QRadioButton>(dialog, "rbWhole")->setChecked(true);
        Choose(dialog, "cbDirection", QStringLiteral("С начала"));
    } else if (name == QLatin1String("GridDeskFilterDialog")) {
        Choose(dialog, "cbField", SessionField);
        Choose(dialog, "cbOperator", QStringLiteral("равно"));
        Child<QLineEdit>(dialog, "edValue")->setText(QStringLiteral("3"));
    }
    Click(dialog, "btnOk");
}

// The numbers of the sessions the grid shows, in order.
QList<int> Sessions(QTableView* grid)
{
    QList<int> numbers;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        numbers << grid->model()->index(row, 0).data().toInt();
    return numbers;
}

int CurrentSession(QTableView* grid)
{
    return grid->model()->index(grid->currentIndex().row(), 0).data().toInt();
}

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

class TestGridCommands : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> FHost;
    std::unique_ptr<QTemporaryDir> FDir;
    TConsoleMainForm* FForm = nullptr;
    QStringList FDialogs; // name, then caption, of each dialog shown

    QPushButton* Button(const QString& command) const
    {
        if (command == QLatin1String("find"))
            return FForm->FindButton();
        if (command == QLatin1String("sort"))
            return FForm->SortButton();
        return FForm->FilterButton();
    }

    // The console's window comes forward and its button is clicked, as a
    // user does after working in the service window.
    void ClickConsoleButton(const QString& command)
    {
        QApplication::setActiveWindow(FForm->AsWidget());
        FForm->AsWidget()->activateWindow();
        QTest::mouseClick(Button(command), Qt::LeftButton);
        Settle();
    }

    TCustomForm* OpenService()
    {
        if (!FForm->SelectService(ServiceName))
            return nullptr;
        FForm->OpenCurrentService();
        Settle();
        const QList<TCustomForm*> windows = FForm->ServiceWindows();
        return windows.size() == 1 ? windows.first() : nullptr;
    }

    void Record(TCustomForm* dialog) { FDialogs << dialog->Name() << dialog->Caption(); }

    // The user works in the service window: a click into the grid's first
    // row. False when the grid shows no row.
    static bool WorkIn(TCustomForm* service, QTableView* grid)
    {
        QApplication::setActiveWindow(service->AsWidget());
        service->AsWidget()->activateWindow();
        if (grid->model()->rowCount() == 0)
            return false;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
            grid->visualRect(grid->model()->index(0, 1)).center());
        Settle();
        return true;
    }

private slots:
    // One console for the whole test, as in a user's day: the module keeps
    // the session of its first handshake while it is loaded.
    void initTestCase()
    {
        // The console's host folder: the module and the libraries it loads
        // by name from there.
        FHost = std::make_unique<QTemporaryDir>();
        FDir = std::make_unique<QTemporaryDir>();
        QVERIFY(FHost->isValid() && FDir->isValid());
        const QDir bin(qEnvironmentVariable("ZEL_BIN_DIR"));
        for (const QString& library : { QStringLiteral("BQ.dll"), QStringLiteral("ZELRes.dll"), QStringLiteral("GridDesk.dll") })
            QVERIFY2(QFile::copy(bin.filePath(library), FHost->filePath(library)), qPrintable(bin.filePath(library)));
        SetHostExecutableFolder(FHost->path());
        FForm = Construct<TConsoleMainForm>(FHost->path(), TConsoleSettings::IniFileIn(FDir->path()));
        FForm->Show();
        QApplication::setActiveWindow(FForm->AsWidget());
        QVERIFY(FForm->ConnectDatabase(FDir->filePath(QStringLiteral("db")), true));
        QVERIFY(FForm->LogIn(QStringLiteral("admin"), false));
        FForm->LoadModules();
        QVERIFY2(TModalAnswering::Recorded().isEmpty(), qPrintable(TModalAnswering::Recorded().value(0).text));
    }

    void cleanupTestCase()
    {
        if (FForm)
            FForm->Free();
        FForm = nullptr;
        Settle();
        FDir.reset();
        FHost.reset();
    }

    void init()
    {
        TModalAnswering::ClearRecorded();
        TModalAnswering::ClearAnswers();
        FDialogs.clear();
    }

    // The service window is closed as a user closes it.
    void cleanup()
    {
        TModalAnswering::SetDialogHandler(nullptr);
        if (!FForm)
            return;
        QVERIFY(FForm->CloseServiceWindows());
        Settle();
        QVERIFY(FForm->ServiceWindows().isEmpty());
    }

    // Each button opens its own dialog of the library for the grid the user
    // works in, named after that grid; cancelling it changes nothing.
    void buttonRunsItsCommandOnTheFocusedGrid_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("caption");
        QTest::newRow("find in the sessions") << "find" << "dbgrdBQSession" << "GridDeskFindDialog" << "Поиск: Сессии";
        QTest::newRow("find in the corrections") << "find" << "dbgrdBQCalcHistory" << "GridDeskFindDialog"
                                                 << "Поиск: Поправки";
        QTest::newRow("sort the sessions") << "sort" << "dbgrdBQSession" << "GridDeskSortDialog"
                                           << "Сортировка: Сессии";
        QTest::newRow("sort the corrections") << "sort" << "dbgrdBQCalcHistory" << "GridDeskSortDialog"
                                              << "Сортировка: Поправки";
        QTest::newRow("filter the sessions") << "filter" << "dbgrdBQSession" << "GridDeskFilterDialog"
                                             << "Фильтр: Сессии";
        QTest::newRow("filter the corrections") << "filter" << "dbgrdBQCalcHistory" << "GridDeskFilterDialog"
                                                << "Фильтр: Поправки";
    }

    void buttonRunsItsCommandOnTheFocusedGrid()
    {
        QFETCH(QString, command);
        QFETCH(QString, grid);
        QFETCH(QString, dialog);
        QFETCH(QString, caption);
        TCustomForm* service = OpenService();
        QVERIFY(service);
        QTableView* view = walkinput::FindGrid(service->AsWidget(), grid);
        QVERIFY(view);
        QVERIFY(WorkIn(service, view));
        QCOMPARE(service->AsWidget()->focusWidget(), static_cast<QWidget*>(view));
        const QList<int> before = Sessions(view);

        TModalAnswering::SetDialogHandler([this](TCustomForm* shown) {
            Record(shown);
            return int(mrCancel);
        });
        ClickConsoleButton(command);

        QCOMPARE(FDialogs, QStringList({ dialog, caption }));
        QVERIFY2(TModalAnswering::Recorded().size() == 1, qPrintable(TModalAnswering::Recorded().value(1).text));
        QCOMPARE(Sessions(view), before);
        QCOMPARE(FForm->ServiceWindows().size(), 1);
    }

    // What the dialog was told to do is done in the service window's grid.
    void commandChangesTheServiceGrid_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<int>>("shown"); // the sessions in the grid's order
        QTest::addColumn<int>("current");
        // The window shows sessions 1 and 3 (2 is cancelled), the first current.
        QTest::newRow("find moves to the session") << "find" << QList<int> { 1, 3 } << 3;
        QTest::newRow("filter keeps the session") << "filter" << QList<int> { 3 } << 3;
        // Last: the window keeps its order for the next time.
        QTest::newRow("sort orders by number") << "sort" << QList<int> { 3, 1 } << 3;
    }

    void commandChangesTheServiceGrid()
    {
        QFETCH(QString, command);
        QFETCH(QList<int>, shown);
        QFETCH(int, current);
        TCustomForm* service = OpenService();
        QVERIFY(service);
        QTableView* sessions = walkinput::FindGrid(service->AsWidget(), QStringLiteral("dbgrdBQSession"));
        QVERIFY(sessions);
        QVERIFY(WorkIn(service, sessions));

        TModalAnswering::SetDialogHandler([this](TCustomForm* shown) {
            Record(shown);
            WorkDialog(shown);
            return int(mrNone);
        });
        QCOMPARE(Sessions(sessions), QList<int>({ 1, 3 }));
        QCOMPARE(CurrentSession(sessions), 1);
        ClickConsoleButton(command);

        QCOMPARE(FDialogs.size(), 2);
        QVERIFY2(TModalAnswering::Recorded().size() == 1, qPrintable(TModalAnswering::Recorded().value(1).text));
        QCOMPARE(Sessions(sessions), shown);
        QCOMPARE(CurrentSession(sessions), current);
    }

    // The user works in the service window but not in a grid: the command
    // reaches the window, which asks for a table; no dialog opens.
    void withoutFocusedGridTheServiceAsksForATable()
    {
        TCustomForm* service = OpenService();
        QVERIFY(service);
        QComboBox* filter = walkinput::FindCombo(service->AsWidget(), QStringLiteral("cbBQSessionFilter"));
        QVERIFY(filter);
        QApplication::setActiveWindow(service->AsWidget());
        QTest::mouseClick(filter, Qt::LeftButton);
        QTest::keyClick(filter, Qt::Key_Escape); // the list the click opened
        Settle();
        QCOMPARE(service->AsWidget()->focusWidget(), static_cast<QWidget*>(filter));

        TModalAnswering::SetDialogHandler([this](TCustomForm* shown) {
            Record(shown);
            return int(mrCancel);
        });
        ClickConsoleButton(QStringLiteral("sort"));
        QCOMPARE(FDialogs, QStringList());
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        QCOMPARE(TModalAnswering::Recorded().at(0).text, QStringLiteral("Выберите таблицу"));
    }

    // No service window open: the buttons do nothing but say so.
    void withoutServiceWindowTheButtonsSaySo_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("find") << "find";
        QTest::newRow("sort") << "sort";
        QTest::newRow("filter") << "filter";
    }

    void withoutServiceWindowTheButtonsSaySo()
    {
        QFETCH(QString, command);
        TModalAnswering::SetDialogHandler([this](TCustomForm* shown) {
            Record(shown);
            return int(mrCancel);
        });
        ClickConsoleButton(command);
        QCOMPARE(FDialogs, QStringList());
        QCOMPARE(FForm->StatusText(), QStringLiteral("Нет открытого окна сервиса"));
    }

    // Last, as it ends the console: the console freed while the service
    // window is open and a grid of it has been worked in frees the window
    // with it (that crashed once the window's quick search gave a grid back
    // the procedure of an adapter freed before it).
    void freeingTheConsoleFreesTheOpenServiceWindow()
    {
        TCustomForm* service = OpenService();
        QVERIFY(service);
        QVERIFY(WorkIn(service, walkinput::FindGrid(service->AsWidget(), QStringLiteral("dbgrdBQCalcHistory"))));
        const QPointer<QWidget> window(service->AsWidget());
        FForm->Free();
        FForm = nullptr;
        Settle();
        QVERIFY(!window);
    }
};

QTEST_MAIN(TestGridCommands)
#include "test_grid_commands.moc"
