// What the GPU is asked to shade on the game's screens, from the real game in a fixed state: the
// home battlefield, the gold mine, the fellow list open over the battlefield, a question box over
// the battlefield, and the Demon King battle. Each screen is drawn for 60 frames of 1/60 s (the
// game stepping between them) by two renderers side by side: one as the game draws now, one that
// submits every quad and keeps no backdrop (as everything was drawn before). Printed per screen
// and renderer as `name: value` lines: fragments per screen pixel (blended and opaque apart),
// draw calls, how much of the backdrop's kept picture an opaque panel over it spared, and how
// many frames showed their backdrop from its kept picture.
//
// The figure is void unless both renderers drew every frame with fragments (a frame that drew
// nothing would print a fine figure for the wrong reason) and their pictures agree pixel for
// pixel on the last frame.
#include "BenchSmoke.h"
#include "Logic/GameLogicManager.h"
#include "Logic/UserDataModel.h"
#include "Menus/PopUpLayer.h"
#include "Menus/TableViewLayer.h"
#include "Scenes/BattleScene.h"
#include "Scenes/RootScene.h"
#include "ScreenHarness.h"
#include "engine/base/Random.h"
#include "engine/draw/GLRenderer.h"
#include "engine/draw/OffscreenContext.h"
#include "engine/scene/Director.h"

#include <GLES2/gl2.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

void startGame()
{
    TableViewLayer::reset();
    engine::Random::srand48(5);
    engine::Random::seedArc4random(5);
    GameLogicManager::sharedManager()->startGameLogic();
}

// The home battlefield of a player with a party of four after a few taps.
RootScene* showBattlefield(quilltest::ScreenHarness& screen)
{
    startGame();
    engine::Scene* scene = screen.show(RootScene::scene());
    GameLogicManager* logic = GameLogicManager::sharedManager();
    logic->getUserData()->addEXP(5e6);
    for (int id = 1; id <= 4; ++id) {
        logic->buyFellow(id);
    }
    logic->increaseCoin(1200);
    for (int i = 0; i < 24; ++i) {
        screen.tap(engine::Vec2(120.0f + static_cast<float>(i * 7 % 80), 320));
        screen.step(4);
    }
    screen.step(2);
    return dynamic_cast<RootScene*>(scene->getChildByTag(RootScene::kTag));
}

struct ScreenCase {
    const char* name;
    std::function<void(quilltest::ScreenHarness&)> build;
};

const ScreenCase kScreens[] = {
    {"battlefield", [](quilltest::ScreenHarness& screen) { showBattlefield(screen); }},
    {"gold_tab",
     [](quilltest::ScreenHarness& screen) {
         if (RootScene* root = showBattlefield(screen)) {
             root->goldCallback();
         }
         screen.stepSeconds(1.0f);
     }},
    {"fellow_list",
     [](quilltest::ScreenHarness& screen) {
         showBattlefield(screen);
         TableViewLayer::sharedLayer()->showFellowTableView();
         screen.stepSeconds(0.5f);
     }},
    {"question_box",
     [](quilltest::ScreenHarness& screen) {
         RootScene* root = showBattlefield(screen);
         engine::RefPtr<PopUpLayer> box = PopUpLayer::create(engine::Vec2(160, 240), engine::Size(208, 122),
                                                             "まほうつかい を\n\nてにいれる？", true);
         // Over everything of the root scene's layer, as the game's boxes are.
         if (root) {
             root->addChild(box, 100000);
         }
         screen.stepSeconds(0.5f);
     }},
    {"demon_king_battle",
     [](quilltest::ScreenHarness& screen) {
         startGame();
         GameLogicManager* logic = GameLogicManager::sharedManager();
         logic->setUserDataForTesting(UserDataModel::createDefault());
         logic->startNewGame();
         UserDataModel* player = logic->getUserData();
         player->addEXP(1e6);
         for (int id = 1; id <= 3; ++id) {
             logic->buyFellow(id);
         }
         player->addEXP(3e9 - player->getEXP());
         screen.show(BattleScene::scene(0));
         screen.stepSeconds(12.5f);
     }},
};

