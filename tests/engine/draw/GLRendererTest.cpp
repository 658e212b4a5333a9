// Real pixels from the GLES2 renderer in an offscreen EGL context (Mesa's software rasteriser):
// probes at known places rather than whole-picture comparisons.
#include "engine/draw/GLRenderer.h"

#include "DrawTestSupport.h"
#include "TestSupport.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/draw/GLTexture.h"
#include "engine/draw/RenderTarget.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using drawtest::kBlack;
using drawtest::kBlue;
using drawtest::kGreen;
using drawtest::kRed;
using drawtest::kWhite;
using drawtest::near;
using engine::Color4B;
using engine::GLTexture;
using engine::Image;
using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

// Clips its subtree to its own rectangle, as a scrolling view does.
class ClipNode : public Node {
public:
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override
    {
        engine::AffineTransform nodeToWorld = parentToWorld.concat(getNodeToParentTransform());
        // The content rectangle starts at the node's own origin and is carried into world points
        // before it is pushed. With a content size of 10 × 6 and a position of (8, 12) under an
        // untransformed parent, the clip is (8, 12)–(18, 18).
        renderer.pushClip(nodeToWorld.applyToRect(Rect(Vec2(), getContentSize())));
        // The base visit gets parentToWorld, not nodeToWorld: it applies this node's transform
        // itself, so handing it the product would move the children twice.
        Node::visit(renderer, parentToWorld);
        // Each push needs its pop on the way out, or siblings drawn later would be cut by this
        // node's rectangle. ClippingDrawsNothingOutsideTheClip checks this with a sprite drawn
        // afterwards and with a clip depth of 0.
        renderer.popClip();
    }
};

// Three units meet in these tests. Pictures are made in pixels, nodes are placed in points with y
// up, and probes turn points back into window pixels. The scale factor is 2, so an 8-pixel picture
// is 4 points wide, and under drawFrame it covers 8 window pixels again, one texel to a pixel.
class GLRendering : public drawtest::GLTest {
protected:
    // A sprite of a whole picture, lower-left corner at `corner` (points).
    static RefPtr<Sprite> spriteOf(const Image& picture, Vec2 corner, bool premultiplied = true)
    {
        // The flag tells the texture how the picture's colours are already stored; nothing is
        // converted here. A caller that passes translucent pixels with the flag true must have
        // premultiplied them first.
        RefPtr<Sprite> sprite = Sprite::createWithTexture(GLTexture::createWithImage(picture, premultiplied));
        // A failed creation comes back as null, unplaced, for the caller to check.
        if (sprite) {
            sprite->setAnchorPoint(Vec2(0, 0));
            sprite->setPosition(corner);
        }
        return sprite;
    }
};

TEST_F(GLRendering, ARedSpriteIsRedWhereItIsAndNowhereElse)
{
    RefPtr<Node> root = Node::create();
    RefPtr<Sprite> sprite = spriteOf(Image(8, 8, kRed), Vec2(10, 20)); // 4 × 4 points
    ASSERT_TRUE(sprite);
    root->addChild(sprite);
    Image frame = drawFrame(root);

    struct Probe {
        float x, y;
        Color4B expected;
    };
    // The probes sit a quarter point either side of each edge, which is the nearest pixel in or
    // out. The sprite spans x from 10 to 14 points, so pixels 20 to 27: 10.25 gives 20.5, cut to
    // pixel 20, the first red one, while 9.75 gives pixel 19 and 14.25 gives pixel 28, both still
    // background.
    const Probe probes[] = {
        {12, 22, kRed},      {10.25f, 20.25f, kRed}, {13.75f, 23.75f, kRed}, {10.25f, 23.75f, kRed},
        {9.75f, 22, kBlack}, {14.25f, 22, kBlack},   {12, 19.75f, kBlack},   {12, 24.25f, kBlack},
        {1, 1, kBlack},      {31, 47, kBlack},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(::testing::Message() << "at (" << p.x << ", " << p.y << ")");
        EXPECT_TRUE(near(at(frame, p.x, p.y), p.expected));
    }
}

