# The shared part of the cross builds for the phone's processors: Debian's cross compiler for
# QUILL_CROSS_TRIPLET, the libraries of that architecture installed through multiarch
# (/usr/lib/<triplet>, headers in /usr/include and /usr/include/<triplet>; tools/cross-packages.txt
# lists them) and qemu-user to run the built programs here. Included by the per-architecture files
# beside it, which set QUILL_CROSS_TRIPLET, QUILL_CROSS_PROCESSOR and QUILL_CROSS_QEMU.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${QUILL_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${QUILL_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QUILL_CROSS_TRIPLET}-g++)
# Multiarch keeps every architecture under one root: find_library and find_package look in
# lib/<triplet> first and never in the build machine's own lib/x86_64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE ${QUILL_CROSS_TRIPLET})

# ctest, gtest_discover_tests and the build's own runs of its programs go through qemu-user. No
# binfmt registration is needed: qemu starts the program with the architecture's own loader, which
# the multiarch libc6:<arch> package installs where the program asks for it (/lib/ld-linux-*.so.*),
# and the loader finds the libraries in /usr/lib/<triplet>.
find_program(QUILL_CROSS_EMULATOR ${QUILL_CROSS_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILL_CROSS_EMULATOR})

# pkg-config answers for the target's libraries only (the architecture's .pc files and the
# architecture-independent ones), never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${QUILL_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
