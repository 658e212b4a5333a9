// The layout of a screen as the layout check reads it (Platform/ScreenLayout.h): labels with the
// box their glyphs are drawn in, frames with the area inside their border, buttons with their
// touch area, what a veil hides, and the layout written and read back as JSON.
#include "Platform/ScreenLayout.h"

#include "ScreenHarness.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItemSprite.h"
#include "engine/scene/Layer.h"
#include "engine/text/LabelTTF.h"

#include <gtest/gtest.h>

namespace {

const std::string kFont = "ttf_fonts/MisakiGothic_Outline.ttf";

class ScreenLayoutTest : public quilltest::ScreenTest {
protected:
    // A plate of 200 × 46 points at (60, 400) with a label on it, and a button below.
    engine::Layer* showPlateAndButton()
    {
        engine::RefPtr<engine::Layer> layer = engine::Layer::create();
        engine::RefPtr<engine::Scale9Sprite> plate = engine::Scale9Sprite::createWithSpriteFrameName(
            "main_plate_exp.png", engine::Rect(10, 9, 300, 28));
        plate->setPreferredSize(engine::Size(200, 46));
        plate->setPosition(160, 423);
        layer->addChild(plate);
        engine::RefPtr<engine::LabelTTF> label = engine::LabelTTF::create("1,234 EXP", kFont, 14);
        label->setPosition(160, 423);
        label->setColor(engine::Color3B(250, 240, 200));
        label->enableOutline(engine::Color4B(20, 20, 30, 255), 1);
        layer->addChild(label);
        engine::RefPtr<engine::LabelTTF> hidden = engine::LabelTTF::create("かくれた", kFont, 14);
        hidden->setVisible(false);
        layer->addChild(hidden);
        engine::RefPtr<engine::MenuItemSprite> button =
            engine::MenuItemSprite::createWithSpriteFrameNames("main_btn_shop.png", "", "", nullptr);
        button->setPosition(60, 100);
        engine::RefPtr<engine::Menu> menu = engine::Menu::createWithItems({button});
        menu->setPosition(0, 0);
        layer->addChild(menu);
        screen().showInScene(layer);
        return layer.get();
    }
};

TEST_F(ScreenLayoutTest, ANineSliceWithoutADeclaredBorderKeepsToItsCaps)
{
    engine::RefPtr<engine::Layer> layer = engine::Layer::create();
    // A button's picture stretched as a nine-slice: no border is declared for it.
    engine::RefPtr<engine::Scale9Sprite> plate =
        engine::Scale9Sprite::createWithSpriteFrameName("main_btn_shop.png");
    ASSERT_NE(plate, nullptr);
    const engine::Size original = plate->getOriginalSize();
    plate->setCapInsets(engine::Rect(10, 9, original.width - 20, original.height - 18));
    plate->setPreferredSize(engine::Size(200, 46));
    plate->setPosition(160, 423);
    layer->addChild(plate);
    screen().showInScene(layer);
    const ScreenLayout layout = ScreenLayout::ofRunningScene(640, 960);
    ASSERT_EQ(layout.frames.size(), 1u);
    EXPECT_EQ(layout.frames[0].name, "main_btn_shop.png");
    EXPECT_EQ(layout.frames[0].outer, engine::Rect(120, 68, 400, 92));
    // The caps stay 10 points at the sides and 9 at top and bottom.
    EXPECT_EQ(layout.frames[0].inner, engine::Rect(140, 86, 360, 56));
}

TEST_F(ScreenLayoutTest, LabelsFramesAndButtonsInPicturePixels)
{
    showPlateAndButton();
    const ScreenLayout layout = ScreenLayout::ofRunningScene(640, 960);
    ASSERT_EQ(layout.frames.size(), 1u);
    const LayoutFrame& plate = layout.frames[0];
    EXPECT_EQ(plate.name, "main_plate_exp.png");
    // 200 × 46 points at 2 pixels a point, its top at y = 446 points: 68 pixels from the top.
    EXPECT_EQ(plate.outer, engine::Rect(120, 68, 400, 92));
    // The plate declares where its glass begins, 4 points in all round, whatever its caps.
    EXPECT_EQ(plate.inner, engine::Rect(128, 76, 384, 76));

    ASSERT_EQ(layout.labels.size(), 1u) << "the hidden label is not read";
    const LayoutLabel& label = layout.labels[0];
    EXPECT_EQ(label.text, "1,234 EXP");
    EXPECT_EQ(label.frame, 0);
    EXPECT_EQ(label.button, -1);
    EXPECT_FLOAT_EQ(label.emPixels, 28);
    EXPECT_FLOAT_EQ(label.outlinePixels, 2);
    EXPECT_EQ(label.fill, engine::Color3B(250, 240, 200));
    // The glyphs lie within the label's box, centred on the plate.
    EXPECT_GT(label.glyphs.size.width, 100);
    EXPECT_NEAR(label.glyphs.getMidX(), 320, 4);
    EXPECT_NEAR(label.glyphs.getMidY(), 960 - 846, 6);

    ASSERT_EQ(layout.buttons.size(), 1u);
    EXPECT_EQ(layout.buttons[0].name, "main_btn_shop.png");
    EXPECT_NEAR(layout.buttons[0].touch.getMidX(), 120, 0.5);
    EXPECT_NEAR(layout.buttons[0].touch.getMidY(), 760, 0.5);
    EXPECT_FALSE(layout.buttons[0].isTab);
    EXPECT_EQ(layout.tabBar.size.width, 0);
}

TEST_F(ScreenLayoutTest, AVeilPutsWhatIsUnderItBehindGlass)
{
    engine::Layer* layer = showPlateAndButton();
    engine::RefPtr<engine::LayerColor> veil = engine::LayerColor::create(engine::Color4B(0, 0, 0, 120));
    layer->addChild(veil);
    engine::RefPtr<engine::LabelTTF> over = engine::LabelTTF::create("はい", kFont, 14);
    over->setPosition(160, 240);
    layer->addChild(over);
    screen().step();
    const ScreenLayout layout = ScreenLayout::ofRunningScene(640, 960);
    EXPECT_TRUE(layout.frames.empty());
    EXPECT_TRUE(layout.buttons.empty());
    ASSERT_EQ(layout.labels.size(), 1u);
    EXPECT_EQ(layout.labels[0].text, "はい");
    EXPECT_EQ(layout.labels[0].frame, -1);
}

TEST_F(ScreenLayoutTest, HidingLabelsLeavesTheRestAndShowsThemAgain)
{
    showPlateAndButton();
    const std::vector<engine::Node*> hidden = ScreenLayout::hideLabels();
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_TRUE(ScreenLayout::ofRunningScene(640, 960).labels.empty());
    EXPECT_EQ(ScreenLayout::ofRunningScene(640, 960).frames.size(), 1u);
    ScreenLayout::showLabels(hidden);
    EXPECT_EQ(screen().visibleTexts(), std::vector<std::string>{"1,234 EXP"});
}

TEST_F(ScreenLayoutTest, TheJsonReadsBackAsWritten)
{
    showPlateAndButton();
    const ScreenLayout layout = ScreenLayout::ofRunningScene(640, 960);
    std::string error;
    std::optional<ScreenLayout> back = ScreenLayout::fromJson(layout.toJson(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->toJson(), layout.toJson());
    EXPECT_EQ(back->labels[0].text, "1,234 EXP");
    EXPECT_EQ(back->frames[0].inner, layout.frames[0].inner);

    for (const char* bad : {"", "[]", "{\"width\": 640}",
                            "{\"width\":640,\"height\":960,\"tabBar\":[0,0,0,0],"
                            "\"frames\":[{}],\"labels\":[],\"buttons\":[]}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ScreenLayout::fromJson(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
