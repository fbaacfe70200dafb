/*
 * Calls a procedure of a named database package through the session's dialect. A free notification
 * follows the package's own session, so once that session is destroyed UsedSession falls back to
 * the default one. ExecProc checks the package name and the session, connects on demand and hands
 * the dialect the joined name: "S.TEMP_SELECT_PACK" and " run " give "S.TEMP_SELECT_PACK.run".
 */
#include "platform/data/OraPackage.h"

TOraPackage::TOraPackage(TComponent* AOwner)
    : TNonVisualComponent(AOwner)
{
}

TOraPackage::~TOraPackage()
{
    SetSession(nullptr);
}

void TOraPackage::SetSession(TOraSession* session)
{
    if (session == FSession)
        return;
    if (FSession)
        RemoveFreeNotification(FSession);
    FSession = session;
    if (session)
        FreeNotification(session);
}

TOraSession* TOraPackage::UsedSession() const
{
    return FSession ? FSession : DefaultSession();
}

void TOraPackage::Notification(TComponent* component, TOperation operation)
{
    TNonVisualComponent::Notification(component, operation);
    if (operation == opRemove && component == FSession)
        FSession = nullptr;
}

QVariant TOraPackage::ExecProc(const QString& procName, const QVariantList& args)
{
    // Worked out first, so the dialect's error texts name the package, or its class when it has no
    // name.
    const QString who = Name().isEmpty() ? ClassName() : Name();
    if (FPackageName.trimmed().isEmpty())
        DatabaseError(QStringLiteral("PackageName is empty"), this);
    TOraSession* session = UsedSession();
    if (!session)
        DatabaseError(QStringLiteral("No session is assigned and there is no default session"), this);
    session->EnsureConnected();
    return session->Dialect().CallProcedure(*session, FPackageName.trimmed() + u'.' + procName.trimmed(), args, who);
}
