#include "Platform/LocalNotification.h"

#include "engine/base/Log.h"

namespace {

// The desktop has no notification service: each call is written to the log.
class DesktopLocalNotification : public LocalNotificationBackend {
public:
    void show(const std::string& message, int delaySeconds, const std::string& key) override
    {
        engine::logInfo("LocalNotification: show \"%s\" in %d s as \"%s\"", message.c_str(), delaySeconds,
                        key.c_str());
    }
    void cancel(const std::string& key) override
    {
        engine::logInfo("LocalNotification: cancel \"%s\"", key.c_str());
    }
};

DesktopLocalNotification g_desktop;
LocalNotificationBackend* g_backend = nullptr;

} // namespace

void LocalNotification::setBackend(LocalNotificationBackend* backend)
{
    g_backend = backend;
}

LocalNotificationBackend* LocalNotification::getBackend()
{
    return g_backend ? g_backend : &g_desktop;
}

void LocalNotification::showFelloLocalNotification(const std::string& message, int delaySeconds,
                                                   const std::string& key)
{
    getBackend()->show(message, delaySeconds, key);
}

void LocalNotification::cancelFelloLocalNotification(const std::string& key)
{
    getBackend()->cancel(key);
}
