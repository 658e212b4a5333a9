// The figures of the game made from their real XML descriptions and atlases: loading and the
// broken descriptions, the hero's and fellows' loops, an enemy's hits and death, the Demon King's
// death and egg, the coins, the collector's walks and the fire gauge.
#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Logic/UserSoldierModel.h"
#include "Platform/VisibleRect.h"
#include "Scenes/BossSprite.h"
#include "Scenes/CoinSprite.h"
#include "Scenes/CollectorSprite.h"
#include "Scenes/EnemySprite.h"
#include "Scenes/FellowSprite.h"
#include "Scenes/FireBeatSprite.h"
#include "Scenes/ObjectManager.h"
#include "Scenes/PlayerSprite.h"
#include "ScreenHarness.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelTTF.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::RefPtr;
using engine::Vec2;

namespace {

// Builds the game's figures from XML descriptions, puts them on a shown layer and moves time on by
// frames. FigureTest provides the layer and fixed random seeds, DescriptionTest adds a temporary
// search folder for invented descriptions, and the recording delegates collect what the boss and
// the collector report. Pictures are compared through frame names looked up in the shared cache,
// so a name the cache does not know counts as not shown. Timings assume 60 steps a second, and
// where a wait is random the tests check ranges or extremes instead of one exact frame.
bool shows(const engine::Sprite* sprite, const std::string& frameName)
{
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    return frame && sprite->isFrameDisplayed(frame);
}

class FigureTest : public quilltest::ScreenTest {
protected:
    void SetUp() override
    {
        // Both generators get a fixed seed, so the random waits and walks repeat from one run to
        // the next.
        engine::Random::srand48(11);
        engine::Random::seedArc4random(11);
        m_layer = engine::Layer::create();
        screen().showInScene(m_layer);
    }

    // Adds the figure to the shown layer at `where`.
    template <typename T> T* place(const RefPtr<T>& figure, Vec2 where = Vec2(160, 240), int z = 0)
    {
        // The ASSERT macros need a function returning void, so a missing figure is reported here
        // and handled by the null return below. Callers check the pointer where they need to stop.
        EXPECT_TRUE(figure);
        if (!figure) {
            return nullptr;
        }
        figure->setPosition(where);
        m_layer->addChild(figure, z);
        // The layer now shares ownership, so the bare pointer outlives the caller's temporary
        // reference for as long as the figure stays on the layer.
        return figure.get();
    }

    RefPtr<engine::Layer> m_layer;
};

// ---- Descriptions ----------------------------------------------------------------------------

TEST_F(FigureTest, EveryFigureOfTheGameHasItsStillFrameAndTheAnimationsAskedFor)
{
    struct Wanted {
        const char* object;
        std::vector<const char*> animations;
    };
    const std::vector<Wanted> wanted = {
        {"player", {"animate", "die"}},
        {"fellow01", {"animate1", "die"}},
        {"monster01", {"animate1", "die"}},
        {"enemy1", {"animate1", "animate2"}},
        {"boss1", {"animate"}},
        {"boss2", {"animate"}},
        {"collector", {"animate"}},
    };
    ObjectManager* objects = ObjectManager::sharedManager();
    for (const Wanted& w : wanted) {
        // Adds the object's name to each failure in this round, since the loop runs the same
        // checks for every description.
        SCOPED_TRACE(w.object);
        EXPECT_TRUE(objects->loadObject(w.object));
        EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                      objects->spriteFrameNameForObject(w.object)),
                  nullptr);
        for (const char* animation : w.animations) {
            engine::Animation* found = objects->animationByName(animation, w.object);
            ASSERT_NE(found, nullptr) << animation;
            EXPECT_FALSE(found->getFrames().empty());
            EXPECT_GT(found->getDelayPerUnit(), 0);
            // The last picture has to stay when an animation ends. Restoring would bring back the
            // still frame, for instance after the hero has fallen.
            EXPECT_FALSE(found->getRestoreOriginalFrame());
        }
        // An unknown name answers null and is not replaced by some other animation of the object.
        EXPECT_EQ(objects->animationByName("no-such-animation", w.object), nullptr);
    }
}

