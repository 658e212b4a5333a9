#include "Platform/NativeInterface.h"

#include "engine/base/Log.h"

namespace EngineExt {
namespace {

// The desktop has no advert service: each call is written to the log.
class DesktopNativeInterface : public NativeInterfaceBackend {
public:
    void showAdSplashDead() override { engine::logInfo("NativeInterface: showAdSplashDead()"); }
};

DesktopNativeInterface g_desktop;
NativeInterfaceBackend* g_backend = nullptr;

} // namespace

void NativeInterface::setBackend(NativeInterfaceBackend* backend)
{
    g_backend = backend;
}

NativeInterfaceBackend* NativeInterface::getBackend()
{
    return g_backend ? g_backend : &g_desktop;
}

void NativeInterface::showAdSplashDead()
{
    getBackend()->showAdSplashDead();
}

} // namespace EngineExt
