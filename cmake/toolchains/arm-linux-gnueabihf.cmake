# 32-bit ARM with hardware floating point (armhf), as on older phones: Debian's arm-linux-gnueabihf
# cross compiler, the armhf multiarch libraries, programs run under qemu-arm. `long` and `time_t`
# are 32 bits wide here. time_t stays 32 bits on purpose (no -D_TIME_BITS=64): 32-bit Android's C
# library has no 64-bit time_t, and Debian 12's armhf libraries are built with the 32-bit one, so
# the build matches both and its tests catch any time that passes through time_t or long.
set(QUILL_CROSS_TRIPLET arm-linux-gnueabihf)
set(QUILL_CROSS_PROCESSOR arm)
set(QUILL_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/DebianMultiarch.cmake)
