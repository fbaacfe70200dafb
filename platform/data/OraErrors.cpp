/*
 * Builds the data-access exceptions and keeps an error handler registered with one session at a
 * time. SetSession moves both the handler's registration and its free notification from the old
 * session to the new one. Notification clears the pointer when that session is destroyed, so the
 * handler never points at a session that is gone.
 */
#include "platform/data/OraErrors.h"

#include "platform/data/OraSession.h"

EOraError::EOraError(const QString& message, int errorCode, const QString& databaseText)
    : EDatabaseError(message)
    , FErrorCode(errorCode)
    , FDatabaseText(databaseText)
{
}

EFilterError::EFilterError(const QString& message, int position, const QString& token)
    : EDatabaseError(message)
    , FPosition(position)
    , FToken(token)
{
}

void DatabaseError(const QString& message, const TComponent* component)
{
    // A null component, or one with an empty name, gives the bare text; otherwise the text reads
    // "OraQuery1: text".
    if (component && !component->Name().isEmpty())
        throw EDatabaseError(QStringLiteral("%1: %2").arg(component->Name(), message));
    throw EDatabaseError(message);
}

TOraErrorHandler::TOraErrorHandler(TComponent* AOwner)
    : TNonVisualComponent(AOwner)
{
}

TOraErrorHandler::~TOraErrorHandler()
{
    // Leaves the session's handler list, so the session never calls a destroyed handler.
    SetSession(nullptr);
}

void TOraErrorHandler::SetSession(TOraSession* session)
{
    if (session == FSession)
        return;
    if (FSession) {
        FSession->RemoveErrorHandler(this);
        RemoveFreeNotification(FSession);
    }
    FSession = session;
    if (session) {
        session->AddErrorHandler(this);
        FreeNotification(session);
    }
}

void TOraErrorHandler::Notification(TComponent* component, TOperation operation)
{
    TNonVisualComponent::Notification(component, operation);
    if (operation == opRemove && component == FSession)
        FSession = nullptr;
}
