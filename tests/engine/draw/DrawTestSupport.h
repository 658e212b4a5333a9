// Helpers of the drawing tests: a fresh engine per test, pictures and atlases written to a
// temporary folder, and (for the tests that draw real pixels) one offscreen GL context per suite
// with a renderer and a frame-drawing helper.
#pragma once

#include "TestSupport.h"
#include "engine/draw/AtlasWriter.h"
#include "engine/draw/GLRenderer.h"
#include "engine/draw/Image.h"
#include "engine/draw/OffscreenContext.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace drawtest {

inline constexpr engine::Color4B kRed(255, 0, 0, 255);
inline constexpr engine::Color4B kGreen(0, 255, 0, 255);
inline constexpr engine::Color4B kBlue(0, 0, 255, 255);
inline constexpr engine::Color4B kWhite(255, 255, 255, 255);
inline constexpr engine::Color4B kBlack(0, 0, 0, 255);

// Every test starts from an engine as a fresh process has it, with the art's scale factor 2 and
// the temporary folder as the resource root.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::resetEngine();
        engine::Director::getInstance()->setContentScaleFactor(2);
        engine::FileUtils::getInstance()->setResourceRoot(m_dir.path().string());
    }
    void TearDown() override { engine::resetEngine(); }

    // A picture of one colour with a 1-pixel border of another (to see which way it is drawn).
    static engine::Image framed(int w, int h, engine::Color4B fill, engine::Color4B border)
    {
        engine::Image image(w, h, border);
        image.fillRect(1, 1, w - 2, h - 2, fill);
        return image;
    }

    bool writeAtlas(const std::string& name, const std::vector<engine::AtlasPicture>& pictures)
    {
        return engine::AtlasWriter::write(m_dir.path().string(), name, pictures);
    }
    std::string file(const std::string& name) const { return m_dir.file(name); }

    quilltest::TempDir m_dir;
};

// One offscreen GL context shared by the tests of a suite; each test draws into it with its own
// renderer. The window is 64 × 96 pixels showing 32 × 48 points.
class GLTest : public EngineTest {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 96;

    static void SetUpTestSuite() { s_context = engine::OffscreenContext::create(kWidth, kHeight); }
    static void TearDownTestSuite() { s_context.reset(); }

    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(s_context) << "no offscreen GL context (EGL on Mesa's surfaceless platform)";
        ASSERT_TRUE(s_context->makeCurrent());
        m_renderer = std::make_unique<engine::GLRenderer>();
    }
    void TearDown() override
    {
        m_renderer.reset();
        EngineTest::TearDown();
    }

    // Draws the tree once over `clear` and answers the picture (top row first).
    engine::Image drawFrame(engine::Node* root, engine::Color4B clear = kBlack)
    {
        EXPECT_TRUE(m_renderer->beginFrame(kWidth, kHeight, engine::Size(kWidth / 2, kHeight / 2), clear));
        if (root) {
            root->visit(*m_renderer, engine::AffineTransform::identity());
        }
        m_renderer->endFrame();
        return s_context->readPixels();
    }

    // The pixel under a design point (y up), as the window shows it.
    static engine::Color4B at(const engine::Image& image, float x, float y)
    {
        return image.getPixel(static_cast<int>(x * 2), kHeight - 1 - static_cast<int>(y * 2));
    }

    static inline std::unique_ptr<engine::OffscreenContext> s_context;
    std::unique_ptr<engine::GLRenderer> m_renderer;
};

// Colours equal within a rounding step per channel.
inline ::testing::AssertionResult near(engine::Color4B actual, engine::Color4B expected, int tolerance = 2)
{
    auto close = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << "," << int(actual.a)
           << ") is not (" << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ","
           << int(expected.a) << ")";
}

} // namespace drawtest
