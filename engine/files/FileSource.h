// Where the game's bundled files come from: a read-only source of files named relative to its top,
// with '/' between folders ("iphonehd/main_gameimage_ui.png"). The desktop reads a folder; a phone
// reads the assets inside its app package, a zip archive read in place, or through the NDK's asset
// manager (engine/files/android/). FileUtils holds the current one and resolves search paths over it.
// Every source may be read from several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class FileSource {
public:
    virtual ~FileSource() = default;
    FileSource() = default;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Whether `name` is a file of this source; never logs. Names are relative and may hold "." and
    // ".." (a folder and an archive resolve them as the file system does).
    virtual bool isFile(const std::string& name) const = 0;
    // The whole file; nullopt when it is missing, and also when it cannot be read or is damaged
    // (then with one log line of the source's own saying why).
    virtual std::optional<std::string> read(const std::string& name) const = 0;
    // At most the first `count` bytes (a picture's header), without reading the rest where the
    // source can; the checks of a whole read (an archive entry's checksum) are left to that read.
    virtual std::optional<std::string> readHead(const std::string& name, std::size_t count) const;

    // The name FileUtils answers for one of the source's files (fullPathForFilename), shown in log
    // lines and used as a cache key; nameAt() takes it back.
    virtual std::string locationOf(const std::string& name) const = 0;
    // The file a location of this source stands for; nullopt for any other string. A folder's
    // locations are plain file-system paths and are read as such, so it answers nullopt.
    virtual std::optional<std::string> nameAt(const std::string& location) const = 0;
    // What the source is, for log lines ("the folder /…/resources", "the archive /…/base.apk").
    virtual std::string describe() const = 0;
};

// A folder of the file system: names are paths below `root` (empty: the working directory), and
// a file's location is that path, lexically normalised, as FileUtils has always answered.
class FolderFileSource final : public FileSource {
public:
    explicit FolderFileSource(std::string root);

    bool isFile(const std::string& name) const override;
    std::optional<std::string> read(const std::string& name) const override;
    std::optional<std::string> readHead(const std::string& name, std::size_t count) const override;
    std::string locationOf(const std::string& name) const override;
    std::optional<std::string> nameAt(const std::string& location) const override;
    std::string describe() const override;

    const std::string& getRoot() const { return m_root; }

private:
    std::string m_root;
};

// Reads a file of the file system, at most `maxBytes` of it; nullopt, with one log line, when it
// exists and cannot be read, and with none when it is missing or not a regular file.
std::optional<std::string> readDiskFile(const std::string& path, std::size_t maxBytes = SIZE_MAX);

// A zip archive read in place (an app package: its assets under "assets/"), opened once: the
// entries under one folder of it are looked up by name and inflated into memory when read, and
// nothing is written to disk. A damaged entry (a bad checksum, a broken deflate stream) reads as
// missing with one log line. Locations are "ARCHIVE!/FOLDER/NAME", the archive's path, "!/" and the
// entry's full name inside it ("/data/app/…/base.apk!/assets/iphonehd/main_gameimage_ui.png").
class ZipArchiveSource final : public FileSource {
public:
    // Null, with one log line, when the archive is missing, truncated or not a zip. `folderInside`
    // is the folder of the archive whose files are served ("assets/"; empty for the whole archive).
    static std::shared_ptr<ZipArchiveSource> open(const std::string& archivePath,
                                                  const std::string& folderInside);
    ~ZipArchiveSource() override;

    bool isFile(const std::string& name) const override;
    std::optional<std::string> read(const std::string& name) const override;
    std::optional<std::string> readHead(const std::string& name, std::size_t count) const override;
    std::string locationOf(const std::string& name) const override;
    std::optional<std::string> nameAt(const std::string& location) const override;
    std::string describe() const override;

    // Files served (entries under the folder, folders themselves not counted).
    std::size_t getFileCount() const { return m_entries.size(); }
    // An entry larger than this is taken for a damaged directory and refused (logged): no asset of
    // the game comes near it, and allocating what a corrupt header claims could end the program.
    static constexpr std::size_t kMaxEntryBytes = std::size_t{256} * 1024 * 1024;

private:
    struct Entry {
        std::uint64_t index = 0;
        std::size_t size = 0;
    };
    struct Archive;
    ZipArchiveSource(std::string archivePath, std::string folderInside, std::unique_ptr<Archive> archive,
                     std::unordered_map<std::string, Entry> entries, std::unordered_set<std::string> folders);
    // The entry's name below the folder served, or empty when the name leads nowhere.
    std::string entryName(const std::string& name) const;
    const Entry* find(const std::string& name) const;
    std::optional<std::string> readEntry(const std::string& name, std::size_t maxBytes) const;

    std::string m_archivePath;
    std::string m_folderInside;
    // "ARCHIVE!/FOLDER/": what every location of this source starts with.
    std::string m_locationPrefix;
    // The libzip handle and the lock every read takes (one archive handle is not safe to share).
    std::unique_ptr<Archive> m_archive;
    // Made once when the archive is opened and never changed, so look-ups take no lock.
    std::unordered_map<std::string, Entry> m_entries;
    std::unordered_set<std::string> m_folders;
};

// `name` with "." and ".." folded away lexically, as a source that cannot list its folders sees it
// (the asset manager). Empty when it leaves the top of the source or names the top itself.
std::string normalisedSourceName(const std::string& name);

} // namespace engine
