# The Android log (liblog) as the target Android::log. On a phone it is the NDK's liblog; on Linux
# it is Debian's port of the same library (android-liblog-dev), whose header sits under
# /usr/include/android and whose library sits in the target's multiarch folder (…/<arch>/android),
# so a cross build for another architecture finds its own copy. Programs that link it find it there
# at run time through their run path.
if(TARGET Android::log)
  return()
endif()
if(ANDROID)
  find_library(ANDROID_LOG_LIBRARY log REQUIRED)
  add_library(Android::log UNKNOWN IMPORTED)
  set_target_properties(Android::log PROPERTIES IMPORTED_LOCATION "${ANDROID_LOG_LIBRARY}")
  return()
endif()
find_path(ANDROID_LOG_INCLUDE_DIR android/log.h PATHS /usr/include/android NO_DEFAULT_PATH)
set(android_log_dirs)
if(CMAKE_LIBRARY_ARCHITECTURE)
  list(APPEND android_log_dirs /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/android)
endif()
find_library(ANDROID_LOG_LIBRARY log PATHS ${android_log_dirs} NO_DEFAULT_PATH)
if(NOT ANDROID_LOG_INCLUDE_DIR OR NOT ANDROID_LOG_LIBRARY)
  message(FATAL_ERROR "The Android log library is missing (looked in /usr/include/android and "
                      "${android_log_dirs}): install android-liblog-dev (tools/setup.sh does)")
endif()
add_library(Android::log SHARED IMPORTED)
set_target_properties(Android::log PROPERTIES IMPORTED_LOCATION "${ANDROID_LOG_LIBRARY}"
                      INTERFACE_INCLUDE_DIRECTORIES "${ANDROID_LOG_INCLUDE_DIR}")
