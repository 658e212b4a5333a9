// A seeded day of the balance simulator, every profile, pinned by a hash of everything the runs
// report and every EXP sample they took, so that no change to the rules, the tables or the
// simulator moves the figures unnoticed. After a deliberate change, check the new figures
// (quillstone77-balance --days 1 --details) and replace kPinnedHash with the hash the failure prints.
#include "BalanceSimulator.h"
#include "TestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kPinnedHash = "066e7e6d8ceb90ce";

std::string samplesText(const balance::RunResult& result)
{
    std::string text;
    char line[200];
    for (const balance::Sample& sample : result.samples) {
        std::snprintf(line, sizeof line, "%.17g %.17g %.17g %.17g %.17g %d\n", sample.day, sample.exp,
                      sample.baseSpeed, sample.gold, sample.offlineSpeed, sample.levelCount);
        text += line;
    }
    return text;
}

TEST(BalanceDeterminism, ASeededDayOfEveryProfileGivesThePinnedHash)
{
    balance::RunOptions options;
    options.days = 1;
    options.seed = 1;
    options.tables = balance::tablesIn((quilltest::sourceDir() / "assets" / "data").string());
    std::vector<balance::RunResult> results;
    std::uint64_t hash = quilltest::kFnvOffset;
    std::size_t samples = 0;
    for (const balance::Profile& profile : balance::standardProfiles()) {
        results.push_back(balance::runProfile(profile, options));
        hash = quilltest::fnv1a64(samplesText(results.back()), hash);
        samples += results.back().samples.size();
    }
    hash = quilltest::fnv1a64(balance::report(results, options.tables, true), hash);
    // The day was played: samples were taken and EXP earned.
    EXPECT_GT(samples, 3u);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_GT(results.front().finalEXP, 0);
    std::string text = quilltest::hashText(hash);
    EXPECT_EQ(text, kPinnedHash) << "the seeded day now hashes to " << text
                                 << "; if the change is intended, pin it in kPinnedHash";
}

} // namespace
