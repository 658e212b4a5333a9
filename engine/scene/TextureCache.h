// The process-wide table of loaded images, by full path. Decoding is not the core's business: the
// drawing half installs a loader that turns a file into a texture; with no loader installed every
// load answers null. Main thread only.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Renderer.h"

#include <functional>
#include <map>
#include <string>

namespace engine {

class TextureCache {
public:
    using Loader = std::function<RefPtr<Texture2D>(const std::string& fullPath)>;

    static TextureCache* getInstance();

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // An empty loader removes it.
    void setLoader(Loader loader) { m_loader = std::move(loader); }
    bool hasLoader() const { return static_cast<bool>(m_loader); }

    // The texture of an image file, found through FileUtils' search paths (an absolute path is
    // used as it is). Loaded once per full path and then shared. Null, with one log line, when the
    // file does not exist, no loader is installed or the loader fails; a failure is not cached.
    RefPtr<Texture2D> addImage(const std::string& path);
    // Registers a texture made elsewhere (a render target) under a key of the caller's choosing.
    bool addTexture(const RefPtr<Texture2D>& texture, const std::string& key);
    // The texture already loaded for `path` (resolved as in addImage) or registered under it.
    Texture2D* getTextureForKey(const std::string& path) const;
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    std::size_t getTextureCount() const { return m_textures.size(); }

    // Visits every texture with its key (the drawing half rebuilds GL objects after a surface loss).
    void forEachTexture(const std::function<void(const std::string& key, Texture2D* texture)>& visitor) const;

private:
    TextureCache() = default;
    ~TextureCache() = default;
    std::string resolve(const std::string& path) const;

    Loader m_loader;
    std::map<std::string, RefPtr<Texture2D>> m_textures;
};

} // namespace engine
