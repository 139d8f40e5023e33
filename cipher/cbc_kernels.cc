#include "cipher/cbc_kernels.h"

namespace qelm::blowfish {
namespace {

// The last entry is the portable kernel; it is used when forced or when no entry runs here.
CbcLoop Preferred(std::span<const CbcKernel> kernels, bool portable) {
  if (portable) return kernels.back().loop;
  for (const CbcKernel& kernel : kernels) {
    if (kernel.runs_here()) return kernel.loop;
  }
  return kernels.back().loop;
}

}  // namespace

CbcKernelChoice ChooseCbcKernels(std::string_view setting) {
  // Only the exact lowercase "portable" forces the portable loops.
  const bool portable = setting == "portable";
  return {Preferred(EncryptionKernels(), portable), Preferred(DecryptionKernels(), portable)};
}

}  // namespace qelm::blowfish