TEST_F(GLRendering, PicturesKeepTheirOrientationColourAndFlip)
{
    // 8 × 8 pixels: top half red, bottom half blue; drawn at (4, 4), 4 × 4 points.
    Image picture(8, 8, kBlue);
    // Row 0 of an Image is its top row, so this fills the upper half, although node coordinates
    // count upwards.
    picture.fillRect(0, 0, 8, 4, kRed);
    struct Case {
        const char* name;
        bool flipY;
        engine::Color3B tint;
        Color4B top;
        Color4B bottom;
    };
    // The tint multiplies channel by channel. Red (255, 0, 0) keeps the red half and turns the
    // blue half (0, 0, 255) into black; a black tint leaves a silhouette.
    const Case cases[] = {
        {"upright", false, engine::Color3B::white(), kRed, kBlue},
        {"flipped", true, engine::Color3B::white(), kBlue, kRed},
        {"tinted", false, engine::Color3B(255, 0, 0), kRed, kBlack},
        {"silhouette", false, engine::Color3B::black(), kBlack, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> root = Node::create();
        RefPtr<Sprite> sprite = spriteOf(picture, Vec2(4, 4));
        ASSERT_TRUE(sprite);
        sprite->setFlipY(c.flipY);
        sprite->setColor(c.tint);
        root->addChild(sprite);
        Image frame = drawFrame(root, Color4B(0, 0, 0, 255));
        // The sprite spans y from 4 to 8 with its colours meeting at 6, so both probes stand well
        // clear of the seam, where filtering could mix them.
        EXPECT_TRUE(near(at(frame, 6, 7.5f), c.top));
        EXPECT_TRUE(near(at(frame, 6, 4.5f), c.bottom));
    }
}

TEST_F(GLRendering, PremultipliedAndStraightAlphaBlendTheSame)
{
    struct Case {
        const char* name;
        Color4B texel; // straight alpha, as the PNG holds it
        bool premultiply;
        std::uint8_t opacity;
        Color4B background;
        Color4B expected;
    };
    // Worked for half red over white: alpha is 128/255, so the white shows through at 127/255 and
    // green and blue become 127, while red is 128 + 127 = 255. At half opacity as well, alpha
    // falls to about 0.252 and the white leaves 255 × 0.748, about 191.
    const Case cases[] = {
        {"half red over white, premultiplied", {255, 0, 0, 128}, true, 255, kWhite, {255, 127, 127, 255}},
        {"half red over white, straight", {255, 0, 0, 128}, false, 255, kWhite, {255, 127, 127, 255}},
        {"opaque red at half opacity", {255, 0, 0, 255}, true, 128, kBlack, {128, 0, 0, 255}},
        {"opaque red at half opacity, straight", {255, 0, 0, 255}, false, 128, kBlack, {128, 0, 0, 255}},
        {"half red at half opacity over white", {255, 0, 0, 128}, true, 128, kWhite, {255, 191, 191, 255}},
        {"invisible", {255, 0, 0, 255}, true, 0, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image picture(8, 8, c.texel);
        // The pixels and the flag given to spriteOf must agree, so the same case value drives
        // both. The two ways of storing half red then have to end in the same colour on screen.
        if (c.premultiply) {
            picture.premultiplyAlpha();
        }
        RefPtr<Node> root = Node::create();
        RefPtr<Sprite> sprite = spriteOf(picture, Vec2(8, 8), c.premultiply);
        ASSERT_TRUE(sprite);
        sprite->setOpacity(c.opacity);
        root->addChild(sprite);
        Image frame = drawFrame(root, c.background);
        EXPECT_TRUE(near(at(frame, 10, 10), c.expected));
        // Checked exactly, not within a tolerance. Blending alpha with the same factors as
        // straight colour would give 128 × 128 / 255 + 127, about 191, and leave the window partly
        // transparent.
        EXPECT_EQ(at(frame, 10, 10).a, 255) << "the window stays opaque";
    }
}

TEST_F(GLRendering, ColourLayersAreDrawnWithTheirOpacity)
{
    RefPtr<Node> root = Node::create();
    // The layer is 16 of the window's 32 points wide, so the same frame shows the blend at x = 8
    // and the untouched white at x = 24.
    RefPtr<engine::LayerColor> layer = engine::LayerColor::create(Color4B(0, 0, 255, 255), 16, 48);
    ASSERT_TRUE(layer);
    layer->setOpacity(128);
    root->addChild(layer);
    Image frame = drawFrame(root, kWhite);
    EXPECT_TRUE(near(at(frame, 8, 24), Color4B(127, 127, 255, 255)));
    EXPECT_TRUE(near(at(frame, 24, 24), kWhite));
}

TEST_F(GLRendering, ANineSliceKeepsItsCorners)
{
    // 12 × 12 pixels: 4-pixel red corners, green edges, blue centre; caps of 2 points.
    Image picture(12, 12, kBlue);
    // The picture is walked as a 3 × 3 grid of 4-pixel cells at 0, 4 and 8. A cell is a corner
    // when neither coordinate is the middle 4, the centre when both are, and an edge otherwise.
    for (int y = 0; y < 12; y += 4) {
        for (int x = 0; x < 12; x += 4) {
            bool corner = x != 4 && y != 4;
            bool centre = x == 4 && y == 4;
            picture.fillRect(x, y, 4, 4, corner ? kRed : centre ? kBlue : kGreen);
        }
    }
    RefPtr<engine::SpriteFrame> frame =
        engine::SpriteFrame::create(GLTexture::createWithImage(picture), Rect(0, 0, 12, 12));
    // The frame's rectangle above is in pixels, but these caps are in points: 2 + 2 + 2 points
    // make up the 12-pixel picture.
    RefPtr<engine::Scale9Sprite> plate = engine::Scale9Sprite::createWithSpriteFrame(frame, Rect(2, 2, 2, 2));
    ASSERT_TRUE(plate);
    plate->setPreferredSize(Size(24, 16));
    plate->setAnchorPoint(Vec2(0, 0));
    plate->setPosition(4, 8); // covers (4, 8)–(28, 24)
    RefPtr<Node> root = Node::create();
    root->addChild(plate);
    Image shot = drawFrame(root);

    struct Probe {
        const char* where;
        float x, y;
        Color4B expected;
    };
    // A plain fourfold stretch would make the corners 8 points wide, up to x = 12, and (9, 9)
    // would be red instead of green. In the slice the middle grows tenfold across, so half a texel
    // is 2.5 points and the red-to-green blend that starts at x = 6 is over by 8.5. Going up, half
    // a texel is 1.5 points and the blend from y = 10 ends at 11.5, which is why the nearest
    // probes stand at 9 and 12.
    const Probe probes[] = {
        {"bottom-left corner", 5, 9, kRed},
        {"bottom-right corner", 27, 9, kRed},
        {"top-left corner", 5, 23, kRed},
        {"top-right corner", 27, 23, kRed},
        {"corner keeps 2 points", 5.75f, 9.75f, kRed},
        {"left edge", 5, 16, kGreen},
        {"top edge", 16, 23, kGreen},
        {"bottom edge", 9, 9, kGreen},
        {"right edge", 27, 12, kGreen},
        {"centre", 16, 16, kBlue},
        // Stretched 10× across and 6× up, the centre blends with its edges over half a texel.
        {"centre past its blend with the edges", 9, 12, kBlue},
        {"outside", 3, 16, kBlack},
        {"outside above", 16, 24.5f, kBlack},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        EXPECT_TRUE(near(at(shot, p.x, p.y), p.expected, 3));
    }
}

TEST_F(GLRendering, ClippingDrawsNothingOutsideTheClip)
{
    RefPtr<ClipNode> clip = engine::makeRef<ClipNode>();
    clip->setContentSize(Size(10, 6));
    clip->setPosition(8, 12); // the clip is (8, 12)–(18, 18)
    RefPtr<engine::LayerColor> fill = engine::LayerColor::create(kWhite, 32, 48);
    ASSERT_TRUE(fill);
    // Positions are relative to the clip node, so this moves the layer back to the window's
    // origin. The probes outside the clip are then black because of the clip and not because the
    // layer fell short.
    fill->setPosition(-8, -12); // covers the whole window
    clip->addChild(fill);
    RefPtr<Node> root = Node::create();
    root->addChild(clip);
    // It lies outside the clip's rectangle on purpose: if the clip outlived its node, this sprite
    // would be missing.
    RefPtr<Sprite> after = spriteOf(Image(4, 4, kRed), Vec2(0, 0)); // drawn after the clip ends
    root->addChild(after);
    Image frame = drawFrame(root);

    EXPECT_TRUE(near(at(frame, 13, 15), kWhite));
    EXPECT_TRUE(near(at(frame, 8.25f, 12.25f), kWhite));
    EXPECT_TRUE(near(at(frame, 17.75f, 17.75f), kWhite));
    for (Vec2 outside :
         {Vec2(7.75f, 15), Vec2(18.25f, 15), Vec2(13, 11.75f), Vec2(13, 18.25f), Vec2(30, 40)}) {
        SCOPED_TRACE(::testing::Message() << outside.x << ", " << outside.y);
        EXPECT_TRUE(near(at(frame, outside.x, outside.y), kBlack));
    }
    EXPECT_TRUE(near(at(frame, 1, 1), kRed)) << "the clip ends with its node";
    // An unbalanced clip would carry over to whatever this renderer draws next.
    EXPECT_EQ(m_renderer->getClipDepth(), 0u);
}

TEST_F(GLRendering, OneDrawCallPerRunOfTheSameTexture)
{
    // Two textures of the same size and kind, so that nothing but which texture is bound can split
    // a run.
    RefPtr<GLTexture> a = GLTexture::createWithImage(Image(4, 4, kRed));
    RefPtr<GLTexture> b = GLTexture::createWithImage(Image(4, 4, kGreen));
    struct Case {
        const char* textures;
        unsigned drawCalls;
    };
    // A run ends whenever the texture changes, and sprites are not regrouped, because their order
    // decides what lies on top. So "aba" costs 3 calls although it uses two textures, and
    // "aabbaab" splits into aa, bb, aa, b.
    const Case cases[] = {{"aaaaaaaaaa", 1}, {"aab", 2}, {"aba", 3}, {"aabbaab", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textures);
        RefPtr<Node> root = Node::create();
        float x = 0;
        for (const char* t = c.textures; *t; ++t) {
            RefPtr<Sprite> sprite = Sprite::createWithTexture(*t == 'a' ? a : b);
            // Ten sprites at steps of 3 end at x = 30, inside the 32-point window. None is left
            // out as lying outside, which would lower the quad count checked below.
            sprite->setPosition(x += 3, 10);
            root->addChild(sprite);
        }
        drawFrame(root);
        EXPECT_EQ(m_renderer->getLastFrameStats().drawCalls, c.drawCalls);
        EXPECT_EQ(m_renderer->getLastFrameStats().quads, std::strlen(c.textures));
    }
}

TEST_F(GLRendering, TexturesUploadAtTheirFirstDrawAndOnlyWhatChanged)
{
    engine::Drawing::installImageLoader();
    ASSERT_TRUE(Image(8, 8, kGreen).writePngFile(file("green.png")));
    RefPtr<engine::Texture2D> loaded = engine::TextureCache::getInstance()->addImage("green.png");
    auto* texture = dynamic_cast<GLTexture*>(loaded.get());
    ASSERT_NE(texture, nullptr);
    // Loading alone leaves the GPU untouched; the count goes up when the texture is first drawn.
    EXPECT_EQ(texture->getUploadCount(), 0u);

    RefPtr<Sprite> sprite = Sprite::createWithTexture(loaded);
    sprite->setAnchorPoint(Vec2(0, 0));
    RefPtr<Node> root = Node::create();
    root->addChild(sprite);
    drawFrame(root);
    // The second frame is there to show that an unchanged texture is not sent again: the count
    // stays 1 after two draws.
    Image second = drawFrame(root);
    EXPECT_EQ(texture->getUploadCount(), 1u);
    EXPECT_TRUE(near(at(second, 1, 1), kGreen));

    // A changed region goes up on its own at the next draw.
    EXPECT_TRUE(texture->updateRegion(0, 4, Image(8, 4, kRed)));
    // 6 + 4 is 10, past the picture's 8 pixels. The refused edit must leave the texture unmarked,
    // so the next draw makes one upload for the good edit and the count becomes 2.
    EXPECT_FALSE(texture->updateRegion(6, 6, Image(4, 4, kRed))) << "does not fit";
    Image third = drawFrame(root);
    EXPECT_EQ(texture->getUploadCount(), 2u);
    // Rows count from the top, so the edit at row 4 covers the lower half of the picture, which is
    // points 0 to 2 of the sprite's 4.
    EXPECT_TRUE(near(at(third, 1, 0.5f), kRed));   // the picture's bottom rows
    EXPECT_TRUE(near(at(third, 1, 3.5f), kGreen)); // its top rows

    // After the context is lost everything goes up again.
    engine::Drawing::forgetGLObjects(m_renderer.get());
    Image fourth = drawFrame(root);
    EXPECT_EQ(texture->getUploadCount(), 3u);
    // The file is still green here, so red shows that an edited texture comes back with its edit
    // and not from the file alone.
    EXPECT_TRUE(near(at(fourth, 1, 0.5f), kRed));
}

TEST_F(GLRendering,
       AFileTextureIsDecodedWhenDrawnKeepsItsPixelsOnlyOnTheGPUAndReadsItsFileAgainAfterAContextLoss)
{
    engine::Drawing::installImageLoader();
    ASSERT_TRUE(Image(8, 8, kGreen).writePngFile(file("kept.png")));
    ASSERT_TRUE(Image(8, 8, kBlue).writePngFile(file("gone.png")));
    RefPtr<engine::Texture2D> keptTexture = engine::TextureCache::getInstance()->addImage("kept.png");
    RefPtr<engine::Texture2D> goneTexture = engine::TextureCache::getInstance()->addImage("gone.png");
    auto* kept = dynamic_cast<GLTexture*>(keptTexture.get());
    auto* gone = dynamic_cast<GLTexture*>(goneTexture.get());
    ASSERT_TRUE(kept && gone);
    EXPECT_EQ(kept->getMemoryBytes(), 0u) << "decoded when first drawn";
    // The size is known while no pixels are in memory, so sprites can be laid out before the
    // picture has been decoded.
    EXPECT_EQ(kept->getPixelsWide(), 8);
    EXPECT_EQ(kept->getPixelsHigh(), 8);

    RefPtr<Node> root = Node::create();
    RefPtr<Sprite> left = Sprite::createWithTexture(keptTexture);
    left->setAnchorPoint(Vec2(0, 0));
    RefPtr<Sprite> right = Sprite::createWithTexture(goneTexture);
    right->setAnchorPoint(Vec2(0, 0));
    right->setPosition(Vec2(10, 0));
    root->addChild(left);
    root->addChild(right);
    Image first = drawFrame(root);
    EXPECT_TRUE(near(at(first, 1, 1), kGreen));
    EXPECT_TRUE(near(at(first, 11, 1), kBlue));
    EXPECT_EQ(kept->getMemoryBytes(), 0u) << "the GPU holds the only copy";
    EXPECT_EQ(gone->getMemoryBytes(), 0u);

    // The context is lost; one of the files has gone meanwhile.
    std::filesystem::remove(file("gone.png"));
    engine::Drawing::forgetGLObjects(m_renderer.get());
    Image second = drawFrame(root);
    EXPECT_EQ(kept->getUploadCount(), 2u);
    EXPECT_TRUE(near(at(second, 1, 1), kGreen)) << "read from its file again";
    // The draw must carry on without the file: the black clear colour shows in its place and the
    // sprite beside it is still drawn.
    EXPECT_TRUE(near(at(second, 11, 1), kBlack)) << "a missing file shows transparent";
    EXPECT_EQ(kept->getMemoryBytes(), 0u);
    // Asked for its pixels, it reads the file once more.
    EXPECT_EQ(kept->getImage().getPixel(3, 3), kGreen);
}

// The pictures are 4 to 7 pixels wide, 4 high and 4 bytes a pixel, so they take 64, 80, 96 and 112
// bytes. A budget of 112 fits the largest alone, and even the two smallest together need 144, so
// no two can be held at once.
TEST_F(GLRendering, FilesDecodedSideBySideAreEachHandedBackOnceDecodedLargestFirstWithinTheBudget)
{
    // Four pictures of different sizes, given smallest first.
    const Color4B colours[] = {kRed, kGreen, kBlue, kWhite};
    std::vector<RefPtr<GLTexture>> textures;
    std::vector<GLTexture*> pointers;
    for (int i = 0; i < 4; ++i) {
        const std::string name = file("side" + std::to_string(i) + ".png");
        ASSERT_TRUE(Image(4 + i, 4, colours[i]).writePngFile(name));
        textures.push_back(GLTexture::createWithPngFile(name));
        ASSERT_TRUE(textures.back());
        // The raw pointers own nothing; the textures vector must outlive their use.
        pointers.push_back(textures.back().get());
    }
    // Answers the texture's place in the order given, which is also its index in colours and the
    // number its width grew by. A pointer that was not given would answer 4, past the end of
    // colours, so the callback depends on getting back just what was passed in.
    auto indexOf = [&pointers](GLTexture* texture) {
        return static_cast<int>(std::find(pointers.begin(), pointers.end(), texture) - pointers.begin());
    };
    struct Case {
        const char* what;
        std::size_t budgetBytes;
        bool inOrder;
    };
    // A budget of the largest picture holds one decoded picture at a time: they come back one by
    // one, the largest first. A large one lets all decode at once, in whatever order they end.
    const Case cases[] = {{"one at a time", 7 * 4 * 4, true},
                          {"all at once", GLTexture::kParallelDecodeBytes, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> order;
        // The callback appends to order without a lock and calls prepareForDrawing, which needs
        // the GL context current on this thread. It therefore relies on being run by the calling
        // thread, one texture at a time, and order is read as soon as the call returns, so nothing
        // may still be under way by then.
        GLTexture::decodeInParallel(
            pointers,
            [&](GLTexture* texture) {
                const int index = indexOf(texture);
                order.push_back(index);
                // Width × height × 4 bytes: the widest picture, index 3, holds 7 × 4 × 4 = 112.
                EXPECT_EQ(texture->getMemoryBytes(), static_cast<std::size_t>((4 + index) * 4 * 4));
                EXPECT_EQ(texture->getImage().getPixel(1, 1), colours[index]);
                // As the renderer does: the GPU takes the pixels and the decoded copy goes.
                EXPECT_NE(texture->prepareForDrawing(), 0u);
                // Dropping the decoded copy here is what keeps the total within the budget when
                // the next picture comes.
                EXPECT_EQ(texture->getMemoryBytes(), 0u);
            },
            c.budgetBytes);
        if (c.inOrder) {
            EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 0}));
        } else {
            // The finishing order is up to the threads, so it is sorted away. What is left to
            // check is that each index came back once: a repeat or a gap would change the list.
            std::sort(order.begin(), order.end());
            EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
        }
        for (GLTexture* texture : pointers) {
            EXPECT_FALSE(texture->needsDecoding());
            // Forgetting the GL object makes the texture need decoding again. Without it the
            // second case would find the four already uploaded and have nothing to decode.
            texture->forgetGLObject();
        }
    }
}

