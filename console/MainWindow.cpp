/*
 * Builds the console's main window and ties together the database, module catalog, access rights,
 * host and handshake objects it owns. The usual order is ConnectDatabase, LogIn and LoadModules,
 * then selecting a service and OpenCurrentService. The service list drives FillRights, whose
 * checkboxes write through TAccessRights, and opening passes the current access mode and FHost to
 * the module. Open service windows are tracked in FWindows with a QPointer, so a destroyed window
 * drops out of ServiceWindows, and a host notification with state 1 removes its entry. Closing the
 * console closes every service window first and keeps the console running when one refuses.
 */
#include "console/MainWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

#include "console/AccessRights.h"
#include "console/ConsoleDatabase.h"
#include "console/ConsoleHandshake.h"
#include "console/ConsoleHost.h"
#include "console/ConsoleSettings.h"
#include "console/LoginForm.h"
#include "console/PasswordForm.h"
#include "platform/data/OraSession.h"
#include "console/ConsoleVersion.h"
#include "console/ModuleCatalog.h"
#include "console/ConsoleTexts.h"
#include "module/uServiceTypes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Dialogs.h"
#include "platform/windows/Resources.h"

namespace {

// The two roles are the same value but are used on different trees: a service item holds its index
// into FCatalog->Services(), a right item holds the right's ID.
constexpr int ServiceIndexRole = Qt::UserRole;
constexpr int RightIdRole = Qt::UserRole;

} // namespace

TConsoleMainForm::TConsoleMainForm(const QString& ModuleFolder, const QString& IniFileName)
    : TForm(nullptr)
    , FIniFileName(IniFileName)
    , FDatabase(std::make_unique<TConsoleDatabase>())
    , FCatalog(std::make_unique<TModuleCatalog>(ModuleFolder))
    , FRights(std::make_unique<TAccessRights>(IniFileName))
    , FHost(std::make_unique<TConsoleHost>())
{
    SetName(QStringLiteral("ConsoleMainForm"));
    SetCaption(Tr("Консоль сервисов") + QLatin1Char(' ') + ConsoleVersion());
    SetIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    resize(760, 460);
    BuildControls();

    // Opening the database may need a password; the callback shows the password dialog, and
    // cancelling gives nullopt.
    FDatabase->PasswordPrompt = [this](const QString& role) { return AskPassword(role); };
    FHost->SetHandler([this](const QString& guid, int state) { ServiceNotified(guid, state); });
    FHandshake = std::make_unique<TConsoleHandshake>(this);
    // Until a database is connected the handshake has only the schema name and no session;
    // ConnectDatabase supplies the session.
    FHandshake->SetSession(TConsoleDatabase::SchemaName(), nullptr);
    FHandshake->OnQueryAnswered = [this](HWND, LRESULT answer) {
        SetStatus(answer == ConsoleAck ? Tr("Модуль получил данные консоли")
                                       : Tr("Модуль не принял данные консоли"));
    };

    // Makes this form the application's handle and main form. The destructor resets the handle
    // only if it still points here.
    Application()->SetHandle(Handle());
    Application()->SetMainForm(this);
    SetStatus(Tr("Готово"));
}

TConsoleMainForm::~TConsoleMainForm()
{
    // Service windows call back into the host while they go, and their code
    // lives in the modules: both must outlast them.
    FreeServiceWindows();
    // Reset only after the service windows are freed, since they may still use it while they go.
    FHandshake.reset();
    if (Application()->Handle() == Handle())
        Application()->SetHandle(0);
}

