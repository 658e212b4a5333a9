// The desktop's simulated store: a purchase reports back on the next frame through the same path
// as the phone's store, bought or cancelled by the store answer; reminders say when they would
// fire.
#include "InApp/AppStoreUtil_Android.h"
#include "Platform/DesktopNativeInterface.h"
#include "Platform/LocalNotification.h"
#include "Platform/NativeInterface.h"
#include "RecordingStoreDelegate.h"
#include "TestSupport.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"

#include <gtest/gtest.h>

namespace {

using EngineExt::DesktopNativeInterface;
using EngineExt::StoreAnswer;

// The log member is constructed before SetUp and destroyed after TearDown, so it spans the whole
// test. GoogleTest builds a new fixture object for each test, so a log is not shared between
// tests.
class DesktopStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::resetEngine();
        EngineExt::NativeInterface::setBackend(nullptr);
        AppStoreUtil_Android::sharedInstance()->setDelegate(nullptr);
    }
    // The answer, the asker and the delegate are reached through static calls and outlive the test
    // object, so each is put back here. The askers installed below capture locals of a test body
    // by reference, and those locals are gone once the body has returned.
    void TearDown() override
    {
        DesktopNativeInterface::setStoreAnswer(StoreAnswer::Accept);
        DesktopNativeInterface::setStoreAsker(nullptr);
        AppStoreUtil_Android::sharedInstance()->setDelegate(nullptr);
        engine::resetEngine();
    }
    // Buys `productId` and answers what the shop heard before and after the next frame.
    std::pair<std::size_t, std::vector<std::string>> buy(const std::string& productId)
    {
        quilltest::RecordingStoreDelegate shop;
        AppStoreUtil::sharedAppStoreUtil()->buyItem(productId, &shop);
        // Read before any frame runs, so this counts only what was reported from inside buyItem
        // itself.
        std::size_t before = shop.heard.size();
        // Two steps of a sixtieth are run, and the returned list holds what was reported during
        // either.
        engine::Director::getInstance()->mainLoop(1.0f / 60);
        engine::Director::getInstance()->mainLoop(1.0f / 60);
        // The shop is a local that dies on return, so the store must let go of its address first.
        AppStoreUtil_Android::sharedInstance()->setDelegate(nullptr);
        return {before, shop.heard};
    }
    quilltest::LogCapture log;
};

TEST_F(DesktopStoreTest, TheStoreAnswerIsReadFromItsName)
{
    EXPECT_EQ(EngineExt::parseStoreAnswer("accept"), StoreAnswer::Accept);
    EXPECT_EQ(EngineExt::parseStoreAnswer("cancel"), StoreAnswer::Cancel);
    EXPECT_EQ(EngineExt::parseStoreAnswer("ask"), StoreAnswer::Ask);
    // The match is case sensitive, and an unknown or empty name gives no value instead of falling
    // back to one of the answers.
    EXPECT_EQ(EngineExt::parseStoreAnswer("Accept"), std::nullopt);
    EXPECT_EQ(EngineExt::parseStoreAnswer(""), std::nullopt);
}

TEST_F(DesktopStoreTest, AnAcceptedPurchaseReportsTheItemAndThenTheEndOnTheNextFrame)
{
    auto [before, heard] = buy("quillstone77_item3");
    EXPECT_EQ(before, 0u) << "never inside the call that asked";
    // Comparing whole vectors fixes the order as well as the content: the item is handed over
    // before the end is announced.
    EXPECT_EQ(heard, (std::vector<std::string>{"buy:quillstone77_item3", "finish:quillstone77_item3"}));
    EXPECT_TRUE(log.contains("NativeInterface: buyItem(\"quillstone77_item3\")"));
    EXPECT_TRUE(log.contains("store: quillstone77_item3 bought"));
}

TEST_F(DesktopStoreTest, ACancelledPurchaseOnlyEnds)
{
    DesktopNativeInterface::setStoreAnswer(StoreAnswer::Cancel);
    // There is no separate cancel report. A shop learns of a cancelled purchase by hearing
    // "finish" without a "buy" before it.
    EXPECT_EQ(buy("quillstone77_item1").second, (std::vector<std::string>{"finish:quillstone77_item1"}));
    EXPECT_TRUE(log.contains("store: quillstone77_item1 cancelled"));
}

