#include "Platform/NativeInterface_Jni.h"

#include "engine/base/Log.h"
#include "engine/platform/jni/JniHelper.h"

#include <android/log.h>
#include <vector>

namespace EngineExt {
namespace {

using engine::jni::JniHelper;

// The arguments as JNI values, with the strings made for them (released after the call).
struct JavaArguments {
    std::vector<jvalue> values;
    // One entry for each text argument, null where the string could not be made.
    std::vector<jstring> strings;
    bool complete = true;
};

// jvalue is a union, so the member set here must be the one the signature names: i for I, z for Z,
// f for F, l for a String. A failed string clears `complete`, but the loop goes on.
JavaArguments makeArguments(JNIEnv* env, const std::vector<NativeArg>& args)
{
    JavaArguments made;
    for (const NativeArg& arg : args) {
        jvalue value{};
        if (const int* number = std::get_if<int>(&arg)) {
            value.i = *number;
        } else if (const bool* flag = std::get_if<bool>(&arg)) {
            value.z = *flag ? JNI_TRUE : JNI_FALSE;
        } else if (const float* real = std::get_if<float>(&arg)) {
            value.f = *real;
        } else {
            jstring text = JniHelper::newString(env, std::get<std::string>(arg));
            made.complete = made.complete && text != nullptr;
            made.strings.push_back(text);
            value.l = text;
        }
        made.values.push_back(value);
    }
    return made;
}

} // namespace

void JniNativeInterface::call(const NativeCall& call)
{
    invoke(call, nullptr);
}

bool JniNativeInterface::callBool(const NativeCall& call)
{
    bool answer = false;
    // A Java exception makes invoke answer false, so whatever was stored in `answer` by then is
    // ignored.
    return invoke(call, &answer) && answer;
}

void JniNativeInterface::log(const std::string& line)
{
    // The phone's log on every platform: on Linux the same interface comes from Debian's port of
    // liblog, so the desktop build of the library and its tests log as the phone does.
    __android_log_print(ANDROID_LOG_DEBUG, kLogTag, "%s", line.c_str());
}

// Answers whether the call was made and ended without a Java exception. `result` also picks the
// kind of call: null for a method returning void, non-null for one returning boolean, which must
// agree with the signature.
bool JniNativeInterface::invoke(const NativeCall& call, bool* result)
{
    engine::jni::StaticMethodInfo info;
    engine::jni::LookupFailure failure;
    bool found = JniHelper::getStaticMethodInfo(info, m_mainClass.c_str(), call.method.c_str(),
                                                call.signature.c_str(), &failure);
    if (!call.sourceFile.empty()) {
        // The store's calls report a failed lookup once, with the place of the call.
        if (!found) {
            engine::logError("%s %d: error to get methodInfo", call.sourceFile.c_str(), call.sourceLine);
            return false;
        }
    } else if (!call.quietWhenMissing) {
        // quietWhenMissing silences only these lookup lines; a Java exception or a failed text
        // argument is still logged below.
        if (failure.getEnv) {
            log("Failed to get the environment using GetEnv()");
        }
        if (failure.attachThread) {
            log("Failed to get the environment using AttachCurrentThread()");
        }
        if (failure.findClass) {
            log("Failed to find class of " + m_mainClass);
        }
        if (failure.findMethod) {
            log("Failed to find static method id of " + call.method);
        }
    }
    if (!found) {
        return false;
    }
    JNIEnv* env = info.env;
    JavaArguments arguments = makeArguments(env, call.args);
    bool made = arguments.complete;
    if (made) {
        if (result) {
            *result = env->CallStaticBooleanMethodA(info.classID, info.methodID, arguments.values.data()) ==
                      JNI_TRUE;
        } else {
            env->CallStaticVoidMethodA(info.classID, info.methodID, arguments.values.data());
        }
        // The shell's own failure stays in Java: a pending exception would abort the next call.
        if (JniHelper::clearException(env)) {
            log("Java exception in " + call.method + ", cleared");
            made = false;
        }
    } else {
        log("Out of memory for the text arguments of " + call.method + ", not called");
    }
    // Local references otherwise last until control returns to Java, so repeated calls from a
    // long-running native thread could fill the table. This also runs when the call was not made,
    // hence the null check.
    for (jstring text : arguments.strings) {
        if (text) {
            env->DeleteLocalRef(text);
        }
    }
    JniHelper::releaseMethodInfo(info);
    return made;
}

} // namespace EngineExt