void TConsoleMainForm::BuildControls()
{
    auto* root = new QVBoxLayout(this);

    FDatabaseLabel = new QLabel(this);
    FDatabaseLabel->setObjectName(QStringLiteral("DatabaseLabel"));
    FDatabaseLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FDatabaseLabel->setWordWrap(true);
    FDatabaseLabel->setText(Tr("База данных не подключена"));
    root->addWidget(FDatabaseLabel);

    auto* panes = new QHBoxLayout;
    root->addLayout(panes, 1);

    // Services.
    auto* left = new QVBoxLayout;
    auto* servicesLabel = new QLabel(Tr("&Сервисы:"), this);
    left->addWidget(servicesLabel);
    FServiceList = new QTreeWidget(this);
    FServiceList->setObjectName(QStringLiteral("ServiceList"));
    FServiceList->setHeaderLabels({ Tr("Сервис"), Tr("Модуль") });
    FServiceList->setRootIsDecorated(false);
    FServiceList->setUniformRowHeights(true);
    FServiceList->setIconSize(QSize(32, 32));
    FServiceList->setSelectionMode(QAbstractItemView::SingleSelection);
    FServiceList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    FServiceList->header()->setStretchLastSection(false);
    FServiceList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // The filter lets Enter in either list open the selected service (see eventFilter).
    FServiceList->installEventFilter(this);
    servicesLabel->setBuddy(FServiceList);
    left->addWidget(FServiceList, 1);
    panes->addLayout(left, 1);

    // Rights of the selected service.
    auto* right = new QVBoxLayout;
    auto* rightsLabel = new QLabel(Tr("&Права доступа:"), this);
    right->addWidget(rightsLabel);
    FRightList = new QTreeWidget(this);
    FRightList->setObjectName(QStringLiteral("RightList"));
    FRightList->setHeaderLabels({ Tr("Право доступа"), Tr("Код") });
    FRightList->setRootIsDecorated(false);
    FRightList->setUniformRowHeights(true);
    FRightList->setSelectionMode(QAbstractItemView::SingleSelection);
    FRightList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    FRightList->header()->setStretchLastSection(false);
    FRightList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    FRightList->installEventFilter(this);
    rightsLabel->setBuddy(FRightList);
    right->addWidget(FRightList, 1);
    FAccessModeLabel = new QLabel(this);
    FAccessModeLabel->setObjectName(QStringLiteral("AccessModeLabel"));
    FAccessModeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    right->addWidget(FAccessModeLabel);
    panes->addLayout(right, 1);

    // Commands.
    auto* buttons = new QHBoxLayout;
    // The grid commands of the open service window.
    FFindButton = new QPushButton(Tr("&Найти"), this);
    FFindButton->setObjectName(QStringLiteral("FindButton"));
    FSortButton = new QPushButton(Tr("Сор&тировать"), this);
    FSortButton->setObjectName(QStringLiteral("SortButton"));
    FFilterButton = new QPushButton(Tr("Фи&льтр"), this);
    FFilterButton->setObjectName(QStringLiteral("FilterButton"));
    for (QPushButton* button : {FFindButton, FSortButton, FFilterButton}) {
        button->setToolTip(Tr("Команда для таблицы открытого окна сервиса"));
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    FOpenButton = new QPushButton(Tr("&Открыть"), this);
    FOpenButton->setObjectName(QStringLiteral("OpenButton"));
    // With autoDefault, Enter on a focused button presses that button.
    FOpenButton->setAutoDefault(true);
    FOpenButton->setToolTip(Tr("Открыть окно выбранного сервиса (Enter)"));
    FExitButton = new QPushButton(Tr("&Выход"), this);
    FExitButton->setObjectName(QStringLiteral("ExitButton"));
    FExitButton->setAutoDefault(true);
    buttons->addWidget(FOpenButton);
    buttons->addWidget(FExitButton);
    root->addLayout(buttons);

    FStatusLabel = new QLabel(this);
    FStatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    FStatusLabel->setFrameShape(QFrame::StyledPanel);
    FStatusLabel->setFrameShadow(QFrame::Sunken);
    root->addWidget(FStatusLabel);

    setTabOrder(FServiceList, FRightList);
    setTabOrder(FRightList, FOpenButton);
    setTabOrder(FOpenButton, FExitButton);
    setTabOrder(FExitButton, FFindButton);
    setTabOrder(FFindButton, FSortButton);
    setTabOrder(FSortButton, FFilterButton);

    // currentItemChanged also fires from clear and setCurrentItem in FillServices, so the rights
    // always follow the current service.
    connect(FServiceList, &QTreeWidget::currentItemChanged, this, [this] { FillRights(); });
    connect(FServiceList, &QTreeWidget::itemDoubleClicked, this, [this] { OpenCurrentService(); });
    // itemChanged also fires while FillRights sets check states; RightChanged ignores those
    // through FFillingRights.
    connect(FRightList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        RightChanged(item, column);
    });
    connect(FOpenButton, &QPushButton::clicked, this, [this] { OpenCurrentService(); });
    connect(FExitButton, &QPushButton::clicked, this, [this] { Close(); });
    connect(FFindButton, &QPushButton::clicked, this, [this] { RunGridCommand(gcFind); });
    connect(FSortButton, &QPushButton::clicked, this, [this] { RunGridCommand(gcSort); });
    connect(FFilterButton, &QPushButton::clicked, this, [this] { RunGridCommand(gcFilter); });

    // With no services this shows "no service selected" and disables Open.
    FillRights();
}

