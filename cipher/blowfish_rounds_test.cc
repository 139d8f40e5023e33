#include "cipher/blowfish_rounds.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "cipher/pi_table.h"
#include "tests/hex.h"
#include "tests/known_answers.h"

namespace qelm::blowfish {
namespace {

using testing::FromHex;
using testing::Hex;

std::uint32_t ByteReversed(std::uint32_t word) {
  return word >> 24 | (word >> 8 & 0xFF00) | (word << 8 & 0xFF0000) | word << 24;
}

std::uint32_t BigEndianWord(std::string_view bytes) {
  std::uint32_t word = 0;
  for (const char byte : bytes.substr(0, 4)) word = word << 8 | static_cast<std::uint8_t>(byte);
  return word;
}

// Two words as the published vectors write a block: each big-endian.
std::string BigEndianBytes(std::uint32_t high, std::uint32_t low) {
  std::string bytes;
  for (const std::uint32_t word : {high, low}) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(word >> shift);
  }
  return bytes;
}

// The key state as the published algorithm builds it: the constants in their
// published word order, a zero starting block, and the two halves exchanged
// after every encryption, since EncryptBlock leaves them unexchanged.
struct PublishedKeyState {
  std::uint32_t p[18];
  SBoxTable s;

  explicit PublishedKeyState(std::string_view key) {
    for (std::size_t i = 0; i < 18; ++i) p[i] = ByteReversed(PiTable[i]);
    for (std::size_t k = 0; k < 4; ++k) {
      for (std::size_t j = 0; j < 256; ++j) s[k][j] = ByteReversed(PiTable[18 + 256 * k + j]);
    }
    std::size_t position = 0;
    for (std::uint32_t& word : p) {
      std::uint32_t key_word = 0;
      for (int b = 0; b < 4; ++b) {
        key_word = key_word << 8 | static_cast<std::uint8_t>(key[position]);
        position = (position + 1) % key.size();
      }
      word ^= key_word;
    }
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    const auto next = [&](std::uint32_t& first, std::uint32_t& second) {
      EncryptBlock(p, s, left, right);
      std::swap(left, right);
      first = left;
      second = right;
    };
    for (std::size_t i = 0; i < 18; i += 2) next(p[i], p[i + 1]);
    for (auto& box : s) {
      for (std::size_t j = 0; j < 256; j += 2) next(box[j], box[j + 1]);
    }
  }
};

// Round trips cannot tell a wrong F or a wrong round order; the published
// vectors can.
TEST(BlowfishRoundsTest, ReproduceThePublishedVectors) {
  for (const testing::BlowfishVector& c : testing::kBlowfishVectors) {
    SCOPED_TRACE(c.key);
    const PublishedKeyState state(FromHex(c.key));
    const std::string plaintext = FromHex(c.plaintext);
    std::uint32_t left = BigEndianWord(plaintext);
    std::uint32_t right = BigEndianWord(plaintext.substr(4));

    EncryptBlock(state.p, state.s, left, right);
    EXPECT_EQ(Hex(BigEndianBytes(right, left)), c.ciphertext);

    DecryptBlock(state.p, state.s, left, right);
    EXPECT_EQ(Hex(BigEndianBytes(left, right)), c.plaintext);
  }
}

}  // namespace
}  // namespace qelm::blowfish
