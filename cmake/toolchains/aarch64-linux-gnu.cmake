# 64-bit ARM (arm64), every current phone's processor: Debian's aarch64-linux-gnu cross compiler,
# the arm64 multiarch libraries, programs run under qemu-aarch64.
set(QUILL_CROSS_TRIPLET aarch64-linux-gnu)
set(QUILL_CROSS_PROCESSOR aarch64)
set(QUILL_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/DebianMultiarch.cmake)
