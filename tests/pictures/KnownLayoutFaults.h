// TEMPORARY: the layout faults today's screens still have, each a screen, a text and the rule it
// breaks (LayoutCheck.h). The layout check passes while exactly these are found, and fails when
// one of them no longer occurs, so the list only shrinks as the screens are mended; it is to be
// empty. A new fault is never added here: it is mended.
#pragma once

struct KnownLayoutFault {
    const char* screen;
    const char* text;
    const char* rule;
};

// clang-format off
inline constexpr KnownLayoutFault kKnownLayoutFaults[] = {
    {"battlefield_cast", "+1,234", "contrast"},
    {"settings", "すうじ　12,345", "outside frame"},
    {"settings", "おかえり　ON", "outside frame"},
    {"settings", "FPS　60", "outside frame"},
    {"gallery_numbers_scientific", "すうじ　1.23e4", "outside frame"},
    {"gallery_numbers_scientific", "おかえり　ON", "outside frame"},
    {"gallery_numbers_scientific", "FPS　60", "outside frame"},
    {"gallery_numbers_units", "すうじ　1万2345", "outside frame"},
    {"gallery_numbers_units", "おかえり　ON", "outside frame"},
    {"gallery_numbers_units", "FPS　60", "outside frame"},
    {"gallery_purchase_question", "720000G : 3000円", "contrast"},
    {"gallery_settings", "すうじ　12,345", "outside frame"},
    {"gallery_settings", "おかえり　ON", "outside frame"},
    {"gallery_settings", "FPS　60", "outside frame"},
    {"game_battlefield", "+2", "contrast"},
};
// clang-format on