struct Totals {
    double opaque = 0;
    double blended = 0;
    double drawCalls = 0;
    double covered = 0;
    int reused = 0;
    int updated = 0;
    int framesWithNothing = 0;
};

// One frame of the running scene drawn by `renderer` into the harness's context; its picture.
engine::Image drawWith(engine::GLRenderer& renderer, const quilltest::ScreenOptions& options, Totals& totals)
{
    engine::Director* director = engine::Director::getInstance();
    renderer.beginFrame(options.pixelsWide, options.pixelsHigh, director->getWinSize());
    director->drawScene(renderer);
    renderer.endFrame();
    const engine::GLRenderer::FrameStats& stats = renderer.getLastFrameStats();
    totals.opaque += stats.fragmentsOpaque;
    totals.blended += stats.fragmentsBlended;
    totals.drawCalls += stats.drawCalls;
    totals.covered += stats.fragmentsCovered;
    totals.reused += stats.backdropsReused;
    totals.updated += stats.backdropsUpdated;
    totals.framesWithNothing += stats.fragments() > 0 ? 0 : 1;
    engine::Image picture(options.pixelsWide, options.pixelsHigh);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, options.pixelsWide, options.pixelsHigh, GL_RGBA, GL_UNSIGNED_BYTE, picture.getData());
    return picture;
}

void print(const char* screen, const char* how, const Totals& totals, int frames, double pixels)
{
    std::printf("fragments_%s_%s_per_pixel: %.3f\n", screen, how,
                (totals.opaque + totals.blended) / frames / pixels);
    std::printf("fragments_%s_%s_blended_per_pixel: %.3f\n", screen, how, totals.blended / frames / pixels);
    std::printf("fragments_%s_%s_opaque_per_pixel: %.3f\n", screen, how, totals.opaque / frames / pixels);
    std::printf("draw_calls_%s_%s: %.1f\n", screen, how, totals.drawCalls / frames);
    std::printf("backdrop_left_out_%s_%s_per_pixel: %.3f\n", screen, how, totals.covered / frames / pixels);
    std::printf("backdrops_reused_%s_%s: %d of %d frames\n", screen, how, totals.reused, frames);
    std::printf("backdrops_updated_%s_%s: %d of %d frames\n", screen, how, totals.updated, frames);
}

} // namespace

int main()
{
    const int frames = bench::count(60, 3);
    // The phone's frame (640 × 960 pixels, 320 points across), as the screen pictures use.
    const quilltest::ScreenOptions options;
    const double pixels = static_cast<double>(options.pixelsWide) * options.pixelsHigh;
    bool valid = true;
    for (const ScreenCase& screenCase : kScreens) {
        quilltest::ScreenHarness screen(options);
        if (!screen.makeGLCurrent()) {
            std::fprintf(stderr, "fragments bench: no GL context\n");
            return 1;
        }
        screenCase.build(screen);
        engine::GLRenderer now;
        engine::GLRenderer before;
        before.setLeavesOutInvisible(false);
        before.setBackdropReuse(false);
        Totals nowTotals;
        Totals beforeTotals;
        bool same = true;
        for (int frame = 0; frame < frames; ++frame) {
            engine::Image drawnBefore = drawWith(before, options, beforeTotals);
            engine::Image drawnNow = drawWith(now, options, nowTotals);
            same = same && drawnBefore.getDataSize() == drawnNow.getDataSize() &&
                   std::memcmp(drawnBefore.getData(), drawnNow.getData(), drawnNow.getDataSize()) == 0;
            screen.step(1);
        }
        print(screenCase.name, "before", beforeTotals, frames, pixels);
        print(screenCase.name, "now", nowTotals, frames, pixels);
        std::printf("pictures_%s_same: %s\n", screenCase.name, same ? "yes" : "NO");
        if (!same || nowTotals.framesWithNothing > 0 || beforeTotals.framesWithNothing > 0) {
            std::fprintf(stderr, "fragments bench: %s: %s\n", screenCase.name,
                         same ? "a frame drew nothing" : "the pictures differ");
            valid = false;
        }
        TableViewLayer::reset();
    }
    return valid ? 0 : 1;
}
