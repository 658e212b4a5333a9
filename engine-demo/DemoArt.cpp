/*
 * Draws the demo's pictures from simple shapes and hands them to the atlas writer. A shape is a
 * function that tells whether a point lies inside it; the painter samples it over the whole image
 * and blends the colour over what is already there, so each picture is built from back to front.
 * Coordinates are pixels with y growing downwards, and the finished images are paired with their
 * frame names at the end.
 */
#include "DemoArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace demo {
namespace {

using engine::Color4B;
using engine::Image;

// Paints every pixel whose coverage test passes for any of 4 × 4 sub-samples, with alpha by the
// share of samples inside: smooth edges without a drawing library.
void paint(Image& image, Color4B color, const std::function<bool(float x, float y)>& inside)
{
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at the centres of a 4 × 4 grid, at offsets 0.125, 0.375, 0.625
                    // and 0.875, so none falls on a pixel's edge.
                    hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) ? 1 : 0;
                }
            }
            if (hits == 0) {
                continue;
            }
            // "Over" in straight alpha.
            Color4B below = image.getPixel(x, y);
            // Coverage scales the colour's own alpha: an opaque colour with 8 of 16 samples inside
            // gets a = 0.5.
            float a = color.a / 255.0f * hits / 16.0f;
            float b = below.a / 255.0f;
            float out = a + b * (1 - a);
            auto mix = [&](std::uint8_t top, std::uint8_t bottom) {
                // Each channel is weighted by alpha and divided by the resulting alpha, as the
                // image stores straight colour. With a = 0.5, 200 over an opaque 100 gives 150;
                // over an empty pixel it stays 200. The test on out avoids dividing by zero when
                // both alphas are 0.
                return static_cast<std::uint8_t>(
                    std::lround((top * a + bottom * b * (1 - a)) / (out > 0 ? out : 1)));
            };
            image.setPixel(x, y,
                           Color4B(mix(color.r, below.r), mix(color.g, below.g), mix(color.b, below.b),
                                   static_cast<std::uint8_t>(std::lround(out * 255))));
        }
    }
}

auto ellipse(float cx, float cy, float rx, float ry)
{
    return [=](float x, float y) {
        float dx = (x - cx) / rx;
        float dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1;
    };
}

