#ifndef QELM_TESTS_KNOWN_ANSWERS_H_
#define QELM_TESTS_KNOWN_ANSWERS_H_

// The known answer that the cipher, each CBC kernel and the program are
// checked against, kept here once: the first two blocks of a file, encrypted
// with the key conditioned from "secret" and the IV whose bytes are 00 to 07.

#include <array>
#include <cstdint>
#include <string_view>

namespace qelm::testing {

// "Hello, world!\n" and the two pad bytes the program adds to it.
inline constexpr std::string_view kKnownPlaintext{"Hello, world!\n\x00\x01", 16};
inline constexpr std::string_view kKnownCiphertextHex = "b3a17459a63e1e8acb4cfc22db012052";
// The chain after either direction: the last ciphertext block, read as
// little-endian words.
inline constexpr std::array<std::uint32_t, 2> kKnownChain = {0x22fc4ccb, 0x522001db};

}  // namespace qelm::testing

#endif  // QELM_TESTS_KNOWN_ANSWERS_H_
