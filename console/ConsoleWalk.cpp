/*
 * Drives the main window through a fixed script with message boxes answered automatically. After
 * each step it records pictures and a log line, so the run can be inspected afterwards. Run
 * creates the folder and log and turns TModalAnswering on. It then calls the main form's connect,
 * login, module loading, select and open methods in order, each followed by Step. WalkMainJob then
 * works the opened service's controls by object name through the walkinput helpers. FStep numbers
 * every picture and log line across Step and Picture, and FBoxesSeen marks how many recorded boxes
 * have already been drawn, so each box is pictured once.
 */
#include "console/ConsoleWalk.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QThread>
#include <QTableView>
#include <QComboBox>
#include <QTreeWidget>

#include "console/ConsoleDatabase.h"
#include "console/MainWindow.h"
#include "console/WalkInput.h"
#include "platform/vcl/Dialogs.h"

TConsoleWalk::TConsoleWalk(TConsoleMainForm* Form, TWalkSetup Setup)
    : FForm(Form)
    , FSetup(std::move(Setup))
{
}

void TConsoleWalk::Settle()
{
    // Let layouts, painting and deferred frees run before a picture is taken.
    for (int i = 0; i < 5; ++i) {
        // Five rounds of at most 50 ms each, because handling one batch of events can post more,
        // such as relayouts after a model change.
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QApplication::sendPostedEvents();
    }
}

bool TConsoleWalk::Log(const QString& Line)
{
    // The log is reopened in append mode for every line. Run's first call doubles as the test that
    // the folder can be written.
    QFile file(QDir(FSetup.Folder).filePath(QStringLiteral("walk.log")));
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << Line << '\n';
    return true;
}

QString TConsoleWalk::Next()
{
    ++FStep;
    // Two digits with a leading zero keep the files in order: step 3 gives "03". rightJustified
    // does not cut, so step 100 gives "100".
    return QString::number(FStep).rightJustified(2, QLatin1Char('0'));
}

void TConsoleWalk::Picture(QWidget* Window, const QString& Name, const QString& WhatHappened)
{
    Settle();
    const QString stem = Next() + QLatin1Char('-') + Name;
    const QString file = QDir(FSetup.Folder).filePath(stem + QStringLiteral(".png"));
    // A null window or a failed save is still logged, but only saved files are listed in
    // FPictures.
    if (Window && Window->grab().save(file))
        FPictures << file;
    // One tab-separated line per step: the numbered stem, what happened, and the main window's
    // status text at that moment.
    Log(QStringLiteral("%1\t%2\t%3").arg(stem, WhatHappened, FForm->StatusText()));
}

