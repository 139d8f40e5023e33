# What every cross build for Linux shares; the toolchain file beside it names
# the target first: QELM_TRIPLET (Debian's GNU triplet), CMAKE_SYSTEM_PROCESSOR
# and QELM_DEBIAN_ARCHITECTURE.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${QELM_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QELM_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${QELM_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Both are cached, so that the x86-64 build's tests can read them from this
# build's cache: the package's Architecture field, and the emulator that runs
# the cross-built programs, called by name so that no binfmt_misc registration
# is needed (a value given on the command line wins).
set(QELM_DEBIAN_ARCHITECTURE ${QELM_DEBIAN_ARCHITECTURE} CACHE STRING "Debian architecture of the target")
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QELM_QEMU} -L /usr/${QELM_TRIPLET}
    CACHE STRING "Runs the target's programs here")
endif()
