# Cross-builds the Linux program for 32-bit ARM with hardware floating point, with Debian's
# arm-linux-gnueabihf toolchain; its tests run under qemu-arm-static.
set(QELM_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(QELM_DEBIAN_ARCHITECTURE armhf)
set(QELM_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
