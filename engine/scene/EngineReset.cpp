#include "engine/scene/EngineReset.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/AnimationCache.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <vector>

namespace engine {

namespace {
std::vector<std::function<void()>>& extraSteps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}
} // namespace

void addEngineResetStep(std::function<void()> step)
{
    if (step) {
        extraSteps().push_back(std::move(step));
    }
}

void Director::reset()
{
    RefPtr<Scene> old = std::move(m_runningScene);
    m_runningScene = nullptr;
    m_nextScene = nullptr;
    if (old) {
        retireScene(old);
        old.reset();
    }
    m_scheduler.unscheduleAll();
    // A fresh manager drops every action; nodes destroyed later ask the new one, harmlessly.
    m_actionManager = ActionManager::create();
}

void resetEngine()
{
    Director* director = Director::getInstance();
    // The scene goes first: nodes leaving the tree unregister their touches, timers and actions.
    director->reset();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    TextureCache::getInstance()->setLoader({});
    AnimationCache::getInstance()->removeAllAnimations();
    for (const auto& step : extraSteps()) {
        step();
    }
    TouchDispatcher::getInstance()->reset();
    NotificationCenter::getInstance()->reset();
    SimpleAudioEngine::getInstance()->reset();
    director->applyDefaults();
    // User defaults are written to the file of their own writable path before the path goes.
    UserDefault::reset();
    FileUtils::getInstance()->reset();
    Random::reset();
    Clock::setSource(nullptr);
}

} // namespace engine
