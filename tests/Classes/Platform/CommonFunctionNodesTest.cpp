// The view-side helpers of CommonFunction: the background scale, the banner height by platform,
// frame animations counting up and down, and frame changes on sprites and menu items.
#include "Platform/CommonFunction.h"
#include "ScreenHarness.h"
#include "engine/input/MenuItemSprite.h"
#include "engine/scene/Application.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using quilltest::ScreenHarness;
using quilltest::ScreenOptions;

namespace {

// Asks the cache, which hands out the same object for the same name, so tests may compare frames
// by pointer.
engine::SpriteFrame* frame(const std::string& name)
{
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// Builds the name without the helper under test, so the expected frames do not depend on its
// pattern code: 3 gives main_ef_thunder_3.png.
std::string thunder(int i)
{
    return "main_ef_thunder_" + std::to_string(i) + ".png";
}

// Width always fits, so x stays 1, and y is the visible height over the design height. For 640 ×
// 1136 the visible height is 320 × 1136 / 640 = 568, and 568 / 480 is about 1.18. For 1136 × 640
// it is about 270 against 320, so y falls to about 0.85: the rate may shrink the background as
// well as stretch it.
TEST(CommonFunctionViewTest, BackgroundScaleFollowsTheWindowAgainstThePortraitOrLandscapeDesign)
{
    struct Case {
        int pixelsWide, pixelsHigh;
        bool portrait;
        float x, y;
    };
    // The design width spans the frame; the visible height follows its aspect ratio.
    const Case cases[] = {
        {640, 960, true, 1.0f, 1.0f},          // 320 × 480 against 320 × 480
        {640, 1136, true, 1.0f, 568.0f / 480}, // 320 × 568
        {1536, 2048, true, 1.0f, (320.0f * 2048 / 1536) / 480},
        {960, 640, false, 1.0f, 1.0f}, // 480 × 320 against 480 × 320
        {1136, 640, false, 1.0f, (480.0f * 640 / 1136) / 320},
        {2048, 1536, false, 1.0f, 360.0f / 320}, // 480 × 360
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixelsWide) + "x" + std::to_string(c.pixelsHigh));
        ScreenOptions options;
        options.pixelsWide = c.pixelsWide;
        options.pixelsHigh = c.pixelsHigh;
        // Only the window's size matters here, so loading the images is skipped.
        options.loadAtlases = false;
        // The size is given when the screen is made, so each case needs a screen of its own, which
        // is gone again before the next.
        ScreenHarness screen(options);
        EXPECT_EQ(CommonFunction::isOrientationPortrait(), c.portrait);
        engine::Vec2 rate = CommonFunction::getBGScaleRate();
        EXPECT_NEAR(rate.x, c.x, 1e-4);
        EXPECT_NEAR(rate.y, c.y, 1e-4);
    }
}

// An application that reports whatever platform it is given, so that one build can check the
// answers for several.
class PlatformApplication : public engine::Application {
public:
    explicit PlatformApplication(engine::TargetPlatform platform) : m_platform(platform) {}
    engine::TargetPlatform getTargetPlatform() override { return m_platform; }

private:
    engine::TargetPlatform m_platform;
};

TEST(CommonFunctionViewTest, TheBannerKeepsFiftyPointsFreeAndTwentyFiveOnTheLargeTablet)
{
    struct Case {
        engine::TargetPlatform platform;
        float height;
    };
    const Case cases[] = {{engine::TargetPlatform::Android, 50},
                          {engine::TargetPlatform::IPhone, 50},
                          {engine::TargetPlatform::IPad, 25},
                          {engine::TargetPlatform::Linux, 50}};
    for (const Case& c : cases) {
        // Existing is enough for this object to be the one that gets asked. It goes away at the
        // end of each pass, and the last check below depends on that.
        PlatformApplication app(c.platform);
        EXPECT_EQ(CommonFunction::getAdHeight(), c.height) << static_cast<int>(c.platform);
    }
    // With no application object the build's own platform (the phone) counts.
    EXPECT_EQ(CommonFunction::getAdHeight(), 50);
}

