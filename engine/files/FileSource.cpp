/*
 * Serves bundled files by relative name, from a folder of the file system or from inside a zip
 * archive. The folder source joins each name to its root and lets readDiskFile do the work. The
 * archive source indexes its entries once in open(); after that every name passes through
 * entryName(), which walks it against the index, and readEntry() inflates the bytes. The index
 * never changes, so look-ups run without the lock that readEntry() takes around the libzip handle.
 * Files that are missing or fail to read come back as nullopt.
 */
#include "engine/files/FileSource.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <zip.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The error_code overload answers false instead of throwing when the path cannot be examined.
bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string libzipMessage(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // Copied before zip_error_fini, which frees the text this points to.
    std::string message = zip_error_strerror(&error);
    zip_error_fini(&error);
    return message;
}

} // namespace

// The fallback for a source with no cheaper way: reads everything, then cuts. A file shorter than
// `count` comes back whole.
std::optional<std::string> FileSource::readHead(const std::string& name, std::size_t count) const
{
    std::optional<std::string> data = read(name);
    if (data && data->size() > count) {
        data->resize(count);
    }
    return data;
}

// Works on the text alone: "ui/../a.png" gives "a.png", "a/.." folds to "." and so to empty, and
// "../a.png" is refused. Only a whole ".." part counts as leaving the top, so "..a.png" stays a
// valid name.
std::string normalisedSourceName(const std::string& name)
{
    std::string normal = fs::path(name).lexically_normal().generic_string();
    if (normal.empty() || normal == "." || normal == ".." || normal.front() == '/' ||
        normal.compare(0, 3, "../") == 0) {
        return {};
    }
    return normal;
}

std::optional<std::string> readDiskFile(const std::string& path, std::size_t maxBytes)
{
    // Checked before fopen, which on POSIX systems can open a folder for reading and would wait on
    // a pipe that has no writer.
    if (!isRegularFile(path)) {
        return std::nullopt;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        logError("cannot open %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    // Sized from the file's length and read in one go; a file that grew meanwhile is read on to
    // its end in pieces, one that shrank is cut where it ends.
    std::string data;
    std::error_code sizeError;
    const std::uintmax_t length = fs::file_size(path, sizeError);
    // With no known length the buffer starts empty and the loop below reads everything. With
    // `maxBytes` 24 and a file of 1000 bytes, fread fills 24 and the loop is not entered.
    data.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(sizeError ? 0 : length, maxBytes)));
    std::size_t have = std::fread(data.data(), 1, data.size(), file);
    data.resize(have);
    char buffer[64 * 1024];
    // Reading exactly the file's length does not set the end-of-file flag, so an unchanged file
    // read whole takes one more pass, which gets 0 bytes and stops.
    while (data.size() < maxBytes && std::ferror(file) == 0 && std::feof(file) == 0) {
        const std::size_t count =
            std::fread(buffer, 1, std::min(sizeof buffer, maxBytes - data.size()), file);
        data.append(buffer, count);
        if (count == 0) {
            break;
        }
    }
    // Asked before fclose, after which the stream is gone. A read error drops the bytes already
    // gathered, so part of a file is not passed off as the whole.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        logError("cannot read %s", path.c_str());
        return std::nullopt;
    }
    return data;
}

// ---- Folder ---------------------------------------------------------------------------------

FolderFileSource::FolderFileSource(std::string root) : m_root(std::move(root)) {}

namespace {

// An empty root becomes ".", so "a.png" is looked up as "./a.png"; locationOf folds that back to
// "a.png".
fs::path underRoot(const std::string& root, const std::string& name)
{
    return (root.empty() ? fs::path(".") : fs::path(root)) / name;
}

} // namespace

bool FolderFileSource::isFile(const std::string& name) const
{
    return !name.empty() && isRegularFile(underRoot(m_root, name));
}

std::optional<std::string> FolderFileSource::read(const std::string& name) const
{
    return name.empty() ? std::nullopt : readDiskFile(underRoot(m_root, name).string());
}

std::optional<std::string> FolderFileSource::readHead(const std::string& name, std::size_t count) const
{
    return name.empty() ? std::nullopt : readDiskFile(underRoot(m_root, name).string(), count);
}

std::string FolderFileSource::locationOf(const std::string& name) const
{
    return underRoot(m_root, name).lexically_normal().string();
}

