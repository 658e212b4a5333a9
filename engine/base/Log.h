// The program's one log: printf-style lines with a level. Lines go to standard error on the desktop
// (the platform log on the phone); a test can capture them with `setLogSink`. Thread-safe.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

const char* logLevelName(LogLevel level);

void logLine(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Lines below this level are dropped on standard error (Info by default: the desktop's
// `--verbose` lowers it to Debug). A sink still receives every line.
void setLogThreshold(LogLevel level);
LogLevel getLogThreshold();

// Receives every line (without a trailing newline). An empty sink restores standard error.
using LogSink = std::function<void(LogLevel, const std::string&)>;
void setLogSink(LogSink sink);

} // namespace engine
