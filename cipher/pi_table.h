#ifndef QELM_CIPHER_PI_TABLE_H_
#define QELM_CIPHER_PI_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>

namespace qelm {

inline constexpr std::size_t PiTableSize = 1251;

// The hexadecimal expansion of pi's fractional part in groups of eight digits,
// entry n being the (n+1)-th group. The groups are stored as their bytes most
// significant first and read as little-endian words, so every entry is the
// usual Blowfish constant with its four bytes reversed (entry 0 is 0x886A3F24).
// The key schedule fills the cipher's P-array and S-boxes from it.
extern const std::array<std::uint32_t, PiTableSize> PiTable;

}  // namespace qelm

#endif  // QELM_CIPHER_PI_TABLE_H_
