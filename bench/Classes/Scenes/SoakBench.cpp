// Five days of the real game played headless in minutes (see SoakPlay.h): the full cast, a tap on
// the field every 10 frames, the fellow list and every tab once a simulated hour, and the five
// days' ending into the game-over screen. An hour of game time passes in 600 frames of 1/60 s.
// Prints `name: value` lines:
//   - resident memory every simulated hour: after the launch, after the warm-up (the first six
//     hours: every page and list has been shown by then), the highest and the last after it, and
//     the least-squares slope over the hours after it, against the peak goal of 200 MiB;
//   - the CPU time of the steady frames (median, 99th percentile) against 2 % of a 60 Hz frame,
//     with the frames that change a page or a scene and those that make a save apart;
//   - the saved game's size over the days and after the closing save.
// A smoke run (QUILL_BENCH_SMOKE=1) plays three simulated hours.
#include "BenchSmoke.h"
#include "SoakPlay.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kFrameUs = 16'666.7;
constexpr int kWarmupHours = 6;
// Memory counts as flat when the hours after the warm-up add less than this.
constexpr double kFlatGrowthMiB = 4.0;

void printTimes(const char* name, const std::vector<float>& values)
{
    std::printf("soak_%s_frames: %zu\n", name, values.size());
    std::printf("soak_%s_frame_cpu_median_us: %.1f\n", name, soak::quantile(values, 0.5));
    std::printf("soak_%s_frame_cpu_p99_us: %.1f\n", name, soak::quantile(values, 0.99));
    std::printf("soak_%s_frame_cpu_max_us: %.1f\n", name, soak::quantile(values, 1.0));
}

// Least-squares slope of the values against their index (per hour).
double slopePerHour(const std::vector<double>& values)
{
    const double n = static_cast<double>(values.size());
    if (n < 2) {
        return 0;
    }
    double sumX = 0;
    double sumY = 0;
    double sumXY = 0;
    double sumXX = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double x = static_cast<double>(i);
        sumX += x;
        sumY += values[i];
        sumXY += x * values[i];
        sumXX += x * x;
    }
    return (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
}

} // namespace

int main()
{
    soak::Options options;
    options.hours = bench::count(120, 3);
    options.endingFrames = bench::smokeMode() ? 0 : 900;
    options.dataDir = (std::filesystem::temp_directory_path() / "quill_soak_bench").string();
    options.assetsDir = QUILL_ASSETS_DIR;
    soak::Figures figures;
    std::string error;
    if (!soak::runSoak(options, figures, error)) {
        std::fprintf(stderr, "soak bench: %s\n", error.c_str());
        return 1;
    }
    // rssMiB[h] is the memory after h hours; the warm-up is shorter in a short run.
    const int warmup = std::min(kWarmupHours, options.hours / 2);
    const std::vector<double> afterWarmup(figures.rssMiB.begin() + warmup, figures.rssMiB.end());
    const double atWarmup = afterWarmup.front();
    const double highest = *std::max_element(afterWarmup.begin(), afterWarmup.end());
    const double growth = highest - atWarmup;

    std::printf("soak_build_type: %s\n", QUILL_BENCH_BUILD_TYPE);
    std::printf("soak_gl_renderer: %s\n", figures.glRenderer.c_str());
    std::printf("soak_simulated_hours: %d\n", options.hours);
    std::printf("soak_frames_per_simulated_hour: %d\n", options.framesPerHour);
    std::printf("soak_frames: %ld\n", figures.frames);
    std::printf("soak_fellows: %d\n", figures.fellows);
    std::printf("soak_field_taps: %ld\n", figures.tapsGiven);
    std::printf("soak_field_taps_counted_by_the_game: %ld\n", figures.tapsLanded);
    std::printf("soak_visit_taps: %ld\n", figures.pageTaps);
    std::printf("soak_pages_shown: %ld\n", figures.pagesChanged);
    std::printf("soak_lists_shown: %ld\n", figures.listsShown);
    std::printf("soak_scenes_replaced: %ld\n", figures.sceneChanges);
    std::printf("soak_reached_game_over: %s\n", figures.reachedGameOver ? "yes" : "no");
    std::printf("soak_exp_at_end: %.3g\n", figures.expAtEnd);

    std::printf("soak_rss_before_launch_mib: %.1f\n", figures.rssBeforeLaunchMiB);
    std::printf("soak_rss_after_launch_mib: %.1f\n", figures.rssMiB.front());
    std::printf("soak_rss_warmup_hours: %d\n", warmup);
    std::printf("soak_rss_after_warmup_mib: %.1f\n", atWarmup);
    std::printf("soak_rss_highest_after_warmup_mib: %.1f\n", highest);
    std::printf("soak_rss_last_hour_mib: %.1f\n", figures.rssMiB.back());
    std::printf("soak_rss_growth_after_warmup_mib: %.1f\n", growth);
    std::printf("soak_rss_slope_after_warmup_mib_per_day: %.2f\n", slopePerHour(afterWarmup) * 24);
    std::printf("soak_rss_flat_after_warmup: %s\n", growth < kFlatGrowthMiB ? "yes" : "no");
    std::printf("soak_rss_flat_bound_mib: %.1f\n", kFlatGrowthMiB);
    std::printf("soak_peak_rss_over_the_hours_mib: %.1f\n", figures.peakRssOverHoursMiB);
    std::printf("soak_peak_rss_mib: %.1f\n", figures.peakRssMiB);
    std::printf("soak_peak_rss_goal_mib: 200\n");

    printTimes("steady", figures.steadyUs);
    std::printf("soak_steady_frame_cpu_median_share_of_60hz_frame: %.4f\n",
                soak::quantile(figures.steadyUs, 0.5) / kFrameUs);
    std::printf("soak_steady_frame_cpu_goal_share: 0.0200\n");
    printTimes("change", figures.changeUs);
    printTimes("save", figures.saveUs);
    printTimes("ending", figures.endingUs);
    std::printf("soak_drawn_frames: %zu\n", figures.drawUs.size());
    std::printf("soak_draw_gl_median_us: %.1f\n", soak::quantile(figures.drawUs, 0.5));

    std::printf("soak_saves_made: %llu\n", static_cast<unsigned long long>(figures.savesMade));
    std::printf("soak_saves_finished: %llu\n", static_cast<unsigned long long>(figures.savesFinished));
    std::printf("soak_save_bytes_first_hour: %ju\n", figures.saveBytes.front());
    std::printf("soak_save_bytes_max: %ju\n",
                *std::max_element(figures.saveBytes.begin(), figures.saveBytes.end()));
    std::printf("soak_save_bytes_last_hour: %ju\n", figures.saveBytes.back());
    std::printf("soak_save_bytes_closing: %ju\n", figures.finalSaveBytes);
    return 0;
}
