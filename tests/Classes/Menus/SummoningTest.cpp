// The summoning tab, its list and the summoning scene, with a running game and the real tables
// (the first monster, 201, costs 2 stones of each colour and 500 gold and unlocks at 5 fellow
// levels).
#include "../Scenes/GameScreenFixture.h"
#include "Menus/AlchemyLayer.h"
#include "Menus/AlchemyTableView.h"
#include "Menus/AlchemyTableViewCell.h"
#include "Menus/MonsterBornLayer.h"
#include "Menus/MonsterCostNode.h"
#include "Menus/PopUpLayer.h"
#include "engine/base/NotificationCenter.h"

#include <map>

namespace {

// Runs summoning from the tab's button to the result box, in a game with a player whose stones,
// gold and levels each test sets. The usual path is to unlock the monster, open the list through
// the tab, touch a row, answer the question and step the frames while the summoning scene plays.
// Rows and boxes are reached by calling their handlers directly, so no touch position is involved.
// The tab, the shared table host, the player and the sound record are common state, and stepping
// the frames is what moves the scene's timed actions on.
constexpr int kSlime = 201;

// Opens the list as a player would and finds its rows and boxes again on each call, since both
// come and go while a test runs.
class SummoningTest : public minetest::GameScreenTest {
protected:
    // Shows the tab, adds the shared host to its scene, and presses the tab's summon button. That
    // press plays one SE_Button.mp3, which tests counting this sound must allow for. The function
    // returns a value, so it can use EXPECT_ but not ASSERT_, and callers check the pointer
    // themselves.
    AlchemyTableView* openList()
    {
        engine::RefPtr<AlchemyLayer> tab = AlchemyLayer::create();
        EXPECT_NE(tab, nullptr);
        screen().showInScene(tab);
        engine::Scene* scene = screen().runningScene();
        // The host goes into the scene that is now running, so this has to follow showInScene and
        // come before the button is pressed.
        scene->addChild(engine::RefPtr<engine::Node>(TableViewLayer::sharedLayer()), 8, 8);
        tab->active();
        // A plain pointer: the scene keeps the tab alive after the local reference ends.
        m_tab = tab.get();
        tab->onClickAlchemyList(nullptr);
        // Gives the list a third of a second to open before anything is read from it.
        frames(20);
        return TableViewLayer::sharedLayer()->getAlchemyTableView();
    }
    void unlockFirstMonster()
    {
        // Raises the count one level at a time to exactly the 5 that the first monster needs.
        // Tests call this before openList, so the rows are built unlocked.
        for (int i = 0; i < 5; ++i) {
            player()->increaseFellowLevelCount();
        }
    }
    // Adds to what the player has and does not set it. The tests that pay the exact price rely on
    // starting from no stones.
    void giveStones(int each)
    {
        for (CoinType kind : {CoinType::Red, CoinType::Green, CoinType::Blue, CoinType::Yellow}) {
            player()->addStone(kind, each);
        }
    }
    // Coins change by a difference, so the missing amount is added. From 500 to 499 that is -1.
    void setGold(std::int64_t gold) { player()->increaseCoin(gold - player()->getCoin()); }
    AlchemyTableViewCell* rowOf(AlchemyTableView* list, int id)
    {
        // A row's index is the place of its id in the list's current ids, which shift when a
        // monster has been summoned. The result is null when the id is not listed or the table has
        // no cell for it.
        const auto& ids = list->getMonsterIDs();
        for (unsigned i = 0; i < ids.size(); ++i) {
            if (ids[i] == id) {
                return dynamic_cast<AlchemyTableViewCell*>(list->getTableView()->cellAtIndex(i));
            }
        }
        return nullptr;
    }
    PopUpLayer* question(AlchemyTableView* list)
    {
        // Null while no question or refusal is up, which the tests use as the sign that a touch
        // was ignored.
        return dynamic_cast<PopUpLayer*>(list->getChildByTag(AlchemyTableView::kDialogTag));
    }
    AlchemyLayer* m_tab = nullptr;
};

TEST_F(SummoningTest, ALockedMonsterShowsHowManyLevelsAreMissingAndIgnoresTouches)
{
    AlchemyTableView* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getMonsterIDs(), (std::vector<int>{201, 202, 203, 204}));
    AlchemyTableViewCell* row = rowOf(list, kSlime);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isLocked());
    EXPECT_TRUE(row->getOverlay()->isVisible());
    EXPECT_EQ(row->getOverlay()->getOpacity(), 120);
    // The number is what is still missing: 5 needed less 0 reached. The wide space and the line
    // breaks are part of the expected text.
    EXPECT_EQ(row->getHintLabel()->getString(), "なかまの\u3000ごうけいレベル\nがあと 5 でアンロック");
    EXPECT_FALSE(row->getCostNode()->isVisible());
    EXPECT_FALSE(row->getEffectLabel()->isVisible());
    EXPECT_FALSE(row->getLevelLabel()->isVisible());
    // The touch goes straight to the list's handler, so it is the handler that must turn the
    // locked row away, without a box and without a sound of its own.
    list->tableCellTouched(list->getTableView(), row);
    EXPECT_EQ(question(list), nullptr);
    EXPECT_EQ(effects("SE_Button.mp3"), 1u) << "only the summon button's";
}

