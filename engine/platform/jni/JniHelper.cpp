/*
 * Links C++ code to a Java VM: it gives the calling thread its JNI environment, looks up static
 * Java methods, registers native ones and converts strings both ways. The shared state is one
 * atomic VM pointer, which must be set before getEnv can succeed; method lookups go through
 * getEnv. A successful lookup holds a local class reference until releaseMethodInfo drops it.
 * Failed JNI calls have their Java exception cleared before returning, because most JNI functions
 * may not be called while one is pending.
 */
#include "engine/platform/jni/JniHelper.h"

#include "engine/base/Log.h"

#include <atomic>
#include <vector>

namespace engine::jni {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// One code point from UTF-8 at `i` (advancing it); U+FFFD for a malformed or overlong sequence.
char32_t decodeUtf8(const std::string& text, std::size_t& i)
{
    constexpr char32_t kReplacement = 0xFFFD;
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    // The caller must pass `i` below the text's size, since the lead byte is read without a check.
    unsigned char lead = byte(i++);
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t point = 0;
    // The smallest value each length may carry exposes overlong forms: C0 80 decodes to 0, below
    // 0x80, and is refused.
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        point = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        point = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        point = lead & 0x07;
        smallest = 0x10000;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so it is decoded next as a lead byte: E2 41 gives
        // U+FFFD, then the letter A.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) {
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        point = (point << 6) | (byte(i++) & 0x3F);
    }
    if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return kReplacement;
    }
    return point;
}

} // namespace

void JniHelper::setJavaVM(JavaVM* vm)
{
    g_vm.store(vm);
}

JavaVM* JniHelper::getJavaVM()
{
    return g_vm.load();
}

JNIEnv* JniHelper::getEnv(LookupFailure* failure)
{
    LookupFailure ignored;
    LookupFailure& noted = failure ? *failure : ignored;
    JavaVM* vm = getJavaVM();
    if (!vm) {
        noted.getEnv = true;
        noted.attachThread = true;
        return nullptr;
    }
    JNIEnv* env = nullptr;
    // A failure here is only noted; the attach below decides the result.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), kVersion) != JNI_OK) {
        noted.getEnv = true;
    }
    // Attaching a thread that is attached already only answers its environment; a thread of our
    // own becomes a Java thread here and stays one.
    JNIEnv* attached = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK || !attached) {
        noted.attachThread = true;
        return nullptr;
    }
    return attached;
}

bool JniHelper::getStaticMethodInfo(StaticMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature, LookupFailure* failure)
{
    // Overwrites `info` without releasing it, so the class reference of an earlier lookup must be
    // released first.
    info = StaticMethodInfo();
    LookupFailure ignored;
    LookupFailure& noted = failure ? *failure : ignored;
    noted = LookupFailure();
    JNIEnv* env = getEnv(&noted);
    if (!env) {
        return false;
    }
    jclass found = env->FindClass(className);
    if (!found) {
        // FindClass leaves NoClassDefFoundError pending; the next JNI call would abort.
        clearException(env);
        noted.findClass = true;
        return false;
    }
    jmethodID method = env->GetStaticMethodID(found, methodName, signature);
    if (!method) {
        // NoSuchMethodError is pending.
        clearException(env);
        env->DeleteLocalRef(found);
        noted.findMethod = true;
        return false;
    }
    info.env = env;
    info.classID = found;
    info.methodID = method;
    return true;
}

void JniHelper::releaseMethodInfo(StaticMethodInfo& info)
{
    if (info.env && info.classID) {
        // A local reference is valid only on the thread that made it, so release on the thread
        // that did the lookup.
        info.env->DeleteLocalRef(info.classID);
    }
    // With the class nulled, a second release does nothing.
    info.classID = nullptr;
    info.methodID = nullptr;
}

bool JniHelper::clearException(JNIEnv* env)
{
    if (!env || !env->ExceptionCheck()) {
        return false;
    }
    env->ExceptionClear();
    return true;
}

jstring JniHelper::newString(JNIEnv* env, const std::string& utf8)
{
    std::vector<jchar> units;
    // The byte count is enough room: a four-byte sequence gives two units, and any other code
    // point gives one.
    units.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t point = decodeUtf8(utf8, i);
        if (point >= 0x10000) {
            // For U+1F600 this leaves 0xF600; the upper bits 0x3D give D83D and the low ten bits
            // 0x200 give DE00.
            point -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (point >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (point & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(point));
        }
    }
    jstring made = env->NewString(units.data(), static_cast<jsize>(units.size()));
    if (!made) {
        clearException(env);
    }
    return made;
}

std::string JniHelper::toString(JNIEnv* env, jstring text)
{
    if (!env || !text) {
        return std::string();
    }
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return std::string();
    }
    // The characters may not be used once released, so they are copied first.
    std::string copy(chars);
    env->ReleaseStringUTFChars(text, chars);
    return copy;
}

bool JniHelper::registerNatives(JNIEnv* env, const std::string& className, const JNINativeMethod* methods,
                                int count)
{
    jclass found = env->FindClass(className.c_str());
    if (!found) {
        clearException(env);
        logWarning("jni: class %s not found, its native methods are not registered", className.c_str());
        return false;
    }
    bool registered = env->RegisterNatives(found, methods, count) == JNI_OK;
    if (!registered) {
        clearException(env);
        logWarning("jni: the native methods of %s could not be registered", className.c_str());
    }
    env->DeleteLocalRef(found);
    return registered;
}

} // namespace engine::jni
