// The process's one JVM as the JNI tests and benchmarks start it: the shell's classes on its class
// path and the library's folder on its library path, checked JNI unless told otherwise, and the
// library loaded the way the phone loads it (System.loadLibrary from the shell's main class, so
// JNI_OnLoad runs). Everything the JVM prints is kept, and so is every line of the Android log.
#pragma once

#include <jni.h>
#include <string>
#include <vector>

namespace jnitest {

// The app's Java package in slash form ("com/quillstone77/game").
const std::string& packagePath();

// The VM of this thread (the one that started it), started on the first call; null when it cannot
// start or the library does not load (the reason is in takeJvmOutput() or on standard error). A
// JVM is made once per process: `checkedJni` counts only on the first call.
JNIEnv* jvm(bool checkedJni = true);

// What the JVM printed since the last take (its warnings of checked JNI among it).
std::string takeJvmOutput();

// A line of the Android log, as liblog handed it to the logger installed with the JVM.
struct AndroidLogLine {
    int priority = 0;
    std::string tag;
    std::string text;
};
std::vector<AndroidLogLine> takeAndroidLog();

// Clears a pending Java exception, describing it on standard error; true when there was one.
bool clearJavaException(JNIEnv* env);

} // namespace jnitest
