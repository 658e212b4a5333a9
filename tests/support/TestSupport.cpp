/*
 * Implements the tests' log capture, temporary folders, file and fixture access, pinned hash and
 * program launching. A capture installs a sink in the engine's one log and collects lines in a
 * locked State until it is destroyed. Both ways of starting a program build on launchWords, which
 * puts the emulator's words first: programCommand quotes them for a shell, ProgramLaunch keeps
 * them as an argument vector for execv.
 */
#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <unistd.h>

namespace quilltest {

// Shared by the sink and the reading methods, which take the mutex because a line may be logged on
// another thread.
struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<Line> lines;
};

LogCapture::LogCapture() : m_state(new State)
{
    State* state = m_state;
    engine::setLogSink([state](engine::LogLevel level, const std::string& text) {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->lines.push_back({level, text});
    });
}

LogCapture::~LogCapture()
{
    // The sink holds a bare pointer to the state, so it must be replaced before the delete. This
    // installs the empty sink, not an earlier one, so captures cannot be nested.
    engine::setLogSink({});
    delete m_state;
}

// Returns a copy, so the caller can walk it while logging goes on.
std::vector<LogCapture::Line> LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->lines;
}

bool LogCapture::contains(const std::string& fragment) const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    for (const auto& line : m_state->lines) {
        if (line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::size_t LogCapture::count() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->lines.size();
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->lines.clear();
}

TempDir::TempDir()
{
    std::random_device device;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("quilltest-" + std::to_string(device()));
        std::error_code error;
        // True only when this call made the folder; a name already taken leads to another number,
        // so two tests never share one.
        if (std::filesystem::create_directory(candidate, error)) {
            m_path = candidate;
            return;
        }
    }
}

TempDir::~TempDir()
{
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

std::filesystem::path sourceDir()
{
    if (const char* dir = std::getenv("QUILL_SOURCE_DIR")) {
        return dir;
    }
    // Three steps up from this file: support, tests, then the root.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

std::filesystem::path fixturePath(const std::string& relative)
{
    return sourceDir() / "tests" / relative;
}

void writeFile(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t hash)
{
    // Unsigned, so bytes from 0x80 up are not sign-extended before the XOR.
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string hashText(std::uint64_t hash)
{
    // Sixteen digits and the terminator; 0x2a becomes 000000000000002a.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

namespace {

// The emulator's command words (a CMake list), empty in a native build.
std::vector<std::string> emulatorWords()
{
    std::vector<std::string> words;
    std::string_view list = QUILL_PROGRAM_EMULATOR;
    while (!list.empty()) {
        std::size_t end = list.find(';');
        std::string_view word = list.substr(0, end);
        if (!word.empty()) {
            words.emplace_back(word);
        }
        // The last word has no separator after it: npos + 1 would wrap to 0 and repeat the same
        // list for ever.
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    return words;
}

std::vector<std::string> launchWords(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = emulatorWords();
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}

} // namespace

const char* deathTestStyle()
{
    return emulatorWords().empty() ? "threadsafe" : "fast";
}

std::string programCommand(const std::string& program, const std::vector<std::string>& arguments)
{
    std::string command;
    for (const std::string& word : launchWords(program, arguments)) {
        if (!command.empty()) {
            command += ' ';
        }
        command += '\'';
        for (char c : word) {
            // A quote cannot be escaped inside single quotes, so it closes them, adds an escaped
            // one and reopens: it's becomes 'it'\''s'.
            command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        command += '\'';
    }
    return command;
}

ProgramLaunch::ProgramLaunch(const std::string& program, const std::vector<std::string>& arguments)
    : m_words(launchWords(program, arguments))
{
    // By reference, since the pointers must aim into m_words itself, which may not change
    // afterwards; execv needs the closing null.
    for (std::string& word : m_words) {
        m_argv.push_back(word.data());
    }
    m_argv.push_back(nullptr);
}

void ProgramLaunch::exec() const
{
    ::execv(m_argv[0], m_argv.data());
}

} // namespace quilltest
