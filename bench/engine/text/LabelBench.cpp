// Cost of text changes on a label whose font is already loaded and whose glyphs are cached: the
// heads-up display sets its EXP text every frame, the typewriter once per character. Prints
// `name: value` lines (nanoseconds per operation, best of several rounds, and the glyph atlas's
// size after the run, which must not grow with the numbers shown).
#include "BenchSmoke.h"
#include "Platform/GameTypeHelper.h"
#include "engine/draw/BatchRenderer.h"
#include "engine/scene/Director.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/LabelTTF.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

const char* const kFont = "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf";

// Best of `rounds` rounds of `count` calls of `body(i)`, in nanoseconds per call.
template <typename Body> double bestNanoseconds(int rounds, int count, Body body)
{
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        Steady::time_point start = Steady::now();
        for (int i = 0; i < count; ++i) {
            body(i);
        }
        double ns = std::chrono::duration<double, std::nano>(Steady::now() - start).count() / count;
        best = std::min(best, ns);
    }
    return best;
}

} // namespace

int main()
{
    engine::Director::getInstance()->setContentScaleFactor(2);
    engine::RefPtr<engine::LabelTTF> label = engine::LabelTTF::create("0123456789, EXP", kFont, 20);
    if (!label || !label->isFontLoaded()) {
        std::fprintf(stderr, "bench_text: the font %s is missing (Debian package fonts-misaki)\n", kFont);
        return 1;
    }
    label->setPosition(160, 400);
    engine::BatchRenderer renderer;
    label->visit(renderer, engine::AffineTransform::identity());

    // Numbers as the HUD shows them: growing, seven to thirteen digits with separators.
    std::vector<std::string> texts;
    unsigned long long value = 1234567;
    for (int i = 0; i < 4096; ++i) {
        value = value * 1103515245ULL % 999999999999ULL + 1000000;
        texts.push_back(GameTypeHelper::formatNumber(value, ',') + " EXP");
    }
    const int kCount = bench::count(20000, 50);
    const int kRounds = bench::count(7, 1);

    double setString =
        bestNanoseconds(kRounds, kCount, [&](int i) { label->setString(texts[i % texts.size()]); });
    double setAndQuads = bestNanoseconds(kRounds, kCount, [&](int i) {
        label->setString(texts[i % texts.size()]);
        label->getGlyphQuads();
    });
    double setAndDraw = bestNanoseconds(kRounds, kCount, [&](int i) {
        label->setString(texts[i % texts.size()]);
        renderer.discardCommands();
        label->visit(renderer, engine::AffineTransform::identity());
    });
    double drawOnly = bestNanoseconds(kRounds, kCount, [&](int) {
        renderer.discardCommands();
        label->visit(renderer, engine::AffineTransform::identity());
    });

    // A story line revealed one character at a time in a wrapping box.
    const std::string story = "せかいは　へいわを　とりもどし、ひとびとは　みな　えがおで　あふれていた。";
    std::vector<std::string> prefixes;
    for (std::size_t i = 0; i <= story.size(); ++i) {
        if (i == story.size() || (static_cast<unsigned char>(story[i]) & 0xC0) != 0x80) {
            prefixes.push_back(story.substr(0, i));
        }
    }
    engine::RefPtr<engine::LabelTTF> box =
        engine::LabelTTF::create("", kFont, 15, engine::Size(260, 0), engine::TextHAlignment::Left);
    double typewriter =
        bestNanoseconds(kRounds, kCount, [&](int i) { box->setString(prefixes[i % prefixes.size()]); });

    engine::GlyphAtlas* atlas = label->getFont()->getAtlas(40);
    std::printf("label_set_string_number_ns: %.0f\n", setString);
    std::printf("label_set_string_number_with_glyph_quads_ns: %.0f\n", setAndQuads);
    std::printf("label_set_string_number_and_draw_ns: %.0f\n", setAndDraw);
    std::printf("label_draw_unchanged_ns: %.0f\n", drawOnly);
    std::printf("label_set_string_wrapped_japanese_line_ns: %.0f\n", typewriter);
    std::printf("label_atlas_glyphs_after_run: %zu\n", atlas->getGlyphCount());
    std::printf("label_atlas_pages_after_run: %zu\n", atlas->getPageCount());
    return 0;
}
