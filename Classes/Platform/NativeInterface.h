// The facade for calls from the game into the app's platform shell (adverts and the like). Each
// call goes to a replaceable backend: the phone's bridge to the Java shell, or the desktop one,
// which only logs the call with its arguments. Tests install a recorder. Main thread only.
#pragma once

namespace EngineExt {

class NativeInterfaceBackend {
public:
    virtual ~NativeInterfaceBackend() = default;
    // The full-screen advert shown after the party was wiped out in the trial cave.
    virtual void showAdSplashDead() = 0;
};

class NativeInterface {
public:
    static void showAdSplashDead();

    // Installs a backend (not owned); null restores the platform's own.
    static void setBackend(NativeInterfaceBackend* backend);
    static NativeInterfaceBackend* getBackend();
};

} // namespace EngineExt