class DescriptionTest : public FigureTest {
protected:
    void SetUp() override
    {
        FigureTest::SetUp();
        // The folder can be added only after the base SetUp has run. From then on loadObject finds
        // the files written by the tests under their plain object names.
        engine::FileUtils::getInstance()->addSearchPath(m_dir.path().string());
    }
    void write(const std::string& object, const std::string& xml)
    {
        quilltest::writeFile(m_dir.file(object + ".xml"), xml);
    }

    quilltest::TempDir m_dir;
};

TEST_F(DescriptionTest, ADescriptionIsReadOnce)
{
    write("twice", R"(<o><sprite frame="main_chara_player_1.png"/>
        <animation name="animate" delay="0.2"><frame name="main_chara_player_2.png"/></animation></o>)");
    ObjectManager* objects = ObjectManager::sharedManager();
    ASSERT_TRUE(objects->loadObject("twice"));
    engine::Animation* first = objects->animationByName("animate", "twice");
    // With the file gone, the second load can succeed only from what was kept in memory. The equal
    // pointer below shows that the animation was not built again either.
    std::filesystem::remove(m_dir.file("twice.xml"));
    EXPECT_TRUE(objects->loadObject("twice"));
    EXPECT_EQ(objects->spriteFrameNameForObject("twice"), "main_chara_player_1.png");
    EXPECT_EQ(objects->animationByName("animate", "twice"), first);
}

TEST_F(DescriptionTest, ABrokenDescriptionLogsOneLineAndMakesNoFigure)
{
    struct Broken {
        // Serves both as the object's name, and so as the file name, and as the label in failure
        // messages.
        const char* what;
        const char* xml; // null: no file at all
    };
    const Broken cases[] = {
        {"missing", nullptr},
        {"unparsable", "<object><sprite frame=\"main_chara_player_1.png\"></object"},
        {"empty", ""},
        {"no_sprite", "<object><animation name=\"a\" delay=\"0.1\"><frame "
                      "name=\"main_chara_player_1.png\"/></animation></object>"},
        {"no_frame_attribute", "<object><sprite/></object>"},
        {"unknown_still_frame", "<object><sprite frame=\"no_such_frame.png\"/></object>"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        // A null text writes nothing, which sets "missing" (no file) apart from "empty" (a file of
        // zero bytes).
        if (c.xml) {
            write(c.what, c.xml);
        }
        // Made anew in each round and after the file is written, so it counts only what this
        // create logs.
        quilltest::LogCapture log;
        EXPECT_FALSE(GameObjectSprite::create(c.what));
        EXPECT_EQ(log.count(), 1u);
        // A description that failed leaves no still frame behind; asking for it gives an empty
        // name.
        EXPECT_EQ(ObjectManager::sharedManager()->spriteFrameNameForObject(c.what), "");
    }
}

TEST_F(DescriptionTest, ABrokenAnimationIsLeftOutAndTheFigureStaysStill)
{
    // The still frame is valid, so the figure itself can be made. The animations are each wrong in
    // a different way, except the last, which proves that reading goes on after the bad ones.
    write("odd", R"(<object>
        <sprite frame="main_chara_player_1.png"/>
        <animation name="" delay="0.1"><frame name="main_chara_player_2.png"/></animation>
        <animation name="unknown" delay="0.1"><frame name="no_such_frame.png"/></animation>
        <animation name="nodelay"><frame name="main_chara_player_2.png"/></animation>
        <animation delay="0.1"><frame name="main_chara_player_2.png"/></animation>
        <animation name="partly" delay="0.1"><frame name="main_chara_player_2.png"/><frame/><frame name="gone.png"/></animation>
        <animation name="animate" delay="0.25"><frame name="main_chara_player_2.png"/></animation>
    </object>)");
    quilltest::LogCapture log;
    RefPtr<GameObjectSprite> figure = GameObjectSprite::create("odd");
    ASSERT_TRUE(figure);
    // The unknown frame, the missing delay, the missing name, the two bad frames of "partly".
    EXPECT_EQ(log.count(), 5u);

    ObjectManager* objects = ObjectManager::sharedManager();
    EXPECT_EQ(objects->animationByName("", "odd"), nullptr);
    EXPECT_EQ(objects->animationByName("unknown", "odd"), nullptr);
    EXPECT_EQ(objects->animationByName("nodelay", "odd"), nullptr);
    ASSERT_NE(objects->animationByName("partly", "odd"), nullptr);
    // Bad frames are dropped one by one: of three only the first is usable and the animation is
    // kept with it. "unknown" loses its only frame and is therefore left out altogether.
    EXPECT_EQ(objects->animationByName("partly", "odd")->getFrames().size(), 1u);
    // Read after the broken ones.
    ASSERT_NE(objects->animationByName("animate", "odd"), nullptr);
    EXPECT_FLOAT_EQ(objects->animationByName("animate", "odd")->getDelayPerUnit(), 0.25f);

    place(figure);
    // Drops the five lines from loading, so that the next count covers animateForever alone.
    log.clear();
    figure->animateForever("unknown");
    EXPECT_EQ(log.count(), 1u);
    // A missing animation starts no action at all, so the still frame is left untouched.
    EXPECT_EQ(figure->numberOfRunningActions(), 0u);
    screen().step(30);
    EXPECT_TRUE(shows(figure.get(), "main_chara_player_1.png"));
}

// ---- Hero and fellows ------------------------------------------------------------------------

TEST_F(FigureTest, TheHeroLoopsAfterARandomWaitHopsEveryThreeSecondsAndFalls)
{
    PlayerSprite* hero = place(PlayerSprite::create(), Vec2(100, 100));
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getName(), "player");
    EXPECT_EQ(hero->getLevel(), 0);
    EXPECT_EQ(hero->getExp(), 0);
    screen().stepSeconds(1.0f);
    // The wait before the loop is random, so the check looks for the tagged action and not for a
    // particular picture.
    ASSERT_NE(hero->getActionByTag(GameObjectSprite::kLoopActionTag), nullptr);

    hero->attack();
    // Frames of 1/60 s: up from 3 s to 3.1 s, down by 3.2 s.
    screen().step(180);
    // Frame 180 is exactly 3 s: the hop is due but has not lifted the hero yet. Six frames later,
    // at 3.1 s, he is 5 points up.
    EXPECT_NEAR(hero->getPositionY(), 100, 0.01);
    screen().step(6);
    EXPECT_NEAR(hero->getPositionY(), 105, 0.01);
    screen().step(6);
    EXPECT_FLOAT_EQ(hero->getPositionY(), 100);
    // The loop goes on: the next hop three seconds later.
    screen().step(180);
    EXPECT_NEAR(hero->getPositionY(), 100, 0.01);
    float highest = 100;
    // The peak is searched over the whole hop, so a frame of rounding in the repeated action does
    // not matter.
    for (int frame = 0; frame < 12; ++frame) {
        screen().step();
        highest = std::max(highest, hero->getPositionY());
    }
    EXPECT_NEAR(highest, 105, 0.01);

    hero->die();
    // The walking loop has to go when the fall begins, or both would keep setting the hero's
    // picture.
    EXPECT_EQ(hero->getActionByTag(GameObjectSprite::kLoopActionTag), nullptr);
    screen().stepSeconds(1.0f);
    EXPECT_TRUE(shows(hero, "main_chara_player_die_3.png"));
    // The hop loop is stopped as well, and the hero is left on the ground and not at some height
    // in between.
    EXPECT_FLOAT_EQ(hero->getPositionY(), 100);
    EXPECT_EQ(hero->numberOfRunningActions(), 0u);
}

