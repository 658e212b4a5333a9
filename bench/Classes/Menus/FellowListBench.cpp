// The fellow list opened with every row the game has (all fellows, special attacks, bonuses and
// monsters) over a battlefield-sized scene, then scrolled from its top to its end and back, one
// step of a dragging finger per 1/60 s frame. A frame is the engine's main loop plus the drawing
// walk into a renderer that only counts quads (so the GPU is not measured, the CPU side of the
// drawing is). Main-thread CPU time per frame, median and 99th percentile, against the 16.67 ms
// frame budget, side by side with the same scene with the list closed; and how many cells the
// table ever made while rows went past (they are reused, so a handful, not one per row).
//
// Prints `name: value` lines. QUILL_BENCH_SMOKE=1 runs one short pass.
#include "Logic/GameLogicManager.h"
#include "Logic/ModelManager.h"
#include "Menus/FellowTableView.h"
#include "Menus/TableViewLayer.h"
#include "Platform/GlobalParam.h"
#include "Platform/VisibleRect.h"
#include "ScreenHarness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr double kBudgetMs = 1000.0 / 60;
// How far the finger moves the list in one frame (points): a brisk drag.
constexpr float kStepPerFrame = 6;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Counts quads so the drawing walk cannot be optimised away.
class CountingRenderer : public engine::Renderer {
public:
    void submitQuads(engine::Texture2D*, engine::BlendFunc, const engine::Quad* quads,
                     std::size_t count) override
    {
        quadCount += count;
        checksum += static_cast<double>(quads[0].tr.position.x);
    }
    void submitTriangles(engine::Texture2D*, engine::BlendFunc, const engine::Vertex*, std::size_t,
                         const std::uint16_t*, std::size_t count) override
    {
        quadCount += count;
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    std::size_t quadCount = 0;
    double checksum = 0;
};

double percentile(std::vector<double> samples, double share)
{
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}

// One frame: the main loop, then the drawing walk. Answers its CPU milliseconds.
double frame(CountingRenderer& renderer)
{
    const double start = threadCpuMs();
    engine::Director::getInstance()->mainLoop(kFrame);
    engine::Director::getInstance()->drawScene(renderer);
    return threadCpuMs() - start;
}

// A player who owns everything the tables have, with both Demon Kings beaten.
void ownEverything()
{
    engine::RefPtr<UserDataModel> user = UserDataModel::createDefault();
    for (int id : ModelManager::sharedManager()->getSortedSoldierID()) {
        bool placed = false;
        user->addNewSoldier(UserSoldierModel::create(id, 5), placed);
    }
    user->setKilledBossLevel(2);
    user->updateBaseIncreaseEXPSpeed();
    user->addEXP(1e12);
    GameLogicManager::sharedManager()->setUserDataForTesting(user);
}

} // namespace

