// The pictures of scene changes: a fade through a colour half covers the scenes mid-way, and a
// transition that captures the outgoing scene into a render texture and wipes it away with a
// radial timer shows the incoming scene where the wipe has passed.
#include "TextTestSupport.h"
#include "engine/draw/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

#include <gtest/gtest.h>

using engine::Color3B;
using engine::Color4B;
using engine::Director;
using engine::RefPtr;
using engine::Scene;
using engine::Vec2;
using texttest::near;

namespace {

constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kBlue(0, 0, 255, 255);

RefPtr<Scene> sceneOf(Color4B color)
{
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(engine::LayerColor::create(color));
    return scene;
}

// Captures the outgoing scene when it starts, then shows the capture through a radial timer over
// the incoming scene, which is drawn below.
class CapturedWipe : public engine::TransitionScene {
public:
    static RefPtr<CapturedWipe> create(float duration, const RefPtr<Scene>& incoming)
    {
        RefPtr<CapturedWipe> wipe = engine::makeRef<CapturedWipe>();
        if (!wipe->initWithDuration(duration, incoming)) {
            return nullptr;
        }
        return wipe;
    }
    void sceneOrder() override { m_isInSceneOnTop = false; }
    void onEnter() override
    {
        TransitionScene::onEnter();
        engine::Size window = Director::getInstance()->getWinSize();
        RefPtr<engine::RenderTexture> capture =
            engine::RenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height));
        capture->beginWithClear(0, 0, 0, 1);
        capture->visit(m_outScene.get());
        capture->end();
        hideOutShowIn();
        RefPtr<engine::ProgressTimer> made =
            engine::ProgressTimer::create(RefPtr<engine::Sprite>(capture->getSprite()));
        made->setType(engine::ProgressTimerType::Radial);
        made->setPercentage(100);
        made->setPosition(window.width / 2, window.height / 2);
        addChild(made, 2, 49153);
        timer = made.get();
    }
    engine::ProgressTimer* timer = nullptr;
};

class TransitionPictures : public texttest::TextGLTest {
protected:
    static void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Director::getInstance()->mainLoop(1.0f / 60);
        }
    }
};

TEST_F(TransitionPictures, AFadeCoversTheOldSceneThenUncoversTheNewOne)
{
    Director* director = Director::getInstance();
    director->runWithScene(sceneOf(kRed));
    director->replaceScene(engine::TransitionFade::create(1.0f, sceneOf(kBlue), Color3B::white()));
    frames(1); // the transition starts at the end of this frame
    ASSERT_TRUE(dynamic_cast<engine::TransitionFade*>(director->getRunningScene()));

    struct Probe {
        int frames; // more frames of 1/60 s
        Color4B color;
    };
    // A quarter in: the red scene half covered by white; three quarters in: the blue one.
    const Probe probes[] = {{15, Color4B(255, 128, 128, 255)},
                            {15, Color4B(255, 255, 255, 255)},
                            {15, Color4B(128, 128, 255, 255)}};
    for (const Probe& probe : probes) {
        frames(probe.frames);
        engine::Image frame = drawFrame(nullptr);
        EXPECT_TRUE(near(at(frame, 10, 10), probe.color, 4));
        EXPECT_TRUE(near(at(frame, 150, 110), probe.color, 4));
    }
    frames(20);
    EXPECT_FALSE(dynamic_cast<engine::TransitionScene*>(director->getRunningScene()));
    EXPECT_TRUE(near(at(drawFrame(nullptr), 80, 60), kBlue));
}

TEST_F(TransitionPictures, ACapturedSceneIsWipedAwayOverTheIncomingOne)
{
    Director* director = Director::getInstance();
    director->runWithScene(sceneOf(kRed));
    // The capture happens when the transition starts, between frames.
    drawFrame(nullptr);
    RefPtr<CapturedWipe> wipe = CapturedWipe::create(2.0f, sceneOf(kBlue));
    director->replaceScene(wipe);
    frames(1);
    ASSERT_EQ(director->getRunningScene(), wipe.get());
    ASSERT_TRUE(wipe->timer);

    // All covered by the captured red picture at 100 %.
    engine::Image full = drawFrame(nullptr);
    EXPECT_TRUE(near(at(full, 20, 100), kRed));
    EXPECT_TRUE(near(at(full, 140, 20), kRed));

    // At 75 % the top-left quadrant shows the incoming blue scene, the rest is still red.
    wipe->timer->setPercentage(75);
    engine::Image wiped = drawFrame(nullptr);
    EXPECT_TRUE(near(at(wiped, 20, 100), kBlue));
    EXPECT_TRUE(near(at(wiped, 140, 100), kRed));
    EXPECT_TRUE(near(at(wiped, 20, 20), kRed));
    EXPECT_TRUE(near(at(wiped, 140, 20), kRed));

    wipe->finish();
    frames(1);
    EXPECT_NE(director->getRunningScene(), wipe.get());
    EXPECT_TRUE(near(at(drawFrame(nullptr), 20, 20), kBlue));
}

} // namespace
