// The box the desktop shows when the player presses a button of a service only the phone has (the
// ranking board, the recommended apps, the offer wall): a message in the game's box with one
// button, over whatever screen is running. One at a time.
#pragma once

#include <string>

namespace PhoneOnlyNote {

// The note's text, as the game shows it.
constexpr const char* kText = "この　きのうは　スマートフォンで\n\nあそぶときだけ　つかえます。";
// The tag of the box on the running scene.
constexpr int kTag = 0x5051;

// Shows the note over the running scene (nothing when one is already up or no scene runs).
// `entry` names the pressed service in the log.
void show(const std::string& entry);

} // namespace PhoneOnlyNote