void TConsoleWalk::Step(const QString& Name, const QString& WhatHappened)
{
    Settle();
    const QString stem = Next() + QLatin1Char('-') + Name;
    const QDir folder(FSetup.Folder);
    const QString window = folder.filePath(stem + QStringLiteral(".png"));
    // The main window is grabbed on every step, whatever the step did.
    if (FForm->grab().save(window))
        FPictures << window;
    const QString platform = QGuiApplication::platformName();
    // The offscreen and minimal platforms have no real display, so a whole-screen grab would show
    // nothing useful there.
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QString whole = folder.filePath(stem + QStringLiteral("-screen.png"));
            if (screen->grabWindow(0).save(whole))
                FPictures << whole;
        }
    }
    // Service windows the step opened are grabbed as well.
    int n = 0;
    // n counts every tracked window, visible or not, so the numbers in the file names may have
    // gaps.
    for (TCustomForm* service : FForm->ServiceWindows()) {
        const QString file = folder.filePath(stem + QStringLiteral("-service%1.png").arg(++n));
        if (service->AsWidget()->isVisible() && service->AsWidget()->grab().save(file))
            FPictures << file;
    }
    // The boxes the step raised were answered unseen: draw each as the user
    // would have seen it.
    const QList<TRecordedBox>& boxes = TModalAnswering::Recorded();
    // The recorded list only grows during the run. For example, with FBoxesSeen 2 and four
    // records, entries 2 and 3 become -box1 and -box2.
    for (int i = FBoxesSeen; i < boxes.size(); ++i) {
        const TRecordedBox& box = boxes.at(i);
        QMessageBox picture(FForm->AsWidget());
        picture.setWindowTitle(box.caption);
        picture.setText(box.text);
        // Other icon values leave the picture without an icon.
        switch (box.icon()) {
        case MB_ICONERROR: picture.setIcon(QMessageBox::Critical); break;
        case MB_ICONWARNING: picture.setIcon(QMessageBox::Warning); break;
        case MB_ICONQUESTION: picture.setIcon(QMessageBox::Question); break;
        case MB_ICONINFORMATION: picture.setIcon(QMessageBox::Information); break;
        default: break;
        }
        picture.setStandardButtons(QMessageBox::Ok);
        // Laid out as shown, but never on screen and never waiting.
        picture.setAttribute(Qt::WA_DontShowOnScreen);
        // Showing the box with WA_DontShowOnScreen and then processing events lays it out without
        // exec, so nothing waits before the grab.
        picture.show();
        QApplication::processEvents();
        const QString file = folder.filePath(stem + QStringLiteral("-box%1.png").arg(i - FBoxesSeen + 1));
        if (picture.grab().save(file))
            FPictures << file;
        picture.hide();
    }
    // Marks every recorded box as drawn, so the next step pictures only the new ones.
    FBoxesSeen = boxes.size();
    Log(QStringLiteral("%1\t%2\t%3").arg(stem, WhatHappened, FForm->StatusText()));
}

int TConsoleWalk::Run()
{
    // Exit code 1 when the folder cannot be created or the log cannot be written; nothing else has
    // run yet.
    if (!QDir().mkpath(FSetup.Folder) || !Log(QStringLiteral("# ZelConsole walk")))
        return 1;
    // Set before answering is enabled, so the answering service's log lands in the walk folder
    // next to walk.log.
    qputenv("ZEL_AUTO_ANSWER_LOG", QDir(FSetup.Folder).filePath(QStringLiteral("boxes.log")).toLocal8Bit());
    TModalAnswering::Enable(true);

    FForm->Show();
    // Activating the window makes focus and active-window checks behave as they would for a user
    // at the screen.
    FForm->AsWidget()->activateWindow();
    Step(QStringLiteral("start"), QStringLiteral("main window shown"));

    const bool connected = FForm->ConnectDatabase(FSetup.DatabaseFolder, FSetup.CreateDatabaseFolder);
    // LogIn is tried only on an open database. Remember is false, so the walk leaves the user
    // remembered in the settings file untouched.
    const bool loggedIn = connected && FForm->LogIn(FSetup.UserName, false);
    QString connectedText = connected ? QStringLiteral("database open") : QStringLiteral("database not open");
    if (connected)
        connectedText += loggedIn ? QStringLiteral(", user ") + FForm->Database()->User()->login
                                  : QStringLiteral(", no user");
    Step(QStringLiteral("connect"), connectedText);

    // LoadModules returns at once when the catalog is already loaded.
    FForm->LoadModules();
    Step(QStringLiteral("services"), QStringLiteral("%1 service(s) listed").arg(FForm->ServiceList()->topLevelItemCount()));

    // On a name that is not listed, the failed step is still pictured and logged, and the
    // remaining steps are skipped with exit code 2.
    if (!FForm->SelectService(FSetup.ServiceName)) {
        Step(QStringLiteral("select"), QStringLiteral("service not found: ") + FSetup.ServiceName);
        return 2;
    }
    // Focus is set before each picture so the selection is drawn as the user would see it.
    FForm->ServiceList()->setFocus(Qt::OtherFocusReason);
    Step(QStringLiteral("select"), QStringLiteral("selected ") + FSetup.ServiceName);

    FForm->RightList()->setFocus(Qt::OtherFocusReason);
    Step(QStringLiteral("rights"), QStringLiteral("%1 right(s), access mode %2")
                                       .arg(FForm->RightList()->topLevelItemCount())
                                       .arg(FForm->CurrentAccessMode()));

    const int boxesBefore = TModalAnswering::Recorded().size();
    FForm->OpenCurrentService();
    // Counts only the boxes raised while opening, by comparing the recorded list's size before and
    // after.
    const int boxes = TModalAnswering::Recorded().size() - boxesBefore;
    Step(QStringLiteral("open"), QStringLiteral("%1 service window(s) open, %2 message box(es)")
                                     .arg(FForm->ServiceWindows().size())
                                     .arg(boxes));

    const QList<TCustomForm*> opened = FForm->ServiceWindows();
    // The main job is walked only when the first open window has the sessions grid that
    // WalkMainJob drives.
    if (!opened.isEmpty() && walkinput::Find(opened.first()->AsWidget(), QStringLiteral("dbgrdBQSession")))
        WalkMainJob(opened.first());

    // closed is false when a service window stayed visible after Close. The run still returns 0.
    const bool closed = FForm->CloseServiceWindows();
    Step(QStringLiteral("closed"), closed ? QStringLiteral("service windows closed")
                                          : QStringLiteral("a service window refused to close"));
    return 0;
}

