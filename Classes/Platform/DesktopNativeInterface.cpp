#include "Platform/DesktopNativeInterface.h"

#include "engine/base/Log.h"

namespace EngineExt {

void DesktopNativeInterface::call(const NativeCall& call)
{
    engine::logInfo("NativeInterface: %s", call.describe().c_str());
}

bool DesktopNativeInterface::callBool(const NativeCall& call)
{
    engine::logInfo("NativeInterface: %s -> false", call.describe().c_str());
    return false;
}

void DesktopNativeInterface::log(const std::string& line)
{
    engine::logInfo("NativeInterface: %s", line.c_str());
}

} // namespace EngineExt
