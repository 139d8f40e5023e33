#ifndef QELM_CIPHER_X86_64_PROCESSOR_PROBE_H_
#define QELM_CIPHER_X86_64_PROCESSOR_PROBE_H_

// What this processor offers the x86-64 kernels: the one place that asks it.

namespace qelm::blowfish {

// BMI1, for the bextr encryption kernel.
bool HasBmi1();
// AVX-512 F, BW and VBMI, with the operating system saving their registers,
// for the byte-plane decryption kernel.
bool HasAvx512Vbmi();

}  // namespace qelm::blowfish

#endif  // QELM_CIPHER_X86_64_PROCESSOR_PROBE_H_
