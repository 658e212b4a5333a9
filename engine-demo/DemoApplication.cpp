/*
 * Launches the demo in steps whose order matters: view settings and search paths come first, then
 * the atlas frames found through those paths, then the scene, which looks its sprites up by frame
 * name. Going to the background stops the animation and pauses music and effects; coming back
 * undoes this on the same shared director and audio engine.
 */
#include "DemoApplication.h"

#include "DemoArt.h"
#include "DemoScene.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"

namespace demo {

bool DemoApplication::applicationDidFinishLaunching()
{
    engine::Director* director = engine::Director::getInstance();
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    engine::Size frame = director->getFrameSize();
    bool portrait = frame.width < frame.height;
    // The long side follows the frame: 750 × 1334 gives 320 × 480, while a square or wide frame
    // gives 480 × 320.
    engine::Size design = portrait ? engine::Size(320, 480) : engine::Size(480, 320);
    director->setContentScaleFactor(2.0f);
    director->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::FixedWidth);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({"iphonehd", "animation_data"});
    files->addSearchPath(m_atlasDir);
    // A missing atlas is logged and the launch goes on, since the demo layer skips sprites it
    // cannot create.
    if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(kAtlasName) +
                                                                          ".plist")) {
        engine::logError("demo: the demo atlas is missing from %s; the build makes it", m_atlasDir.c_str());
    }
    engine::RefPtr<DemoScene> scene = DemoScene::create();
    if (!scene) {
        return false;
    }
    return director->runWithScene(scene);
}

void DemoApplication::applicationDidEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
    engine::SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
    engine::SimpleAudioEngine::getInstance()->pauseAllEffects();
}

void DemoApplication::applicationWillEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
    engine::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
    engine::SimpleAudioEngine::getInstance()->resumeAllEffects();
}

} // namespace demo
