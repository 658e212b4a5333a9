// The bridge to the phone's shell against a real JVM with its strict JNI checks (-Xcheck:jni).
// The library is loaded the way the phone loads it, through System.loadLibrary from the shell's
// main class, so its JNI_OnLoad keeps the VM, installs the JNI backend and registers the native
// methods. The test reaches the game only through that library (no second copy is linked in).
// Everything the JVM prints goes through a hook, and no test may leave a JNI warning there or an
// exception pending. The bridge's own lines go to the Android log (Debian's port of liblog here),
// which the test reads through a logger of its own.
#include "InApp/AppStoreUtil_Android.h"
#include "InApp/AppStoreUtil_Jni.h"
#include "InApp/IAPLayer.h"
#include "Jvm.h"
#include "Logic/GameLogicManager.h"
#include "Menus/TableViewLayer.h"
#include "Platform/LocalNotification.h"
#include "Platform/NativeInterface.h"
#include "Platform/NativeInterface_Jni.h"
#include "RecordingStoreDelegate.h"
#include "Storage/PrivateUserDefault.h"
#include "engine/base/Log.h"
#include "engine/draw/DrawingSetup.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/platform/jni/JniHelper.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineReset.h"
#include "engine/scene/SpriteFrameCache.h"

#include <android/log.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <jni.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Checks the JNI bridge in both directions inside one JVM: calls from the game must arrive in the
// shell's Java methods, and static Java methods, called through JavaClass, must change the game or
// the store. SetUp fetches the JVM and the backend, collects log lines and starts a new game in a
// folder of its own; TearDown undoes this and inspects what the JVM printed. The Java side records
// its calls until takeCalls empties the record, so leftovers must be taken before a step is
// judged. The JVM, the backend and the store outlast a test, so changes to them must be put back.
const std::string kPackage = QUILL_JAVA_PACKAGE_PATH;

using jnitest::AndroidLogLine;
using jnitest::jvm;
using jnitest::takeAndroidLog;
using jnitest::takeJvmOutput;

// A class of the shell and its static methods, called as the Java side calls them.
class JavaClass {
public:
    // A class that is not found leaves an exception pending, and most JNI calls are not allowed in
    // that state, so it is cleared at once. The failure is recorded without stopping the test; the
    // object then holds a null class and its look-ups answer null.
    JavaClass(JNIEnv* env, const std::string& name) : m_env(env), m_class(env->FindClass(name.c_str()))
    {
        if (!m_class) {
            env->ExceptionClear();
            ADD_FAILURE() << "class " << name << " not found";
        }
    }
    ~JavaClass()
    {
        if (m_class) {
            m_env->DeleteLocalRef(m_class);
        }
    }
    // A copy would hold the same local reference, and both destructors would release it.
    JavaClass(const JavaClass&) = delete;
    JavaClass& operator=(const JavaClass&) = delete;

    // Answers null, with a failure recorded, when the method or the class itself is missing. The
    // callers test for null before they call into Java.
    jmethodID method(const char* name, const char* signature) const
    {
        jmethodID found = m_class ? m_env->GetStaticMethodID(m_class, name, signature) : nullptr;
        if (!found) {
            m_env->ExceptionClear();
            ADD_FAILURE() << "method " << name << signature << " not found";
        }
        return found;
    }
    // The arguments pass through a C variadic call, which the compiler cannot check against the
    // signature. Callers therefore give them the exact JNI type, such as a jboolean for Z or a
    // typed null jstring.
    template <typename... Args> void callVoid(const char* name, const char* signature, Args... args) const
    {
        if (jmethodID found = method(name, signature)) {
            m_env->CallStaticVoidMethod(m_class, found, args...);
            checkNoException(name);
        }
    }
    // Gives 0 when the method is missing; method has recorded the failure by then.
    jint callInt(const char* name) const
    {
        jmethodID found = method(name, "()I");
        jint value = found ? m_env->CallStaticIntMethod(m_class, found) : 0;
        checkNoException(name);
        return value;
    }
    std::string callString(const char* name) const
    {
        jmethodID found = method(name, "()Ljava/lang/String;");
        auto text = found ? static_cast<jstring>(m_env->CallStaticObjectMethod(m_class, found)) : nullptr;
        // Must come before the conversion to text, which makes JNI calls of its own and so needs a
        // state with no exception pending.
        checkNoException(name);
        // The text is copied out before the reference to the Java string is released.
        std::string copy = engine::jni::JniHelper::toString(m_env, text);
        if (text) {
            m_env->DeleteLocalRef(text);
        }
        return copy;
    }

private:
    // Turns a Java exception into a test failure and clears it, so the next JNI call starts from a
    // clean state.
    void checkNoException(const char* name) const
    {
        if (m_env->ExceptionCheck()) {
            m_env->ExceptionDescribe();
            m_env->ExceptionClear();
            ADD_FAILURE() << name << " threw";
        }
    }

