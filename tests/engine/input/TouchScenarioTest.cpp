// A small headless game screen driven frame by frame: a battlefield that counts taps, its button
// menu, a question box opened by a button and closed by its own answer, and a button that moves to
// another scene.
#include "InputTestSupport.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItemSprite.h"
#include "engine/scene/Layer.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace engine;
using inputtest::image;

namespace {

constexpr float kFrame = 1 / 60.f;

// Question box: dims the window, swallows every finger, and answers through `onAnswer`.
class QuestionBox : public LayerColor {
public:
    static RefPtr<QuestionBox> create(std::function<void(bool)> onAnswer)
    {
        auto box = createAndInit<QuestionBox>(Color4B(0, 0, 0, 120));
        box->m_onAnswer = std::move(onAnswer);
        QuestionBox* self = box.get();
        auto yes = MenuItemSprite::create(image(60, 30), image(60, 30), [self](Ref*) { self->answer(true); });
        auto no = MenuItemSprite::create(image(60, 30), image(60, 30), [self](Ref*) { self->answer(false); });
        auto menu = Menu::createWithItems({yes, no});
        menu->setPosition({160, 200});
        menu->alignItemsHorizontallyWithPadding(20);
        menu->setTouchPriority(std::numeric_limits<int>::min());
        box->addChild(menu);
        box->setTouchMode(TouchMode::OneByOne);
        box->setTouchPriority(std::numeric_limits<int>::min() + 1);
        box->setTouchEnabled(true);
        return box;
    }
    bool onTouchBegan(Touch*) override { return true; }

private:
    void answer(bool yes)
    {
        // The box leaves the tree first; the callback afterwards still runs on a live box.
        removeFromParent();
        m_onAnswer(yes);
    }
    std::function<void(bool)> m_onAnswer;
};

class Battlefield : public Layer {
public:
    static RefPtr<Battlefield> create() { return createAndInit<Battlefield>(); }

    bool init() override
    {
        if (!Layer::init()) {
            return false;
        }
        setTouchEnabled(true);
        scheduleUpdate();
        auto boss = MenuItemSprite::create(image(50, 50), image(50, 50),
                                           menuCallback(this, &Battlefield::bossCallback));
        boss->setPosition({280, 40});
        auto leave = MenuItemSprite::create(image(50, 50), image(50, 50),
                                            menuCallback(this, &Battlefield::leaveCallback));
        leave->setPosition({40, 40});
        addChild(Menu::createWithItems({boss, leave}), 18, 18);
        return true;
    }
    void update(float) override { ++frames; }
    void onTouchesBegan(const std::vector<Touch*>& touches) override
    {
        for (Touch* t : touches) {
            // Taps on the button strip at the bottom are not attacks.
            if (t->getLocation().y > 70) {
                ++taps;
            }
        }
    }

    void bossCallback(Ref*)
    {
        setTouchEnabled(false);
        addChild(QuestionBox::create([this](bool yes) {
                     answers.push_back(yes);
                     setTouchEnabled(true);
                 }),
                 25, 25);
    }
    void leaveCallback(Ref*) { Director::getInstance()->replaceScene(nextScene); }

    int frames = 0;
    int taps = 0;
    std::vector<bool> answers;
    RefPtr<Scene> nextScene;
};

class TouchScenarioTest : public inputtest::SceneFixture {};

TEST_F(TouchScenarioTest, BattlefieldButtonsQuestionBoxAndSceneChangeThroughFrames)
{
    Director* director = Director::getInstance();
    auto field = Battlefield::create();
    scene->addChild(field, 1000, 1000);
    auto next = Scene::create();
    auto nextLayer = Battlefield::create();
    next->addChild(nextLayer);
    field->nextScene = next;

    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            director->mainLoop(kFrame);
        }
    };

    frames(3);
    inject.tap({160, 300});
    inject.tap({100, 200});
    frames(2);
    inject.tap({280, 40}); // the boss button opens the box; no attack
    EXPECT_EQ(field->taps, 2);
    ASSERT_NE(field->getChildByTag(25), nullptr);

    frames(2);
    // While the box is up nothing beneath reacts, not even the buttons.
    inject.tap({160, 300});
    inject.tap({40, 40});
    frames(1);
    EXPECT_EQ(field->taps, 2);
    EXPECT_EQ(director->getRunningScene(), scene.get());

    // The yes button (left of the centred pair) closes the box from inside its own handler.
    inject.begin(5, {125, 200});
    frames(1);
    inject.end(5, {125, 200});
    EXPECT_EQ(field->answers, std::vector<bool>{true});
    EXPECT_EQ(field->getChildByTag(25), nullptr);
    inject.tap({160, 300});
    EXPECT_EQ(field->taps, 3);

    // A press that slides off the button does nothing.
    inject.begin(6, {280, 40});
    frames(1);
    inject.move(6, {280, 120});
    inject.end(6, {280, 120});
    EXPECT_EQ(field->getChildByTag(25), nullptr);

    // The other button changes the scene at the end of the frame; the old field stops hearing.
    inject.tap({40, 40});
    EXPECT_EQ(director->getRunningScene(), scene.get());
    frames(1);
    EXPECT_EQ(director->getRunningScene(), next.get());
    inject.tap({160, 300});
    EXPECT_EQ(field->taps, 3);
    EXPECT_EQ(nextLayer->taps, 1);
    EXPECT_EQ(field->frames, 11);
    frames(2);
    EXPECT_EQ(field->frames, 11);
    EXPECT_EQ(nextLayer->frames, 2);
}

TEST_F(TouchScenarioTest, DimLayerAndButtonFadeInOverFrames)
{
    Director* director = Director::getInstance();
    // A dim layer fading from clear to 153 over half a second, and a button fading in over it.
    auto dim = LayerColor::create(Color4B(0, 0, 0, 0), 1000, 1000);
    scene->addChild(dim);
    dim->runAction(FadeTo::create(0.5f, 153));
    auto picture = image(40, 40);
    auto button = MenuItemSprite::create(picture, nullptr);
    button->setPosition({160, 240});
    button->setOpacity(0);
    scene->addChild(Menu::createWithItems({button}));
    button->runAction(FadeIn::create(1));

    auto drawnAlphas = [&] {
        inputtest::RecordingRenderer renderer;
        director->drawScene(renderer);
        EXPECT_EQ(renderer.submissions.size(), 1u); // the pictures are plain nodes: only the layer draws
        EXPECT_EQ(renderer.triangleSubmissions, 0);
        return renderer.submissions.empty() ? -1 : renderer.submissions[0].quads[0].tl.color.a;
    };
    for (int i = 0; i < 15; ++i) {
        director->mainLoop(kFrame);
    }
    int halfway = drawnAlphas();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 153);
    EXPECT_GT(picture->getDisplayedOpacity(), 0);
    EXPECT_LT(picture->getDisplayedOpacity(), 255);
    for (int i = 0; i < 60; ++i) {
        director->mainLoop(kFrame);
    }
    EXPECT_EQ(drawnAlphas(), 153);
    EXPECT_EQ(picture->getDisplayedOpacity(), 255);
}

} // namespace
