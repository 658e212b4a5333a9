// The platform shell on the phone: each call becomes a call of the shell's static method on the
// app's main activity class through JNI, with the lookups and log lines the bridge owes (the
// Android log, tag "NativeInterface", debug priority, on every platform). A failed lookup and a
// Java exception thrown by the shell are cleared, so the next JNI call finds no pending
// exception. Installed by the library's entry when the Java side loads it.
#pragma once

#include "Platform/NativeInterfaceBackend.h"

#include <string>
#include <utility>

namespace EngineExt {

class JniNativeInterface : public NativeInterfaceBackend {
public:
    // `mainClass` in slash form ("com/example/game/Quillstone77").
    // The tag of the bridge's lines in the Android log.
    static constexpr const char* kLogTag = "NativeInterface";

    explicit JniNativeInterface(std::string mainClass) : m_mainClass(std::move(mainClass)) {}

    void call(const NativeCall& call) override;
    bool callBool(const NativeCall& call) override;
    void log(const std::string& line) override;

    const std::string& getMainClass() const { return m_mainClass; }
    // Tests point the bridge at a class lacking some methods.
    void setMainClass(const std::string& mainClass) { m_mainClass = mainClass; }

private:
    // Makes the call; `result` receives a boolean answer when asked for. False when no call was
    // made or the shell threw.
    bool invoke(const NativeCall& call, bool* result);

    std::string m_mainClass;
};

} // namespace EngineExt