    JNIEnv* m_env;
    jclass m_class;
};

using quilltest::RecordingStoreDelegate;

class JvmBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env = jvm();
        ASSERT_NE(env, nullptr) << "no JVM: " << takeJvmOutput();
        engine::setLogSink([this](engine::LogLevel, const std::string& line) { logLines.push_back(line); });
        bridge = dynamic_cast<EngineExt::JniNativeInterface*>(EngineExt::NativeInterface::getBackend());
        ASSERT_NE(bridge, nullptr) << "JNI_OnLoad did not install the JNI backend";
        mainClass = bridge->getMainClass();
        shell = std::make_unique<JavaClass>(env, kPackage + "/Quillstone77");
        takeCalls();
        takeAndroidLog();

        // The game as the library runs it, with its saves and preferences in a folder of the test.
        writable = std::filesystem::temp_directory_path() /
                   ("quill-jvm-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(writable);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(QUILL_ASSETS_DIR);
        files->setSearchPaths({"iphonehd", "animation_data"});
        files->setWritablePath(writable.string());
        engine::UserDefault::reset();
        GameLogicManager::resetForTesting();
        GameLogicManager::sharedManager()->startGameLogic();
        GameLogicManager::sharedManager()->startNewGame();
        AppStoreUtil_Android::sharedInstance()->setDelegate(nullptr);
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even when an assertion has stopped SetUp, and without a JVM
        // there is nothing to undo.
        if (!env) {
            return;
        }
        TableViewLayer::reset();
        GameLogicManager::resetForTesting();
        // The engine alone: the game's own reset would also put back the desktop's platform
        // backend, and the JNI backend is installed once, when the library loads.
        engine::resetEngine();
        AppStoreUtil_Android::sharedInstance()->setDelegate(nullptr);
        // Done here and not just in the tests, so the class is restored even when an assertion
        // ends a test early.
        bridge->setMainClass(mainClass);
        shell.reset();
        engine::setLogSink(nullptr);
        // Nothing the library did may leave an exception pending or make the checks speak.
        EXPECT_FALSE(env->ExceptionCheck());
        env->ExceptionClear();
        // Taking empties the buffer, so one copy serves both searches and the next test starts
        // with no output from this one.
        std::string output = takeJvmOutput();
        EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
        EXPECT_EQ(output.find("FATAL"), std::string::npos) << output;
        // With an error code remove_all does not throw, and a folder that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(writable, ignored);
    }

    // The calls the shell's class recorded since the last take, one per line.
    std::string takeCalls() { return shell->callString("takeCalls"); }

    // A line of the engine's own log.
    bool logged(const std::string& fragment) const
    {
        for (const std::string& line : logLines) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // A line of the bridge in the Android log (its tag, debug priority) since the last look; the
    // lines looked at are kept for the next look.
    bool bridgeLogged(const std::string& fragment)
    {
        for (AndroidLogLine& line : takeAndroidLog()) {
            bridgeLines.push_back(std::move(line));
        }
        for (const AndroidLogLine& line : bridgeLines) {
            if (line.tag == EngineExt::JniNativeInterface::kLogTag && line.priority == ANDROID_LOG_DEBUG &&
                line.text.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    void clearLogs()
    {
        logLines.clear();
        takeAndroidLog();
        bridgeLines.clear();
    }

    // Frames of 1/60 s: gold from the shell is granted one frame later.
    static void step(int frames = 3)
    {
        // The default of three frames leaves two to spare beyond the one the grant needs.
        for (int i = 0; i < frames; ++i) {
            engine::Director::getInstance()->mainLoop(1.0f / 60);
        }
    }

    // Goes through the manager on every read, because a reset may replace the objects behind it.
    static std::int64_t gold() { return GameLogicManager::sharedManager()->getUserData()->getCoin(); }

    // Loads what the purchase shop draws, with the frame of the phone the harness uses.
    static void prepareScreens()
    {
        // Comes before the atlases, whose pictures have to be decoded.
        engine::Drawing::installImageLoader();
        engine::Director* director = engine::Director::getInstance();
        // 640 × 960 pixels at a scale of 2 show the 320 × 480 design points set below.
        director->setFrameSize(engine::Size(640, 960));
        director->setContentScaleFactor(2.0f);
        director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::FixedWidth);
        for (const char* atlas : {"main_gameimage_ui.plist", "main_gameimage_item.plist"}) {
            // A fatal failure leaves this function alone; the test that called it carries on.
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas)) << atlas;
        }
    }

    JNIEnv* env = nullptr;
    EngineExt::JniNativeInterface* bridge = nullptr;
    std::string mainClass;
    std::unique_ptr<JavaClass> shell;
    std::vector<std::string> logLines;
    std::vector<AndroidLogLine> bridgeLines;
    std::filesystem::path writable;
};