TEST(CommonFunctionViewTest, TheFixedScaleValuesAreOne)
{
    EXPECT_EQ(CommonFunction::getScaleRate(), 1.0f);
    EXPECT_EQ(CommonFunction::getAdjustRate(), 1.0f);
    EXPECT_EQ(CommonFunction::getScaleRateFill(), 1.0f);
    EXPECT_EQ(CommonFunction::getAdjustRateFill(), 1.0f);
    EXPECT_EQ(CommonFunction::getValueOnScale(37.5f), 37.5f);
}

TEST(CommonFunctionViewTest, TheReleaseDateIsTheNinthOfSeptember2013AtMidnight)
{
    std::time_t stamp = CommonFunction::getEntryReleaseDate();
    std::tm local{};
    // The date is checked in local time, so midnight holds in whatever zone the test runs and the
    // stamp itself differs between zones.
    ASSERT_TRUE(localtime_r(&stamp, &local));
    // The C library counts years from 1900 and months from 0, so 113 is 2013 and 8 is September.
    EXPECT_EQ(local.tm_year, 113);
    EXPECT_EQ(local.tm_mon, 8);
    EXPECT_EQ(local.tm_mday, 9);
    EXPECT_EQ(local.tm_hour, 0);
    EXPECT_EQ(local.tm_min, 0);
    EXPECT_EQ(local.tm_sec, 0);
}

class FrameAnimationTest : public quilltest::ScreenTest {};

// Both ends belong to the sequence and the direction follows from their order: 5 to 1 gives five
// frames counting down, and 3 to 3 gives a single one.
TEST_F(FrameAnimationTest, ThePatternCountsUpOrDownThroughBothEnds)
{
    // Without the images every lookup would fail, and the animation would be blamed for it.
    ASSERT_TRUE(screen().isAtlasesLoaded());
    struct Case {
        int from, to;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {1, 5, {1, 2, 3, 4, 5}},
        {5, 1, {5, 4, 3, 2, 1}},
        {3, 3, {3}},
        {2, 4, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        engine::RefPtr<engine::Animation> animation =
            CommonFunction::createCCAnimation("main_ef_thunder_%d.png", c.from, c.to, 0.2f);
        ASSERT_TRUE(animation);
        ASSERT_EQ(animation->getFrames().size(), c.frames.size());
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(animation->getFrames()[i].get(), frame(thunder(c.frames[i]))) << i;
        }
        EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.2f);
        EXPECT_FALSE(animation->getRestoreOriginalFrame());
    }
}

TEST_F(FrameAnimationTest, ThePlayedAnimationEndsOnItsLastFrameEitherWay)
{
    // Five frames of 0.1 s take 0.5 s. At 0.25 s the third is showing, which is number 3 in either
    // direction, so one check serves both. At 0.75 s the animation is over and its last frame must
    // remain, 5 going up and 1 going down.
    for (bool up : {true, false}) {
        engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(thunder(3));
        screen().showInScene(sprite);
        sprite->runAction(
            CommonFunction::createCCAnimate("main_ef_thunder_%d.png", up ? 1 : 5, up ? 5 : 1, 0.1f));
        // Half-way the middle frame shows.
        screen().stepSeconds(0.25f);
        EXPECT_TRUE(sprite->isFrameDisplayed(frame(thunder(3))));
        screen().stepSeconds(0.5f);
        EXPECT_TRUE(sprite->isFrameDisplayed(frame(thunder(up ? 5 : 1)))) << (up ? "up" : "down");
        EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    }
}

TEST_F(FrameAnimationTest, NamesAndPatternsTheCacheLacksAreLeftOutWithALogLine)
{
    quilltest::LogCapture log;
    // Frames 4 and 5 exist, 6 and 7 do not.
    engine::RefPtr<engine::Animation> partial =
        CommonFunction::createCCAnimation("main_ef_thunder_%d.png", 4, 7, 0.1f);
    // Of the four names asked for, two exist. The animation is made from those instead of being
    // refused as a whole.
    EXPECT_EQ(partial->getFrames().size(), 2u);
    EXPECT_TRUE(log.contains("main_ef_thunder_6.png"));
    // A pattern that does not print one integer is refused, not printed.
    for (const char* bad : {"main_%s.png", "main_ef_%d_%d.png", "no_number.png", "main_%f.png"}) {
        log.clear();
        engine::RefPtr<engine::Animation> none = CommonFunction::createCCAnimation(bad, 1, 2, 0.1f);
        ASSERT_TRUE(none) << bad;
        EXPECT_TRUE(none->getFrames().empty()) << bad;
        // One line for each pattern and not one for each number, although two frames were asked
        // for.
        EXPECT_EQ(log.count(), 1u) << bad;
    }
    // %02d takes one integer and %% stands for a plain percent sign, so the name asked for is
    // main_01%.png.
    EXPECT_EQ(CommonFunction::createCCAnimation("main_%02d%%.png", 1, 1, 0.1f)->getFrames().size(), 0u);
}