// A plain TEST without a GL context: the callback just records the pointer and uploads nothing, so
// decoding is tried on its own.
TEST(TextureDecoding, WithoutHelperThreadsEveryPictureIsStillDecodedAndHandedBackOnce)
{
    quilltest::TempDir dir;
    std::vector<RefPtr<GLTexture>> textures;
    std::vector<GLTexture*> pointers;
    for (int i = 0; i < 3; ++i) {
        const std::string name = dir.file("crowded" + std::to_string(i) + ".png");
        ASSERT_TRUE(Image(4 + i, 4, kGreen).writePngFile(name));
        textures.push_back(GLTexture::createWithPngFile(name));
        ASSERT_TRUE(textures.back());
        pointers.push_back(textures.back().get());
    }
    // A machine out of threads, as a crowded phone can be: every new thread asks for a stack larger
    // than the address space.
    pthread_attr_t saved;
    // These defaults hold for the whole process, so they are saved first and must be put back
    // before the test can leave; later tests start threads too.
    ASSERT_EQ(pthread_getattr_default_np(&saved), 0);
    pthread_attr_t huge;
    ASSERT_EQ(pthread_attr_init(&huge), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&huge, std::size_t{1} << 47), 0);
    ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
    bool threadStarted = false;
    // The probe makes sure the shortage is real. std::thread throws std::system_error when the
    // system refuses a thread; if this one starts after all, it is joined, since destroying a
    // joinable thread ends the process, and the test is skipped.
    try {
        std::thread probe([] {});
        probe.join();
        threadStarted = true;
    } catch (const std::system_error&) {
    }
    std::vector<GLTexture*> handedBack;
    // No assertion stands between changing the defaults and restoring them. An ASSERT that failed
    // in between would return at once and leave the process unable to start threads.
    if (!threadStarted) {
        GLTexture::decodeInParallel(
            pointers, [&handedBack](GLTexture* texture) { handedBack.push_back(texture); },
            GLTexture::kParallelDecodeBytes);
    }
    // Restored before GTEST_SKIP, which returns from the test body.
    pthread_setattr_default_np(&saved);
    pthread_attr_destroy(&huge);
    pthread_attr_destroy(&saved);
    if (threadStarted) {
        GTEST_SKIP() << "this machine starts a thread with a 128 TiB stack";
    }
    // Both lists are sorted so that equality means the same textures, each the same number of
    // times, whatever order they were handed back in.
    std::sort(handedBack.begin(), handedBack.end());
    std::vector<GLTexture*> expected = pointers;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(handedBack, expected);
    for (GLTexture* texture : pointers) {
        EXPECT_EQ(texture->getImage().getPixel(1, 1), kGreen);
    }
}

