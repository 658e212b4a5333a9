// Frame animations on sprites, shared animations, restoring the original frame, and the cache.
#include "ActionTestSupport.h"
#include "TestSupport.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using actionstest::ActionTest;
using actionstest::kFrame;

namespace {

// Plays short frame animations on entered sprites and reads back, after each manager update, which
// frame is on show. SetUp makes four lettered frames and a separate still, animation() packs the
// first few into an Animation, and nameOf() turns the displayed frame back into its letter, so a
// whole run can be compared with a string such as "ABCDs". Time moves only through the updates a
// test asks for, sixty to the second by default, so a delay of 0.1 s is six updates. Two further
// tests cover refused input and the name cache.
class AnimateTest : public ActionTest {
protected:
    void SetUp() override
    {
        // The engine reset runs first, so that the texture and frames are made in the engine the
        // test will use.
        ActionTest::SetUp();
        m_texture = Texture2D::createPlaceholder(256, 64);
        for (int i = 0; i < 4; ++i) {
            m_frames.push_back(SpriteFrame::create(m_texture, Rect(64.0f * i, 0, 64, 64)));
        }
        // The still shares its corner with frame A but is an object of its own, so nameOf() can
        // tell the two apart.
        m_still = SpriteFrame::create(m_texture, Rect(0, 0, 32, 32));
    }

    RefPtr<Sprite> runningSprite()
    {
        RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(m_still);
        sprite->onEnter();
        return sprite;
    }

    // The names of the frames shown, frame after frame, with repeats folded ("s" = the still).
    std::string shownFrames(Sprite* sprite, int frameCount, float dt = kFrame)
    {
        std::string shown;
        for (int i = 0; i < frameCount; ++i) {
            manager()->update(dt);
            char name = nameOf(sprite->getDisplayFrame());
            // Folding hides how long a frame stayed: this catches a wrong order, a missing frame
            // or a wrong end frame, but not wrong timing, which EachFrameShowsForItsDelay checks.
            if (shown.empty() || shown.back() != name) {
                shown += name;
            }
        }
        return shown;
    }
    // Compares by identity, not by rectangle. A null or foreign frame gives '?', which no expected
    // string contains.
    char nameOf(SpriteFrame* frame) const
    {
        for (std::size_t i = 0; i < m_frames.size(); ++i) {
            if (m_frames[i].get() == frame) {
                return static_cast<char>('A' + i);
            }
        }
        return frame == m_still.get() ? 's' : '?';
    }
    // `frameCount` must be at most 4, the number of frames SetUp makes, because the range copy
    // does not check its end. `loops` repeats inside one Animate, unlike a Repeat wrapped around
    // it.
    RefPtr<Animation> animation(int frameCount, float delay, unsigned loops = 1, bool restore = false)
    {
        std::vector<RefPtr<SpriteFrame>> frames(m_frames.begin(), m_frames.begin() + frameCount);
        RefPtr<Animation> result = Animation::createWithSpriteFrames(frames, delay, loops);
        result->setRestoreOriginalFrame(restore);
        return result;
    }