namespace {

// What a grid shows: its rows and the current one (1-based).
QString GridState(QTableView* Grid)
{
    if (!Grid || !Grid->model())
        return QStringLiteral("no grid");
    // With no current row, currentIndex().row() is -1, so the text shows "row 0".
    return QStringLiteral("%1 row(s), row %2 current").arg(Grid->model()->rowCount()).arg(Grid->currentIndex().row() + 1);
}

QString CellText(QTableView* Grid, int Column)
{
    if (!Grid || !Grid->model() || !Grid->currentIndex().isValid())
        return QString();
    // Reads the display data of Column in the current row; empty when the grid, its model or a
    // current row is missing.
    return Grid->model()->index(Grid->currentIndex().row(), Column).data().toString();
}

} // namespace

void TConsoleWalk::WalkMainJob(TCustomForm* Service)
{
    using namespace walkinput;
    QWidget* window = Service->AsWidget();
    // FindGrid may give null here; GridState and CellText both handle that, so the log shows "no
    // grid" instead.
    QTableView* sessions = FindGrid(window, QStringLiteral("dbgrdBQSession"));
    QTableView* corrections = FindGrid(window, QStringLiteral("dbgrdBQCalcHistory"));
    auto boxesSince = [](int before) { return TModalAnswering::Recorded().size() - before; };
    // Counts the boxes before the click and lets events settle after it. It returns text such as
    // "clicked tbtnCheckAll, 1 box(es)".
    auto click = [&](const char* name) {
        const int before = TModalAnswering::Recorded().size();
        const bool done = Click(Find(window, QLatin1String(name)));
        Settle();
        return QStringLiteral("%1 %2, %3 box(es)")
            .arg(done ? QStringLiteral("clicked") : QStringLiteral("could not click"), QLatin1String(name))
            .arg(boxesSince(before));
    };

    QString did = click("tbtnCalcValue");
    Step(QStringLiteral("calculate"), did + QStringLiteral("; session ") + CellText(sessions, 0) + QStringLiteral(" current, ")
                                          + QStringLiteral("corrections: ") + GridState(corrections));

    // Up and then Down moves to the previous session and back, so each move is pictured with the
    // corrections it shows.
    Key(sessions, Qt::Key_Up);
    Settle();
    Step(QStringLiteral("previous-session"), QStringLiteral("up in the sessions: session ") + CellText(sessions, 0)
                                                 + QStringLiteral(", corrections: ") + GridState(corrections));
    Key(sessions, Qt::Key_Down);
    Settle();
    Step(QStringLiteral("next-session"), QStringLiteral("down in the sessions: session ") + CellText(sessions, 0));

    // Picks item 2 of the session filter, which the log records as "all".
    Choose(FindCombo(window, QStringLiteral("cbBQSessionFilter")), 2);
    Settle();
    // The filter starts again at the first session: back to the newest.
    Key(sessions, Qt::Key_End, QString(), Qt::ControlModifier);
    Settle();
    Step(QStringLiteral("all-sessions"), QStringLiteral("session filter on all, Ctrl+End: ") + GridState(sessions)
                                             + QStringLiteral(", session ") + CellText(sessions, 0));
    Choose(FindCombo(window, QStringLiteral("cbBQHistoryFilter")), 2);
    Settle();
    Step(QStringLiteral("all-corrections"), QStringLiteral("correction filter on all: ") + GridState(corrections));

    // A click on the first row's first cell marks it. Down and then Space marks the second; the
    // key carries the text " " so it also arrives as typed input.
    ClickCell(corrections, 0, 0);
    Settle();
    Key(corrections, Qt::Key_Down);
    Key(corrections, Qt::Key_Space, QStringLiteral(" "));
    Settle();
    Step(QStringLiteral("mark-click-space"), QStringLiteral("first correction marked by a click, second by the space key"));

    did = click("tbtnCheckAll");
    Step(QStringLiteral("check-all"), did);

    did = click("tbtnCancelCalcHistory");
    Step(QStringLiteral("cancel-corrections"), did + QStringLiteral("; corrections: ") + GridState(corrections));

    did = click("tbtnCancelSession");
    // Column 3 of the current session is read after the cancel, to log what the grid now shows for
    // it.
    Step(QStringLiteral("cancel-session"), did + QStringLiteral("; session ") + CellText(sessions, 0) + QStringLiteral(" cancelled ")
                                               + CellText(sessions, 3));

    // The settings dialog is modal: it is worked while it is shown.
    QString stored;
    // The handler is installed before the click, because the dialog's ShowModal calls it while the
    // dialog is open. The click lambda only returns once the handler has pressed OK.
    TModalAnswering::SetDialogHandler([&](TCustomForm* dialog) -> int {
        QWidget* w = dialog->AsWidget();
        Picture(w, QStringLiteral("settings"), QStringLiteral("settings dialog shown"));
        ClickCell(FindGrid(w, QStringLiteral("dbgrdEmitents")), 0, 0);
        QWidget* months = Find(w, QStringLiteral("edCalcMonthCount"));
        Type(months, QStringLiteral("6"));
        // Tab moves the focus out of the field so the typed value is taken before OK is pressed.
        Key(months, Qt::Key_Tab);
        Settle();
        Picture(w, QStringLiteral("settings-changed"), QStringLiteral("first acquirer toggled, months set to 6"));
        Click(Find(w, QStringLiteral("OkBtn")));
        return 0;
    });
    did = click("bbtnSettings");
    // Replaces the first handler for the second opening, which only reads what was stored and
    // cancels.
    TModalAnswering::SetDialogHandler([&](TCustomForm* dialog) -> int {
        QWidget* w = dialog->AsWidget();
        QTableView* acquirers = FindGrid(w, QStringLiteral("dbgrdEmitents"));
        Settle();
        Picture(w, QStringLiteral("settings-reopened"),
                QStringLiteral("stored: months ") + Find(w, QStringLiteral("edCalcMonthCount"))->property("Text").toString()
                    + QStringLiteral(", first acquirer ")
                    + (acquirers ? acquirers->model()->index(0, 1).data().toString() : QString()));
        Click(Find(w, QStringLiteral("CancelBtn")));
        return 0;
    });
    did += QStringLiteral("; ") + click("bbtnSettings");
    // Cleared because both handlers capture this frame's locals by reference, and those locals end
    // when the method returns.
    TModalAnswering::SetDialogHandler({});
    Step(QStringLiteral("settings-done"), did);
}
