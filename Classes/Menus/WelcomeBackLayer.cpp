/*
 * Decides whether a report of time away deserves a greeting, words it and shows it in a box that
 * any touch closes. isDue is a separate check that create and init do not make, so a caller that
 * wants the conditions kept asks it first. textFor composes the message with durationText, and
 * init lays it out above a hint line.
 */
#include "Menus/WelcomeBackLayer.h"

#include "Platform/CommonFunction.h"
#include "Platform/NumberFormatter.h"
#include "Storage/PrivateUserDefault.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const char* const kFontName = "ttf_fonts/MisakiGothic_Outline.ttf";
const char* const kButtonSound = "SE_Button.mp3";
const char* const kGreeting = "おかえりなさい！";
const char* const kRevivedText = "パーティは　ふっかつした！";
// The hint under the text, a soft yellow like the game's notes.
const engine::Color3B kHintColour(255, 230, 140);

} // namespace

bool WelcomeBackLayer::isDue(const OfflineReport& report)
{
    // The least time away counts as enough, but a gain of 0 does not. The player's setting is read
    // last, only when the report itself qualifies.
    return report.made && report.awayMs >= kLeastAwayMs && report.expGained > 0 &&
           PrivateUserDefault::getWelcomeBack();
}

std::string WelcomeBackLayer::durationText(double awayMs)
{
    // Whole minutes, rounded down; a negative time counts as 0.
    const long long minutes = static_cast<long long>(std::floor(std::max(awayMs, 0.0) / 60000.0));
    const long long hours = minutes / 60;
    const long long days = hours / 24;
    char text[64];
    if (days > 0) {
        // Only the two largest units are shown, so minutes are dropped from a day on: 93,600,000
        // ms is 1560 minutes or 26 hours, printed as 1 day and 2 hours. Below that, 65 minutes
        // prints as 1 hour and 05 minutes.
        std::snprintf(text, sizeof text, "%lldにち%lldじかん", days, hours % 24);
    } else if (hours > 0) {
        std::snprintf(text, sizeof text, "%lldじかん%02lldふん", hours, minutes % 60);
    } else {
        std::snprintf(text, sizeof text, "%lldふん", minutes);
    }
    return text;
}

std::string WelcomeBackLayer::textFor(const OfflineReport& report)
{
    std::string text = kGreeting;
    text += "\n\nるすのあいだ　";
    text += durationText(report.awayMs);
    text += "\n";
    text += NumberFormatter::format(report.expGained, ',');
    text += " EXP　を　てにいれた！";
    // The revival line comes last and only when the report says so, so the text is one line longer
    // then.
    if (report.revived) {
        text += "\n";
        text += kRevivedText;
    }
    return text;
}

engine::RefPtr<WelcomeBackLayer> WelcomeBackLayer::create(engine::Vec2 centre, const engine::Size& size,
                                                          const OfflineReport& report)
{
    engine::RefPtr<WelcomeBackLayer> box = engine::makeRef<WelcomeBackLayer>();
    if (!box->init(centre, size, report)) {
        return nullptr;
    }
    return box;
}

bool WelcomeBackLayer::init(engine::Vec2 centre, const engine::Size& size, const OfflineReport& report)
{
    if (!initBox(centre, size)) {
        return false;
    }
    const float width = frameWidth();
    const float height = frameHeight();
    // No buttons: the text takes the frame above the hint line.
    const float hintRoom = margin() + kHintFontSize * 1.5f;
    // With a frame height of 236, a margin of 10 and 12 points of hint room, the text box is 204
    // high and its centre lies at 124, leaving it above the hint.
    const engine::Size box(width * 320 / 401, height - 2 * margin() - hintRoom);
    addText(textFor(report), kFontSize, box, engine::Vec2(width / 2, height - margin() - box.height / 2));

    engine::RefPtr<engine::LabelTTF> hint = engine::LabelTTF::create(kHintText, kFontName, kHintFontSize);
    // The hint is optional: without it the box still opens and closes on a touch.
    if (hint) {
        hint->setColor(kHintColour);
        hint->setPosition(engine::Vec2(width / 2, margin() + kHintFontSize / 2));
        getFrame()->addChild(hint);
        m_hint = hint.get();
    }
    return true;
}

// The touch's position is ignored, so a finger lifted anywhere closes the box.
void WelcomeBackLayer::onTouchEnded(engine::Touch* touch)
{
    (void)touch;
    CommonFunction::myEffectPlayWithFile(kButtonSound);
    // Taken out while the dispatcher still holds the finger: kept alive to the end of the call.
    engine::RefPtr<WelcomeBackLayer> keep(this);
    remove();
}
