// Build step: draws the demo's pictures and writes the demo atlas into the folder given.
#include "DemoArt.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_atlas DIRECTORY\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    if (error) {
        std::fprintf(stderr, "make_demo_atlas: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    return demo::writeDemoAtlas(argv[1]) ? 0 : 1;
}
