// GoogleTest can send its results to a socket (--gtest_stream_result_to),
// which these tests never do. In a statically linked test program its name
// lookup would pull in glibc's resolver, with the linker's warning that the
// resolver needs glibc's shared libraries at run time; linked with
// --wrap=getaddrinfo, the program looks up no names at all.
#include <netdb.h>

extern "C" int __wrap_getaddrinfo(const char*, const char*, const addrinfo*, addrinfo**) {
  return EAI_FAIL;
}
