// The headless program's memory over a long run: every frame's drawing has to reach the driver
// and be done with, or a software rasteriser keeps queuing it and the process grows each frame.
#include <cerrno>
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

// Runs the program headless for `frames` frames and answers its exit status and its peak resident
// memory. The peak is the kernel's high-water mark of the child's resident set (VmHWM in
// /proc/PID/status while it runs), which wait4 hands back when it ends. posix_spawn starts the
// child without copying this process first, so the figure is the program's own.
Finished runHeadless(long frames)
{
    // A small frame keeps the 3,000 frames quick to rasterise; the queued work that grows without
    // a flush is made of commands, not pixels, so it grows here too.
    std::vector<std::string> words = {QUILLSTONE77, "--headless", "--size",
                                      "320x480",    "--frames",   std::to_string(frames)};
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    Finished run;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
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

    Finished steady = runHeadless(kSteadyFrames);
    ASSERT_EQ(steady.exitStatus, 0);
    // A program that drew with EGL and Mesa loaded is tens of MiB; a zero would compare as "flat".
    ASSERT_GT(steady.peakKiB, 16 * 1024);

    Finished longRun = runHeadless(kLongFrames);
    ASSERT_EQ(longRun.exitStatus, 0);
    EXPECT_LE(longRun.peakKiB - steady.peakKiB, kAllowedGrowthKiB)
        << "peak resident memory " << steady.peakKiB / 1024 << " MiB after " << kSteadyFrames << " frames, "
        << longRun.peakKiB / 1024 << " MiB after " << kLongFrames;
}

} // namespace