TEST_F(SummoningTest, AnUnlockedMonsterShowsItsPriceBadgesInOrder)
{
    unlockFirstMonster();
    AlchemyTableView* list = openList();
    AlchemyTableViewCell* row = rowOf(list, kSlime);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isLocked());
    EXPECT_FALSE(row->getOverlay()->isVisible());
    // rfind with position 0 tests for a prefix, so the amount after the plus sign is left open.
    EXPECT_EQ(row->getEffectLabel()->getString().rfind("PerSec: +", 0), 0u);
    MonsterCostNode* cost = row->getCostNode();
    EXPECT_EQ(cost->getTag(), ListTableViewCell::kCostTag);
    // Red, blue, green, yellow, then gold; no crystal.
    std::vector<std::string> texts;
    float x = 0;
    // Walks the badges in tag order and keeps in x the place where the next visible one must
    // start. A hidden badge adds nothing, so it leaves no hole in the row.
    for (int tag = 0; tag < MonsterCostNode::kBadgeCount; ++tag) {
        StoneAndCostNode* badge = cost->getBadge(tag);
        if (!badge->isVisible()) {
            EXPECT_EQ(tag, 4) << "only the crystal is left out";
            continue;
        }
        EXPECT_FLOAT_EQ(badge->getPositionX(), x);
        // The bounding box counts the badge's scale. A badge drawn 40 wide puts the next one at
        // 45.
        x += badge->getBoundingBox().size.width + 5;
        texts.push_back(badge->getLabel()->getString());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"x 2", "x 2", "x 2", "x 2", "x 500"}));
    // x has had a gap added after the last badge too, so the width includes 5 points of trailing
    // space.
    EXPECT_FLOAT_EQ(cost->getWidth(), x);
    EXPECT_LE(cost->getBoundingBox().getMaxX(), row->getRightLimit() + 0.01f);
}

TEST_F(SummoningTest, APriceInRedStonesAndGoldShowsTwoBadgesFivePointsApart)
{
    engine::RefPtr<MonsterCostNode> cost = MonsterCostNode::create();
    // The first number is the red stones and the last the gold, matching badges 0 and 5. The four
    // zeros between them must hide badges 1 to 4.
    cost->update(3, 0, 0, 0, 0, 100);
    StoneAndCostNode* red = cost->getBadge(0);
    StoneAndCostNode* gold = cost->getBadge(5);
    EXPECT_TRUE(red->isVisible());
    EXPECT_TRUE(gold->isVisible());
    for (int tag = 1; tag < 5; ++tag) {
        EXPECT_FALSE(cost->getBadge(tag)->isVisible());
    }
    EXPECT_FLOAT_EQ(red->getPositionX(), 0);
    // Gold has the last tag but follows red directly, so places depend on what is visible and not
    // on the tag.
    EXPECT_FLOAT_EQ(gold->getPositionX(), red->getBoundingBox().getMaxX() + 5);
    EXPECT_EQ(red->getLabel()->getString(), "x 3");
    EXPECT_EQ(gold->getLabel()->getString(), "x 100");
    EXPECT_FLOAT_EQ(red->getScale(), 0.5f);
}

