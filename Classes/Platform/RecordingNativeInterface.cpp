/*
 * Answers a test's questions about the recorded calls, and empties the record between checks.
 */
#include "Platform/RecordingNativeInterface.h"

namespace EngineExt {

std::vector<std::string> RecordingNativeInterface::described() const
{
    std::vector<std::string> lines;
    for (const NativeCall& call : m_calls) {
        lines.push_back(call.describe());
    }
    return lines;
}

std::size_t RecordingNativeInterface::count(const std::string& method) const
{
    std::size_t n = 0;
    for (const NativeCall& call : m_calls) {
        // Only the exact method name counts; the arguments are ignored.
        n += call.method == method ? 1 : 0;
    }
    return n;
}

// The answer given to setBoolAnswer stays.
void RecordingNativeInterface::clear()
{
    m_calls.clear();
    m_logLines.clear();
}

} // namespace EngineExt
