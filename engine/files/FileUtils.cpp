/*
 * Turns the names callers use into files and reads them, and keeps the folder for saved data.
 * resolve() finds which source or disk path holds a name, and the existence, path and reading
 * calls build on its answer. The settings share one mutex, taken shared to read them and
 * exclusively to change them. A resolved file keeps its own reference to the source, so reading
 * goes on outside the lock even if another source is set meanwhile.
 */
#include "engine/files/FileUtils.h"

#include "engine/base/Log.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace engine {
namespace {

namespace fs = std::filesystem;

bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// An empty path stays empty, since a lone slash would mean the file system's root.
std::string withTrailingSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/') {
        dir.push_back('/');
    }
    return dir;
}

// A variable set to nothing counts as unset. The first one is used as it stands, while the others
// get subfolders added below them.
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
    auto folder = std::make_shared<FolderFileSource>(dir);
    std::unique_lock lock(m_mutex);
    m_resourceRoot = dir;
    m_source = std::move(folder);
}

std::string FileUtils::getResourceRoot() const
{
    std::shared_lock lock(m_mutex);
    return m_resourceRoot;
}

bool FileUtils::setResourceArchive(const std::string& archivePath, const std::string& folderInside)
{
    // Opened before the lock is taken: reads go on meanwhile, and a refusal changes nothing.
    std::shared_ptr<ZipArchiveSource> archive = ZipArchiveSource::open(archivePath, folderInside);
    if (!archive) {
        return false;
    }
    logInfo("FileUtils: bundled files come from %s, %zu files", archive->describe().c_str(),
            archive->getFileCount());
    setResourceSource(std::move(archive));
    return true;
}

// Null goes back to the folder last given to setResourceRoot, which setResourceArchive leaves
// untouched.
void FileUtils::setResourceSource(std::shared_ptr<FileSource> source)
{
    std::unique_lock lock(m_mutex);
    m_source = source ? std::move(source) : std::make_shared<FolderFileSource>(m_resourceRoot);
}

std::shared_ptr<FileSource> FileUtils::getResourceSource() const
{
    std::shared_lock lock(m_mutex);
    return m_source;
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

// The first match wins: search paths in their order, then the bare name. With the search path
// "iphonehd", "a.png" is tried as "iphonehd/a.png" before "a.png". A null source in the answer
// means a plain disk file, and an empty location means not found.
FileUtils::Found FileUtils::resolve(const std::string& filename) const
{
    if (filename.empty()) {
        return {};
    }
    std::shared_lock lock(m_mutex);
    const std::shared_ptr<FileSource>& source = m_source;
    // Tried before the absolute-path test, because a location inside an archive such as
    // "/x/base.apk!/assets/a.png" also looks absolute but is no path on disk.
    if (std::optional<std::string> name = source->nameAt(filename)) {
        if (source->isFile(*name)) {
            return {filename, source, std::move(*name)};
        }
        return {};
    }
    fs::path name(filename);
    if (name.is_absolute()) {
        return isRegularFile(name) ? Found{filename, nullptr, {}} : Found{};
    }
    for (const auto& searchPath : m_searchPaths) {
        fs::path folder(searchPath);
        // An absolute search folder is looked up on disk, whatever the current source is.
        if (folder.is_absolute()) {
            fs::path candidate = folder / name;
            if (isRegularFile(candidate)) {
                return {candidate.lexically_normal().string(), nullptr, {}};
            }
            continue;
        }
        std::string inSource = (folder / name).string();
        if (source->isFile(inSource)) {
            // Braced values are evaluated left to right, so locationOf reads `inSource` before it
            // is moved from.
            return {source->locationOf(inSource), source, std::move(inSource)};
        }
    }
    if (source->isFile(filename)) {
        return {source->locationOf(filename), source, filename};
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    return resolve(filename).location;
}

bool FileUtils::isFileExist(const std::string& path) const
{
    return !resolve(path).location.empty();
}

std::optional<std::string> FileUtils::getFileData(const std::string& path) const
{
    Found found = resolve(path);
    if (found.location.empty()) {
        logError("file not found: %s", path.c_str());
        return std::nullopt;
    }
    std::optional<std::string> data =
        found.source ? found.source->read(found.nameInSource) : readDiskFile(found.location);
    if (!data && (found.source ? found.source->isFile(found.nameInSource) : isRegularFile(found.location))) {
        // The reader said why already; a file that went away meanwhile gets the line of a missing one.
        return std::nullopt;
    }
    if (!data) {
        logError("file not found: %s", path.c_str());
    }
    return data;
}

// Takes a location as resolve() answers it and tries no search paths. A whole read goes through
// read() rather than readHead(), so that an archive entry's checksum is tested.
std::optional<std::string> FileUtils::readFileAt(const std::string& location, std::size_t maxBytes) const
{
    std::shared_ptr<FileSource> source = getResourceSource();
    if (std::optional<std::string> name = source->nameAt(location)) {
        return maxBytes == kWholeFile ? source->read(*name) : source->readHead(*name, maxBytes);
    }
    return location.empty() ? std::nullopt : readDiskFile(location, maxBytes);
}

// A missing file and an empty one both give an empty string; getFileData tells them apart.
std::string FileUtils::getStringFromFile(const std::string& path) const
{
    std::optional<std::string> data = getFileData(path);
    return data ? std::move(*data) : std::string();
}

std::string FileUtils::getWritablePath() const
{
    std::string dir;
    {
        // Released before createdWritablePath() is called, which locks the same mutex; a thread
        // must not take it twice.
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
    // An existing folder is no error. After a failure the path is still returned but not
    // remembered, so the next call tries to create it again.
    std::error_code error;
    fs::create_directories(dir, error);
    if (error) {
        logError("cannot create the writable folder %s: %s", dir.c_str(), error.message().c_str());
    } else {
        std::unique_lock lock(m_mutex);
        m_createdWritablePath = dir;
    }
    return withTrailingSlash(dir);
}

std::string FileUtils::getWritableFolderName() const
{
    std::string dir;
    {
        std::shared_lock lock(m_mutex);
        dir = m_writablePath;
    }
    if (dir.empty()) {
        dir = defaultWritablePath();
    }
    // Stops at one character so that "/" survives; "/save//" becomes "/save". Unlike
    // getWritablePath, nothing is created here.
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir;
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

// The empty root stands for the working directory. m_createdWritablePath keeps its value, which
// getWritablePath uses only if the same path is set again and the folder still exists.
void FileUtils::reset()
{
    auto folder = std::make_shared<FolderFileSource>(std::string());
    std::unique_lock lock(m_mutex);
    m_resourceRoot.clear();
    m_source = std::move(folder);
    m_searchPaths.clear();
    m_writablePath.clear();
}

} // namespace engine
