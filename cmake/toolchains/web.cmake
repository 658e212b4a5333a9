# The browser (WebAssembly, WebGL 1): Debian's emscripten, with the game's libraries built for it
# by tools/web-deps.sh into QUILL_WEB_DEPS (build/web/deps), found there through pkg-config.
# Every object is built for shared memory (-pthread): the saved game and the settings are written
# on threads of their own, as on the phone.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Checks that compile a test program read this file again: they are handed the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILL_WEB_DEPS)
if(QUILL_WEB_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH "${QUILL_WEB_DEPS}")
  # pkg-config finds only the browser's libraries, never the build machine's.
  set(ENV{PKG_CONFIG_LIBDIR} "${QUILL_WEB_DEPS}/lib/pkgconfig:${QUILL_WEB_DEPS}/share/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
# rapidjson is headers only: tools/web-deps.sh copies Debian's (rapidjson-dev) beside the libraries.
set(CMAKE_C_FLAGS_INIT "-pthread")
set(CMAKE_CXX_FLAGS_INIT "-pthread -isystem ${QUILL_WEB_DEPS}/include")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-pthread")
