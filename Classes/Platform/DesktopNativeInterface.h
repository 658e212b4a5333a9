// The platform shell on the desktop: there are no adverts, notifications or rankings, so each call
// is written to the engine's log as one debug line with its arguments (a reminder says when it
// would fire), and the questions get the answers of a shell without those services (no video
// reward). Pages (the maker's app list, a post to share) go to the URL opener, when the host gave
// one (the desktop's browser); the entries a player presses for a phone-only service (rankings,
// the advert walls, a video reward) go to the phone-only notice, which the game shows in a box.
// The store is simulated: a purchase reports back, one frame later through the same incoming path
// as the phone's store, as bought or as cancelled, by the store answer (--store accept|cancel|ask
// of the desktop program); asking waits for the player's answer as long as it takes.
#pragma once

#include "Platform/NativeInterfaceBackend.h"

#include <functional>
#include <optional>
#include <string>

namespace EngineExt {

// How the simulated store answers a purchase.
enum class StoreAnswer { Accept, Cancel, Ask };

// "accept", "cancel" or "ask"; nothing for another text.
std::optional<StoreAnswer> parseStoreAnswer(const std::string& text);

class DesktopNativeInterface : public NativeInterfaceBackend {
public:
    // Asks the player whether to buy `productId` and tells `answer` (true: bought), at once or
    // frames later; the game runs on meanwhile. An answer that never comes charges nothing.
    using StoreAsker =
        std::function<void(const std::string& productId, std::function<void(bool bought)> answer)>;

    void call(const NativeCall& call) override;
    bool callBool(const NativeCall& call) override;
    void log(const std::string& line) override;

    // Accept at first. With Ask, the asker decides; without one, Ask accepts (logged).
    static void setStoreAnswer(StoreAnswer answer);
    static StoreAnswer getStoreAnswer();
    static void setStoreAsker(StoreAsker asker);

    // Opens a page (an http or https URL) outside the game; answers whether it could. None at
    // first: the page is only named in the log.
    using UrlOpener = std::function<bool(const std::string& url)>;
    static void setUrlOpener(UrlOpener opener);
    // Tells the player that what they pressed (the game's entry, "leaderBoard") exists only on
    // the phone. None at first.
    using PhoneOnlyNotice = std::function<void(const std::string& entry)>;
    static void setPhoneOnlyNotice(PhoneOnlyNotice notice);
    // Whether the game's entry is a phone-only service a player asks for by pressing a button.
    static bool isPhoneOnlyEntry(const std::string& entry);
    // The page the desktop opens for a post to share: the maker's share page with the post's
    // kind, number and unit, each percent-encoded.
    static std::string sharePage(int kind, int value, const std::string& unit);

private:
    // Asks (or answers by the store answer) for a purchase.
    static void deliverPurchase(const std::string& productId);
    // The store's result for a purchase, as the phone's store sends it.
    static void reportPurchase(const std::string& productId, bool bought);
    // The line of a reminder: when it would fire and what it would say.
    static void logReminder(const NativeCall& call);
    static void openPage(const std::string& url);
};

} // namespace EngineExt
