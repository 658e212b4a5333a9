// The engine's side of a JNI host: the Java VM kept from the library's load, the environment of
// the calling thread, the static-method lookup on the app's classes, exceptions cleared where
// they would otherwise stay pending, and strings in both directions (a null Java string reads as
// "", every string taken from Java is released). Lives apart from the core: only the phone's
// library and its tests link it.
#pragma once

#include <jni.h>
#include <string>

namespace engine::jni {

// What a lookup found: the environment of this thread, a local reference to the class (release it
// with releaseMethodInfo) and the static method.
struct StaticMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// What went wrong in a lookup, so each caller can write the log lines it owes. GetEnv may fail
// on a thread that attaching then mends.
struct LookupFailure {
    bool getEnv = false;
    bool attachThread = false;
    bool findClass = false;
    bool findMethod = false;
};

class JniHelper {
public:
    // JNI 1.4 is all the bridge needs.
    static constexpr jint kVersion = JNI_VERSION_1_4;

    // Kept at load (JNI_OnLoad); null before.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The environment of the calling thread, attaching it when it is not yet attached. Null when
    // there is no VM or attaching fails; `failure` notes each step that failed.
    static JNIEnv* getEnv(LookupFailure* failure = nullptr);

    // Finds `className` (slash form, "com/example/Shell") and its static method. On failure the
    // pending Java exception is cleared, nothing is held, and `failure` says which step failed.
    static bool getStaticMethodInfo(StaticMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature, LookupFailure* failure = nullptr);
    // Drops the class reference of a lookup.
    static void releaseMethodInfo(StaticMethodInfo& info);

    // Clears a pending Java exception; true when there was one.
    static bool clearException(JNIEnv* env);

    // A Java string made from UTF-8 text (invalid bytes become U+FFFD; characters beyond the
    // 16-bit range become surrogate pairs, as Java keeps them). Null only when the VM is out of
    // memory (the exception is cleared).
    static jstring newString(JNIEnv* env, const std::string& utf8);
    // The text of a Java string; "" for null. The characters are always released.
    static std::string toString(JNIEnv* env, jstring text);

    // Registers `count` native methods on `className`. A missing class or a refused registration
    // writes one line to the engine's log, clears the exception and answers false.
    static bool registerNatives(JNIEnv* env, const std::string& className, const JNINativeMethod* methods,
                                int count);
};

} // namespace engine::jni
