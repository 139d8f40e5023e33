# Wine where Debian's wine64 package puts it, off PATH: the Windows build's
# tests run under it, and the Linux build's tests run the Windows program with
# it. (The Makefile, which starts Wine before any CMake run, calls it WINE.)
set(QELM_WINE /usr/lib/wine/wine64)
