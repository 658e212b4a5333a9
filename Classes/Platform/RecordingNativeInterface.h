// A platform shell for tests: it keeps every call and every bridge log line, in order, and answers
// boolean questions with a settable value.
#pragma once

#include "Platform/NativeInterfaceBackend.h"

#include <cstddef>
#include <string>
#include <vector>

namespace EngineExt {

class RecordingNativeInterface : public NativeInterfaceBackend {
public:
    void call(const NativeCall& call) override { m_calls.push_back(call); }
    bool callBool(const NativeCall& call) override
    {
        m_calls.push_back(call);
        return m_boolAnswer;
    }
    void log(const std::string& line) override { m_logLines.push_back(line); }

    // The answer of every boolean call (false at first).
    void setBoolAnswer(bool answer) { m_boolAnswer = answer; }

    const std::vector<NativeCall>& calls() const { return m_calls; }
    // Each call as NativeCall::describe() writes it.
    std::vector<std::string> described() const;
    // How many calls reached the shell's method `method`.
    std::size_t count(const std::string& method) const;
    const std::vector<std::string>& logLines() const { return m_logLines; }
    void clear();

private:
    std::vector<NativeCall> m_calls;
    std::vector<std::string> m_logLines;
    bool m_boolAnswer = false;
};

} // namespace EngineExt
