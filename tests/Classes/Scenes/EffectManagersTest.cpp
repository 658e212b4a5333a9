// The pools of floating labels and hit flashes on a host layer: ten ready nodes at depth 100,
// handed out oldest-rested first, a new one made (and shown) when all are in flight.
#include "Scenes/EffectManager.h"
#include "Scenes/FloatLabelManager.h"
#include "ScreenHarness.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using engine::RefPtr;
using engine::Vec2;

namespace {

// Exercises the pools that lend floating labels and hit flashes to a host layer. In both, start
// takes the node at the front of the pool, shows it and runs its animation; when that ends, the
// node is hidden and goes to the back. An empty pool does not refuse a start: a new node is added
// to the host and rests in the pool afterwards, so the pool can grow. The tests note bare node
// pointers before starting, since a node in flight is no longer in the pool.
class EffectManagersTest : public quilltest::ScreenTest {
protected:
    void SetUp() override
    {
        m_host = engine::Layer::create();
        screen().showInScene(m_host);
    }

    // Reads the number boxed in the node's user object. A node without one, or with an object of
    // another type, gives -1, which cannot be mistaken for a real number because those start at 1.
    static int numberOf(engine::Node* node)
    {
        auto* boxed = engine::dynamicCast<engine::Integer>(node->getUserObject());
        return boxed ? boxed->getValue() : -1;
    }

