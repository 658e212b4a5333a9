// quillstone77-balance: plays the five days with each player profile against the real game rules
// and the game's data tables, and tells when each profile could first fight each Demon King.
//
//   quillstone77-balance [--data DIR] [--plot FILE.png | --no-plot] [--days N] [--seed N]
//                        [--profile NAME]... [--details] [--trace] [--purchases]
//
// Prints one line per profile, "PROFILE boss1=DAYS boss2=DAYS" (days since the game's start at which
// the profile first held the EXP of the fight, or "never"), then the soldiers each profile bought,
// the soldiers no profile bought, and with --details the rest of each run. Draws EXP held over the
// days into FILE.png ("quillstone77-balance.png" in the working folder unless told otherwise).
// --trace adds the hourly state of each run, --purchases every purchase as it happens; both are
// for tuning the tables. The tables are read from DIR (by default the sources in assets/data).
#include "BalancePlot.h"
#include "BalanceSimulator.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef QUILL_BALANCE_DATA_DIR
#define QUILL_BALANCE_DATA_DIR "assets/data"
#endif

namespace {

int usage(const char* program)
{
    std::fprintf(
        stderr,
        "usage: %s [--data DIR] [--plot FILE.png | --no-plot] [--days N] [--seed N] [--profile NAME]...\n"
        "          [--details] [--trace] [--purchases]\n"
        "profiles: kept-open, check-ins, idle (all of them when none is named)\n",
        program);
    return 2;
}

bool parseNumber(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char** argv)
{
    std::string data = QUILL_BALANCE_DATA_DIR;
    std::string plot = "quillstone77-balance.png";
    std::vector<std::string> names;
    balance::RunOptions options;
    bool details = false;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        double number = 0;
        if (arg == "--data" && hasValue) {
            data = argv[++i];
        } else if (arg == "--plot" && hasValue) {
            plot = argv[++i];
        } else if (arg == "--no-plot") {
            plot.clear();
        } else if (arg == "--profile" && hasValue) {
            names.push_back(argv[++i]);
        } else if (arg == "--days" && hasValue && parseNumber(argv[i + 1], number) && number > 0) {
            options.days = number;
            ++i;
        } else if (arg == "--seed" && hasValue && parseNumber(argv[i + 1], number)) {
            options.seed = static_cast<long>(number);
            ++i;
        } else if (arg == "--details") {
            details = true;
        } else if (arg == "--trace") {
            trace = true;
        } else if (arg == "--purchases") {
            options.purchaseLog = stdout;
        } else {
            return usage(argv[0]);
        }
    }
    options.tables = balance::tablesIn(data);

    std::vector<balance::Profile> all = balance::standardProfiles();
    std::vector<balance::Profile> chosen;
    if (names.empty()) {
        chosen = all;
    }
    for (const std::string& name : names) {
        const balance::Profile* profile = balance::findProfile(all, name);
        if (!profile) {
            std::fprintf(stderr, "balance: no profile %s\n", name.c_str());
            return usage(argv[0]);
        }
        chosen.push_back(*profile);
    }

    std::vector<balance::RunResult> results;
    results.reserve(chosen.size());
    for (const balance::Profile& profile : chosen) {
        results.push_back(balance::runProfile(profile, options));
    }
    std::fputs(balance::report(results, options.tables, details).c_str(), stdout);

    if (trace) {
        // Every sixth sample: day, EXP held, base and offline EXP per second, gold, levels.
        for (const balance::RunResult& result : results) {
            for (std::size_t i = 0; i < result.samples.size(); i += 6) {
                const balance::Sample& s = result.samples[i];
                std::printf("trace %s day=%.3f exp=%.3g base=%.3g offline=%.3g gold=%.0f levels=%d\n",
                            result.profile.c_str(), s.day, s.exp, s.baseSpeed, s.offlineSpeed, s.gold,
                            s.levelCount);
            }
        }
    }
    if (!plot.empty()) {
        if (!balance::writePlot(results, options.days, plot)) {
            return 1;
        }
        std::printf("plot=%s\n", plot.c_str());
    }
    return 0;
}
