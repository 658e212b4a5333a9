// The two buttons every screen uses: CustomButton (hooks before and after its action) and
// SpriteFrameMenuItem (scale and colour while pressed), pressed with fingers through a menu.
#include "Platform/CustomButton.h"
#include "Platform/SpriteFrameMenuItem.h"
#include "ScreenHarness.h"
#include "engine/input/Menu.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The tint expected on the pressed picture of a one-frame button, and also the selected colour the
// pressed-item tests set themselves.
constexpr engine::Color3B kGrey(166, 166, 166);
constexpr engine::Color3B kWhite(255, 255, 255);
constexpr engine::Vec2 kButtonAt(160, 240);
// A touch is followed by its id, so begin, move and end have to use the same one.
constexpr int kFinger = 3;

class ButtonsTest : public quilltest::ScreenTest {
protected:
    // The item alone in a menu at the origin, at kButtonAt.
    template <typename T> T* showInMenu(const engine::RefPtr<T>& item)
    {
        item->setPosition(kButtonAt);
        engine::RefPtr<engine::Menu> menu = engine::Menu::createWithItems({item});
        // With the menu at the origin the item's position is also its place on the screen, so a
        // touch at kButtonAt hits it.
        menu->setPosition(0, 0);
        screen().showInScene(menu);
        // Once the caller's reference is gone only the menu keeps the item, so the pointer is good
        // as long as the menu is.
        return item.get();
    }
    engine::TouchInjector m_fingers;
};