TEST_F(DesktopStoreTest, AskingLetsTheAskerDecideAndWithoutOneAccepts)
{
    DesktopNativeInterface::setStoreAnswer(StoreAnswer::Ask);
    // No asker is installed yet at this point, so this purchase takes the fallback and is
    // accepted.
    EXPECT_EQ(buy("quillstone77_item2").second,
              (std::vector<std::string>{"buy:quillstone77_item2", "finish:quillstone77_item2"}));
    EXPECT_TRUE(log.contains("nobody to ask"));
    std::vector<std::string> asked;
    for (bool answer : {false, true}) {
        // This asker replies before it returns, the shortest path an answer can take. The list is
        // captured by reference to collect both rounds, the answer by value.
        DesktopNativeInterface::setStoreAsker(
            [&asked, answer](const std::string& productId, std::function<void(bool)> reply) {
                asked.push_back(productId);
                reply(answer);
            });
        std::vector<std::string> heard = buy("quillstone77_item5").second;
        // A yes reports "buy" and "finish", two entries; a no reports only "finish", one entry.
        EXPECT_EQ(heard.size(), answer ? 2u : 1u);
    }
    // One entry for each round: the asker is consulted exactly once per purchase.
    EXPECT_EQ(asked, (std::vector<std::string>{"quillstone77_item5", "quillstone77_item5"}));
}

// The player may take many frames to answer; nothing is reported until then, and a question never
// answered reports nothing at all.
TEST_F(DesktopStoreTest, AnAnswerFramesLaterIsReportedThenAndNoAnswerChargesNothing)
{
    DesktopNativeInterface::setStoreAnswer(StoreAnswer::Ask);
    std::function<void(bool)> pending;
    // The reply is stored instead of called, which leaves the question open after the asker has
    // returned.
    DesktopNativeInterface::setStoreAsker(
        [&pending](const std::string&, std::function<void(bool)> reply) { pending = std::move(reply); });
    quilltest::RecordingStoreDelegate shop;
    AppStoreUtil::sharedAppStoreUtil()->buyItem("quillstone77_item2", &shop);
    // 120 steps of a sixtieth are two seconds of game time with the question open.
    for (int frame = 0; frame < 120; ++frame) {
        engine::Director::getInstance()->mainLoop(1.0f / 60);
    }
    // An assertion that stops the test, since calling an empty std::function throws.
    ASSERT_TRUE(pending);
    EXPECT_TRUE(shop.heard.empty());
    // The reports are checked with no frame in between, so the reply itself delivers them.
    pending(true);
    EXPECT_EQ(shop.heard, (std::vector<std::string>{"buy:quillstone77_item2", "finish:quillstone77_item2"}));

    shop.heard.clear();
    // Emptied so that the next assertion can only pass if the second purchase has put a question
    // of its own.
    pending = nullptr;
    AppStoreUtil::sharedAppStoreUtil()->buyItem("quillstone77_item3", &shop);
    engine::Director::getInstance()->mainLoop(1.0f / 60);
    ASSERT_TRUE(pending);
    // Drops the test's copy of the reply without calling it, which stands for a question that is
    // never answered.
    pending = nullptr;
    engine::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_TRUE(shop.heard.empty());
    EXPECT_FALSE(log.contains("quillstone77_item3 bought"));
    // TearDown would clear the delegate too, but only after this local shop has been destroyed.
    AppStoreUtil_Android::sharedInstance()->setDelegate(nullptr);
}

TEST_F(DesktopStoreTest, ARestoreEndsOnTheNextFrame)
{
    quilltest::RecordingStoreDelegate shop;
    AppStoreUtil::sharedAppStoreUtil()->restore(&shop);
    EXPECT_TRUE(shop.heard.empty());
    engine::Director::getInstance()->mainLoop(1.0f / 60);
    engine::Director::getInstance()->mainLoop(1.0f / 60);
    // A restore names no product, so the id after "finish:" is empty, and no "buy" comes before
    // it.
    EXPECT_EQ(shop.heard, (std::vector<std::string>{"finish:"}));
}

TEST_F(DesktopStoreTest, ARemindersLineSaysWhenItWouldFireAndAUrlIsNotOpened)
{
    engine::ManualClock clock;
    clock.setSeconds(1'700'000'000);
    engine::Clock::setSource(&clock);
    LocalNotification::showFelloLocalNotification("まおうが　くるぞ！", 90, "countdown_1");
    EngineExt::NativeInterface::launchUrl("https://www.example/page.html");
    // The manual clock is a local, so it must stop being the time source before the test returns.
    engine::Clock::setSource(nullptr);
    EXPECT_TRUE(log.contains("reminder \"countdown_1\" would fire at "));
    EXPECT_TRUE(log.contains("(in 90 s): まおうが　くるぞ！"));
    EXPECT_TRUE(log.contains("NativeInterface: launchUrl(\"https://www.example/page.html\")"));
    // Without a browser to open it (none in the tests) the page is named for the player.
    EXPECT_TRUE(log.contains("no browser opens pages here; the page is https://www.example/page.html"));
    // An exact count, so an additional log line from the reminder or the page call fails here even
    // when the expected texts are present.
    EXPECT_EQ(log.count(), 3u);
}

} // namespace
