#ifndef QELM_TESTS_HEX_H_
#define QELM_TESTS_HEX_H_

// Bytes as hex digits, two a byte, the form known answers are written in.

#include <cstddef>
#include <string>
#include <string_view>

namespace qelm::testing {

// `bytes` in lower-case hex digits.
inline std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    hex += kDigits[value >> 4];
    hex += kDigits[value & 0xF];
  }
  return hex;
}

// The bytes that the hex digits `hex` stand for, in either case.
inline std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

}  // namespace qelm::testing

#endif  // QELM_TESTS_HEX_H_
