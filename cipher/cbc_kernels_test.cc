/*
 * Runs the shared `CbcKernelTest` suite on every encryption and decryption kernel whose
 * `runs_here` is true. The suite checks a known answer, block-by-block agreement with the
 * reference over many lengths, and that split calls continue one chain. A separate test checks
 * which loops `ChooseCbcKernels` picks for several settings.
 */
#include "cipher/cbc_kernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/cbc_kernel_test.h"
#include "cipher/file_words.h"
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

// Only the kernels this processor runs, so that none is skipped.
std::vector<Kernel> EveryKernelThatRunsHere() {
  // Encryption kernels come first, then decryption kernels, each paired with its direction flag.
  std::vector<Kernel> kernels;
  for (const CbcKernel& kernel : EncryptionKernels()) {
    if (kernel.runs_here()) kernels.push_back({true, kernel});
  }
  for (const CbcKernel& kernel : DecryptionKernels()) {
    if (kernel.runs_here()) kernels.push_back({false, kernel});
  }
  return kernels;
}

TEST_P(CbcKernelTest, KnownAnswer) {
  const std::string ciphertext = FromHex(kKnownCiphertextHex);
  const std::string_view from = GetParam().encrypting ? kKnownPlaintext : ciphertext;
  const std::string_view to = GetParam().encrypting ? ciphertext : kKnownPlaintext;
  Words buffer(4);
  std::memcpy(buffer.data(), from.data(), 16);
  // The 16 bytes (two blocks) are converted to the words the kernels work on and, after the run,
  // back again, so the comparison is made in file bytes.
  WordsFromFile(buffer.data(), 4);
  CipherBlock chain = kIV;
  Run(buffer.data(), 2, chain);
  WordsToFile(buffer.data(), 4);
  EXPECT_EQ(std::memcmp(buffer.data(), to.data(), 16), 0);
  // The chain must end at the last ciphertext block.
  EXPECT_EQ(chain, kKnownChain);
}

// Kernels work on batches of blocks and larger buffers; every length must come
// out as block by block, with nothing past the last block touched.
TEST_P(CbcKernelTest, EqualsTheReferenceAroundEveryBatchBoundary) {
  std::vector<std::size_t> lengths;  // in blocks
  // Lengths 0 to 70 cover the empty buffer and every small length.
  for (std::size_t blocks = 0; blocks <= 70; ++blocks) lengths.push_back(blocks);
  // Lengths one below, at and one above 128, 256 and 384 blocks.
  for (const std::size_t blocks : {127, 128, 129, 255, 256, 257, 383, 384, 385}) {
    lengths.push_back(blocks);
  }
  for (const std::size_t bytes : {45048, 45056, 45064, (1 << 20) - 8, 1 << 20, (1 << 20) + 8}) {
    // Dividing by 8 gives blocks: 45056 bytes is 5632 blocks, 1 << 20 bytes is 131072 blocks, and
    // ±8 bytes is ±1 block.
    lengths.push_back(bytes / 8);
  }
  for (const std::size_t blocks : lengths) {
    SCOPED_TRACE(::testing::Message() << blocks << " blocks");
    // Two extra words form a block that no call should touch, so a write past the end shows up as
    // a mismatch.
    const Words original = Pattern(2 * blocks + 2);
    Words expected = original;
    CipherBlock expected_chain = kIV;
    Reference(expected.data(), blocks, expected_chain);
    Words buffer = original;
    CipherBlock chain = kIV;
    Run(buffer.data(), blocks, chain);
    ASSERT_EQ(buffer, expected);
    ASSERT_EQ(chain, expected_chain);
  }
}

TEST_P(CbcKernelTest, CallsContinueOneChain) {
  constexpr std::size_t kBlocks = 400;
  const Words original = Pattern(2 * kBlocks);
  Words expected = original;
  CipherBlock expected_chain = kIV;
  Reference(expected.data(), kBlocks, expected_chain);

  // Each split ends with the rest of the buffer.
  const std::vector<std::vector<std::size_t>> splits = {
      {1}, {5, 6, 7}, {13, 0, 2, 64, 1}, {kBlocks - 1}, {128, 129, 1}, {127, 0, 130}};
  for (const std::vector<std::size_t>& pieces : splits) {
    SCOPED_TRACE(::testing::Message() << "first piece " << pieces[0]);
    Words buffer = original;
    CipherBlock chain = kIV;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= pieces.size(); ++i) {
      // The last iteration runs whatever is left: {5, 6, 7} runs 18 blocks and then the remaining
      // 382.
      const std::size_t blocks = i < pieces.size() ? pieces[i] : kBlocks - start;
      Run(&buffer[2 * start], blocks, chain);
      start += blocks;
    }
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(chain, expected_chain);
  }
}

// `KernelName` turns each parameter into a test name such as Encrypt_portable.
INSTANTIATE_TEST_SUITE_P(Kernels, CbcKernelTest, ::testing::ValuesIn(EveryKernelThatRunsHere()),
                         kernel_tests::KernelName);

TEST(CbcKernelChoiceTest, PortableIsForcedAndOtherwiseTheFirstKernelThatRunsHere) {
  const auto first_that_runs = [](std::span<const CbcKernel> kernels) {
    for (const CbcKernel& kernel : kernels) {
      if (kernel.runs_here()) return kernel.loop;
    }
    return CbcLoop{nullptr};
  };
  struct Case {
    const char* setting;
    CbcLoop encrypt;
    CbcLoop decrypt;
  };
  const Case cases[] = {
      {"portable", PortableCbcEncrypt, PortableCbcDecrypt},
      {"", first_that_runs(EncryptionKernels()), first_that_runs(DecryptionKernels())},
      {"PORTABLE", first_that_runs(EncryptionKernels()), first_that_runs(DecryptionKernels())},
      {"fast", first_that_runs(EncryptionKernels()), first_that_runs(DecryptionKernels())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    const CbcKernelChoice choice = ChooseCbcKernels(c.setting);
    EXPECT_EQ(choice.encrypt, c.encrypt);
    EXPECT_EQ(choice.decrypt, c.decrypt);
  }
}

}  // namespace
}  // namespace qelm::blowfish