TEST_F(GLRendering, WhatLiesWhollyOutsideTheTargetOrItsClipIsNeitherDrawnNorDecoded)
{
    // A 4 × 4-point red picture from a file, its lower-left corner at `corner`; the world is
    // 32 × 48 points. A picture that only touches an edge covers no pixel there.
    struct Case {
        Vec2 corner;
        bool drawn;
    };
    // A 4-point picture at x = 31 shows one point, and at x = -3.5 it shows half a point, which is
    // one pixel column. At x = 32 or x = -4 it shares just the edge line with the world and counts
    // as outside. The cases in y do the same around 0 and 48.
    const Case cases[] = {
        {Vec2(10, 20), true},    {Vec2(31, 20), true},  {Vec2(-3.5f, 20), true}, {Vec2(10, 47.5f), true},
        {Vec2(10, -3.5f), true}, {Vec2(32, 20), false}, {Vec2(-4, 20), false},   {Vec2(10, 48), false},
        {Vec2(10, -4), false},   {Vec2(96, 20), false}, {Vec2(-40, -60), false},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.corner.x << ", " << c.corner.y);
        // A new file and texture for each case, so that each starts undecoded with an upload count
        // of 0.
        const std::string name = file("edge" + std::to_string(made++) + ".png");
        ASSERT_TRUE(Image(8, 8, kRed).writePngFile(name));
        RefPtr<GLTexture> texture = GLTexture::createWithPngFile(name);
        ASSERT_TRUE(texture);
        RefPtr<Sprite> sprite = Sprite::createWithTexture(texture);
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(c.corner);
        RefPtr<Node> root = Node::create();
        root->addChild(sprite);
        Image frame = drawFrame(root);
        // Still needing to be decoded after the frame is the proof that a picture left out cost no
        // file read, besides costing no draw call.
        EXPECT_EQ(texture->needsDecoding(), !c.drawn);
        EXPECT_EQ(texture->getUploadCount(), c.drawn ? 1u : 0u);
        EXPECT_EQ(m_renderer->getLastFrameStats().drawCalls, c.drawn ? 1u : 0u);
        EXPECT_EQ(m_renderer->getLastFrameStats().commandsOutside, c.drawn ? 0u : 1u);
        // Where the picture meets the world, it shows.
        const float x = std::clamp(c.corner.x + 2, 0.25f, 31.75f);
        // The probe is the middle of the picture, pulled back to the nearest pixel in the window.
        // For the corner (31, 20), x is 33 and becomes 31.75, the last column; for (-3.5, 20) it
        // is -1.5 and becomes 0.25, the first column, which is the one the picture still covers.
        const float y = std::clamp(c.corner.y + 2, 0.25f, 47.75f);
        EXPECT_TRUE(near(at(frame, x, y), c.drawn ? kRed : kBlack));
    }

    // Inside the world but outside the clip of its run: not decoded either.
    ASSERT_TRUE(Image(8, 8, kGreen).writePngFile(file("clipped.png")));
    RefPtr<GLTexture> texture = GLTexture::createWithPngFile(file("clipped.png"));
    ASSERT_TRUE(texture);
    RefPtr<ClipNode> clip = engine::makeRef<ClipNode>();
    clip->setContentSize(Size(10, 6));
    clip->setPosition(8, 12);
    RefPtr<Sprite> hidden = Sprite::createWithTexture(texture);
    hidden->setAnchorPoint(Vec2(0, 0));
    hidden->setPosition(12, 0); // (20, 12)–(24, 16): right of the clip's (8, 12)–(18, 18)
    clip->addChild(hidden);
    RefPtr<Node> root = Node::create();
    root->addChild(clip);
    Image frame = drawFrame(root);
    EXPECT_TRUE(texture->needsDecoding());
    EXPECT_TRUE(near(at(frame, 22, 14), kBlack));
}

