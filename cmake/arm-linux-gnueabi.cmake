# Cross-builds the Linux program for 32-bit ARM with software floating point
# (Debian's armel, ARMv5TE and later), with Debian's arm-linux-gnueabi
# toolchain; its tests run under qemu-arm-static as an ARMv5TE processor, so
# that an instruction of a later ARM fails there as it would on the board.
set(QELM_TRIPLET arm-linux-gnueabi)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(QELM_DEBIAN_ARCHITECTURE armel)
set(QELM_QEMU qemu-arm-static -cpu arm926)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
