/*
 * Runs one JVM inside the test process and has the shell's Java class load the native library into
 * it. What the JVM prints and what is logged through Android's logger collect in two separate
 * buffers, each behind its own mutex because messages may come from several threads. The take
 * functions hand a buffer over and leave it empty, so each call returns only what arrived since
 * the last.
 */
#include "Jvm.h"

#include <android/log.h>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace jnitest {
namespace {

std::mutex g_outputMutex;
std::string g_jvmOutput;
std::mutex g_androidLogMutex;
std::vector<AndroidLogLine> g_androidLog;

jint JNICALL captureJvmOutput(FILE*, const char* format, va_list args)
{
    // Text beyond 2047 characters is cut from the stored line, while the returned count is still
    // the full length.
    char line[2048];
    int written = std::vsnprintf(line, sizeof line, format, args);
    std::lock_guard<std::mutex> lock(g_outputMutex);
    g_jvmOutput += line;
    return written;
}

void captureAndroidLog(const __android_logger_data* data, const char* message)
{
    std::lock_guard<std::mutex> lock(g_androidLogMutex);
    g_androidLog.push_back({data->priority, data->tag ? data->tag : "", message ? message : ""});
}

JNIEnv* startJvm(bool checkedJni)
{
    // Every priority, as a debuggable app on the phone logs it, into the test's own logger.
    __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
    // Installed before the JVM starts, so lines logged while the library loads are caught as well.
    __android_log_set_logger(captureAndroidLog);
    // The options hold bare pointers into these two strings, which therefore have to live until
    // JNI_CreateJavaVM returns.
    std::string classPath = std::string("-Djava.class.path=") + QUILL_JVM_CLASS_PATH;
    std::string libraryPath = std::string("-Djava.library.path=") + QUILL_JNI_LIBRARY_DIR;
    std::vector<JavaVMOption> options;
    options.push_back({classPath.data(), nullptr});
    options.push_back({libraryPath.data(), nullptr});
    options.push_back({const_cast<char*>("-Xmx64m"), nullptr});
    options.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureJvmOutput)});
    if (checkedJni) {
        options.push_back({const_cast<char*>("-Xcheck:jni"), nullptr});
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the JVM doesn't know makes the start fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* made = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&made), &args) != JNI_OK) {
        return nullptr;
    }
    // The phone's way in: the shell's class loads the library, and JNI_OnLoad runs.
    jclass shell = made->FindClass((packagePath() + "/Quillstone77").c_str());
    jmethodID load = shell ? made->GetStaticMethodID(shell, "loadNativeLibrary", "()V") : nullptr;
    if (!load) {
        // A failed class or method lookup leaves a Java exception pending, which is cleared before
        // giving up.
        clearJavaException(made);
        return nullptr;
    }
    made->CallStaticVoidMethod(shell, load);
    if (clearJavaException(made)) {
        return nullptr;
    }
    made->DeleteLocalRef(shell);
    return made;
}

} // namespace

const std::string& packagePath()
{
    static const std::string path = QUILL_JAVA_PACKAGE_PATH;
    return path;
}

JNIEnv* jvm(bool checkedJni)
{
    // The first call alone starts the JVM, so its `checkedJni` decides and later values are
    // ignored. A null from a failed start is kept too, with no retry. The pointer is valid only on
    // the thread that made that first call.
    static JNIEnv* env = startJvm(checkedJni);
    return env;
}

std::string takeJvmOutput()
{
    std::lock_guard<std::mutex> lock(g_outputMutex);
    std::string taken;
    taken.swap(g_jvmOutput);
    return taken;
}

std::vector<AndroidLogLine> takeAndroidLog()
{
    std::lock_guard<std::mutex> lock(g_androidLogMutex);
    std::vector<AndroidLogLine> taken;
    taken.swap(g_androidLog);
    return taken;
}

bool clearJavaException(JNIEnv* env)
{
    if (!env->ExceptionCheck()) {
        return false;
    }
    // Describing comes first, since it needs the exception still pending; most JNI calls are not
    // allowed until it is cleared.
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

} // namespace jnitest