TEST_F(FigureTest, AFellowShowsItsLevelAndHopsTowardsItsAngleAndBack)
{
    // The numbers come back below as the name "fellow01" and the level 7. The fellow is given a
    // bare pointer, so the soldier is kept alive here for the whole test.
    std::unique_ptr<UserSoldierModel> soldier = UserSoldierModel::create(1, 7);
    FellowSprite* fellow = place(FellowSprite::create(soldier.get()), Vec2(100, 100));
    ASSERT_NE(fellow, nullptr);
    EXPECT_EQ(fellow->getName(), "fellow01");
    EXPECT_EQ(fellow->getFrameName(), "fellow01");
    EXPECT_EQ(fellow->getLevel(), 7);
    ASSERT_NE(fellow->getLevelLabel(), nullptr);
    EXPECT_EQ(fellow->getLevelLabel()->getString(), "Lv 7");
    EXPECT_EQ(fellow->getLevelLabel()->getFontSize(), 10);
    EXPECT_FLOAT_EQ(fellow->getLevelLabel()->getPositionX(), fellow->getContentSize().width / 2);
    // The label hangs below the figure: its y is negative in the figure's own coordinates.
    EXPECT_LT(fellow->getLevelLabel()->getPositionY(), 0);
    fellow->setLevel(8);
    EXPECT_EQ(fellow->getLevelLabel()->getString(), "Lv 8");

    // The boxed number lives only until the end of this statement, so the fellow has to take the
    // angle from it during the call.
    fellow->attack(engine::Float::create(90.0f).get());
    EXPECT_FLOAT_EQ(fellow->getAttackAngle(), 90.0f);
    // Straight up by 10 at some moment in [1, 4) s, always back at (100, 100) between hops.
    float highest = 100;
    // The latest start is just before 4 s, and 12 more frames leave time for the hop itself. At 90
    // degrees x must not change in any of these frames.
    for (int frame = 0; frame < 4 * 60 + 12; ++frame) {
        screen().step();
        highest = std::max(highest, fellow->getPositionY());
        EXPECT_NEAR(fellow->getPositionX(), 100, 0.01);
    }
    EXPECT_NEAR(highest, 110, 0.2);

    fellow->die();
    screen().stepSeconds(1.0f);
    EXPECT_EQ(fellow->numberOfRunningActions(), 0u);
    // Without a soldier there is no kind or level to show, so create answers null.
    EXPECT_FALSE(FellowSprite::create(nullptr));
}

