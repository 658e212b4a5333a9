// The platform shell on the desktop: there are no adverts, store, notifications or sharing, so
// each call is written to the engine's log as one line with its arguments, and the questions get
// the answers of a shell without those services (no video reward).
#pragma once

#include "Platform/NativeInterfaceBackend.h"

namespace EngineExt {

class DesktopNativeInterface : public NativeInterfaceBackend {
public:
    void call(const NativeCall& call) override;
    bool callBool(const NativeCall& call) override;
    void log(const std::string& line) override;
};

} // namespace EngineExt