std::optional<std::string> FolderFileSource::nameAt(const std::string& /*location*/) const
{
    return std::nullopt;
}

std::string FolderFileSource::describe() const
{
    return "the folder " + (m_root.empty() ? std::string(".") : m_root);
}

// ---- Zip archive ----------------------------------------------------------------------------

struct ZipArchiveSource::Archive {
    zip_t* zip = nullptr;
    std::mutex mutex;
    ~Archive()
    {
        // Null when zip_open failed in open(). Discarding closes the archive without writing
        // anything back.
        if (zip) {
            zip_discard(zip);
        }
    }
};

std::shared_ptr<ZipArchiveSource> ZipArchiveSource::open(const std::string& archivePath,
                                                         const std::string& folderInside)
{
    int code = 0;
    auto archive = std::make_unique<Archive>();
    archive->zip = zip_open(archivePath.c_str(), ZIP_RDONLY, &code);
    if (!archive->zip) {
        logError("FileSource: cannot open the archive %s: %s", archivePath.c_str(),
                 libzipMessage(code).c_str());
        return nullptr;
    }
    // Brought to the form entry names have: "/assets" becomes "assets/". Without the final slash
    // the prefix test below would also accept "assets2/a.png".
    std::string folder = folderInside;
    while (!folder.empty() && folder.front() == '/') {
        folder.erase(0, 1);
    }
    if (!folder.empty() && folder.back() != '/') {
        folder.push_back('/');
    }
    std::unordered_map<std::string, Entry> entries;
    const zip_int64_t count = zip_get_num_entries(archive->zip, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive->zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
            (stat.valid & ZIP_STAT_NAME) == 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
            continue;
        }
        const std::string name = stat.name;
        // The length test drops the folder's own entry, so no key is empty; a final '/' marks a
        // folder. With "assets/", the entry "assets/ui/a.png" is kept as "ui/a.png".
        if (name.size() <= folder.size() || name.compare(0, folder.size(), folder) != 0 ||
            name.back() == '/') {
            continue;
        }
        Entry entry;
        entry.index = static_cast<std::uint64_t>(index);
        // Where size_t is narrower than 64 bits, a larger size is clamped rather than wrapped to a
        // small one, and readEntry then refuses it.
        entry.size = static_cast<std::size_t>(std::min<zip_uint64_t>(stat.size, SIZE_MAX));
        // The first of two entries of one name wins, as the phone's own reader does.
        entries.emplace(name.substr(folder.size()), entry);
    }
    // Every folder holding a file (the top is ""), for walking names as the file system does.
    std::unordered_set<std::string> folders;
    for (const auto& [name, entry] : entries) {
        // Each prefix that ends before a slash is a folder: "a/b/c.png" adds "a" and "a/b".
        for (std::size_t slash = name.find('/'); slash != std::string::npos;
             slash = name.find('/', slash + 1)) {
            folders.insert(name.substr(0, slash));
        }
    }
    return std::shared_ptr<ZipArchiveSource>(new ZipArchiveSource(
        archivePath, std::move(folder), std::move(archive), std::move(entries), std::move(folders)));
}

// The prefix is built from the members, as the parameters have been moved from by then; this needs
// m_archivePath and m_folderInside declared before it. "base.apk" and "assets/" give
// "base.apk!/assets/".
ZipArchiveSource::ZipArchiveSource(std::string archivePath, std::string folderInside,
                                   std::unique_ptr<Archive> archive,
                                   std::unordered_map<std::string, Entry> entries,
                                   std::unordered_set<std::string> folders)
    : m_archivePath(std::move(archivePath)), m_folderInside(std::move(folderInside)),
      m_locationPrefix(m_archivePath + "!/" + m_folderInside), m_archive(std::move(archive)),
      m_entries(std::move(entries)), m_folders(std::move(folders))
{
}

// Defined here because unique_ptr needs the complete Archive type to delete it.
ZipArchiveSource::~ZipArchiveSource() = default;