TEST_F(JvmBridgeTest, TheLibraryWasLoadedByTheShellAndRegisteredEveryClass)
{
    EXPECT_EQ(mainClass, kPackage + "/Quillstone77");
    EXPECT_NE(engine::jni::JniHelper::getJavaVM(), nullptr);
    // The checks are on and their warnings reach the test: a JNI call with an exception pending.
    EXPECT_EQ(env->FindClass("no/such/Class"), nullptr);
    // The failed look-up above left its exception pending, and calling JNI again in that state is
    // what the checks complain about.
    env->FindClass("no/such/OtherClass");
    env->ExceptionClear();
    // Taking the output here also removes the warning provoked on purpose; left in the buffer, it
    // would fail TearDown.
    EXPECT_NE(takeJvmOutput().find("WARNING"), std::string::npos);
}

// One row of the table below: what labels a failure, call makes the game's call, and recorded is
// the line expected from Java without its line break. An empty recorded means that Java must not
// be called.
struct OutgoingCase {
    const char* what;
    std::function<void()> call;
    const char* recorded;
};

TEST_F(JvmBridgeTest, EveryOutgoingCallReachesItsJavaMethodWithItsArguments)
{
    using NI = EngineExt::NativeInterface;
    AppStoreUtil_Android* store = AppStoreUtil_Android::sharedInstance();
    const OutgoingCase cases[] = {
        {"launchUrl", [] { NI::launchUrl("https://www.example/appinfo/appinfo_A_ending.html"); },
         "launchUrl(\"https://www.example/appinfo/appinfo_A_ending.html\")"},
        {"launchTwitter", [] { NI::launchTwitter(2, 2147483647, "EXP"); },
         "launchTwitter(2, 2147483647, \"EXP\")"},
        {"showAd", [] { NI::showAd(true); }, "showAd()"},
        {"showGenuineAd", [] { NI::showGenuineAd(true); }, "showGenuineAd(1)"},
        {"genuineAdPreparation", [] { NI::genuineAdPreparation(); }, "genuineAdPreparation()"},
        {"showIconAd", [] { NI::showIconAd(0, true); }, "showIconAd(0)"},
        {"showAppliPromotion", [] { NI::showAppliPromotion(); }, "showAppliPromotion()"},
        {"initAppliPromotionSplash", [] { NI::initAppliPromotionSplash(); }, "initAppliPromotionSplash()"},
        {"showAppliPromotionSplash", [] { NI::showAppliPromotionSplash(); }, "showAppliPromotionSplash()"},
        {"showOptionalAd", [] { NI::showOptionalAd(7); }, "showOptionalAd(7)"},
        {"showAdSplash", [] { NI::showAdSplash(180); }, "showOptionalAd(180)"},
        {"showOptionalAdWall", [] { NI::showOptionalAdWall(); }, "showOptionalAdWall()"},
        {"showOptionalAdRank", [] { NI::showOptionalAdRank(); }, "showOptionalAdRank()"},
        {"showAdSplashCoin", [] { NI::showAdSplashCoin(4); }, "showAdSplashCoin(4)"},
        {"showAdSplashDead", [] { NI::showAdSplashDead(); }, "showAdSplashDead()"},
        {"showExitAd", [] { NI::showExitAd(); }, "showExitAd()"},
        {"vibrate", [] { NI::vibrate(); }, "vibrate()"},
        {"showBeadOptionalAd", [] { NI::showBeadOptionalAd(); }, "showBeadOptionalAd()"},
        {"showBeadExitAd", [] { NI::showBeadExitAd(); }, "showBeadExitAd()"},
        {"showAidOptionalAd", [] { NI::showAidOptionalAd(); }, "showAidOptionalAd()"},
        {"showAidExitAd", [] { NI::showAidExitAd(); }, "showAidExitAd()"},
        {"leaderBoard()", [] { NI::leaderBoard(); }, "rankingLeaderBoard(1)"},
        {"leaderBoard(3)", [] { NI::leaderBoard(3); }, "rankingLeaderBoard(3)"},
        {"reportScoreAndroid(s)", [] { NI::reportScoreAndroid(4321); }, "rankingReportScore(4321, 1)"},
        {"reportScoreAndroid(s, b)", [] { NI::reportScoreAndroid(5, 2); }, "rankingReportScore(5, 2)"},
        {"showVideoReward", [] { NI::showVideoReward(); }, "showFullScreenAd()"},
        {"reportGameCountToFlurry", [] { NI::reportGameCountToFlurry(9); }, "reportGameCountToFlurry(9)"},
        {"reportFlurryWithEvent", [] { NI::reportFlurryWithEvent("InAppTotal:20000/Count:1"); },
         "reportFlurryWithEvent(\"InAppTotal:20000/Count:1\")"},
        {"setAmoadButton", [] { NI::setAmoadButton(3, true, 0.25f, 0.5f, 0.125f, 0.75f); },
         "setAmoadButton(3, true, 0.25, 0.5, 0.125, 0.75)"},
        {"showTapJoyWall", [] { NI::showTapJoyWall(); }, "showTapJoyWall()"},
        {"showFreeUpdate", [store] { store->showFreeUpdate(); }, "showFreeUpdate()"},
        {"buyItem", [store] { store->buyItem("quillstone77_item4", nullptr); },
         "buyItem(\"quillstone77_item4\")"},
        {"restore", [store] { store->restore(nullptr); }, "restore()"},
        {"showFelloLocalNotification",
         [] { LocalNotification::showFelloLocalNotification("魔王が　あらわれた！", 3600, "rare_1"); },
         "showFelloLocalNotification(\"魔王が　あらわれた！\", 3600, \"rare_1\")"},
        {"cancelFelloLocalNotification", [] { LocalNotification::cancelFelloLocalNotification("rare_1"); },
         "cancelFelloLocalNotification(\"rare_1\")"},
        // No Java call at all.
        {"showHouseAd", [] { NI::showHouseAd(true); }, ""},
        {"showReviewPopup", [] { NI::showReviewPopup(); }, ""},
        {"getVideoReward", [] { NI::getVideoReward(); }, ""},
    };
    for (const OutgoingCase& test : cases) {
        test.call();
        std::string expected = *test.recorded ? std::string(test.recorded) + "\n" : "";
        EXPECT_EQ(takeCalls(), expected) << test.what;
    }
    EXPECT_FALSE(bridgeLogged("Failed"));
}