    RefPtr<Texture2D> m_texture;
    std::vector<RefPtr<SpriteFrame>> m_frames;
    RefPtr<SpriteFrame> m_still;
};

TEST_F(AnimateTest, FramesShowInTurnAndTheEndFrameFollowsTheFlag)
{
    struct Case {
        const char* name;
        int frames;
        float delay;
        unsigned loops;
        bool restore;
        int repeats;
        const char* expected;
    };
    const Case cases[] = {
        {"one-shot keeps the last frame", 4, 0.1f, 1, false, 1, "ABCD"},
        {"restoring gives back the still", 4, 0.1f, 1, true, 1, "ABCDs"},
        {"two loops", 2, 0.1f, 2, false, 1, "ABAB"},
        {"repeat three times", 2, 0.1f, 1, false, 3, "ABABAB"},
        {"four frames of 0.2 s", 4, 0.2f, 1, false, 1, "ABCD"},
        {"one frame of 1/60 s shows at once and stays", 1, 1.0f / 60, 1, false, 1, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Sprite> sprite = runningSprite();
        RefPtr<Animate> animate = Animate::create(animation(c.frames, c.delay, c.loops, c.restore));
        // The duration already includes the animation's own loops (2 frames of 0.1 s in two loops
        // are 0.4 s), so only the outer repeats are multiplied in.
        float duration = animate->getDuration() * static_cast<float>(c.repeats);
        if (c.repeats > 1) {
            sprite->runAction(Repeat::create(animate, static_cast<unsigned>(c.repeats)));
        } else {
            sprite->runAction(animate);
        }
        // Ten updates past the end give a surplus frame the chance to show up. For 0.4 s that
        // makes 24 + 10 = 34 updates.
        int frameCount = static_cast<int>(std::lround(duration * 60)) + 10;
        EXPECT_EQ(shownFrames(sprite, frameCount), c.expected);
        EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    }
}

TEST_F(AnimateTest, EachFrameShowsForItsDelay)
{
    RefPtr<Sprite> sprite = runningSprite();
    sprite->runAction(Animate::create(animation(3, 0.1f)));
    std::string perFrame;
    for (int i = 0; i < 18; ++i) {
        manager()->update(kFrame);
        perFrame += nameOf(sprite->getDisplayFrame());
    }
    // The sixth update reaches 0.1 s and already shows B, so A has only five. B has updates 6 to
    // 11, and C has 12 to 17 plus the 18th, where the action ends and leaves it on show.
    EXPECT_EQ(perFrame, "AAAAABBBBBBCCCCCCC");
}

TEST_F(AnimateTest, OneAnimationPlaysOnManySpritesAtOnce)
{
    RefPtr<Animation> shared = animation(2, 0.1f);
    AnimationCache::getInstance()->addAnimation(shared, "attack_effect");
    RefPtr<Sprite> first = runningSprite();
    RefPtr<Sprite> second = runningSprite();
    first->runAction(Animate::create(AnimationCache::getInstance()->animationByName("attack_effect")));
    // The second sprite starts six updates late, so the two stand at different points of the same
    // Animation. This fails if the playing position is kept in the shared object.
    frames(6);
    second->runAction(RepeatForever::create(Animate::create(shared)));
    EXPECT_EQ(nameOf(first->getDisplayFrame()), 'B');
    frames(1);
    EXPECT_EQ(nameOf(first->getDisplayFrame()), 'B');
    EXPECT_EQ(nameOf(second->getDisplayFrame()), 'A');
    // The first sprite is now past its 12 updates and has ended, while the second is at its own
    // seventh.
    frames(6);
    EXPECT_EQ(first->numberOfRunningActions(), 0u);
    EXPECT_EQ(nameOf(second->getDisplayFrame()), 'B');
    // Thirteen updates in, the second sprite has begun its next round and is back at A.
    frames(6);
    EXPECT_EQ(nameOf(second->getDisplayFrame()), 'A');
}

TEST_F(AnimateTest, StoppedEarlyTheSpriteKeepsWhatItShows)
{
    // Stopping (not ending) an animation changes no frame, so a frame shown just before stopping
    // all actions stays.
    RefPtr<Sprite> sprite = runningSprite();
    // Restoring is switched on so that a stop treated as an end would show: the still would come
    // back and give 's' instead of 'D'.
    RefPtr<Animate> animate = Animate::create(animation(4, 0.1f, 1, true));
    animate->setTag(0);
    sprite->runAction(RepeatForever::create(animate));
    frames(8);
    EXPECT_EQ(nameOf(sprite->getDisplayFrame()), 'B');
    sprite->setDisplayFrame(m_frames[3]);
    sprite->stopAllActions();
    frames(10);
    EXPECT_EQ(nameOf(sprite->getDisplayFrame()), 'D');
}

TEST_F(AnimateTest, BadInputFallsBackQuietly)
{
    quilltest::LogCapture log;
    EXPECT_FALSE(Animate::create(nullptr));
    EXPECT_EQ(log.count(), 1u);

    log.clear();
    // The null entry is skipped and logged, and the other two frames are kept. The unknown name
    // below adds the second log entry.
    RefPtr<Animation> holes = Animation::createWithSpriteFrames({m_frames[0], nullptr, m_frames[1]}, 0.1f);
    ASSERT_TRUE(holes);
    EXPECT_EQ(holes->getFrames().size(), 2u);
    EXPECT_FALSE(holes->addSpriteFrameWithName("no_such_frame.png"));
    EXPECT_EQ(holes->getFrames().size(), 2u);
    EXPECT_EQ(log.count(), 2u);

    // With this third frame the animation lasts 0.3 s, which is why the plain node below needs 18
    // updates before its call-back.
    SpriteFrameCache::getInstance()->addSpriteFrame(m_frames[2], "main_ef_1_1.png");
    EXPECT_TRUE(holes->addSpriteFrameWithName("main_ef_1_1.png"));
    EXPECT_EQ(holes->getFrames().back(), m_frames[2]);

    // On a node that is not a sprite the animation only takes its time.
    log.clear();
    RefPtr<Node> plain = runningNode();
    int after = 0;
    plain->runAction(Sequence::create({Animate::create(holes), CallFunc::create([&] { ++after; })}));
    frames(18);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.contains("not a sprite"));

    // An empty animation takes no time and shows nothing.
    RefPtr<Sprite> sprite = runningSprite();
    sprite->runAction(Animate::create(Animation::create()));
    frames(1);
    EXPECT_EQ(sprite->getDisplayFrame(), m_still.get());
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, CacheFindsAnimationsByName)
{
    AnimationCache* cache = AnimationCache::getInstance();
    EXPECT_EQ(cache->animationByName("effect_thunder"), nullptr);
    RefPtr<Animation> thunder = animation(4, 0.2f);
    RefPtr<Animation> fire = animation(2, 0.1f);
    EXPECT_TRUE(cache->addAnimation(thunder, "effect_thunder"));
    EXPECT_TRUE(cache->addAnimation(fire, "beat_fire"));
    EXPECT_EQ(cache->animationByName("effect_thunder"), thunder.get());
    EXPECT_EQ(cache->animationByName("beat_fire"), fire.get());
    EXPECT_TRUE(cache->addAnimation(fire, "effect_thunder"));
    EXPECT_EQ(cache->animationByName("effect_thunder"), fire.get()) << "a name added again is replaced";
    cache->removeAnimationByName("effect_thunder");
    EXPECT_EQ(cache->animationByName("effect_thunder"), nullptr);
    // Removing a name drops that entry alone: `fire` is still held under "beat_fire".
    EXPECT_EQ(cache->getAnimationCount(), 1u);

    quilltest::LogCapture log;
    EXPECT_FALSE(cache->addAnimation(nullptr, "x"));
    EXPECT_FALSE(cache->addAnimation(fire, ""));
    EXPECT_EQ(log.count(), 2u);
    EXPECT_EQ(cache->getAnimationCount(), 1u);
}

} // namespace
