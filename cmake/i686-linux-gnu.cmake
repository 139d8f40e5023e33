# Cross-builds the Linux program for 32-bit x86 (Debian's i386), with Debian's
# i686-linux-gnu toolchain; its tests run under qemu-i386-static.
set(QELM_TRIPLET i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QELM_DEBIAN_ARCHITECTURE i386)
set(QELM_QEMU qemu-i386-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
