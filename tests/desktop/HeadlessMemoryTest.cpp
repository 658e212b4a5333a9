// The headless program's memory over a long run: every frame's drawing has to reach the driver
// and be done with, or a software rasteriser keeps queuing it and the process grows each frame.
#include "TestSupport.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Finished {
    int exitStatus = -1;
    long peakKiB = 0;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// This process's environment with the sound on SDL's silent device. Under ASan the program keeps
// freed memory in a quarantine of up to 256 MiB that fills over thousands of frames and would
// read as growth: the child runs without it (its other checks stay on).
std::vector<std::string> childEnvironment()
{
    std::vector<std::string> environment;
    std::string asanOptions;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        if (text.rfind("ASAN_OPTIONS=", 0) == 0) {
            asanOptions = text.substr(std::strlen("ASAN_OPTIONS="));
        } else if (text.rfind("SDL_AUDIODRIVER=", 0) != 0) {
            environment.push_back(text);
        }
    }
    environment.push_back("SDL_AUDIODRIVER=dummy");
    if (kAddressSanitizer) {
        asanOptions += (asanOptions.empty() ? "" : ":") + std::string("quarantine_size_mb=0");
    }
    if (!asanOptions.empty()) {
        environment.push_back("ASAN_OPTIONS=" + asanOptions);
    }
    return environment;
}

// Runs the program headless for `frames` frames and answers its exit status and its peak resident
// memory. The peak is the kernel's high-water mark of the child's resident set (VmHWM in
// /proc/PID/status while it runs), which wait4 hands back when it ends. posix_spawn starts the
// child without copying this process first, so the figure is the program's own.
Finished runHeadless(long frames, const std::string& dataDir)
{
    // A small frame keeps the 3,000 frames quick to rasterise; the queued work that grows without
    // a flush is made of commands, not pixels, so it grows here too.
    std::vector<std::string> words = {QUILLSTONE77, "--headless",           "--size",     "320x480",
                                      "--frames",   std::to_string(frames), "--data-dir", dataDir};
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment = childEnvironment();
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    Finished run;
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        ADD_FAILURE() << "cannot start " << QUILLSTONE77;
        return run;
    }
    int status = 0;
    rusage usage{};
    pid_t ended = 0;
    do {
        ended = wait4(child, &status, 0, &usage);
    } while (ended < 0 && errno == EINTR);
    if (ended != child) {
        ADD_FAILURE() << "lost the child " << child;
        return run;
    }
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKiB = usage.ru_maxrss; // kibibytes on Linux
    return run;
}

TEST(HeadlessMemory, ThreeThousandFramesNeedNoMoreMemoryThanThreeHundred)
{
    // 300 frames reach the steady state: the textures, the sound, the allocator's pools and the
    // rasteriser's threads are all there by then. Whatever the 2,700 frames after them add is
    // growth per frame. Without a flush each frame Mesa's llvmpipe keeps every frame's queued
    // work, about 0.27 MiB a frame at this size (0.7 GiB more after 3,000 frames); flushed, the
    // two peaks are within a few MiB of each other. The bound, 32 MiB, leaves room for the
    // allocator's noise and still catches anything that keeps 12 KiB or more a frame.
    constexpr long kSteadyFrames = 300;
    constexpr long kLongFrames = 3000;
    constexpr long kAllowedGrowthKiB = 32 * 1024;

    // Each run plays a first launch in a data folder of its own (the game locks the folder it plays in).
    quilltest::TempDir steadyData;
    quilltest::TempDir longData;
    Finished steady = runHeadless(kSteadyFrames, steadyData.path().string());
    ASSERT_EQ(steady.exitStatus, 0);
    // A program that drew with EGL and Mesa loaded is tens of MiB; a zero would compare as "flat".
    ASSERT_GT(steady.peakKiB, 16 * 1024);

    Finished longRun = runHeadless(kLongFrames, longData.path().string());
    ASSERT_EQ(longRun.exitStatus, 0);
    EXPECT_LE(longRun.peakKiB - steady.peakKiB, kAllowedGrowthKiB)
        << "peak resident memory " << steady.peakKiB / 1024 << " MiB after " << kSteadyFrames << " frames, "
        << longRun.peakKiB / 1024 << " MiB after " << kLongFrames;
}

} // namespace
