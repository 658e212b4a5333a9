// The leak check at the end of an address-sanitizer program that used a thread-local of a
// library loaded at run time.
#include "TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

TEST(AsanOptions, TheLeakCheckAtExitSurvivesADynamicThreadLocalBlockOnAPageBoundary)
{
    quilltest::TempDir dir;
    const std::string err = dir.file("stderr.txt");
    const int status =
        std::system((std::string(QUILL_TLS_EXIT_PROBE) + " " + QUILL_TLS_LIBRARY + " 2>" + err).c_str());
    const std::string printed = quilltest::readFile(err);
    ASSERT_TRUE(WIFEXITED(status)) << printed;
    ASSERT_NE(WEXITSTATUS(status), 3)
        << "the probe could not place the block where the leak check misreads it; "
           "it shows nothing\n"
        << printed;
    EXPECT_EQ(WEXITSTATUS(status), 0) << printed;
    EXPECT_EQ(printed.find("LeakSanitizer"), std::string::npos) << printed;
}
