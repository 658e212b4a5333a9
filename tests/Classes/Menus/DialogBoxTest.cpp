// The question box, the stone notice and the wiped-out box, with the game's frames and buttons.
#include "MenuTestSupport.h"
#include "Menus/DeadLayer.h"
#include "Menus/PopUpLayer.h"
#include "Menus/StoneCollectLayer.h"
#include "Platform/NativeInterface.h"
#include "Platform/RecordingNativeInterface.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <gtest/gtest.h>

namespace {

using menutest::SceneBehind;

const engine::Vec2 kCentre(160, 240);
// A corner of the screen that no box covers with a button.
const engine::Vec2 kCorner(30, 450);

// Records the answers; answers `answer`, after running `onAnswer` when set.
class RecordingPopUpDelegate : public PopUpLayerDelegate {
public:
    bool popUpShouldRemoveByClickOK(PopUpLayer* box) override
    {
        // Noted before onAnswer runs, because that callback may destroy the box. Nothing after the
        // callback may touch `box`.
        answers.push_back("ok");
        if (onAnswer) {
            onAnswer(box);
        }
        return answer;
    }
    bool popUpShouldRemoveByClickCancel(PopUpLayer* box) override
    {
        answers.push_back("cancel");
        if (onAnswer) {
            onAnswer(box);
        }
        return answer;
    }
    std::vector<std::string> answers;
    // The answer decides what the box does after a tap: true lets it go, false keeps it on the
    // screen.
    bool answer = true;
    std::function<void(PopUpLayer*)> onAnswer;
};

class DialogBoxTest : public quilltest::ScreenTest {
protected:
    // Adds `box` over the scene behind and lets its pop-in end.
    template <typename Box> Box* showOver(SceneBehind& behind, const engine::RefPtr<Box>& box)
    {
        screen().show(behind.scene);
        behind.scene->addChild(box, 10);
        // Longer than the pop-in, which has reached its full scale by 0.2 s. Measured or tapped
        // earlier, the box would still be small and its buttons out of place.
        screen().stepSeconds(0.25f);
        // A plain pointer that owns nothing: the scene keeps the box alive. A test that looks at
        // the box after it has been removed must hold a reference of its own.
        return box.get();
    }
    menutest::SoundRecorder sounds;
};

TEST_F(DialogBoxTest, TheFrameKeepsItsProportionsAndPopsInToTheScaleThatFits)
{
    SceneBehind behind(kCorner);
    // Asks for a box taller than the picture's proportions allow. At the 401 to 236 used in the
    // sizes further down, the width gives 208 / 401, about 0.52, and the height 200 / 236, about
    // 0.85; the smaller factor has to win on both axes.
    engine::RefPtr<PopUpLayer> made = PopUpLayer::create(kCentre, engine::Size(208, 200), "text", true);
    ASSERT_NE(made, nullptr);
    const engine::Size picture = made->getFrame()->getContentSize();
    // The narrower side decides: 208 wide.
    const float factor = 208 / picture.width;
    EXPECT_FLOAT_EQ(made->getFrameScale().x, factor);
    EXPECT_FLOAT_EQ(made->getFrameScale().y, factor);
    EXPECT_EQ(made->getFrame()->getPosition(), kCentre);
    EXPECT_EQ(made->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(made->getOpacity(), 120);

    screen().show(behind.scene);
    behind.scene->addChild(made, 10);
    // Checked before any frame has run: joining the running scene is enough to put the frame at
    // the small scale the pop-in starts from.
    EXPECT_FLOAT_EQ(made->getFrame()->getScaleX(), 0.1f);
    screen().stepSeconds(0.2f);
    EXPECT_FLOAT_EQ(made->getFrame()->getScaleX(), factor);
    EXPECT_FLOAT_EQ(made->getFrame()->getScaleY(), factor);
    // The label is a child of the frame, so it grows and shrinks with it.
    EXPECT_EQ(made->getTextLabel(), made->getFrame()->getChildByTag(PopUpLayer::kTextTag));
}

// A node's box in world (design) points.
engine::Rect worldBox(const engine::Node* node)
{
    // Converts two opposite corners through the scales of all the parents, so that a button inside
    // the scaled frame can be compared with the frame itself. The result is a proper box as long
    // as nothing is rotated or mirrored.
    const engine::Size size = node->getContentSize();
    const engine::Vec2 low = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 high = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

TEST_F(DialogBoxTest, ButtonsStandApartAndOffTheBorderInEveryBoxTheGameOpens)
{
    const struct {
        const char* box;
        engine::Size size;
        bool twoButtons;
        // Whether the box is wide enough for the buttons' natural size.
        bool natural;
    } cases[] = {
        {"a list's question", engine::Size(256, 256 * 236.0f / 401), true, true},
        {"a narrow list's question", engine::Size(183, 108), true, false},
        {"the Demon King challenge", engine::Size(224, 224 * 236.0f / 401), true, false},
        {"not enough gold", engine::Size(224, 115), true, false},
        {"the reset question", engine::Size(213, 160), true, false},
        {"a won trial", engine::Size(280, 160), false, true},
        {"a wide question", engine::Size(320, 320 * 236.0f / 401), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        SceneBehind behind(kCorner);
        PopUpLayer* box = showOver(behind, PopUpLayer::create(kCentre, c.size, "text", c.twoButtons));
        ASSERT_NE(box, nullptr);
        const engine::Rect frame = worldBox(box->getFrame());
        // The border is 20 points of a picture 236 high, scaled with the frame. The first case,
        // 256 wide, is about 150.7 high, which makes the margin about 12.8.
        const float margin = frame.size.height * 20 / 236;
        std::vector<engine::Rect> buttons;
        for (const char* name : {"main_btn_yes.png", "main_btn_no.png"}) {
            // Looks for both pictures in every case; a one-button box has no "no" picture, so its
            // list ends with one entry.
            for (engine::Node* button : screen().findAllByFrameName(name, box)) {
                buttons.push_back(worldBox(button));
                if (c.natural) {
                    // The button sits inside the scaled frame, so natural size means that its own
                    // scale undoes the frame's: in a frame at 0.64 the button has to stand at
                    // about 1.57.
                    EXPECT_NEAR(button->getScale() * box->getFrameScale().x, 1.0f, 1e-5);
                }
            }
        }
        ASSERT_EQ(buttons.size(), c.twoButtons ? 2u : 1u);
        for (const engine::Rect& button : buttons) {
            EXPECT_GE(button.getMinX(), frame.getMinX() + margin - 0.01f);
            EXPECT_LE(button.getMaxX(), frame.getMaxX() - margin + 0.01f);
            EXPECT_GE(button.getMinY(), frame.getMinY() + margin - 0.01f);
            // The label's lower edge is the ceiling for the buttons, so a button may not run into
            // the text.
            EXPECT_LE(button.getMaxY(), worldBox(box->getTextLabel()).getMinY() + 0.5f);
        }
        if (buttons.size() == 2) {
            // The left edge of the right-hand button less the right edge of the left-hand one,
            // whichever was found first. Buttons at 50 to 100 and 120 to 170 give 120 - 100 = 20;
            // overlapping ones give a negative gap.
            const float gap = std::max(buttons[0].getMinX(), buttons[1].getMinX()) -
                              std::min(buttons[0].getMaxX(), buttons[1].getMaxX());
            EXPECT_GE(gap, margin - 0.01f);
        }
        box->remove();
    }
}

TEST_F(DialogBoxTest, AOneButtonBoxShowsYesAndAnswersThroughCancel)
{
    SceneBehind behind(kCorner);
    RecordingPopUpDelegate delegate;
    engine::RefPtr<PopUpLayer> made =
        PopUpLayer::create(kCentre, engine::Size(208, 122), "EXP が　たりない。", false);
    made->setDelegate(&delegate);
    PopUpLayer* box = showOver(behind, made);

    EXPECT_EQ(screen().findByFrameName("main_btn_no.png"), nullptr);
    ASSERT_EQ(screen().findAllByFrameName("main_btn_yes.png").size(), 1u);
    EXPECT_NE(screen().findByText("EXP が　たりない。"), nullptr);
    screen().tapNode(screen().findByFrameName("main_btn_yes.png"));
    // The single button looks like yes but reports cancel, so a delegate of a one-button box has
    // to act in its cancel method.
    EXPECT_EQ(delegate.answers, std::vector<std::string>{"cancel"});
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(sounds.effects("SE_Button.mp3"), 1u);
}

TEST_F(DialogBoxTest, TheTwoButtonsAnswerYesAndNoAndFalseKeepsTheBox)
{
    struct Case {
        const char* button;
        const char* answer;
    };
    for (const Case& c : {Case{"main_btn_yes.png", "ok"}, Case{"main_btn_no.png", "cancel"}}) {
        SCOPED_TRACE(c.button);
        SceneBehind behind(kCorner);
        RecordingPopUpDelegate delegate;
        // The first tap is refused and the second allowed on the same box, which shows that the
        // delegate is asked afresh at each tap and that a refused box still works.
        delegate.answer = false;
        engine::RefPtr<PopUpLayer> made = PopUpLayer::create(kCentre, engine::Size(208, 122), "?", true);
        made->setDelegate(&delegate);
        PopUpLayer* box = showOver(behind, made);
        screen().tapNode(screen().findByFrameName(c.button));
        EXPECT_EQ(delegate.answers, std::vector<std::string>{c.answer});
        EXPECT_NE(box->getParent(), nullptr);
        delegate.answer = true;
        screen().tapNode(screen().findByFrameName(c.button));
        EXPECT_EQ(box->getParent(), nullptr);
    }
}

TEST_F(DialogBoxTest, WithoutADelegateYesDoesNothingAndNoRemovesTheBox)
{
    SceneBehind behind(kCorner);
    // Kept here, so that it can be looked at once it has gone.
    engine::RefPtr<PopUpLayer> box = PopUpLayer::create(kCentre, engine::Size(208, 122), "?", true);
    showOver(behind, box);
    screen().tapNode(screen().findByFrameName("main_btn_yes.png"));
    // The two defaults differ: with nobody to ask, yes keeps the box and no takes it away, so a
    // box without a delegate can still be closed.
    EXPECT_NE(box->getParent(), nullptr);
    screen().tapNode(screen().findByFrameName("main_btn_no.png"));
    EXPECT_EQ(box->getParent(), nullptr);
}

TEST_F(DialogBoxTest, QuestionBoxAndStoneNoticeSwallowEveryTapUntilTheyAreGone)
{
    using MakeBox = std::function<engine::RefPtr<DialogBoxLayer>()>;
    // Holds functions rather than finished boxes, so that each box is made inside its own pass,
    // after that pass has its scene.
    const std::vector<std::pair<const char*, MakeBox>> boxes = {
        {"question", [] { return PopUpLayer::create(kCentre, engine::Size(208, 122), "?", true); }},
        {"stone notice", [] { return StoneCollectLayer::create(kCentre, 2); }},
    };
    for (const auto& [name, make] : boxes) {
        SCOPED_TRACE(name);
        SceneBehind behind(kCorner);
        DialogBoxLayer* box = showOver(behind, make());
        // One above the smallest int, which puts the box ahead of the button and the field behind
        // it, as the taps below show.
        EXPECT_EQ(box->getTouchPriority(), INT_MIN + 1);

        // Aimed at the button behind, and at the field: nothing reacts.
        screen().tap(kCorner);
        screen().tap(engine::Vec2(160, 30));
        EXPECT_EQ(behind.buttonPresses, 0);
        EXPECT_EQ(behind.field->taps, 0);

        // The same two taps are repeated without the box. They now land, which proves that it was
        // the box that stopped them before and not a poor aim.
        box->remove();
        screen().tap(kCorner);
        EXPECT_EQ(behind.buttonPresses, 1);
        // The button took its finger; the field hears the other one.
        screen().tap(engine::Vec2(160, 30));
        EXPECT_EQ(behind.field->taps, 1);
    }
}

TEST_F(DialogBoxTest, ABoxRemovedAndReleasedByItsDelegateInsideItsOwnHandlerIsSafe)
{
    // As the revival by gold does: the delegate takes the box away itself and lets go of it,
    // and then answers true (the box is asked to remove itself again) or false.
    for (bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        SceneBehind behind(kCorner);
        RecordingPopUpDelegate delegate;
        engine::RefPtr<PopUpLayer> held = PopUpLayer::create(kCentre, engine::Size(208, 122), "?", true);
        held->setDelegate(&delegate);
        delegate.answer = answer;
        // Drops the scene's reference and then the test's while the box's own button handler is
        // still running, so the box has to stay alive by itself until the handler returns.
        delegate.onAnswer = [&](PopUpLayer* box) {
            box->removeFromParent();
            held = nullptr;
        };
        // The returned pointer is left unused because the box is gone after the tap; `held`, which
        // the callback clears, is the one thing looked at later.
        showOver(behind, held);
        screen().tapNode(screen().findByFrameName("main_btn_yes.png"));
        EXPECT_EQ(delegate.answers, std::vector<std::string>{"ok"});
        EXPECT_EQ(held, nullptr);
        // Lets half a second or so of frames go by, so that an action or a scheduled call still
        // aimed at the box would show itself here.
        screen().step(30);
        // The screen behind works again.
        screen().tap(kCorner);
        EXPECT_EQ(behind.buttonPresses, 1);
    }
}

TEST_F(DialogBoxTest, ABoxWhoseDelegateTearsDownTheWholeScreenIsSafe)
{
    SceneBehind behind(kCorner);
    engine::RefPtr<engine::Layer> screenLayer = engine::Layer::create();
    RecordingPopUpDelegate delegate;
    engine::RefPtr<PopUpLayer> made = PopUpLayer::create(kCentre, engine::Size(208, 122), "?", false);
    made->setDelegate(&delegate);
    screenLayer->addChild(made);
    // The box is not removed directly here: it goes because its parent goes, in the middle of its
    // own handler.
    delegate.onAnswer = [&](PopUpLayer*) {
        screenLayer->removeFromParent();
        screenLayer = nullptr;
    };
    // Done by hand instead of through showOver, since the box is a child of the layer and the
    // layer is what joins the scene.
    screen().show(behind.scene);
    behind.scene->addChild(screenLayer, 10);
    // From here the layer alone keeps the box, so clearing `screenLayer` in the callback really
    // lets go of both. With this reference kept, the test would prove nothing.
    made = nullptr;
    screen().stepSeconds(0.25f);
    screen().tapNode(screen().findByFrameName("main_btn_yes.png"));
    EXPECT_EQ(delegate.answers, std::vector<std::string>{"cancel"});
    screen().step();
    screen().tap(kCorner);
    EXPECT_EQ(behind.buttonPresses, 1);
}

TEST_F(DialogBoxTest, TheStoneNoticeNamesTheStoneAndShowsItsPicture)
{
    struct Case {
        int index;
        const char* name;
        const char* frame;
    };
    // The picture numbers do not follow the index: index 0 shows gem 4 and index 1 shows gem 1, so
    // the pairs are written out and not computed.
    for (const Case& c :
         {Case{0, "赤い石", "main_item_gem_4.png"}, Case{1, "緑の石", "main_item_gem_1.png"},
          Case{2, "青い石", "main_item_gem_3.png"}, Case{3, "黄色い石", "main_item_gem_2.png"},
          Case{4, "クリスタル", "main_item_gem_5.png"}}) {
        SCOPED_TRACE(c.index);
        SceneBehind behind(kCorner);
        engine::RefPtr<StoneCollectLayer> notice = StoneCollectLayer::create(kCentre, c.index);
        showOver(behind, notice);
        EXPECT_NE(screen().findByText(std::string(c.name) + "\n　を　てにいれた！"), nullptr);
        EXPECT_NE(screen().findByFrameName(c.frame, notice), nullptr);
        screen().tapNode(screen().findByFrameName("main_btn_yes.png"));
        EXPECT_EQ(notice->getParent(), nullptr);
    }
    // Indices 0 to 4 name a stone; one past either end gives null instead of a box, so a caller
    // with an unchecked index has to test the result.
    EXPECT_EQ(StoneCollectLayer::create(kCentre, 5), nullptr);
    EXPECT_EQ(StoneCollectLayer::create(kCentre, -1), nullptr);
}

// ---- The wiped-out box -------------------------------------------------------------------

class RecordingDeadDelegate : public DeadLayerDelegate {
public:
    // Yes has no override here, so it keeps its default and leaves no entry in `answers`.
    bool deadShouldRemoveByClickCancel(DeadLayer*) override
    {
        answers.push_back("cancel");
        return cancelAnswer;
    }
    void deadAfterShow(DeadLayer*) override { answers.push_back("shown"); }
    std::vector<std::string> answers;
    bool cancelAnswer = true;
};

class DeadLayerTest : public DialogBoxTest {
protected:
    // The base class is built first, so the screen and its recording platform already exist when
    // the reference is bound.
    DeadLayerTest() : platform(screen().native()) {}
    EngineExt::RecordingNativeInterface& platform;
};

TEST_F(DeadLayerTest, ClaimsNoTouchSoTheFieldStillTakesTaps)
{
    SceneBehind behind(kCorner);
    DeadLayer* box = showOver(behind, DeadLayer::create(kCentre, engine::Size(), "ぜんめつ", true));
    // Unlike the question box, this one lets touches through to whatever is behind it, and just
    // its buttons take a finger.
    EXPECT_FALSE(box->isTouchEnabled());
    // On the box's frame, away from its buttons, and off it.
    screen().tap(engine::Vec2(160, 280));
    screen().tap(kCorner);
    EXPECT_EQ(behind.field->taps, 1);
    EXPECT_EQ(behind.buttonPresses, 1);
}

TEST_F(DeadLayerTest, LaysOutItsButtonsUnderTheTextAndTheAdvertButtonBelowTheBox)
{
    SceneBehind behind(kCorner);
    DeadLayer* box = showOver(behind, DeadLayer::create(kCentre, engine::Size(), "ぜんめつ", true));
    engine::Sprite* frame = box->getFrame();
    const engine::Size size = frame->getContentSize();
    engine::Node* menu = frame->getChildByTag(DeadLayer::kButtonMenuTag);
    ASSERT_NE(menu, nullptr);
    engine::Node* yes = menu->getChildByTag(DeadLayer::kYesTag);
    engine::Node* no = menu->getChildByTag(DeadLayer::kNoTag);
    ASSERT_TRUE(yes && no);
    // Measured in the frame's own unscaled points: 9 on each side of the middle leave a gap of 18
    // between the two buttons.
    EXPECT_FLOAT_EQ(yes->getBoundingBox().getMaxX(), size.width / 2 - 9);
    EXPECT_FLOAT_EQ(no->getBoundingBox().getMinX(), size.width / 2 + 9);
    EXPECT_FLOAT_EQ(no->getBoundingBox().getMinY(), 10);
    EXPECT_GT(box->getTextLabel()->getPositionY(), no->getBoundingBox().getMaxY());
    // The advert menu hangs on the box and not on the frame, so it does not shrink with the frame,
    // and its button is compared with the frame's bounding box in the box's own space.
    engine::Node* ad = box->getChildByTag(DeadLayer::kAdMenuTag)->getChildByTag(DeadLayer::kAdButtonTag);
    ASSERT_NE(ad, nullptr);
    EXPECT_NEAR(ad->getBoundingBox().getMaxY(), frame->getBoundingBox().getMinY() - 10, 0.5f);
    EXPECT_FLOAT_EQ(ad->getPositionX(), frame->getPositionX());
}

TEST_F(DeadLayerTest, ButtonsAnswerThroughTheDelegateAndFalseKeepsTheBox)
{
    SceneBehind behind(kCorner);
    RecordingDeadDelegate delegate;
    delegate.cancelAnswer = false;
    engine::RefPtr<DeadLayer> made = DeadLayer::create(kCentre, engine::Size(), "ぜんめつ", true);
    made->setDelegate(&delegate);
    DeadLayer* box = showOver(behind, made);
    // Adding the box to the scene does not tell the delegate; this call does, which is why "shown"
    // comes first in the answers below.
    box->show();
    screen().tapNode(screen().findByFrameName("main_btn_no.png"));
    EXPECT_NE(box->getParent(), nullptr);
    // Yes removes unless the delegate says otherwise.
    screen().tapNode(screen().findByFrameName("main_btn_yes.png"));
    // Two taps and one show leave just two entries: the "cancel" is from the refused no, and yes
    // adds nothing.
    EXPECT_EQ(delegate.answers, (std::vector<std::string>{"shown", "cancel"}));
    EXPECT_EQ(box->getParent(), nullptr);
}

TEST_F(DeadLayerTest, AOneButtonBoxShowsYesAndAnswersThroughCancel)
{
    SceneBehind behind(kCorner);
    RecordingDeadDelegate delegate;
    engine::RefPtr<DeadLayer> made = DeadLayer::create(kCentre, engine::Size(), "ぜんめつ", false);
    made->setDelegate(&delegate);
    DeadLayer* box = showOver(behind, made);
    EXPECT_EQ(screen().findByFrameName("main_btn_no.png"), nullptr);
    screen().tapNode(screen().findByFrameName("main_btn_yes.png"));
    // No "shown" entry, because show() is not called here.
    EXPECT_EQ(delegate.answers, std::vector<std::string>{"cancel"});
    EXPECT_EQ(box->getParent(), nullptr);
}

TEST_F(DeadLayerTest, TheNativeAdvertButtonFollowsTheBoxOnAndOffTheScreen)
{
    SceneBehind behind(kCorner);
    DeadLayer* box = showOver(behind, DeadLayer::create(kCentre, engine::Size(), "ぜんめつ", true));
    // Joining the scene is enough to bring up the native button; show() has not been called.
    ASSERT_EQ(platform.count("setAmoadButton"), 1u);
    // A copy, because later calls are added to the same record and could move its entries.
    const EngineExt::NativeCall shown = platform.calls().back();
    ASSERT_EQ(shown.args.size(), 6u);
    EXPECT_EQ(std::get<int>(shown.args[0]), 0);
    EXPECT_TRUE(std::get<bool>(shown.args[1]));
    // The advert button's top-left corner and size as fractions of the window (y down).
    engine::Node* ad = box->getChildByTag(DeadLayer::kAdMenuTag)->getChildByTag(DeadLayer::kAdButtonTag);
    const engine::Rect rect = ad->getBoundingBox();
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    EXPECT_NEAR(std::get<float>(shown.args[2]), rect.getMinX() / window.width, 1e-4);
    // The engine counts y upwards from the bottom and the native side downwards from the top, so
    // the upper edge is turned over: in a window 480 high, an edge at 120 becomes (480 - 120) /
    // 480 = 0.75.
    EXPECT_NEAR(std::get<float>(shown.args[3]), (window.height - rect.getMaxY()) / window.height, 1e-4);
    EXPECT_NEAR(std::get<float>(shown.args[4]), rect.size.width / window.width, 1e-4);
    EXPECT_NEAR(std::get<float>(shown.args[5]), rect.size.height / window.height, 1e-4);

    screen().tapNode(ad);
    EXPECT_EQ(platform.count("showAppliPromotion"), 1u);

    // Taken away by its parent: the native button goes too.
    box->removeFromParent();
    // The second call carries false and hides the button. The test holds no reference to the box,
    // so `box` and `ad` must not be used after the removal; the checks read the platform's record
    // instead.
    ASSERT_EQ(platform.count("setAmoadButton"), 2u);
    EXPECT_FALSE(std::get<bool>(platform.calls().back().args[1]));
}

} // namespace
