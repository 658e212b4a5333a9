// Small helpers shared by every screen: random numbers, timer texts and angles. Every random draw
// goes through engine::Random (arc4random and lrand48), so a seeded test sees fixed results.
#pragma once

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"

#include <string>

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
};