// One purse and the answer it must get: stones is the count held of each colour, and question
// tells a two-button question from a one-button refusal.
struct RefusalCase {
    const char* name;
    int stones;
    std::int64_t gold;
    const char* text;
    bool question;
};

TEST_F(SummoningTest, EachShortageHasItsRefusalAndTheExactPriceAsksTheQuestion)
{
    // The short cases miss by one, 499 of 500 gold and 1 of 2 stones. With both short the stones
    // are named, so they take precedence over the gold.
    const RefusalCase cases[] = {
        {"stones enough, gold short", 2, 499, "ゴールドがたりない。", false},
        {"a stone short, gold plenty", 1, 100000, "いしが\u3000たりない。", false},
        {"both short", 0, 0, "いしが\u3000たりない。", false},
        {"the exact price", 2, 500, "ぷるぷるスライム を\n\nてにいれる？", true},
    };
    unlockFirstMonster();
    AlchemyTableView* list = openList();
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (CoinType kind : {CoinType::Red, CoinType::Green, CoinType::Blue, CoinType::Yellow}) {
            // Adds the difference, so each case starts from its own count whatever the last one
            // left. Going from 2 stones to 1 adds -1.
            player()->addStone(kind, c.stones - player()->getStoneCount(kind));
        }
        setGold(c.gold);
        list->tableCellTouched(list->getTableView(), rowOf(list, kSlime));
        PopUpLayer* box = question(list);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getTextLabel()->getString(), c.text);
        EXPECT_EQ(box->isTwoButtons(), c.question);
        EXPECT_EQ(box->getZOrder(), 5);
        // While the box is up the table must take no touches, or a second row could be chosen
        // behind it.
        EXPECT_FALSE(list->getTableView()->isTouchEnabled());
        // Cancelling also leaves the last case's question without a purchase. The frame after it
        // lets the list settle before the next case touches the same row.
        box->onClickCancel(nullptr);
        frames(1);
        EXPECT_TRUE(list->getTableView()->isTouchEnabled());
    }
}