TEST_F(JvmBridgeTest, TheBridgesLinesGoToTheAndroidLogAloneWithItsTagAtDebugPriority)
{
    bridge->log("vibrate: the phone buzzes");
    std::vector<AndroidLogLine> lines = takeAndroidLog();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].priority, ANDROID_LOG_DEBUG);
    EXPECT_EQ(lines[0].tag, "NativeInterface");
    EXPECT_EQ(lines[0].text, "vibrate: the phone buzzes");
    // Not a second time through the engine's own log.
    EXPECT_TRUE(logLines.empty());

    // A lookup that fails says so there too, one line for the missing method.
    bridge->setMainClass("ShellWithoutIconAd");
    EngineExt::NativeInterface::vibrate();
    lines = takeAndroidLog();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Failed to find static method id of vibrate");
    EXPECT_EQ(lines[0].tag, "NativeInterface");
}

TEST_F(JvmBridgeTest, TheVideoRewardQuestionReturnsTheJavaBoolean)
{
    for (bool enabled : {true, false}) {
        shell->callVoid("setMovieEnabled", "(Z)V", static_cast<jboolean>(enabled ? JNI_TRUE : JNI_FALSE));
        clearLogs();
        EXPECT_EQ(EngineExt::NativeInterface::getIsVideoRewardEnabled(), enabled);
        EXPECT_EQ(takeCalls(), "getMovieEnabled()\n");
        EXPECT_TRUE(bridgeLogged("TapJoy:getIsVideoRewardEnabledJNI"));
        EXPECT_TRUE(bridgeLogged(enabled ? "TapJoy:getMovieEnabled:1" : "TapJoy:getMovieEnabled:0"));
    }
}

