// The byte-plane kernel as SIMDe emulates it, on any processor: the tests of
// every kernel, and the known answer inside a group. The native kernel passes
// the same tests through the kernel table where this processor runs it.

#include "cipher/x86_64/byte_plane_cbc_decrypt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cipher/cbc_kernel_test.h"
#include "cipher/kernel_self_check.h"
#include "tests/hex.h"
#include "tests/known_answers.h"

namespace qelm::blowfish {
namespace {

using kernel_tests::CbcKernelTest;
using kernel_tests::Kernel;
using kernel_tests::Words;
using testing::FromHex;
using testing::kKnownChain;
using testing::kKnownCiphertextHex;
using testing::kKnownPlaintext;

constexpr CbcLoop kEmulated = BytePlaneCbcDecrypt<emulated::DecryptGroups>;

INSTANTIATE_TEST_SUITE_P(Emulated, CbcKernelTest,
                         ::testing::Values(Kernel{false, {"byte-plane", RunsAnywhere, kEmulated}}),
                         kernel_tests::KernelName);

// The known answer at the end of a group of 128 blocks, where the vector code
// decrypts it: the block before it, in the buffer, is the IV.
TEST(EmulatedBytePlaneTest, DecryptsTheKnownAnswerInsideAGroup) {
  const std::string ciphertext = FromHex(kKnownCiphertextHex);
  Words buffer(2 * 128, 0x5A5A5A5A);
  buffer[2 * 125] = 0x03020100;  // IV bytes 00 to 07
  buffer[2 * 125 + 1] = 0x07060504;
  std::memcpy(&buffer[2 * 126], ciphertext.data(), 16);
  CipherBlock chain = {0, 0};
  kEmulated(kernel_tests::Secret().PArray, kernel_tests::Secret().SBoxes, buffer.data(), 128,
            chain);
  EXPECT_EQ(std::memcmp(&buffer[2 * 126], kKnownPlaintext.data(), 16), 0);
  EXPECT_EQ(chain, kKnownChain);
}

TEST(EmulatedBytePlaneTest, PassesTheCheckBeforeFirstUse) {
  EXPECT_TRUE(DecryptsLikePortable(kEmulated));
}

}  // namespace
}  // namespace qelm::blowfish