int main()
{
    const char* smokeFlag = std::getenv("QUILL_BENCH_SMOKE");
    const bool smoke = smokeFlag && *smokeFlag && *smokeFlag != '0';
    const int passes = smoke ? 1 : 10;
    const int closedFrames = smoke ? 30 : 600;

    quilltest::ScreenHarness screen;
    if (!screen.isAtlasesLoaded()) {
        std::fprintf(stderr, "fellow list bench: the game's atlases did not load\n");
        return 1;
    }
    VisibleRect::reset();
    GlobalParam::sharedInstance()->setHUDHeight(60);
    ownEverything();

    // The battlefield's background under the host, as the game has it.
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    if (engine::RefPtr<engine::Sprite> back =
            engine::Sprite::createWithSpriteFrameName("main_back_1_1.png")) {
        back->setAnchorPoint(engine::Vec2(0, 0));
        scene->addChild(back, 0);
    }
    TableViewLayer* host = TableViewLayer::sharedLayer();
    scene->addChild(engine::RefPtr<engine::Node>(host), 8, 8);
    screen.show(scene);
    CountingRenderer renderer;

    // The scene with the list closed, for comparison.
    std::vector<double> closed;
    for (int i = 0; i < closedFrames; ++i) {
        closed.push_back(frame(renderer));
    }

    // Opening: making the list with every row, then its pop-in.
    const double openStart = threadCpuMs();
    host->showFellowTableView();
    const double openMs = threadCpuMs() - openStart;
    FellowTableView* list = host->getFellowTableView();
    if (!list) {
        std::fprintf(stderr, "fellow list bench: the list was not made\n");
        return 1;
    }
    std::vector<double> open;
    for (int i = 0; i < 24; ++i) {
        open.push_back(frame(renderer));
    }

    // Scrolling to the end and back, keeping every cell the table shows alive so that no cell
    // made and dropped could pass for a reused one.
    engine::TableView* table = list->getTableView();
    const unsigned rows = table->getNumberOfCells();
    std::set<engine::RefPtr<engine::Node>> cellsSeen;
    std::set<unsigned> rowsShown;
    auto noteCells = [&] {
        for (unsigned idx = 0; idx < rows; ++idx) {
            if (engine::TableViewCell* cell = table->cellAtIndex(idx)) {
                cellsSeen.insert(engine::RefPtr<engine::Node>(cell));
                rowsShown.insert(idx);
            }
        }
    };
    const float top = table->minContainerOffset().y;
    const float end = table->maxContainerOffset().y;
    std::vector<double> scrolling;
    noteCells();
    for (int pass = 0; pass < passes; ++pass) {
        for (int direction : {1, -1}) {
            float y = direction > 0 ? top : end;
            while (direction > 0 ? y < end : y > top) {
                y = direction > 0 ? std::min(end, y + kStepPerFrame) : std::max(top, y - kStepPerFrame);
                // The finger's move (cells leave and enter the view) belongs to the frame.
                const double start = threadCpuMs();
                table->setContentOffset(engine::Vec2(0, y), false);
                const double moveMs = threadCpuMs() - start;
                scrolling.push_back(moveMs + frame(renderer));
                noteCells();
            }
        }
    }
    if (scrolling.empty() || rowsShown.size() != rows || renderer.quadCount == 0) {
        std::fprintf(stderr, "fellow list bench: the list did not scroll through its %u rows\n", rows);
        return 1;
    }

    const double median = percentile(scrolling, 0.5);
    const double p99 = percentile(scrolling, 0.99);
    const double closedMedian = percentile(closed, 0.5);
    std::printf("build_type: %s\n",
#ifdef QUILL_BENCH_BUILD_TYPE
                QUILL_BENCH_BUILD_TYPE
#else
                "as configured"
#endif
    );
    std::printf("fellow_list_rows: %u\n", rows);
    std::printf("fellow_list_open_ms: %.3f\n", openMs);
    std::printf("fellow_list_popin_frame_median_ms: %.4f\n", percentile(open, 0.5));
    std::printf("fellow_list_scroll_frames: %zu\n", scrolling.size());
    std::printf("fellow_list_scroll_frame_median_ms: %.4f\n", median);
    std::printf("fellow_list_scroll_frame_p99_ms: %.4f\n", p99);
    std::printf("fellow_list_scroll_median_share_of_frame_percent: %.2f\n", 100 * median / kBudgetMs);
    std::printf("fellow_list_scroll_p99_share_of_frame_percent: %.2f\n", 100 * p99 / kBudgetMs);
    std::printf("closed_list_frame_median_ms: %.4f\n", closedMedian);
    std::printf("scroll_vs_closed_median_ratio: %.2f\n", closedMedian > 0 ? median / closedMedian : 0.0);
    std::printf("fellow_list_rows_scrolled_past: %zu\n", rowsShown.size());
    std::printf("fellow_list_cells_made: %zu\n", cellsSeen.size());
    std::printf("quads_drawn: %zu\n", renderer.quadCount);
    TableViewLayer::reset();
    return 0;
}
