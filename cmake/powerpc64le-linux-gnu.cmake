# Cross-builds the Linux program for 64-bit little-endian POWER (Debian's
# ppc64el), with Debian's powerpc64le-linux-gnu toolchain; its tests run under
# qemu-ppc64le-static.
set(QELM_TRIPLET powerpc64le-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(QELM_DEBIAN_ARCHITECTURE ppc64el)
set(QELM_QEMU qemu-ppc64le-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