TEST_F(SummoningTest, ASummonAtTheExactPricePlaysTheSceneAndClosesTheList)
{
    unlockFirstMonster();
    giveStones(2);
    setGold(500);
    AlchemyTableView* list = openList();
    // All four counts read the same here, so this compares nodes: the text search must arrive at
    // the label with the first count tag.
    EXPECT_EQ(screen().findByText("2個"),
              list->getContainer()->getChildByTag(AlchemyTableView::kCountTags[0]));
    list->tableCellTouched(list->getTableView(), rowOf(list, kSlime));
    // The price equals the purse, 2 of each stone and 500 gold, so everything must come out at
    // exactly zero.
    question(list)->onClickOK(nullptr);
    frames(1);
    EXPECT_TRUE(player()->isHaveSoldier(kSlime));
    EXPECT_EQ(player()->getStoneRed(), 0);
    EXPECT_EQ(player()->getCoin(), 0);
    // The list is still open behind the scene, so its count labels have to follow the payment at
    // once.
    for (int tag : AlchemyTableView::kCountTags) {
        auto* count = dynamic_cast<engine::LabelTTF*>(list->getContainer()->getChildByTag(tag));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->getString(), "0個");
    }
    MonsterBornLayer* scene = list->getBornLayer();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(list->getChildByTag(AlchemyTableView::kSceneTag), scene);
    EXPECT_FLOAT_EQ(musicVolume(), 0);
    EXPECT_EQ(effects("SE_Shop.mp3"), 1u);
    EXPECT_FALSE(list->getTableView()->isTouchEnabled());

    // The scene lasts about 20.2 s. With the frame already run, the result is still missing just
    // after 20.1 s and must be there 0.2 s later.
    seconds(20.1f);
    EXPECT_EQ(list->getChildByTag(AlchemyTableView::kResultTag), nullptr);
    seconds(0.2f);
    auto* result = dynamic_cast<PopUpLayer*>(list->getChildByTag(AlchemyTableView::kResultTag));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getTextLabel()->getString(), "ぷるぷるスライム\n\nをてにいれた！");
    EXPECT_EQ(list->getBornLayer(), nullptr);
    EXPECT_EQ(list->getChildByTag(AlchemyTableView::kSceneTag), nullptr);
    EXPECT_FLOAT_EQ(musicVolume(), 1);

    // The tab's menu stays off through the scene and the result box. Closing the result closes the
    // list as well, and 0.3 s covers that.
    EXPECT_FALSE(m_tab->getMenu()->isEnabled());
    result->onClickCancel(nullptr);
    seconds(0.3f);
    EXPECT_TRUE(m_tab->getMenu()->isEnabled()) << "the list closed and the tab heard it";
    EXPECT_FLOAT_EQ(list->getContainer()->getScale(), 0);
    // Opening the list again rebuilds its ids, and the monster now owned is left out.
    TableViewLayer::sharedLayer()->showAlchemyLayer();
    EXPECT_EQ(list->getMonsterIDs(), (std::vector<int>{202, 203, 204}));
}

