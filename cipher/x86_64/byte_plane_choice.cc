#include "cipher/kernel_self_check.h"
#include "cipher/x86_64/byte_plane_cbc_decrypt.h"

namespace qelm::blowfish {

// The processor's answer is read from libgcc's table, which counts AVX-512
// features only where XCR0 shows that the operating system saves the mask and
// all 512-bit registers.
bool HasAvx512Vbmi() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
}

bool BytePlaneRunsHere() {
  static const bool runs =
      HasAvx512Vbmi() && DecryptsLikePortable(BytePlaneCbcDecrypt<native::DecryptGroups>);
  return runs;
}

}  // namespace qelm::blowfish
