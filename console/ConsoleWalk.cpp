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
#include <QTreeWidget>

#include "console/ConsoleDatabase.h"
#include "console/MainWindow.h"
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
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QApplication::sendPostedEvents();
    }
}

bool TConsoleWalk::Log(const QString& Line)
{
    QFile file(QDir(FSetup.Folder).filePath(QStringLiteral("walk.log")));
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << Line << '\n';
    return true;
}

void TConsoleWalk::Step(const QString& Name, const QString& WhatHappened)
{
    Settle();
    ++FStep;
    const QString stem = QStringLiteral("%1-%2").arg(FStep, 2, 10, QLatin1Char('0')).arg(Name);
    const QDir folder(FSetup.Folder);
    const QString window = folder.filePath(stem + QStringLiteral(".png"));
    if (FForm->grab().save(window))
        FPictures << window;
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QString whole = folder.filePath(stem + QStringLiteral("-screen.png"));
            if (screen->grabWindow(0).save(whole))
                FPictures << whole;
        }
    }
    // Service windows the step opened are grabbed as well.
    int n = 0;
    for (TCustomForm* service : FForm->ServiceWindows()) {
        const QString file = folder.filePath(stem + QStringLiteral("-service%1.png").arg(++n));
        if (service->AsWidget()->isVisible() && service->AsWidget()->grab().save(file))
            FPictures << file;
    }
    // The boxes the step raised were answered unseen: draw each as the user
    // would have seen it.
    const QList<TRecordedBox>& boxes = TModalAnswering::Recorded();
    for (int i = FBoxesSeen; i < boxes.size(); ++i) {
        const TRecordedBox& box = boxes.at(i);
        QMessageBox picture(FForm->AsWidget());
        picture.setWindowTitle(box.caption);
        picture.setText(box.text);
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
        picture.show();
        QApplication::processEvents();
        const QString file = folder.filePath(stem + QStringLiteral("-box%1.png").arg(i - FBoxesSeen + 1));
        if (picture.grab().save(file))
            FPictures << file;
        picture.hide();
    }
    FBoxesSeen = boxes.size();
    Log(QStringLiteral("%1\t%2\t%3").arg(stem, WhatHappened, FForm->StatusText()));
}

int TConsoleWalk::Run()
{
    if (!QDir().mkpath(FSetup.Folder) || !Log(QStringLiteral("# ZelConsole walk")))
        return 1;
    qputenv("ZEL_AUTO_ANSWER_LOG", QDir(FSetup.Folder).filePath(QStringLiteral("boxes.log")).toLocal8Bit());
    TModalAnswering::Enable(true);

    FForm->Show();
    FForm->AsWidget()->activateWindow();
    Step(QStringLiteral("start"), QStringLiteral("main window shown"));

    const bool connected = FForm->ConnectDatabase(FSetup.DatabaseFolder, FSetup.CreateDatabaseFolder);
    const bool loggedIn = connected && FForm->LogIn(FSetup.UserName, false);
    QString connectedText = connected ? QStringLiteral("database open") : QStringLiteral("database not open");
    if (connected)
        connectedText += loggedIn ? QStringLiteral(", user ") + FForm->Database()->User()->login
                                  : QStringLiteral(", no user");
    Step(QStringLiteral("connect"), connectedText);

    FForm->LoadModules();
    Step(QStringLiteral("services"), QStringLiteral("%1 service(s) listed").arg(FForm->ServiceList()->topLevelItemCount()));

    if (!FForm->SelectService(FSetup.ServiceName)) {
        Step(QStringLiteral("select"), QStringLiteral("service not found: ") + FSetup.ServiceName);
        return 2;
    }
    FForm->ServiceList()->setFocus(Qt::OtherFocusReason);
    Step(QStringLiteral("select"), QStringLiteral("selected ") + FSetup.ServiceName);

    FForm->RightList()->setFocus(Qt::OtherFocusReason);
    Step(QStringLiteral("rights"), QStringLiteral("%1 right(s), access mode %2")
                                       .arg(FForm->RightList()->topLevelItemCount())
                                       .arg(FForm->CurrentAccessMode()));

    const int boxesBefore = TModalAnswering::Recorded().size();
    FForm->OpenCurrentService();
    const int boxes = TModalAnswering::Recorded().size() - boxesBefore;
    Step(QStringLiteral("open"), QStringLiteral("%1 service window(s) open, %2 message box(es)")
                                     .arg(FForm->ServiceWindows().size())
                                     .arg(boxes));

    const bool closed = FForm->CloseServiceWindows();
    Step(QStringLiteral("closed"), closed ? QStringLiteral("service windows closed")
                                          : QStringLiteral("a service window refused to close"));
    return 0;
}