// Times (in frames of 1/60 s from the scene's start) at which things are first seen.
TEST_F(SummoningTest, TheSummoningSceneRunsItsStepsOnTime)
{
    unlockFirstMonster();
    giveStones(2);
    setGold(500);
    AlchemyTableView* list = openList();
    list->tableCellTouched(list->getTableView(), rowOf(list, kSlime));
    question(list)->onClickOK(nullptr);
    // Kept here: the list lets the scene go when it ends.
    const engine::RefPtr<MonsterBornLayer> scene(list->getBornLayer());
    ASSERT_NE(scene, nullptr);
    frames(1); // the scene starts on this action step
    std::map<std::string, int> firstHeard;
    std::map<std::string, std::size_t> heard;
    // The effect counts only grow, so a count above the last one seen means the sound played in
    // this frame. Just its first frame is kept.
    auto listen = [&](int frame) {
        for (const char* sound : {"SE_Door_Close.mp3", "SE_Pot_Loop.mp3", "SE_Magic_Circle.mp3",
                                  "SE_Cutin.mp3", "SE_Bomb_Small.mp3", "JIngle_Summon_Success.mp3"}) {
            const std::size_t now = effects(sound);
            if (now > heard[sound]) {
                if (!firstHeard.count(sound)) {
                    firstHeard[sound] = frame;
                }
                heard[sound] = now;
            }
        }
    };
    // These three are in the scene from the start and can be looked up once. The particles and the
    // monster appear later, so the loop looks for them each frame.
    auto* dark = scene->getChildByTag(MonsterBornLayer::kDarkTag);
    auto* logo = scene->getChildByTag(MonsterBornLayer::kLogoTag);
    auto* plate = scene->getChildByTag(MonsterBornLayer::kPlateTag);
    const float plateStart = plate->getPositionX();
    // The pot sounds three times, so every start is noted here, while listen keeps the first.
    std::vector<int> potFrames;
    // -1 means not seen yet. It also fails the time checks below if a step does not happen.
    int darkFrame = -1, logoFrame = -1, particleFrame = -1, silhouetteFrame = -1, colourFrame = -1;
    int endFrame = -1;
    // The end is due at frame 1212. The limit of 1300, about 21.7 s, stops the loop if the scene
    // does not end.
    for (int frame = 1; frame <= 1300 && endFrame < 0; ++frame) {
        const std::size_t pots = effects("SE_Pot_Loop.mp3");
        frames(1);
        if (effects("SE_Pot_Loop.mp3") > pots) {
            potFrames.push_back(frame);
        }
        listen(frame);
        if (darkFrame < 0 && dark->getOpacity() == 153) {
            darkFrame = frame;
        }
        if (logoFrame < 0 && logo->isVisible()) {
            logoFrame = frame;
        }
        if (particleFrame < 0 && scene->getChildByTag(MonsterBornLayer::kParticleTag)) {
            particleFrame = frame;
        }
        MonsterBornSprite* monster = scene->getMonster();
        if (monster && silhouetteFrame < 0 && monster->isVisible() &&
            monster->getColor() == engine::Color3B(0, 0, 0)) {
            silhouetteFrame = frame;
        }
        // White counts as the reveal only after the black silhouette has been seen, so an untinted
        // figure before that is not mistaken for it.
        if (monster && silhouetteFrame > 0 && colourFrame < 0 &&
            monster->getColor() == engine::Color3B(255, 255, 255)) {
            colourFrame = frame;
        }
        if (scene->isEnded()) {
            endFrame = frame;
        }
        // Ten seconds in, the plate must have moved right by exactly its own width.
        if (frame == 600) {
            EXPECT_FLOAT_EQ(plate->getPositionX(), plateStart + plate->getBoundingBox().size.width);
        }
        // The logo, slid into place (16.45 s), leaves the new monster's face in sight: it may
        // reach into the top quarter of the monster's picture (its margin, ears and hats), no lower.
        if (frame == 1000 && monster) {
            const engine::Rect figure = monster->getBoundingBox();
            // With a figure from y 100 and 200 high, the logo's lower edge may come down to 250.
            EXPECT_GE(logo->getBoundingBox().getMinY(), figure.getMinY() + 0.75f * figure.size.height);
        }
    }
    // Within a frame of 3.0, 4.0 (and 5.4, 6.8), 6.5, 8.5, 9.0, 10.0, 11.2, 15.7, 16.2 s.
    auto near = [](int frame, float seconds) {
        // Adding 0.5 before the cut rounds to the nearest frame, so 5.4 s gives 324 even if the
        // product falls just short. One frame either way is accepted: 3.0 s passes at 179 to 181.
        return std::abs(frame - static_cast<int>(seconds * 60 + 0.5f)) <= 1;
    };
    EXPECT_TRUE(near(firstHeard["SE_Door_Close.mp3"], 3.0f)) << firstHeard["SE_Door_Close.mp3"];
    // Stops the test here if the count is wrong, since the next lines index all three.
    ASSERT_EQ(potFrames.size(), 3u);
    EXPECT_TRUE(near(potFrames[0], 4.0f)) << potFrames[0];
    EXPECT_TRUE(near(potFrames[1], 5.4f)) << potFrames[1];
    EXPECT_TRUE(near(potFrames[2], 6.8f)) << potFrames[2];
    EXPECT_TRUE(near(firstHeard["SE_Magic_Circle.mp3"], 6.5f)) << firstHeard["SE_Magic_Circle.mp3"];
    EXPECT_TRUE(near(darkFrame, 8.5f)) << darkFrame;
    EXPECT_TRUE(near(firstHeard["SE_Cutin.mp3"], 9.0f)) << firstHeard["SE_Cutin.mp3"];
    EXPECT_TRUE(near(particleFrame, 10.0f)) << particleFrame;
    EXPECT_TRUE(near(firstHeard["SE_Bomb_Small.mp3"], 11.2f)) << firstHeard["SE_Bomb_Small.mp3"];
    EXPECT_TRUE(near(silhouetteFrame, 11.2f)) << silhouetteFrame;
    EXPECT_TRUE(near(colourFrame, 15.7f)) << colourFrame;
    EXPECT_TRUE(near(logoFrame, 16.2f)) << logoFrame;
    EXPECT_TRUE(near(firstHeard["JIngle_Summon_Success.mp3"], 16.2f))
        << firstHeard["JIngle_Summon_Success.mp3"];
    EXPECT_TRUE(near(endFrame, 20.2f)) << endFrame;
    EXPECT_NE(list->getChildByTag(AlchemyTableView::kResultTag), nullptr);
}

