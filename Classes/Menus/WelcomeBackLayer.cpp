/*
 * Turns a catch-up report into the text of a box that one tap closes. The creation path does not
 * ask isDue, so a caller must do so first. The text is put together before the base class builds
 * the frame and labels.
 */
#include "Menus/WelcomeBackLayer.h"

#include "Platform/NumberFormatter.h"
#include "Storage/PrivateUserDefault.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const char* const kGreeting = "おかえりなさい！";
const char* const kRevivedText = "パーティは　ふっかつした！";

} // namespace

bool WelcomeBackLayer::isDue(const OfflineReport& report)
{
    return report.made && report.awayMs >= kLeastAwayMs && report.expGained > 0 &&
           PrivateUserDefault::getWelcomeBack();
}

std::string WelcomeBackLayer::durationText(double awayMs)
{
    // A negative time counts as zero and a part minute is dropped: 11,159,000 ms is 185.98
    // minutes, so 185, which reads as 3 hours 05.
    const long long minutes = static_cast<long long>(std::floor(std::max(awayMs, 0.0) / 60000.0));
    const long long hours = minutes / 60;
    const long long days = hours / 24;
    char text[64];
    if (days > 0) {
        // From one day up the minutes are left out: 3,125 minutes make 52 hours, shown as 2 days 4
        // hours.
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
    // The text is composed once here, so later changes to the report do not reach the box.
    return initNotice(centre, size, textFor(report), kFontSize);
}