TEST_F(GLRendering, WhatTheSceneShowsDecodesAheadAndIsDrawnFromThatDecodeAlone)
{
    // A 32 × 48-point window; one picture on it, one parked beside it, one hidden.
    engine::Director* director = engine::Director::getInstance();
    // Decoding ahead is given neither a size nor a scene, so the director has to hold both. These
    // sizes match what drawFrame uses, 64 × 96 pixels for 32 × 48 points, so that both judge the
    // same pictures to be on view.
    director->setFrameSize(Size(kWidth, kHeight));
    director->setDesignResolutionSize(32, 48, engine::ResolutionPolicy::FixedWidth);
    const Color4B colours[] = {kRed, kGreen, kBlue};
    std::vector<RefPtr<GLTexture>> textures;
    RefPtr<engine::Scene> scene = engine::Scene::create();
    const Vec2 corners[] = {Vec2(10, 20), Vec2(40, 20), Vec2(10, 20)};
    for (int i = 0; i < 3; ++i) {
        const std::string name = file("ahead" + std::to_string(i) + ".png");
        ASSERT_TRUE(Image(8, 8, colours[i]).writePngFile(name));
        textures.push_back(GLTexture::createWithPngFile(name));
        ASSERT_TRUE(textures.back());
        RefPtr<Sprite> sprite = Sprite::createWithTexture(textures.back());
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(corners[i]);
        // Picture 2 stands at the same corner as picture 0, so being hidden is the one thing that
        // can keep it from being decoded.
        sprite->setVisible(i != 2);
        scene->addChild(sprite, 2 - i);
    }
    ASSERT_TRUE(director->runWithScene(scene));

    engine::Drawing::decodeAheadWhatTheSceneShows();
    EXPECT_TRUE(textures[0]->needsDecoding()) << "decoded, not yet on the GPU";
    // Asking for the memory waits for the decode: the shown picture is in memory, the others not.
    EXPECT_EQ(textures[0]->getMemoryBytes(), 8u * 8 * 4);
    // Picture 1 starts at x = 40, beyond the 32-point window, and picture 2 is invisible; neither
    // may take up memory.
    EXPECT_EQ(textures[1]->getMemoryBytes(), 0u);
    EXPECT_EQ(textures[2]->getMemoryBytes(), 0u);

    // The frame uploads the decoded copy once and drops it.
    Image frame = drawFrame(scene);
    EXPECT_TRUE(near(at(frame, 12, 22), kRed));
    // One upload, and no bytes left in memory: the frame used the pixels decoded ahead and then
    // let them go.
    EXPECT_EQ(textures[0]->getUploadCount(), 1u);
    EXPECT_EQ(textures[0]->getMemoryBytes(), 0u);
    EXPECT_FALSE(textures[0]->needsDecoding());
    EXPECT_TRUE(textures[1]->needsDecoding());
}

TEST_F(GLRendering, ATextureDecodingAheadWaitsForItWhenReadEditedDrawnOrDestroyed)
{
    // Each use of a texture whose decode runs; several times over, so a use that did not wait
    // would meet the decode under way (the thread sanitizer's build sees such a race at once).
    enum class Use { Read, Edit, Draw, Destroy };
    for (Use use : {Use::Read, Use::Edit, Use::Draw, Use::Destroy}) {
        for (int round = 0; round < 4; ++round) {
            const std::string name = file("waits" + std::to_string(round) + ".png");
            // The names repeat for each use, so a file is written over. The texture that read it
            // belonged to an earlier round and has been destroyed by then, its decode included.
            ASSERT_TRUE(Image(64, 64, kGreen).writePngFile(name));
            RefPtr<GLTexture> texture = GLTexture::createWithPngFile(name);
            ASSERT_TRUE(texture);
            // The same texture is passed twice on purpose: a duplicate must not start a second
            // decode into the same pixels.
            GLTexture::decodeAhead({texture.get(), texture.get()});
            // This holds whether the decode is still running or has finished, because the state
            // ends with the upload and not with the decode.
            EXPECT_TRUE(texture->needsDecoding());
            switch (use) {
            case Use::Read: EXPECT_EQ(texture->getImage().getPixel(5, 5), kGreen); break;
            case Use::Edit:
                // The edit has to wait for the file's pixels and go on top of them. Laid down
                // first, it would be overwritten by the decode and (1, 1) would be green; without
                // the decode, (5, 5) would not be the file's colour.
                EXPECT_TRUE(texture->updateRegion(0, 0, Image(2, 2, kRed)));
                EXPECT_EQ(texture->getImage().getPixel(5, 5), kGreen) << "the rest is the file's";
                EXPECT_EQ(texture->getImage().getPixel(1, 1), kRed);
                break;
            case Use::Draw: {
                RefPtr<Sprite> sprite = Sprite::createWithTexture(texture);
                sprite->setAnchorPoint(Vec2(0, 0));
                RefPtr<Node> root = Node::create();
                root->addChild(sprite);
                EXPECT_TRUE(near(at(drawFrame(root), 4, 4), kGreen));
                EXPECT_EQ(texture->getUploadCount(), 1u);
                break;
            }
            // This drops the last reference while the decode may still be writing into the
            // texture, so the destructor has to wait for it to end.
            case Use::Destroy: texture = nullptr; break;
            }
        }
    }
}

