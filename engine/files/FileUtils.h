// Where the game's files are: bundled assets found by name through search paths under a resource
// root, and the writable folder for the saved game and preferences. Thread-safe: the data tables
// may be read from a worker thread while the main thread runs.
#pragma once

#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // The folder that relative search paths and names are resolved in (the desktop sets it to the
    // built assets folder). Empty means the current directory.
    void setResourceRoot(const std::string& dir);
    std::string getResourceRoot() const;

    // Sub-folders of the resource root tried in order before the root itself. An absolute
    // search path is used as it is.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    std::vector<std::string> getSearchPaths() const;

    // The first existing file named `filename` over the search paths, then in the root itself.
    // An absolute path is answered as it is when it exists. Answers an empty string, with no
    // log line, when nothing exists: the caller decides whether that is an error.
    std::string fullPathForFilename(const std::string& filename) const;
    // Whether the name (resolved as above) or absolute path names an existing regular file.
    bool isFileExist(const std::string& path) const;

    // The whole file, as bytes, resolved as above; nullopt with one log line when it is missing
    // or cannot be read.
    std::optional<std::string> getFileData(const std::string& path) const;
    // The same as text; empty when the file is missing (logged).
    std::string getStringFromFile(const std::string& path) const;

    // The app's private writable folder, ending with '/', created if missing. In order of
    // precedence: the folder given to setWritablePath(), the environment variable
    // QUILL_WRITABLE_PATH, then $XDG_DATA_HOME/quillstone77/ or ~/.local/share/quillstone77/.
    std::string getWritablePath() const;
    // Empty restores the default.
    void setWritablePath(const std::string& dir);

    // Back to no search paths, no root and the default writable path (tests).
    void reset();

private:
    std::string resolveLocked(const std::string& filename) const;
    std::string createdWritablePath() const;

    mutable std::shared_mutex m_mutex;
    std::string m_resourceRoot;
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath;
    // The folder last made sure of, so that asking again (every save) costs no file-system call.
    mutable std::string m_createdWritablePath;
};

} // namespace engine
