// The screen harness itself: the view set up as the game sets it up, look-ups by text and frame
// name that honour visibility, fingers that reach menus at design points, and pictures whose
// pixels sit where the design points say.
#include "ScreenHarness.h"

#include "engine/input/Menu.h"
#include "engine/input/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks the screen harness in five tests on one fixture that adds nothing to its base. Three of
// them build a small node tree, hand it to showInScene and then ask for look-ups, touches or a
// picture; the other two read the view and the frame counter from the Director. Positions are
// design points with y running up, while pictures are measured in pixels, two to a point.
const std::string kFont = "ttf_fonts/MisakiGothic_Outline.ttf";

class ScreenHarnessTest : public quilltest::ScreenTest {};

TEST_F(ScreenHarnessTest, TheViewIsThePortraitPhoneOfTheGame)
{
    engine::Director* director = engine::Director::getInstance();
    EXPECT_TRUE(screen().isAtlasesLoaded());
    EXPECT_FLOAT_EQ(director->getWinSize().width, 320);
    EXPECT_FLOAT_EQ(director->getWinSize().height, 480);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2);
    // One picture pixel covers 320 / 640 = 0.5 points, the inverse of the content scale factor.
    EXPECT_FLOAT_EQ(screen().pointsPerPixel(), 0.5f);
}

TEST_F(ScreenHarnessTest, LooksUpLabelsAndFramesThatAreShown)
{
    engine::RefPtr<engine::Layer> layer = engine::Layer::create();
    engine::RefPtr<engine::LabelTTF> shown = engine::LabelTTF::create("ゴールドがたりない。", kFont, 14);
    engine::RefPtr<engine::LabelTTF> hidden = engine::LabelTTF::create("かくれた", kFont, 14);
    // The label stays in the tree and is hidden by its own flag, so a search that ignores
    // visibility can still find it.
    hidden->setVisible(false);
    engine::RefPtr<engine::Sprite> coin = engine::Sprite::createWithSpriteFrameName("main_item_coin_a.png");
    engine::RefPtr<engine::Node> hiddenParent = engine::Node::create();
    // Only the parent is hidden and nothing is set on the sprite below it, so visibility has to be
    // judged along the ancestors and not from the node alone.
    hiddenParent->setVisible(false);
    hiddenParent->addChild(engine::Sprite::createWithSpriteFrameName("main_item_coin_a.png"));
    layer->addChild(shown);
    layer->addChild(hidden);
    layer->addChild(coin);
    layer->addChild(hiddenParent);
    screen().showInScene(layer);

    EXPECT_EQ(screen().findByText("ゴールドがたりない。"), shown.get());
    // This is just the start of the label's text: findByText compares the whole string,
    // findByTextPart takes a fragment.
    EXPECT_EQ(screen().findByText("ゴールド"), nullptr);
    EXPECT_EQ(screen().findByTextPart("たりない"), shown.get());
    EXPECT_EQ(screen().findByText("かくれた"), nullptr);
    // The last argument, false, lifts the visibility condition.
    EXPECT_EQ(screen().findByText("かくれた", nullptr, false), hidden.get());
    EXPECT_EQ(screen().visibleTexts(), std::vector<std::string>{"ゴールドがたりない。"});
    // The coin under a hidden parent is not shown.
    EXPECT_EQ(screen().findAllByFrameName("main_item_coin_a.png"), std::vector<engine::Node*>{coin.get()});
    // Without that condition the sprite under the hidden parent counts too: 1 shown + 1 hidden =
    // 2.
    EXPECT_EQ(screen().findAllByFrameName("main_item_coin_a.png", nullptr, false).size(), 2u);
    EXPECT_EQ(screen().findByFrameName("no_such_frame.png"), nullptr);
    EXPECT_FALSE(quilltest::ScreenHarness::isShown(hiddenParent->getChildren()[0].get()));
}

