// The phone's bundled files read through the NDK's asset manager (the app package's "assets/"
// folder as Android serves it), for a host that holds an AAssetManager rather than the package's
// path. Built only for Android: no desktop build compiles it, so it is kept to the calls the
// manager documents (open, length, buffer or read, close) and its locations are
// "asset-manager!/NAME".
#pragma once

#ifdef __ANDROID__

#include "engine/files/FileSource.h"

#include <android/asset_manager.h>

namespace engine {

class AssetManagerFileSource final : public FileSource {
public:
    // The manager must outlive the source (the Java side keeps the app's AssetManager alive).
    explicit AssetManagerFileSource(AAssetManager* manager);

    bool isFile(const std::string& name) const override;
    std::optional<std::string> read(const std::string& name) const override;
    std::optional<std::string> readHead(const std::string& name, std::size_t count) const override;
    std::string locationOf(const std::string& name) const override;
    std::optional<std::string> nameAt(const std::string& location) const override;
    std::string describe() const override;

private:
    std::optional<std::string> readAsset(const std::string& name, std::size_t maxBytes) const;

    AAssetManager* m_manager;
};

} // namespace engine

#endif