// ---- Enemies ---------------------------------------------------------------------------------

TEST_F(FigureTest, AnEnemyDiesOnItsThirdHitARareOneOnItsThirtiethThenFadesAndComesBack)
{
    struct Case {
        EnemyType type;
        // The fatal hit counts as well, but the counter never shows this number: it goes back to 0
        // at that hit.
        int hitsToDie;
        const char* loopFrame;
    };
    for (Case c : {Case{EnemyType::Normal, 3, "main_chara_enemy1_1.png"},
                   Case{EnemyType::Rare, 30, "main_chara_enemy1_rare_1.png"}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EnemySprite* enemy = place(EnemySprite::create(c.type));
        ASSERT_NE(enemy, nullptr);
        ASSERT_NE(enemy->getEffectSprite(), nullptr);
        EXPECT_EQ(enemy->getChildByTag(EnemySprite::kEffectTag), enemy->getEffectSprite());
        EXPECT_FALSE(enemy->getEffectSprite()->isVisible());
        enemy->animate();
        screen().step();
        EXPECT_TRUE(shows(enemy, c.loopFrame));

        // Stops one hit short of death, at 2 for the normal enemy and 29 for the rare one. No
        // frame is stepped in between, so a hit does not have to wait for the flash of the one
        // before.
        for (int hit = 1; hit < c.hitsToDie; ++hit) {
            enemy->damaged();
            EXPECT_EQ(enemy->getEffectCount(), hit);
            EXPECT_TRUE(enemy->getEffectSprite()->isVisible());
        }
        // The last hit: the last flash (0.2 s) and its 0.3 s fade, then the enemy's own 0.3 s fade.
        enemy->damaged();
        // The counter is cleared at the fatal hit itself, well before the enemy has faded.
        EXPECT_EQ(enemy->getEffectCount(), 0);
        screen().stepSeconds(0.5f);
        // 0.5 s are the flash and its fade, 0.2 + 0.3. The enemy's own fade starts only after
        // them, so it is still fully opaque.
        EXPECT_EQ(enemy->getOpacity(), 255);
        screen().step(9);
        // Nine frames are 0.15 s, half of the 0.3 s fade, hence about half of 255.
        EXPECT_NEAR(enemy->getOpacity(), 128, 10);
        // The flash fades with it while keeping its own opacity.
        EXPECT_LT(enemy->getEffectSprite()->getDisplayedOpacity(),
                  enemy->getEffectSprite()->getOpacity() + 1);
        screen().stepSeconds(0.2f);
        // Recycled by the field: visible at opacity 0, looping, no hit counted, the next hit pending.
        EXPECT_EQ(enemy->getOpacity(), 0);
        EXPECT_TRUE(enemy->isVisible());
        EXPECT_EQ(enemy->getEffectCount(), 0);
        EXPECT_FALSE(enemy->getEffectSprite()->isVisible());
        // Nobody has called animate again; the enemy restarts its loop by itself when the fade
        // ends.
        EXPECT_NE(enemy->getActionByTag(GameObjectSprite::kLoopActionTag), nullptr);
        enemy->removeFromParent();
    }
}

TEST_F(FigureTest, LeftAloneAnEnemyIsHitEveryTwoToFiveSecondsAndDiesOnTheThird)
{
    EnemySprite* enemy = place(EnemySprite::create(EnemyType::Normal));
    enemy->animate();
    std::vector<int> hitFrames;
    int previousCount = 0;
    int diedAt = -1;
    // The longest possible course is three waits of 5 s, two pauses of 0.7 s and 0.8 s of dying,
    // about 17.2 s. The limit of 20 s only stops the loop if the enemy never dies.
    for (int frame = 1; frame <= 20 * 60 && diedAt < 0; ++frame) {
        screen().step();
        // Only a rising counter marks a hit. The third hit sends it from 2 back to 0, so it leaves
        // no entry and two are expected below.
        if (enemy->getEffectCount() > previousCount) {
            hitFrames.push_back(frame);
        }
        previousCount = enemy->getEffectCount();
        if (enemy->getOpacity() == 0) {
            diedAt = frame;
        }
    }
    ASSERT_EQ(hitFrames.size(), 2u);
    ASSERT_GT(diedAt, 0);
    // First hit 2 to 5 s after being shown; the next 0.7 s (flash and fade) plus 2 to 5 s later.
    EXPECT_GE(hitFrames[0], 120);
    EXPECT_LE(hitFrames[0], 300);
    // 0.7 s are 42 frames. With one frame of tolerance the gap lies between 161 and 343 frames.
    EXPECT_GE(hitFrames[1] - hitFrames[0], 2 * 60 + 42 - 1);
    EXPECT_LE(hitFrames[1] - hitFrames[0], 5 * 60 + 42 + 1);
}

TEST_F(FigureTest, WhileThePartyIsDeadAHitShowsNothingAndIsNotCounted)
{
    RefPtr<UserDataModel> user = UserDataModel::createDefault();
    user->dieNow();
    // The enemy consults the shared game logic when it is hit, so the dead party has to be
    // installed there before damaged is called.
    GameLogicManager::sharedManager()->setUserDataForTesting(user);
    EnemySprite* enemy = place(EnemySprite::create(EnemyType::Normal));
    enemy->animate();
    enemy->damaged();
    enemy->damaged();
    EXPECT_EQ(enemy->getEffectCount(), 0);
    EXPECT_FALSE(enemy->getEffectSprite()->isVisible());

    // Past the threshold it still dies (the field's clear-out).
    enemy->setEffectCount(2);
    // The counter stands at 2, so this is the third hit. Reaching the limit comes before the
    // question whether the party lives: the counter is cleared and the flash appears.
    enemy->damaged();
    EXPECT_EQ(enemy->getEffectCount(), 0);
    EXPECT_TRUE(enemy->getEffectSprite()->isVisible());

    // stop() freezes it: no hit comes any more.
    enemy->animate();
    enemy->stop();
    // Six seconds are longer than the longest wait of 5 s, so a hit that was still pending would
    // have shown by now.
    screen().stepSeconds(6.0f);
    // The death begun above does not go on either: its fade would have taken the enemy to 0.
    EXPECT_EQ(enemy->getOpacity(), 255);
    EXPECT_EQ(enemy->getEffectSprite()->getOpacity(), 0);
    EXPECT_EQ(enemy->numberOfRunningActions(), 0u);
}

// ---- The Demon King --------------------------------------------------------------------------

class RecordingBossDelegate : public BossDelegate {
public:
    void bossAfterDie() override { events.push_back("die"); }
    void bossAfterTransform() override { events.push_back("transform"); }
    void bossAfterPlayGameOverSound() override { events.push_back("jingle"); }
    void eggAfterBreak() override { events.push_back("break"); }
    // One word for each callback in the order of arrival, which lets the tests check the sequence
    // as well as the fact.
    std::vector<std::string> events;
};

TEST_F(FigureTest, TheDemonKingBlinksFasterAndFasterForTwoSecondsThenVanishes)
{
    RecordingBossDelegate delegate;
    BossSprite* boss = place(BossSprite::create(1));
    ASSERT_NE(boss, nullptr);
    boss->setDelegate(&delegate);
    boss->animate();
    boss->die();
    // Ten blinks eased in: few toggles in the first second, most in the second.
    int toggles[2] = {0, 0};
    bool wasVisible = boss->isVisible();
    // Stops one frame short of 2 s, so the loop sees the blinking but not yet the end.
    for (int frame = 1; frame <= 119; ++frame) {
        screen().step();
        if (boss->isVisible() != wasVisible) {
            ++toggles[frame <= 60 ? 0 : 1];
        }
        wasVisible = boss->isVisible();
    }
    EXPECT_GT(toggles[1], 2 * toggles[0]);
    // Ten blinks are twenty changes of visibility at most. The fastest ones can fall between two
    // frames and go unseen, so 15 are enough.
    EXPECT_GE(toggles[0] + toggles[1], 15);
    EXPECT_TRUE(delegate.events.empty());
    // Frame 120 completes the 2 s: the delegate is told and the boss stays hidden.
    screen().step();
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"die"}));
    EXPECT_FALSE(boss->isVisible());
    EXPECT_FALSE(BossSprite::create(9));
}