// The scene cannot make the monster's figure (here: an id the player does not own).
TEST_F(SummoningTest, ASceneWithoutItsMonsterStillEndsAndGivesTheMusicBack)
{
    AlchemyTableView* list = openList();
    // This reference keeps the scene alive after it has left the list, so its end can still be
    // read below.
    engine::RefPtr<MonsterBornLayer> scene = MonsterBornLayer::create();
    scene->setsoldierID(kSlime);
    list->addChild(scene, 21, 21);
    // Started by hand, with no purchase before it. The missing figure must not stop the later
    // steps, because the last of them ends the scene and restores the volume.
    scene->showMonster();
    EXPECT_EQ(scene->getMonster(), nullptr);
    EXPECT_FLOAT_EQ(musicVolume(), 0);
    seconds(20.3f);
    EXPECT_TRUE(scene->isEnded());
    EXPECT_EQ(scene->getParent(), nullptr);
    EXPECT_NE(list->getChildByTag(AlchemyTableView::kResultTag), nullptr);
    EXPECT_FLOAT_EQ(musicVolume(), 1);
}

TEST_F(SummoningTest, ASceneTakenAwayMidWayGivesTheMusicBack)
{
    AlchemyTableView* list = openList();
    engine::RefPtr<MonsterBornLayer> scene = MonsterBornLayer::create();
    list->addChild(scene, 21, 21);
    scene->showMonster();
    seconds(5);
    EXPECT_FLOAT_EQ(musicVolume(), 0);
    // The local reference still holds the scene, so the volume has to come back on leaving the
    // parent and not on destruction.
    scene->removeFromParent();
    EXPECT_FLOAT_EQ(musicVolume(), 1);
}

// The list drops its last reference to the scene from inside the scene's own report (watched by
// the address sanitizer in that build).
TEST_F(SummoningTest, TheSceneOutlivesItsOwnReportThatRemovesIt)
{
    unlockFirstMonster();
    giveStones(2);
    setGold(500);
    AlchemyTableView* list = openList();
    list->tableCellTouched(list->getTableView(), rowOf(list, kSlime));
    question(list)->onClickOK(nullptr);
    frames(1);
    // A plain pointer on purpose: a counted reference here would keep the scene alive and the case
    // would not arise.
    MonsterBornLayer* scene = list->getBornLayer();
    ASSERT_NE(scene, nullptr);
    // Makes the final report by hand instead of waiting 20 s. The scene may be gone once this
    // returns, so its pointer is not used again.
    scene->monsterBornDidShow();
    EXPECT_EQ(list->getBornLayer(), nullptr);
    EXPECT_NE(list->getChildByTag(AlchemyTableView::kResultTag), nullptr);
    EXPECT_FLOAT_EQ(musicVolume(), 1);
    // Two more frames give anything still scheduled for the removed scene a chance to run.
    frames(2);
}

TEST_F(SummoningTest, TheSummonButtonClearsTheNewMonsterMarkAndTellsTheRootScene)
{
    int notices = 0;
    // The callback writes to a local variable, so it has to be removed before the test returns.
    // The checks in between are EXPECT_ ones, which do not leave early.
    engine::NotificationCenter::getInstance()->addObserver(
        this, [&](engine::Ref*) { ++notices; }, "change_new_monster");
    player()->setHaveNewMonsterMark(kSlime);
    // Setting the mark may itself have sent a notice, so the count starts again and covers just
    // the button press inside openList.
    notices = 0;
    openList();
    EXPECT_FALSE(player()->isHaveNewMonsterMark());
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(m_tab->getMenu()->isEnabled());
    engine::NotificationCenter::getInstance()->removeObserver(this, "change_new_monster");
}

} // namespace