// The given order must survive, neither sorted nor counted up. The duration follows from the
// number of frames: 3 × 0.05 = 0.15 s.
TEST_F(FrameAnimationTest, TheListFormKeepsTheOrderGiven)
{
    engine::RefPtr<engine::Animation> animation = CommonFunction::createCCAnimation(
        std::vector<std::string>{thunder(2), thunder(5), thunder(1)}, 0.05f);
    ASSERT_EQ(animation->getFrames().size(), 3u);
    EXPECT_EQ(animation->getFrames()[0].get(), frame(thunder(2)));
    EXPECT_EQ(animation->getFrames()[1].get(), frame(thunder(5)));
    EXPECT_EQ(animation->getFrames()[2].get(), frame(thunder(1)));
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.15f);
}

TEST_F(FrameAnimationTest, SetNodeFrameNameShowsTheFrameFromTheNextFrameOnAndKeepsIt)
{
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(thunder(1));
    screen().showInScene(sprite);
    CommonFunction::setNodeFrameName(sprite.get(), thunder(4));
    // The change is made by an action, so the old frame still shows until the screen has stepped.
    EXPECT_TRUE(sprite->isFrameDisplayed(frame(thunder(1))));
    screen().step(2);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame(thunder(4))));
    // Half a second more makes sure that the old frame is not put back once that action has ended.
    screen().step(30);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame(thunder(4))));

    // Nothing to do: no node, no name, or a frame the cache lacks.
    quilltest::LogCapture log;
    CommonFunction::setNodeFrameName(static_cast<engine::Node*>(nullptr), thunder(2));
    CommonFunction::setNodeFrameName(sprite.get(), "");
    EXPECT_EQ(log.count(), 0u);
    // Unlike a missing node, a name the cache lacks is reported with one line. The sprite must
    // keep its frame, and no action may be left running on it.
    CommonFunction::setNodeFrameName(sprite.get(), "no_such_frame.png");
    EXPECT_EQ(log.count(), 1u);
    screen().step(2);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame(thunder(4))));
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

// The selected and disabled images start on another frame than the normal one. All three have to
// change together, or the item would show its old picture when pressed or disabled.
TEST_F(FrameAnimationTest, SetNodeFrameNameOnAMenuItemChangesAllThreeImages)
{
    engine::RefPtr<engine::MenuItemSprite> item = engine::MenuItemSprite::createWithSpriteFrameNames(
        "main_btn_setup_off.png", "main_btn_setup_on.png", "main_btn_setup_on.png");
    ASSERT_TRUE(item);
    screen().showInScene(item);
    CommonFunction::setNodeFrameName(item.get(), "main_btn_battle_on.png");
    screen().step(2);
    for (engine::Node* image : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()}) {
        auto* sprite = dynamic_cast<engine::Sprite*>(image);
        ASSERT_TRUE(sprite);
        EXPECT_TRUE(sprite->isFrameDisplayed(frame("main_btn_battle_on.png")));
    }
    // The search answers with the menu item itself and not with the image sprite inside it.
    EXPECT_EQ(screen().findByFrameName("main_btn_battle_on.png"), item.get());
    // An item without a selected or disabled image changes the image it has.
    engine::RefPtr<engine::MenuItemSprite> plain =
        engine::MenuItemSprite::createWithSpriteFrameNames("main_btn_setup_off.png", "", "");
    screen().showInScene(plain);
    CommonFunction::setNodeFrameName(plain.get(), "main_btn_coin_on.png");
    screen().step(2);
    EXPECT_TRUE(dynamic_cast<engine::Sprite*>(plain->getNormalImage())
                    ->isFrameDisplayed(frame("main_btn_coin_on.png")));
}

} // namespace