TEST_F(JvmBridgeTest, AMissingMethodIsLoggedAndTheGameGoesOnWithNoExceptionPending)
{
    bridge->setMainClass("ShellWithoutIconAd");
    EngineExt::NativeInterface::showIconAd(1, true);
    EXPECT_TRUE(bridgeLogged("Failed to find static method id of showIconAd"));
    EXPECT_FALSE(env->ExceptionCheck());
    // The same class still takes the methods it has.
    EngineExt::NativeInterface::showAd(true);
    JavaClass lacking(env, "ShellWithoutIconAd");
    EXPECT_EQ(lacking.callInt("takeShowAdCalls"), 1);

    // A class that is not there at all.
    bridge->setMainClass("no/such/Shell");
    EngineExt::NativeInterface::showIconAd(1, true);
    EXPECT_TRUE(bridgeLogged("Failed to find class of no/such/Shell"));
    EXPECT_FALSE(env->ExceptionCheck());

    // The store's calls name the place of the call; the reminders say nothing.
    bridge->setMainClass("ShellWithoutIconAd");
    clearLogs();
    AppStoreUtil_Android::sharedInstance()->buyItem("quillstone77_item1", nullptr);
    EXPECT_TRUE(logged("AppStoreUtil_Android.cpp")) << "store lookup";
    EXPECT_TRUE(logged(": error to get methodInfo"));
    clearLogs();
    LocalNotification::cancelFelloLocalNotification("rare_1");
    EXPECT_TRUE(logLines.empty());
    EXPECT_TRUE(takeAndroidLog().empty());
    EXPECT_FALSE(env->ExceptionCheck());

    bridge->setMainClass(mainClass);
    EngineExt::NativeInterface::showIconAd(1, true);
    EXPECT_EQ(takeCalls(), "showIconAd(1)\n");
}

TEST_F(JvmBridgeTest, AJavaExceptionInTheShellIsClearedAndTheNextCallWorks)
{
    shell->callVoid("setThrowFrom", "(Ljava/lang/String;)V",
                    engine::jni::JniHelper::newString(env, "showAdSplashDead"));
    EngineExt::NativeInterface::showAdSplashDead();
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(bridgeLogged("Java exception in showAdSplashDead, cleared"));
    EngineExt::NativeInterface::showOptionalAdRank();
    EXPECT_EQ(takeCalls(), "showAdSplashDead()\nshowOptionalAdRank()\n");
}

