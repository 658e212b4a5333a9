// Small zip archives made by the tests with libzip, and the damage a real archive can carry.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zip.h>

namespace archivetest {

struct ArchiveFile {
    std::string name;
    std::string contents;
    bool deflated = true;
};

// Writes `files` into a new zip at `path`; false (a failed assertion) when libzip refuses.
inline bool writeArchive(const std::string& path, const std::vector<ArchiveFile>& files)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        ADD_FAILURE() << "cannot create " << path << " (libzip error " << error << ")";
        return false;
    }
    for (const ArchiveFile& file : files) {
        // libzip reads the buffer when the archive is closed, so it must not be freed before.
        zip_source_t* source = zip_source_buffer(archive, file.contents.data(), file.contents.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, file.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(source);
            ADD_FAILURE() << "cannot add " << file.name << ": " << zip_strerror(archive);
            zip_discard(archive);
            return false;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 file.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
    }
    if (zip_close(archive) != 0) {
        ADD_FAILURE() << "cannot write " << path << ": " << zip_strerror(archive);
        zip_discard(archive);
        return false;
    }
    return true;
}

// Flips one byte of the archive at `offset` (from the start of the file).
inline std::string withByteFlipped(std::string bytes, std::size_t offset)
{
    bytes[offset] = static_cast<char>(bytes[offset] ^ 0x5a);
    return bytes;
}

} // namespace archivetest
