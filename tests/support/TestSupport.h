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

// Starting one of this build's own programs from a test. In a build for another processor the
// programs run under the emulator that runs the tests (qemu-user, CMake's
// CMAKE_CROSSCOMPILING_EMULATOR): the kernel here cannot start them by itself, and no binfmt
// handler is assumed. Natively the program starts as it is.
//
// The words that start `program` with `arguments`, each single-quoted, for std::system.
std::string programCommand(const std::string& program, const std::vector<std::string>& arguments = {});

// The death-test style for a test whose child must start afresh: "threadsafe" starts the test
// program again, which only the emulator can in a cross build; there the child is forked as it is
// ("fast"), which is as fresh, since every test runs in a process of its own before any thread.
const char* deathTestStyle();

// The argument vector of the same, made before a fork so that the child only calls execv.
class ProgramLaunch {
public:
    ProgramLaunch(const std::string& program, const std::vector<std::string>& arguments);
    ProgramLaunch(const ProgramLaunch&) = delete;
    ProgramLaunch& operator=(const ProgramLaunch&) = delete;
    // Replaces the process with the program (in the child after fork); returns only if that failed.
    void exec() const;

private:
    std::vector<std::string> m_words;
    std::vector<char*> m_argv;
};

} // namespace quilltest
