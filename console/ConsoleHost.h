#pragma once
// The console's host object, handed to every InitServiceForm: service
// windows call its ServiceNotify when they are destroyed.
#include <QString>
#include <functional>

#include "module/uServiceTypes.h"

class TConsoleHost final : public IServiceHost {
public:
    using TNotifyHandler = std::function<void(const QString& ServiceGUID, int State)>;

    explicit TConsoleHost(TNotifyHandler Handler = {});
    virtual ~TConsoleHost();

    void SetHandler(TNotifyHandler Handler) { FHandler = std::move(Handler); }

    // Passes the notification to the handler and returns 0 (nothing to
    // report). The caller is a window being destroyed: nothing may escape.
    int ServiceNotify(void* Reserved, const char* ServiceGUID, int State) override;

private:
    TNotifyHandler FHandler;
};
