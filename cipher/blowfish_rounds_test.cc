#include "cipher/blowfish_rounds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cipher/pi_table.h"

namespace qelm::blowfish {
namespace {

std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::uint32_t ByteReversed(std::uint32_t word) {
  return word >> 24 | (word >> 8 & 0xFF00) | (word << 8 & 0xFF0000) | word << 24;
}

std::uint32_t BigEndianWord(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

std::string BigEndianHex(std::uint32_t high, std::uint32_t low) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%08X%08X", high, low);
  return hex;
}

// The key state as the published algorithm builds it: the constants in their
// published word order, a zero starting block, and the two halves exchanged
// after every encryption, since EncryptBlock leaves them unexchanged.
struct PublishedKeyState {
  std::uint32_t p[18];
  SBoxTable s;

  explicit PublishedKeyState(const std::vector<std::uint8_t>& key) {
    for (std::size_t i = 0; i < 18; ++i) p[i] = ByteReversed(PiTable[i]);
    for (std::size_t k = 0; k < 4; ++k) {
      for (std::size_t j = 0; j < 256; ++j) s[k][j] = ByteReversed(PiTable[18 + 256 * k + j]);
    }
    std::size_t position = 0;
    for (std::uint32_t& word : p) {
      std::uint32_t key_word = 0;
      for (int b = 0; b < 4; ++b) {
        key_word = key_word << 8 | key[position];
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
  struct Case {
    const char* key;
    const char* plaintext;
    const char* ciphertext;
  };
  const Case cases[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
      {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
      {"F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
      {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const PublishedKeyState state(FromHex(c.key));
    const std::vector<std::uint8_t> plaintext = FromHex(c.plaintext);
    std::uint32_t left = BigEndianWord(&plaintext[0]);
    std::uint32_t right = BigEndianWord(&plaintext[4]);

    EncryptBlock(state.p, state.s, left, right);
    EXPECT_EQ(BigEndianHex(right, left), c.ciphertext);

    DecryptBlock(state.p, state.s, left, right);
    EXPECT_EQ(BigEndianHex(left, right), c.plaintext);
  }
}

}  // namespace
}  // namespace qelm::blowfish
