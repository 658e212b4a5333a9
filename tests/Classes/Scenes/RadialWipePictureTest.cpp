// The radial wipe into the Demon King battle, drawn headless: the outgoing scene (red) is swept
// away over the incoming one (blue) by four edges leaving 12, 9, 6 and 3 o'clock at once and
// turning counter-clockwise, each through its own quadrant.
#include "Scenes/RadialWipeTransition.h"
#include "ScreenHarness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

using engine::Color4B;
using engine::RefPtr;

namespace {

constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kBlue(0, 0, 255, 255);
constexpr float kSeconds = 2.0f;

RefPtr<engine::Scene> sceneOf(Color4B color)
{
    RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(color));
    return scene;
}

class RadialWipePictureTest : public quilltest::ScreenTest {
protected:
    // The point at `degrees` clockwise from 12 o'clock around the window centre, measured as the
    // timers measure angles: in fractions of the picture (the diagonal is 45 degrees).
    engine::Vec2 at(float degrees) const
    {
        engine::Size window = engine::Director::getInstance()->getWinSize();
        float radians = degrees * std::numbers::pi_v<float> / 180;
        return engine::Vec2(window.width * (0.5f + 0.35f * std::sin(radians)),
                            window.height * (0.5f + 0.35f * std::cos(radians)));
    }

    // Starts a wipe from red to blue; answers it once it runs.
    RadialWipeTransition* startWipe()
    {
        screen().show(sceneOf(kRed));
        // The wipe captures the outgoing scene when it starts: GL must be there by then.
        EXPECT_TRUE(screen().makeGLCurrent());
        m_wipe = RadialWipeTransitionCounterClockwise::create(kSeconds, sceneOf(kBlue));
        EXPECT_TRUE(m_wipe);
        m_blue = m_wipe->getInScene();
        engine::Director::getInstance()->replaceScene(m_wipe);
        screen().step();
        EXPECT_EQ(screen().runningScene(), m_wipe.get());
        return m_wipe.get();
    }

    RefPtr<RadialWipeTransition> m_wipe;
    engine::Scene* m_blue = nullptr;
};

int quadrantTimers(engine::Node* wipe)
{
    int count = 0;
    for (const auto& child : wipe->getChildren()) {
        count += child->getTag() == RadialWipeTransition::kQuadrantTag ? 1 : 0;
    }
    return count;
}

TEST_F(RadialWipePictureTest, FourEdgesSweepTheirQuadrantsCounterClockwise)
{
    RadialWipeTransition* wipe = startWipe();
    ASSERT_EQ(quadrantTimers(wipe), 4);
    EXPECT_EQ(wipe->getSceneToBeWiped(), wipe->getOutScene());
    EXPECT_EQ(wipe->getFromPercentage(), 100);
    EXPECT_EQ(wipe->getToPercentage(), 0);

    // At the start the whole window still shows the outgoing scene.
    engine::Image start = screen().picture();
    for (float degrees = 10; degrees < 360; degrees += 20) {
        EXPECT_TRUE(quilltest::nearColor(screen().pixelAt(start, at(degrees)), kRed)) << degrees;
    }

    // Each edge starts at a quarter hour and has turned back the share f of its quadrant.
    const float kStarts[] = {360, 270, 180, 90};
    int framesDone = 0;
    for (float share : {0.25f, 0.5f, 0.75f}) {
        int frame = static_cast<int>(std::lround(share * kSeconds * 60));
        screen().step(frame - framesDone);
        framesDone = frame;
        std::string name = "radial_wipe_" + std::to_string(static_cast<int>(share * 100));
        engine::Image picture = screen().keptPicture(name);
        for (float edge : kStarts) {
            SCOPED_TRACE(name + " edge from " + std::to_string(static_cast<int>(edge)));
            float swept = 90 * share;
            // Uncovered behind the edge, still covered ahead of it (a few degrees of margin for
            // the frame the actions start on).
            EXPECT_TRUE(quilltest::nearColor(screen().pixelAt(picture, at(edge - swept / 2)), kBlue));
            EXPECT_TRUE(quilltest::nearColor(screen().pixelAt(picture, at(edge - 3)), kBlue));
            EXPECT_TRUE(
                quilltest::nearColor(screen().pixelAt(picture, at(edge - swept - (90 - swept) / 2)), kRed));
            EXPECT_TRUE(quilltest::nearColor(screen().pixelAt(picture, at(edge - 87)), kRed));
        }
    }

    // At the end the incoming scene runs alone and the timers are gone.
    screen().stepSeconds(kSeconds * 0.25f + 0.1f);
    EXPECT_EQ(screen().runningScene(), m_blue);
    EXPECT_EQ(quadrantTimers(wipe), 0);
    engine::Image end = screen().picture();
    for (float degrees = 10; degrees < 360; degrees += 20) {
        EXPECT_TRUE(quilltest::nearColor(screen().pixelAt(end, at(degrees)), kBlue)) << degrees;
    }
}

TEST_F(RadialWipePictureTest, ThePlainWipeWithoutQuadrantsStillChangesScenesInTime)
{
    screen().show(sceneOf(kRed));
    ASSERT_TRUE(screen().makeGLCurrent());
    RefPtr<RadialWipeTransition> wipe = RadialWipeTransition::create(0.5f, sceneOf(kBlue));
    engine::Scene* blue = wipe->getInScene();
    engine::Director::getInstance()->replaceScene(wipe);
    screen().step();
    EXPECT_EQ(quadrantTimers(wipe.get()), 0);
    screen().stepSeconds(0.4f);
    EXPECT_EQ(screen().runningScene(), wipe.get());
    screen().stepSeconds(0.2f);
    EXPECT_EQ(screen().runningScene(), blue);
}

} // namespace