TEST_F(FigureTest, TheEggDropsShakesHarderInStepsAndBreaksInTwoHalves)
{
    RecordingBossDelegate delegate;
    const Vec2 stood(160, 300);
    // The depth 5 matters further down, where the halves of the shell are placed relative to it.
    BossSprite* egg = place(BossSprite::create(1), stood, 5);
    egg->setDelegate(&delegate);
    egg->transformEgg();
    EXPECT_TRUE(shows(egg, "main_enemy_4_1.png"));
    screen().step();
    const float centreX = VisibleRect::center().x;
    EXPECT_FLOAT_EQ(egg->getPositionX(), centreX);
    // The drop starts above the visible screen, so the egg comes into view by falling.
    EXPECT_GT(egg->getPositionY(), VisibleRect::top().y);

    // Lands an eighth of the screen below where he stood after 0.3 s.
    const Vec2 landed(stood.x, stood.y - VisibleRect::getVisibleRect().size.height * 0.125f);
    // Together with the frame already stepped this makes 18, which is 0.3 s.
    screen().step(17);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"transform"}));
    EXPECT_NEAR(egg->getPositionY(), landed.y, 0.01);
    // Ten shakes of 2 points and a 0.3 s pause, back exactly where it was each time.
    float leftmost = landed.x;
    for (int frame = 0; frame < 78; ++frame) {
        screen().step();
        // The smallest x over many frames gives the width of the swing without knowing at which
        // frame it turns.
        leftmost = std::min(leftmost, egg->getPositionX());
    }
    EXPECT_NEAR(leftmost, landed.x - 2, 0.01);
    // Shaking must not drift. Each further shake starts from here, so a small remainder would add
    // up.
    EXPECT_FLOAT_EQ(egg->getPositionX(), landed.x);

    // The jingle 1.456 s after the drop began, its end 3.16 s later.
    // Frame 96 now; 4.616 s is frame 277.
    screen().step(179);
    EXPECT_EQ(delegate.events.size(), 1u);
    // 96 + 179 frames have passed. From here the steps are single, to find the frame of the
    // report.
    int frame = 275;
    // The upper limit ends the loop if the report never comes, and the range check after it then
    // fails.
    while (delegate.events.size() == 1 && frame < 290) {
        screen().step();
        ++frame;
    }
    // 1.456 + 3.16 = 4.616 s are 276.96 frames, so the report is due at frame 277. The range
    // allows for rounding in the chained actions.
    EXPECT_GE(frame, 276);
    EXPECT_LE(frame, 279);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"transform", "jingle"}));

    struct Step {
        // A pointer to the member function lets both steps go through the same checks.
        void (BossSprite::*call)();
        const char* frame;
        // How far the egg swings to the left, in points. It grows from 2 in the first shaking to 4
        // and then 6.
        float distance;
    };
    for (Step s : {Step{&BossSprite::eggStep2, "main_enemy_4_2.png", 4},
                   Step{&BossSprite::eggStep3, "main_enemy_4_3.png", 6}}) {
        (egg->*s.call)();
        EXPECT_TRUE(shows(egg, s.frame));
        EXPECT_FLOAT_EQ(egg->getPositionX(), centreX);
        float low = centreX;
        for (int frame = 0; frame < 48; ++frame) {
            screen().step();
            low = std::min(low, egg->getPositionX());
        }
        EXPECT_NEAR(low, centreX - s.distance, 0.01);
        EXPECT_FLOAT_EQ(egg->getPositionX(), centreX);
    }

    // Measured before the egg breaks, because the halves are placed at its upper and lower edges.
    const engine::Rect box = egg->getBoundingBox();
    egg->breakEgg();
    // The egg hides itself, and the two halves are separate sprites beside it on the same layer.
    EXPECT_FALSE(egg->isVisible());
    auto* top = dynamic_cast<engine::Sprite*>(screen().findByFrameName("main_enemy_4_4a.png"));
    auto* bottom = dynamic_cast<engine::Sprite*>(screen().findByFrameName("main_enemy_4_4b.png"));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(top->getParent(), m_layer.get());
    // One above the egg's own depth of 5, so the upper half passes in front of the lower one.
    EXPECT_EQ(top->getZOrder(), 6);
    EXPECT_EQ(bottom->getZOrder(), 5);
    EXPECT_EQ(top->getPosition(), Vec2(centreX, box.getMaxY()));
    EXPECT_EQ(bottom->getPosition(), Vec2(centreX, box.getMinY()));
    screen().stepSeconds(0.25f);
    EXPECT_NE(top->getRotation(), 0);
    screen().stepSeconds(0.25f);
    EXPECT_EQ(delegate.events.back(), "break");
    // After half a second the upper half has moved a whole screen width to the right and is out of
    // view, while the lower one has not moved.
    EXPECT_NEAR(top->getPositionX(), centreX + VisibleRect::getVisibleRect().size.width, 0.01);
    EXPECT_EQ(bottom->getPosition(), Vec2(centreX, box.getMinY()));
}

