/*
 * Packs the game's requests to the platform shell into NativeCall records and hands them to the
 * current backend. The wrappers build a record with javaCall, or through plain when the shell
 * method has the same name and no argument, and send it through call. The video reward question
 * goes to the backend directly, because it needs an answer. The backend is looked up anew for each
 * request, so a change through setBackend counts from the next one.
 */
#include "Platform/NativeInterface.h"

#include "Platform/DesktopNativeInterface.h"

#include <cstdio>
#include <utility>

namespace EngineExt {
namespace {

// Stands in whenever g_backend is null, so a request has a receiver even before setBackend is
// called.
DesktopNativeInterface g_desktop;
// Not owned: nothing here deletes it, so an installed backend must stay alive until another one,
// or null, takes its place.
NativeInterfaceBackend* g_backend = nullptr;

// The entry is the name the game uses, the method the name on the shell's side. The signature is a
// JNI descriptor and has to agree with args in number, order and type, since nothing here compares
// them: "(IZFFFF)V" stands for an int, a boolean and four floats, with no result.
NativeCall javaCall(const char* entry, const char* method, const char* signature,
                    std::vector<NativeArg> args = {})
{
    NativeCall made;
    made.entry = entry;
    made.method = method;
    made.signature = signature;
    made.args = std::move(args);
    return made;
}

// An entry whose shell method has its own name and takes no argument.
void plain(const char* method)
{
    NativeInterface::call(javaCall(method, method, "()V"));
}

} // namespace

std::string NativeCall::describe() const
{
    // The entry is named only when it differs from the method: leaderBoard(3) reads "leaderBoard
    // -> rankingLeaderBoard(3)", while vibrate reads just "vibrate()".
    std::string text = entry.empty() || entry == method ? std::string() : entry + " -> ";
    text += method + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        const NativeArg& arg = args[i];
        if (const int* number = std::get_if<int>(&arg)) {
            text += std::to_string(*number);
        } else if (const bool* flag = std::get_if<bool>(&arg)) {
            text += *flag ? "true" : "false";
        } else if (const float* real = std::get_if<float>(&arg)) {
            // "%g" keeps six significant digits, so 0.1f prints as 0.1 without the extra digits it
            // gains when widened to double.
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(*real));
            text += buffer;
        } else {
            // std::get throws when the argument holds another type, so a new kind of NativeArg
            // needs its own branch before this one.
            text += "\"" + std::get<std::string>(arg) + "\"";
        }
    }
    return text + ")";
}

void NativeInterface::setBackend(NativeInterfaceBackend* backend)
{
    g_backend = backend;
}

NativeInterfaceBackend* NativeInterface::getBackend()
{
    return g_backend ? g_backend : &g_desktop;
}

void NativeInterface::call(NativeCall call)
{
    getBackend()->call(call);
}

void NativeInterface::launchUrl(const std::string& url)
{
    call(javaCall("launchUrl", "launchUrl", "(Ljava/lang/String;)V", {url}));
}

void NativeInterface::launchTwitter(int kind, int value, const std::string& unit)
{
    call(javaCall("launchTwitter", "launchTwitter", "(IILjava/lang/String;)V", {kind, value, unit}));
}

void NativeInterface::showAd(bool)
{
    call(javaCall("showAd", "showAd", "()V"));
}

void NativeInterface::showGenuineAd(bool flag)
{
    // Sent as 1 or 0 because the signature declares an int (I), not a boolean (Z).
    call(javaCall("showGenuineAd", "showGenuineAd", "(I)V", {flag ? 1 : 0}));
}

void NativeInterface::genuineAdPreparation()
{
    plain("genuineAdPreparation");
}

void NativeInterface::showIconAd(int n, bool)
{
    call(javaCall("showIconAd", "showIconAd", "(I)V", {n}));
}

void NativeInterface::showAppliPromotion()
{
    plain("showAppliPromotion");
}

