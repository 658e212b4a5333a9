// Two simulated hours of the soak's play (bench/Classes/Scenes/SoakPlay.h): the real game on an
// offscreen context with the full cast, field taps, the fellow list and every tab each hour, and
// the saves every 10 s of frames. Under ASan the test command turns LeakSanitizer on, so anything
// the play leaves behind fails the run at exit; here the play itself must have happened.
#include "SoakPlay.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(Soak, TwoSimulatedHoursPlayTapVisitAndSave)
{
    quilltest::TempDir data;
    soak::Options options;
    options.hours = 2;
    options.dataDir = (data.path() / "game").string();
    options.assetsDir = QUILL_ASSETS_DIR;
    soak::Figures figures;
    std::string error;
    ASSERT_TRUE(soak::runSoak(options, figures, error)) << error;

    EXPECT_EQ(figures.frames, 2 * options.framesPerHour);
    EXPECT_EQ(figures.fellows, 6);
    // A tap every 10 frames while the battlefield shows with no list over it: of the 60 slots of
    // an hour, frames 0 to 50 before the list opens (at 60), 130 to 170 once it has closed (at
    // 120) and before the gold mine (180), and 370 to 590 back from the tabs (360).
    EXPECT_EQ(figures.tapsGiven, 2 * (6 + 5 + 23));
    EXPECT_EQ(figures.tapsLanded, figures.tapsGiven);
    // Each hour: the list opened and closed, four tabs.
    EXPECT_EQ(figures.pageTaps, 2 * 6);
    EXPECT_EQ(figures.pagesChanged, 2 * 4);
    EXPECT_EQ(figures.listsShown, 2);
    EXPECT_EQ(figures.listsHidden, 2);
    // Every frame is timed once, under one kind.
    EXPECT_EQ(static_cast<long>(figures.steadyUs.size() + figures.changeUs.size() + figures.saveUs.size() +
                                figures.endingUs.size()),
              figures.frames);
    EXPECT_EQ(static_cast<long>(figures.changeUs.size()), figures.pageTaps);
    // Two hours of 600 frames: a save each 600 frames, then the closing one.
    EXPECT_GE(figures.saveUs.size(), 1u);
    EXPECT_EQ(figures.savesMade, figures.saveUs.size() + 1);
    EXPECT_EQ(figures.savesFinished, figures.savesMade);
    EXPECT_EQ(figures.saveBytes.size(), 2u);
    EXPECT_GT(figures.finalSaveBytes, 1000u);
    // The memory after the launch and after each hour.
    ASSERT_EQ(figures.rssMiB.size(), 3u);
    EXPECT_GT(figures.rssMiB.front(), 16.0);
    EXPECT_FALSE(figures.reachedGameOver);
    EXPECT_TRUE(figures.endingUs.empty());
}

TEST(Soak, RefusesOptionsThatPlayNothing)
{
    soak::Options options;
    options.hours = 0;
    options.dataDir = "unused";
    soak::Figures figures;
    std::string error;
    EXPECT_FALSE(soak::runSoak(options, figures, error));
    EXPECT_EQ(error, "bad soak options");
    EXPECT_EQ(figures.frames, 0);
}

TEST(Soak, QuantileByNearestRank)
{
    const std::vector<float> values = {5, 1, 4, 2, 3};
    EXPECT_EQ(soak::quantile(values, 0.5), 3.0);
    EXPECT_EQ(soak::quantile(values, 0.99), 5.0);
    EXPECT_EQ(soak::quantile(values, 0.0), 1.0);
    EXPECT_EQ(soak::quantile({}, 0.5), 0.0);
}

} // namespace
