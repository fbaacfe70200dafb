#pragma once
// A database package ("S.TEMP_SELECT_PACK") whose procedures are called with
// positional arguments.
#include <QVariant>
#include <QVariantList>

#include "platform/data/OraSession.h"
#include "platform/vcl/Classes.h"

class TOraPackage : public TNonVisualComponent {
    Q_OBJECT
    Q_PROPERTY(QString PackageName READ PackageName WRITE SetPackageName)
public:
    explicit TOraPackage(TComponent* AOwner = nullptr);
    ~TOraPackage() override;

    QString PackageName() const { return FPackageName; }
    void SetPackageName(const QString& name) { FPackageName = name; }
    TOraSession* Session() const { return FSession; }
    void SetSession(TOraSession* session);
    // Its own session, else the default one.
    TOraSession* UsedSession() const;

    // Calls PackageName.procName with the arguments in the order of the
    // procedure's parameters, inside the session's transaction. Returns a
    // function's result (an invalid QVariant for a procedure).
    QVariant ExecProc(const QString& procName, const QVariantList& args = {});

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    QString FPackageName;
    TOraSession* FSession = nullptr;
};
