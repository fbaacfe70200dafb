#pragma once
// Errors are exceptions. Every exception the system raises derives from
// Exception and carries its text as the user reads it.
#include <QByteArray>
#include <QString>
#include <exception>

#include "platform/windows/WinTypes.h"

class Exception : public std::exception {
public:
    explicit Exception(const QString& message = QString());
    ~Exception() override;

    const QString& Message() const { return FMessage; }
    void SetMessage(const QString& message);
    const char* what() const noexcept override { return FUtf8.constData(); }

    // Raises a copy of this exception with its real dynamic type.
    [[noreturn]] virtual void Raise() const { throw *this; }

private:
    QString FMessage;
    QByteArray FUtf8;
};

#define ZEL_EXCEPTION_CLASS(Name, Base)                                    \
    class Name : public Base {                                             \
    public:                                                                \
        using Base::Base;                                                  \
        [[noreturn]] void Raise() const override { throw *this; }          \
    };

// The silent exception: it unwinds the running operation and is never shown.
ZEL_EXCEPTION_CLASS(EAbort, Exception)
ZEL_EXCEPTION_CLASS(EConvertError, Exception)
ZEL_EXCEPTION_CLASS(EResNotFound, Exception)
ZEL_EXCEPTION_CLASS(EInvalidOperation, Exception)
ZEL_EXCEPTION_CLASS(EInvalidCast, Exception)
ZEL_EXCEPTION_CLASS(EListError, Exception)
ZEL_EXCEPTION_CLASS(EComponentError, Exception)
ZEL_EXCEPTION_CLASS(EIniFileException, Exception)

// A programming error found by an assertion. Message() is the assertion's own
// text; UnitName() names the unit that made it.
class EAssertionFailed : public Exception {
public:
    EAssertionFailed(const QString& message, const QString& unitName);
    const QString& UnitName() const { return FUnitName; }
    [[noreturn]] void Raise() const override { throw *this; }

private:
    QString FUnitName;
};

// An error reported by the operating system, with its code.
class EOSError : public Exception {
public:
    EOSError(const QString& message, DWORD errorCode);
    DWORD ErrorCode() const { return FErrorCode; }
    [[noreturn]] void Raise() const override { throw *this; }

private:
    DWORD FErrorCode;
};

// Raises the silent exception.
[[noreturn]] void Abort();

// Fails with EAssertionFailed(message, unitName) when condition is false.
void Assert(bool condition, const QString& message, const QString& unitName = QString());

// The message of any exception as the user should read it.
QString ExceptionMessage(const std::exception& error);
