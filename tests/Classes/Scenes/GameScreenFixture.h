// A screen test with a running game: the harness (real resources and tables), a settable clock
// that moves with the frames, seeded generators, a fresh player who has just started the five
// days, a fresh menu host, and the sounds recorded.
#pragma once

#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Menus/TableViewLayer.h"
#include "ScreenHarness.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace minetest {

class GameScreenTest : public quilltest::ScreenTest {
protected:
    void SetUp() override
    {
        engine::Clock::setSource(&m_clock);
        engine::Random::srand48(7);
        engine::Random::seedArc4random(7);
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        m_audio = backend.get();
        engine::SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
        TableViewLayer::reset();
        logic()->setUserDataForTesting(UserDataModel::createDefault());
        logic()->startGameLogic();
        ASSERT_TRUE(logic()->startNewGame());
    }
    void TearDown() override
    {
        TableViewLayer::reset();
        GameLogicManager::resetForTesting();
        engine::SimpleAudioEngine::getInstance()->setBackend(nullptr);
        engine::Clock::setSource(nullptr);
    }

    static GameLogicManager* logic() { return GameLogicManager::sharedManager(); }
    static UserDataModel* player() { return logic()->getUserData(); }

    // Frames of 1/60 s, the clock moving with them.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_clock.advanceSeconds(1.0 / 60);
            screen().step(1);
        }
    }
    void seconds(float duration) { frames(static_cast<int>(duration * 60 + 0.5f)); }

    // Effects played so far whose file is `name`.
    std::size_t effects(const std::string& name) const { return count("playEffect", name); }
    std::size_t count(const std::string& operation, const std::string& name) const
    {
        std::size_t found = 0;
        for (const auto& call : m_audio->callsOf(operation)) {
            if (call.path.size() >= name.size() &&
                call.path.compare(call.path.size() - name.size(), name.size(), name) == 0) {
                ++found;
            }
        }
        return found;
    }
    static float musicVolume()
    {
        return engine::SimpleAudioEngine::getInstance()->getBackgroundMusicVolume();
    }

    engine::ManualClock m_clock{1'700'000'000};
    engine::RecordingAudioBackend* m_audio = nullptr;
};

} // namespace minetest
