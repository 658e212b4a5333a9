// Helpers of the text and widget tests: a fresh engine per test with the game's font name
// resolving to the Misaki Gothic font installed by Debian, and (for the tests that draw real
// pixels) one offscreen GL context per suite, 320 × 240 pixels showing 160 × 120 points.
#pragma once

#include "TestSupport.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/draw/GLRenderer.h"
#include "engine/draw/Image.h"
#include "engine/draw/OffscreenContext.h"
#include "engine/files/FileUtils.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/Font.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace texttest {

inline const std::string kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
inline const std::string kSystemFont = "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf";

inline constexpr engine::Color4B kBlack(0, 0, 0, 255);

class TextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::resetEngine();
        engine::Director::getInstance()->setContentScaleFactor(2);
        ASSERT_TRUE(std::filesystem::exists(kSystemFont)) << "the fonts-misaki package is not installed";
        std::filesystem::create_directories(m_dir.path() / "ttf_fonts");
        std::filesystem::create_symlink(kSystemFont, m_dir.path() / kFontName);
        engine::FileUtils::getInstance()->setResourceRoot(m_dir.path().string());
    }
    void TearDown() override { engine::resetEngine(); }

    quilltest::TempDir m_dir;
};

// Real pixels: the window is kWidth × kHeight pixels, half that in points.
class TextGLTest : public TextTest {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    static constexpr float kPointsWide = kWidth / 2.0f;
    static constexpr float kPointsHigh = kHeight / 2.0f;

    static void SetUpTestSuite() { s_context = engine::OffscreenContext::create(kWidth, kHeight); }
    static void TearDownTestSuite() { s_context.reset(); }

    void SetUp() override
    {
        TextTest::SetUp();
        ASSERT_TRUE(s_context) << "no offscreen GL context (EGL on Mesa's surfaceless platform)";
        ASSERT_TRUE(s_context->makeCurrent());
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(engine::Size(kWidth, kHeight));
        director->setDesignResolutionSize(kPointsWide, kPointsHigh, engine::ResolutionPolicy::FixedWidth);
        engine::Drawing::installImageLoader();
        m_renderer = std::make_unique<engine::GLRenderer>();
    }
    void TearDown() override
    {
        m_renderer.reset();
        TextTest::TearDown();
    }

    // Draws the tree (or, with no tree, the Director's running scene) once over `clear` and
    // answers the picture (top row first).
    engine::Image drawFrame(engine::Node* root, engine::Color4B clear = kBlack)
    {
        EXPECT_TRUE(m_renderer->beginFrame(kWidth, kHeight, engine::Size(kPointsWide, kPointsHigh), clear));
        if (root) {
            root->visit(*m_renderer, engine::AffineTransform::identity());
        } else {
            engine::Director::getInstance()->drawScene(*m_renderer);
        }
        m_renderer->endFrame();
        return s_context->readPixels();
    }

    // The pixel under a design point (y up).
    static engine::Color4B at(const engine::Image& image, float x, float y)
    {
        return image.getPixel(static_cast<int>(x * 2), kHeight - 1 - static_cast<int>(y * 2));
    }

    // The rectangle (in points) of the pixels brighter than `threshold` in any channel; an empty
    // rectangle when there is none. `count` gets their number.
    static engine::Rect litBounds(const engine::Image& image, int& count, int threshold = 40)
    {
        int minX = image.getWidth(), minY = image.getHeight(), maxX = -1, maxY = -1;
        count = 0;
        for (int y = 0; y < image.getHeight(); ++y) {
            for (int x = 0; x < image.getWidth(); ++x) {
                engine::Color4B p = image.getPixel(x, y);
                if (std::max({p.r, p.g, p.b}) > threshold) {
                    ++count;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        if (count == 0) {
            return engine::Rect();
        }
        // Pixel rows run down from the top; points run up from the bottom.
        return engine::Rect(minX / 2.0f, (image.getHeight() - 1 - maxY) / 2.0f, (maxX - minX + 1) / 2.0f,
                            (maxY - minY + 1) / 2.0f);
    }

    static inline std::unique_ptr<engine::OffscreenContext> s_context;
    std::unique_ptr<engine::GLRenderer> m_renderer;
};

// Colours equal within a rounding step per channel.
inline ::testing::AssertionResult near(engine::Color4B actual, engine::Color4B expected, int tolerance = 3)
{
    auto close = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ") is not ("
           << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ")";
}

} // namespace texttest
