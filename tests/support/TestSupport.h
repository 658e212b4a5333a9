// Helpers shared by the tests: capturing the log, temporary folders, and where fixtures live.
#pragma once

#include "engine/base/Log.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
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

// FNV-1a (64 bits) of `bytes`, continuing from `hash`: the same on every machine and run, unlike
// std::hash, so a test can pin it. Chain calls to hash several pieces in order.
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t hash = kFnvOffset);
// The hash as 16 lowercase hex digits, the form tests pin.
std::string hashText(std::uint64_t hash);

void writeFile(const std::string& path, const std::string& contents);
std::string readFile(const std::string& path);

} // namespace quilltest
