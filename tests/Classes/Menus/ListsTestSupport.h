// What the tests of the game's lists share: the menu host in a scene with the real data tables
// and a fresh player, a settable clock, seeded draws, an observer writing down the host's events,
// the sounds played, and small steps (open a list, tap a text, answer a box).
#pragma once

#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "MenuTestSupport.h"
#include "Menus/PopUpLayer.h"
#include "Menus/TableViewLayer.h"
#include "Platform/GlobalParam.h"
#include "Platform/VisibleRect.h"
#include "Storage/SavedGameStore.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace liststest {

// The host's events as "show", "hide", "fellow", "item", "gamble", "formation" and so on.
class EventLog : public TableViewLayerObserver {
public:
    std::vector<std::string> events;
    void tableViewDidShow() override { events.emplace_back("show"); }
    void tableViewDidHide() override { events.emplace_back("hide"); }
    void fellowViewDidHide() override { events.emplace_back("fellow"); }
    void itemViewDidHide() override { events.emplace_back("item"); }
    void gambleViewDidHide() override { events.emplace_back("gamble"); }
    void iAPLayerDidHide() override { events.emplace_back("iap"); }
    void alchemyViewDidHide() override { events.emplace_back("alchemy"); }
    void formationViewDidHide() override { events.emplace_back("formation"); }
};

class ListsTest : public quilltest::ScreenTest {
protected:
    static constexpr float kHudHeight = 60;

    ListsTest()
    {
        engine::Clock::setSource(&m_clock);
        engine::Random::srand48(7);
        VisibleRect::reset();
        GlobalParam::sharedInstance()->setHUDHeight(kHudHeight);
        GameLogicManager::sharedManager()->setUserDataForTesting(UserDataModel::createDefault());
        host = TableViewLayer::sharedLayer();
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        scene->addChild(engine::RefPtr<engine::Node>(host), 8, 8);
        screen().show(scene);
        host->addObserver(&log);
    }
    ~ListsTest() override
    {
        TableViewLayer::reset();
        waitForSaves();
        GameLogicManager::resetForTesting();
        GlobalParam::sharedInstance()->reset();
        engine::Clock::setSource(nullptr);
    }

    UserDataModel* user() { return GameLogicManager::sharedManager()->getUserData(); }
    // Gives the player fellow `id` at `level` (placed in the party while a slot is free).
    void own(int id, int level = 1)
    {
        bool placed = false;
        ASSERT_TRUE(user()->addNewSoldier(UserSoldierModel::create(id, level), placed)) << id;
        user()->updateBaseIncreaseEXPSpeed();
    }
    void setEXP(double exp) { user()->addEXP(exp - user()->getEXP()); }
    void setGold(std::int64_t gold) { user()->increaseCoin(gold - user()->getCoin()); }

    // Taps the shown label reading exactly `text`; false when there is none.
    bool tapText(const std::string& text) { return screen().tapNode(screen().findByText(text)); }
    // Lets a box pop in, then presses its yes (or single) button.
    void pressBoxButton(const char* frameName = "main_btn_yes.png")
    {
        screen().stepSeconds(0.25f);
        ASSERT_TRUE(screen().tapNode(screen().findByFrameName(frameName))) << frameName;
    }
    // The boxes now under `parent`.
    static std::vector<PopUpLayer*> boxesUnder(engine::Node* parent)
    {
        std::vector<PopUpLayer*> boxes;
        for (const auto& child : parent->getChildren()) {
            if (auto* box = dynamic_cast<PopUpLayer*>(child.get())) {
                boxes.push_back(box);
            }
        }
        return boxes;
    }
    // Waits for every save started so far; answers whether the saved game is on disk.
    static bool waitForSaves()
    {
        const std::uint64_t taken = SavedGameStore::nextSequence();
        SavedGameStore::noteFinished();
        EXPECT_TRUE(SavedGameStore::waitForFinished(taken, 30.0));
        const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
        return std::filesystem::exists(std::filesystem::path(dir) / "user-data.dat.bin");
    }

    engine::ManualClock m_clock;
    TableViewLayer* host = nullptr;
    EventLog log;
    menutest::SoundRecorder sounds;
};

} // namespace liststest