bool TConsoleMainForm::ConnectDatabase(const QString& Folder, bool CreateFolder)
{
    SetStatus(Tr("Подключение к базе данных..."));
    const bool ok = FDatabase->Open(Folder, CreateFolder);
    // The handshake gets the database's session even when opening failed, so it never keeps an
    // earlier one.
    FHandshake->SetSession(TConsoleDatabase::SchemaName(), FDatabase->Session());
    if (ok) {
        ShowDatabase();
        // The status depends on the state: a newly created demo database first, then read-only,
        // then a plain connect.
        if (FDatabase->Created())
            SetStatus(Tr("Создана демонстрационная база данных"));
        else if (FDatabase->ReadOnly())
            SetStatus(Tr("База данных подключена только для чтения"));
        else
            SetStatus(Tr("База данных подключена"));
        WarnIfReadOnly();
    } else {
        // On failure the label turns red and shows the error, and its tooltip is cleared of any
        // earlier read-only text.
        FDatabaseLabel->setText(TrFormat("База данных не подключена: %s", FDatabase->ErrorText()));
        FDatabaseLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
        FDatabaseLabel->setToolTip(QString());
        SetStatus(Tr("База данных не подключена"));
        ShowError(FDatabase->ErrorText() + QLatin1Char('\n')
            + Tr("Сервисы будут показаны, но открыть их нельзя, пока база данных не подключена."));
    }
    return ok;
}

void TConsoleMainForm::ShowDatabase()
{
    QString text = TrFormat("База данных: %s (схема %s)", FDatabase->DisplayName(),
        TConsoleDatabase::SchemaName());
    // Kept in sight while it lasts: a box is read once, the label stays.
    const bool readOnly = FDatabase->ReadOnly();
    if (readOnly)
        text += QStringLiteral("; ") + Tr("только для чтения, изменения не сохраняются");
    if (FDatabase->User())
        text += QStringLiteral("; ") + TrFormat("пользователь: %s (%s)", FDatabase->User()->name,
            FDatabase->User()->login);
    FDatabaseLabel->setText(text);
    // The label is short; the tooltip carries the full read-only explanation.
    FDatabaseLabel->setToolTip(readOnly ? ReadOnlyText() : QString());
    FDatabaseLabel->setStyleSheet(readOnly ? QStringLiteral("color: #9a5b00; font-weight: bold;") : QString());
}

QString TConsoleMainForm::ReadOnlyText() const
{
    return TrFormat("Папка базы данных %s недоступна для записи: база данных открыта только для чтения.",
               FDatabase->DisplayName())
        + QLatin1Char('\n') + Tr("Изменения не могут быть сохранены.");
}

void TConsoleMainForm::WarnIfReadOnly()
{
    // Told at connect, before the user's first change fails.
    if (FDatabase->ReadOnly())
        MessageBox(Handle(), ReadOnlyText(), Tr("Предупреждение"), MB_OK | MB_ICONWARNING);
}

