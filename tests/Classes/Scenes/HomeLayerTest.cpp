// The home battlefield with the real content: the party's arc, the floating numbers of taps, the
// enemies a tap hits by the gauge's height, the item icons, the formation and Demon King buttons,
// and death with its revival dialog.
#include "GameScreenTestSupport.h"
#include "Logic/ModelManager.h"
#include "Menus/DeadLayer.h"
#include "Menus/PopUpLayer.h"
#include "Platform/CommonFunction.h"
#include "Platform/VisibleRect.h"
#include "Scenes/FellowSprite.h"
#include "Scenes/FireBeatSprite.h"
#include "Scenes/ItemIcon.h"
#include "Scenes/PlayerSprite.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "engine/input/Touch.h"
#include "engine/text/LabelTTF.h"

#include <algorithm>
#include <cmath>

namespace {

using gamescreentest::GameScreenTest;

// A node's box in world (design) points.
engine::Rect worldBox(const engine::Node* node)
{
    // Two opposite corners are enough for a node that is moved, scaled or mirrored. A mirrored
    // node swaps them, so min and abs keep the origin at the low corner and the size positive.
    const engine::Size size = node->getContentSize();
    const engine::Vec2 low = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 high = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                        std::abs(high.y - low.y));
}

// A fatal failure in SetUp skips the test body, so a body may use home() without checking it for
// null. The helpers drive the game through its logic and user data, then the tests read the result
// from the layer's nodes.
class HomeLayerTest : public GameScreenTest {
protected:
    HomeLayer* home() { return m_root ? m_root->getHomeLayer() : nullptr; }
    void SetUp() override
    {
        m_root = showRoot();
        ASSERT_TRUE(m_root);
        ASSERT_TRUE(home());
    }
    // Gives null both when the menu is missing and when the tagged child is not a menu item, so
    // tests assert on it before they rely on it.
    engine::MenuItem* button(int tag)
    {
        engine::Node* menu = home()->getChildByTag(HomeLayer::kMenuTag);
        return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    }
    // Buys the fellows 1 to `count` (each joins the first free place of the party).
    void buyFellows(int count)
    {
        // The large EXP gift comes first so that the purchases below can be paid for. ASSERT_TRUE
        // leaves only this helper: the loop ends at the first refused fellow, but the calling test
        // goes on.
        user()->addEXP(1e15);
        for (int id = 1; id <= count; ++id) {
            ASSERT_TRUE(logic()->buyFellow(id)) << "fellow " << id;
        }
    }
    // Looked up by tag on each call, because the dialog closes and reopens during a test. The
    // result is null while no revival dialog is on the layer.
    DeadLayer* deadDialog()
    {
        return dynamic_cast<DeadLayer*>(home()->getChildByTag(HomeLayer::kDeadLayerTag));
    }
    // The user data must be dead before the layer hears of it. The notice is sent by hand with
    // false for "not alive", and the tests expect the dialog right afterwards, with no frame
    // stepped in between.
    void killParty()
    {
        user()->dieNow();
        logic()->startGameLogic();
        home()->gameLogicDidChangeAliveStatus(false);
    }

    // A plain pointer set once in SetUp. It does not follow a later scene change, so a test that
    // shows another scene must not go through home() afterwards.
    RootScene* m_root = nullptr;
};

