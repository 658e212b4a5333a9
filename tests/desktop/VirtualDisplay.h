// A display of the test's own for the window tests: an Xvfb server on a free display number whose
// screen the test reads at any moment (Xvfb keeps it in a file, -fbdir), the game started on it as
// a child process, and the desktop's input sent through xdotool. Each waits a bounded time.
#pragma once

#include "TestSupport.h"
#include "engine/draw/Image.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace desktoptest {

// The shell looks the name up and 0 means found. The name goes into the command unquoted, so it
// has to be a plain program name.
inline bool haveProgram(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Polls `ready` every 50 ms for up to `seconds`.
inline bool waitFor(const std::function<bool()>& ready, double seconds)
{
    // The steady clock keeps the limit right even if the system time is changed meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One last look after the limit: it catches what became ready during the final sleep, and
    // gives a wait of 0 seconds one check.
    return ready();
}

class VirtualDisplay {
public:
    // Returns once the server has reported its display number or has ended without one. Nothing is
    // thrown on failure, so a test asks isUp() before using the display.
    VirtualDisplay(int width, int height) : m_width(width), m_height(height)
    {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            return;
        }
        // A depth of 24 makes the server keep each pixel in 32 bits, the only layout that screen()
        // accepts.
        const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string fbdir = m_dir.path().string();
        // The child inherits the pipe's write end under the same number, and -displayfd tells the
        // server to write the display number it chose there.
        const std::string fd = std::to_string(pipeFds[1]);
        m_server = ::fork();
        if (m_server == 0) {
            ::close(pipeFds[0]);
            int nowhere = ::open("/dev/null", O_WRONLY);
            ::dup2(nowhere, STDOUT_FILENO);
            ::dup2(nowhere, STDERR_FILENO);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-fbdir",
                     fbdir.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        std::string number;
        char c = 0;
        // Reads up to the line break, so "99" becomes ":99". The parent's own write end is closed
        // by now; otherwise a server that failed to start would never bring the end of file, and
        // this read would wait for ever.
        while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') {
            number.push_back(c);
        }
        ::close(pipeFds[0]);
        if (!number.empty()) {
            m_display = ":" + number;
        }
    }
    ~VirtualDisplay() { stop(); }
    // A copy would stop the same server a second time.
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // stop() keeps the name but resets the process id, so a stopped display is no longer up.
    bool isUp() const { return !m_display.empty() && m_server > 0; }
    const std::string& name() const { return m_display; }

    // Stops the server, as when the display goes away under a window.
    void stop()
    {
        // Makes a second call harmless, as when the destructor follows a test's own stop(). It
        // also keeps -1 away from kill, where it would mean every process that may be signalled.
        if (m_server > 0) {
            ::kill(m_server, SIGTERM);
            ::waitpid(m_server, nullptr, 0);
            m_server = -1;
        }
    }

    // What the screen shows now (Xvfb's XWD file: a big-endian header, colours, then pixels).
    std::optional<engine::Image> screen() const
    {
        std::string bytes = quilltest::readFile((m_dir.path() / "Xvfb_screen0").string());
        // The 32-bit word at `index`, most significant byte first: 00 00 01 40 is 320. Past the
        // end it gives 0, so a missing or cut file shows a width of 0 and is refused below.
        auto word = [&](std::size_t index) -> std::uint32_t {
            std::size_t at = index * 4;
            if (at + 4 > bytes.size()) {
                return 0;
            }
            // Without the step through unsigned char, bytes above 127 would be sign-extended and
            // spoil the other bits.
            auto b = [&](std::size_t i) {
                return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
            };
            return b(at) << 24 | b(at + 1) << 16 | b(at + 2) << 8 | b(at + 3);
        };
        const std::uint32_t headerSize = word(0);
        const std::uint32_t width = word(4);
        const std::uint32_t height = word(5);
        const std::uint32_t byteOrder = word(7);
        const std::uint32_t bitsPerPixel = word(11);
        const std::uint32_t bytesPerLine = word(12);
        const std::uint32_t colours = word(19);
        // The pixels follow the header and 12 bytes for each colour entry: a header of 160 bytes
        // with 256 entries would put them at 3232.
        const std::size_t start = headerSize + colours * 12;
        // Checked before any pixel is read. The product is taken in size_t so that it cannot wrap
        // at 32 bits.
        if (bitsPerPixel != 32 || width == 0 || start + std::size_t(bytesPerLine) * height > bytes.size()) {
            return std::nullopt;
        }
        engine::Image picture(static_cast<int>(width), static_cast<int>(height));
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                const auto* p =
                    reinterpret_cast<const unsigned char*>(bytes.data() + start + y * bytesPerLine + x * 4);
                // Byte order 0 means the least significant byte comes first. The top byte is
                // widened to unsigned before its shift, which would otherwise reach the sign bit
                // of an int.
                std::uint32_t value = byteOrder == 0
                                          ? (p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24)
                                          : (std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
                // Red, green and blue are taken from the value from the top down, so 0x00FF8000 is
                // 255, 128, 0. The highest byte is not used and the picture is opaque.
                picture.setPixel(static_cast<int>(x), static_cast<int>(y),
                                 engine::Color4B(static_cast<std::uint8_t>(value >> 16),
                                                 static_cast<std::uint8_t>(value >> 8),
                                                 static_cast<std::uint8_t>(value), 255));
            }
        }
        return picture;
    }

    // An xdotool command on this display; its exit status.
    int xdotool(const std::string& arguments) const
    {
        // The arguments go through the shell, so the caller quotes them. 0 is success; other
        // results are in the encoded form of wait, where an exit status of 1 reads 256 on Linux.
        return std::system(("DISPLAY=" + m_display + " xdotool " + arguments + " >/dev/null 2>&1").c_str());
    }

    // The game's window as x, y, width, height on the screen, once it is mapped.
    std::optional<std::vector<int>> windowGeometry(const std::string& title = "Quillstone77") const
    {
        std::string out = m_dir.file("geometry.txt");
        // With --sync xdotool itself waits until a window matches. The title stands in single
        // quotes and must not contain one.
        if (std::system(("DISPLAY=" + m_display + " xdotool search --sync --onlyvisible --name '" + title +
                         "' getwindowgeometry --shell > " + out + " 2>/dev/null")
                            .c_str()) != 0) {
            return std::nullopt;
        }
        std::string text = quilltest::readFile(out);
        // The output has lines such as WIDTH=320; the number starts after the equals sign and atoi
        // stops at the line's end. A missing key gives -1.
        auto value = [&](const std::string& key) {
            std::size_t at = text.find(key + "=");
            return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size() + 1);
        };
        std::vector<int> geometry = {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
        // A negative number refuses the whole result, so a window reaching past the left or top
        // edge counts as having none.
        for (int v : geometry) {
            if (v < 0) {
                return std::nullopt;
            }
        }
        return geometry;
    }

