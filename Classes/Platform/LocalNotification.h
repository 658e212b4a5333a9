// Reminders the device shows while the app is closed. Each is identified by a key: scheduling a
// key again replaces it, cancelling a key that is not scheduled does nothing. By default each
// call goes to the app's shell through the NativeInterface backend (the phone's JNI bridge, or
// the desktop one, which logs each call with its arguments). Tests may install a recorder here
// instead. Main thread only.
#pragma once

#include <string>

class LocalNotificationBackend {
public:
    virtual ~LocalNotificationBackend() = default;
    // Shows `message` `delaySeconds` from now under `key`.
    virtual void show(const std::string& message, int delaySeconds, const std::string& key) = 0;
    virtual void cancel(const std::string& key) = 0;
};

class LocalNotification {
public:
    static void showFelloLocalNotification(const std::string& message, int delaySeconds,
                                           const std::string& key);
    static void cancelFelloLocalNotification(const std::string& key);

    // Installs a backend (not owned); null restores the platform's own.
    static void setBackend(LocalNotificationBackend* backend);
    static LocalNotificationBackend* getBackend();
};
