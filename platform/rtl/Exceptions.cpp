/*
 * Each exception keeps its text twice, as a QString and as UTF-8 bytes set together by SetMessage,
 * so what() can return a stable pointer without converting on every call.
 */
#include "platform/rtl/Exceptions.h"

Exception::Exception(const QString& message)
{
    SetMessage(message);
}

Exception::~Exception() = default;

void Exception::SetMessage(const QString& message)
{
    FMessage = message;
    FUtf8 = message.toUtf8();
}

EAssertionFailed::EAssertionFailed(const QString& message, const QString& unitName)
    : Exception(message)
    , FUnitName(unitName)
{
}

EOSError::EOSError(const QString& message, DWORD errorCode)
    : Exception(message)
    , FErrorCode(errorCode)
{
}

void Abort()
{
    throw EAbort(QStringLiteral("Operation aborted"));
}

void Assert(bool condition, const QString& message, const QString& unitName)
{
    if (!condition)
        throw EAssertionFailed(message, unitName);
}

QString ExceptionMessage(const std::exception& error)
{
    // The platform's own exceptions give their stored text directly; any other std::exception has
    // its what() read as UTF-8.
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->Message();
    return QString::fromUtf8(error.what());
}
