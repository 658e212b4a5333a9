// Whole-file reads and writes that never leave a torn file behind. A write goes to a temporary
// file beside the target with a name no other write uses ("<path>.tmp-<process>-<n>"), is flushed
// and synced, renamed over the target, and the directory is synced; a crash, a kill or a full disk
// at any moment leaves either the old file or the new one, and two writers never write into one
// temporary file. Each failure is logged once, with the path and the reason.
//
// Reads take only regular files of at most kMaxReadBytes: a pipe, a device or a huge file at the
// path could otherwise hang the reader or exhaust its memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class SafeFile {
public:
    // Replaces the file at `path` with `bytes`. On failure the file is as it was before.
    static bool replace(const std::string& path, std::string_view bytes);

    // How a replacement treats the copy of the previous file kept at `previousPath`.
    enum class Previous {
        Keep,    // the file being replaced becomes the previous copy (when there is one)
        Discard, // the previous copy is removed, so the file being replaced cannot come back
    };
    // As `replace`, first updating the previous copy. Failing to update it is logged but does not
    // stop the write.
    static bool replace(const std::string& path, std::string_view bytes, const std::string& previousPath,
                        Previous previous);

    // Reads the whole file; answers false when it cannot be opened or read, is not a regular file
    // or is longer than kMaxReadBytes. `whyNot`, when given, receives the reason.
    static bool read(const std::string& path, std::string& bytes, std::string* whyNot = nullptr);
    static constexpr std::size_t kMaxReadBytes = std::size_t{4} << 20;
    static bool exists(const std::string& path);
    // Removes the file; answers true when it is gone (or was never there).
    static bool remove(const std::string& path);

    // Renames the file to a name beside it that no file has yet ("<path>.<tag>-<seconds>", with
    // "-2", "-3", ... added when taken), so that nothing is overwritten. Answers the new path, or
    // empty text when the file could not be moved (logged).
    static std::string moveAside(const std::string& path, const std::string& tag);

    // Every temporary file of a write to `path` starts with this name.
    static std::string temporaryPrefix(const std::string& path) { return path + ".tmp-"; }
};
