/*
 * Lists the x86-64 CBC kernels for encryption and for decryption, each entry a name, a test of
 * whether this processor can run it, and the function, and hands each list out as a span.
 */
#include "cipher/cbc_kernels.h"

#include "cipher/x86_64/bextr_cbc_encrypt.h"
#include "cipher/x86_64/byte_plane_cbc_decrypt.h"
#include "cipher/x86_64/processor_probe.h"

namespace qelm::blowfish {
namespace {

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