TEST_F(HomeLayerTest, SixFellowsStandAlternatelyLeftAndRightOfTheHeroTwentyDegreesFurtherOutEachPair)
{
    buyFellows(6);
    home()->gameLogicDidChangePartyInfo();
    ASSERT_EQ(home()->getFellows().size(), 6u);
    // Angles in degrees by party position, where -90 points straight down at the hero. Positions 0
    // and 1 stand 20 degrees to either side (-110 left, -70 right), positions 2 and 3 stand 40
    // out, positions 4 and 5 stand 60 out.
    const float expected[6] = {-110, -70, -130, -50, -150, -30};
    const engine::Vec2 centre = home()->getPartyCentre();
    const float radius = home()->getPartyRadius();
    EXPECT_FLOAT_EQ(radius, VisibleRect::getVisibleRect().size.height / 3);
    for (int position = 0; position < 6; ++position) {
        SCOPED_TRACE(position);
        // The layer keys its sprites by soldier ID, not by place, so the ID has to be fetched for
        // the position first.
        const int id = user()->getSoldierIDAtPosition(position);
        FellowSprite* fellow = home()->getFellows().at(id);
        const float radians = expected[position] * static_cast<float>(M_PI) / 180;
        engine::Vec2 onArc(centre.x + radius * std::cos(radians), centre.y + radius * std::sin(radians));
        const engine::Rect box = fellow->getBoundingBox();
        // Either on the arc, or pulled in from the edge it passed and raised by 20; and either at
        // that height or, where the button row would hide its level, lifted just clear of it.
        float height = onArc.y;
        // A changed x is the sign that the fellow was pulled in, and only then is the raise of 20
        // expected. The box must then end exactly 10 points inside the left or the right edge.
        if (std::abs(fellow->getPosition().x - onArc.x) > 0.01f) {
            height += 20;
            EXPECT_TRUE(std::abs(box.getMinX() - 10) < 0.01f ||
                        std::abs(box.getMaxX() - (VisibleRect::getVisibleRect().size.width - 10)) < 0.01f);
        }
        // Any other height is accepted only as a lift, never as a drop, and the lowest drawn part
        // must then sit 2 points above the button row.
        if (std::abs(fellow->getPosition().y - height) > 0.01f) {
            EXPECT_GT(fellow->getPosition().y, height);
            EXPECT_NEAR(HomeLayer::lowestDrawnY(fellow), home()->getButtonRowTop() + 2, 0.01f);
        }
        // The hop angle leans away from the arc angle differently on each side: on the left -110
        // gives 180 - 110 = 70, on the right -70 gives 90 + 70 = 160.
        const float hop = expected[position] < -90 ? 180 + expected[position] : 90 - expected[position];
        EXPECT_FLOAT_EQ(home()->getFellowAngle(id), hop);
        // Position 0 gets 9 and position 5 gets 4, so a fellow nearer the hero is drawn over one
        // further out.
        EXPECT_EQ(fellow->getZOrder(), 9 - position);
    }
    ASSERT_TRUE(home()->getPlayer());
    EXPECT_NEAR(home()->getPlayer()->getPosition().x, centre.x, 0.01f);
    // Straight below the centre, lifted just clear of the button row (which the 320 x 480 arc
    // reaches into).
    EXPECT_GE(home()->getPlayer()->getPosition().y, centre.y - radius - 0.01f);
    EXPECT_NEAR(HomeLayer::lowestDrawnY(home()->getPlayer()), home()->getButtonRowTop() + 2, 0.01f);
}

// The world box of every visible button of the battlefield's row.
std::vector<engine::Rect> buttonBoxes(HomeLayer* home)
{
    // Hidden items are left out, since a button such as the formation one can exist in the menu
    // without being shown. A missing menu gives an empty list.
    std::vector<engine::Rect> boxes;
    engine::Node* menu = home->getChildByTag(HomeLayer::kMenuTag);
    if (!menu) {
        return boxes;
    }
    for (const auto& item : menu->getChildren()) {
        if (item->isVisible()) {
            boxes.push_back(worldBox(item.get()));
        }
    }
    return boxes;
}

// Measures the row from its visible buttons, independently of the layer's own getButtonRowTop().
// With no visible button it gives 0, which is why the test below first asserts that there are
// some.
float rowTop(HomeLayer* home)
{
    float top = 0;
    for (const engine::Rect& box : buttonBoxes(home)) {
        top = std::max(top, box.getMaxY());
    }
    return top;
}

TEST_F(HomeLayerTest, TheHeroTheFellowsAndTheirLevelsStandAboveTheButtonRow)
{
    ASSERT_FALSE(buttonBoxes(home()).empty());
    EXPECT_NEAR(home()->getButtonRowTop(), rowTop(home()), 0.01f);
    // Kept across the rounds so that each one buys only the fellows still lacking: none, then 1,
    // then 2, then 3 to 6.
    int bought = 0;
    for (int party : {0, 1, 2, 6}) {
        SCOPED_TRACE(party);
        user()->addEXP(1e15);
        for (; bought < party; ++bought) {
            ASSERT_TRUE(logic()->buyFellow(bought + 1));
        }
        home()->gameLogicDidChangePartyInfo();
        ASSERT_EQ(home()->getFellows().size(), static_cast<std::size_t>(party));
        // The hero is checked along with the fellows, so even the round with an empty party tests
        // something.
        std::vector<engine::Node*> members{home()->getPlayer()};
        for (const auto& entry : home()->getFellows()) {
            members.push_back(entry.second);
        }
        for (engine::Node* member : members) {
            // The member's own picture and each of its drawn parts (a fellow's level).
            EXPECT_GE(worldBox(member).getMinY(), rowTop(home()));
            for (const auto& part : member->getChildren()) {
                if (part->isVisible()) {
                    EXPECT_GE(worldBox(part.get()).getMinY(), rowTop(home()));
                }
            }
        }
    }
}