private:
    // Holds the server's screen file and geometry.txt. The destructor's body stops the server
    // before this folder is removed.
    quilltest::TempDir m_dir;
    int m_width;
    int m_height;
    pid_t m_server = -1;
    std::string m_display;
};

// The program run as a child on a display, its standard error kept in a file.
class GameProcess {
public:
    GameProcess(const std::string& display, const std::vector<std::string>& arguments,
                const std::string& errorFile)
        : GameProcess(display, QUILLSTONE77, arguments, errorFile)
    {
    }
    // Another program on the display.
    GameProcess(const std::string& display, const std::string& program,
                const std::vector<std::string>& arguments, const std::string& errorFile)
        : m_errorFile(errorFile)
    {
        // The pointers below lead into these strings, so the list must not change once argv is
        // being filled. Everything is built before the fork, and the child only has to use it.
        std::vector<std::string> words = {program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            // An empty name starts the program with no X display at all, rather than on the one
            // the test was started from.
            if (display.empty()) {
                ::unsetenv("DISPLAY");
            } else {
                ::setenv("DISPLAY", display.c_str(), 1);
            }
            ::unsetenv("WAYLAND_DISPLAY");
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            // The file starts empty for each process. Only standard error goes there; standard
            // output stays the test's own.
            int out = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, STDERR_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~GameProcess()
    {
        // A kept status means the child has been collected and its id may belong to another
        // process by now. Otherwise the child is killed and collected, so none outlives its test.
        if (m_pid > 0 && !m_status) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // The exit status once the program ended within `seconds`; none if it still runs.
    std::optional<int> exitStatus(double seconds)
    {
        waitFor(
            [&] {
                int status = 0;
                // A child can be collected only once, so a known status is never asked for again
                // and later calls return it at once.
                if (!m_status && ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    // An end by signal is given as a shell does: SIGTERM, signal 15, becomes 143.
                    // That sets it apart from a normal exit with a small status.
                    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                }
                return m_status.has_value();
            },
            seconds);
        return m_status;
    }
    // Only sends the signal; exitStatus() then waits for the end and collects it.
    void terminate() const { ::kill(m_pid, SIGTERM); }
    pid_t pid() const { return m_pid; }
    std::string errors() const { return quilltest::readFile(m_errorFile); }

private:
    std::string m_errorFile;
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

// A data folder holding a player past the story: the launch goes straight to the battlefield.
inline void writePlayerPastTheStory(const std::string& folder)
{
    // The file needs its folder first; one that already exists is no error.
    std::filesystem::create_directories(folder);
    quilltest::writeFile(folder + "/UserDefault.xml",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaults version=\"1\">\n"
                         "  <entry key=\"Quillstone77_SceneIndex\" type=\"int\" value=\"1\"/>\n"
                         "</userDefaults>\n");
}

} // namespace desktoptest
