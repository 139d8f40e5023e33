#include "cipher/cbc_kernels.h"

#include "cipher/byte_plane_cbc_decrypt.h"
#include "support/environment.h"

namespace qelm::blowfish {
namespace {

bool Anywhere() { return true; }

bool HasBmi1() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("bmi");
}

constexpr CbcKernel kEncryptionKernels[] = {
    {"bextr", HasBmi1, BextrCbcEncrypt},
    {"portable", Anywhere, PortableCbcEncrypt},
};

constexpr CbcKernel kDecryptionKernels[] = {
// Defined where CMake builds the native byte-plane kernel.
#if QELM_BYTE_PLANE_KERNEL
    {"byte-plane", BytePlaneRunsHere, BytePlaneCbcDecrypt<native::DecryptGroups>},
#endif
    {"portable", Anywhere, PortableCbcDecrypt},
};

CbcLoop Preferred(std::span<const CbcKernel> kernels, bool portable) {
  if (portable) return kernels.back().loop;
  for (const CbcKernel& kernel : kernels) {
    if (kernel.runs_here()) return kernel.loop;
  }
  return kernels.back().loop;
}

}  // namespace

std::span<const CbcKernel> EncryptionKernels() { return kEncryptionKernels; }

std::span<const CbcKernel> DecryptionKernels() { return kDecryptionKernels; }

CbcKernelChoice ChooseCbcKernels(std::string_view setting) {
  const bool portable = setting == "portable";
  return {Preferred(kEncryptionKernels, portable), Preferred(kDecryptionKernels, portable)};
}

CbcKernelChoice ChooseCbcKernelsForThisRun() {
  return ChooseCbcKernels(EnvValue("QELM_KERNELS"));
}

}  // namespace qelm::blowfish
