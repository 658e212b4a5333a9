// The saved game across processes: a process that exits right after starting a background save
// leaves that save whole (and does not crash on the way out), and a second instance of the game on
// the same folder refuses to play, saying why, while the first one saves on.
#include "Logic/GameLogicManager.h"
#include "RecordTestSupport.h"
#include "Storage/Cryptor.h"
#include "engine/files/FolderLock.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using recordtest::RecordTest;

namespace {

std::string tablesFolder()
{
    return quilltest::fixturePath("Classes/Logic/fixtures/sample").string();
}

// Folds a raw wait status into one number: the exit code, 128 plus the signal for a killed process
// (signal 11 gives 139), or -1 for anything else. A crash therefore cannot pass for the 0 of a
// clean exit.
int exitStatus(int raw)
{
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : (WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1);
}

TEST_F(RecordTest, ExitingDuringABackgroundSaveLeavesThatSaveWhole)
{
    const std::string folder = m_dir.path().string();
    // Every run saves to the same folder with its own number as EXP, so a file left by the run
    // before cannot pass for this one's.
    for (int run = 1; run <= 40; ++run) {
        SCOPED_TRACE(run);
        std::string command =
            quilltest::programCommand(QUILL_SAVE_PROCESS_CHILD, {"exit-after-save", folder, tablesFolder(),
                                                                 std::to_string(run) + ".000000"}) +
            " 2> '" + folder + "/stderr'";
        ASSERT_EQ(exitStatus(std::system(command.c_str())), 0) << quilltest::readFile(folder + "/stderr");
        // Nothing but, on a busy machine, the note that waiting for the save took over a second.
        std::string said = quilltest::readFile(folder + "/stderr");
        const std::string slowNote = "waiting for the background save to finish (over a second so far)";
        // Cuts out the whole line around each note: from just after the newline before it (or the
        // start of the text) through the newline that ends it (or the end). The search starts
        // afresh after each cut because the positions have shifted.
        for (std::size_t at = said.find(slowNote); at != std::string::npos; at = said.find(slowNote)) {
            std::size_t lineStart = said.rfind('\n', at);
            lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
            std::size_t lineEnd = said.find('\n', at);
            said.erase(lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart + 1);
        }
        EXPECT_EQ(said, "");
        SavedGameStore::forgetAll();
        auto loaded = UserDataModel::createFromFile("user-data.dat");
        // Loading makes this process the folder's user, and the next child could not take the
        // folder until it is let go.
        engine::FolderLock::release(folder);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->getEXP(), run) << "the save started last is the one on disk";
    }
}

TEST_F(RecordTest, ASecondInstanceOnTheSameFolderSaysSoAndExits)
{
    const std::string folder = m_dir.path().string();
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    // Built before the fork, so that the child has nothing left to do but rearrange its
    // descriptors and exec.
    const quilltest::ProgramLaunch launch(QUILL_SAVE_PROCESS_CHILD, {"instance", folder, tablesFolder()});
    pid_t first = ::fork();
    if (first == 0) {
        ::dup2(toChild[0], STDIN_FILENO);
        ::dup2(fromChild[1], STDOUT_FILENO);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        launch.exec();
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    char buffer[16] = {};
    // The child writes these 8 bytes after it has loaded its data, so the second instance starts
    // once the folder is taken. If the child dies first, the read returns 0 instead of hanging,
    // since the parent has closed its own copy of the write end.
    ASSERT_EQ(::read(fromChild[0], buffer, 8), 8);
    EXPECT_EQ(std::string(buffer, 8), "playing\n");

    // With empty input, a second instance that did play would reach the end of its input and exit
    // with 0, failing the check below rather than blocking the test.
    std::string command =
        quilltest::programCommand(QUILL_SAVE_PROCESS_CHILD, {"instance", folder, tablesFolder()}) +
        " < /dev/null > '" + folder + "/stdout' 2> '" + folder + "/stderr'";
    EXPECT_EQ(exitStatus(std::system(command.c_str())), GameLogicManager::kSecondInstanceExitCode);
    std::string said = quilltest::readFile(folder + "/stderr");
    // exec keeps the process id, so the number fork returned is the one the message must name.
    EXPECT_NE(said.find("another instance (process " + std::to_string(first) +
                        ") is already using the data folder " + folder),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("this instance exits"), std::string::npos) << said;
    EXPECT_EQ(quilltest::readFile(folder + "/stdout"), "") << "the second instance never played";

    ::close(toChild[1]);
    // Closing the pipe ends the input the first instance is reading, which lets it return from
    // main. Waiting before that close would block for good.
    int status = 0;
    ::waitpid(first, &status, 0);
    ::close(fromChild[0]);
    EXPECT_EQ(exitStatus(status), 0);
    auto loaded = UserDataModel::createFromFile("user-data.dat");
    ASSERT_NE(loaded, nullptr) << "the first instance's saves are whole";
    // The child adds 1 EXP and saves in each of 20 rounds, so 20 means that the last round is on
    // disk; 19 would mean that an older save had replaced it.
    EXPECT_EQ(loaded->getEXP(), 20);
}

} // namespace
