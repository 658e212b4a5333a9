#include "Platform/LocalNotification.h"

#include "Platform/NativeInterface.h"

#include <utility>
#include <vector>

namespace {

// The platform's own reminders are calls into the app's shell like every other: they go through
// the NativeInterface backend (logged on the desktop, made through JNI on the phone). A reminder
// the shell cannot take is skipped without a word.
class ShellLocalNotification : public LocalNotificationBackend {
public:
    void show(const std::string& message, int delaySeconds, const std::string& key) override
    {
        send("showFelloLocalNotification", "(Ljava/lang/String;ILjava/lang/String;)V",
             {message, delaySeconds, key});
    }
    void cancel(const std::string& key) override
    {
        send("cancelFelloLocalNotification", "(Ljava/lang/String;)V", {key});
    }

private:
    static void send(const char* method, const char* signature, std::vector<EngineExt::NativeArg> args)
    {
        EngineExt::NativeCall call;
        call.entry = method;
        call.method = method;
        call.signature = signature;
        call.args = std::move(args);
        call.quietWhenMissing = true;
        EngineExt::NativeInterface::call(std::move(call));
    }
};

ShellLocalNotification g_shell;
LocalNotificationBackend* g_backend = nullptr;

} // namespace

void LocalNotification::setBackend(LocalNotificationBackend* backend)
{
    g_backend = backend;
}

LocalNotificationBackend* LocalNotification::getBackend()
{
    return g_backend ? g_backend : &g_shell;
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
