#pragma once
// The shell of a service's main window: made by InitServiceForm with the
// console's session and schema, refused outside the standard console, offers
// the console its grid commands (IConsoleServiceForm), frees itself when
// closed, commits the session when it closes and tells the console's host
// object when it is gone.
#include <QString>

#include "FormReposit/uBaseForm.h"
#include "module/uServiceTypes.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"

class TMainBaseForm : public TBaseForm, public IConsoleServiceForm {
    Q_OBJECT
public:
    // AccessMode: the console's access-mode text; Host: the console's object
    // (may be null); IconName: an icon group of the module's resources.
    TMainBaseForm(const QString& AccessMode, IServiceHost* Host, const QString& ServiceGUID,
                  const QString& IconName);
    ~TMainBaseForm() override;
    static constexpr const char* ZelClassName = "TMainBaseForm";

    // True when the module runs inside the standard console of a sufficient
    // version; otherwise raises the error that tells the user why.
    static bool CheckConsole();

    TPanel* Panel1 = nullptr;
    TBitBtn* OkBtn = nullptr;

    void LoadImages() override;
    void ApplyTexts() override;

    // IConsoleServiceForm (the window's life is its own).
    bool QueryInterface(const QUuid& iid, void** obj) override;
    ZEL_NO_REFCOUNT
    void SetSession(TOraSession* Session) override;
    void Find() override;
    void Sort() override;
    void Report() override;
    void Filter() override;
    void RefreshData() override;
    void SetShema(const QString& Shema) override;

    void OkBtnClick(QObject* Sender);
    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);

    QString ServiceGUID() const { return FServiceGUID; }
    IServiceHost* Host() const { return FHost; }
    bool FreeOnClose() const { return FFreeOnClose; }

private:
    TMainBaseForm(const QString& AccessMode, IServiceHost* Host, const QString& ServiceGUID, const QString& IconName,
                  const TConsoleSession& Console);
    void NotifyHost();

    QString FServiceGUID;
    IServiceHost* FHost = nullptr;
    bool FFreeOnClose = false;
};
