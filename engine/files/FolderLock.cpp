/*
 * Holds an flock on a file inside each locked folder and remembers the open descriptor in a
 * process-wide table. Taking, asking and releasing reduce the folder name to one key and look it
 * up there under the table's mutex. The open descriptor is the lock: closing it, or the end of the
 * process, gives it up.
 */
#include "engine/files/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace engine {
namespace {

struct Locks {
    // Held through the whole of acquire(), so two threads asking for one folder cannot both reach
    // flock().
    std::mutex mutex;
    // Folder (without a trailing slash) to the open lock file.
    std::map<std::string, int> held;
};

// Never destroyed: the locks are held until the process ends.
Locks& locks()
{
    static Locks* instance = new Locks;
    return *instance;
}

// Makes one table key of the spellings that differ in trailing slashes: "/a/b//" gives "/a/b", "/"
// stays as it is, and an empty name becomes ".".
std::string normalised(const std::string& folder)
{
    std::string result = folder.empty() ? "." : folder;
    while (result.size() > 1 && result.back() == '/') {
        result.pop_back();
    }
    return result;
}

// The process id the holder wrote into the lock file; empty when there is none.
std::string holderOf(int fd)
{
    char buffer[32] = {};
    // Reads at offset 0 without moving the file position; a failed read gives an empty text, which
    // acquire() reports as "unknown".
    ssize_t got = ::pread(fd, buffer, sizeof buffer - 1, 0);
    std::string text(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

} // namespace

bool FolderLock::acquire(const std::string& folder, std::string& message)
{
    bool heldElsewhere = false;
    return acquire(folder, message, heldElsewhere);
}

bool FolderLock::acquire(const std::string& folder, std::string& message, bool& heldElsewhere)
{
    heldElsewhere = false;
    std::string key = normalised(folder);
    Locks& all = locks();
    std::lock_guard<std::mutex> guard(all.mutex);
    // Must come before the open: flock treats a second open of the file as another holder, even
    // within one process.
    if (all.held.count(key) != 0) {
        return true;
    }
    std::string path = key + "/" + kFileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        message = explain(key, errno);
        return false;
    }
    // LOCK_NB makes a taken lock fail at once with EWOULDBLOCK instead of waiting for the holder.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because the calls below may change errno.
        int error = errno;
        std::string holder = error == EWOULDBLOCK ? holderOf(fd) : std::string();
        ::close(fd);
        if (error == EWOULDBLOCK) {
            heldElsewhere = true;
            message = "another instance (process " + (holder.empty() ? std::string("unknown") : holder) +
                      ") is already using the data folder " + key;
        } else {
            message = "cannot lock the data folder " + key + ": " + std::strerror(error);
        }
        return false;
    }
    std::string pid = std::to_string(::getpid()) + "\n";
    // Done only once the lock is held, so a refused instance leaves the holder's id intact.
    // Without the truncation, "99\n" written over "12345\n" would read "99\n45\n".
    if (::ftruncate(fd, 0) == 0) {
        // Only for the message of a second instance; the lock itself does not depend on it.
        [[maybe_unused]] ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    all.held[key] = fd;
    return true;
}

std::string FolderLock::explain(const std::string& folder, int error)
{
    switch (error) {
    case EROFS: return "the data folder " + folder + " is on a read-only file system";
    case EACCES:
    case EPERM: return "the data folder " + folder + " is not writable (permission denied)";
    case ENOTDIR:
    case EEXIST: return "the data folder " + folder + " is not a folder";
    case ENOENT: return "the data folder " + folder + " does not exist (" + std::strerror(error) + ")";
    default: return "cannot use the data folder " + folder + ": " + std::strerror(error);
    }
}

bool FolderLock::isHeld(const std::string& folder)
{
    Locks& all = locks();
    std::lock_guard<std::mutex> guard(all.mutex);
    return all.held.count(normalised(folder)) != 0;
}

void FolderLock::release(const std::string& folder)
{
    Locks& all = locks();
    std::lock_guard<std::mutex> guard(all.mutex);
    auto found = all.held.find(normalised(folder));
    if (found == all.held.end()) {
        return;
    }
    ::close(found->second);
    // The lock file itself stays in the folder; only the descriptor and its entry go.
    all.held.erase(found);
}

} // namespace engine