TEST_F(JvmBridgeTest, ClassesMissingAtLoadAreLoggedOneLineEachAndLoadingGoesOn)
{
    // The result is the number of classes registered, here none of the five.
    EXPECT_EQ(AppStoreUtilJni::registerShellNatives(env, "no/such/package"), 0);
    EXPECT_FALSE(env->ExceptionCheck());
    for (const char* name :
         {"PurchaseActivity", "AppDriverActivity", "TapJoyHelper", "TapJoyActivity", "Quillstone77"}) {
        EXPECT_TRUE(logged(std::string("no/such/package/") + name + " not found")) << name;
    }
    // The real package registers all of them (again).
    EXPECT_EQ(AppStoreUtilJni::registerShellNatives(env, kPackage), AppStoreUtilJni::kShellClassCount);
}

TEST_F(JvmBridgeTest, PurchaseResultsReachTheDelegateThatAsked)
{
    JavaClass purchase(env, kPackage + "/PurchaseActivity");
    RecordingStoreDelegate delegate;
    AppStoreUtil_Android::sharedInstance()->buyItem("quillstone77_item2", &delegate);
    takeCalls();

    jstring id = engine::jni::JniHelper::newString(env, "quillstone77_item2");
    purchase.callVoid("appStoreUtilCallbackDidBuyItem", "(Ljava/lang/String;)V", id);
    purchase.callVoid("appStoreUtilCallbackDidFinishBuyItemOperation", "(Ljava/lang/String;)V", id);
    env->DeleteLocalRef(id);
    // A null product id reads as empty text.
    purchase.callVoid("appStoreUtilCallbackDidBuyItem", "(Ljava/lang/String;)V",
                      static_cast<jstring>(nullptr));
    purchase.callVoid("appStoreUtilCallbackDidFinishRestoreOperation", "()V");
    // Only the low two bits are the restore code: 6 arrives as 2.
    purchase.callVoid("appStoreUtilCallbackDidRestore", "(I)V", static_cast<jint>(6));
    EXPECT_EQ(delegate.heard, (std::vector<std::string>{"buy:quillstone77_item2", "finish:quillstone77_item2",
                                                        "buy:", "finish:", "restore:2"}));
    EXPECT_TRUE(bridgeLogged("appStoreUtilCallbackDidFinishStoreOperation(JNI)"));
    EXPECT_EQ(purchase.callString("getVemoraAPIHost"), QUILL_API_HOST);
}

TEST_F(JvmBridgeTest, TheGoldBoughtSoFarDependsOnTheDelegate)
{
    JavaClass purchase(env, kPackage + "/PurchaseActivity");
    // No delegate.
    EXPECT_EQ(purchase.callInt("getVemoraCoins"), -2);
    // A delegate that does not say.
    RecordingStoreDelegate plain;
    AppStoreUtil_Android::sharedInstance()->setDelegate(&plain);
    // The two negative answers tell the cases apart: -2 for no delegate, -1 for one that gives no
    // amount.
    EXPECT_EQ(purchase.callInt("getVemoraCoins"), -1);
    // The shop: the gold bought in the store.
    prepareScreens();
    // Needs the atlases loaded by prepareScreens, as the shop draws from them.
    engine::RefPtr<IAPLayer> shop = IAPLayer::create();
    ASSERT_NE(shop, nullptr);
    PrivateUserDefault::setInAppCoin(480000);
    AppStoreUtil_Android::sharedInstance()->setDelegate(shop.get());
    EXPECT_EQ(purchase.callInt("getVemoraCoins"), 480000);
    // A shop that goes away leaves the store.
    shop = nullptr;
    // Dropping the last reference destroys the shop, so the store must no longer point at it.
    EXPECT_EQ(AppStoreUtil_Android::sharedInstance()->getDelegate(), nullptr);
    EXPECT_EQ(purchase.callInt("getVemoraCoins"), -2);
}