TEST_F(ScreenHarnessTest, TapsAndDragsReachMenusAtDesignPoints)
{
    // Declared before the buttons, so it outlives the callbacks that hold a reference to it.
    std::vector<std::string> pressed;
    engine::RefPtr<engine::MenuItemSprite> left = engine::MenuItemSprite::createWithSpriteFrameNames(
        "main_btn_shop.png", "", "", [&pressed](engine::Ref*) { pressed.push_back("shop"); });
    engine::RefPtr<engine::MenuItemSprite> right = engine::MenuItemSprite::createWithSpriteFrameNames(
        "main_btn_devil.png", "", "", [&pressed](engine::Ref*) { pressed.push_back("devil"); });
    left->setPosition(60, 100);
    right->setPosition(260, 100);
    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithItems({left, right});
    // With the menu at the origin, the items' own positions are also the design points the touches
    // aim at.
    menu->setPosition(0, 0);
    screen().showInScene(menu);

    screen().tap(engine::Vec2(260, 100));
    ASSERT_TRUE(screen().tapNode(screen().findByFrameName("main_btn_shop.png")));
    // A finger that lands on one button and slides off it presses nothing.
    screen().drag(engine::Vec2(60, 100), engine::Vec2(160, 300));
    // Nor does a tap between them.
    screen().tap(engine::Vec2(160, 100));
    // The order proves which touch did what: the tap at (260, 100) came first, the tap by node
    // second, and the drag and the tap between the buttons added no entry.
    EXPECT_EQ(pressed, (std::vector<std::string>{"devil", "shop"}));
    EXPECT_EQ(quilltest::ScreenHarness::centreOf(left.get()).x, 60);
}

TEST_F(ScreenHarnessTest, StepsWholeFramesOfASixtiethOfASecond)
{
    engine::Director* director = engine::Director::getInstance();
    // The test compares differences, so it does not depend on how many frames the set-up has
    // already run.
    std::uint64_t before = director->getTotalFrames();
    screen().stepSeconds(0.5f);
    EXPECT_EQ(director->getTotalFrames() - before, 30u);
    // A time of exactly one frame must give one step; rounding down to none would leave the count
    // at 30.
    screen().stepSeconds(1.0f / 60);
    EXPECT_EQ(director->getTotalFrames() - before, 31u);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 1.0f / 60);
}

TEST_F(ScreenHarnessTest, PicturesPutDesignPointsWhereTheyBelong)
{
    // Red on the left third, blue at the top right corner, over black.
    engine::RefPtr<engine::Layer> layer = engine::Layer::create();
    engine::RefPtr<engine::LayerColor> red =
        engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 100, 480);
    engine::RefPtr<engine::LayerColor> blue =
        engine::LayerColor::create(engine::Color4B(0, 0, 255, 255), 20, 20);
    // Covers x 300 to 320 and y 460 to 480. With y upside down the square would land at the bottom
    // and the sample at (310, 470) would be black.
    blue->setPosition(300, 460);
    layer->addChild(red);
    layer->addChild(blue);
    screen().showInScene(layer);
    engine::Image picture = screen().picture();
    ASSERT_EQ(picture.getWidth(), 640);
    ASSERT_EQ(picture.getHeight(), 960);
    EXPECT_TRUE(quilltest::nearColor(screen().pixelAt(picture, {50, 10}), {255, 0, 0, 255}));
    EXPECT_TRUE(quilltest::nearColor(screen().pixelAt(picture, {99, 470}), {255, 0, 0, 255}));
    // The samples at x = 99 and x = 101 lie on either side of the red edge at 100, so a shift of a
    // few pixels would show.
    EXPECT_TRUE(quilltest::nearColor(screen().pixelAt(picture, {101, 240}), {0, 0, 0, 255}));
    EXPECT_TRUE(quilltest::nearColor(screen().pixelAt(picture, {310, 470}), {0, 0, 255, 255}));
    // Ten points below the blue square's lower edge at 460, so its height is checked as well as
    // its place.
    EXPECT_TRUE(quilltest::nearColor(screen().pixelAt(picture, {310, 450}), {0, 0, 0, 255}));
}

} // namespace
