#ifndef QELM_TESTS_KNOWN_ANSWERS_H_
#define QELM_TESTS_KNOWN_ANSWERS_H_

// The known answers the tests check against, each kept here once, in hex.

#include <array>
#include <cstdint>
#include <string_view>

namespace qelm::testing {

// Blowfish's published test vectors: each block as two big-endian words, the
// left one first.
struct BlowfishVector {
  const char* key;
  const char* plaintext;
  const char* ciphertext;
};
inline constexpr BlowfishVector kBlowfishVectors[] = {
    {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
    {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
    {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
    {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
    {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
    {"7ca110454a1a6e57", "01a1d6d039776742", "59c68245eb05282b"},
    {"f0", "fedcba9876543210", "f9ad597c49db005e"},
    {"f0e1d2c3b4a5968778695a4b3c2d1e0f0011223344556677", "fedcba9876543210", "05044b62fa52d080"},
};

// Pass phrases and the keys the program conditions them to.
struct ConditionedKey {
  const char* pass_phrase;
  const char* key;
};
inline constexpr ConditionedKey kConditionedKeys[] = {
    {"secret",
     "426f67062acbd03a11d59fdc7acba8c9a09f3d74da77380979f72c67be3c582801162c11ff2aefd04e76f98afae5"
     "2961c01aa26a74cc3444"},
    {"K",
     "016a2d5d1656f5ed89b7eed31c45a335082a7a154a403e41aafff78d20cffdf78b5de20acb2f645283abc996c42c"
     "f4b996ceaf50b30e23ce"},
};

// What the cipher, each CBC kernel and the program are checked against: the
// first two blocks of a file, encrypted with the key conditioned from "secret"
// and the IV whose bytes are 00 to 07.
// The IV whose bytes are 00 to 07, as little-endian words.
inline constexpr std::array<std::uint32_t, 2> kKnownIV = {0x03020100, 0x07060504};
// "Hello, world!\n" and the two pad bytes the program adds to it.
inline constexpr std::string_view kKnownPlaintext{"Hello, world!\n\x00\x01", 16};
inline constexpr std::string_view kKnownCiphertextHex = "b3a17459a63e1e8acb4cfc22db012052";
// The chain after either direction: the last ciphertext block, read as
// little-endian words.
inline constexpr std::array<std::uint32_t, 2> kKnownChain = {0x22fc4ccb, 0x522001db};

}  // namespace qelm::testing

#endif  // QELM_TESTS_KNOWN_ANSWERS_H_
