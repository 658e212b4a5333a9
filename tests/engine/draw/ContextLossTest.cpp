// A real context loss, as when the phone takes the app's surface: the first EGL context is
// destroyed with everything made in it and a second one is made. The renderer, the textures of
// files and of pictures in memory, the labels' glyph pages and the render targets' framebuffers are
// the same engine objects before and after; each must make its GL objects again in the new context
// from what it keeps (the file, the memory copy, the glyphs), and the frame must come back the same.
#include "TextTestSupport.h"
#include "engine/draw/GLContext.h"
#include "engine/draw/GLTexture.h"
#include "engine/draw/RenderTexture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"

#include <GLES2/gl2.h>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using engine::Color4B;
using engine::RefPtr;
using engine::Vec2;

constexpr Color4B kGreen(0, 255, 0, 255);
constexpr Color4B kBlue(0, 0, 255, 255);
constexpr Color4B kRed(255, 0, 0, 255);

class ContextLoss : public texttest::TextTest {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override
    {
        TextTest::SetUp();
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(engine::Size(kWidth, kHeight));
        director->setDesignResolutionSize(kWidth / 2.0f, kHeight / 2.0f,
                                          engine::ResolutionPolicy::FixedWidth);
        engine::Drawing::installImageLoader();
        newContext();
    }
    void TearDown() override
    {
        m_scene = nullptr;
        m_repainted = nullptr;
        m_renderer.reset();
        TextTest::TearDown();
        m_context.reset();
    }

    // The old context (if any) goes, with every GL object made in it; a new one is made current.
    void newContext()
    {
        m_context.reset();
        m_context = engine::OffscreenContext::create(kWidth, kHeight);
        ASSERT_TRUE(m_context) << "no offscreen GL context (EGL on Mesa's surfaceless platform)";
    }

    // A render target painted red for this frame, as a transition repaints its picture.
    void repaint()
    {
        ASSERT_TRUE(m_repainted->beginWithClear(1, 0, 0, 1));
        m_repainted->visit(engine::LayerColor::create(kRed, 10, 10).get());
        m_repainted->end();
    }

    // The pixel under a design point (y up).
    static Color4B at(const engine::Image& image, float x, float y)
    {
        return image.getPixel(static_cast<int>(x * 2), kHeight - 1 - static_cast<int>(y * 2));
    }

    engine::Image frame()
    {
        repaint();
        EXPECT_TRUE(m_renderer->beginFrame(kWidth, kHeight, engine::Size(kWidth / 2.0f, kHeight / 2.0f)));
        m_scene->visit(*m_renderer, engine::AffineTransform::identity());
        m_renderer->endFrame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return m_context->readPixels();
    }

    std::unique_ptr<engine::OffscreenContext> m_context;
    std::unique_ptr<engine::GLRenderer> m_renderer = std::make_unique<engine::GLRenderer>();
    RefPtr<engine::Node> m_scene;
    RefPtr<engine::RenderTexture> m_repainted;
};

TEST_F(ContextLoss, EveryKindOfGLObjectIsMadeAgainInTheNewContextAndTheFrameComesBackTheSame)
{
    ASSERT_TRUE(engine::Image(16, 16, kGreen).writePngFile((m_dir.path() / "green.png").string()));
    RefPtr<engine::Texture2D> fileTexture = engine::TextureCache::getInstance()->addImage("green.png");
    ASSERT_TRUE(fileTexture);
    RefPtr<engine::GLTexture> memoryTexture =
        engine::GLTexture::createWithImage(engine::Image(16, 16, kBlue));
    RefPtr<engine::LabelTTF> label = engine::LabelTTF::create("ゆうしゃ 123", texttest::kFontName, 16);
    m_repainted = engine::RenderTexture::create(20, 20);
    ASSERT_TRUE(memoryTexture && label && m_repainted);

    m_scene = engine::Node::create();
    RefPtr<engine::Sprite> file = engine::Sprite::createWithTexture(fileTexture);
    file->setAnchorPoint(Vec2(0, 0));
    RefPtr<engine::Sprite> memory = engine::Sprite::createWithTexture(memoryTexture);
    memory->setAnchorPoint(Vec2(0, 0));
    memory->setPosition(Vec2(20, 0));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(0, 40));
    RefPtr<engine::Sprite> target =
        engine::Sprite::createWithTexture(RefPtr<engine::Texture2D>(m_repainted->getTexture()));
    target->setAnchorPoint(Vec2(0, 0));
    target->setPosition(Vec2(60, 0));
    for (const RefPtr<engine::Node>& child : std::vector<RefPtr<engine::Node>>{file, memory, label, target}) {
        m_scene->addChild(child);
    }

    const engine::Image before = frame();
    const std::uint64_t generation = engine::GLContext::currentGeneration();
    // Each piece shows: the file's, the memory picture's, the render target's and the label's.
    EXPECT_EQ(at(before, 2, 2), kGreen);
    EXPECT_EQ(at(before, 22, 2), kBlue);
    EXPECT_EQ(at(before, 62, 2), kRed);
    int glyphPixels = 0;
    for (int y = kHeight - 1 - 2 * 60; y < kHeight - 2 * 40; ++y) {
        for (int x = 0; x < 2 * 80; ++x) {
            glyphPixels += before.getPixel(x, y) != texttest::kBlack ? 1 : 0;
        }
    }
    EXPECT_GT(glyphPixels, 50);

    newContext();
    EXPECT_EQ(engine::GLContext::currentGeneration(), generation + 1);
    const engine::Image after = frame();
    ASSERT_EQ(after.getDataSize(), before.getDataSize());
    EXPECT_EQ(std::memcmp(after.getData(), before.getData(), before.getDataSize()), 0)
        << "the picture of the new context differs";
    // A frame more in the new context uploads nothing again.
    auto* fileGL = dynamic_cast<engine::GLTexture*>(fileTexture.get());
    ASSERT_NE(fileGL, nullptr);
    const unsigned uploads = fileGL->getUploadCount();
    frame();
    EXPECT_EQ(fileGL->getUploadCount(), uploads);
    EXPECT_EQ(uploads, 2u) << "once in each context";
}

TEST_F(ContextLoss, APictureCapturedInTheLostContextShowsTransparentAndTakesANewOne)
{
    // A capture made once (as a wipe captures the scene it wipes away) lived only on the old GPU.
    RefPtr<engine::RenderTexture> capture = engine::RenderTexture::create(20, 20);
    ASSERT_TRUE(capture);
    ASSERT_TRUE(capture->beginWithClear(0, 0, 1, 1));
    capture->end();
    m_repainted = engine::RenderTexture::create(4, 4);
    m_scene = engine::Node::create();
    RefPtr<engine::Sprite> shown =
        engine::Sprite::createWithTexture(RefPtr<engine::Texture2D>(capture->getTexture()));
    shown->setAnchorPoint(Vec2(0, 0));
    m_scene->addChild(shown);
    EXPECT_EQ(at(frame(), 5, 5), kBlue);

    newContext();
    EXPECT_EQ(at(frame(), 5, 5), texttest::kBlack) << "transparent, not a dead name";
    ASSERT_TRUE(capture->beginWithClear(0, 1, 0, 1));
    capture->end();
    EXPECT_EQ(at(frame(), 5, 5), kGreen);
}

} // namespace
