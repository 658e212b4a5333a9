// The summary shown when the player comes back to the main screen after a while away: how long
// the app was away, the EXP the party earned meanwhile (as the game logic's catch-up credited it)
// and whether the party revived meanwhile. It blocks the screen like the other boxes; one tap
// anywhere closes it (TapNoticeLayer). A preference turns it off.
#pragma once

#include "Logic/GameLogicManager.h"
#include "Menus/TapNoticeLayer.h"

#include <string>

class WelcomeBackLayer : public TapNoticeLayer {
public:
    // Shorter absences pass without a word: the summary is for a real return.
    static constexpr double kLeastAwayMs = 10 * 60 * 1000.0;
    static constexpr float kFontSize = 9.5f;

    // Whether a catch-up deserves the summary: one ran, at least ten minutes away, some EXP
    // gained, and the preference on. The caller knows whether the main screen is showing.
    static bool isDue(const OfflineReport& report);
    // The box's text: "おかえりなさい！", the time away, the EXP and the revival.
    static std::string textFor(const OfflineReport& report);
    // "3じかん05ふん", "2にち4じかん", "12ふん": the time away to the minute below.
    static std::string durationText(double awayMs);

    // A box centred at `centre`, fitted in `size` with the frame's aspect ratio.
    static engine::RefPtr<WelcomeBackLayer> create(engine::Vec2 centre, const engine::Size& size,
                                                   const OfflineReport& report);

    using DialogBoxLayer::init;
    virtual bool init(engine::Vec2 centre, const engine::Size& size, const OfflineReport& report);
};
