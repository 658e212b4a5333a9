/*
 * Checks how a sprite turns a rectangle of a texture into a coloured quad, and how the frame and
 * texture caches feed it. Most tests build a frame or sprite from the shared placeholder texture,
 * change it, then compare corners from makeQuad or submissions caught by a recording renderer. The
 * scale factor is 2 throughout, so pixel rectangles come out at half their size in points. Both
 * caches are reached through getInstance, so what a test installs there outlasts its own locals
 * unless it is taken out again.
 */
#include "engine/scene/Sprite.h"

#include "SceneTestSupport.h"
#include "TestSupport.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Quad;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Texture2D;
using engine::TextureCache;
using engine::Vec2;

namespace {

// Fixture for the sprite tests: adds a scale factor and one texture to the director set up by the
// base class, and takes the texture loader out again afterwards.
class Sprites : public scenetest::DirectorTest {
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        // At a factor of 2 the 256 × 128 pixel texture covers 128 × 64 points. The expected sizes
        // and positions below depend on this; texture coordinates of frames given in pixels do
        // not.
        director()->setContentScaleFactor(2);
        m_texture = Texture2D::createPlaceholder(256, 128);
    }
    void TearDown() override
    {
        // A test's loader may capture its locals by reference, and the cache would keep it after
        // they are gone. An empty loader replaces it before the base class tears down.
        TextureCache::getInstance()->setLoader({});
        DirectorTest::TearDown();
    }
    RefPtr<Texture2D> m_texture;
};

// An expected pair of texture coordinates, as fractions of the texture's size and not in pixels.
struct UV {
    float u, v;
};

// Compares texture coordinates only; positions are checked by the callers. The trace adds the
// corner or step to a failure, and as the checks are not fatal the remaining corners are still
// compared.
void expectUV(const engine::Vertex& vertex, UV expected, const char* corner)
{
    SCOPED_TRACE(corner);
    EXPECT_FLOAT_EQ(vertex.u, expected.u);
    EXPECT_FLOAT_EQ(vertex.v, expected.v);
}

TEST_F(Sprites, FrameSizesComeOutInPoints)
{
    // SpriteFrame::create takes pixels, while getRect answers in points: (64, 32, 32, 16) becomes
    // (32, 16, 16, 8).
    RefPtr<SpriteFrame> frame = SpriteFrame::create(m_texture, Rect(64, 32, 32, 16));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getRect(), Rect(32, 16, 16, 8));
    EXPECT_EQ(frame->getOriginalSize(), Size(16, 8));
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(16, 8));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->getTexture(), m_texture.get());

    RefPtr<Sprite> whole = Sprite::createWithTexture(m_texture);
    EXPECT_EQ(whole->getContentSize(), Size(128, 64));
    // Unlike a frame's, this rectangle is in points: 64 × 32 stays the content size, and the frame
    // behind it measures 128 × 64 pixels.
    RefPtr<Sprite> part = Sprite::createWithTexture(m_texture, Rect(0, 0, 64, 32));
    EXPECT_EQ(part->getContentSize(), Size(64, 32));
    EXPECT_EQ(part->getDisplayFrame()->getRectInPixels(), Rect(0, 0, 128, 64));
}