TEST_F(GLRendering, ARenderTargetCapturesUpsideDownAndShowsUprightFlipped)
{
    // The target has as many pixels as the window and is used with the same 32 × 48 points, so a
    // captured point lands where it would on screen.
    RefPtr<engine::RenderTarget> target = engine::RenderTarget::create(kWidth, kHeight);
    ASSERT_TRUE(target);
    // The captured scene: a red square at the bottom-left corner on transparent.
    RefPtr<Node> scene = Node::create();
    scene->addChild(spriteOf(Image(8, 8, kRed), Vec2(0, 0)));

    // Captured outside a frame, as a transition does when it starts.
    ASSERT_TRUE(m_renderer->beginRenderTarget(target, Size(32, 48), Color4B(0, 0, 0, 0)));
    scene->visit(*m_renderer, engine::AffineTransform::identity());
    m_renderer->endRenderTarget();

    RefPtr<Sprite> shown = Sprite::createWithTexture(RefPtr<engine::Texture2D>(target->getTexture()));
    ASSERT_TRUE(shown);
    shown->setAnchorPoint(Vec2(0, 0));
    RefPtr<Node> root = Node::create();
    root->addChild(shown);
    // GL stores a framebuffer from the bottom row up, while a texture made from a picture has its
    // top row first. Drawn like a picture, the red square captured at y 0 to 4 therefore appears
    // at 44 to 48.
    Image upsideDown = drawFrame(root, kBlue);
    EXPECT_TRUE(near(at(upsideDown, 2, 46), kRed));
    EXPECT_TRUE(near(at(upsideDown, 2, 2), kBlue)) << "transparent where nothing was drawn";

    // A flip in y undoes this, so whoever shows a captured texture has to set it.
    shown->setFlipY(true);
    Image upright = drawFrame(root, kBlue);
    EXPECT_TRUE(near(at(upright, 2, 2), kRed));
    EXPECT_TRUE(near(at(upright, 2, 46), kBlue));

    // Inside a frame, a nested capture leaves the frame's own drawing and clip alone.
    ASSERT_TRUE(m_renderer->beginFrame(kWidth, kHeight, Size(32, 48), kBlack));
    // The clip covers the left half and stays pushed across the capture below.
    m_renderer->pushClip(Rect(0, 0, 16, 48));
    RefPtr<engine::LayerColor> green = engine::LayerColor::create(kGreen, 32, 48);
    green->visit(*m_renderer, engine::AffineTransform::identity());
    // The green layer visited just before belongs to the window. It has to be sent there, or kept
    // for it, before the target takes over, or it would end up in the capture.
    ASSERT_TRUE(m_renderer->beginRenderTarget(target, Size(32, 48), Color4B(0, 0, 0, 0)));
    RefPtr<engine::LayerColor> white = engine::LayerColor::create(kWhite, 32, 48);
    white->visit(*m_renderer, engine::AffineTransform::identity());
    // This must bring back the window's framebuffer, viewport and clip. The probes at x = 4 and x
    // = 28 would otherwise find white or a green that runs past 16.
    m_renderer->endRenderTarget();
    m_renderer->popClip();
    m_renderer->endFrame();
    Image nested = s_context->readPixels();
    EXPECT_TRUE(near(at(nested, 4, 24), kGreen));
    EXPECT_TRUE(near(at(nested, 28, 24), kBlack)) << "the clip still held after the capture";
    EXPECT_EQ(m_renderer->getLastFrameStats().drawCalls, 2u) << "a capture inside a frame is part of it";
}

TEST_F(GLRendering, RotatedAtlasFramesAreDrawnUpright)
{
    engine::Drawing::installImageLoader();
    // 8 × 4 pixels: left half red, right half green; stored turned in the atlas.
    Image picture(8, 4, kGreen);
    picture.fillRect(0, 0, 4, 4, kRed);
    // A single marked pixel in the top-right corner tells a correct turn from a mirrored one,
    // which the red and green halves alone might not show.
    picture.setPixel(7, 0, kWhite);
    ASSERT_TRUE(
        writeAtlas("turned", {{"turned.png", picture, true}, {"filler.png", Image(6, 10, kBlue), false}}));
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("turned.plist"));
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_TRUE(sprite);
    // The size is that of the upright picture, 8 × 4 pixels halved to 4 × 2 points, and not the 2
    // × 4 of the turned copy in the atlas.
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(10, 10);
    RefPtr<Node> root = Node::create();
    root->addChild(sprite);
    Image frame = drawFrame(root);
    EXPECT_TRUE(near(at(frame, 11, 11), kRed));
    EXPECT_TRUE(near(at(frame, 13, 10.25f), kGreen));
    // The sprite covers pixels 20 to 27 across and 20 to 23 up. The point (13.75, 11.75) falls on
    // pixel (27, 23), its very last one.
    EXPECT_TRUE(near(at(frame, 13.75f, 11.75f), kWhite)) << "the top-right pixel stays top-right";
}

} // namespace

namespace {

// A picture whose every pixel differs from its neighbours, so a texel off by one shows.
Image patterned(int w, int h)
{
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The casts wrap at 256, so x = 7 gives 259, stored as 3. As 37 and 53 are odd, no red
            // repeats within 256 columns and no green within 256 rows.
            image.setPixel(x, y,
                           Color4B(static_cast<std::uint8_t>(x * 37), static_cast<std::uint8_t>(y * 53),
                                   static_cast<std::uint8_t>((x ^ y) * 11), 255));
        }
    }
    return image;
}

bool samePixels(const Image& a, const Image& b)
{
    // The size test must come first: std::equal reads as many bytes from b as a holds. It compares
    // byte counts, so the pictures are expected to have the same shape, as two reads of one window
    // do.
    return a.getDataSize() == b.getDataSize() &&
           std::equal(a.getData(), a.getData() + a.getDataSize(), b.getData());
}

} // namespace

TEST_F(GLRendering, FragmentsAreThePixelAreaOfWhatIsDrawnOpaqueAndBlendedApart)
{
    // The 32 × 48-point world is 64 × 96 pixels: a square point is 4 pixels.
    RefPtr<Node> root = Node::create();
    RefPtr<engine::LayerColor> opaque = engine::LayerColor::create(Color4B(0, 0, 255, 255), 32, 48);
    RefPtr<engine::LayerColor> dim = engine::LayerColor::create(Color4B(0, 0, 0, 128), 32, 24);
    RefPtr<engine::LayerColor> none = engine::LayerColor::create(Color4B(0, 0, 0, 0), 32, 48);
    // 8 × 8 points, half of it beyond the right edge.
    RefPtr<Sprite> sprite = spriteOf(Image(16, 16, kRed), Vec2(28, 10));
    ASSERT_TRUE(opaque && dim && none && sprite);
    root->addChild(opaque);
    root->addChild(dim);
    root->addChild(none);
    root->addChild(sprite);
    drawFrame(root);
    const auto& stats = m_renderer->getLastFrameStats();
    // The opaque blue layer covers the window, 64 × 96 = 6144 pixels. The fully transparent layer
    // adds to neither sum.
    EXPECT_NEAR(stats.fragmentsOpaque, 64.0 * 96, 0.01);
    // The dim covers the lower half, 64 × 48 = 3072 pixels, and the visible part of the sprite
    // adds 4 × 8 points at 4 pixels each, 128. The sprite counts as blended although its picture
    // is solid red, since nothing has declared it opaque.
    EXPECT_NEAR(stats.fragmentsBlended, 64.0 * 48 + 4 * 8 * 4, 0.01);
    EXPECT_EQ(stats.drawCalls, 2u)
        << "the two flat layers are one run, the sprite another; the clear one is left out";
}

