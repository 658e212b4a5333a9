// A saved game is never lost: a child process saves without end, in the background and in the
// foreground, and is killed with SIGKILL at random moments, many times over. After every kill the
// file must load and hold a complete record no older than the last save the child reported as done.
#include "RecordTestSupport.h"
#include "engine/files/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using recordtest::RecordTest;

namespace {

struct Child {
    pid_t pid = -1;
    int output = -1;
    std::string pending;
    long long lastReported = -1;
    int reports = 0;

    // Reads what the child wrote; `block` waits for at least one byte. False at the end of output.
    bool read(bool block)
    {
        int flags = ::fcntl(output, F_GETFL);
        ::fcntl(output, F_SETFL, block ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
        char buffer[4096];
        ssize_t got = ::read(output, buffer, sizeof buffer);
        if (got <= 0) {
            return got < 0 && errno == EAGAIN;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t newline;
        while ((newline = pending.find('\n')) != std::string::npos) {
            lastReported = std::atoll(pending.substr(0, newline).c_str());
            ++reports;
            pending.erase(0, newline + 1);
        }
        return true;
    }
};

Child startChild(const std::string& folder, long seed)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    std::string tables = quilltest::fixturePath("Classes/Logic/fixtures/sample").string();
    const quilltest::ProgramLaunch launch(QUILL_SAVE_CRASH_CHILD, {folder, tables, std::to_string(seed)});
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        launch.exec();
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    Child child;
    child.pid = pid;
    child.output = pipeEnds[0];
    return child;
}

TEST_F(RecordTest, KilledAtAnyMomentTheSaveLoadsAndIsNoOlderThanTheLastReported)
{
    constexpr int kKills = 25;
    std::mt19937 random(20240611);
    long long lastReported = 0;
    int totalReports = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        Child child = startChild(m_dir.path().string(), static_cast<long>(random()));
        ASSERT_GT(child.pid, 0);
        // Let it report a few saves, then kill it at a random moment of its work.
        int wanted = static_cast<int>(random() % 6);
        while (child.reports < wanted && child.read(true)) {
        }
        ::usleep(static_cast<useconds_t>(random() % 4000));
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        while (child.read(false) && !child.pending.empty()) {
        }
        child.read(false);
        ::close(child.output);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself with status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        if (child.lastReported >= 0) {
            ASSERT_GE(child.lastReported, lastReported) << "a new child continues from the saved game";
            lastReported = child.lastReported;
        }
        totalReports += child.reports;

        quilltest::LogCapture log;
        auto loaded = UserDataModel::createFromFile("user-data.dat");
        // The next child is the next run of the game: this one lets go of the folder.
        engine::FolderLock::release(m_dir.path().string());
        if (lastReported == 0 && !loaded) {
            // Killed before its first save ever reached the disk.
            continue;
        }
        ASSERT_NE(loaded, nullptr) << "the saved game must always load";
        EXPECT_EQ(log.count(), 0u) << "the current save, not the previous copy, loads";
        auto exp = static_cast<long long>(loaded->getEXP());
        EXPECT_GE(exp, lastReported);
        EXPECT_EQ(loaded->getCoin(), 3 * exp) << "a complete record of one save";
        EXPECT_EQ(loaded->getUserFellows().size(), 5u);
        EXPECT_EQ(loaded->getEnemyInScreen().size(), 8u);
    }
    EXPECT_GT(totalReports, kKills) << "the children did save";
}

} // namespace