TEST_F(HomeLayerTest, TapNumbersStartClearOfEveryButton)
{
    // Taken once before the taps, so the test relies on the row staying as it is while the numbers
    // fly.
    const std::vector<engine::Rect> buttons = buttonBoxes(home());
    int seen = 0;
    for (int tap = 0; tap < 40; ++tap) {
        // The x runs through 60, 110, 160, 210 and 260 and starts over, which spreads the taps
        // across the field at one height.
        screen().tap(engine::Vec2(60 + static_cast<float>(tap % 5) * 50, 300));
        // The numbers just started still stand at their start, at full opacity.
        for (const auto& node : home()->getChildren()) {
            auto* label = dynamic_cast<engine::LabelTTF*>(node.get());
            // Only visible labels that begin with a plus sign count as tap numbers. An opacity
            // under 255 means the label has begun to fade and has left its starting place.
            if (!label || !label->isVisible() || label->getString().empty() || label->getString()[0] != '+' ||
                label->getOpacity() != 255) {
                continue;
            }
            ++seen;
            const engine::Rect box = worldBox(label);
            for (const engine::Rect& button : buttons) {
                EXPECT_FALSE(box.intersectsRect(button))
                    << label->getString() << " at " << box.getMinX() << ", " << box.getMinY();
            }
        }
        screen().step(6);
    }
    // Without this the test would pass even if no number had ever been found.
    EXPECT_GT(seen, 0);
}

TEST_F(HomeLayerTest, TheRevivalBoxesKeepTheirAdvertButtonOffTheButtonRow)
{
    killParty();
    ASSERT_TRUE(deadDialog());
    // The revival box, and the not-enough-gold box its button opens without gold.
    for (int tag : {HomeLayer::kDeadLayerTag, HomeLayer::kNoGoldLayerTag}) {
        SCOPED_TRACE(tag);
        auto* box = dynamic_cast<DeadLayer*>(home()->getChildByTag(tag));
        ASSERT_TRUE(box);
        engine::Node* ad = box->getChildByTag(DeadLayer::kAdMenuTag)->getChildByTag(DeadLayer::kAdButtonTag);
        ASSERT_TRUE(ad);
        // The advert button has to fit into the gap between the top of the button row and the
        // lower edge of the dialog's frame.
        const engine::Rect advert = worldBox(ad);
        EXPECT_GE(advert.getMinY(), rowTop(home()));
        EXPECT_LE(advert.getMaxY(), worldBox(box->getFrame()).getMinY());
        if (tag == HomeLayer::kDeadLayerTag) {
            // The cancel handler is the side of this dialog that revives. The step afterwards lets
            // the switch to the other box finish before the next lookup.
            box->onClickCancel(nullptr);
            screen().step();
        }
    }
}