// ---- Coins, collector, fire gauge ------------------------------------------------------------

TEST_F(FigureTest, ACoinShowsTheFrameOfItsKindAndFadesAway)
{
    struct Kind {
        CoinType type;
        const char* frame;
    };
    const Kind kinds[] = {
        {CoinType::Gold, "main_item_coin_a.png"},  {CoinType::Red, "main_item_gem_4.png"},
        {CoinType::Green, "main_item_gem_1.png"},  {CoinType::Blue, "main_item_gem_3.png"},
        {CoinType::Yellow, "main_item_gem_2.png"}, {CoinType::Special, "main_item_gem_5.png"}};
    for (Kind k : kinds) {
        SCOPED_TRACE(k.frame);
        // The value is far beyond 32 bits, so a narrower type anywhere on the way to getValue
        // would change it.
        CoinSprite* coin = place(CoinSprite::create(1234567890123LL, k.type));
        ASSERT_NE(coin, nullptr);
        EXPECT_EQ(coin->getValue(), 1234567890123LL);
        EXPECT_EQ(coin->getType(), k.type);
        // Whatever its kind, a new coin shows the gold frame. The frame of its own kind appears
        // only with changeType.
        EXPECT_TRUE(shows(coin, "main_item_coin_a.png"));
        EXPECT_EQ(CoinSprite::displayFrameNameForType(k.type), k.frame);
        coin->changeType(k.type);
        EXPECT_TRUE(shows(coin, k.frame));
    }
    CoinSprite* coin = place(CoinSprite::create(5, CoinType::Gold));
    coin->disappear();
    screen().stepSeconds(0.5f);
    screen().step();
    EXPECT_FALSE(coin->isVisible());
    // The fade left the coin hidden and transparent, so appear has to undo both.
    coin->appear();
    EXPECT_TRUE(coin->isVisible());
    EXPECT_EQ(coin->getOpacity(), 255);
}