TEST_F(Sprites, TextureCoordinatesFollowRotationAndFlips)
{
    // Upright, the left and right edges are 64/256 = .25 and 96/256 = .375, top and bottom 32/128
    // = .25 and 48/128 = .375. A flip exchanges these values between opposite corners. Stored
    // turned, the frame covers 16 × 32 pixels, up to 80/256 = .3125 and 64/128 = .5, and the
    // picture's left-to-right direction runs down the texture.
    struct Case {
        const char* name;
        bool rotated, flipX, flipY;
        UV bl, br, tl, tr;
    };
    // Frame at pixels (64, 32), 32 × 16 upright, in a 256 × 128 texture (v = 0 at the top row).
    const Case cases[] = {
        {"upright", false, false, false, {.25f, .375f}, {.375f, .375f}, {.25f, .25f}, {.375f, .25f}},
        {"flipped x", false, true, false, {.375f, .375f}, {.25f, .375f}, {.375f, .25f}, {.25f, .25f}},
        {"flipped y", false, false, true, {.25f, .25f}, {.375f, .25f}, {.25f, .375f}, {.375f, .375f}},
        {"flipped both", false, true, true, {.375f, .25f}, {.25f, .25f}, {.375f, .375f}, {.25f, .375f}},
        // Stored a quarter turn clockwise: 16 wide, 32 tall in the texture.
        {"rotated", true, false, false, {.25f, .25f}, {.25f, .5f}, {.3125f, .25f}, {.3125f, .5f}},
        {"rotated, flipped x", true, true, false, {.25f, .5f}, {.25f, .25f}, {.3125f, .5f}, {.3125f, .25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rectangle keeps its upright 32 × 16 size even for the rotated cases; the flag alone
        // says that width and height are exchanged in the texture.
        RefPtr<SpriteFrame> frame =
            SpriteFrame::create(m_texture, Rect(64, 32, 32, 16), c.rotated, Vec2(), Size());
        RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(frame);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setPosition(100, 100);
        // The node's own transform puts the corners in its parent's space: a box of 16 × 8 points
        // centred on (100, 100) reaches from (92, 96) to (108, 104).
        Quad quad = sprite->makeQuad(sprite->getNodeToParentTransform());
        expectUV(quad.bl, c.bl, "bl");
        expectUV(quad.br, c.br, "br");
        expectUV(quad.tl, c.tl, "tl");
        expectUV(quad.tr, c.tr, "tr");
        // The box itself does not move with flips or rotation.
        EXPECT_EQ(quad.bl.position, Vec2(92, 96));
        EXPECT_EQ(quad.tr.position, Vec2(108, 104));
    }
}

TEST_F(Sprites, ASpriteThatWasDrawnDrawsWhatItWasChangedTo)
{
    // A sprite keeps its corners and texture coordinates between frames; every change of frame,
    // flip, texture, rectangle or angle must still show in the next quad.
    RefPtr<SpriteFrame> first = SpriteFrame::create(m_texture, Rect(64, 32, 32, 16), false, Vec2(), Size());
    RefPtr<SpriteFrame> second = SpriteFrame::create(m_texture, Rect(0, 0, 64, 64), false, Vec2(), Size());
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(first);
    sprite->setPosition(100, 100);
    // Asks for the transform anew on each call, so a changed angle reaches the quad as well as a
    // changed frame or flip.
    auto quad = [&] { return sprite->makeQuad(sprite->getNodeToParentTransform()); };
    // This first quad has to be made before anything changes; otherwise there would be no kept
    // values that could wrongly survive the steps below.
    expectUV(quad().bl, {.25f, .375f}, "first");

    sprite->setFlipX(true);
    expectUV(quad().bl, {.375f, .375f}, "flipped");
    sprite->setFlipX(false);

    // The new frame is 64 × 64 pixels, so 32 × 32 points: centred on (100, 100) it spans 84 to
    // 116. Its right edge lies at 64/256 = .25.
    sprite->setDisplayFrame(second);
    Quad shown = quad();
    expectUV(shown.tr, {.25f, 0}, "second frame");
    EXPECT_EQ(shown.bl.position, Vec2(84, 84));
    EXPECT_EQ(shown.tr.position, Vec2(116, 116));

    // The rectangle stays at 64 pixels while the texture narrows from 256 to 128, so the right
    // edge moves from .25 to 64/128 = .5.
    sprite->setTexture(Texture2D::createPlaceholder(128, 128));
    expectUV(quad().tr, {.5f, 0}, "bigger texture");

    // 8 points are 16 pixels, and 16/128 = .125. The box shrinks with the rectangle to 8 × 8
    // points, from 96 to 104.
    sprite->setTextureRect(Rect(0, 0, 8, 8));
    shown = quad();
    expectUV(shown.tr, {.125f, 0}, "new rectangle");
    EXPECT_EQ(shown.tr.position, Vec2(104, 104));

    // Positive angles turn clockwise with y up: the corner at (−4, −4) from the centre goes to
    // (−4, 4), which is (96, 104). The comparison allows a small error because the turned corner
    // need not come out exact in floating point.
    sprite->setRotation(90);
    shown = quad();
    EXPECT_NEAR(shown.bl.position.x, 96, 1e-4);
    EXPECT_NEAR(shown.bl.position.y, 104, 1e-4);
    sprite->setRotation(0);
    EXPECT_EQ(quad().bl.position, Vec2(96, 96));
}

TEST_F(Sprites, TrimmedFrameIsDrawnAtItsOffsetInsideTheUntrimmedBox)
{
    // 20 × 10 px of a 40 × 30 px picture, its centre 4 px right and 2 px below the picture's.
    RefPtr<SpriteFrame> frame =
        SpriteFrame::create(m_texture, Rect(0, 0, 20, 10), false, Vec2(4, -2), Size(40, 30));
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(frame);
    sprite->setAnchorPoint(Vec2(0, 0));
    EXPECT_EQ(sprite->getContentSize(), Size(20, 15));
    struct Case {
        bool flipX, flipY;
        Vec2 bl, tr;
    };
    // In points the box is 20 × 15 with its centre at (10, 7.5), and the offset is (2, −1). The 10
    // × 5 image is thus centred on (12, 6.5), from (7, 4) to (17, 9). A flip negates the offset on
    // its axis: flipped x, the centre is (8, 6.5), and the left edge 3.
    const Case cases[] = {
        {false, false, {7, 4}, {17, 9}},
        {true, false, {3, 4}, {13, 9}},
        {false, true, {7, 6}, {17, 11}},
    };
    for (const Case& c : cases) {
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        // With the identity transform the corners stay in the sprite's own space, measured from
        // the lower-left corner of the untrimmed box.
        Quad quad = sprite->makeQuad(engine::AffineTransform::identity());
        EXPECT_EQ(quad.bl.position, c.bl);
        EXPECT_EQ(quad.tr.position, c.tr);
    }
}

TEST_F(Sprites, ColourMultipliesTheImageAndOpacityIsPremultiplied)
{
    RefPtr<engine::Node> parent = engine::Node::create();
    RefPtr<Sprite> sprite = Sprite::createWithTexture(m_texture, Rect(0, 0, 8, 8));
    parent->addChild(sprite);
    struct Case {
        const char* name;
        engine::Color3B color;
        std::uint8_t opacity;
        std::uint8_t parentOpacity;
        bool cascade;
        engine::Color4B expected;
    };
    // The expected colour is each channel times opacity / 255: 200 × 128 / 255 is about 100, and
    // 100 and 50 give 50 and 25. With cascading on, the parent's 128 takes the place of the
    // sprite's 255 in the same way.
    const Case cases[] = {
        {"untinted", {255, 255, 255}, 255, 255, false, {255, 255, 255, 255}},
        {"silhouette", {0, 0, 0}, 255, 255, false, {0, 0, 0, 255}},
        {"half faded tint", {200, 100, 50}, 128, 255, false, {100, 50, 25, 128}},
        {"faded through the parent", {255, 255, 255}, 255, 128, true, {128, 128, 128, 128}},
        {"parent opacity ignored without cascade", {255, 255, 255}, 255, 0, false, {255, 255, 255, 255}},
    };
    // The same parent and sprite serve all cases, so each round sets every value again and uses a
    // fresh renderer whose count starts at zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->setColor(c.color);
        sprite->setOpacity(c.opacity);
        parent->setOpacity(c.parentOpacity);
        parent->setCascadeOpacityEnabled(c.cascade);
        scenetest::RecordingRenderer renderer;
        // The visit starts at the parent because its opacity has to come down to the sprite during
        // the walk.
        parent->visit(renderer, engine::AffineTransform::identity());
        ASSERT_EQ(renderer.submissions.size(), 1u);
        EXPECT_EQ(renderer.submissions[0].texture, m_texture.get());
        EXPECT_EQ(renderer.submissions[0].blend, engine::BlendFunc::premultiplied());
        EXPECT_EQ(renderer.submissions[0].quads[0].tl.color, c.expected);
    }
    sprite->setBlendFunc(engine::BlendFunc::additive());
    EXPECT_EQ(sprite->getBlendFunc(), engine::BlendFunc::additive());

    // A sprite without texture but with a size draws a flat quad of its colour, straight alpha.
    RefPtr<Sprite> flat = Sprite::create();
    // Neither texture nor size: nothing is submitted until setTextureRect gives the sprite an
    // area.
    scenetest::RecordingRenderer none;
    flat->visit(none, engine::AffineTransform::identity());
    EXPECT_TRUE(none.submissions.empty());
    flat->setTextureRect(Rect(0, 0, 10, 10));
    flat->setColor(engine::Color3B(10, 20, 30));
    flat->setOpacity(40);
    scenetest::RecordingRenderer drawn;
    flat->visit(drawn, engine::AffineTransform::identity());
    ASSERT_EQ(drawn.submissions.size(), 1u);
    EXPECT_EQ(drawn.submissions[0].texture, nullptr);
    EXPECT_EQ(drawn.submissions[0].blend, engine::BlendFunc::straightAlpha());
    // The colour arrives unscaled with opacity 40 beside it; premultiplied, the 10 would have
    // shrunk to about 2.
    EXPECT_EQ(drawn.submissions[0].quads[0].bl.color, engine::Color4B(10, 20, 30, 40));
}

// Leaving out a quad depends on the blend as well as the opacity. At zero, premultiplied, additive
// and straight alpha blending leave the target as it was, but replacing overwrites it and so must
// still be submitted. Opacity 1 marks the other side of the limit.
TEST_F(Sprites, ASpriteFadedToNothingSubmitsNothing)
{
    struct Case {
        const char* name;
        bool textured;
        std::uint8_t opacity;
        std::uint8_t parentOpacity; // the parent cascades its opacity
        engine::BlendFunc blend;
        bool submitted;
    };
    const engine::BlendFunc premultiplied = engine::BlendFunc::premultiplied();
    const Case cases[] = {
        {"faded out", true, 0, 255, premultiplied, false},
        {"under a parent faded out", true, 255, 0, premultiplied, false},
        {"all but faded out", true, 1, 255, premultiplied, true},
        {"faded out, additive", true, 0, 255, engine::BlendFunc::additive(), false},
        {"faded out, replacing what is under it", true, 0, 255, engine::BlendFunc::replace(), true},
        {"flat colour faded out", false, 0, 255, engine::BlendFunc::straightAlpha(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<engine::Node> parent = engine::Node::create();
        parent->setCascadeOpacityEnabled(true);
        parent->setOpacity(c.parentOpacity);
        RefPtr<Sprite> sprite =
            c.textured ? Sprite::createWithTexture(m_texture, Rect(0, 0, 8, 8)) : Sprite::create();
        // Without a size the flat sprite would submit nothing at any opacity, and the case would
        // prove nothing about fading.
        if (!c.textured) {
            sprite->setTextureRect(Rect(0, 0, 10, 10));
        }
        sprite->setOpacity(c.opacity);
        sprite->setBlendFunc(c.blend);
        parent->addChild(sprite);
        scenetest::RecordingRenderer renderer;
        parent->visit(renderer, engine::AffineTransform::identity());
        EXPECT_EQ(renderer.submissions.size(), c.submitted ? 1u : 0u);
        scenetest::RecordingRenderer everything;
        // The renderer decides whether invisible quads are left out. With that switched off every
        // case submits one quad, which shows that opacity alone kept it back in the first visit.
        everything.setLeavesOutInvisible(false);
        parent->visit(everything, engine::AffineTransform::identity());
        EXPECT_EQ(everything.submissions.size(), 1u);
    }
}

TEST_F(Sprites, FramesByNameAndTheShownFrame)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    RefPtr<SpriteFrame> coin = SpriteFrame::create(m_texture, Rect(0, 0, 20, 20));
    RefPtr<SpriteFrame> gem = SpriteFrame::create(m_texture, Rect(20, 0, 30, 20));
    quilltest::LogCapture log;
    EXPECT_TRUE(cache->addSpriteFrame(coin, "main_item_coin_a.png"));
    EXPECT_TRUE(cache->addSpriteFrame(gem, "main_item_gem_1.png"));
    // A null frame is refused with a false result and the only log entry of the three calls.
    EXPECT_FALSE(cache->addSpriteFrame(nullptr, "x.png"));
    EXPECT_EQ(log.count(), 1u);

    log.clear();
    EXPECT_EQ(cache->getSpriteFrameByName("main_item_gem_9.png"), nullptr);
    EXPECT_EQ(log.count(), 0u) << "an absent frame is an existence test, not an error";
    // Creating a sprite by name needs the frame, so here the same absent name gives a null sprite
    // and one log entry.
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("main_item_gem_9.png"));
    EXPECT_EQ(log.count(), 1u);

    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("main_item_coin_a.png");
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->isFrameDisplayed(coin));
    EXPECT_FALSE(sprite->isFrameDisplayed(gem));
    sprite->setDisplayFrame(cache->getSpriteFrameByName("main_item_gem_1.png"));
    EXPECT_TRUE(sprite->isFrameDisplayed(gem));
    // The sprite takes the size of the new frame: 30 × 20 pixels are 15 × 10 points.
    EXPECT_EQ(sprite->getContentSize(), Size(15, 10));
    // An equal picture from another frame object counts as displayed.
    RefPtr<SpriteFrame> sameAsGem = SpriteFrame::create(m_texture, Rect(20, 0, 30, 20));
    EXPECT_TRUE(sprite->isFrameDisplayed(sameAsGem));

    // Replacing a name keeps one frame; removal forgets frames and atlases.
    cache->addSpriteFrame(gem, "main_item_coin_a.png");
    EXPECT_EQ(cache->getSpriteFrameByName("main_item_coin_a.png"), gem.get());
    cache->markAtlasLoaded("main_gameimage_item.plist");
    EXPECT_TRUE(cache->isAtlasLoaded("main_gameimage_item.plist"));
    cache->removeSpriteFrames();
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
    EXPECT_FALSE(cache->isAtlasLoaded("main_gameimage_item.plist"));
    // The sprite keeps the frame it shows.
    EXPECT_TRUE(sprite->isFrameDisplayed(gem));
}

