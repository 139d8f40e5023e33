# Cross-builds the Linux program for 64-bit little-endian MIPS, with Debian's
# mips64el-linux-gnuabi64 toolchain; its tests run under qemu-mips64el-static.
set(QELM_TRIPLET mips64el-linux-gnuabi64)
set(CMAKE_SYSTEM_PROCESSOR mips64el)
set(QELM_DEBIAN_ARCHITECTURE mips64el)
set(QELM_QEMU qemu-mips64el-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
