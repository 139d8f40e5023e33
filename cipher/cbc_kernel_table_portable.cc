/*
 * Kernel tables for a build without processor-specific loops: each direction lists only its
 * portable kernel, which is therefore both the first and the last entry.
 */
#include "cipher/cbc_kernels.h"

namespace qelm::blowfish {
namespace {

constexpr CbcKernel kEncryptionKernels[] = {
    {"portable", RunsAnywhere, PortableCbcEncrypt},
};

constexpr CbcKernel kDecryptionKernels[] = {
    {"portable", RunsAnywhere, PortableCbcDecrypt},
};

}  // namespace

std::span<const CbcKernel> EncryptionKernels() { return kEncryptionKernels; }

std::span<const CbcKernel> DecryptionKernels() { return kDecryptionKernels; }

}  // namespace qelm::blowfish