class RecordingCollectorDelegate : public CollectorDelegate {
public:
    // The index is the one given to moveTo and tells the receiver which errand has ended.
    void collectorAfterMove(int index) override { indices.push_back(index); }
    std::vector<int> indices;
};

TEST_F(FigureTest, TheCollectorRoamsAtAHundredPointsASecondAndRunsToACoinAtFiveHundred)
{
    RecordingCollectorDelegate delegate;
    const engine::Rect area(0, 0, 320, 300);
    CollectorSprite* collector = place(CollectorSprite::create(area), Vec2(160, 150), 2);
    ASSERT_NE(collector, nullptr);
    collector->setDelegate(&delegate);
    collector->animate();
    collector->randomMove();
    ASSERT_NE(collector->getActionByTag(CollectorSprite::kRoamActionTag), nullptr);
    // A second's pause, then 10 points in 0.1 s.
    screen().stepSeconds(1.0f);
    // The roaming began with a pause of one second, so the collector still stands where it was
    // placed.
    const Vec2 before = collector->getPosition();
    EXPECT_EQ(before, Vec2(160, 150));
    screen().step(6);
    EXPECT_NEAR(collector->getPosition().distance(before), 10, 0.05);

    // Sent to a coin 250 points away: it stops roaming and arrives in 0.5 s.
    const Vec2 from = collector->getPosition();
    // Straight up or straight down, whichever leads away from where it stands, so the distance is
    // exactly 250 points and takes 0.5 s at 500 points a second.
    const Vec2 coin(from.x, from.y > 150 ? from.y - 250 : from.y + 250);
    collector->moveTo(4, coin, 7);
    EXPECT_TRUE(collector->isBusy());
    // The walk must end first, or two movements would pull at the same position.
    EXPECT_EQ(collector->getActionByTag(CollectorSprite::kRoamActionTag), nullptr);
    screen().step(29);
    EXPECT_TRUE(delegate.indices.empty());
    // 29 of the 30 frames are done, so one frame's way is left: 500 / 60, about 8.3 points.
    EXPECT_NEAR(collector->getPosition().distance(coin), 500.0f / 60, 0.05);
    screen().step();
    EXPECT_EQ(delegate.indices, std::vector<int>{4});
    EXPECT_EQ(collector->getPosition(), coin);
    EXPECT_FALSE(collector->isBusy());
    // The third argument of moveTo is the depth the collector has taken on by the time it arrives.
    EXPECT_EQ(collector->getZOrder(), 7);

    collector->randomMove();
    collector->reset();
    // reset takes away the roaming that was just started as well, so nothing moves the collector
    // afterwards.
    EXPECT_EQ(collector->numberOfRunningActions(), 0u);
}

