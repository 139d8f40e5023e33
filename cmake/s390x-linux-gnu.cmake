# Cross-builds the Linux program for IBM Z, big-endian, with Debian's
# s390x-linux-gnu toolchain; its tests run under qemu-s390x-static.
set(QELM_TRIPLET s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(QELM_DEBIAN_ARCHITECTURE s390x)
set(QELM_QEMU qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
