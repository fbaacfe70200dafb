/*
 * Forwards a service's state notice to the handler, with the identifier converted from code page
 * 1251; any exception is logged and kept from leaving the call, and 0 is always returned.
 */
#include "console/ConsoleHost.h"

#include <QtGlobal>
#include <exception>

#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Exceptions.h"

TConsoleHost::TConsoleHost(TNotifyHandler Handler)
    : FHandler(std::move(Handler))
{
}

TConsoleHost::~TConsoleHost() = default;

int TConsoleHost::ServiceNotify(void* /*Reserved*/, const char* ServiceGUID, int State)
{
    if (!FHandler)
        return 0;
    try {
        FHandler(FromCp1251(ServiceGUID), State);
    } catch (const std::exception& error) {
        qWarning("ServiceNotify: %s", qPrintable(ExceptionMessage(error)));
    } catch (...) {
        qWarning("ServiceNotify: unknown error");
    }
    return 0;
}
