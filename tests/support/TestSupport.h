// Helpers shared by the tests: capturing the log, temporary folders, and where fixtures live.
#pragma once

#include "engine/base/Log.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quilltest {

// Collects every log line while it lives, and restores standard error afterwards.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    std::vector<Line> lines() const;
    // Whether some line contains `fragment`.
    bool contains(const std::string& fragment) const;
    std::size_t count() const;
    void clear();

private:
    struct State;
    State* m_state;
};

// A fresh folder under the system temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// The source tree's root (from QUILL_SOURCE_DIR, set by CTest), for fixtures under tests/.
std::filesystem::path sourceDir();
std::filesystem::path fixturePath(const std::string& relative);

void writeFile(const std::string& path, const std::string& contents);
std::string readFile(const std::string& path);

} // namespace quilltest
