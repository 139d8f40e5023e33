// The dispatcher takes the native byte-plane kernel exactly where the
// processor reports AVX-512 F, BW and VBMI and the operating system saves the
// 512-bit state. The answer is read here from the processor itself.

#include <cpuid.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>

#include "cipher/cbc_kernels.h"
#include "cipher/x86_64/byte_plane_cbc_decrypt.h"
#include "cipher/x86_64/processor_probe.h"

namespace qelm::blowfish {
namespace {

bool ProcessorReportsAvx512Vbmi() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0) return false;
  std::uint32_t xcr0_low = 0, xcr0_high = 0;
  asm("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  // SSE, AVX, mask, upper halves of zmm0-15 and zmm16-31 state.
  constexpr std::uint32_t kZmmState = 0xE6;
  if ((xcr0_low & kZmmState) != kZmmState) return false;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ebx & bit_AVX512F) != 0 && (ebx & bit_AVX512BW) != 0 && (ecx & bit_AVX512VBMI) != 0;
}

TEST(BytePlaneChoiceTest, IsInTheDecryptionKernelTable) {
  const CbcLoop byte_plane = BytePlaneCbcDecrypt<native::DecryptGroups>;
  int entries = 0;
  for (const CbcKernel& kernel : DecryptionKernels()) entries += kernel.loop == byte_plane;
  EXPECT_EQ(entries, 1);
}

TEST(BytePlaneChoiceTest, ChosenExactlyWhereTheProcessorReportsVbmi) {
  const bool vbmi = ProcessorReportsAvx512Vbmi();
  std::cout << "This processor " << (vbmi ? "has" : "lacks")
            << " AVX-512 VBMI: decryption expects the "
            << (vbmi ? "native byte-plane" : "portable") << " kernel.\n";
  const CbcLoop byte_plane = BytePlaneCbcDecrypt<native::DecryptGroups>;
  EXPECT_EQ(HasAvx512Vbmi(), vbmi);
  EXPECT_EQ(ChooseCbcKernels("").decrypt == byte_plane, vbmi);
  EXPECT_EQ(ChooseCbcKernels("portable").decrypt, PortableCbcDecrypt);
}

}  // namespace
}  // namespace qelm::blowfish
