// A fixture for the tests of the main game's screens: the screen harness with a hand-set clock
// that moves with every frame, the menu host and the notification centre started afresh, sound
// recorded, and a helper that starts the game and shows the root scene.
#pragma once

#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Menus/TableViewLayer.h"
#include "Scenes/HomeLayer.h"
#include "Scenes/RootScene.h"
#include "ScreenHarness.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/NotificationCenter.h"
#include "engine/scene/Director.h"

#include <cmath>
#include <gtest/gtest.h>

namespace gamescreentest {

class GameScreenTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kStartSeconds = 1'700'000'000;

    GameScreenTest()
    {
        engine::Clock::setSource(&m_clock);
        TableViewLayer::reset();
        engine::NotificationCenter::getInstance()->reset();
    }
    ~GameScreenTest() override
    {
        TableViewLayer::reset();
        engine::NotificationCenter::getInstance()->reset();
        engine::Clock::setSource(nullptr);
    }

    quilltest::ScreenHarness& screen() { return m_screen; }
    GameLogicManager* logic() { return GameLogicManager::sharedManager(); }
    UserDataModel* user() { return GameLogicManager::sharedManager()->getUserData(); }
    engine::RecordingAudioBackend* audio()
    {
        return dynamic_cast<engine::RecordingAudioBackend*>(
            engine::SimpleAudioEngine::getInstance()->getBackend());
    }

    // Frames of 1/60 s covering `seconds`, the clock moving with each.
    void play(float seconds)
    {
        const int frames = static_cast<int>(std::ceil(seconds * 60 - 1e-3f));
        for (int i = 0; i < frames; ++i) {
            m_clock.advanceSeconds(1.0 / 60);
            m_screen.step();
        }
    }

    // A new game with the root scene showing (home tab).
    RootScene* showRoot()
    {
        logic()->startGameLogic();
        engine::Scene* scene = m_screen.show(RootScene::scene());
        return scene ? dynamic_cast<RootScene*>(scene->getChildByTag(RootScene::kTag)) : nullptr;
    }

    // The layer of the running scene under tag 1000, as a root scene.
    static RootScene* runningRoot()
    {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene ? dynamic_cast<RootScene*>(scene->getChildByTag(RootScene::kTag)) : nullptr;
    }

    // The five days run out at the next frame.
    void endTheFiveDays()
    {
        user()->setStartTime(
            static_cast<std::int32_t>(engine::Clock::timeSeconds() - UserDataModel::kGameLengthSeconds - 2));
    }

    engine::ManualClock m_clock{kStartSeconds};
    quilltest::ScreenHarness m_screen;
};

} // namespace gamescreentest
