#include "cipher/cbc_kernels.h"

#include "cipher/x86_64/byte_plane_cbc_decrypt.h"

namespace qelm::blowfish {
namespace {

bool HasBmi1() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("bmi");
}

constexpr CbcKernel kEncryptionKernels[] = {
    {"bextr", HasBmi1, BextrCbcEncrypt},
    {"portable", RunsAnywhere, PortableCbcEncrypt},
};

constexpr CbcKernel kDecryptionKernels[] = {
    {"byte-plane", BytePlaneRunsHere, BytePlaneCbcDecrypt<native::DecryptGroups>},
    {"portable", RunsAnywhere, PortableCbcDecrypt},
};

}  // namespace

std::span<const CbcKernel> EncryptionKernels() { return kEncryptionKernels; }

std::span<const CbcKernel> DecryptionKernels() { return kDecryptionKernels; }

}  // namespace qelm::blowfish
