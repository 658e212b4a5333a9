// The JNI helpers with a stand-in function table that counts what is taken from Java and given
// back: a null string reads as "", every string's characters are released, text going to Java
// is UTF-16 with surrogate pairs, a failed lookup clears its exception and holds no reference.
#include "engine/platform/jni/JniHelper.h"

#include "TestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::jni::JniHelper;

// What the stand-in VM saw.
struct Seen {
    int taken = 0;
    int released = 0;
    bool pending = false;
    int cleared = 0;
    int localRefs = 0;
    std::vector<jchar> lastString;
    bool hasClass = true;
    bool hasMethod = true;
};
Seen g_seen;

// The handle is the text itself: a test casts a char array to jstring and gets the same address
// back, so no Java string object is needed. This works only while the helper passes the handle
// through unread.
const char* JNICALL getChars(JNIEnv*, jstring text, jboolean*)
{
    ++g_seen.taken;
    return reinterpret_cast<const char*>(text);
}
void JNICALL releaseChars(JNIEnv*, jstring, const char*)
{
    ++g_seen.released;
}
jboolean JNICALL exceptionCheck(JNIEnv*)
{
    return g_seen.pending ? JNI_TRUE : JNI_FALSE;
}
void JNICALL exceptionClear(JNIEnv*)
{
    g_seen.pending = false;
    ++g_seen.cleared;
}
jstring JNICALL newString(JNIEnv*, const jchar* units, jsize length)
{
    g_seen.lastString.assign(units, units + length);
    return reinterpret_cast<jstring>(&g_seen);
}
// As in real JNI, a failed lookup both returns null and leaves an exception pending. Only a
// successful one counts a local reference, so a helper that deletes after a failure would drive
// the count below zero.
jclass JNICALL findClass(JNIEnv*, const char*)
{
    if (!g_seen.hasClass) {
        g_seen.pending = true;
        return nullptr;
    }
    ++g_seen.localRefs;
    return reinterpret_cast<jclass>(&g_seen);
}
// A method ID is no reference in JNI, so success leaves localRefs alone.
jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass, const char*, const char*)
{
    if (!g_seen.hasMethod) {
        g_seen.pending = true;
        return nullptr;
    }
    return reinterpret_cast<jmethodID>(&g_seen);
}
void JNICALL deleteLocalRef(JNIEnv*, jobject)
{
    --g_seen.localRefs;
}

JNINativeInterface_ g_table;
JNIEnv g_env;

jint JNICALL getEnv(JavaVM*, void** env, jint)
{
    *env = &g_env;
    return JNI_OK;
}
jint JNICALL attach(JavaVM*, void** env, void*)
{
    *env = &g_env;
    return JNI_OK;
}
JNIInvokeInterface_ g_invoke;
JavaVM g_vm;

class JniHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_seen = Seen();
        std::memset(&g_table, 0, sizeof g_table);
        g_table.GetStringUTFChars = getChars;
        g_table.ReleaseStringUTFChars = releaseChars;
        g_table.ExceptionCheck = exceptionCheck;
        g_table.ExceptionClear = exceptionClear;
        g_table.NewString = newString;
        g_table.FindClass = findClass;
        g_table.GetStaticMethodID = getStaticMethodID;
        g_table.DeleteLocalRef = deleteLocalRef;
        g_env.functions = &g_table;
        std::memset(&g_invoke, 0, sizeof g_invoke);
        g_invoke.GetEnv = getEnv;
        g_invoke.AttachCurrentThread = attach;
        g_vm.functions = &g_invoke;
        JniHelper::setJavaVM(&g_vm);
    }
    void TearDown() override { JniHelper::setJavaVM(nullptr); }
};

TEST_F(JniHelperTest, EveryStringTakenIsReleasedAndNullReadsEmpty)
{
    char text[] = "quillstone77_item4";
    EXPECT_EQ(JniHelper::toString(&g_env, reinterpret_cast<jstring>(text)), "quillstone77_item4");
    EXPECT_EQ(JniHelper::toString(&g_env, nullptr), "");
    // Two calls but one take: the null string has to be answered before any characters are asked
    // for.
    EXPECT_EQ(g_seen.taken, 1);
    EXPECT_EQ(g_seen.released, 1);
}

TEST_F(JniHelperTest, TextGoesToJavaAsUtf16WithSurrogatePairsAndBadBytesReplaced)
{
    // The four-byte case is U+1F4B0: less 0x10000 it is 0xF4B0, whose top ten bits 0x3D give
    // 0xD83D and low ten bits 0xB0 give 0xDCB0. A cut-off sequence and an overlong one each become
    // a single 0xFFFD, not one per byte. The literal around 0xFF is split because the b would
    // otherwise be read as a further hex digit.
    const struct {
        std::string utf8;
        std::vector<jchar> units;
    } cases[] = {
        {"EXP", {'E', 'X', 'P'}},
        {"ゴールド", {0x30B4, 0x30FC, 0x30EB, 0x30C9}},
        {"\xF0\x9F\x92\xB0", {0xD83D, 0xDCB0}},
        {"a\xFF"
         "b",
         {'a', 0xFFFD, 'b'}},
        {"\xE3\x81", {0xFFFD}},
        {"\xC0\xAF", {0xFFFD}},
        {"", {}},
    };
    for (const auto& test : cases) {
        EXPECT_NE(JniHelper::newString(&g_env, test.utf8), nullptr);
        EXPECT_EQ(g_seen.lastString, test.units) << test.utf8;
    }
}

TEST_F(JniHelperTest, AFailedLookupClearsItsExceptionAndHoldsNoReference)
{
    for (bool classThere : {false, true}) {
        g_seen.hasClass = classThere;
        g_seen.hasMethod = false;
        engine::jni::StaticMethodInfo info;
        engine::jni::LookupFailure failure;
        EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, "a/Shell", "showIconAd", "(I)V", &failure));
        EXPECT_FALSE(g_seen.pending);
        EXPECT_EQ(g_seen.localRefs, 0);
        // Just one flag is set in each round: with no class the method is not reported as failed
        // too.
        EXPECT_EQ(failure.findClass, !classThere);
        EXPECT_EQ(failure.findMethod, classThere);
    }
    g_seen.hasClass = true;
    g_seen.hasMethod = true;
    engine::jni::StaticMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, "a/Shell", "showIconAd", "(I)V"));
    // On success the class reference stays with info, and the caller must hand it back through
    // releaseMethodInfo.
    EXPECT_EQ(g_seen.localRefs, 1);
    JniHelper::releaseMethodInfo(info);
    EXPECT_EQ(g_seen.localRefs, 0);
}

TEST_F(JniHelperTest, WithoutAVirtualMachineNothingIsLookedUp)
{
    JniHelper::setJavaVM(nullptr);
    engine::jni::StaticMethodInfo info;
    engine::jni::LookupFailure failure;
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, "a/Shell", "showAd", "()V", &failure));
    // With no VM neither way to an environment exists, so both steps are reported.
    EXPECT_TRUE(failure.getEnv);
    EXPECT_TRUE(failure.attachThread);
}

} // namespace
