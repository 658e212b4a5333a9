// The incoming native methods of the shell's Java classes (the purchase activity, the offer walls,
// the main activity), registered when the library is loaded. Phone library only.
#pragma once

#include <iterator>
#include <jni.h>
#include <string>

namespace AppStoreUtilJni {

// Registers the methods of each class under `packagePath` (slash form, "com/example/game"). A
// class that is missing is logged and skipped; answers how many classes were registered.
int registerShellNatives(JNIEnv* env, const std::string& packagePath);

// The shell's classes and how many of them have native methods.
constexpr int kShellClassCount = 5;

} // namespace AppStoreUtilJni
