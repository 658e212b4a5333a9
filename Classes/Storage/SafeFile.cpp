#include "Storage/SafeFile.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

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

// Writes `bytes` into a new file at `path` (truncating one that is there) and syncs it.
// On failure answers false with errno set and the file removed.
bool writeSynced(const std::string& path, std::string_view bytes)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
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
    ::unlink(copyPath.c_str());
    if (::link(path.c_str(), copyPath.c_str()) == 0) {
        return true;
    }
    std::string bytes;
    if (!SafeFile::read(path, bytes)) {
        return false;
    }
    return writeSynced(copyPath, bytes);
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
    std::string copyPath = SafeFile::temporaryPath(previousPath);
    if (!copyFile(path, copyPath) || ::rename(copyPath.c_str(), previousPath.c_str()) != 0) {
        engine::logWarning("could not keep the previous copy %s: %s", previousPath.c_str(),
                           std::strerror(errno));
        ::unlink(copyPath.c_str());
    }
}

bool replaceFile(const std::string& path, std::string_view bytes, const std::string* previousPath,
                 SafeFile::Previous previous)
{
    std::string temporary = SafeFile::temporaryPath(path);
    if (!writeSynced(temporary, bytes)) {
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

bool SafeFile::read(const std::string& path, std::string& bytes)
{
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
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
    }
    int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    if (!ok) {
        bytes.clear();
    }
    return ok;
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