TEST_F(HomeLayerTest, TheFireGaugeDrawsNothingInTheBannerStripUnderTheTabBar)
{
    FireBeatSprite* fire = home()->getFireBeat();
    ASSERT_TRUE(fire);
    // At rest the flames reach up into the strip; a picture with and without them differs
    // nowhere in it.
    const engine::Image lit = screen().picture();
    fire->setVisible(false);
    const engine::Image unlit = screen().picture();
    fire->setVisible(true);
    // Makes sure the gauge really reaches above the bottom edge. If it did not, hiding it could
    // change nothing in the strip and the comparison would prove nothing.
    ASSERT_GT(fire->getBoundingBox().getMaxY(), VisibleRect::bottom().y);
    const float strip = VisibleRect::bottom().y + CommonFunction::getAdHeight();
    int differing = 0;
    // Samples the middle of each one-point cell, hence the half-point start in both directions,
    // from the bottom edge up to the advert's height.
    for (float y = VisibleRect::bottom().y + 0.5f; y < strip; y += 1) {
        for (float x = 0.5f; x < VisibleRect::getVisibleRect().size.width; x += 1) {
            const engine::Color4B a = screen().pixelAt(lit, engine::Vec2(x, y));
            const engine::Color4B b = screen().pixelAt(unlit, engine::Vec2(x, y));
            differing += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(HomeLayerTest, AFellowPastAnEdgeIsPulledInAndRaised)
{
    buyFellows(6);
    home()->gameLogicDidChangePartyInfo();
    const float width = VisibleRect::getVisibleRect().size.width;
    const engine::Vec2 centre = home()->getPartyCentre();
    const float radius = home()->getPartyRadius();
    int pastAnEdge = 0;
    int corrected = 0;
    for (const auto& entry : home()->getFellows()) {
        FellowSprite* fellow = entry.second;
        const engine::Rect box = fellow->getBoundingBox();
        EXPECT_GE(box.getMinX(), 0);
        EXPECT_LE(box.getMaxX(), width);
        // Where it would stand on the arc: the hop angle gives the arc angle back.
        const float hop = home()->getFellowAngle(entry.first);
        // Reverses the hop formula. Left fellows have hops under 90, so 30 gives -150; right
        // fellows have hops over 90, so 120 gives -30.
        const float angle = hop < 90 ? hop - 180 : 90 - hop;
        const float arcX = centre.x + radius * std::cos(angle * static_cast<float>(M_PI) / 180);
        const float half = box.size.width / 2;
        if (arcX - half < 0 || arcX + half > width) {
            ++pastAnEdge;
            // The position is the middle of the sprite, so half its width is added to the margin
            // of 10. A fellow 60 points wide would stand at 40 on the left, or at 280 in a field
            // 320 wide.
            const float expectedX = arcX - half < 0 ? half + 10 : width - 10 - half;
            EXPECT_NEAR(fellow->getPosition().x, expectedX, 0.01f);
            ++corrected;
        }
    }
    EXPECT_EQ(corrected, pastAnEdge);
    // The outermost pair, at -150 and -30 degrees, stand past the edges of the 320-point field.
    EXPECT_GE(pastAnEdge, 2);
}

TEST_F(HomeLayerTest, TheFloatingNumberOfATap)
{
    // The larger values are cut, not rounded, to one decimal: 12.96 reads 12.9. A zero decimal is
    // dropped, so 7.02 reads 7. The values under a tenth show two decimals, and there 0.098 is
    // rounded to 0.10.
    const struct {
        double raise;
        const char* text;
    } cases[] = {
        {0.05, "0.05"},
        {0.5, "0.5"},
        {1234.5, "1,234.5"},
        {12.96, "12.9"},
        {7.02, "7"},
        {1.0, "1"},
        {0.098, "0.10"},
        {1234567.25, "1,234,567.2"},
        // Cut in decimal: in binary these are a hair below the digit a person reads.
        {2.3, "2.3"},
        {4.6, "4.6"},
        {8.2, "8.2"},
        {1.9999, "1.9"},
        // The tap steps are floats: 2.3f widened is 2.2999999523…, still 2.3.
        {static_cast<double>(2.3f), "2.3"},
        {static_cast<double>(4.6f), "4.6"},
        {static_cast<double>(8.2f), "8.2"},
        {static_cast<double>(1234.7f), "1,234.7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HomeLayer::tapRaiseText(c.raise), c.text) << c.raise;
    }
    // A tap above the floor shows the raise with a plus sign by the hero.
    screen().tap(VisibleRect::center());
    // A lone plus sign does not count; at least one character has to follow it.
    bool shown = false;
    for (const std::string& text : screen().visibleTexts(home())) {
        shown = shown || (text.size() > 1 && text[0] == '+');
    }
    EXPECT_TRUE(shown);
}

TEST_F(HomeLayerTest, HitsPerGaugeBandAndBelowTheBottomCountsAsTheFirst)
{
    const float bottom = VisibleRect::bottom().y;
    const float h = VisibleRect::getVisibleRect().size.height;
    // A gauge that climbs past four tenths of the screen: the bands are tenths of it.
    const float tall = 2 * h;
    // Each band includes its lower edge. On a screen 480 points high a tenth is 48: from 48 above
    // the bottom a tap hits 2, above 96 it hits 3, above 144 it hits 4, and from 192 on it stays
    // at 5.
    const struct {
        float y;
        int hits;
    } cases[] = {
        {bottom - 30, 1},
        {bottom - 0.01f, 1},
        {bottom, 1},
        {bottom + h / 10 - 0.1f, 1},
        {bottom + h / 10, 2},
        {bottom + h / 5 - 0.1f, 2},
        {bottom + h / 5 + 0.1f, 3},
        {bottom + 3 * h / 10 + 0.1f, 4},
        {bottom + 4 * h / 10, 5},
        {bottom + h, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HomeLayer::hitCountForGaugeHeight(c.y, tall), c.hits) << c.y;
    }

    // A gauge whose ceiling stands below four tenths: its climb is shared into the bands, the
    // ceiling itself in the top one.
    const float shortGauge = h * 0.5f;
    const float ceiling = HomeLayer::gaugeCeiling(shortGauge);
    // The climb is split into four equal parts for 1 to 4 hits, and 5 is kept for the ceiling
    // itself. With a climb of 160 a part is 40: 39.9 gives 1, 40.1 gives 2, 120.1 gives 4, and
    // only 160 gives 5.
    const float quarter = (ceiling - bottom) / 4;
    // Guards the premise of the second table: this gauge must be too short to reach the fifth band
    // by tenths of the screen.
    ASSERT_LT(ceiling, bottom + 4 * h / 10);
    const struct {
        float y;
        int hits;
    } shortCases[] = {
        {bottom - 30, 1},
        {bottom + quarter - 0.1f, 1},
        {bottom + quarter + 0.1f, 2},
        {bottom + 2 * quarter + 0.1f, 3},
        {bottom + 3 * quarter + 0.1f, 4},
        {ceiling - 0.1f, 4},
        {ceiling, 5},
    };
    for (const auto& c : shortCases) {
        EXPECT_EQ(HomeLayer::hitCountForGaugeHeight(c.y, shortGauge), c.hits) << c.y;
    }
}

TEST_F(HomeLayerTest, ATapHitsAsManyDistinctEnemiesAsTheGaugesBandSaysAndAtRestOne)
{
    // Eight enemies on the field: each pick of the shuffled order hits a different one.
    while (home()->getActiveEnemies().size() < 8) {
        home()->createNewEnemy(EnemyStruct(100, EnemyType::Normal, 1, 900));
    }
    // Counts enemies, not hits: an enemy struck twice by one tap would still add one, so the total
    // matches the band only if the targets are distinct.
    auto flashing = [this] {
        int count = 0;
        for (const auto& enemy : home()->getActiveEnemies()) {
            engine::Sprite* effect = enemy->getEffectSprite();
            count += effect && effect->isVisible() && effect->getOpacity() > 0 ? 1 : 0;
        }
        return count;
    };
    // Enemies also flash by themselves now and then, and fall at their third hit: quiet and
    // unhurt before each tap.
    auto calm = [this] {
        for (const auto& enemy : home()->getActiveEnemies()) {
            enemy->stopEffect();
            // Clears the hits carried over from earlier taps, so that no enemy reaches its third
            // and falls in the middle of a measurement.
            enemy->setEffectCount(0);
            if (engine::Sprite* effect = enemy->getEffectSprite()) {
                // The actions are stopped before the sprite is hidden, otherwise a running one
                // could show it again.
                effect->stopAllActions();
                effect->setVisible(false);
            }
        }
    };
    FireBeatSprite* gauge = home()->getFireBeat();
    ASSERT_TRUE(gauge);
    const float bottom = VisibleRect::bottom().y;
    // The resting place is a fifth of the gauge's own height below the bottom edge of the screen.
    const float rest = bottom - gauge->getBoundingBox().size.height / 5;
    const float gaugeHeight = gauge->getBoundingBox().size.height;
    const float ceiling = HomeLayer::gaugeCeiling(gaugeHeight);
    // The tap moves the gauge before the hits are counted, so the table gives only a lower bound
    // for the band. The exact number is worked out below from where the gauge stands after the
    // tap.
    const struct {
        float from;
        int atLeast;
    } cases[] = {
        {rest, 1}, {bottom + 0.45f * VisibleRect::getVisibleRect().size.height, 2}, {ceiling - 1, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        calm();
        gauge->setPositionY(c.from);
        engine::RefPtr<engine::Touch> touch = engine::Touch::create(3, engine::Vec2(160, 300));
        // Touch start and end go straight to the handlers with no frame between, so the gauge
        // cannot sink before its position is read.
        home()->onTouchesBegan({touch.get()});
        home()->onTouchesEnded({touch.get()});
        // The tap raised the gauge by its speed, never past its ceiling.
        EXPECT_LE(gauge->getPositionY(), std::max(ceiling, c.from) + 0.01f);
        const int band = HomeLayer::hitCountForGaugeHeight(gauge->getPositionY(), gaugeHeight);
        EXPECT_GE(band, c.atLeast);
        EXPECT_EQ(flashing(), band);
    }
    // At rest the gauge stands below the bottom edge: one enemy, not five.
    EXPECT_EQ(HomeLayer::hitCountForGaugeHeight(rest, gaugeHeight), 1);

    // Taps quicker than the gauge sinks lift the game's own gauge from its rest through every
    // band to the top one, where a tap hits five enemies.
    gauge->setPositionY(rest);
    std::vector<int> bands;
    // The limit of 100 taps ends the loop if the gauge never reaches its ceiling; the check after
    // the loop then fails.
    for (int tap = 0; tap < 100 && gauge->getPositionY() < ceiling; ++tap) {
        calm();
        engine::RefPtr<engine::Touch> touch = engine::Touch::create(3, engine::Vec2(160, 300));
        home()->onTouchesBegan({touch.get()});
        home()->onTouchesEnded({touch.get()});
        const int band = HomeLayer::hitCountForGaugeHeight(gauge->getPositionY(), gaugeHeight);
        // Records a band only when it changes. The final comparison therefore also fails if a band
        // is skipped or the gauge drops back into a lower one.
        if (bands.empty() || bands.back() != band) {
            bands.push_back(band);
        }
        EXPECT_EQ(flashing(), band);
    }
    EXPECT_FLOAT_EQ(gauge->getPositionY(), ceiling);
    EXPECT_EQ(bands, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(HomeLayerTest, AnEnemyWhoseDeathFadeEndedComesBackAtOnce)
{
    const std::size_t count = home()->getActiveEnemies().size();
    ASSERT_GT(count, 0u);
    // The same sprite object is read again after the step, so the test expects the enemy to be
    // reused in place and not replaced by a new one.
    EnemySprite* first = home()->getActiveEnemies().front().get();
    // Full transparency stands for the end of the death fade, which spares the test from playing
    // it.
    first->setOpacity(0);
    screen().step();
    EXPECT_EQ(home()->getActiveEnemies().size(), count);
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(HomeLayerTest, ComingBackToTheFieldSoonAfterADeathShowsTheDeathAdvert)
{
    killParty();
    // The user data stays dead while a new root scene is shown. m_root still means the earlier
    // scene, so the rest of the test looks only at the native calls.
    screen().show(RootScene::scene());
    // Nothing may be shown at 1.9 seconds, and exactly one advert by 2.1, which places it around
    // the two-second mark.
    play(1.9f);
    EXPECT_EQ(screen().native().count("showAdSplashDead"), 0u);
    play(0.2f);
    EXPECT_EQ(screen().native().count("showAdSplashDead"), 1u);
}

TEST_F(HomeLayerTest, TapsBelowTheFloorOrWhileDeadDoNothing)
{
    // The field's own handler: below the floor the tab bar lies.
    auto touchAt = [this](engine::Vec2 point) {
        engine::RefPtr<engine::Touch> touch = engine::Touch::create(1, point);
        home()->onTouchesBegan({touch.get()});
        home()->onTouchesEnded({touch.get()});
    };
    audio()->clear();
    // The floor itself still belongs to the tab bar: a touch exactly on it is ignored, and one
    // point higher it counts as an attack.
    touchAt(engine::Vec2(160, home()->getTapFloor()));
    EXPECT_EQ(audio()->countOf("playEffect"), 0u);
    touchAt(engine::Vec2(160, home()->getTapFloor() + 1));
    ASSERT_EQ(audio()->countOf("playEffect"), 1u);
    EXPECT_NE(audio()->callsOf("playEffect")[0].path.find("SE_Attack.mp3"), std::string::npos);
    killParty();
    // Cleared after the death, so that sounds played by dying are not mistaken for the tap's.
    audio()->clear();
    touchAt(engine::Vec2(160, 300));
    EXPECT_EQ(audio()->countOf("playEffect"), 0u);
}

TEST_F(HomeLayerTest, TwentyTapsRaiseTheExpPerSecondAndEveryEnemyStaysOnTheField)
{
    const std::size_t enemies = home()->getActiveEnemies().size();
    // The enemies on the field and those kept in the user data must agree from the start.
    EXPECT_EQ(enemies, user()->getEnemyInScreen().size());
    const double before = user()->getExpSpeedOnline();
    for (int i = 0; i < 20; ++i) {
        screen().tap(engine::Vec2(100 + static_cast<float>(i), 300));
        play(0.1f);
    }
    EXPECT_GT(user()->getExpSpeedOnline(), before);
    // Gives enemies felled by the taps time to come back before they are counted again.
    play(2);
    EXPECT_EQ(home()->getActiveEnemies().size(), enemies);
}

TEST_F(HomeLayerTest, AnItemBoughtTwiceIsListedOnceAndFourIconsLieSymmetrically)
{
    logic()->increaseCoin(10'000'000);
    ASSERT_TRUE(logic()->buyItem(4));
    ASSERT_EQ(home()->getShownItemIcons().size(), 1u);
    // Buying it again while it lasts reports the item again.
    logic()->buyItem(4);
    // The notice is repeated by hand, so the layer has to recognise an item it already shows and
    // must not add a second icon.
    home()->gameLogicDidChangeItemInfo(4);
    EXPECT_EQ(home()->getShownItemIcons().size(), 1u);
    EXPECT_FLOAT_EQ(home()->getShownItemIcons()[0]->getPositionX(), VisibleRect::center().x);

    for (int id : {1, 7, 10}) {
        ASSERT_TRUE(logic()->buyItem(id)) << id;
    }
    const std::vector<ItemIcon*>& shown = home()->getShownItemIcons();
    ASSERT_EQ(shown.size(), 4u);
    const float c = VisibleRect::center().x;
    // The first two icons take the outer places and the next two the inner ones. With icons 40
    // wide the offsets from the centre are -65, +65, -22.5 and +22.5.
    EXPECT_FLOAT_EQ(shown[0]->getPositionX(), c - 1.5f * shown[0]->getContentSize().width - 5);
    EXPECT_FLOAT_EQ(shown[1]->getPositionX(), c + 1.5f * shown[1]->getContentSize().width + 5);
    EXPECT_FLOAT_EQ(shown[2]->getPositionX(), c - shown[2]->getContentSize().width / 2 - 2.5f);
    EXPECT_FLOAT_EQ(shown[3]->getPositionX(), c + shown[3]->getContentSize().width / 2 + 2.5f);
    // A shown icon blinks: it is seen within its second.
    play(0.75f);
    EXPECT_GT(shown[0]->getOpacity(), 0);
}

TEST_F(HomeLayerTest, TheFormationButtonAppearsWithTheSeventhSoldier)
{
    // The button is in the menu from the start and is merely hidden, so the later checks ask for
    // its visibility and not its existence.
    ASSERT_TRUE(button(HomeLayer::kFormationButtonTag));
    buyFellows(6);
    EXPECT_FALSE(button(HomeLayer::kFormationButtonTag)->isVisible());
    // No party notice is sent by hand here: the purchase alone has to bring the button up.
    ASSERT_TRUE(logic()->buyFellow(7));
    EXPECT_TRUE(button(HomeLayer::kFormationButtonTag)->isVisible());
}

TEST_F(HomeLayerTest, TheDemonKingButtonAsksFirstAndNoComesBack)
{
    ASSERT_TRUE(screen().tapNode(button(HomeLayer::kBossButtonTag)));
    screen().step();
    auto* question = dynamic_cast<PopUpLayer*>(home()->getChildByTag(HomeLayer::kBossQuestionTag));
    ASSERT_TRUE(question);
    EXPECT_TRUE(screen().findByText("まおうへの ちょうせん\n\nまおうの　しろに　のりこむ？"));
    // While the question is open neither the field nor the button reacts, so a second question
    // cannot be stacked on the first. Answering No must give both back.
    EXPECT_FALSE(home()->isTouchEnabled());
    EXPECT_FALSE(button(HomeLayer::kBossButtonTag)->isEnabled());
    question->onClickCancel(nullptr);
    EXPECT_TRUE(home()->isTouchEnabled());
    EXPECT_TRUE(button(HomeLayer::kBossButtonTag)->isEnabled());

    // Yes leaves for the battle through the radial wipe.
    ASSERT_TRUE(screen().tapNode(button(HomeLayer::kBossButtonTag)));
    screen().step();
    question = dynamic_cast<PopUpLayer*>(home()->getChildByTag(HomeLayer::kBossQuestionTag));
    ASSERT_TRUE(question);
    question->onClickOK(nullptr);
    screen().step();
    // Some scene is running, but it is no longer the root scene. From here on the home layer is
    // not touched again.
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(runningRoot(), nullptr);
}

TEST_F(HomeLayerTest, TheRevivalDialogCountsDownEverySecond)
{
    killParty();
    DeadLayer* dialog = deadDialog();
    ASSERT_TRUE(dialog);
    // Kept as a copy, because the dialog rewrites its label as time passes.
    const std::string first = dialog->getTextLabel()->getString();
    EXPECT_NE(first.find("ぜんめつした...。\nふっかつまで　あと "), std::string::npos);
    EXPECT_NE(first.find("10,000 G ですぐに"), std::string::npos);
    std::string previous = first;
    for (int second = 0; second < 3; ++second) {
        play(1.0f);
        // The same dialog has to stay up and change its text in place, so the pointer held by the
        // test remains usable.
        ASSERT_EQ(deadDialog(), dialog);
        const std::string now = dialog->getTextLabel()->getString();
        EXPECT_NE(now, previous) << "second " << second;
        previous = now;
    }
    // 1799 seconds are 29 minutes and 59 seconds, and with false as the second argument the text
    // offers the revival for gold.
    EXPECT_EQ(HomeLayer::deadText(1799, false),
              "ぜんめつした...。\nふっかつまで　あと 29:59 \n\n 10,000 G ですぐに　ふっかつできます。\n"
              "いますぐ　ふっかつする?");
}

TEST_F(HomeLayerTest, RevivalByGoldWithExactlyTenThousandAndItsRefusalWithOneLess)
{
    // 10000 has to come first: it revives the party, so the second round again starts with a
    // living one. In the other order the party would still be dead when killed again.
    for (std::int64_t gold : {std::int64_t{10000}, std::int64_t{9999}}) {
        SCOPED_TRACE(gold);
        killParty();
        // Adds the difference to the present amount, so the purse holds exactly the wanted sum
        // whatever was in it before.
        logic()->increaseCoin(gold - user()->getCoin());
        ASSERT_EQ(user()->getCoin(), gold);
        ASSERT_TRUE(deadDialog());
        deadDialog()->onClickCancel(nullptr);
        screen().step();
        if (gold == 10000) {
            EXPECT_TRUE(user()->getIsAlive());
            EXPECT_EQ(user()->getCoin(), 0);
            EXPECT_FALSE(deadDialog());
        } else {
            EXPECT_FALSE(user()->getIsAlive());
            // A refusal takes nothing, and the revival dialog gives way to the one about missing
            // gold.
            EXPECT_EQ(user()->getCoin(), 9999);
            EXPECT_FALSE(deadDialog());
            ASSERT_TRUE(home()->getChildByTag(HomeLayer::kNoGoldLayerTag));
            EXPECT_TRUE(screen().findByText("ゴールドが　たりない。\nゴールドを　こうにゅうしますか？"));
            // No: back to the revival dialog.
            dynamic_cast<DeadLayer*>(home()->getChildByTag(HomeLayer::kNoGoldLayerTag))
                ->onClickCancel(nullptr);
            screen().step();
            EXPECT_TRUE(deadDialog());
            EXPECT_FALSE(home()->getChildByTag(HomeLayer::kNoGoldLayerTag));
        }
    }
}

TEST_F(HomeLayerTest, NotEnoughGoldYesOpensThePurchaseShop)
{
    killParty();
    deadDialog()->onClickCancel(nullptr);
    // Looked up without stepping a frame, so the box has to be on the layer as soon as the handler
    // returns.
    auto* noGold = dynamic_cast<DeadLayer*>(home()->getChildByTag(HomeLayer::kNoGoldLayerTag));
    ASSERT_TRUE(noGold);
    noGold->onClickOK(nullptr);
    screen().step();
    EXPECT_FALSE(home()->getChildByTag(HomeLayer::kNoGoldLayerTag));
    EXPECT_FALSE(deadDialog());
    ASSERT_TRUE(TableViewLayer::sharedLayer()->getIAPLayer());
    // Both dialogs are gone, yet the field must stay closed to touches while the shop lies over
    // it.
    EXPECT_FALSE(home()->isTouchEnabled());
}

TEST_F(HomeLayerTest, AnOwnedRevivalHerbRevivesBeforeGoldAndTheDialogSaysSo)
{
    logic()->increaseCoin(50000);
    ASSERT_TRUE(logic()->buyItem(UserDataModel::kRevivalItemID));
    // Noted after the herb was paid for, so any later difference could only come from the revival.
    const std::int64_t gold = user()->getCoin();
    killParty();
    ASSERT_TRUE(logic()->isCanReviveByItem());
    ASSERT_TRUE(deadDialog());
    EXPECT_NE(deadDialog()->getTextLabel()->getString().find("ふっかつのハーブで"), std::string::npos);
    deadDialog()->onClickCancel(nullptr);
    screen().step();
    EXPECT_TRUE(user()->getIsAlive());
    // Unchanged gold together with the missing herb shows which of the two paid for the revival,
    // and that the herb is used up by it.
    EXPECT_EQ(user()->getCoin(), gold);
    EXPECT_FALSE(user()->isHaveItem(UserDataModel::kRevivalItemID));
}

} // namespace