void NativeInterface::initAppliPromotionSplash()
{
    plain("initAppliPromotionSplash");
}

void NativeInterface::showAppliPromotionSplash()
{
    plain("showAppliPromotionSplash");
}

void NativeInterface::showOptionalAd(int n)
{
    call(javaCall("showOptionalAd", "showOptionalAd", "(I)V", {n}));
}

void NativeInterface::showAdSplash(int n)
{
    // Shares its shell method with showOptionalAd; only the entry tells the two apart, so
    // showAdSplash(2) is described as "showAdSplash -> showOptionalAd(2)".
    call(javaCall("showAdSplash", "showOptionalAd", "(I)V", {n}));
}

void NativeInterface::showOptionalAdWall()
{
    plain("showOptionalAdWall");
}

void NativeInterface::showOptionalAdRank()
{
    plain("showOptionalAdRank");
}

void NativeInterface::showAdSplashCoin(int n)
{
    call(javaCall("showAdSplashCoin", "showAdSplashCoin", "(I)V", {n}));
}

void NativeInterface::showAdSplashDead()
{
    plain("showAdSplashDead");
}

void NativeInterface::showExitAd()
{
    plain("showExitAd");
}

void NativeInterface::showBeadOptionalAd()
{
    plain("showBeadOptionalAd");
}

void NativeInterface::showBeadExitAd()
{
    plain("showBeadExitAd");
}

void NativeInterface::showAidOptionalAd()
{
    plain("showAidOptionalAd");
}

void NativeInterface::showAidExitAd()
{
    plain("showAidExitAd");
}

void NativeInterface::setAmoadButton(int id, bool show, float x, float y, float w, float h)
{
    // Here show stays a bool, matching the Z in the signature, and describe prints it as true or
    // false.
    call(javaCall("setAmoadButton", "setAmoadButton", "(IZFFFF)V", {id, show, x, y, w, h}));
}

void NativeInterface::showTapJoyWall()
{
    plain("showTapJoyWall");
}

void NativeInterface::vibrate()
{
    plain("vibrate");
}

void NativeInterface::showHouseAd(bool) {}

void NativeInterface::showReviewPopup() {}

void NativeInterface::leaderBoard(int board)
{
    call(javaCall("leaderBoard", "rankingLeaderBoard", "(I)V", {board}));
}

void NativeInterface::reportScoreAndroid(int score, int board)
{
    call(javaCall("reportScoreAndroid", "rankingReportScore", "(II)V", {score, board}));
}

bool NativeInterface::getIsVideoRewardEnabled()
{
    // Held for the whole method, so the question and both log lines around it reach the same
    // backend.
    NativeInterfaceBackend* backend = getBackend();
    backend->log("TapJoy:getIsVideoRewardEnabledJNI");
    // The "()Z" signature returns a boolean, so this goes through callBool; call has no result to
    // give back.
    bool enabled = backend->callBool(javaCall("getIsVideoRewardEnabled", "getMovieEnabled", "()Z"));
    char line[64];
    std::snprintf(line, sizeof line, "TapJoy:getMovieEnabled:%d", enabled ? 1 : 0);
    backend->log(line);
    return enabled;
}

void NativeInterface::showVideoReward()
{
    getBackend()->log("TapJoy:showVideoRewardJNI");
    call(javaCall("showVideoReward", "showFullScreenAd", "()V"));
}

void NativeInterface::getVideoReward()
{
    getBackend()->log("TapJoy:getVideoRewardJNI");
}

void NativeInterface::reportGameCountToFlurry(int n)
{
    call(javaCall("reportGameCountToFlurry", "reportGameCountToFlurry", "(I)V", {n}));
}

void NativeInterface::reportFlurryWithEvent(const std::string& event)
{
    call(javaCall("reportFlurryWithEvent", "reportFlurryWithEvent", "(Ljava/lang/String;)V", {event}));
}

} // namespace EngineExt