bool TConsoleMainForm::LogIn(const QString& UserName, bool Remember)
{
    // Without an open database there is no user to set and no dialog is shown.
    if (!FDatabase->IsOpen())
        return false;
    bool ok = false;
    // On a server the role the address connects as is the user, unless
    // another one is named.
    const QString name = UserName.trimmed().isEmpty() ? FDatabase->ConnectedRole() : UserName;
    if (!name.trimmed().isEmpty()) {
        ok = FDatabase->SetUser(name);
        // A name that does not resolve is reported, and the user still gets the dialog.
        if (!ok)
            ShowError(FDatabase->ErrorText());
    }
    if (!ok)
        ok = AskUser();
    if (!ok) {
        SetStatus(Tr("Пользователь не выбран"));
        return false;
    }
    ShowDatabase();
    SetStatus(TrFormat("Пользователь: %s", FDatabase->User()->name));
    // Failing to remember the user only changes the status; the login itself has succeeded.
    if (Remember && !TConsoleSettings(FIniFileName).SetUserName(FDatabase->User()->login))
        SetStatus(TrFormat("Имя пользователя не сохранено: файл %s недоступен для записи",
            QDir::toNativeSeparators(FIniFileName)));
    return true;
}

bool TConsoleMainForm::AskUser()
{
    const QList<zel::database::User> users = FDatabase->Users();
    // No users means no dialog; the database's error text, if any, is appended to explain why the
    // list is empty.
    if (users.isEmpty()) {
        ShowError(TrFormat("В базе данных %s нет пользователей", FDatabase->DisplayName())
            + (FDatabase->ErrorText().isEmpty() ? QString() : QLatin1Char('\n') + FDatabase->ErrorText()));
        return false;
    }
    // The login remembered in the settings is offered first. The dialog is freed whether it ends
    // with OK or not.
    auto* dialog = Construct<TConsoleLoginForm>(this, users, TConsoleSettings(FIniFileName).UserName());
    bool ok = false;
    if (dialog->ShowModal() == mrOk) {
        ok = FDatabase->SetUser(dialog->ChosenLogin());
        if (!ok)
            ShowError(FDatabase->ErrorText());
    }
    dialog->Free();
    return ok;
}

std::optional<QString> TConsoleMainForm::AskPassword(const QString& Role)
{
    auto* dialog = Construct<TConsolePasswordForm>(this, Role, FDatabase->DisplayName());
    std::optional<QString> password;
    // Cancelling leaves nullopt, which tells a cancel apart from an empty password.
    if (dialog->ShowModal() == mrOk)
        password = dialog->Password();
    dialog->Free();
    return password;
}