TEST_F(FigureTest, ARoamingCollectorStaysInsideItsRectangle)
{
    // The rectangle does not begin at the origin, so a walk that ignored its offset would leave
    // it.
    const engine::Rect area(40, 60, 120, 90);
    CollectorSprite* collector = place(CollectorSprite::create(area), Vec2(100, 105));
    collector->randomMove();
    // The position is the middle of the picture. For the whole figure to stay inside, it has to
    // keep half its size away from each edge.
    const engine::Size half(collector->getContentSize().width / 2, collector->getContentSize().height / 2);
    for (int frame = 0; frame < 20 * 60; ++frame) {
        screen().step();
        const Vec2 at = collector->getPosition();
        // ASSERT ends the test at the first stray frame, where EXPECT could report the same fault
        // for each of the 1200 frames.
        ASSERT_GE(at.x, area.getMinX() + half.width - 0.01f);
        ASSERT_LE(at.x, area.getMaxX() - half.width + 0.01f);
        ASSERT_GE(at.y, area.getMinY() + half.height - 0.01f);
        ASSERT_LE(at.y, area.getMaxY() - half.height + 0.01f);
    }
}

TEST_F(FigureTest, TheFireGaugeFlickersOnceLitAndSinksATenthOfASecondAfterATap)
{
    RefPtr<FireBeatSprite> gauge = FireBeatSprite::create();
    place(gauge);
    EXPECT_FALSE(gauge->isUp());
    EXPECT_FALSE(gauge->isDown());
    EXPECT_EQ(gauge->getSpeed(), 0);
    gauge->fire();
    // The speed is 0 until the gauge is lit, and fire sets it to 10.
    EXPECT_EQ(gauge->getSpeed(), 10);
    ASSERT_NE(engine::AnimationCache::getInstance()->animationByName("beat_fire"), nullptr);
    // Each picture lasts 0.1 s. Frame 7 is just inside the second one, and frame 13 is back in the
    // first, which shows that the animation repeats.
    screen().step(7);
    EXPECT_TRUE(shows(gauge.get(), "main_ef_beat_2.png"));
    screen().step(6);
    EXPECT_TRUE(shows(gauge.get(), "main_ef_beat_1.png"));

    gauge->up();
    EXPECT_TRUE(gauge->isUp());
    // Five frames are still short of the tenth of a second. The sixth completes it, and the gauge
    // changes from up to down without another call.
    screen().step(5);
    EXPECT_TRUE(gauge->isUp());
    screen().step();
    EXPECT_TRUE(gauge->isDown());
}

} // namespace