TEST_F(JvmBridgeTest, AStoreResultAfterTheShopWasResetCreditsTheProductBought)
{
    prepareScreens();
    TableViewLayer::sharedLayer()->showIAPLayer();
    IAPLayer* shop = TableViewLayer::sharedLayer()->getIAPLayer();
    ASSERT_NE(shop, nullptr);
    // Makes the shop the delegate of a purchase that is still open when the reset below destroys
    // it.
    AppStoreUtil::sharedAppStoreUtil()->buyItem("quillstone77_item4", shop);
    EXPECT_EQ(takeCalls(), "buyItem(\"quillstone77_item4\")\n");
    // A new game resets the menu host; the shop goes with it while the store is still busy.
    TableViewLayer::reset();
    EXPECT_EQ(AppStoreUtil_Android::sharedInstance()->getDelegate(), nullptr);

    const std::int64_t before = gold();
    JavaClass purchase(env, kPackage + "/PurchaseActivity");
    jstring id = engine::jni::JniHelper::newString(env, "quillstone77_item4");
    // No delegate is left to hear this, so the gold has to follow from the product id alone.
    purchase.callVoid("appStoreUtilCallbackDidBuyItem", "(Ljava/lang/String;)V", id);
    env->DeleteLocalRef(id);
    // The credit is not there until a frame has run.
    step();
    EXPECT_EQ(gold(), before + 460000);
    // The total and the count of purchases must move together with the gold; the report checked
    // below is built from the same two numbers, 460000 and 1.
    EXPECT_EQ(PrivateUserDefault::getInAppCoin(), 460000);
    EXPECT_EQ(PrivateUserDefault::getInAppCount(), 1);
    EXPECT_EQ(takeCalls(), "reportFlurryWithEvent(\"InAppTotal:460000/Count:1\")\n");
}

TEST_F(JvmBridgeTest, RewardPointsOfBothOfferWallsBecomeGoldAndNonPositiveOnesAreIgnored)
{
    const std::int64_t start = gold();
    JavaClass appDriver(env, kPackage + "/AppDriverActivity");
    JavaClass tapJoy(env, kPackage + "/TapJoyHelper");
    appDriver.callVoid("addRewardPoint", "(I)V", static_cast<jint>(500));
    tapJoy.callVoid("addRewardPoint", "(I)V", static_cast<jint>(70));
    step();
    EXPECT_EQ(gold(), start + 570);
    EXPECT_TRUE(bridgeLogged("addRewardPoint(JNI)"));
    for (jint points : {0, -5}) {
        clearLogs();
        appDriver.callVoid("addRewardPoint", "(I)V", points);
        step();
        EXPECT_EQ(gold(), start + 570) << points;
        EXPECT_TRUE(bridgeLogged("addRewardPoint: ignored " + std::to_string(points) + " points")) << points;
    }
    JavaClass wall(env, kPackage + "/TapJoyActivity");
    wall.callVoid("continueToGame", "()V");
    EXPECT_TRUE(bridgeLogged("TapJoy:continueToGame"));
}

TEST_F(JvmBridgeTest, AFinishedPostAddsTenThousandGoldOncePerSuccessfulCall)
{
    const std::int64_t start = gold();
    shell->callVoid("didTwitter", "(Z)V", static_cast<jboolean>(JNI_FALSE));
    step();
    EXPECT_EQ(gold(), start);
    EXPECT_TRUE(bridgeLogged("didTwitter"));
    // Credited on the next frame, as every credit from the shell.
    shell->callVoid("didTwitter", "(Z)V", static_cast<jboolean>(JNI_TRUE));
    step();
    EXPECT_EQ(gold(), start + 10000);
    EXPECT_TRUE(GameLogicManager::sharedManager()->isAlreadySharedTwitterToday());
    shell->callVoid("didTwitter", "(Z)V", static_cast<jboolean>(JNI_TRUE));
    step();
    EXPECT_EQ(gold(), start + 20000);
}

} // namespace