std::string ZipArchiveSource::entryName(const std::string& name) const
{
    // Walked as the file system walks a path, so that a name answers as it does in the folder the
    // archive was made of: ".." steps out of a folder only if that folder exists, a file is no
    // folder, and nothing lies above the top.
    std::string path;
    std::size_t start = 0;
    // `<=` lets a trailing slash yield a last, empty part: "a.png/" gives "a.png", then "" at
    // start 6, which is refused below.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        const std::string part = name.substr(start, end - start);
        const bool last = end == name.size();
        if (part == "..") {
            if (path.empty() || m_folders.count(path) == 0) {
                return {};
            }
            // Drops the last folder: "ui/x" becomes "ui", and "ui" becomes the empty top.
            const std::size_t slash = path.rfind('/');
            path.erase(slash == std::string::npos ? 0 : slash);
        } else if (part.empty() || part == ".") {
            if (last && !path.empty() && start > 0) {
                // "name/" or "name/.": only a folder can be that, never a file.
                return {};
            }
        } else {
            // What came before must be a folder once another part follows it. The last part is not
            // checked here; find() looks up the complete name.
            if (!path.empty() && m_folders.count(path) == 0) {
                return {};
            }
            path += path.empty() ? part : "/" + part;
        }
        start = end + 1;
    }
    return path;
}

const ZipArchiveSource::Entry* ZipArchiveSource::find(const std::string& name) const
{
    // A name leading nowhere becomes the empty string, which is no key of the map, so it finds
    // nothing.
    auto found = m_entries.find(entryName(name));
    return found == m_entries.end() ? nullptr : &found->second;
}

bool ZipArchiveSource::isFile(const std::string& name) const
{
    return find(name) != nullptr;
}

std::optional<std::string> ZipArchiveSource::read(const std::string& name) const
{
    return readEntry(name, SIZE_MAX);
}

std::optional<std::string> ZipArchiveSource::readHead(const std::string& name, std::size_t count) const
{
    return readEntry(name, count);
}

std::optional<std::string> ZipArchiveSource::readEntry(const std::string& name, std::size_t maxBytes) const
{
    const Entry* entry = find(name);
    if (!entry) {
        return std::nullopt;
    }
    const std::string fullName = m_folderInside + entryName(name);
    if (entry->size > kMaxEntryBytes) {
        logError("FileSource: %s in the archive %s claims %zu bytes, more than any asset; read as missing",
                 fullName.c_str(), m_archivePath.c_str(), entry->size);
        return std::nullopt;
    }
    // Asking for at least the entry's size makes a whole read, with the checksum test below.
    // `maxBytes` 24 on a 1000-byte entry allocates 24 bytes and skips that test.
    const bool whole = maxBytes >= entry->size;
    std::string data(whole ? entry->size : maxBytes, '\0');
    std::string failure;
    {
        // Held from opening to closing, since the entry's stream reads through the shared handle.
        // Messages are copied into `failure` before zip_fclose frees their owner, and logging
        // waits until the lock is released.
        const std::lock_guard<std::mutex> lock(m_archive->mutex);
        zip_file_t* file = zip_fopen_index(m_archive->zip, entry->index, 0);
        if (!file) {
            failure = zip_strerror(m_archive->zip);
        } else {
            const zip_int64_t got = zip_fread(file, data.data(), data.size());
            if (got < 0) {
                failure = zip_file_strerror(file);
            } else if (static_cast<std::size_t>(got) != data.size()) {
                failure = "shorter than its directory says";
            } else if (whole) {
                // libzip checks the entry's checksum once it has read to the end, so one read
                // more must find the end, with no error.
                char extra = 0;
                const zip_int64_t more = zip_fread(file, &extra, 1);
                if (more < 0) {
                    failure = zip_file_strerror(file);
                } else if (more > 0) {
                    failure = "longer than its directory says";
                }
            }
            zip_fclose(file);
        }
    }
    if (!failure.empty()) {
        logError("FileSource: %s in the archive %s is damaged (%s); read as missing", fullName.c_str(),
                 m_archivePath.c_str(), failure.c_str());
        return std::nullopt;
    }
    return data;
}

// A name leading nowhere gives the bare prefix, which nameAt() does not accept as a location.
std::string ZipArchiveSource::locationOf(const std::string& name) const
{
    return m_locationPrefix + entryName(name);
}

std::optional<std::string> ZipArchiveSource::nameAt(const std::string& location) const
{
    if (location.size() <= m_locationPrefix.size() ||
        location.compare(0, m_locationPrefix.size(), m_locationPrefix) != 0) {
        return std::nullopt;
    }
    return location.substr(m_locationPrefix.size());
}

std::string ZipArchiveSource::describe() const
{
    return "the archive " + m_archivePath + (m_folderInside.empty() ? "" : " (" + m_folderInside + ")");
}

} // namespace engine
