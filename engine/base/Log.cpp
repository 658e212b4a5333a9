/*
 * Turns printf-style messages into single lines and hands each to a sink, the Android log or
 * standard error. The public functions go through emit, which formats first and then holds one
 * mutex while it picks the destination and writes. The threshold is an atomic outside that mutex,
 * consulted on the standard-error path after a sink has had its turn.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {
namespace {

std::mutex& logMutex()
{
    static std::mutex mutex;
    return mutex;
}

LogSink& currentSink()
{
    static LogSink sink;
    return sink;
}

std::atomic<LogLevel> g_threshold{LogLevel::Info};

std::string formatLine(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    // Measures on a copy, since vsnprintf uses up the list it is given and the second call needs a
    // fresh one. "%d ms" with 42 measures 5, so the buffer holds 6 with the terminator.
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) {
        return {};
    }
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

void emit(LogLevel level, const char* format, va_list args)
{
    std::string line = formatLine(format, args);
    while (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    std::lock_guard<std::mutex> lock(logMutex());
    // The sink runs with the mutex held, and the mutex is not recursive, so a sink must not log or
    // call setLogSink.
    if (currentSink()) {
        currentSink()(level, line);
        return;
    }
#ifdef __ANDROID__
    static const int priorities[] = {ANDROID_LOG_DEBUG, ANDROID_LOG_INFO, ANDROID_LOG_WARN,
                                     ANDROID_LOG_ERROR};
    __android_log_print(priorities[static_cast<int>(level)], "Quillstone77", "%s", line.c_str());
#else
    if (level < g_threshold.load(std::memory_order_relaxed)) {
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", logLevelName(level), line.c_str());
#endif
}

} // namespace

const char* logLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

// A macro because va_start must run in the variadic function itself; it relies on that function's
// last named parameter being called format.
#define QUILL_LOG_BODY(level)                                                                                \
    va_list args;                                                                                            \
    va_start(args, format);                                                                                  \
    emit(level, format, args);                                                                               \
    va_end(args)

void logLine(LogLevel level, const char* format, ...)
{
    QUILL_LOG_BODY(level);
}
void logDebug(const char* format, ...)
{
    QUILL_LOG_BODY(LogLevel::Debug);
}
void logInfo(const char* format, ...)
{
    QUILL_LOG_BODY(LogLevel::Info);
}
void logWarning(const char* format, ...)
{
    QUILL_LOG_BODY(LogLevel::Warning);
}
void logError(const char* format, ...)
{
    QUILL_LOG_BODY(LogLevel::Error);
}

void setLogThreshold(LogLevel level)
{
    g_threshold.store(level, std::memory_order_relaxed);
}

LogLevel getLogThreshold()
{
    return g_threshold.load(std::memory_order_relaxed);
}

void setLogSink(LogSink sink)
{
    // Sinks are called under the same lock, so once this returns the old one is no longer running
    // on another thread.
    std::lock_guard<std::mutex> lock(logMutex());
    currentSink() = std::move(sink);
}

} // namespace engine
