# Cross-builds the Linux program for 64-bit ARM, with Debian's
# aarch64-linux-gnu toolchain; its tests run under qemu-aarch64-static.
set(QELM_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QELM_DEBIAN_ARCHITECTURE arm64)
set(QELM_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