// The cases leave out one callback at a time and compare the whole list of calls, so a wrong
// order, a missing call and an extra one all show up.
TEST_F(ButtonsTest, ACustomButtonRunsBeforeActionAfterWithItselfAsSender)
{
    struct Case {
        const char* name;
        bool before, action, after;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"all three", true, true, true, {"before", "action", "after"}},
        {"no before", false, true, true, {"action", "after"}},
        {"no after", true, true, false, {"before", "action"}},
        {"action only", false, true, false, {"action"}},
        // Without an action the button has nothing to do: the hooks stay silent too.
        {"no action", true, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> heard;
        engine::Ref* button = nullptr;
        // Makes a callback that notes its word and checks the sender. It holds the button variable
        // by reference because the callbacks are needed to create the button, and its address is
        // filled in only afterwards.
        auto hear = [&](const char* what) -> CustomButton::Callback {
            return [&heard, &button, what](engine::Ref* sender) {
                heard.push_back(what);
                EXPECT_EQ(sender, button);
            };
        };
        engine::RefPtr<CustomButton> made =
            CustomButton::create("main_btn_playagain.png", c.action ? hear("action") : nullptr,
                                 c.before ? hear("before") : nullptr, c.after ? hear("after") : nullptr);
        ASSERT_TRUE(made);
        button = made.get();
        showInMenu(made);
        screen().tap(kButtonAt);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(ButtonsTest, ADisabledCustomButtonDoesNothing)
{
    int calls = 0;
    auto count = [&calls](engine::Ref*) { ++calls; };
    CustomButton* button = showInMenu(CustomButton::create("main_btn_playagain.png", count, count, count));
    // Disabled must hold both for a finger and for a direct activate(), so both are tried.
    button->setEnabled(false);
    screen().tap(kButtonAt);
    button->activate();
    EXPECT_EQ(calls, 0);
    button->setEnabled(true);
    screen().tap(kButtonAt);
    // One tap runs before, action and after, and all three share the counter. A call that slipped
    // through while the button was disabled would make the number larger.
    EXPECT_EQ(calls, 3);
}

// The action takes the whole menu out of the scene, and with it what keeps the button. The button
// must still live until its activation is over, because the "after" hook runs once the action has
// returned.
TEST_F(ButtonsTest, ACustomButtonMayRemoveItselfInItsAction)
{
    std::vector<std::string> heard;
    CustomButton* button = showInMenu(CustomButton::create(
        "main_btn_playagain.png",
        [&heard](engine::Ref* sender) {
            heard.push_back("action");
            static_cast<engine::Node*>(sender)->getParent()->removeFromParent();
        },
        nullptr, [&heard](engine::Ref*) { heard.push_back("after"); }));
    ASSERT_TRUE(button);
    screen().tap(kButtonAt);
    EXPECT_EQ(heard, (std::vector<std::string>{"action", "after"}));
    EXPECT_EQ(screen().findByFrameName("main_btn_playagain.png"), nullptr);
}

// With one frame both pictures are the same image and only the grey tint tells them apart. With
// two frames the second serves as both the selected and the disabled image.
TEST_F(ButtonsTest, ACustomButtonOfOneFrameIsGreyWhilePressedAndHasNoDisabledImage)
{
    engine::RefPtr<CustomButton> one = CustomButton::create("main_btn_playagain.png", [](engine::Ref*) {});
    ASSERT_TRUE(one);
    auto* selected = dynamic_cast<engine::Sprite*>(one->getSelectedImage());
    ASSERT_TRUE(selected);
    EXPECT_TRUE(selected->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("main_btn_playagain.png")));
    EXPECT_TRUE(selected->getColor() == kGrey);
    EXPECT_TRUE(dynamic_cast<engine::Sprite*>(one->getNormalImage())->getColor() == kWhite);
    EXPECT_EQ(one->getDisabledImage(), nullptr);

    engine::RefPtr<CustomButton> two = CustomButton::create(
        "main_btn_setup_off.png", "main_btn_setup_on.png", [](engine::Ref*) {}, nullptr, nullptr);
    ASSERT_TRUE(two);
    engine::SpriteFrame* on =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("main_btn_setup_on.png");
    EXPECT_TRUE(dynamic_cast<engine::Sprite*>(two->getSelectedImage())->isFrameDisplayed(on));
    EXPECT_TRUE(dynamic_cast<engine::Sprite*>(two->getDisabledImage())->isFrameDisplayed(on));

    // The capture starts only here, so the single line counted belongs to the missing frame, for
    // which no button is made.
    quilltest::LogCapture log;
    EXPECT_FALSE(CustomButton::create("no_such_button.png", [](engine::Ref*) {}));
    EXPECT_EQ(log.count(), 1u);
}

// Adds a menu item with a laid-out scale, a press ratio and a press colour. The tests drive it
// with single finger events and stop between frames to look at the scale on its way.
class PressedItemTest : public ButtonsTest {
protected:
    // Not 1, so that an item which scaled to the bare ratio or went back to 1 would fail. Pressed,
    // it must reach 0.5 × 1.2 = 0.6.
    static constexpr float kLaidOutScale = 0.5f;
    static constexpr float kRatio = 1.2f;

    void SetUp() override
    {
        engine::RefPtr<SpriteFrameMenuItem> made = SpriteFrameMenuItem::create(
            "main_btn_setup_off.png", "main_btn_setup_on.png", [this](engine::Ref*) { ++m_activations; });
        ASSERT_TRUE(made);
        made->setScale(kLaidOutScale);
        made->setSelectedScaleRatio(kRatio);
        made->setSelectedColor(kGrey);
        m_item = showInMenu(made);
    }
    // The running scale change is found by its tag, so this turns false when the change has
    // finished or was stopped.
    bool isScaling() const
    {
        return m_item->getActionByTag(SpriteFrameMenuItem::kPressScaleActionTag) != nullptr;
    }

    SpriteFrameMenuItem* m_item = nullptr;
    int m_activations = 0;
};

// A tenth of a second is six frames at 60 a second. After three the scale must lie between 0.5 and
// 0.6, and after seven it must have arrived at 0.6 with its action gone. The colour does not fade
// but changes with the touch.
TEST_F(PressedItemTest, PressingScalesByTheRatioInATenthOfASecondAndShowsTheSelectedColour)
{
    m_fingers.begin(kFinger, kButtonAt);
    EXPECT_TRUE(m_item->getColor() == kGrey);
    EXPECT_TRUE(isScaling());
    screen().step(3);
    // Part-way between the two scales.
    EXPECT_GT(m_item->getScale(), kLaidOutScale);
    EXPECT_LT(m_item->getScale(), kLaidOutScale * kRatio);
    screen().step(4);
    EXPECT_FLOAT_EQ(m_item->getScale(), kLaidOutScale * kRatio);
    EXPECT_FALSE(isScaling());
    EXPECT_EQ(m_activations, 0);
}

// Leaving the item counts as a release: the colour returns at once and the scale runs back over
// the next frames. The finger is lifted outside afterwards, which must not activate the item.
TEST_F(PressedItemTest, ReleasingOffTheItemScalesBackAndRestoresTheColourWithoutActivating)
{
    m_fingers.begin(kFinger, kButtonAt);
    screen().step(7);
    // Sliding off the item releases it.
    m_fingers.move(kFinger, engine::Vec2(5, 5));
    EXPECT_TRUE(m_item->getColor() == kWhite);
    EXPECT_TRUE(isScaling());
    screen().step(7);
    EXPECT_FLOAT_EQ(m_item->getScale(), kLaidOutScale);
    m_fingers.end(kFinger, engine::Vec2(5, 5));
    EXPECT_EQ(m_activations, 0);
}

// The finger lifts after three frames, while the item is still growing. Activation must end that
// action and set 0.5 directly, with no way back to play.
TEST_F(PressedItemTest, ActivatedMidScaleItIsBackAtOnceAndCallsOnce)
{
    m_fingers.begin(kFinger, kButtonAt);
    screen().step(3);
    ASSERT_TRUE(isScaling());
    m_fingers.end(kFinger, kButtonAt);
    EXPECT_EQ(m_activations, 1);
    EXPECT_FALSE(isScaling());
    EXPECT_FLOAT_EQ(m_item->getScale(), kLaidOutScale);
    EXPECT_TRUE(m_item->getColor() == kWhite);
    // If the stopped action were still running, it would move the scale again within these ten
    // frames.
    screen().step(10);
    EXPECT_FLOAT_EQ(m_item->getScale(), kLaidOutScale);
}

TEST_F(PressedItemTest, APressDuringTheReleaseKeepsTheFirstRememberedScale)
{
    m_fingers.begin(kFinger, kButtonAt);
    screen().step(7);
    m_fingers.move(kFinger, engine::Vec2(5, 5));
    screen().step(3);
    // Still shrinking back: pressing again aims from the laid-out scale, not the one it passes.
    m_fingers.move(kFinger, kButtonAt);
    screen().step(7);
    EXPECT_FLOAT_EQ(m_item->getScale(), kLaidOutScale * kRatio);
    m_fingers.end(kFinger, kButtonAt);
    EXPECT_FLOAT_EQ(m_item->getScale(), kLaidOutScale);
    EXPECT_EQ(m_activations, 1);
}

// Checks the touch and the direct call together: a disabled item must show no sign of being
// pressed and must not run its callback.
TEST_F(PressedItemTest, ADisabledItemNeitherScalesNorCalls)
{
    m_item->setEnabled(false);
    m_fingers.begin(kFinger, kButtonAt);
    screen().step(7);
    m_fingers.end(kFinger, kButtonAt);
    m_item->activate();
    EXPECT_FLOAT_EQ(m_item->getScale(), kLaidOutScale);
    EXPECT_TRUE(m_item->getColor() == kWhite);
    EXPECT_EQ(m_activations, 0);
}

// Activation normally puts back the scale kept from the press. Here there was no press, so the
// laid-out scale must stay untouched.
TEST_F(PressedItemTest, ActivatedByTheProgramWithoutAPressItKeepsItsScale)
{
    m_item->activate();
    EXPECT_EQ(m_activations, 1);
    EXPECT_FLOAT_EQ(m_item->getScale(), kLaidOutScale);
}

TEST_F(ButtonsTest, TheItemsFactoriesTakeNoImageForAnEmptyNameAndRefuseAMissingNormalFrame)
{
    engine::RefPtr<SpriteFrameMenuItem> two =
        SpriteFrameMenuItem::create("main_btn_setup_off.png", "", SpriteFrameMenuItem::Callback());
    ASSERT_TRUE(two);
    EXPECT_EQ(two->getSelectedImage(), nullptr);
    EXPECT_EQ(two->getDisabledImage(), nullptr);
    engine::RefPtr<SpriteFrameMenuItem> three = SpriteFrameMenuItem::create(
        "main_btn_setup_off.png", "main_btn_setup_on.png", "main_btn_battle_on.png");
    ASSERT_TRUE(three);
    EXPECT_NE(three->getDisabledImage(), nullptr);
    // The defaults are a ratio of 1 and white, so an item does not change its look under the
    // finger until it is given other values.
    EXPECT_FLOAT_EQ(three->getSelectedScaleRatio(), 1.0f);
    EXPECT_TRUE(three->getSelectedColor() == kWhite);
    quilltest::LogCapture log;
    // The selected frame exists here, so the refusal and its one log line come from the missing
    // normal frame alone.
    EXPECT_FALSE(SpriteFrameMenuItem::create("no_such_item.png", "main_btn_setup_on.png",
                                             SpriteFrameMenuItem::Callback()));
    EXPECT_EQ(log.count(), 1u);
}

} // namespace
