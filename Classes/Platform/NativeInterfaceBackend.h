// The seam between the game's calls into the app's platform shell and whoever answers them. Every
// call is one NativeCall: the shell's static method (name and JNI signature, on the app's main
// activity class) with the arguments that reach it. A backend makes the call: the phone's JNI
// bridge, the desktop one (one log line per call), or a recorder in tests.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace EngineExt {

// One argument as the shell receives it: a Java int, boolean, float (passed as double) or String.
using NativeArg = std::variant<int, bool, float, std::string>;

struct NativeCall {
    // The game's entry that made the call ("showAdSplash"); the same as `method` for most.
    std::string entry;
    // The shell's static method and its JNI signature ("showOptionalAd", "(I)V").
    std::string method;
    std::string signature;
    std::vector<NativeArg> args;
    // A missing method is skipped without a log line (the reminder calls).
    bool quietWhenMissing = false;
    // Where a store call was made: a missing method is then written to the engine's log as
    // "<file> <line>: error to get methodInfo" instead of the bridge's own lines.
    std::string sourceFile;
    int sourceLine = 0;

    // "showIconAd(1)", "launchUrl("http://…")", with "showAdSplash -> " before it when the entry
    // has a name of its own.
    std::string describe() const;
};

class NativeInterfaceBackend {
public:
    virtual ~NativeInterfaceBackend() = default;
    // A call that returns nothing. Failures are the backend's to log; the caller goes on.
    virtual void call(const NativeCall& call) = 0;
    // A call that answers a boolean; false when it cannot be made.
    virtual bool callBool(const NativeCall& call) = 0;
    // A line of the bridge's own log (the phone's log, tag "NativeInterface").
    virtual void log(const std::string& line) = 0;
};

} // namespace EngineExt
