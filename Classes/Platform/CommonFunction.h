// Small helpers shared by every screen: random numbers, timer texts and angles, sound that honours
// the player's preference, scale values and frame animations. Every random draw goes through
// engine::Random (arc4random and lrand48), so a seeded test sees fixed results.
#pragma once

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/base/Array.h"
#include "engine/base/Geometry.h"

#include <ctime>
#include <string>
#include <vector>

namespace engine {
class MenuItemSprite;
class Node;
} // namespace engine

class CommonFunction {
public:
    // Uniform on [a, b], both ends included: a + (arc4random() mod (b − a + 1)). Callers keep
    // a ≤ b; for a > b the answer is a.
    static int getRandInt(int a, int b);
    // True when an arc4random() value is even.
    static bool coinToss();
    // An index in [0, n) chosen with probability weights[i] ÷ (sum of the weights), walking the
    // weights in order against arc4random() mod the sum. A negative weight counts as 0. When no
    // weight is positive (or n ≤ 0) the answer is 0 and nothing is drawn.
    static int getRandomByWeight(const int* weights, int n);
    // Shuffles the array in place: for k from the count down to 2, exchanges the elements at
    // k − 1 and lrand48() mod k. Null or fewer than two elements: unchanged.
    static void randomizedArray(engine::Array* array);

    // "SS:HH": whole seconds and hundredths (truncated), each at least two digits;
    // 12.345 gives "12:34".
    static std::string getFormatTimerString(double seconds);

    // The direction from `from` to `to` in degrees, clockwise from straight up: 0 when `to` is
    // above `from`, 90 when it is to the right, −90 to the left, ±180 below.
    static float getAngle(const engine::Point& from, const engine::Point& to);

    // ---- Sound, honouring the player's "Sound" preference (PrivateUserDefault::getSound) ------
    // Defined in CommonFunctionSound.cpp.

    // Plays an effect when sound is on and answers its id; plays nothing and answers 0 when it is off.
    static unsigned myEffectPlayWithFile(const std::string& name, bool loop = false);
    // Starts the background music when sound is on (replacing the current track).
    static void myBackgroundMusicPlayWithFile(const std::string& name, bool loop = false);
    // Volumes from 0.0 to 1.0, set whatever the preference.
    static void myEffectSetVolume(float volume);
    static void myBackgroundMusicSetVolume(float volume);
    // Stops, whatever the preference. The music is stopped without releasing its data.
    static void stopEffect(unsigned id);
    static void stopAllMyEffects();
    static void stopBackPlayMusic();

    // ---- Scale values, the view and frame animations. Defined in CommonFunctionNodes.cpp. -------

    // The game is laid out for one design size only: these are all 1.
    static float getScaleRate() { return 1.0f; }
    static float getAdjustRate() { return 1.0f; }
    static float getScaleRateFill() { return 1.0f; }
    static float getAdjustRateFill() { return 1.0f; }
    static float getValueOnScale(float x) { return x * getAdjustRate(); }
    // (window width ÷ design width, window height ÷ design height); the design size is 320 × 480
    // when the window is taller than wide, else 480 × 320.
    static engine::Vec2 getBGScaleRate();
    // Points kept free at the bottom of the screen for the banner advert: 50, or 25 on the large
    // tablet (as the application object reports the platform).
    static float getAdHeight();
    // Whether the window is taller than wide.
    static bool isOrientationPortrait();

    // Shows the named sprite frame on the node through a one-frame animation (1/60 s), whose last
    // frame stays. Nothing happens for a null node, an empty name or a frame the cache lacks.
    static void setNodeFrameName(engine::Node* node, const std::string& frameName);
    // The same for the normal, selected and disabled images of a sprite menu item.
    static void setNodeFrameName(engine::MenuItemSprite* item, const std::string& frameName);

    // The frames `format` % i for i from `from` to `to` inclusive, counting down when to < from,
    // each shown for `delay` seconds; the last frame stays when it ends. Names the sprite-frame
    // cache lacks are left out (one log line each).
    static engine::RefPtr<engine::Animation> createCCAnimation(const char* format, int from, int to,
                                                               float delay);
    static engine::RefPtr<engine::Animate> createCCAnimate(const char* format, int from, int to, float delay);
    // The same from a list of frame names.
    static engine::RefPtr<engine::Animation> createCCAnimation(const std::vector<std::string>& names,
                                                               float delay);
    static engine::RefPtr<engine::Animate> createCCAnimate(const std::vector<std::string>& names,
                                                           float delay);

    // The game's release: 9 September 2013, 00:00:00 local time.
    static std::time_t getEntryReleaseDate();
};
