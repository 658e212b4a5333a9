/*
 * Carries calls from the shell's Java classes into ShellCallbacks, converting strings and booleans
 * on the way. registerShellNatives binds the functions to their Java names through tables of name,
 * signature and function pointer. The three have to agree with the Java declarations, since a
 * table entry is the only link between the two sides.
 */
#include "InApp/AppStoreUtil_Jni.h"

#include "InApp/ShellCallbacks.h"
#include "engine/platform/jni/JniHelper.h"

namespace AppStoreUtilJni {
namespace {

using engine::jni::JniHelper;

// Each Java string is read, copied and released before the game sees it; a null one reads "".
void JNICALL didFinishBuyItemOperation(JNIEnv* env, jobject, jstring productId)
{
    ShellCallbacks::didFinishBuyItemOperation(JniHelper::toString(env, productId));
}

void JNICALL didFinishRestoreOperation(JNIEnv*, jobject)
{
    ShellCallbacks::didFinishRestoreOperation();
}

void JNICALL didBuyItem(JNIEnv* env, jobject, jstring productId)
{
    ShellCallbacks::didBuyItem(JniHelper::toString(env, productId));
}

void JNICALL didRestore(JNIEnv*, jobject, jint item)
{
    ShellCallbacks::didRestore(item);
}

jstring JNICALL getVemoraAPIHost(JNIEnv* env, jobject)
{
    return JniHelper::newString(env, ShellCallbacks::getVemoraAPIHost());
}

jint JNICALL getVemoraCoins(JNIEnv*, jobject)
{
    return ShellCallbacks::getVemoraCoins();
}

void JNICALL addRewardPoint(JNIEnv*, jobject, jint points)
{
    ShellCallbacks::addRewardPoint(points);
}

void JNICALL continueToGame(JNIEnv*, jobject)
{
    ShellCallbacks::continueToGame();
}

void JNICALL didTwitter(JNIEnv*, jobject, jboolean success)
{
    // jboolean is a byte, not a C++ bool; only the value 1 counts as success.
    ShellCallbacks::didTwitter(success == JNI_TRUE);
}

// JNINativeMethod wants writable text for the names on older headers.
char* text(const char* literal)
{
    return const_cast<char*>(literal);
}

// The table's pointer field is a plain void*, so the compiler cannot check a function against the
// signature text beside it; a mismatch shows only at run time.
template <typename Function> void* entry(Function function)
{
    return reinterpret_cast<void*>(function);
}

} // namespace

int registerShellNatives(JNIEnv* env, const std::string& packagePath)
{
    const JNINativeMethod purchase[] = {
        {text("appStoreUtilCallbackDidFinishBuyItemOperation"), text("(Ljava/lang/String;)V"),
         entry(&didFinishBuyItemOperation)},
        {text("appStoreUtilCallbackDidFinishRestoreOperation"), text("()V"),
         entry(&didFinishRestoreOperation)},
        {text("appStoreUtilCallbackDidBuyItem"), text("(Ljava/lang/String;)V"), entry(&didBuyItem)},
        {text("appStoreUtilCallbackDidRestore"), text("(I)V"), entry(&didRestore)},
        {text("getVemoraAPIHost"), text("()Ljava/lang/String;"), entry(&getVemoraAPIHost)},
        {text("getVemoraCoins"), text("()I"), entry(&getVemoraCoins)},
    };
    // One table serves two classes below, so the points of both arrive through the same function.
    const JNINativeMethod rewards[] = {{text("addRewardPoint"), text("(I)V"), entry(&addRewardPoint)}};
    const JNINativeMethod wall[] = {{text("continueToGame"), text("()V"), entry(&continueToGame)}};
    const JNINativeMethod main[] = {{text("didTwitter"), text("(Z)V"), entry(&didTwitter)}};

    struct ClassNatives {
        const char* name;
        const JNINativeMethod* methods;
        int count;
    };
    // The array's size is fixed by kShellClassCount: an entry too many fails to compile, but one
    // too few leaves a null name for the loop, so change the constant and the list together.
    const ClassNatives classes[kShellClassCount] = {
        {"PurchaseActivity", purchase, static_cast<int>(std::size(purchase))},
        {"AppDriverActivity", rewards, 1},
        {"TapJoyHelper", rewards, 1},
        {"TapJoyActivity", wall, 1},
        {"Quillstone77", main, 1},
    };
    int registered = 0;
    for (const ClassNatives& natives : classes) {
        // "com/example/game" gives "com/example/game/PurchaseActivity"; an empty package gives the
        // bare class name, without a leading slash.
        std::string path = packagePath.empty() ? natives.name : packagePath + "/" + natives.name;
        registered += JniHelper::registerNatives(env, path, natives.methods, natives.count) ? 1 : 0;
    }
    return registered;
}

} // namespace AppStoreUtilJni
