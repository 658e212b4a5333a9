#include "Platform/DesktopNativeInterface.h"

#include "InApp/ShellCallbacks.h"
#include "Platform/GameTypeHelper.h"
#include "Platform/ShellConfig.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace EngineExt {
namespace {

StoreAnswer g_storeAnswer = StoreAnswer::Accept;
DesktopNativeInterface::StoreAsker g_storeAsker;
DesktopNativeInterface::UrlOpener g_urlOpener;
DesktopNativeInterface::PhoneOnlyNotice g_phoneOnlyNotice;

// The services behind a button of the game that only a phone's shell has: the ranking board, the
// recommended apps' wall, the offer wall and the video reward.
const char* const kPhoneOnlyEntries[] = {"leaderBoard", "showAppliPromotion", "showTapJoyWall",
                                         "showOptionalAdWall", "showVideoReward"};

std::string percentEncoded(const std::string& text)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

int intArgument(const NativeCall& call, std::size_t index)
{
    if (index < call.args.size()) {
        if (const int* value = std::get_if<int>(&call.args[index])) {
            return *value;
        }
    }
    return 0;
}
// Each store result is a timer of its own (a key per request), on this file's own target.
const int g_storeTarget = 0;
unsigned g_storeRequests = 0;

std::string textArgument(const NativeCall& call, std::size_t index)
{
    if (index < call.args.size()) {
        if (const std::string* text = std::get_if<std::string>(&call.args[index])) {
            return *text;
        }
    }
    return std::string();
}

// Runs `result` at the start of the next frame, as the shell's callbacks arrive: never inside
// the call that asked.
void later(std::function<void()> result)
{
    std::string key = "desktop-store-" + std::to_string(++g_storeRequests);
    engine::Director::getInstance()->getScheduler()->schedule(
        &g_storeTarget, key, [result = std::move(result)](float) { result(); }, 0, 0, 0, false);
}

} // namespace

std::optional<StoreAnswer> parseStoreAnswer(const std::string& text)
{
    if (text == "accept") {
        return StoreAnswer::Accept;
    }
    if (text == "cancel") {
        return StoreAnswer::Cancel;
    }
    if (text == "ask") {
        return StoreAnswer::Ask;
    }
    return std::nullopt;
}

void DesktopNativeInterface::setStoreAnswer(StoreAnswer answer)
{
    g_storeAnswer = answer;
}

StoreAnswer DesktopNativeInterface::getStoreAnswer()
{
    return g_storeAnswer;
}

void DesktopNativeInterface::setStoreAsker(StoreAsker asker)
{
    g_storeAsker = std::move(asker);
}

void DesktopNativeInterface::setUrlOpener(UrlOpener opener)
{
    g_urlOpener = std::move(opener);
}

void DesktopNativeInterface::setPhoneOnlyNotice(PhoneOnlyNotice notice)
{
    g_phoneOnlyNotice = std::move(notice);
}

bool DesktopNativeInterface::isPhoneOnlyEntry(const std::string& entry)
{
    for (const char* known : kPhoneOnlyEntries) {
        if (entry == known) {
            return true;
        }
    }
    return false;
}

std::string DesktopNativeInterface::sharePage(int kind, int value, const std::string& unit)
{
    return ShellConfig::webPage("/share?kind=" + std::to_string(kind) + "&value=" + std::to_string(value) +
                                "&unit=" + percentEncoded(unit));
}

void DesktopNativeInterface::openPage(const std::string& url)
{
    if (g_urlOpener && g_urlOpener(url)) {
        return;
    }
    engine::logInfo("desktop: no browser opens pages here; the page is %s", url.c_str());
}

void DesktopNativeInterface::call(const NativeCall& call)
{
    // One debug line per call (--verbose shows them); a reminder says when it would fire.
    if (call.method == "showFelloLocalNotification") {
        logReminder(call);
        return;
    }
    engine::logDebug("NativeInterface: %s", call.describe().c_str());
    if (call.entry == "launchUrl") {
        openPage(textArgument(call, 0));
    } else if (call.entry == "launchTwitter") {
        // The phone's shell prepares the post; the desktop opens the maker's page for it. Nothing
        // is reported back: whether the post went out cannot be known here.
        openPage(sharePage(intArgument(call, 0), intArgument(call, 1), textArgument(call, 2)));
    } else if (isPhoneOnlyEntry(call.entry) && g_phoneOnlyNotice) {
        g_phoneOnlyNotice(call.entry);
    }
    if (call.method == "buyItem") {
        std::string productId = textArgument(call, 0);
        later([productId] { deliverPurchase(productId); });
    } else if (call.method == "restore") {
        later([] { ShellCallbacks::didFinishRestoreOperation(); });
    }
}

bool DesktopNativeInterface::callBool(const NativeCall& call)
{
    engine::logDebug("NativeInterface: %s -> false", call.describe().c_str());
    return false;
}

void DesktopNativeInterface::log(const std::string& line)
{
    engine::logDebug("NativeInterface: %s", line.c_str());
}

void DesktopNativeInterface::deliverPurchase(const std::string& productId)
{
    if (g_storeAnswer == StoreAnswer::Ask && g_storeAsker) {
        g_storeAsker(productId, [productId](bool bought) { reportPurchase(productId, bought); });
        return;
    }
    if (g_storeAnswer == StoreAnswer::Ask) {
        engine::logInfo("NativeInterface: store: nobody to ask, %s is bought", productId.c_str());
    }
    reportPurchase(productId, g_storeAnswer != StoreAnswer::Cancel);
}

void DesktopNativeInterface::reportPurchase(const std::string& productId, bool bought)
{
    engine::logInfo("NativeInterface: store: %s %s", productId.c_str(), bought ? "bought" : "cancelled");
    // The phone's store reports a purchase first and the end of the operation after it; a
    // cancelled one only ends.
    if (bought) {
        ShellCallbacks::didBuyItem(productId);
    }
    ShellCallbacks::didFinishBuyItemOperation(productId);
}

void DesktopNativeInterface::logReminder(const NativeCall& call)
{
    int delay = 0;
    if (call.args.size() > 1) {
        if (const int* seconds = std::get_if<int>(&call.args[1])) {
            delay = *seconds;
        }
    }
    // In UTC, worked out in 64 bits: a local time would go through time_t, which ends in 2038 on
    // a 32-bit processor.
    const std::string when = GameTypeHelper::utcDateTimeText(engine::Clock::timeSeconds() + delay);
    engine::logDebug("NativeInterface: %s: reminder \"%s\" would fire at %s (in %d s): %s",
                     call.describe().c_str(), textArgument(call, 2).c_str(), when.c_str(), delay,
                     textArgument(call, 0).c_str());
}

} // namespace EngineExt
