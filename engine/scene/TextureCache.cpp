/*
 * Keeps one table of textures in which files sit under their full path and handmade textures under
 * whatever key the caller chose. Lookups try the given string as a key first and resolve it as a
 * file name second, so a registered key wins over a file of the same name. Failed loads leave the
 * table as it was, so the next request tries again.
 */
#include "engine/scene/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

TextureCache* TextureCache::getInstance()
{
    // Created on first use and not deleted, so the textures it still holds are not released by
    // static destruction at exit.
    static TextureCache* instance = new TextureCache();
    return instance;
}

std::string TextureCache::resolve(const std::string& path) const
{
    return FileUtils::getInstance()->fullPathForFilename(path);
}

RefPtr<Texture2D> TextureCache::addImage(const std::string& path)
{
    if (path.empty()) {
        logError("TextureCache: no image name given");
        return nullptr;
    }
    auto registered = m_textures.find(path);
    if (registered != m_textures.end()) {
        return registered->second;
    }
    std::string fullPath = resolve(path);
    if (fullPath.empty()) {
        logError("TextureCache: image \"%s\" not found", path.c_str());
        return nullptr;
    }
    // Two spellings of one file meet here: both resolve to the same full path and share one
    // texture.
    auto found = m_textures.find(fullPath);
    if (found != m_textures.end()) {
        return found->second;
    }
    if (!m_loader) {
        logError("TextureCache: no image loader installed, cannot load \"%s\"", fullPath.c_str());
        return nullptr;
    }
    RefPtr<Texture2D> texture = m_loader(fullPath);
    if (!texture) {
        logError("TextureCache: could not load image \"%s\"", fullPath.c_str());
        return nullptr;
    }
    m_textures[fullPath] = texture;
    return texture;
}

bool TextureCache::addTexture(const RefPtr<Texture2D>& texture, const std::string& key)
{
    if (!texture || key.empty()) {
        logError("TextureCache: refused texture \"%s\": %s", key.c_str(),
                 texture ? "empty key" : "null texture");
        return false;
    }
    // An existing entry under this key is replaced; holders of the old texture keep theirs.
    m_textures[key] = texture;
    return true;
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const
{
    auto found = m_textures.find(path);
    if (found != m_textures.end()) {
        return found->second.get();
    }
    std::string fullPath = resolve(path);
    if (fullPath.empty()) {
        return nullptr;
    }
    found = m_textures.find(fullPath);
    return found == m_textures.end() ? nullptr : found->second.get();
}

// Drops each key that maps to this texture. Null matches nothing, because both ways in refuse null
// textures.
void TextureCache::removeTexture(Texture2D* texture)
{
    std::erase_if(m_textures, [texture](const auto& entry) { return entry.second.get() == texture; });
}

void TextureCache::removeAllTextures()
{
    m_textures.clear();
}

void TextureCache::forEachTexture(const std::function<void(const std::string&, Texture2D*)>& visitor) const
{
    for (const auto& [key, texture] : m_textures) {
        visitor(key, texture.get());
    }
}

} // namespace engine