TEST_F(GLRendering, ABackdropShownAgainFromItsPictureIsThePictureDrawnAnew)
{
    // A patterned background, a sprite that moves, a half-transparent sprite, the dim that closes
    // the backdrop, and what lies over it; at 1.5 pixels a point, so nothing is a whole pixel.
    RefPtr<Node> root = Node::create();
    RefPtr<Sprite> back = spriteOf(patterned(48, 72), Vec2(0, 0));
    RefPtr<Sprite> mover = spriteOf(patterned(9, 7), Vec2(3.3f, 5.7f));
    RefPtr<Sprite> ghost = spriteOf(Image(10, 10, Color4B(0, 128, 0, 128)), Vec2(12.2f, 20.1f));
    RefPtr<engine::LayerColor> dim = engine::LayerColor::create(Color4B(0, 0, 0, 128), 32, 48);
    RefPtr<Sprite> over = spriteOf(patterned(12, 12), Vec2(10.4f, 30.6f));
    ASSERT_TRUE(back && mover && ghost && dim && over);
    // 48 pixels are 24 points, and scaled by 32/24 they become 32 points, the width of the dim.
    back->setScale(32.0f / 24);
    mover->setRotation(20);
    // This marks the end of the backdrop: what is drawn up to and including the dim may be kept as
    // a picture, and what comes after is drawn anew.
    dim->setClosesBackdrop(true);
    root->addChild(back);
    root->addChild(mover);
    root->addChild(ghost);
    root->addChild(dim);
    root->addChild(over);

    // The reference renderer has reuse turned off and draws the whole tree again in each frame.
    // Comparing with it checks the kept picture without any expected colours written down.
    engine::GLRenderer anew;
    anew.setBackdropReuse(false);
    // Draws the same tree with both renderers and demands identical bytes, then checks how this
    // frame got its backdrop: reused whole, partly updated or drawn in full. The order of the
    // calls matters, since each frame leaves behind the picture the next one may use.
    auto drawBoth = [&](unsigned reused, unsigned updated, unsigned drawn) {
        // The world of both: 64 × 96 pixels showing 42.67 × 64 points.
        const Size world(kWidth / 1.5f, kHeight / 1.5f);
        EXPECT_TRUE(anew.beginFrame(kWidth, kHeight, world));
        root->visit(anew, engine::AffineTransform::identity());
        anew.endFrame();
        // Both renderers draw into the same window, so the first result must be read before the
        // second frame covers it.
        Image expected = s_context->readPixels();
        EXPECT_TRUE(m_renderer->beginFrame(kWidth, kHeight, world));
        root->visit(*m_renderer, engine::AffineTransform::identity());
        m_renderer->endFrame();
        Image shown = s_context->readPixels();
        EXPECT_TRUE(samePixels(shown, expected));
        EXPECT_EQ(m_renderer->getLastFrameStats().backdropsReused, reused);
        EXPECT_EQ(m_renderer->getLastFrameStats().backdropsUpdated, updated);
        EXPECT_EQ(m_renderer->getLastFrameStats().backdropsDrawn, drawn);
        EXPECT_EQ(anew.getLastFrameStats().backdropsReused, 0u);
        return m_renderer->getLastFrameStats();
    };
    {
        SCOPED_TRACE("the first frame draws the backdrop and keeps it");
        drawBoth(0, 0, 1);
    }
    {
        SCOPED_TRACE("the same again is shown from the picture, at one quad's cost");
        const auto stats = drawBoth(1, 0, 0);
        EXPECT_NEAR(stats.fragmentsOpaque, 64.0 * 96, 0.01);
        // The sprite over the dim is 12 pixels, so 6 points and at 1.5 pixels a point 9 × 9 = 81
        // pixels. The blending of the ghost and the dim is already in the kept picture.
        EXPECT_NEAR(stats.fragmentsBlended, (6 * 1.5) * (6 * 1.5), 0.01) << "only what lies over the dim";
    }
    {
        SCOPED_TRACE("a small sprite under the dim moved and turned: the picture with its part anew");
        mover->setPositionX(3.4f);
        mover->setRotation(25);
        const auto stats = drawBoth(0, 1, 0);
        // The mover is less than 7 pixels on a side, so the part redrawn must stay below a quarter
        // of the window, 1536 pixels.
        EXPECT_LT(stats.pixelsCopied, 64.0 * 96 / 4);
        // Reuse straight after an update shows that the repaired picture was kept in place of the
        // old one.
        drawBoth(1, 0, 0);
        // Nothing moves here; a change of opacity alone must also count as a change under the dim.
        ghost->setOpacity(200);
        drawBoth(0, 1, 0);
    }
    {
        SCOPED_TRACE("what lies over the dim changes nothing under it");
        over->setPositionY(31);
        drawBoth(1, 0, 0);
    }
    {
        SCOPED_TRACE("a texture under the dim was edited in place");
        auto* texture = dynamic_cast<GLTexture*>(back->getTexture());
        ASSERT_TRUE(texture);
        // The node, its texture object and its place stay the same and just the texels change, so
        // comparing what is drawn where would miss it. The whole backdrop is drawn again, and the
        // next frame can reuse it.
        ASSERT_TRUE(texture->updateRegion(3, 3, Image(4, 4, kWhite)));
        drawBoth(0, 0, 1);
        drawBoth(1, 0, 0);
    }
    {
        SCOPED_TRACE("the dim faded: it is part of the backdrop");
        dim->setOpacity(100);
        drawBoth(0, 0, 1);
    }
    {
        SCOPED_TRACE("the dim gone: no backdrop, nothing kept");
        // With nothing left to close it there is no backdrop, so all three counts are 0. When the
        // dim returns just as it was, the backdrop still has to be drawn in full, which shows that
        // the old picture was let go.
        dim->setVisible(false);
        drawBoth(0, 0, 0);
        dim->setVisible(true);
        drawBoth(0, 0, 1);
    }
}

