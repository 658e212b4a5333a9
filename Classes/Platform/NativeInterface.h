// The facade for calls from the game into the app's platform shell: adverts, the maker's app
// list, sharing, rankings and analytics. Each entry turns into one call of the shell's static
// method of the same purpose (see the table in NativeInterface.cpp) through a replaceable
// backend: the phone's JNI bridge, the desktop one (one log line per call) or a recorder in tests.
// Nothing reports failure: a call the shell cannot take is logged and skipped, and the game goes
// on. Main thread only.
#pragma once

#include "Platform/NativeInterfaceBackend.h"

#include <string>

namespace EngineExt {

class NativeInterface {
public:
    // The maker's app list and other pages in the browser.
    static void launchUrl(const std::string& url);
    // A prepared post to the sharing service: two numbers and a unit, passed through.
    static void launchTwitter(int kind, int value, const std::string& unit);

    // Banner and interstitial adverts. The flags of showAd and showIconAd do not reach the shell.
    static void showAd(bool flag);
    static void showGenuineAd(bool flag);
    static void genuineAdPreparation();
    // 1 shows the icon adverts, 0 hides them.
    static void showIconAd(int n, bool flag);
    static void showAppliPromotion();
    static void initAppliPromotionSplash();
    static void showAppliPromotionSplash();
    static void showOptionalAd(int n);
    // The interstitial after a list closes (the game passes 180); the shell's showOptionalAd.
    static void showAdSplash(int n);
    static void showOptionalAdWall();
    static void showOptionalAdRank();
    // `n` counts the openings of the gold and summoning tabs; the shell decides when to show.
    static void showAdSplashCoin(int n);
    // The full-screen advert after the party was wiped out in the trial cave.
    static void showAdSplashDead();
    static void showExitAd();
    static void showBeadOptionalAd();
    static void showBeadExitAd();
    static void showAidOptionalAd();
    static void showAidExitAd();
    // The native advert button: `show` it in the rectangle (x, y, w, h) given in fractions of the
    // screen, or hide it.
    static void setAmoadButton(int id, bool show, float x, float y, float w, float h);
    static void showTapJoyWall();
    // A short buzz of the phone; the shell decides how long.
    static void vibrate();
    // No house adverts and no review prompt on this platform: these do nothing.
    static void showHouseAd(bool flag);
    static void showReviewPopup();

    // Rankings: the board to open and a score to report (board 1 unless told).
    static void leaderBoard(int board = 1);
    static void reportScoreAndroid(int score, int board = 1);

    // Video rewards: whether the shell has one to show (false when it cannot say), showing it,
    // and collecting the reward (only a log line here; the reward arrives from the shell).
    static bool getIsVideoRewardEnabled();
    static void showVideoReward();
    static void getVideoReward();

    // Analytics.
    static void reportGameCountToFlurry(int n);
    static void reportFlurryWithEvent(const std::string& event);

    // Whether the purchase shop shows its full list of packs: always.
    static bool getIsNeedToDisplay() { return true; }

    // Hands a call to the backend (the reminders use it too).
    static void call(NativeCall call);

    // Installs a backend (not owned); null restores the platform's own. The phone's library
    // installs its JNI bridge when it is loaded; on the desktop the platform's own is the
    // desktop backend.
    static void setBackend(NativeInterfaceBackend* backend);
    static NativeInterfaceBackend* getBackend();
};

} // namespace EngineExt