auto box(float x0, float y0, float x1, float y1)
{
    // The right and lower edges are excluded, so boxes that share an edge never both claim a point
    // on it.
    return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

auto roundedBox(float x0, float y0, float x1, float y1, float radius)
{
    return [=](float x, float y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1) {
            return false;
        }
        // Clamping finds the nearest point of the rectangle shrunk by the radius; only near a
        // corner do both axes differ, which rounds it. For the plate's radius 8, the point (0.5,
        // 0.5) is measured from (8, 8): 112.5 exceeds 64, so it is outside. The radius may be at
        // most half of either side, or the clamp's bounds would cross.
        float cx = std::clamp(x, x0 + radius, x1 - radius);
        float cy = std::clamp(y, y0 + radius, y1 - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

Image hero()
{
    Image image(48, 56);
    paint(image, Color4B(60, 60, 80, 255), ellipse(24, 52, 14, 3));           // shadow
    paint(image, Color4B(200, 40, 40, 255), roundedBox(12, 24, 36, 50, 5));   // cloak
    paint(image, Color4B(190, 200, 215, 255), roundedBox(15, 26, 33, 46, 3)); // armour
    paint(image, Color4B(250, 215, 175, 255), ellipse(24, 16, 10, 10));       // face
    paint(image, Color4B(90, 60, 30, 255), [](float x, float y) {             // hair
        return ellipse(24, 13, 11, 8)(x, y) && y < 13;
    });
    paint(image, Color4B(20, 20, 30, 255), ellipse(20, 17, 1.5f, 2)); // eyes
    paint(image, Color4B(20, 20, 30, 255), ellipse(28, 17, 1.5f, 2));
    paint(image, Color4B(220, 220, 235, 255), box(38, 10, 42, 42)); // sword
    paint(image, Color4B(200, 160, 40, 255), box(34, 38, 46, 42));
    return image;
}

Image slime(int pose)
{
    Image image(40, 32);
    float squash = pose == 0 ? 0 : 3;
    paint(image, Color4B(40, 90, 40, 160), ellipse(20, 29, 16, 3));
    paint(image, Color4B(90, 210, 90, 255), [=](float x, float y) {
        // The squashed pose is wider and flatter: centre y 21.5 and radii 20 × 10.5 instead of 20
        // and 17 × 12. Both ellipses would reach down to y = 32, so the cut at 29 gives the two
        // frames the same flat base.
        return ellipse(20, 20 + squash / 2, 17 + squash, 12 - squash / 2)(x, y) && y < 29;
    });
    paint(image, Color4B(200, 255, 200, 200), ellipse(13, 15 + squash, 3, 2));
    paint(image, Color4B(20, 40, 20, 255), ellipse(15, 20 + squash / 2, 2, 3));
    paint(image, Color4B(20, 40, 20, 255), ellipse(25, 20 + squash / 2, 2, 3));
    return image;
}

Image tree()
{
    Image image(48, 80);
    paint(image, Palette::treeTrunk, box(19, 44, 29, 80));
    // The crown reaches down to y = 50 and the trunk starts at 44, so painting it second hides the
    // trunk's top.
    paint(image, Palette::treeLeaves, ellipse(24, 26, 22, 24));
    paint(image, Color4B(60, 160, 70, 255), ellipse(17, 19, 7, 6));
    return image;
}

Image coin()
{
    Image image(28, 28);
    paint(image, Color4B(170, 120, 20, 255), ellipse(14, 14, 13, 13));
    paint(image, Palette::coinGold, ellipse(14, 14, 10, 10));
    paint(image, Color4B(255, 240, 160, 255), box(12, 8, 16, 20));
    return image;
}

Image star()
{
    Image image(36, 36);
    // A five-pointed star: ten corners alternating between the outer and the inner radius.
    float xs[10];
    float ys[10];
    for (int i = 0; i < 10; ++i) {
        // Corners are 36 degrees apart, starting at the top: corner 0 is at (18, 1).
        float angle = 3.14159265f * i / 5;
        float radius = i % 2 == 0 ? 17.0f : 7.0f;
        xs[i] = 18 + radius * std::sin(angle);
        ys[i] = 18 - radius * std::cos(angle);
    }
    paint(image, Color4B(255, 230, 80, 255), [&](float x, float y) {
        bool inside = false;
        // Even-odd test: each edge crossed to the right of the point flips the result. Starting j
        // at 9 closes the outline from the last corner to the first. The first condition also
        // rules out level edges, so the division never has a zero divisor.
        for (int i = 0, j = 9; i < 10; j = i++) {
            if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i]) {
                inside = !inside;
            }
        }
        return inside;
    });
    return image;
}

Image framePlate()
{
    Image image(48, 48);
    paint(image, Palette::frameBorder, roundedBox(0, 0, 48, 48, 8));
    // The fill covers 6 to 42 on both axes, leaving the border colour as a rim of
    // kFrameBorderPixels.
    paint(image, Palette::frameFill,
          roundedBox(kFrameBorderPixels, kFrameBorderPixels, 48 - kFrameBorderPixels, 48 - kFrameBorderPixels,
                     3));
    return image;
}

} // namespace

std::vector<engine::AtlasPicture> demoPictures()
{
    return {
        {kHeroFrame, hero(), false},        {kSlimeFrames[0], slime(0), false},
        {kSlimeFrames[1], slime(1), false}, {kTreeFrame, tree(), true},
        {kCoinFrame, coin(), false},        {kStarFrame, star(), false},
        {kFrameFrame, framePlate(), false},
    };
}

bool writeDemoAtlas(const std::string& directory)
{
    return engine::AtlasWriter::write(directory, kAtlasName, demoPictures());
}

} // namespace demo
