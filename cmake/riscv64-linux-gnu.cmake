# Cross-builds the Linux program for 64-bit RISC-V, with Debian's
# riscv64-linux-gnu toolchain; its tests run under qemu-riscv64-static.
set(QELM_TRIPLET riscv64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(QELM_DEBIAN_ARCHITECTURE riscv64)
set(QELM_QEMU qemu-riscv64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
