/*
 * Turns file names into paths, reads whole files, and finds or makes the writable folder. The
 * settings sit behind one shared mutex: getters and lookups share it, setters take it alone. Locks
 * are held for the settings and the search, but not while a file's contents are read or folders
 * are created. A method that holds the lock must not call another that takes it, which is why the
 * search itself is in `resolveLocked`.
 */
#include "engine/files/FileUtils.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The error code overload does not throw: a missing file, a folder or an unreadable parent all
// answer false.
bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// An empty string stays empty; a slash added to it would name the file system root.
std::string withTrailingSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/') {
        dir.push_back('/');
    }
    return dir;
}

// A variable that is set but empty counts as unset, so the next choice is tried.
std::string defaultWritablePath()
{
    if (const char* dir = std::getenv("QUILL_WRITABLE_PATH"); dir && *dir) {
        return dir;
    }
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        return (fs::path(data) / "quillstone77").string();
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return (fs::path(home) / ".local" / "share" / "quillstone77").string();
    }
    // No home at all (a bare service account): the working directory is the only folder left.
    return (fs::current_path() / "quillstone77").string();
}

} // namespace

FileUtils* FileUtils::getInstance()
{
    static FileUtils instance;
    return &instance;
}

void FileUtils::setResourceRoot(const std::string& dir)
{
    std::unique_lock lock(m_mutex);
    m_resourceRoot = dir;
}

std::string FileUtils::getResourceRoot() const
{
    std::shared_lock lock(m_mutex);
    return m_resourceRoot;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    std::unique_lock lock(m_mutex);
    m_searchPaths = paths;
}

void FileUtils::addSearchPath(const std::string& path)
{
    std::unique_lock lock(m_mutex);
    m_searchPaths.push_back(path);
}

std::vector<std::string> FileUtils::getSearchPaths() const
{
    std::shared_lock lock(m_mutex);
    return m_searchPaths;
}

// The caller must hold `m_mutex`, shared or exclusive; this reads the root and the search paths
// without locking.
std::string FileUtils::resolveLocked(const std::string& filename) const
{
    if (filename.empty()) {
        return {};
    }
    fs::path name(filename);
    if (name.is_absolute()) {
        return isRegularFile(name) ? filename : std::string();
    }
    fs::path root = m_resourceRoot.empty() ? fs::path(".") : fs::path(m_resourceRoot);
    for (const auto& searchPath : m_searchPaths) {
        fs::path folder(searchPath);
        fs::path candidate = (folder.is_absolute() ? folder : root / folder) / name;
        if (isRegularFile(candidate)) {
            // Normalising works on the text alone: with no root, the search path "hd" and the name
            // "a.plist" give "./hd/a.plist", answered as "hd/a.plist". Absolute names are answered
            // unchanged.
            return candidate.lexically_normal().string();
        }
    }
    fs::path candidate = root / name;
    if (isRegularFile(candidate)) {
        return candidate.lexically_normal().string();
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    std::shared_lock lock(m_mutex);
    return resolveLocked(filename);
}

bool FileUtils::isFileExist(const std::string& path) const
{
    return !fullPathForFilename(path).empty();
}

std::optional<std::string> FileUtils::getFileData(const std::string& path) const
{
    std::string fullPath = fullPathForFilename(path);
    if (fullPath.empty()) {
        logError("file not found: %s", path.c_str());
        return std::nullopt;
    }
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (!file) {
        logError("cannot open %s: %s", fullPath.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    std::string data;
    char buffer[64 * 1024];
    std::size_t count = 0;
    // A short read does not end the loop, only a count of 0 does. That count means either end of
    // file or an error, so `ferror` decides which, and it must be asked before the file is closed.
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        data.append(buffer, count);
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        logError("cannot read %s", fullPath.c_str());
        return std::nullopt;
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& path) const
{
    std::optional<std::string> data = getFileData(path);
    // A missing file and an empty one look the same here; callers that must tell them apart need
    // `getFileData`.
    return data ? std::move(*data) : std::string();
}

std::string FileUtils::getWritablePath() const
{
    // The setting is copied in its own scope so that the shared lock is gone before
    // `createdWritablePath` locks again and before the exclusive lock below. The remembered folder
    // is still checked on disk, so one deleted meanwhile is made again.
    std::string dir;
    {
        std::shared_lock lock(m_mutex);
        dir = m_writablePath;
    }
    // One look at a folder made before, rather than walking the whole path again on every save.
    std::error_code missing;
    if (!dir.empty() && dir == createdWritablePath() && fs::is_directory(dir, missing)) {
        return withTrailingSlash(dir);
    }
    if (dir.empty()) {
        dir = defaultWritablePath();
    }
    std::error_code error;
    // A folder that already exists is not an error. On failure the path is still returned, and it
    // is not remembered, so the next call tries again.
    fs::create_directories(dir, error);
    if (error) {
        logError("cannot create the writable folder %s: %s", dir.c_str(), error.message().c_str());
    } else {
        std::unique_lock lock(m_mutex);
        m_createdWritablePath = dir;
    }
    return withTrailingSlash(dir);
}

std::string FileUtils::createdWritablePath() const
{
    std::shared_lock lock(m_mutex);
    return m_createdWritablePath;
}

void FileUtils::setWritablePath(const std::string& dir)
{
    std::unique_lock lock(m_mutex);
    m_writablePath = dir;
}

// `m_createdWritablePath` can stay: it is used only when it equals the configured folder and that
// folder still exists.
void FileUtils::reset()
{
    std::unique_lock lock(m_mutex);
    m_resourceRoot.clear();
    m_searchPaths.clear();
    m_writablePath.clear();
}

} // namespace engine
