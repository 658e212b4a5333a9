// The summary shown when the player comes back to the main screen after a while away: how long
// the app was away, the EXP the party earned meanwhile (as the game logic's catch-up credited it)
// and whether the party revived meanwhile. It blocks the screen like the other boxes; one tap
// anywhere closes it. A preference turns it off.
#pragma once

#include "Logic/GameLogicManager.h"
#include "Menus/DialogBoxLayer.h"

#include <string>

class WelcomeBackLayer : public DialogBoxLayer {
public:
    // Shorter absences pass without a word: the summary is for a real return.
    static constexpr double kLeastAwayMs = 10 * 60 * 1000.0;
    static constexpr float kFontSize = 13;
    static constexpr float kHintFontSize = 9;
    static constexpr const char* kHintText = "タップで　とじる";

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

    // A tap anywhere, once the finger is lifted, closes the box.
    void onTouchEnded(engine::Touch* touch) override;

    engine::LabelTTF* getHintLabel() const { return m_hint; }

private:
    engine::LabelTTF* m_hint = nullptr;
};
