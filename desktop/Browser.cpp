/*
 * Starts the desktop's URL opener as a child process and leaves it to run. openInBrowser filters
 * the text through isWebUrl, finds the opener with findOnPath, spawns it with its standard streams
 * on /dev/null and hands its process id to a detached thread. True means that the spawn succeeded,
 * not that a page appeared.
 */
#include "Browser.h"

#include "engine/base/Log.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace host {
namespace {

constexpr const char* kOpener = "xdg-open";

// The opener's full path on the PATH; empty when there is none.
std::string findOnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The <= keeps a trailing colon's empty folder: for "/bin:" start reaches 5, the size, and
    // substr(5) is still valid.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        std::string folder =
            folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return {};
}

} // namespace

bool isWebUrl(const std::string& url)
{
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        return false;
    }
    // Unsigned, because a UTF-8 byte above 0x7f could be negative as a plain char and fail the
    // test for control characters.
    for (unsigned char c : url) {
        if (c <= ' ' || c == 0x7f) {
            return false;
        }
    }
    return true;
}

bool openInBrowser(const std::string& url)
{
    if (!isWebUrl(url)) {
        engine::logWarning("desktop: not a web page, not opened: %s", url.c_str());
        return false;
    }
    const std::string opener = findOnPath(kOpener);
    if (opener.empty()) {
        return false;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The argument array wants writable char pointers, hence the copies.
    std::string first = opener;
    std::string second = url;
    char* arguments[] = {first.data(), second.data(), nullptr};
    pid_t child = 0;
    const int failed = posix_spawn(&child, opener.c_str(), &files, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) {
        // posix_spawn returns the error number itself, so errno is not consulted.
        engine::logWarning("desktop: cannot start %s: %s", opener.c_str(), std::strerror(failed));
        return false;
    }
    engine::logInfo("desktop: opening %s in the browser", url.c_str());
    // The id is captured by value because the thread outlives this call.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    return true;
}

} // namespace host
