/*
 * Serves bundled files through Android's asset manager, opening an asset afresh for each check or
 * read and closing it on return. Names are normalised first, and one that normalises to nothing is
 * treated as missing. Whole and partial reads share one routine, which answers either all the
 * bytes it set out to read or nothing. Locations are the normalised name behind a fixed prefix,
 * which is stripped to get the name back.
 */
#ifdef __ANDROID__

#include "engine/files/android/AssetManagerFileSource.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {
namespace {

constexpr const char* kLocationPrefix = "asset-manager!/";

// One AAsset per read: the manager may be shared between threads, an open asset may not.
struct OpenAsset {
    AAsset* asset;
    ~OpenAsset()
    {
        // Null after a failed open, which the callers detect only once this guard exists.
        if (asset) {
            AAsset_close(asset);
        }
    }
};

} // namespace

AssetManagerFileSource::AssetManagerFileSource(AAssetManager* manager) : m_manager(manager) {}

bool AssetManagerFileSource::isFile(const std::string& name) const
{
    const std::string normal = normalisedSourceName(name);
    if (normal.empty() || !m_manager) {
        return false;
    }
    OpenAsset open{AAssetManager_open(m_manager, normal.c_str(), AASSET_MODE_UNKNOWN)};
    return open.asset != nullptr;
}

std::optional<std::string> AssetManagerFileSource::read(const std::string& name) const
{
    return readAsset(name, SIZE_MAX);
}

std::optional<std::string> AssetManagerFileSource::readHead(const std::string& name, std::size_t count) const
{
    return readAsset(name, count);
}

std::optional<std::string> AssetManagerFileSource::readAsset(const std::string& name,
                                                             std::size_t maxBytes) const
{
    const std::string normal = normalisedSourceName(name);
    if (normal.empty() || !m_manager) {
        return std::nullopt;
    }
    // SIZE_MAX stands for the whole file, which asks for buffer access; a limited read streams, so
    // the manager need not load the rest.
    const bool whole = maxBytes == SIZE_MAX;
    OpenAsset open{
        AAssetManager_open(m_manager, normal.c_str(), whole ? AASSET_MODE_BUFFER : AASSET_MODE_STREAMING)};
    if (!open.asset) {
        return std::nullopt;
    }
    const off64_t length = AAsset_getLength64(open.asset);
    // Checked before the allocation, and against the full length: even a short head of an
    // oversized asset is refused.
    if (length < 0 || static_cast<std::uint64_t>(length) > ZipArchiveSource::kMaxEntryBytes) {
        logError("FileSource: the asset %s has an unusable length; read as missing", normal.c_str());
        return std::nullopt;
    }
    // A 1000-byte asset read with a limit of 64 gives 64 bytes; one of 40 bytes gives 40.
    std::string data(std::min(static_cast<std::size_t>(length), maxBytes), '\0');
    // A stored entry is mapped: one copy. Anything else is inflated by the manager as it is read.
    if (whole) {
        if (const void* buffer = AAsset_getBuffer(open.asset)) {
            std::copy_n(static_cast<const char*>(buffer), data.size(), data.data());
            return data;
        }
    }
    std::size_t have = 0;
    // One call may deliver fewer bytes than asked, so it repeats until the string is full. An end
    // (0) or error (negative) before that drops what was read. An empty asset skips the loop and
    // answers an empty string, not nullopt.
    while (have < data.size()) {
        const int got = AAsset_read(open.asset, data.data() + have, data.size() - have);
        if (got <= 0) {
            logError("FileSource: the asset %s cannot be read (%zu of %zu bytes); read as missing",
                     normal.c_str(), have, data.size());
            return std::nullopt;
        }
        have += static_cast<std::size_t>(got);
    }
    return data;
}

std::string AssetManagerFileSource::locationOf(const std::string& name) const
{
    // Built from the name alone, without checking that the asset exists.
    return kLocationPrefix + normalisedSourceName(name);
}

std::optional<std::string> AssetManagerFileSource::nameAt(const std::string& location) const
{
    const std::string prefix = kLocationPrefix;
    // The bare prefix names no file and is refused; "asset-manager!/a/b.png" gives "a/b.png".
    if (location.size() <= prefix.size() || location.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    return location.substr(prefix.size());
}

std::string AssetManagerFileSource::describe() const
{
    return "the app's asset manager";
}

} // namespace engine

#endif
