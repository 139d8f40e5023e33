#include "cipher/x86_64/processor_probe.h"

namespace qelm::blowfish {

// The answers are read from libgcc's table, which counts AVX-512 features only
// where XCR0 shows that the operating system saves the mask and all 512-bit
// registers.

bool HasBmi1() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("bmi");
}

bool HasAvx512Vbmi() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
}

}  // namespace qelm::blowfish
