// Draws the registered screen pictures headless: `quill_screen_pictures OUTDIR [NAME...]` writes
// OUTDIR/<name>.png for every picture (or only those named) and lists what it wrote. Any failure
// (a screen that would not build, no GL context, a file that could not be written) ends with a
// non-zero status.
#include "ScreenPictures.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// The harness reports problems as test failures; here they go to standard error.
class FailurePrinter : public ::testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (result.failed()) {
            std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                         result.line_number(), result.summary());
            ++failures;
        }
    }
    int failures = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: quill_screen_pictures OUTDIR [NAME...]\n");
        return 2;
    }
    ::testing::InitGoogleTest(&argc, argv);
    auto* printer = new FailurePrinter;
    ::testing::UnitTest::GetInstance()->listeners().Append(printer);

    std::filesystem::path out = argv[1];
    std::set<std::string> wanted(argv + 2, argv + argc);
    int written = 0;
    for (const quilltest::ScreenPicture& picture : quilltest::screenPictures()) {
        if (!wanted.empty() && !wanted.count(picture.name)) {
            continue;
        }
        int before = printer->failures;
        engine::Image image;
        {
            quilltest::ScreenHarness screen(picture.options);
            screen.makeGLCurrent();
            picture.build(screen);
            image = screen.picture();
        }
        std::filesystem::path file = out / (picture.name + ".png");
        if (printer->failures != before || image.isEmpty() ||
            !quilltest::ScreenHarness::savePicture(image, file)) {
            std::fprintf(stderr, "screen picture %s: not written\n", picture.name.c_str());
            return 1;
        }
        std::printf("%s\n", file.string().c_str());
        ++written;
    }
    if (written == 0) {
        std::fprintf(stderr, "no screen picture matched\n");
        return 1;
    }
    return 0;
}
