// The radial wipe with no GL context at all (nothing can be captured): it still takes its time,
// finishes and leaves the incoming scene running.
#include "Scenes/RadialWipeTransition.h"
#include "ScreenHarness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

#include <gtest/gtest.h>

namespace {

class RadialWipeTest : public quilltest::ScreenTest {};

TEST_F(RadialWipeTest, WithoutGLTheIncomingSceneStillRunsAfterTheDuration)
{
    screen().show(engine::Scene::create());
    engine::RefPtr<engine::Scene> incoming = engine::Scene::create();
    engine::RefPtr<engine::LayerColor> layer = engine::LayerColor::create(engine::Color4B(0, 0, 255, 255));
    incoming->addChild(layer);
    engine::RefPtr<RadialWipeTransitionCounterClockwise> wipe =
        RadialWipeTransitionCounterClockwise::create(2.0f, incoming);
    ASSERT_TRUE(wipe);
    engine::Director::getInstance()->replaceScene(wipe);
    screen().step();
    ASSERT_EQ(screen().runningScene(), wipe.get());
    EXPECT_EQ(wipe->getChildByTag(RadialWipeTransition::kQuadrantTag), nullptr);
    // The incoming scene shows at once (there is no picture of the old one to sweep away).
    EXPECT_TRUE(incoming->isVisible());
    EXPECT_FALSE(wipe->getOutScene()->isVisible());
    screen().stepSeconds(1.9f);
    EXPECT_EQ(screen().runningScene(), wipe.get());
    screen().stepSeconds(0.2f);
    EXPECT_EQ(screen().runningScene(), incoming.get());
    EXPECT_TRUE(layer->isRunning());
}

TEST_F(RadialWipeTest, ANullOrRunningSceneIsRefused)
{
    quilltest::LogCapture log;
    EXPECT_FALSE(RadialWipeTransitionCounterClockwise::create(2.0f, nullptr));
    engine::Scene* running = screen().show(engine::Scene::create());
    EXPECT_FALSE(RadialWipeTransitionCounterClockwise::create(2.0f, engine::RefPtr<engine::Scene>(running)));
    EXPECT_GE(log.count(), 2u);
}

} // namespace
