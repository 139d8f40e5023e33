#ifndef QELM_CIPHER_FILE_WORDS_H_
#define QELM_CIPHER_FILE_WORDS_H_

// The cipher works on the machine's own 32-bit words; files hold them as
// little-endian bytes. A buffer read from a file becomes words, and words
// become bytes to write, only through these, in place: one pass on a
// big-endian machine, nothing at all on a little-endian one.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace qelm {

inline void SwapUnlessLittleEndian(std::uint32_t* words, std::size_t count) {
  static_assert(std::endian::native == std::endian::little ||
                std::endian::native == std::endian::big);
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < count; ++i) words[i] = __builtin_bswap32(words[i]);
  }
}

// File bytes to words.
inline void WordsFromFile(std::uint32_t* words, std::size_t count) {
  SwapUnlessLittleEndian(words, count);
}

// Words to file bytes.
inline void WordsToFile(std::uint32_t* words, std::size_t count) {
  SwapUnlessLittleEndian(words, count);
}

}  // namespace qelm

#endif  // QELM_CIPHER_FILE_WORDS_H_
