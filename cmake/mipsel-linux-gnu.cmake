# Cross-builds the Linux program for 32-bit little-endian MIPS, with Debian's
# mipsel-linux-gnu toolchain; its tests run under qemu-mipsel-static.
set(QELM_TRIPLET mipsel-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(QELM_DEBIAN_ARCHITECTURE mipsel)
set(QELM_QEMU qemu-mipsel-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