void TConsoleMainForm::LoadModules()
{
    // Modules are loaded only once; later calls, from the walk or the UI, return here.
    if (FCatalog->Loaded())
        return;
    SetStatus(Tr("Загрузка модулей..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Load reports its problems as a list of texts; they are shown together after the list is
    // filled.
    const QStringList errors = FCatalog->Load();
    QApplication::restoreOverrideCursor();
    FillServices();
    if (FCatalog->Services().isEmpty())
        SetStatus(TrFormat("Модули сервисов не найдены в папке %s", QDir::toNativeSeparators(FCatalog->Folder())));
    else
        SetStatus(TrFormat("Загружено сервисов: %d", FCatalog->Services().size()));
    if (!errors.isEmpty())
        ShowError(errors.join(QLatin1Char('\n')));
    FServiceList->setFocus(Qt::OtherFocusReason);
}

void TConsoleMainForm::FillServices()
{
    FServiceList->clear();
    const QIcon fallback = style()->standardIcon(QStyle::SP_FileIcon);
    const QList<TServiceEntry>& services = FCatalog->Services();
    for (int i = 0; i < services.size(); ++i) {
        const TServiceEntry& service = services.at(i);
        auto* item = new QTreeWidgetItem(FServiceList);
        item->setText(0, service.Name);
        // Only the module's file name is shown, not its folder.
        item->setText(1, QFileInfo(FCatalog->Modules().at(service.Module).FileName).fileName());
        const QIcon icon = IconFromHandle(service.Icon);
        // A service without a usable icon gets the standard file icon.
        item->setIcon(0, icon.isNull() ? fallback : icon);
        const QString hint = service.Hint.isEmpty() ? service.Name : service.Hint;
        item->setToolTip(0, hint);
        item->setToolTip(1, hint);
        item->setStatusTip(0, service.GUID);
        // Rows are never sorted, but the index is stored on each item so CurrentService reads it
        // from the item itself.
        item->setData(0, ServiceIndexRole, i);
    }
    // Making the first row current fires currentItemChanged and so FillRights. The call after it
    // covers an empty list, where no signal fires.
    if (FServiceList->topLevelItemCount() > 0)
        FServiceList->setCurrentItem(FServiceList->topLevelItem(0));
    FillRights();
}

int TConsoleMainForm::CurrentService() const
{
    const QTreeWidgetItem* item = FServiceList->currentItem();
    return item ? item->data(0, ServiceIndexRole).toInt() : -1;
}

bool TConsoleMainForm::SelectService(const QString& Name)
{
    for (int i = 0; i < FServiceList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = FServiceList->topLevelItem(i);
        // Exact, case-sensitive match on the shown name; the first match wins.
        if (item->text(0) == Name) {
            FServiceList->setCurrentItem(item);
            FServiceList->scrollToItem(item);
            return true;
        }
    }
    return false;
}

void TConsoleMainForm::FillRights()
{
    // Set for the whole fill, so the check states set below are not saved back as user changes.
    FFillingRights = true;
    FRightList->clear();
    const int index = CurrentService();
    if (index >= 0) {
        const TServiceEntry& service = FCatalog->Services().at(index);
        for (const TServiceRight& right : service.Rights) {
            auto* item = new QTreeWidgetItem(FRightList);
            item->setText(0, right.Name);
            item->setText(1, QString::number(right.ID));
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            item->setToolTip(0, right.Name);
            item->setData(0, RightIdRole, right.ID);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Each right's checkbox starts from the grant stored for the service's GUID and the
            // right's ID.
            item->setCheckState(0, FRights->IsGranted(service.GUID, right.ID) ? Qt::Checked : Qt::Unchecked);
        }
        if (FRightList->topLevelItemCount() > 0)
            FRightList->setCurrentItem(FRightList->topLevelItem(0));
    }
    FFillingRights = false;
    // Open is enabled only while a service is selected.
    FOpenButton->setEnabled(index >= 0);
    UpdateAccessModeText();
}

QString TConsoleMainForm::CurrentAccessMode() const
{
    const int index = CurrentService();
    if (index < 0)
        return QString();
    const TServiceEntry& service = FCatalog->Services().at(index);
    // The mode is derived from the stored grants for all of the service's right IDs.
    return FRights->AccessMode(service.GUID, service.RightIDs());
}

void TConsoleMainForm::UpdateAccessModeText()
{
    const int index = CurrentService();
    if (index < 0) {
        FAccessModeLabel->setText(Tr("Сервис не выбран"));
        return;
    }
    QString text = TrFormat("Режим доступа: %s", CurrentAccessMode());
    // Flags a service whose module gave no list of rights, so the mode shown is not based on any.
    if (!FCatalog->Services().at(index).HasAccessList)
        text += QStringLiteral(" (") + Tr("модуль не дал списка прав") + QLatin1Char(')');
    FAccessModeLabel->setText(text);
}

void TConsoleMainForm::RightChanged(QTreeWidgetItem* Item, int Column)
{
    // Ignores changes made while filling and edits outside the checkbox column.
    if (FFillingRights || Column != 0)
        return;
    const int index = CurrentService();
    if (index < 0)
        return;
    const TServiceEntry& service = FCatalog->Services().at(index);
    const bool granted = Item->checkState(0) == Qt::Checked;
    // Even when saving fails, the label and status follow the checkbox, and an error box shows why
    // the grant was not stored.
    const bool saved = FRights->SetGranted(service.GUID, Item->data(0, RightIdRole).toInt(), granted);
    UpdateAccessModeText();
    SetStatus(granted ? TrFormat("Право \"%s\" предоставлено", Item->text(0)) : TrFormat("Право \"%s\" отозвано", Item->text(0)));
    if (!saved)
        ShowError(FRights->ErrorText());
}

int TConsoleMainForm::WindowOf(const QString& ServiceGUID) const
{
    // GUIDs are compared ignoring case, and entries whose widget is gone are skipped.
    for (int i = 0; i < FWindows.size(); ++i)
        if (FWindows.at(i).Widget && FWindows.at(i).GUID.compare(ServiceGUID, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TConsoleMainForm::OpenCurrentService()
{
    const int index = CurrentService();
    if (index < 0) {
        QApplication::beep();
        SetStatus(Tr("Сервис не выбран"));
        return;
    }
    const TServiceEntry& service = FCatalog->Services().at(index);

    // A service already open is brought forward instead of opening a second window.
    const int open = WindowOf(service.GUID);
    if (open >= 0) {
        TCustomForm* form = FWindows.at(open).Form;
        form->Show();
        form->AsWidget()->activateWindow();
        SetStatus(TrFormat("Сервис \"%s\" уже открыт", service.Name));
        return;
    }
    if (!FDatabase->IsOpen()) {
        SetStatus(TrFormat("Сервис \"%s\" не открыт", service.Name));
        ShowError(TrFormat("Сервис \"%s\" нельзя открыть: база данных не подключена.", service.Name)
            + QLatin1Char('\n') + FDatabase->ErrorText());
        return;
    }

    // The server ended the connection or it broke: a service opened now
    // works on a new one.
    const bool lost = FDatabase->Session()->ConnectionLost();
    if (!FDatabase->Reconnect()) {
        SetStatus(TrFormat("Сервис \"%s\" не открыт", service.Name));
        ShowError(TrFormat("Сервис \"%s\" нельзя открыть: соединение с базой данных потеряно и не восстановлено.",
                      service.Name)
            + QLatin1Char('\n') + FDatabase->ErrorText());
        return;
    }
    if (lost) {
        ShowDatabase();
        SetStatus(Tr("Соединение с базой данных восстановлено"));
        WarnIfReadOnly();
    }

    const QString mode = CurrentAccessMode();
    SetStatus(TrFormat("Открытие сервиса \"%s\"...", service.Name));
    TCustomForm* form = nullptr;
    QString error;
    try {
        // The module may throw. EAbort cancels quietly, a std::exception's message is shown, and
        // anything else gets a generic error.
        form = FCatalog->InitServiceForm(index, mode, FHost.get());
        if (!form)
            error = TrFormat("Модуль не вернул окно сервиса \"%s\".", service.Name);
    } catch (const EAbort&) {
        SetStatus(TrFormat("Сервис \"%s\" не открыт", service.Name));
        return;
    } catch (const std::exception& e) {
        error = ExceptionMessage(e);
    } catch (...) {
        error = Tr("Неизвестная ошибка");
    }
    if (!form) {
        SetStatus(TrFormat("Сервис \"%s\" не открыт", service.Name));
        ShowError(error);
        return;
    }

    // Tracked before Show, so a window whose Show throws is still known and can be closed and
    // freed later.
    FWindows.append({ service.GUID, service.Name, QPointer<QWidget>(form->AsWidget()), form });
    try {
        form->Show();
        SetStatus(TrFormat("Открыт сервис \"%s\", режим доступа %s", service.Name, mode));
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
}

void TConsoleMainForm::ServiceNotified(const QString& ServiceGUID, int State)
{
    // The name falls back to the GUID when neither an open window nor the catalog knows it.
    QString name = ServiceGUID;
    const int open = WindowOf(ServiceGUID);
    if (open >= 0) {
        name = FWindows.at(open).Name;
        // State 1 is treated as "closed" and drops the window's entry; any other state is only
        // reported in the status.
        if (State == 1)
            FWindows.removeAt(open);
    } else if (const int index = FCatalog->IndexOfGUID(ServiceGUID); index >= 0) {
        name = FCatalog->Services().at(index).Name;
    }
    if (State == 1)
        SetStatus(TrFormat("Сервис \"%s\" закрыт", name));
    else
        SetStatus(TrFormat("Сервис \"%s\": уведомление %d", name, State));
}

bool TConsoleMainForm::RunGridCommand(TGridCommand Command)
{
    const QList<TCustomForm*> windows = ServiceWindows();
    TCustomForm* target = nullptr;
    // The last window that is the active one wins; with none active, the last one opened gets the
    // command.
    for (TCustomForm* form : windows)
        if (form->AsWidget()->isActiveWindow())
            target = form;
    if (!target && !windows.isEmpty())
        target = windows.last();
    IConsoleServiceForm* service = nullptr;
    // Only windows that implement IConsoleServiceForm take grid commands.
    if (!target || !Supports<IConsoleServiceForm>(target, service)) {
        SetStatus(Tr("Нет открытого окна сервиса"));
        return false;
    }
    try {
        switch (Command) {
        case gcFind: service->Find(); break;
        case gcSort: service->Sort(); break;
        case gcFilter: service->Filter(); break;
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
    // True whenever a window received the command, even if the command itself threw.
    return true;
}

QList<TCustomForm*> TConsoleMainForm::ServiceWindows() const
{
    QList<TCustomForm*> forms;
    for (const TServiceWindow& window : FWindows)
        if (window.Widget && !window.Form->HasState(csDestroying))
            forms.append(window.Form);
    return forms;
}

bool TConsoleMainForm::CloseServiceWindows()
{
    // Each window is asked to close. A second pass over what is still tracked checks visibility,
    // since a window may refuse.
    for (TCustomForm* form : ServiceWindows())
        form->Close();
    // A window that refused to close is still on screen.
    for (TCustomForm* form : ServiceWindows())
        if (form->AsWidget()->isVisible())
            return false;
    return true;
}

void TConsoleMainForm::FreeServiceWindows()
{
    const QList<TCustomForm*> forms = ServiceWindows();
    // Frees a snapshot taken before the loop, then drops every entry, including ones whose widget
    // had already gone.
    for (TCustomForm* form : forms)
        form->Free();
    FWindows.clear();
}

void TConsoleMainForm::DoClose(TCloseAction& Action)
{
    // The base handling runs first and may already have refused the close by setting caNone.
    TForm::DoClose(Action);
    if (Action == caNone)
        return;
    // One service window refusing keeps the whole console open.
    if (!CloseServiceWindows()) {
        Action = caNone;
        SetStatus(Tr("Окно сервиса не закрыто: консоль продолжает работу"));
        return;
    }
    // Leave the event loop only: quit() would try to close every window again.
    QCoreApplication::exit(0);
}

bool TConsoleMainForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress && (Watched == FServiceList || Watched == FRightList)) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        // Enter or keypad Enter with no other modifier opens the service; Shift+Enter and the like
        // pass on to the list.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            OpenCurrentService();
            return true;
        }
    }
    return TForm::eventFilter(Watched, Event);
}

void TConsoleMainForm::SetStatus(const QString& Text)
{
    FStatusLabel->setText(Text);
}

QString TConsoleMainForm::StatusText() const
{
    return FStatusLabel->text();
}

QString TConsoleMainForm::DatabaseText() const
{
    return FDatabaseLabel->text();
}

void TConsoleMainForm::ShowError(const QString& Text)
{
    // A modal error box, which the answering service answers in unattended runs.
    MessageBox(Handle(), Text, Tr("Ошибка"), MB_OK | MB_ICONERROR);
}
