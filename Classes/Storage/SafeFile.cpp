#include "Storage/SafeFile.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string directoryOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, std::string_view bytes)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Makes the directory entries changed so far (renames, removals) durable.
bool syncDirectory(const std::string& path)
{
    int fd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return ok;
}

// Writes `bytes` into a new file at a temporary name beside `target` and syncs it; answers the
// name in `temporary`. The name is taken with O_EXCL, so no other writer (thread or process) can be
// writing the same file. On failure answers false with errno set and the file removed.
bool writeSynced(const std::string& target, std::string_view bytes, std::string& temporary)
{
    static std::atomic<unsigned long> counter{0};
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = SafeFile::temporaryPrefix(target) + std::to_string(::getpid()) + "-" +
                    std::to_string(counter.fetch_add(1) + 1);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    const std::string& path = temporary;
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(path.c_str());
    }
    errno = savedErrno;
    return ok;
}

// Makes `copyPath` a second name (or, where links are not supported, a copy) of `path`.
bool copyFile(const std::string& path, const std::string& copyPath)
{
    if (::link(path.c_str(), copyPath.c_str()) == 0) {
        return true;
    }
    std::string bytes;
    if (!SafeFile::read(path, bytes)) {
        return false;
    }
    std::string written;
    if (!writeSynced(copyPath, bytes, written)) {
        return false;
    }
    if (::rename(written.c_str(), copyPath.c_str()) != 0) {
        int savedErrno = errno;
        ::unlink(written.c_str());
        errno = savedErrno;
        return false;
    }
    return true;
}

void updatePrevious(const std::string& path, const std::string& previousPath, SafeFile::Previous previous)
{
    if (previous == SafeFile::Previous::Discard) {
        if (!SafeFile::remove(previousPath)) {
            engine::logWarning("could not remove the previous copy %s: %s", previousPath.c_str(),
                               std::strerror(errno));
        } else {
            syncDirectory(previousPath);
        }
        return;
    }
    if (!SafeFile::exists(path)) {
        return;
    }
    // The copy is made under a temporary name and renamed, so the previous copy is never torn either.
    std::string copyPath = SafeFile::temporaryPrefix(previousPath) + std::to_string(::getpid()) + "-copy";
    ::unlink(copyPath.c_str());
    if (!copyFile(path, copyPath) || ::rename(copyPath.c_str(), previousPath.c_str()) != 0) {
        engine::logWarning("could not keep the previous copy %s: %s", previousPath.c_str(),
                           std::strerror(errno));
        ::unlink(copyPath.c_str());
    }
}

bool replaceFile(const std::string& path, std::string_view bytes, const std::string* previousPath,
                 SafeFile::Previous previous)
{
    std::string temporary;
    if (!writeSynced(path, bytes, temporary)) {
        engine::logError("could not write %s: %s", temporary.c_str(), std::strerror(errno));
        return false;
    }
    if (previousPath) {
        updatePrevious(path, *previousPath, previous);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        engine::logError("could not replace %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    if (!syncDirectory(path)) {
        // The new file is in place; only its durability across a power loss is in doubt.
        engine::logWarning("could not sync the folder of %s: %s", path.c_str(), std::strerror(errno));
    }
    return true;
}

} // namespace

bool SafeFile::replace(const std::string& path, std::string_view bytes)
{
    return replaceFile(path, bytes, nullptr, Previous::Keep);
}

bool SafeFile::replace(const std::string& path, std::string_view bytes, const std::string& previousPath,
                       Previous previous)
{
    return replaceFile(path, bytes, &previousPath, previous);
}

bool SafeFile::read(const std::string& path, std::string& bytes, std::string* whyNot)
{
    bytes.clear();
    auto refuse = [&](int error, const std::string& reason) {
        if (whyNot) {
            *whyNot = reason;
        }
        errno = error;
        return false;
    };
    // Without O_NONBLOCK, opening a pipe that nobody writes would wait for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        int error = errno;
        return refuse(error, std::string("cannot be opened (") + std::strerror(error) + ")");
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(EINVAL, "is not a regular file");
    }
    if (static_cast<unsigned long long>(info.st_size) > kMaxReadBytes) {
        ::close(fd);
        return refuse(EFBIG, "is larger than " + std::to_string(kMaxReadBytes >> 20) + " MB");
    }
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    bool ok = true;
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > kMaxReadBytes) {
            // The file grew while it was read.
            ::close(fd);
            bytes.clear();
            return refuse(EFBIG, "is larger than " + std::to_string(kMaxReadBytes >> 20) + " MB");
        }
    }
    int savedErrno = errno;
    ::close(fd);
    if (!ok) {
        bytes.clear();
        return refuse(savedErrno, std::string("cannot be read (") + std::strerror(savedErrno) + ")");
    }
    return true;
}

bool SafeFile::exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool SafeFile::remove(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::string SafeFile::moveAside(const std::string& path, const std::string& tag)
{
    std::string base = path + "." + tag + "-" + std::to_string(engine::Clock::timeSeconds());
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::string candidate = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // A new link fails rather than replace a file that is there; the old name is removed after.
        if (::link(path.c_str(), candidate.c_str()) == 0) {
            ::unlink(path.c_str());
            syncDirectory(path);
            return candidate;
        }
        if (errno == EEXIST) {
            continue;
        }
        if (errno == ENOENT) {
            break;
        }
        // A file system without links: rename, after checking the name is free.
        if (exists(candidate)) {
            continue;
        }
        if (::rename(path.c_str(), candidate.c_str()) == 0) {
            syncDirectory(path);
            return candidate;
        }
        break;
    }
    engine::logError("could not move %s aside: %s", path.c_str(), std::strerror(errno));
    return {};
}
