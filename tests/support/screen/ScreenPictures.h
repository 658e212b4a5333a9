// The README pictures of single screens. Each picture is a function that builds one screen in a
// fresh harness and brings it to the moment worth showing; the screen_pictures program (build
// target `screen_pictures`) draws every registered picture headless into docs/<name>.png.
//
//     QUILL_SCREEN_PICTURE(question_box)
//     {
//         screen.showInScene(PopUpLayer::create(...));
//         screen.stepSeconds(0.5f);
//     }
//
// Put each screen's pictures in a file of its own under tests/pictures/.
#pragma once

#include "ScreenHarness.h"

#include <functional>
#include <string>
#include <vector>

namespace quilltest {

struct ScreenPicture {
    std::string name;
    std::function<void(ScreenHarness& screen)> build;
    ScreenOptions options;
};

// Every picture registered so far, in registration order.
std::vector<ScreenPicture>& screenPictures();

struct ScreenPictureRegistration {
    ScreenPictureRegistration(const char* name, std::function<void(ScreenHarness&)> build,
                              ScreenOptions options = {})
    {
        screenPictures().push_back({name, std::move(build), options});
    }
};

} // namespace quilltest

#define QUILL_SCREEN_PICTURE(name)                                                                           \
    static void quillScreenPicture_##name(quilltest::ScreenHarness& screen);                                 \
    static const quilltest::ScreenPictureRegistration quillScreenPictureRegistration_##name(                 \
        #name, quillScreenPicture_##name);                                                                   \
    static void quillScreenPicture_##name(quilltest::ScreenHarness& screen)
