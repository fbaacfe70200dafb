#pragma once
// The console's main window: the services of the loaded modules, the access
// rights of the selected service with a check box each, and the command that
// opens the service's window.
//
// It is the application's main form and main window: modules send their
// handshake query to its handle, and TConsoleHandshake answers it there.
//
// Keyboard: Tab moves services -> rights -> Open -> Exit; Enter in the lists
// opens the selected service; Space toggles the current right; Alt with the
// underlined letter reaches each part.
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "platform/vcl/Forms.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAccessRights;
class TConsoleDatabase;
class TConsoleHandshake;
class TConsoleHost;
class TModuleCatalog;

class TConsoleMainForm : public TForm {
    Q_OBJECT
public:
    // ModuleFolder: where the modules are looked for; IniFileName: the
    // console's INI file (access rights, the last user).
    TConsoleMainForm(const QString& ModuleFolder, const QString& IniFileName);
    ~TConsoleMainForm() override;

    // Start-up, in this order. Each step reports its own faults in a message
    // box and leaves the console usable.
    // Opens the database session; false when it could not be opened (the
    // services are still listed, but none can be opened). A database open
    // for reading only is told in a warning and marked in the database
    // label while it lasts.
    bool ConnectDatabase(const QString& Folder, bool CreateFolder);
    // Who works, once the database is open: the user named (a login or full
    // name; an unknown one is reported), else the one chosen in the login
    // dialog, which offers the user who logged in last. Remember: keep the
    // login in the INI file for the next start. False when nobody logged in
    // (the dialog was cancelled, or the database is not open).
    bool LogIn(const QString& UserName, bool Remember = true);
    // Loads the modules (once) and lists their services.
    void LoadModules();

    // The service on the current row, or -1.
    int CurrentService() const;
    // Makes the service with that name current; false when there is none.
    bool SelectService(const QString& Name);
    // The access-mode text of the current service as the check boxes stand.
    QString CurrentAccessMode() const;

    // The Open command: opens the current service's window, or brings it to
    // the front when it is already open.
    void OpenCurrentService();

    // Closes every open service window; false when one of them refused.
    bool CloseServiceWindows();
    // The console's grid commands: carried out by the service window the user
    // worked in last (the active one, else the one opened last) through its
    // IConsoleServiceForm. False when no open window offers that interface.
    enum TGridCommand { gcFind, gcSort, gcFilter };
    bool RunGridCommand(TGridCommand Command);
    // The service windows that are open now.
    QList<TCustomForm*> ServiceWindows() const;

    QString StatusText() const;
    QString DatabaseText() const;
    QString IniFileName() const { return FIniFileName; }

    TModuleCatalog* Catalog() const { return FCatalog.get(); }
    TConsoleDatabase* Database() const { return FDatabase.get(); }
    TConsoleHandshake* Handshake() const { return FHandshake.get(); }
    TConsoleHost* Host() const { return FHost.get(); }

    QTreeWidget* ServiceList() const { return FServiceList; }
    QTreeWidget* RightList() const { return FRightList; }
    QPushButton* OpenButton() const { return FOpenButton; }
    QPushButton* ExitButton() const { return FExitButton; }
    QPushButton* FindButton() const { return FFindButton; }
    QPushButton* SortButton() const { return FSortButton; }
    QPushButton* FilterButton() const { return FFilterButton; }

protected:
    void DoClose(TCloseAction& Action) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct TServiceWindow {
        QString GUID;
        QString Name;
        QPointer<QWidget> Widget; // cleared when the module's window is gone
        TCustomForm* Form = nullptr;
    };

    void BuildControls();
    void FillServices();
    void FillRights();
    void UpdateAccessModeText();
    void RightChanged(QTreeWidgetItem* Item, int Column);
    void ServiceNotified(const QString& ServiceGUID, int State);
    void SetStatus(const QString& Text);
    void ShowError(const QString& Text);
    bool AskUser();
    std::optional<QString> AskPassword(const QString& Role);
    void ShowDatabase();
    // A database open for reading only: the words of the warning and of the
    // database label's hint, and the warning itself after a connect.
    QString ReadOnlyText() const;
    void WarnIfReadOnly();
    int WindowOf(const QString& ServiceGUID) const;
    void FreeServiceWindows();

    QString FIniFileName;
    std::unique_ptr<TConsoleDatabase> FDatabase;
    std::unique_ptr<TModuleCatalog> FCatalog;
    std::unique_ptr<TAccessRights> FRights;
    std::unique_ptr<TConsoleHost> FHost;
    std::unique_ptr<TConsoleHandshake> FHandshake;
    QList<TServiceWindow> FWindows;
    bool FFillingRights = false;

    QLabel* FDatabaseLabel = nullptr;
    QTreeWidget* FServiceList = nullptr;
    QTreeWidget* FRightList = nullptr;
    QLabel* FAccessModeLabel = nullptr;
    QPushButton* FOpenButton = nullptr;
    QPushButton* FExitButton = nullptr;
    QPushButton* FFindButton = nullptr;
    QPushButton* FSortButton = nullptr;
    QPushButton* FFilterButton = nullptr;
    QLabel* FStatusLabel = nullptr;
};
