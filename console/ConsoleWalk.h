#pragma once
// An unattended walk of the console's main job, for looking at the console
// without a user: start, connect, list the services, select one, show its
// rights, open it, and work the corrections service's window as a user
// would (calculate, move between sessions, filter both lists, mark
// corrections by click, space and "Выделить все", cancel them, cancel the
// newest session, change the settings and reopen them to see them stored),
// then close it. It logs in as the demo administrator (or the user
// given), without the login dialog and without remembering the user. No message box waits (the answering service is on
// and logs every box to <folder>/boxes.log); after each step the main window
// is grabbed into a numbered PNG file in the folder (with the whole screen
// when there is a real display, the service windows open, and a picture of
// each message box the step raised), and <folder>/walk.log tells what each
// step did.
#include <QString>
#include <QStringList>

#include "database/ZelDatabase.h"

class QWidget;
class TConsoleMainForm;
class TCustomForm;

struct TWalkSetup {
    QString Folder;         // where the pictures and logs go
    QString DatabaseFolder;
    bool CreateDatabaseFolder = true;
    // Who works: the demo administrator unless another user is named.
    QString UserName = zel::database::DemoAdministratorLogin();
    QString ServiceName = QStringLiteral("Вельта (КРЖ)");
};

class TConsoleWalk {
public:
    TConsoleWalk(TConsoleMainForm* Form, TWalkSetup Setup);

    // Runs every step. 0 when the walk went through (the service opening may
    // still have been refused: see the logs); 1 when the folder cannot be
    // written; 2 when the service was not there to select.
    int Run();

    QStringList Pictures() const { return FPictures; }

private:
    void Step(const QString& Name, const QString& WhatHappened);
    // A step whose picture is one window (a modal dialog while it is shown).
    void Picture(QWidget* Window, const QString& Name, const QString& WhatHappened);
    // The corrections service's window, driven by the names of its parts.
    void WalkMainJob(TCustomForm* Service);
    QString Next();
    void Settle();
    bool Log(const QString& Line);

    TConsoleMainForm* FForm;
    TWalkSetup FSetup;
    int FStep = 0;
    int FBoxesSeen = 0;
    QStringList FPictures;
};