    RefPtr<engine::Layer> m_host;
};

TEST_F(EffectManagersTest, TenHiddenLabelsWaitOnTheHostAtDepthHundred)
{
    RefPtr<FloatLabelManager> labels = FloatLabelManager::create(m_host);
    ASSERT_TRUE(labels);
    ASSERT_EQ(labels->getPool().size(), 10u);
    for (int i = 0; i < 10; ++i) {
        engine::LabelTTF* label = labels->getPool()[static_cast<std::size_t>(i)].get();
        EXPECT_EQ(label->getParent(), m_host.get());
        EXPECT_EQ(label->getZOrder(), 100);
        EXPECT_FALSE(label->isVisible());
        EXPECT_EQ(label->getFontSize(), 15);
        EXPECT_EQ(label->getColor(), engine::Color3B(0, 0, 0));
        EXPECT_EQ(numberOf(label), i + 1);
    }
    EXPECT_FALSE(FloatLabelManager::create(nullptr));
}

TEST_F(EffectManagersTest, ALabelShowsAPlusAndTheTextRisingAndFadingThenRestsAgain)
{
    RefPtr<FloatLabelManager> labels = FloatLabelManager::create(m_host);
    // Taken before start, which removes the label from the pool. The host, as its parent, keeps it
    // alive during the flight.
    engine::LabelTTF* first = labels->getPool().front().get();
    labels->start("5", Vec2(100, 200));
    EXPECT_EQ(first->getString(), "+5");
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_EQ(labels->getPool().size(), 9u);

    screen().stepSeconds(0.25f);
    // Halfway through the 0.5 s flight the label has risen 5 of its 10 points, 200 to 205, and its
    // opacity is about half of 255.
    EXPECT_NEAR(first->getPositionY(), 205, 0.2);
    EXPECT_NEAR(first->getOpacity(), 128, 3);
    screen().stepSeconds(0.25f);
    // One extra frame allows for rounding when the two quarter seconds are turned into frames.
    screen().step();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(labels->getPool().size(), 10u);
    // Rested the shortest, so handed out last.
    EXPECT_EQ(labels->getPool().back().get(), first);

    // The short forms: a size, a duration.
    labels->start("12", Vec2(10, 10), 30);
    engine::LabelTTF* second = nullptr;
    second = dynamic_cast<engine::LabelTTF*>(screen().findByText("+12"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getFontSize(), 30);
    // The type of the third argument picks the overload: the int 30 above is a font size, while
    // this float is a duration. Without the decimal point and suffix it would become a size.
    labels->start("7", Vec2(10, 10), 2.0f);
    auto* slow = dynamic_cast<engine::LabelTTF*>(screen().findByText("+7"));
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->getFontSize(), 15);
    // One second is past the default flight of 0.5 s but only half of the 2 s asked for here, so
    // just one of the two labels is gone.
    screen().stepSeconds(1.0f);
    EXPECT_TRUE(slow->isVisible());
    EXPECT_FALSE(second->isVisible());
}

TEST_F(EffectManagersTest, ElevenLabelsInOneFlightUseTheTenInOrderAndAnEleventhThatIsSeen)
{
    RefPtr<FloatLabelManager> labels = FloatLabelManager::create(m_host);
    std::vector<engine::LabelTTF*> pooled;
    for (const auto& label : labels->getPool()) {
        pooled.push_back(label.get());
    }
    for (int i = 0; i < 10; ++i) {
        labels->start(std::to_string(i), Vec2(20.0f * static_cast<float>(i), 100));
        EXPECT_EQ(pooled[static_cast<std::size_t>(i)]->getString(), "+" + std::to_string(i));
    }
    screen().step(3);
    labels->start("10", Vec2(250, 100));
    auto* eleventh = dynamic_cast<engine::LabelTTF*>(screen().findByText("+10"));
    ASSERT_NE(eleventh, nullptr);
    // None of the ten noted pointers matches, so the label was really made anew and not taken from
    // one still in flight.
    EXPECT_EQ(std::count(pooled.begin(), pooled.end(), eleventh), 0);
    EXPECT_EQ(eleventh->getParent(), m_host.get());
    EXPECT_EQ(eleventh->getZOrder(), 100);
    EXPECT_TRUE(quilltest::ScreenHarness::isShown(eleventh));
    // Numbering goes on from the ten made at the start.
    EXPECT_EQ(numberOf(eleventh), 11);
    EXPECT_EQ(screen().visibleTexts().size(), 11u);

    // All eleven rest afterwards, none twice.
    screen().stepSeconds(0.6f);
    EXPECT_EQ(labels->getPool().size(), 11u);
    // The size alone could hide one label put back twice and another lost; a set of pointers
    // cannot.
    std::set<engine::LabelTTF*> distinct;
    for (const auto& label : labels->getPool()) {
        distinct.insert(label.get());
    }
    EXPECT_EQ(distinct.size(), 11u);
    EXPECT_TRUE(screen().visibleTexts().empty());
}

TEST_F(EffectManagersTest, ALabelTakenAgainMidFlightStartsAfreshInsteadOfStayingHalfFaded)
{
    RefPtr<FloatLabelManager> labels = FloatLabelManager::create(m_host);
    // Ten starts empty the pool, so the label given back below is the only one the next start can
    // take.
    for (int i = 0; i < 10; ++i) {
        labels->start("1", Vec2(100, 100));
    }
    engine::LabelTTF* label = dynamic_cast<engine::LabelTTF*>(screen().findByText("+1"));
    ASSERT_NE(label, nullptr);
    screen().stepSeconds(0.25f);
    // The host takes one back mid-flight; it is the only one resting, so the next start takes it.
    labels->invisibleLabel(label);
    labels->start("2", Vec2(50, 50));
    EXPECT_EQ(label->getString(), "+2");
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_EQ(label->getPosition(), Vec2(50, 50));
    // Its first flight would have ended now; it must not.
    screen().stepSeconds(0.3f);
    EXPECT_TRUE(label->isVisible());
    EXPECT_GT(label->getOpacity(), 60);
    EXPECT_NEAR(label->getPositionY(), 56, 0.3);
    screen().stepSeconds(0.25f);
    EXPECT_FALSE(label->isVisible());
    // Ten and not eleven: the interrupted flight must not put the label back a second time when
    // the second one ends.
    EXPECT_EQ(labels->getPool().size(), 10u);
}

TEST_F(EffectManagersTest, AFlashPlaysTheHitAnimationThenFadesAndRests)
{
    RefPtr<EffectManager> effects = EffectManager::create(m_host);
    ASSERT_TRUE(effects);
    ASSERT_EQ(effects->getPool().size(), 10u);
    for (const auto& sprite : effects->getPool()) {
        EXPECT_EQ(sprite->getZOrder(), 100);
        EXPECT_FALSE(sprite->isVisible());
    }
    engine::Sprite* first = effects->getPool().front().get();
    effects->start(Vec2(160, 300));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getPosition(), Vec2(160, 300));
    // Two frames of 0.1 s, then the 0.3 s fade.
    screen().step(7);
    // Seven frames are about 0.117 s, just past the first picture's 0.1 s.
    EXPECT_TRUE(screen().findByFrameName("main_ef_1_2.png") == first);
    screen().step(4);
    // Eleven frames are about 0.183 s, still within the 0.2 s of the two pictures, so the fade has
    // not begun.
    EXPECT_EQ(first->getOpacity(), 255);
    screen().stepSeconds(0.3f);
    // 11 + 18 + 1 frames make 30, the full 0.5 s of pictures and fade.
    screen().step();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(effects->getPool().back().get(), first);

    // Eleven at once: the eleventh is new, on the host and shown.
    for (int i = 0; i < 11; ++i) {
        effects->start(Vec2(10.0f * static_cast<float>(i), 50));
    }
    EXPECT_TRUE(effects->getPool().empty());
    // The first flash's sprite still shows the last frame until its new flash steps.
    EXPECT_EQ(screen().findAllByFrameName("main_ef_1_1.png", m_host).size() +
                  screen().findAllByFrameName("main_ef_1_2.png", m_host).size(),
              11u);
    // This outlasts the 0.5 s flash, so the ten and the added one are all back at rest.
    screen().stepSeconds(0.7f);
    EXPECT_EQ(effects->getPool().size(), 11u);
}

} // namespace
