#pragma once
// What the tests of the correction windows share: a host folder holding the
// resource library (the module's start-up loads it from there), a demo
// database made by the test (a folder of its own, or a database of its own
// on the throw-away PostgreSQL server when ZEL_TEST_BACKEND is
// "postgresql"), consoles that open their own session on it as a user, the
// handshake answered by a console stand-in, and helpers that let the
// windows' idle work and actions run.
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "FakeConsole.h"
#include "tests/database/DemoDatabaseSupport.h"
#include "console/ConsoleDatabase.h"
#include "FormReposit/uComBaseForm.h"
#include "module/uBQMain.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/wwgrids/wwDBGrid.h"
#include "phrasebank/PhraseBank.h"
#include "module/uBQServiceForm.h"
#include "module/uConsoleHandshake.h"
#include "module/uModuleStartup.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Dialogs.h"
#include "platform/windows/Modules.h"

namespace bqtest {

using TDemoDatabase = dbtest::DemoDatabase;

inline const QString VeltaGUID = QStringLiteral("7396C9FB-9D5C-4F9A-91AB-F6261E0898D5");

// The folder of the host executable with ZELRes.dll and GridDesk.dll in it, and the module's
// start-up run once for the process.
class THostFolder {
public:
    bool Prepare()
    {
        if (!FDir.isValid())
            return false;
        const QString bin = qEnvironmentVariable("ZEL_BIN_DIR");
        for (const QString& library : {QStringLiteral("ZELRes.dll"), QStringLiteral("GridDesk.dll")})
            if (!QFile::copy(QDir(bin).filePath(library), QDir(FDir.path()).filePath(library)))
                return false;
        SetHostExecutableFolder(FDir.path());
        ModuleStartup();
        return ZELResHandle() != 0;
    }
    ~THostFolder() { ModuleShutdown(); }

private:
    QTemporaryDir FDir;
};

// One console: its own session on the database folder, working as a user.
class TConsole {
public:
    bool Open(const QString& Folder, const QString& User = zel::database::DemoAdministratorLogin())
    {
        return FDatabase.Open(Folder, true) && FDatabase.SetUser(User);
    }
    TOraSession* Session() const { return FDatabase.Session(); }
    TConsoleDatabase& Database() { return FDatabase; }

private:
    TConsoleDatabase FDatabase;
};

// The console stand-in that answers the handshake with the session of the
// console about to open a window.
class THandshake {
public:
    void Use(TConsole& Console)
    {
        ResetConsoleCache();
        FFake.Session = TConsoleSession {FSchema.constData(), Console.Session()};
    }

private:
    QByteArray FSchema = QByteArrayLiteral("krz_for53xx");
    TFakeConsole FFake;
};

// Lets deferred work (idle action updates, queued closes, deferred frees) run.
inline void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Opens the service's main window as InitServiceForm does and shows it;
// null when the window closed itself on the way.
inline TfmBQMain* OpenMain(THandshake& Handshake, TConsole& Console, const QString& Mode = QStringLiteral("11111"))
{
    Handshake.Use(Console);
    auto* form = dynamic_cast<TfmBQMain*>(CreateServiceMainForm(Mode, nullptr, VeltaGUID, QStringLiteral("BQ_ICO")));
    if (!form)
        return nullptr;
    QPointer<QWidget> window(form->AsWidget());
    form->Show();
    Settle();
    if (!window)
        return nullptr;
    form->ActionList1->UpdateActions();
    return form;
}

// Clicks a tool button of an action after the actions were updated, as a
// user sees them; false when the button is disabled.
inline bool ClickAction(TfmBQMain* Form, QWidget* Button)
{
    Form->ActionList1->UpdateActions();
    if (!Button->isEnabled())
        return false;
    QTest::mouseClick(Button, Qt::LeftButton);
    Settle();
    Form->ActionList1->UpdateActions();
    return true;
}

// Chooses an item of a drop-down list with the keyboard, as a user does.
inline void Choose(QComboBox* Combo, int Index)
{
    Combo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Combo, Qt::Key_Home);
    for (int i = 0; i < Index; ++i)
        QTest::keyClick(Combo, Qt::Key_Down);
    Settle();
}

// The Russian texts left in a window: captions and hints of its components,
// list items and the titles of its richer grids (the window's own caption,
// the service's name, is not among them).
inline QStringList RussianTexts(TCustomForm* Form)
{
    QStringList found;
    auto check = [&found](const QString& where, const QString& text) {
        if (HasHighChar(text) && text != QStringLiteral("№"))
            found << where + QStringLiteral(": ") + text;
    };
    for (int i = 0; i < Form->ComponentCount(); ++i) {
        TComponent* component = Form->Components(i);
        for (const char* property : {"Caption", "Hint"})
            if (component->HasProperty(property))
                check(component->Name() + QLatin1Char('.') + QLatin1String(property),
                      component->GetPropValue(property).toString());
        if (auto* combo = dynamic_cast<TComboBox*>(component))
            for (int item = 0; item < combo->Items()->Count(); ++item)
                check(combo->Name(), combo->Items()->Strings(item));
        if (auto* grid = dynamic_cast<TwwDBGrid*>(component))
            for (int column = 0; column < grid->FieldCount(); ++column) {
                check(grid->Name(), grid->Columns(column)->DisplayLabel());
                check(grid->Name(), grid->Columns(column)->GroupName());
            }
    }
    return found;
}

// Switches the user's language for the windows made while it lives.
class TLanguage {
public:
    explicit TLanguage(const char* Name) { FOk = InitComLanguages(LanguageIdFromName(QLatin1String(Name))); }
    ~TLanguage() { InitComLanguages(LanguageIdFromName(QStringLiteral("ru"))); }
    bool Ok() const { return FOk; }

private:
    bool FOk = false;
};

// The boxes shown since the last call.
class TBoxes {
public:
    TBoxes() { FSeen = int(TModalAnswering::Recorded().size()); }
    QList<TRecordedBox> New()
    {
        const QList<TRecordedBox>& all = TModalAnswering::Recorded();
        QList<TRecordedBox> result = all.mid(FSeen);
        FSeen = int(all.size());
        return result;
    }

private:
    int FSeen = 0;
};

} // namespace bqtest
