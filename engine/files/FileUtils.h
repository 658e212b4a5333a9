// Where the game's files are: bundled assets found by name through search paths in the current
// resource source (a folder on the desktop, the app package's archive or asset manager on a phone,
// see FileSource.h), and the writable folder for the saved game and preferences. Every bundled file
// the engine reads comes through here. Thread-safe: the data tables may be read from a worker
// thread while the main thread runs, and textures are decoded on helper threads.
//
// A resolved name (fullPathForFilename) is what the source calls the file's location: for a folder
// the file-system path, as it has always been; for an archive "ARCHIVE!/FOLDER/NAME", e.g.
// "/data/app/…/base.apk!/assets/iphonehd/main_gameimage_ui.png". Given back to getFileData(),
// isFileExist() or readFileAt(), a location of the current source reads the same file again.
#pragma once

#include "engine/files/FileSource.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // The folder that relative search paths and names are resolved in (the desktop sets it to the
    // built assets folder). Empty means the current directory. Makes a folder at `dir` the
    // resource source again, whatever it was.
    void setResourceRoot(const std::string& dir);
    // The folder last given to setResourceRoot() (an archive or other source does not change it).
    std::string getResourceRoot() const;

    // The files inside a zip archive (an app package) under `folderInside` ("assets/") become the
    // resource source. False, with one log line, and nothing changed when it cannot be opened.
    bool setResourceArchive(const std::string& archivePath, const std::string& folderInside);
    // Any source (the phone's asset manager); null puts back the folder of the resource root.
    void setResourceSource(std::shared_ptr<FileSource> source);
    std::shared_ptr<FileSource> getResourceSource() const;

    // Sub-folders of the resource source tried in order before its top. An absolute search path
    // is a folder of the file system, used as it is whatever the source.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    std::vector<std::string> getSearchPaths() const;

    // The location (see above) of the first existing file named `filename` over the search paths,
    // then at the source's top. An absolute path, or a location of the current source, is
    // answered as it is when it exists. Answers an empty string, with no log line, when nothing
    // exists: the caller decides whether that is an error.
    std::string fullPathForFilename(const std::string& filename) const;
    // Whether the name (resolved as above), location or absolute path names an existing file.
    bool isFileExist(const std::string& path) const;

    // The whole file, as bytes, resolved as above; nullopt with one log line when it is missing
    // or cannot be read.
    std::optional<std::string> getFileData(const std::string& path) const;
    // The same as text; empty when the file is missing (logged).
    std::string getStringFromFile(const std::string& path) const;

    // At most `maxBytes` of the file at a location answered above, or at a file-system path
    // (absolute, or relative to the working directory), with no search: for readers handed a
    // resolved name (textures, sounds). Nullopt when it is missing; logs only when a file that
    // is there cannot be read, so the caller says what went missing.
    static constexpr std::size_t kWholeFile = SIZE_MAX;
    std::optional<std::string> readFileAt(const std::string& location,
                                          std::size_t maxBytes = kWholeFile) const;

    // The app's private writable folder, ending with '/', created if missing. In order of
    // precedence: the folder given to setWritablePath(), the environment variable
    // QUILL_WRITABLE_PATH, then $XDG_DATA_HOME/quillstone77/ or ~/.local/share/quillstone77/.
    std::string getWritablePath() const;
    // The same folder as it is named, without a trailing '/' and without making it: a host checks
    // it before the game starts.
    std::string getWritableFolderName() const;
    // Empty restores the default.
    void setWritablePath(const std::string& dir);

    // Back to no search paths, a folder source at no root and the default writable path (tests).
    void reset();

private:
    // Where a name was found: in the source (its name there) or on disk (a path).
    struct Found {
        std::string location;
        std::shared_ptr<FileSource> source;
        std::string nameInSource;
    };
    Found resolve(const std::string& filename) const;

    std::string createdWritablePath() const;

    mutable std::shared_mutex m_mutex;
    std::string m_resourceRoot;
    // Never null. Readers copy the pointer under the lock and read without it, so a source being
    // replaced lives on until the reads that began with it end.
    std::shared_ptr<FileSource> m_source = std::make_shared<FolderFileSource>(std::string());
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath;
    // The folder last made sure of, so that asking again (every save) costs no file-system call.
    mutable std::string m_createdWritablePath;
};

} // namespace engine