TEST_F(Sprites, TextureCacheLoadsEachImageOnceThroughItsLoader)
{
    quilltest::TempDir dir;
    std::string image = dir.file("atlas.png");
    // The cache needs the file to exist but leaves its content to the loader, so any text will do.
    quilltest::writeFile(image, "not really a png");
    TextureCache* cache = TextureCache::getInstance();
    quilltest::LogCapture log;

    EXPECT_FALSE(cache->addImage(image)) << "no loader installed";
    EXPECT_EQ(log.count(), 1u);

    int calls = 0;
    bool fail = true;
    // Captures by reference, so the test can switch from failure to success through `fail` without
    // installing another loader, and count how often the cache really loads.
    cache->setLoader([&](const std::string& fullPath) -> RefPtr<Texture2D> {
        ++calls;
        EXPECT_EQ(fullPath, image);
        return fail ? nullptr : Texture2D::createPlaceholder(8, 8);
    });
    log.clear();
    EXPECT_FALSE(cache->addImage(image));
    EXPECT_FALSE(cache->addImage(image)) << "a failure is not cached";
    EXPECT_EQ(calls, 2);
    // Each failed attempt logs once, just as each one calls the loader again.
    EXPECT_EQ(log.count(), 2u);

    fail = false;
    RefPtr<Texture2D> first = cache->addImage(image);
    RefPtr<Texture2D> second = cache->addImage(image);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    // Two failures and one success make three calls; the second successful request was answered
    // from the cache with the same texture.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(cache->getTextureForKey(image), first.get());

    log.clear();
    EXPECT_FALSE(cache->addImage(dir.file("missing.png")));
    // A missing file is turned away before the loader is asked, so the count stays at three and
    // only the log shows the failure.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(log.count(), 1u);

    // Empties the cache's table only; `first` and `second` still hold the texture itself.
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureForKey(image), nullptr);
}

} // namespace
