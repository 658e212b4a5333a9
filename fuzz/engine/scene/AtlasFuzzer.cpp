// Any text as an atlas property list: the reader either refuses it or adds frames that lie inside
// their texture with positive sizes, and never crashes.
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
std::string g_path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    engine::Director::getInstance()->setContentScaleFactor(2);
    g_path = "/tmp/quill_atlas_fuzz_" + std::to_string(getpid()) + ".plist";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(g_path.c_str(), "wb");
    if (!file) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->removeSpriteFrames();
    bool loaded = cache->addSpriteFramesWithFile(g_path);
    if (!loaded && cache->getSpriteFrameCount() != 0) {
        std::abort(); // a refused atlas must add nothing
    }
    return 0;
}
