// ZelConsole: the host application of the service modules.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "console/ConsoleDatabase.h"
#include "console/ConsoleOptions.h"
#include "console/ConsoleSettings.h"
#include "console/ConsoleVersion.h"
#include "console/ConsoleWalk.h"
#include "console/MainWindow.h"
#include "console/ModuleCatalog.h"
#include "console/ServiceListing.h"
#include "console/ConsoleTexts.h"
#include "phrasebank/PhraseBank.h"
#include "platform/vcl/Dialogs.h"
#include "platform/windows/Modules.h"

namespace {

void Print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// The user's language comes first: module texts and the console's own are
// translated from the start. The command line wins over the setting.
void ChooseLanguage(const QStringList& arguments, const TConsoleSettings& settings)
{
    QString language = LanguageArgument(arguments);
    if (language.isEmpty() || LanguageIdFromName(language) < 0) {
        // A bad --lang is reported with the other command-line faults.
        const QString stored = settings.Language();
        if (!stored.isEmpty() && LanguageIdFromName(stored) < 0)
            Print(stderr, TrFormat("Неизвестный язык \"%s\" в файле %s: выбран русский", stored, settings.FileName()) + QLatin1Char('\n'));
        language = LanguageIdFromName(stored) >= 0 ? stored : QStringLiteral("ru");
    }
    if (!InitComLanguages(LanguageIdFromName(language)))
        Print(stderr, QStringLiteral("PhraseBank: the language \"%1\" cannot be set up\n").arg(language));
}

// --list: the services of the modules on standard output.
int ListServices(const QString& moduleFolder)
{
    // Nothing may wait for a user here: a box a module shows is recorded
    // and reported below.
    TModalAnswering::Enable(true);
    TModuleCatalog catalog(moduleFolder);
    for (const QString& error : catalog.Load())
        Print(stderr, error + QLatin1Char('\n'));
    Print(stdout, ServiceListingText(catalog));
    for (const TRecordedBox& box : TModalAnswering::Recorded())
        Print(stderr, QStringLiteral("[%1] %2\n").arg(box.caption, box.text));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ZEL"));
    QCoreApplication::setApplicationName(QStringLiteral("ZelConsole"));
    QCoreApplication::setApplicationVersion(ConsoleVersion());
    // The console ends when its main window closes, not with the last service window.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString hostFolder = HostExecutableFolder();
    const TConsoleSettings settings(TConsoleSettings::IniFileIn(hostFolder));
    ChooseLanguage(app.arguments(), settings);

    const TConsoleOptions options = ParseConsoleOptions(app.arguments());
    if (!options.Ok) {
        Print(stderr, options.ErrorText + QLatin1Char('\n')
                + TrFormat("Справка: %s --help", "ZelConsole") + QLatin1Char('\n'));
        return 2;
    }
    if (!options.HelpText.isEmpty()) {
        Print(stdout, options.HelpText);
        return 0;
    }
    // Settings the console cannot read are told, never passed over quietly.
    const QString settingsWarning = settings.ReadWarning();
    if (!settingsWarning.isEmpty() && (options.List || !options.WalkFolder.isEmpty()))
        Print(stderr, settingsWarning + QLatin1Char('\n'));
    if (options.List)
        return ListServices(hostFolder);

    // The database folder: the command line, the setting, or the user's own
    // demo folder, which is made on first start.
    QString databaseFolder = options.DatabaseFolder;
    if (databaseFolder.isEmpty())
        databaseFolder = settings.DatabaseFolder();
    const bool createDatabaseFolder = databaseFolder.isEmpty();
    if (databaseFolder.isEmpty())
        databaseFolder = TConsoleDatabase::DefaultFolder();

    auto* form = Construct<TConsoleMainForm>(hostFolder, settings.FileName());
    int result = 0;
    if (!options.WalkFolder.isEmpty()) {
        TWalkSetup setup;
        setup.Folder = options.WalkFolder;
        setup.DatabaseFolder = databaseFolder;
        setup.CreateDatabaseFolder = createDatabaseFolder;
        if (!options.UserName.isEmpty())
            setup.UserName = options.UserName;
        result = TConsoleWalk(form, setup).Run();
        if (result == 1)
            Print(stderr, TrFormat("Папка %s недоступна для записи", options.WalkFolder) + QLatin1Char('\n'));
    } else {
        form->Show();
        // Connect, log in and load once the window is on screen, so that
        // faults are shown over it. Nobody logged in: the console ends.
        QTimer::singleShot(0, form->AsWidget(), [=] {
            if (!settingsWarning.isEmpty())
                MessageBox(form->Handle(), settingsWarning, Tr("Предупреждение"), MB_OK | MB_ICONWARNING);
            if (form->ConnectDatabase(databaseFolder, createDatabaseFolder) && !form->LogIn(options.UserName)) {
                form->Close();
                return;
            }
            form->LoadModules();
        });
        result = QApplication::exec();
    }
    form->Free();
    DoneComLanguages();
    return result;
}
