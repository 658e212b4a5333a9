#include "Platform/DesktopNativeInterface.h"

#include "InApp/ShellCallbacks.h"
#include "Platform/GameTypeHelper.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace EngineExt {
namespace {

StoreAnswer g_storeAnswer = StoreAnswer::Accept;
DesktopNativeInterface::StoreAsker g_storeAsker;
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

void DesktopNativeInterface::call(const NativeCall& call)
{
    // One line per call; a URL is only named (the desktop opens no browser), a reminder says
    // when it would fire.
    if (call.method == "showFelloLocalNotification") {
        logReminder(call);
        return;
    }
    engine::logInfo("NativeInterface: %s", call.describe().c_str());
    if (call.method == "buyItem") {
        std::string productId = textArgument(call, 0);
        later([productId] { deliverPurchase(productId); });
    } else if (call.method == "restore") {
        later([] { ShellCallbacks::didFinishRestoreOperation(); });
    }
}

bool DesktopNativeInterface::callBool(const NativeCall& call)
{
    engine::logInfo("NativeInterface: %s -> false", call.describe().c_str());
    return false;
}

void DesktopNativeInterface::log(const std::string& line)
{
    engine::logInfo("NativeInterface: %s", line.c_str());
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
    engine::logInfo("NativeInterface: %s: reminder \"%s\" would fire at %s (in %d s): %s",
                    call.describe().c_str(), textArgument(call, 2).c_str(), when.c_str(), delay,
                    textArgument(call, 0).c_str());
}

} // namespace EngineExt