TEST_F(GLRendering, ABackdropUnderAnOpaquePanelIsLeftOutThereAndThePictureStaysTheSame)
{
    // A panel whose picture is opaque but for a transparent rim two pixels wide; its frame says
    // where it is opaque, as the atlas does, one pixel clear of the rim. At 1.5 pixels a point.
    Image panelPicture(20, 24, Color4B(0, 0, 0, 0));
    // Columns 2 to 17 and rows 2 to 21 are opaque, which leaves the clear rim two pixels wide on
    // each side.
    for (int y = 2; y < 22; ++y) {
        for (int x = 2; x < 18; ++x) {
            panelPicture.setPixel(
                x, y, Color4B(static_cast<std::uint8_t>(x * 13), static_cast<std::uint8_t>(y * 9), 90, 255));
        }
    }
    // The pixels can be declared premultiplied as they are: with alpha 255 or with all channels 0,
    // both ways of storing them are the same.
    RefPtr<GLTexture> panelTexture = GLTexture::createWithImage(panelPicture, true);
    ASSERT_TRUE(panelTexture);
    RefPtr<engine::SpriteFrame> frame = engine::SpriteFrame::create(panelTexture, Rect(0, 0, 20, 24));
    ASSERT_TRUE(frame);
    // The rectangle spans 3 to 17 across and 3 to 21 down, one pixel inside the opaque area.
    // Enlarged by 1.7, the filtering mixes neighbouring texels, and this margin keeps the clear
    // rim out of what is promised as opaque.
    frame->setOpaqueRectInPixels(Rect(3, 3, 14, 18));

    RefPtr<Node> root = Node::create();
    RefPtr<Sprite> back = spriteOf(patterned(48, 72), Vec2(0, 0));
    // It lies across the left edge of the panel's opaque part, x from 13.3 to 17.8 points against
    // 14.35, so a sliver of it still shows through the panel's clear rim.
    RefPtr<Sprite> mover = spriteOf(patterned(9, 7), Vec2(13.3f, 25.7f));
    RefPtr<engine::LayerColor> dim = engine::LayerColor::create(Color4B(0, 0, 0, 128), 48, 72);
    RefPtr<Sprite> panel = Sprite::createWithSpriteFrame(frame.get());
    RefPtr<Sprite> over = spriteOf(Image(6, 6, Color4B(0, 100, 0, 100)), Vec2(15.2f, 30.1f));
    ASSERT_TRUE(back && mover && dim && panel && over);
    back->setScale(32.0f / 24);
    dim->setClosesBackdrop(true);
    panel->setPosition(Vec2(20.3f, 32.1f));
    panel->setScale(1.7f);
    root->addChild(back);
    root->addChild(mover);
    root->addChild(dim);
    root->addChild(panel);
    root->addChild(over);

    engine::GLRenderer anew;
    anew.setBackdropReuse(false);
    const Size world(kWidth / 1.5f, kHeight / 1.5f);
    auto drawBoth = [&] {
        EXPECT_TRUE(anew.beginFrame(kWidth, kHeight, world));
        root->visit(anew, engine::AffineTransform::identity());
        anew.endFrame();
        Image expected = s_context->readPixels();
        EXPECT_TRUE(m_renderer->beginFrame(kWidth, kHeight, world));
        root->visit(*m_renderer, engine::AffineTransform::identity());
        m_renderer->endFrame();
        Image shown = s_context->readPixels();
        EXPECT_TRUE(samePixels(shown, expected));
        return m_renderer->getLastFrameStats();
    };
    // The panel's opaque part: 14 × 18 picture pixels from (3, 3) at 1.7, centred on the anchor,
    // in viewport pixels; the whole pixels inside it are what the picture leaves out.
    const double point = 1.0 / static_cast<double>(engine::Director::getInstance()->getContentScaleFactor());
    // With half a point to the pixel, left is (20.3 - 8.5 + 2.55) × 1.5 = 21.525 and right is
    // 39.375; bottom and top come to 36.675 and 59.625. The inset of 3 serves at the bottom as
    // well, because 24 - 21 is also 3.
    const double left = (20.3 - 1.7 * 10 * point + 1.7 * 3 * point) * 1.5;
    const double right = left + 1.7 * 14 * point * 1.5;
    const double bottom = (32.1 - 1.7 * 12 * point + 1.7 * 3 * point) * 1.5;
    const double top = bottom + 1.7 * 18 * point * 1.5;
    // Rounded inwards, as a pixel only partly under the panel must still be drawn: columns 22 to
    // 39 and rows 37 to 59 give 17 × 22 = 374 pixels.
    const double covered = (std::floor(right) - std::ceil(left)) * (std::floor(top) - std::ceil(bottom));
    {
        SCOPED_TRACE("the first frame draws the backdrop: nothing of it is left out");
        // The picture being made must be complete, including what the panel hides now, because
        // later frames may show it with the panel moved or gone.
        EXPECT_EQ(drawBoth().fragmentsCovered, 0.0);
    }
    double shownWhole = 0;
    {
        SCOPED_TRACE("shown again from its picture, all but what the panel covers");
        const auto stats = drawBoth();
        EXPECT_EQ(stats.backdropsReused, 1u);
        EXPECT_NEAR(stats.fragmentsCovered, covered, 0.01);
        EXPECT_NEAR(stats.fragmentsOpaque, 64.0 * 96 - covered, 0.01);
        // Kept for the fading case below: what is drawn plus what is left out is the cost of a
        // frame that leaves nothing out.
        shownWhole = stats.fragments() + stats.fragmentsCovered;
    }
    {
        SCOPED_TRACE(
            "a sprite under the panel moved: its box is drawn anew, the picture shown around the panel");
        mover->setPositionX(13.8f);
        const auto stats = drawBoth();
        EXPECT_EQ(stats.backdropsUpdated, 1u);
        EXPECT_NEAR(stats.fragmentsCovered, covered, 0.01);
        // The sprite's box is redrawn in the kept picture although the panel covers most of it, so
        // the picture stays complete.
        EXPECT_GT(stats.pixelsCopied, 0.0);
        drawBoth();
        EXPECT_EQ(m_renderer->getLastFrameStats().backdropsReused, 1u);
    }
    {
        SCOPED_TRACE("a panel that fades promises nothing: the whole picture is shown");
        // One step below full opacity is enough: the backdrop now shines through, and leaving it
        // out would change the pixels.
        panel->setOpacity(254);
        const auto stats = drawBoth();
        EXPECT_EQ(stats.fragmentsCovered, 0.0);
        // The whole backdrop is back, so the frame costs as much as the drawn and left-out parts
        // together did before.
        EXPECT_NEAR(stats.fragments(), shownWhole, 0.5);
        panel->setOpacity(255);
    }
    {
        SCOPED_TRACE("a turned panel promises nothing either");
        // Turned by 10 degrees, the opaque area is no longer an upright rectangle of whole pixels
        // that could be cut out of the picture.
        panel->setRotation(10);
        EXPECT_EQ(drawBoth().fragmentsCovered, 0.0);
        panel->setRotation(0);
    }
    {
        SCOPED_TRACE("a panel clipped covers only what the clip lets through");
        RefPtr<ClipNode> clip = engine::makeRef<ClipNode>();
        clip->setContentSize(Size(20, 64));
        // The local reference keeps the panel alive between leaving the root and joining the clip
        // node. The clip stands at the origin, so the panel's position still means the same place.
        root->removeChild(panel.get(), false);
        clip->addChild(panel);
        root->addChild(clip, 0);
        // The clip node was added last and would be drawn over this sprite; a higher order puts
        // the sprite back on top.
        root->reorderChild(over, 1);
        const auto stats = drawBoth();
        EXPECT_GT(stats.fragmentsCovered, 0.0);
        // The clip ends at 20 points, pixel 30, so about 8 of the 17 covered columns remain: more
        // than nothing, but less than the full 374 pixels.
        EXPECT_LT(stats.fragmentsCovered, covered);
    }
}
